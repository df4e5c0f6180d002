#pragma once
// A list grid filled from its column table (platform/ListColumn.h): the
// header row, the rows in one pass and the fitted widths. The fill, the
// widths and the export read the one table; the handlers read the rows the
// grid was filled from, never its text.
//
//     enum Col { ColNumber, ColDate, ColAmount };
//     const Forms::ListColumns<IssueRow> columns = {
//         {QStringLiteral("序号"), flexAlignCenterCenter, Forms::WidthRule::fixed(600),
//          [](const IssueRow&, int n) { return Forms::numberText(n); }},
//         {QStringLiteral("日期"), flexAlignLeftCenter, Forms::WidthRule::fitted(),
//          [](const IssueRow& r, int) { return Formats::date(r.date); }},
//         ...
//     };
//     Forms::setHeaders(*grid, columns);
//     Forms::appendListRows(*grid, columns, rows);   // rows: std::vector<IssueRow>
//
// A column's number is its place in the table: an enum beside the table
// names the places the prints and exports show.

#include "platform/ListColumn.h"
#include "platform/TextRow.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Forms {

// How setHeaders sets up a header beyond its texts and the columns'
// alignments.
struct HeaderSetUp {
    // The starting width of a column the table gives no fixed width: its
    // header and blanks as the grid's format string measures a caption
    // (FlexGrid::captionTwips), the same measured in the grid's font plus
    // `padding` twips, as a fitted column is, or the width it has.
    enum class Width { Caption, Measured, Kept };
    Width width = Width::Caption;
    int padding = 0;
    // Every header cell centred; else each aligned as its column (one of
    // the general alignment keeps the grid's).
    bool centred = true;
    int row = 0;
};

// The header row's texts, each column's alignment, the header cells'
// alignment and the columns' starting widths; the grid gets as many
// columns as the table has, and the header row. A header whose blanks give
// its column's width shows without them; one in a column whose width the
// grid keeps shows as written.
template <class Row> void setHeaders(FlexGrid& grid, const ListColumns<Row>& columns, const HeaderSetUp& how = {})
{
    grid.setCols(int(columns.size()));
    if (grid.Rows() <= how.row)
        grid.setRows(how.row + 1);
    const bool sized = how.width != HeaderSetUp::Width::Kept;
    for (int c = 0; c < int(columns.size()); ++c) {
        const ListColumn<Row>& col = columns[size_t(c)];
        grid.setTextMatrix(how.row, c, sized ? col.header.trimmed() : col.header);
        grid.setColAlignment(c, col.alignment);
        if (how.centred)
            grid.setFixedAlignment(c, flexAlignCenterCenter);
        else if (col.alignment != flexAlignGeneral)
            grid.setFixedAlignment(c, col.alignment);
        const QString caption = col.header + QString(col.headerBlanks, QLatin1Char(' '));
        if (col.width.kind == WidthRule::Fixed)
            grid.setColWidth(c, col.width.twips);
        else if (how.width == HeaderSetUp::Width::Caption)
            grid.setColWidth(c, grid.captionTwips(caption));
        else if (how.width == HeaderSetUp::Width::Measured)
            grid.setColWidth(c, GridWidths::textTwips(grid.gridFont(), caption) + how.padding);
    }
}

// The grid down to its header row, that row fixed, with `fixedCols` fixed
// columns: a list set up before its rows are read.
inline void headerRowOnly(FlexGrid& grid, int fixedCols)
{
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setFixedCols(fixedCols);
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

// The width each fitted column needs for the texts it was fitted to
// (twips; 0 for the others).
template <class Row> std::vector<int> neededWidths(const ListColumns<Row>& columns, const GridWidths::ColumnFitter& fit)
{
    std::vector<int> needs;
    for (int c = 0; c < int(columns.size()); ++c)
        needs.push_back(fit.width(c));
    return needs;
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
            if (widens(columns[size_t(c)]))
                fit.fit(c, row[c]);
    widenFitted(grid, columns, fit);
    return neededWidths(columns, fit);
}

// Appends the rows after the grid's last row in one pass, numbered from
// `firstNumber`, and widens the fitted columns to their widest text.
// Returns the widths the fitted columns need, as fitColumns does.
template <class Row>
std::vector<int> appendListRows(FlexGrid& grid, const ListColumns<Row>& columns, const std::vector<Row>& rows,
                                const QFont& font, int firstNumber = 1, int padding = 90,
                                GridWidths::Measure measure = GridWidths::Measure::Exact)
{
    GridWidths::ColumnFitter fit(&grid, font, padding, measure);
    size_t next = 0;
    // Each text straight into the grid: no list of a row's texts between.
    grid.writeRows([&](TextRow& out) {
        if (next == rows.size())
            return false;
        const Row& row = rows[next];
        const int n = firstNumber + int(next);
        ++next;
        for (int c = 0; c < int(columns.size()); ++c) {
            const ListColumn<Row>& col = columns[size_t(c)];
            const CellText text = col.cell ? col.cell(row, n) : CellText();
            if (widens(col))
                fit.fit(c, text.view());
            out.add(text.view());
        }
        return true;
    });
    widenFitted(grid, columns, fit);
    return neededWidths(columns, fit);
}

} // namespace Forms
