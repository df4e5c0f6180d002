#include "platform/draw/Surface.h"

#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Draw {

namespace {

// Fonts are measured at this pixel size, unhinted, and scaled linearly: a
// point is 20 twips.
constexpr double ReferencePixels = 1000;

// The characters of numbers (amounts, dates, counts): a text of these only
// is measured from its characters' advances and the kerning of each pair.
constexpr char16_t NumberChars[] = u"0123456789.,-+:/ ";
constexpr int NumberCharCount = int(std::size(NumberChars)) - 1;

// The place of a character in NumberChars, or -1.
int numberCharIndex(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    for (int i = 10; i < NumberCharCount; ++i)
        if (NumberChars[i] == c)
            return i;
    return -1;
}

struct FaceMetrics {
    std::unique_ptr<QFontMetricsF> metrics;
    double ascent = 0;     // at the reference size
    double lineHeight = 0; // at the reference size
    // Widths of texts measured before, at the reference size: measuring a
    // text shapes it from the outlines, which costs far more than a look-up.
    QHash<QString, double> widths;
    // The advances of NumberChars and the kerning of each pair of them, at
    // the reference size (measured on the first number). Advances at this
    // size are whole pixels, so their sum is the shaped width exactly.
    std::vector<double> numberAdvances;
    std::vector<double> numberKerning; // [first * NumberCharCount + second]

    double advance(const QString& text)
    {
        if (const std::optional<double> w = numberWidth(text))
            return *w;
        auto it = widths.constFind(text);
        if (it != widths.cend())
            return *it;
        if (widths.size() > 50000)
            widths.clear();
        const double w = metrics->horizontalAdvance(text);
        widths.insert(text, w);
        return w;
    }

    // The width of a text of NumberChars only; nothing for other texts.
    // Every row of a report brings numbers of its own, which measuring one
    // by one would shape again each time.
    std::optional<double> numberWidth(const QString& text)
    {
        if (text.size() < 2)
            return std::nullopt;
        for (QChar c : text)
            if (numberCharIndex(c.unicode()) < 0)
                return std::nullopt;
        if (numberAdvances.empty())
            measureNumberChars();
        double w = 0;
        int previous = -1;
        for (QChar c : text) {
            const int i = numberCharIndex(c.unicode());
            w += numberAdvances[size_t(i)];
            if (previous >= 0)
                w += numberKerning[size_t(previous * NumberCharCount + i)];
            previous = i;
        }
        return w;
    }

    void measureNumberChars()
    {
        numberAdvances.resize(NumberCharCount);
        numberKerning.resize(size_t(NumberCharCount * NumberCharCount));
        for (int i = 0; i < NumberCharCount; ++i)
            numberAdvances[size_t(i)] = metrics->horizontalAdvance(QString(QChar(NumberChars[i])));
        for (int i = 0; i < NumberCharCount; ++i)
            for (int j = 0; j < NumberCharCount; ++j) {
                const QChar pair[] = {QChar(NumberChars[i]), QChar(NumberChars[j])};
                numberKerning[size_t(i * NumberCharCount + j)] = metrics->horizontalAdvance(QString(pair, 2)) -
                                                                 numberAdvances[size_t(i)] - numberAdvances[size_t(j)];
            }
    }
};

FaceMetrics& faceFor(const Font& font)
{
    // By family and weight; a second map remembers which family a name is.
    static std::map<QString, FaceMetrics> faces;
    static std::map<QString, FaceMetrics*> byName;
    // The last face asked for is asked for again most of the time.
    static QString lastName;
    static bool lastBold = false;
    static FaceMetrics* last = nullptr;
    if (last && lastBold == font.bold && lastName == font.name)
        return *last;
    QString nameKey = font.name + (font.bold ? QStringLiteral("|b") : QStringLiteral("|r"));
    if (auto known = byName.find(nameKey); known != byName.end()) {
        lastName = font.name;
        lastBold = font.bold;
        last = known->second;
        return *last;
    }
    QString family = Platform::fontFamilyFor(font.name);
    QString key = family + (font.bold ? QStringLiteral("|b") : QStringLiteral("|r"));
    auto it = faces.find(key);
    if (it == faces.end()) {
        QFont f(family);
        f.setPixelSize(static_cast<int>(ReferencePixels));
        f.setBold(font.bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setStyleStrategy(QFont::ForceOutline);
        FaceMetrics m;
        m.metrics = std::make_unique<QFontMetricsF>(f);
        m.ascent = m.metrics->ascent();
        m.lineHeight = m.metrics->height();
        it = faces.emplace(key, std::move(m)).first;
    }
    byName[nameKey] = &it->second;
    lastName = font.name;
    lastBold = font.bold;
    last = &it->second;
    return it->second;
}

double scaleOf(const Font& font)
{
    return font.size * 20.0 / ReferencePixels;
}

QStringList linesOf(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return {text};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// A line's width with its tabs: each piece but the last ends at the next
// stop after it.
double lineWidthWithTabs(FaceMetrics& m, const QString& line, double scale)
{
    if (!line.contains(QLatin1Char('\t')))
        return m.advance(line) * scale;
    const QStringList pieces = line.split(QLatin1Char('\t'));
    double x = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        x += m.advance(pieces[i]) * scale;
        if (i + 1 < pieces.size())
            x = (std::floor(x / TabStopTwips) + 1) * TabStopTwips;
    }
    return x;
}

} // namespace

double twipsPerUnit(int scaleMode)
{
    switch (scaleMode) {
    case vbTwips:
        return 1;
    case vbPoints:
        return 20;
    case vbPixels:
        return 15;
    case vbInches:
        return 1440;
    case vbMillimeters:
        return 1440 / 25.4;
    case vbCentimeters:
        return 14400 / 25.4;
    default:
        throw DrawError(QStringLiteral("不支持的坐标单位：%1").arg(scaleMode));
    }
}

DrawError::DrawError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

double textWidthTwips(const Font& font, const QString& text)
{
    if (text.isEmpty())
        return 0;
    FaceMetrics& m = faceFor(font);
    double widest = 0;
    for (const QString& line : linesOf(text))
        widest = std::max(widest, lineWidthWithTabs(m, line, scaleOf(font)));
    return widest;
}

double lineHeightTwips(const Font& font)
{
    return faceFor(font).lineHeight * scaleOf(font);
}

double ascentTwips(const Font& font)
{
    return faceFor(font).ascent * scaleOf(font);
}

double textHeightTwips(const Font& font, const QString& text)
{
    return lineHeightTwips(font) * static_cast<double>(linesOf(text).size());
}

QFont deviceFont(const Font& font)
{
    QFont f(Platform::fontFamilyFor(font.name));
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::ForceOutline);
    return f;
}

