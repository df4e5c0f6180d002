/*
 * Measures grid texts in twips and turns them into column widths. ColumnFitter reduces each text
 * to a shape, with digits made '0' where the font's digits share one width. It looks that shape up
 * in a table kept per font key and measure, which outlives the fitter, so only shapes not met
 * before are measured; it keeps the widest width per column. widen or set then writes those widths
 * to the grid. The free functions act directly on a grid's columns: fit to cells, share spare
 * room, narrow one column to keep the others in view, or widen to one text or row.
 */
#include "platform/grid/ColumnWidths.h"

#include "platform/App.h"
#include "platform/grid/FlexGrid.h"

#include <QFontMetrics>
#include <QHash>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace GridWidths {

namespace {

// WholePixels converts QFontMetrics' integer advance with toTwips; Exact multiplies the fractional
// advance by TwipsPerPixel and rounds, so 10.4 px gives lround(10.4 × TwipsPerPixel).
int measured(const QFontMetricsF& exact, const QFont& font, const QString& text, Measure measure)
{
    if (measure == Measure::WholePixels)
        return Platform::toTwips(QFontMetrics(font).horizontalAdvance(text));
    return static_cast<int>(std::lround(exact.horizontalAdvance(text) * Platform::TwipsPerPixel));
}

// A font's widths of shapes, for every fitter in it.
ShapeTable<int>& widthsIn(const QFont& font, Measure measure, bool uniformDigits)
{
    // One table per (font key, measure), living for the whole program; std::map nodes never move,
    // so the returned reference stays valid. try_emplace builds a table only on first use, so the
    // uniformDigits of that first call fixes the table's digit rule.
    static std::map<std::pair<QString, Measure>, ShapeTable<int>> tables;
    return tables.try_emplace({font.key(), measure}, uniformDigits).first->second;
}

} // namespace

// Compares the exact advances of '1' to '9' with that of '0'; any difference gives false.
bool digitsUniform(const QFontMetricsF& metrics)
{
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) != zero)
            return false;
    return true;
}

// Only '1' to '9' become '0'; every other character, including '0', stays as it is.
QString textShape(QStringView text, bool uniformDigits)
{
    QString shape = text.toString();
    if (uniformDigits)
        for (QChar& ch : shape)
            if (ch > QLatin1Char('0') && ch <= QLatin1Char('9'))
                ch = QLatin1Char('0');
    return shape;
}

int textTwips(const QFont& font, const QString& text, Measure measure)
{
    return measured(QFontMetricsF(font), font, text, measure);
}

// widths_ and columns_ take the grid's column count at construction (a negative count gives 0);
// fit ignores columns beyond it, so columns added later are never fitted by this fitter.
ColumnFitter::ColumnFitter(FlexGrid* grid, const QFont& font, int padding, Measure measure)
    : grid_(grid), font_(font), metrics_(font), padding_(padding), measure_(measure),
      uniformDigits_(digitsUniform(metrics_)), widths_(size_t(std::max(grid->Cols(), 0)), 0), columns_(widths_.size()),
      known_(&widthsIn(font, measure, uniformDigits_))
{
}

QString ColumnFitter::shapeOf(QStringView text) const
{
    return textShape(text, uniformDigits_);
}

// Digits are folded exactly as in shapeStandsFor, so texts of one shape get one code.
quint64 shapeCode(QStringView text, bool uniformDigits)
{
    // FNV-1a over the shape's code units.
    quint64 code = 14695981039346656037ULL;
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (uniformDigits && u > u'0' && u <= u'9')
            u = u'0';
        code = (code ^ u) * 1099511628211ULL;
    }
    // The length is mixed in, and the result is raised to at least 1 because code 0 marks a free
    // slot in ShapeTable.
    return std::max<quint64>(code ^ quint64(text.size()), 1);
}

void ColumnFitter::fitOther(Column& column, int col, QStringView text)
{
    const ShapeTable<int>::Entry* known = known_->find(text);
    if (!known)
        // The measuring font is the fitter's, kept for whole-pixel measures.
        known = &known_->insert(text, measured(metrics_, font_, text.toString(), measure_));
    // The shape is copied out because an entry holds only until the next insert, which may grow
    // and move the table.
    column.any = true;
    column.lastShape = known->shape;
    widths_[size_t(col)] = std::max(widths_[size_t(col)], known->value + padding_);
}

// first is raised to 0; a row shorter than a column gives it nothing, and columns beyond the
// fitter's count are dropped by fit.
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

// Columns never fitted have width 0, so they are never touched; the loop stops at the smaller of
// the fitter's and the grid's column counts.
void ColumnFitter::widen() const
{
    for (int c = 0; c < int(widths_.size()) && c < grid_->Cols(); ++c)
        if (widths_[size_t(c)] > grid_->ColWidth(c))
            grid_->setColWidth(c, widths_[size_t(c)]);
}

void ColumnFitter::set() const
{
    for (int c = 0; c < int(widths_.size()) && c < grid_->Cols(); ++c)
        if (columns_[size_t(c)].any)
            grid_->setColWidth(c, widths_[size_t(c)]);
}

// Each width is advance × TwipsPerPixel + 90, so it stays 0 only when the grid has no rows, and
// then the column keeps its width.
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

// With a 6000-twip grid, column 0 at 1000, columns 1 to 3 and margin 40: free = 5000, each =
// 5000/3 − 40 ≈ 1626.7, rounded to 1627. If least[2] = 2000, column 2 keeps 2000; the share
// becomes 3000/2 − 40 = 1460, which columns 1 and 3 get.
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

// For example, a view of 8000 twips with the other columns at 5000 narrows a 4000 column to 3000,
// or only to 3500 when least is 3500, even if the room is negative.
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

// An out-of-range col reads width 0 from ColWidth, and setColWidth then ignores it.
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
