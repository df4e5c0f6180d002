#include "platform/grid/ColumnWidths.h"

#include "platform/App.h"
#include "platform/grid/FlexGrid.h"

#include <QFontMetrics>
#include <QHash>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <map>

namespace GridWidths {

namespace {

int measured(const QFontMetricsF& exact, const QFont& font, const QString& text, Measure measure)
{
    if (measure == Measure::WholePixels)
        return Platform::toTwips(QFontMetrics(font).horizontalAdvance(text));
    return static_cast<int>(std::lround(exact.horizontalAdvance(text) * Platform::TwipsPerPixel));
}

// Widths already measured in a font, kept for the next fill: a refreshed
// or reopened list measures only the texts it has not shown before. Each
// font's store is emptied when it grows past a bound.
class MeasuredWidths {
public:
    static QHash<QString, int>& of(const QFont& font, Measure measure)
    {
        static std::map<std::pair<QString, Measure>, QHash<QString, int>> stores;
        return stores[{font.key(), measure}];
    }
    static constexpr qsizetype Bound = 200000;
};

} // namespace

bool digitsUniform(const QFontMetricsF& metrics)
{
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) != zero)
            return false;
    return true;
}

QString textShape(QStringView text, bool uniformDigits)
{
    QString shape = text.toString();
    if (uniformDigits)
        for (QChar& ch : shape)
            if (ch > QLatin1Char('0') && ch <= QLatin1Char('9'))
                ch = QLatin1Char('0');
    return shape;
}

bool shapeStandsFor(QStringView shape, QStringView text, bool uniformDigits)
{
    if (shape.size() != text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text[i].unicode();
        if (uniformDigits && u > u'0' && u <= u'9')
            u = u'0';
        if (shape[i].unicode() != u)
            return false;
    }
    return true;
}

int textTwips(const QFont& font, const QString& text, Measure measure)
{
    return measured(QFontMetricsF(font), font, text, measure);
}

ColumnFitter::ColumnFitter(FlexGrid* grid, const QFont& font, int padding, Measure measure)
    : grid_(grid), font_(font), metrics_(font), padding_(padding), measure_(measure),
      uniformDigits_(digitsUniform(metrics_)), widths_(size_t(std::max(grid->Cols(), 0)), 0), measured_(widths_.size()),
      known_(&MeasuredWidths::of(font, measure))
{
}

QString ColumnFitter::shapeOf(QStringView text) const
{
    return textShape(text, uniformDigits_);
}

quint64 ColumnFitter::shapeCode(QStringView text) const
{
    // FNV-1a over the shape's code units.
    quint64 code = 14695981039346656037ULL;
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (uniformDigits_ && u > u'0' && u <= u'9')
            u = u'0';
        code = (code ^ u) * 1099511628211ULL;
    }
    return code ^ quint64(text.size());
}

bool ColumnFitter::standsFor(const QString& shape, QStringView text) const
{
    return shapeStandsFor(shape, text, uniformDigits_);
}

bool ColumnFitter::seenBefore(Shapes& seen, QStringView text)
{
    // Rows in turn mostly repeat the shape of the row before.
    if (seen.last >= 0 && standsFor(seen.shapes[size_t(seen.last)], text))
        return true;
    if (seen.codes.empty()) {
        seen.codes.assign(64, 0);
        seen.shapes.resize(64);
    }
    const quint64 code = std::max<quint64>(shapeCode(text), 1);
    size_t mask = seen.codes.size() - 1;
    size_t i = size_t(code) & mask;
    for (; seen.codes[i] != 0; i = (i + 1) & mask)
        if (seen.codes[i] == code && standsFor(seen.shapes[i], text)) {
            seen.last = int(i);
            return true;
        }
    seen.codes[i] = code;
    seen.shapes[i] = shapeOf(text);
    seen.last = int(i);
    if (++seen.count * 2 > int(seen.codes.size())) {
        // Twice the room, every shape in its place again.
        std::vector<quint64> codes(seen.codes.size() * 2, 0);
        std::vector<QString> shapes(codes.size());
        mask = codes.size() - 1;
        for (size_t k = 0; k < seen.codes.size(); ++k) {
            if (seen.codes[k] == 0)
                continue;
            size_t j = size_t(seen.codes[k]) & mask;
            while (codes[j] != 0)
                j = (j + 1) & mask;
            codes[j] = seen.codes[k];
            shapes[j] = std::move(seen.shapes[k]);
            if (int(k) == seen.last)
                seen.last = int(j);
        }
        seen.codes = std::move(codes);
        seen.shapes = std::move(shapes);
    }
    return false;
}