double roundHalfEven(double value)
{
    return std::nearbyint(value);
}

QStringList textsOf(const std::vector<Op>& ops)
{
    QStringList t;
    for (const Op& op : ops)
        if (op.kind == Op::Text)
            t << op.text;
    return t;
}

Surface::Surface() = default;
Surface::~Surface() = default;

void Surface::setScaleMode(int mode)
{
    double unit = twipsPerUnit(mode);
    x_ = x_ * unit_ / unit;
    y_ = y_ * unit_ / unit;
    scaleMode_ = mode;
    unit_ = unit;
}

double Surface::ScaleWidth() const
{
    return printableWidthTwips() / unit_;
}
double Surface::ScaleHeight() const
{
    return printableHeightTwips() / unit_;
}

void Surface::setFontName(const QString& name)
{
    font_.name = name;
}

void Surface::setFontSize(double points)
{
    if (!(points > 0) || points > 2048)
        throw DrawError(QStringLiteral("字号不正确：%1").arg(points));
    font_.size = points;
}

void Surface::setFontBold(bool bold)
{
    font_.bold = bold;
}

void Surface::setFont(const Draw::Font& font)
{
    setFontSize(font.size);
    font_ = font;
}

void Surface::setDrawWidth(int width)
{
    drawWidth_ = std::max(1, width);
    lineWidthTwips_ = 0;
}

void Surface::setDrawWidthTwips(double twips)
{
    lineWidthTwips_ = std::max(0.0, twips);
}

void Surface::Print(const QString& text)
{
    printText(text, true);
}

void Surface::PrintNoLineEnd(const QString& text)
{
    printText(text, false);
}

void Surface::printText(const QString& text, bool lineEnd)
{
    const Draw::Font& font = font_;
    const double lineHeight = lineHeightTwips(font) / unit_;
    const QStringList lines = linesOf(text);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            x_ = 0;
            y_ += lineHeight;
        }
        if (lines[i].isEmpty())
            continue;
        // Each piece between tabs is drawn at its stop.
        const QStringList pieces = lines[i].split(QLatin1Char('\t'));
        double offset = 0; // twips from the line's start
        for (int p = 0; p < pieces.size(); ++p) {
            if (!pieces[p].isEmpty()) {
                Op op;
                op.kind = Op::Text;
                op.x1 = x_ + offset / unit_;
                op.y1 = y_;
                op.text = pieces[p];
                op.font = font;
                op.drawWidth = drawWidth_;
                op.scaleMode = scaleMode_;
                paint(op);
            }
            if (p + 1 < pieces.size())
                offset = (std::floor((offset + textWidthTwips(font, pieces[p])) / TabStopTwips) + 1) * TabStopTwips;
        }
        // Only a text that stays on its line moves x on (measuring is the
        // costly part of printing).
        if (!lineEnd || i + 1 < lines.size())
            x_ += textWidthTwips(font, lines[i]) / unit_;
    }
    if (lineEnd) {
        x_ = 0;
        y_ += lineHeight;
    }
}

double Surface::TextWidth(const QString& text) const
{
    return textWidthTwips(font_, text) / unit_;
}

double Surface::TextHeight(const QString& text) const
{
    return textHeightTwips(font_, text) / unit_;
}

QString Surface::FittingText(const QString& text, double width) const
{
    if (TextWidth(text) <= width)
        return text;
    qsizetype fits = 0, over = text.size();
    while (over - fits > 1) {
        const qsizetype mid = (fits + over) / 2;
        if (TextWidth(text.left(mid)) <= width)
            fits = mid;
        else
            over = mid;
    }
    return text.left(fits);
}

void Surface::Line(double x1, double y1, double x2, double y2)
{
    Op op;
    op.kind = Op::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.font = font_;
    op.drawWidth = drawWidth_;
    op.lineWidthTwips = lineWidthTwips_;
    op.scaleMode = scaleMode_;
    paint(op);
    x_ = x2;
    y_ = y2;
}

} // namespace Draw
