#pragma once
// Column widths of a grid from its texts, in twips through the platform's
// conversion (Platform::toTwips), one service for every list:
//
//     // Widen columns 0..6 to the widest text of a fill, never narrowing:
//     GridWidths::ColumnFitter fit(MSFlexGrid2, font());
//     fit.fitRows(rows, 0, 6);
//     fit.widen();
//     // Each column to its widest cell (AutoColWidth):
//     GridWidths::fitToCells(*MSFlexGrid1, form->font());
//     // Columns 1..last share the room the grid leaves free (调整列宽):
//     GridWidths::stretchColumns(*MSFlexGrid1, 1, MSFlexGrid1->Cols() - 1, 40);
//     // Column 1 (a name) no wider than the view leaves it:
//     GridWidths::keepOthersInView(*MSFlexGrid1, 1, startWidth);
//     // Widen columns 0..3 to the texts of one row just written:
//     GridWidths::widenToRow(*g, r, 0, 3, font(), 90, GridWidths::Measure::WholePixels);
//
// A width is the text's advance in the font plus a padding (90 twips
// unless given). Measure::Exact takes the fractional advance and rounds
// the twips; Measure::WholePixels takes the whole-pixel advance, as the
// screens that measured so did.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

class FlexGrid;

namespace GridWidths {

enum class Measure { Exact, WholePixels };

// Whether the font's digits 0-9 are all as wide as '0'.
bool digitsUniform(const QFontMetricsF& metrics);
// The shape that stands for a text in measuring: its digits as '0' where
// the digits are equally wide (`uniformDigits`), else the text itself.
QString textShape(QStringView text, bool uniformDigits);
// Whether `shape` stands for `text`, without making the text's shape.
// Inline: a fill asks it of every cell.
inline bool shapeStandsFor(QStringView shape, QStringView text, bool uniformDigits)
{
    if (shape.size() != text.size())
        return false;
    const QChar* s = shape.data();
    const QChar* t = text.data();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        char16_t u = t[i].unicode();
        if (uniformDigits && u > u'0' && u <= u'9')
            u = u'0';
        if (s[i].unicode() != u)
            return false;
    }
    return true;
}

// The code a text's shape is found by, without making the shape.
quint64 shapeCode(QStringView text, bool uniformDigits);

// Values kept by the shapes of texts, found without making a shape or a
// text (a list has thousands of texts of a few shapes). An open table (code
// 0 marks a free slot) of a power-of-two size, kept at most half full and
// emptied when it grows past a bound.
template <class Value> class ShapeTable {
public:
    struct Entry {
        quint64 code = 0;
        QString shape;
        Value value{};
    };

    // A table whose shapes make digits '0' (`uniformDigits`) or not.
    explicit ShapeTable(bool uniformDigits = false) : uniformDigits_(uniformDigits) {}

    // The entry of the text's shape, or null.
    const Entry* find(QStringView text) const
    {
        if (slots_.empty())
            return nullptr;
        const quint64 code = shapeCode(text, uniformDigits_);
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(code) & mask; slots_[i].code != 0; i = (i + 1) & mask)
            if (slots_[i].code == code && shapeStandsFor(slots_[i].shape, text, uniformDigits_))
                return &slots_[i];
        return nullptr;
    }

    // Keeps the value of a shape not kept yet; the entry holds until the
    // next one is kept.
    const Entry& insert(QStringView text, Value value)
    {
        if (count_ >= Bound)
            clear();
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        const quint64 code = shapeCode(text, uniformDigits_);
        Entry& e = slotFor(code);
        e = Entry{code, textShape(text, uniformDigits_), std::move(value)};
        ++count_;
        return e;
    }

    void clear()
    {
        slots_.clear();
        count_ = 0;
    }

