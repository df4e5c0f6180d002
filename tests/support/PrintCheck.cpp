#include "PrintCheck.h"

#include <algorithm>

namespace TestSupport {

namespace {

// Below this, edges that meet are not an overlap (twips).
constexpr double Tolerance = 2;

struct Box {
    double left = 0, right = 0, top = 0, bottom = 0;
    QString text;
};

// The ink of a drawn text line: one box per word (a run without blanks, so
// a value drawn into a label line's gap is no overlap), vertically the em
// square on the baseline (a Chinese character's extent), which leaves a
// face's line gap out.
void inkOf(const QString& line, const Draw::Font& font, double x, double y, std::vector<Box>& boxes)
{
    const double em = font.size * 20;
    const double baseline = y + Draw::ascentTwips(font);
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        qsizetype end = i;
        while (end < line.size() && !line.at(end).isSpace())
            ++end;
        if (end > i) {
            Box box;
            box.left = x + Draw::textWidthTwips(font, line.left(i));
            box.right = x + Draw::textWidthTwips(font, line.left(end));
            box.top = baseline - 0.88 * em;
            box.bottom = baseline + 0.12 * em;
            box.text = line.mid(i, end - i);
            boxes.push_back(box);
        }
        i = end;
    }
}

std::vector<Box> textBoxes(const std::vector<Draw::Op>& ops)
{
    std::vector<Box> boxes;
    for (const Draw::Op& op : ops) {
        if (op.kind != Draw::Op::Text)
            continue;
        const double unit = Draw::twipsPerUnit(op.scaleMode);
        QString text = op.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const double x = i == 0 ? op.x1 * unit : 0;
            const double y = op.y1 * unit + i * Draw::lineHeightTwips(op.font);
            inkOf(lines[i], op.font, x, y, boxes);
        }
    }
    return boxes;
}

QString quoted(const QString& text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

} // namespace

QStringList printFaults(const std::vector<Draw::Op>& ops)
{
    QStringList faults;
    const std::vector<Box> boxes = textBoxes(ops);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (std::min(a.right, b.right) - std::max(a.left, b.left) > Tolerance &&
                std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > Tolerance)
                faults << QStringLiteral("%1 (x %2..%3, y %4) overlaps %5 (x %6..%7, y %8)")
                              .arg(quoted(a.text))
                              .arg(a.left, 0, 'f', 0)
                              .arg(a.right, 0, 'f', 0)
                              .arg(a.top, 0, 'f', 0)
                              .arg(quoted(b.text))
                              .arg(b.left, 0, 'f', 0)
                              .arg(b.right, 0, 'f', 0)
                              .arg(b.top, 0, 'f', 0);
        }
    for (const Draw::Op& op : ops) {
        if (op.kind != Draw::Op::Line)
            continue;
        const double unit = Draw::twipsPerUnit(op.scaleMode);
        const double x1 = std::min(op.x1, op.x2) * unit, x2 = std::max(op.x1, op.x2) * unit;
        const double y1 = std::min(op.y1, op.y2) * unit, y2 = std::max(op.y1, op.y2) * unit;
        for (const Box& b : boxes) {
            // A rule crosses a text when it runs through the inside of its ink.
            const bool across = x2 - x1 < Tolerance ? x1 > b.left + Tolerance && x1 < b.right - Tolerance &&
                                                          std::min(y2, b.bottom) - std::max(y1, b.top) > Tolerance
                                : y2 - y1 < Tolerance ? y1 > b.top + Tolerance && y1 < b.bottom - Tolerance &&
                                                            std::min(x2, b.right) - std::max(x1, b.left) > Tolerance
                                                      : false;
            if (across)
                faults << QStringLiteral("%1 (x %2..%3, y %4..%5) crosses the rule (%6,%7)-(%8,%9)")
                              .arg(quoted(b.text))
                              .arg(b.left, 0, 'f', 0)
                              .arg(b.right, 0, 'f', 0)
                              .arg(b.top, 0, 'f', 0)
                              .arg(b.bottom, 0, 'f', 0)
                              .arg(x1, 0, 'f', 0)
                              .arg(y1, 0, 'f', 0)
                              .arg(x2, 0, 'f', 0)
                              .arg(y2, 0, 'f', 0);
        }
    }
    return faults;
}

QStringList printFaults(const Draw::Recorder::Document& document)
{
    QStringList faults;
    for (size_t p = 0; p < document.pages.size(); ++p)
        for (const QString& f : printFaults(document.pages[p].ops))
            faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
    return faults;
}

} // namespace TestSupport