void ColumnFitter::fit(int col, QStringView text)
{
    if (col < 0 || col >= int(widths_.size()) || seenBefore(measured_[size_t(col)], text))
        return;
    const QString whole = text.toString();
    auto known = known_->constFind(whole);
    if (known == known_->cend()) {
        if (known_->size() >= MeasuredWidths::Bound)
            known_->clear();
        // The measuring font is the fitter's, kept for whole-pixel measures.
        known = known_->insert(whole, measured(metrics_, font_, whole, measure_));
    }
    const int w = *known + padding_;
    widths_[size_t(col)] = std::max(widths_[size_t(col)], w);
}

void ColumnFitter::fitRows(const std::vector<QStringList>& rows, int first, int last)
{
    for (const QStringList& row : rows)
        for (int c = std::max(first, 0); c <= last && c < row.size(); ++c)
            fit(c, row.at(c));
}

int ColumnFitter::width(int col) const
{
    return col >= 0 && col < int(widths_.size()) ? widths_[size_t(col)] : 0;
}

void ColumnFitter::widen() const
{
    for (int c = 0; c < int(widths_.size()) && c < grid_->Cols(); ++c)
        if (widths_[size_t(c)] > grid_->ColWidth(c))
            grid_->setColWidth(c, widths_[size_t(c)]);
}

void ColumnFitter::set() const
{
    for (int c = 0; c < int(widths_.size()) && c < grid_->Cols(); ++c)
        if (measured_[size_t(c)].count > 0)
            grid_->setColWidth(c, widths_[size_t(c)]);
}

void fitToCells(FlexGrid& grid, const QFont& font)
{
    const QFontMetricsF metrics(font);
    for (int c = 0; c < grid.Cols(); ++c) {
        if (grid.FixedAlignment(c) == flexAlignGeneral)
            continue;
        double width = 0;
        for (int r = 0; r < grid.Rows(); ++r)
            width = std::max(width, metrics.horizontalAdvance(grid.TextMatrix(r, c)) * Platform::TwipsPerPixel + 90);
        if (width != 0)
            grid.setColWidth(c, static_cast<int>(std::lround(width)));
    }
}

void stretchColumns(FlexGrid& grid, int first, int last, int margin, const std::vector<int>& least)
{
    const int cols = grid.Cols();
    first = std::max(first, 0);
    last = std::min(last, cols - 1);
    if (first > last)
        return;
    const int gridWidth = Platform::toTwips(grid.width());
    long long all = 0;
    long long others = 0;
    for (int c = 0; c < cols; ++c) {
        all += grid.ColWidth(c);
        if (c < first || c > last)
            others += grid.ColWidth(c);
    }
    if (gridWidth <= all)
        return;
    auto leastOf = [&least](int c) { return c < int(least.size()) ? least[size_t(c)] : 0; };
    // The columns whose least width is more than the share keep it; the
    // share is found again without them until none is left over.
    std::vector<bool> kept(size_t(cols), false);
    long long free = gridWidth - others;
    int sharing = last - first + 1;
    int width = 0;
    for (bool again = true; again && sharing > 0;) {
        const double each = double(free) / sharing - margin;
        // Halves go to the even twip, as the report layouts round.
        width = std::max(static_cast<int>(std::nearbyint(each)), 0);
        again = false;
        for (int c = first; c <= last; ++c)
            if (!kept[size_t(c)] && leastOf(c) > width) {
                kept[size_t(c)] = true;
                free -= leastOf(c);
                --sharing;
                again = true;
            }
    }
    for (int c = first; c <= last; ++c)
        grid.setColWidth(c, kept[size_t(c)] ? leastOf(c) : width);
}

void keepOthersInView(FlexGrid& grid, int col, int least)
{
    if (col < 0 || col >= grid.Cols())
        return;
    // The view: the grid inside its border, less a vertical scroll bar.
    const int scrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    const int view = Platform::toTwips(grid.width() - 2 - scrollBar);
    long long others = 0;
    for (int c = 0; c < grid.Cols(); ++c)
        if (c != col)
            others += grid.ColWidth(c);
    const long long room = view - others;
    if (grid.ColWidth(col) > room)
        grid.setColWidth(col, int(std::max<long long>(room, least)));
}

void widenTo(FlexGrid& grid, int col, const QString& text, const QFont& font, int padding, Measure measure)
{
    const int w = textTwips(font, text, measure) + padding;
    if (w > grid.ColWidth(col))
        grid.setColWidth(col, w);
}

void widenToRow(FlexGrid& grid, int row, int first, int last, const QFont& font, int padding, Measure measure)
{
    for (int c = std::max(first, 0); c <= last && c < grid.Cols(); ++c)
        widenTo(grid, c, grid.TextMatrix(row, c), font, padding, measure);
}

} // namespace GridWidths
