#pragma once
// The stored voucher layout: one page with its ruled lines, fixed texts and
// data fields, read by both voucher prints and the layout designer through
// the readers below. All lengths are millimetres from the page's top-left
// corner; font sizes are points. Database functions run on the shared
// connection and throw Db::DbError.

#include <QString>
#include <optional>
#include <vector>

namespace Vouchers {

struct LayoutLine {
    qint64 id = 0;
    qint64 layoutId = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 1; // pixels on screen; the printer draws the same width
    bool vertical() const { return x1 == x2; }
    bool horizontal() const { return y1 == y2; }
};

struct LayoutText {
    qint64 id = 0;
    qint64 layoutId = 0;
    QString text;
    double left = 0, top = 0;
    QString fontName;
    double fontSize = 9;
    bool bold = false; // any non-zero stored value
};

struct LayoutField {
    qint64 id = 0;
    qint64 layoutId = 0;
    QString name; // one of the field names below, or anything else
    double left = 0, top = 0, width = 0;
    int rows = 1;
    QString fontName;
    double fontSize = 9;
    bool bold = false;
};

struct Layout {
    qint64 id = 0;
    QString code;
    QString name;
    double height = 0;
    double width = 0;
    bool pageSizeSet = true; // false when 高 or 宽 is Null (read as 0)
    std::vector<LayoutLine> lines;
    std::vector<LayoutText> texts;
    std::vector<LayoutField> fields;
};

// The 21 data-field names, in the designer's order.
const std::vector<QString>& fieldNames();

// Whether the layout table exists in the database.
bool layoutTableExists();

// Which layout row a reader takes: the prints the lowest ID, the designer
// the highest.
enum class LayoutRow { First, Last };

// Which child rows a reader takes: every row of the child tables, or only
// those of the layout read.
enum class Children { All, OfLayout };

// The layout row, without its children; nullopt when no layout is stored.
std::optional<Layout> readLayoutRow(LayoutRow row);

// The children of one layout (or of all layouts), each kind in ID order,
// in a layout of no row.
Layout readChildren(std::optional<qint64> layoutId);

// The layout with the lowest ID and its children (each kind in ID order);
// nullopt when no layout is stored. A Null page size is an error
// (VoucherError), not a zero page.
std::optional<Layout> readFirstLayout(Children children);

// The children of one layout (or of all layouts), each kind in ID order.
std::vector<LayoutLine> readLines(std::optional<qint64> layoutId);
std::vector<LayoutText> readTexts(std::optional<qint64> layoutId);
std::vector<LayoutField> readFields(std::optional<qint64> layoutId);

// The table the prints build from the ruled lines: the x of every vertical
// line ascending (column c lies between x[c-1] and x[c]), the column widths,
// and the y of every horizontal line ascending (table row n lies below
// y[n]). Every line counts, also one outside the table; two lines at one
// place give a band of width 0. Indexes here are from 0; the accessors take
// the 1-based column and row numbers of the layout's own terms.
struct TableGeometry {
    std::vector<double> x;
    std::vector<double> w;
    std::vector<double> y;

    int columns() const { return static_cast<int>(w.size()); }
    // X(c), W(c), Y(n), each 1-based; only valid where has...() says so.
    double X(int c) const { return x[static_cast<size_t>(c - 1)]; }
    double W(int c) const { return w[static_cast<size_t>(c - 1)]; }
    double Y(int n) const { return y[static_cast<size_t>(n - 1)]; }
    bool hasColumn(int c) const { return c >= 1 && c <= columns(); }
    bool hasRowEdge(int n) const { return n >= 1 && n <= static_cast<int>(y.size()); }
};
TableGeometry tableGeometry(const std::vector<LayoutLine>& lines);

} // namespace Vouchers