private:
    static constexpr size_t Bound = 200000;

    Entry& slotFor(quint64 code)
    {
        const size_t mask = slots_.size() - 1;
        size_t i = size_t(code) & mask;
        while (slots_[i].code != 0)
            i = (i + 1) & mask;
        return slots_[i];
    }

    // Twice the room, every shape in its place again.
    void grow()
    {
        std::vector<Entry> old = std::exchange(slots_, std::vector<Entry>(std::max<size_t>(64, slots_.size() * 2)));
        for (Entry& e : old)
            if (e.code != 0)
                slotFor(e.code) = std::move(e);
    }

    bool uniformDigits_;
    std::vector<Entry> slots_;
    size_t count_ = 0;
};

// A text's width in twips, without padding.
int textTwips(const QFont& font, const QString& text, Measure measure = Measure::Exact);

// The widest text of each column, each distinct text measured once. Where
// the font's digits 0-9 are all equally wide, texts differing only in
// digits (numbers, amounts, dates) are as wide, so one of them stands for
// all: long lists are measured in a few shapes.
class ColumnFitter {
public:
    ColumnFitter(FlexGrid* grid, const QFont& font, int padding = 90, Measure measure = Measure::Exact);

    // Takes a text of a column into account. Rows in turn mostly repeat
    // the shape of the row before, which is checked here.
    void fit(int col, QStringView text)
    {
        if (col < 0 || col >= int(widths_.size()))
            return;
        Column& column = columns_[size_t(col)];
        if (column.any && shapeStandsFor(column.lastShape, text, uniformDigits_))
            return;
        fitOther(column, col, text);
    }
    // Every row's texts of columns first..last (rows shorter than a column
    // give it nothing).
    void fitRows(const std::vector<QStringList>& rows, int first, int last);
    // The width found for a column (text plus padding), 0 when none.
    int width(int col) const;
    // Widens each column to its width found; never narrows.
    void widen() const;
    // Sets each column with a width found to it, narrower or wider.
    void set() const;

    // The shape that stands for a text: digits made '0' where the digits
    // are equally wide, else the text itself.
    QString shapeOf(QStringView text) const;
    bool uniformDigits() const { return uniformDigits_; }

private:
    FlexGrid* grid_;
    QFont font_;
    QFontMetricsF metrics_;
    int padding_;
    Measure measure_;
    bool uniformDigits_;
    std::vector<int> widths_;
    struct Column {
        bool any = false;  // a text was fitted
        QString lastShape; // the shape of the text fitted last
    };
    // A text whose shape is not the one met last.
    void fitOther(Column& column, int col, QStringView text);
    std::vector<Column> columns_;
    // The widths of the shapes measured before in the fitter's font, kept
    // from fill to fill: a refreshed or reopened list measures only the
    // shapes it has not shown before.
    ShapeTable<int>* known_;
};

// Each column to its widest cell text (fixed rows too) in `font` plus 90
// twips; columns whose fixed alignment is flexAlignGeneral keep their width.
void fitToCells(FlexGrid& grid, const QFont& font);

// Columns first..last share the room the grid leaves free: when the grid is
// wider than all its columns, each gets (grid width − the other columns) ÷
// their number − margin twips, to the nearest twip (halves to even).
// Otherwise nothing changes: columns widen with the window, never narrow.
// A column given a least width (`least`, by column; twips) that its share
// falls short of keeps that width, and the others share what it leaves:
// the figures a fill fitted it to stay whole.
void stretchColumns(FlexGrid& grid, int first, int last, int margin, const std::vector<int>& least = {});

// Widens columns first..last, never narrowing, to the texts of one row.
void widenToRow(FlexGrid& grid, int row, int first, int last, const QFont& font, int padding = 90,
                Measure measure = Measure::Exact);

// Narrows one column, never below `least` twips, as far as needed for
// all the grid's columns to fit its view (its width less a vertical
// scroll bar): a long name in it is cut at its end rather than push the
// columns after it out of view.
void keepOthersInView(FlexGrid& grid, int col, int least);

// Widens one column, never narrowing, to a text.
void widenTo(FlexGrid& grid, int col, const QString& text, const QFont& font, int padding = 90,
             Measure measure = Measure::Exact);

} // namespace GridWidths
