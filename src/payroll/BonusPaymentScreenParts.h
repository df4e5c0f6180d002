#pragma once
// What the bonus payment screen builds its lists and panels with: its
// measures, the grids' columns, and the fill every list shares.

#include "payroll/BonusSlips.h"
#include "platform/Forms.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"

#include <QColor>
#include <QStyle>
#include <QToolButton>
#include <vector>

namespace Payroll::BonusParts {

constexpr int TopHeight = 600;
constexpr int PaneWidth = 4800;
constexpr int BottomHeight = 555;
constexpr int StatusHeight = 330;
// The payment list: 序, 员工编号, 姓名, 金额, 银行, 卡号, the hidden cards.
// A header is its caption padded to the column's width in the grid's
// format string.
enum PaymentCol { ColNumber, ColEmployee, ColName, ColAmount, ColBank, ColCard, ColCards };
inline const Forms::ListColumns<BonusRow> PaymentColumns = {
    {QStringLiteral("序   "), flexAlignLeftCenter, Forms::WidthRule::kept(),
     [](const BonusRow&, int n) { return QString::number(n); }},
    {QStringLiteral("员工编号        "), flexAlignLeftCenter, Forms::WidthRule::kept(),
     [](const BonusRow& r, int) { return r.employee; }},
    {QStringLiteral("姓名         "), flexAlignLeftCenter, Forms::WidthRule::kept(),
     [](const BonusRow& r, int) { return r.name; }},
    {QStringLiteral("金额            "), flexAlignRightCenter, Forms::WidthRule::kept(),
     [](const BonusRow& r, int) { return r.amount.toString(2); }},
    {QStringLiteral("银行                                   "), flexAlignLeftCenter, Forms::WidthRule::kept(),
     [](const BonusRow& r, int) { return r.bank; }},
    {QStringLiteral("卡号                              "), flexAlignLeftCenter, Forms::WidthRule::kept(),
     [](const BonusRow& r, int) { return r.card; }},
    {QString(), flexAlignLeftCenter, Forms::WidthRule::kept(), [](const BonusRow& r, int) { return r.cards; }},
};
// The batches' 发放编号 and the slips' 编号; the slips' 查看.
constexpr int ColBatchNumber = 1;
constexpr int ColSlipNumber = 1;
constexpr int ColView = 14;
inline const QColor ViewBlue(0, 0, 255);

// A batch's detailed list: 序 and the reader's cells, each column's text
// the row's cell; the widths are the fill's (kept).
using TextRow = QStringList;
inline QString textCell(const TextRow& r, int n, int col)
{
    return col == 0 ? QString::number(n) : r.value(col - 1);
}
inline const Forms::ListColumns<TextRow> DetailedColumns = [] {
    const std::vector<std::pair<QString, int>> captions = {
        {QStringLiteral("序  "), flexAlignLeftCenter},
        {QStringLiteral("所在部门                            "), flexAlignLeftCenter},
        {QStringLiteral("岗位                  "), flexAlignLeftCenter},
        {QStringLiteral("员工类别  "), flexAlignLeftCenter},
        {QStringLiteral("工号      "), flexAlignLeftCenter},
        {QStringLiteral("姓名      "), flexAlignLeftCenter},
        {QStringLiteral("金额        "), flexAlignRightCenter},
        {QStringLiteral("身份证                              "), flexAlignLeftCenter}};
    Forms::ListColumns<TextRow> columns;
    for (int c = 0; c < int(captions.size()); ++c)
        columns.push_back({captions[size_t(c)].first, captions[size_t(c)].second, Forms::WidthRule::kept(),
                           [c](const TextRow& r, int n) { return textCell(r, n, c); }});
    return columns;
}();

// A history row's number (its column 1) from the rows the grid was filled
// from; none for the empty row a grid shows before its first fill.
inline QString keyOf(const std::vector<TextRow>& rows, int row)
{
    return row >= 1 && size_t(row) <= rows.size() ? rows[size_t(row) - 1].value(0) : QString();
}

// A list: one fixed row and column, the header centred.
inline FlexGrid* listGrid(QWidget* parent, const QString& name, const QRect& twips, const QString& format,
                          const QFont& font)
{
    FlexGrid* g = Forms::flexGrid(parent, name, twips, font);
    g->setFormatString(format);
    g->setFixedRows(1);
    g->setFixedCols(1);
    for (int c = 0; c < g->Cols(); ++c)
        g->setFixedAlignment(c, flexAlignCenterCenter);
    return g;
}

// Cuts a grid to its header row and appends the rows, 序 first; a shown
// column narrower than its widest text grows to show it whole.
inline void fill(FlexGrid* g, const std::vector<QStringList>& rows)
{
    g->hide();
    g->setRows(1);
    std::vector<QStringList> numbered;
    numbered.reserve(rows.size());
    GridWidths::ColumnFitter fit(g, g->gridFont(), 90, GridWidths::Measure::WholePixels);
    for (size_t i = 0; i < rows.size(); ++i) {
        numbered.push_back(QStringList{QString::number(i + 1)} + rows[i]);
        for (int c = 0; c < g->Cols() && c < numbered.back().size(); ++c)
            if (!numbered.back()[c].isEmpty())
                fit.fit(c, numbered.back()[c]);
    }
    g->setRowTexts(1, numbered);
    for (int c = 0; c < g->Cols(); ++c)
        if (g->ColWidth(c) > 0 && fit.width(c) > g->ColWidth(c))
            g->setColWidth(c, fit.width(c));
    g->show();
}

inline void highlightRow(FlexGrid* g)
{
    g->setCol(0);
    g->setColSel(g->Cols() - 1);
}

// The close icon of a panel.
inline QToolButton* closePicture(QWidget* parent, const QString& name, const QRect& twips)
{
    auto* b = Forms::named(new QToolButton(parent), name);
    b->setIcon(parent->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    b->setAutoRaise(true);
    Forms::place(b, twips);
    return b;
}

} // namespace Payroll::BonusParts
