#pragma once
// A list's columns, each declared once beside the list's row type, without
// a widget: its header text, alignment, width rule and how its cell text is
// made from the row. The rules declare their lists' tables with it; the
// screen kit (platform/grid/ListColumns.h) fills a grid from them.
//
//     enum Col { ColNumber, ColDate, ColAmount };
//     const Forms::ListColumns<IssueRow> columns = {
//         {QStringLiteral("序号"), flexAlignCenterCenter, Forms::WidthRule::fixed(600),
//          [](const IssueRow&, int n) { return Forms::numberText(n); }},
//         {QStringLiteral("日期"), flexAlignLeftCenter, Forms::WidthRule::fitted(),
//          [](const IssueRow& r, int) { return Formats::date(r.date); }},
//         ...
//     };
//
// A column's number is its place in the table: an enum beside the table
// names the places the prints and exports show.

#include "platform/CellText.h"
#include "platform/FlexAlign.h"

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

// The text of a row's number or a count, made without an allocation.
inline CellText numberText(int n)
{
    return CellText::number(n);
}

template <class Row> struct ListColumn {
    QString header;
    int alignment = flexAlignLeftCenter;
    WidthRule width;
    // The cell's text from the row; `n` is the row's number in the list,
    // from 1.
    std::function<CellText(const Row& row, int n)> cell;
    // Blanks after the header: with it they give the column's starting
    // width (Forms::setHeaders).
    int headerBlanks = 0;
};

template <class Row> using ListColumns = std::vector<ListColumn<Row>>;

// Whether a fill widens the column to its texts: a fitted column, and one
// aligned right whatever its rule, for a figure cut at its start shows
// another figure. A kept column keeps its caption's width only while its
// figures fit.
template <class Row> bool widens(const ListColumn<Row>& col)
{
    return col.width.widens() || (col.alignment >= flexAlignRightTop && col.alignment <= flexAlignRightBottom);
}

// A column from its caption as a grid's format string has it: the mark of
// its alignment ('<' left, '^' centred, '>' right, none for the general
// alignment), the header and the blanks that give its starting width.
template <class Row>
ListColumn<Row> captioned(const QString& caption, std::function<CellText(const Row& row, int n)> cell,
                          WidthRule width = {})
{
    ListColumn<Row> col;
    QString header = caption;
    col.alignment = flexAlignGeneral;
    if (header.startsWith(QLatin1Char('<')))
        col.alignment = flexAlignLeftCenter;
    else if (header.startsWith(QLatin1Char('^')))
        col.alignment = flexAlignCenterCenter;
    else if (header.startsWith(QLatin1Char('>')))
        col.alignment = flexAlignRightCenter;
    if (col.alignment != flexAlignGeneral)
        header.remove(0, 1);
    while (header.endsWith(QLatin1Char(' '))) {
        header.chop(1);
        ++col.headerBlanks;
    }
    col.header = header;
    col.width = width;
    col.cell = std::move(cell);
    return col;
}

// A table of headers only, for a grid whose rows are written as texts.
using HeaderColumns = ListColumns<QStringList>;

// The header columns of captions as a grid's format string writes them.
inline HeaderColumns captionedColumns(const QStringList& captions)
{
    HeaderColumns columns;
    columns.reserve(size_t(captions.size()));
    for (const QString& caption : captions)
        columns.push_back(captioned<QStringList>(caption, {}));
    return columns;
}

// The texts of one row, column by column.
template <class Row> QStringList cellTexts(const ListColumns<Row>& columns, const Row& row, int n)
{
    QStringList texts;
    texts.reserve(qsizetype(columns.size()));
    for (const ListColumn<Row>& col : columns)
        texts << (col.cell ? col.cell(row, n).toString() : QString());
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

} // namespace Forms
