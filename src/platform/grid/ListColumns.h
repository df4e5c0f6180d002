#pragma once
// A list grid's columns, each declared once beside the list's row type:
// its header text, alignment, width rule and how its cell text is made
// from the row. The fill, the widths and the export read the one table;
// the handlers read the rows the grid was filled from, never its text.
//
//     enum Col { ColNumber, ColDate, ColAmount };
//     const Forms::ListColumns<IssueRow> columns = {
//         {QStringLiteral("序号"), flexAlignCenterCenter, Forms::WidthRule::fixed(600),
//          [](const IssueRow&, int n) { return QString::number(n); }},
//         {QStringLiteral("日期"), flexAlignLeftCenter, Forms::WidthRule::fitted(),
//          [](const IssueRow& r, int) { return Formats::date(r.date); }},
//         ...
//     };
//     Forms::setHeaders(*grid, columns);
//     Forms::appendListRows(*grid, columns, rows);   // rows: std::vector<IssueRow>
//
// A column's number is its place in the table: an enum beside the table
// names the places the prints and exports show.

#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Forms {

// How a column's width is set: a fixed width in twips, fitted to the
// widest text the fill gives it (never narrower than now), or left as the
// screen set it. A column of figures (amounts, counts, dates, numbers) or
// of fixed texts (states) is fitted, so that none of them is ever cut. A
// column of names may be fitted within the view: fitted, but narrowed
// again (never below its starting width) where it would push the grid's
// other columns out of the grid's view; a longer name is cut at its end.
struct WidthRule {
    enum Kind { Kept, Fixed, Fitted, FittedInView };
    Kind kind = Kept;
    int twips = 0;

    static WidthRule kept() { return {}; }
    static WidthRule fixed(int twips) { return {Fixed, twips}; }
    static WidthRule fitted() { return {Fitted, 0}; }
    static WidthRule fittedInView() { return {FittedInView, 0}; }
    // Whether a fill widens the column to its texts.
    bool widens() const { return kind == Fitted || kind == FittedInView; }
};

template <class Row> struct ListColumn {
    QString header;
    int alignment = flexAlignLeftCenter;
    WidthRule width;
    // The cell's text from the row; `n` is the row's number in the list,
    // from 1.
    std::function<QString(const Row& row, int n)> cell;
    // Blanks after the header in the grid's format string: with the header
    // they give the column's starting width.
    int headerBlanks = 0;
};

template <class Row> using ListColumns = std::vector<ListColumn<Row>>;

// The header row's texts, each column's alignment and its fixed widths;
// the grid gets as many columns as the table has.
template <class Row> void setHeaders(FlexGrid& grid, const ListColumns<Row>& columns, int headerRow = 0)
{
    grid.setCols(int(columns.size()));
    for (int c = 0; c < int(columns.size()); ++c) {
        const ListColumn<Row>& col = columns[size_t(c)];
        grid.setTextMatrix(headerRow, c, col.header);
        grid.setColAlignment(c, col.alignment);
        if (col.width.kind == WidthRule::Fixed)
            grid.setColWidth(c, col.width.twips);
    }
}

// The grid's format string of the table: each header as written and its
// blanks (they widen the column), after the mark of its alignment ('<'
// left, '^' centred, '>' right, none for the general alignment).
template <class Row> QString formatString(const ListColumns<Row>& columns)
{
    QStringList captions;
    for (const ListColumn<Row>& col : columns) {
        const int a = col.alignment;
        const QString mark = a == flexAlignGeneral        ? QString()
                             : a <= flexAlignLeftBottom   ? QStringLiteral("<")
                             : a <= flexAlignCenterBottom ? QStringLiteral("^")
                                                          : QStringLiteral(">");
        captions << mark + col.header + QString(col.headerBlanks, QLatin1Char(' '));
    }
    return captions.join(QLatin1Char('|'));
}

// The texts of one row, column by column.
template <class Row> QStringList cellTexts(const ListColumns<Row>& columns, const Row& row, int n)
{
    QStringList texts;
    texts.reserve(qsizetype(columns.size()));
    for (const ListColumn<Row>& col : columns)
        texts << (col.cell ? col.cell(row, n) : QString());
    return texts;
}

// The texts of the rows, numbered from 1, as setRowTexts takes them.
template <class Row, class Rows> std::vector<QStringList> rowTexts(const ListColumns<Row>& columns, const Rows& rows)
{
    std::vector<QStringList> texts;
    texts.reserve(size_t(rows.size()));
    int n = 0;
    for (const Row& r : rows)
        texts.push_back(cellTexts(columns, r, ++n));
    return texts;
}

// Widens the fitted columns to the texts found, never narrowing, then
// narrows the columns fitted within the view as far as the view needs.
template <class Row>
void widenFitted(FlexGrid& grid, const ListColumns<Row>& columns, const GridWidths::ColumnFitter& fit)
{
    std::vector<int> before;
    for (int c = 0; c < int(columns.size()) && c < grid.Cols(); ++c)
        before.push_back(grid.ColWidth(c));
    fit.widen();
    for (int c = 0; c < int(before.size()); ++c)
        if (columns[size_t(c)].width.kind == WidthRule::FittedInView)
            GridWidths::keepOthersInView(grid, c, before[size_t(c)]);
}

// Widens the fitted columns to the widest of the texts (rows of cells as
// cellTexts makes them), never narrowing. Returns the width each fitted
// column needs for its texts (twips; 0 for the others), the least width a
// later stretch leaves it (GridWidths::stretchColumns).
template <class Row>
std::vector<int> fitColumns(FlexGrid& grid, const ListColumns<Row>& columns, const std::vector<QStringList>& texts,
                            const QFont& font, int padding = 90,
                            GridWidths::Measure measure = GridWidths::Measure::Exact)
{
    GridWidths::ColumnFitter fit(&grid, font, padding, measure);
    for (const QStringList& row : texts)
        for (int c = 0; c < int(columns.size()) && c < row.size(); ++c)
            if (columns[size_t(c)].width.widens())
                fit.fit(c, row[c]);
    widenFitted(grid, columns, fit);
    std::vector<int> needs;
    for (int c = 0; c < int(columns.size()); ++c)
        needs.push_back(fit.width(c));
    return needs;
}

// Appends the rows after the grid's last row in one pass, numbered from
// `firstNumber`, and widens the fitted columns to their widest text.
template <class Row>
void appendListRows(FlexGrid& grid, const ListColumns<Row>& columns, const std::vector<Row>& rows, const QFont& font,
                    int firstNumber = 1, int padding = 90, GridWidths::Measure measure = GridWidths::Measure::Exact)
{
    GridWidths::ColumnFitter fit(&grid, font, padding, measure);
    size_t next = 0;
    grid.appendRows([&](QStringList& texts) {
        if (next == rows.size())
            return false;
        texts = cellTexts(columns, rows[next], firstNumber + int(next));
        ++next;
        for (int c = 0; c < int(columns.size()); ++c)
            if (columns[size_t(c)].width.widens())
                fit.fit(c, texts[c]);
        return true;
    });
    widenFitted(grid, columns, fit);
}

} // namespace Forms
