#pragma once
// What the bonus payment screen builds its lists and panels with: its
// measures, the grids' columns, and the fill every list shares.

#include "payroll/BonusSlips.h"
#include "platform/Forms.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/KeptRows.h"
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
     [](const BonusRow&, int n) { return Forms::numberText(n); }},
    {QStringLiteral("员工编号        "), flexAlignLeftCenter, Forms::WidthRule::fitted(),
     [](const BonusRow& r, int) { return r.employee; }},
    {QStringLiteral("姓名         "), flexAlignLeftCenter, Forms::WidthRule::kept(),
     [](const BonusRow& r, int) { return r.name; }},
    {QStringLiteral("金额            "), flexAlignRightCenter, Forms::WidthRule::kept(),
     [](const BonusRow& r, int) { return r.amount.text(2); }},
    {QStringLiteral("银行                                   "), flexAlignLeftCenter, Forms::WidthRule::kept(),
     [](const BonusRow& r, int) { return r.bank; }},
    {QStringLiteral("卡号                              "), flexAlignLeftCenter, Forms::WidthRule::fitted(),
     [](const BonusRow& r, int) { return r.card; }},
    {QString(), flexAlignGeneral, Forms::WidthRule::kept(), [](const BonusRow& r, int) { return r.cards; }},
};
// The slips' 查看.
constexpr int ColView = 14;
inline const QColor ViewBlue(0, 0, 255);

// The history lists' columns: a header is its caption padded to the
// column's width in the grid's format string (a caption without a mark
// keeps the grid's alignment); the widths are the fill's.
template <class Row>
Forms::ListColumn<Row> historyColumn(const QString& caption, int alignment,
                                     std::function<QString(const Row&, int)> cell)
{
    return {caption, alignment, Forms::WidthRule::kept(), std::move(cell)};
}
template <class Row> QString rowNumber(const Row&, int n)
{
    return QString::number(n);
}
// The paid batches: 序, 发放编号, 发放日期, 经办人, 支付方式.
inline const Forms::ListColumns<PaidBatch> BatchColumns = {
    historyColumn<PaidBatch>(QStringLiteral("序  "), flexAlignGeneral, rowNumber<PaidBatch>),
    historyColumn<PaidBatch>(QStringLiteral("发放编号                    "), flexAlignLeftCenter,
                             [](const PaidBatch& b, int) { return b.number; }),
    historyColumn<PaidBatch>(QStringLiteral("发放日期        "), flexAlignLeftCenter,
                             [](const PaidBatch& b, int) { return historyDate(b.paidOn); }),
    historyColumn<PaidBatch>(QStringLiteral("经办人  "), flexAlignLeftCenter,
                             [](const PaidBatch& b, int) { return b.clerk; }),
    historyColumn<PaidBatch>(QStringLiteral("支付方式  "), flexAlignLeftCenter,
                             [](const PaidBatch& b, int) { return b.payMode; }),
};
// A batch's slips: 序, 编号, 标题, 制单部门, 日期, 总金额, 总人数, 奖金项目,
// 经费渠道, 额度, 基数, 计税方式, 审批日期, 科目名称, 查看.
inline const Forms::ListColumns<PaidSlip> SlipColumns = {
    historyColumn<PaidSlip>(QStringLiteral("序  "), flexAlignGeneral, rowNumber<PaidSlip>),
    historyColumn<PaidSlip>(QStringLiteral("编号          "), flexAlignLeftCenter,
                            [](const PaidSlip& s, int) { return s.number; }),
    historyColumn<PaidSlip>(QStringLiteral("标题                "), flexAlignLeftCenter,
                            [](const PaidSlip& s, int) { return s.title; }),
    historyColumn<PaidSlip>(QStringLiteral("制单部门        "), flexAlignLeftCenter,
                            [](const PaidSlip& s, int) { return s.department; }),
    historyColumn<PaidSlip>(QStringLiteral("日期       "), flexAlignLeftCenter,
                            [](const PaidSlip& s, int) { return historyDate(s.madeOn); }),
    historyColumn<PaidSlip>(QStringLiteral("总金额       "), flexAlignRightCenter,
                            [](const PaidSlip& s, int) { return historyAmount(s.total); }),
    historyColumn<PaidSlip>(QStringLiteral("总人数"), flexAlignRightCenter,
                            [](const PaidSlip& s, int) { return s.people ? s.people->text() : QString(); }),
    historyColumn<PaidSlip>(QStringLiteral("奖金项目    "), flexAlignGeneral,
                            [](const PaidSlip& s, int) { return s.item; }),
    historyColumn<PaidSlip>(QStringLiteral("经费渠道        "), flexAlignLeftCenter,
                            [](const PaidSlip& s, int) { return s.budget; }),
    historyColumn<PaidSlip>(QStringLiteral("额度     "), flexAlignRightCenter,
                            [](const PaidSlip& s, int) { return historyAmount(s.quota); }),
    historyColumn<PaidSlip>(QStringLiteral("基数     "), flexAlignRightCenter,
                            [](const PaidSlip& s, int) { return historyAmount(s.base); }),
    historyColumn<PaidSlip>(QStringLiteral("计税方式  "), flexAlignLeftCenter,
                            [](const PaidSlip& s, int) { return s.taxMode; }),
    historyColumn<PaidSlip>(QStringLiteral("审批日期   "), flexAlignLeftCenter,
                            [](const PaidSlip& s, int) { return historyDate(s.approvedOn); }),
    historyColumn<PaidSlip>(QStringLiteral("科目名称      "), flexAlignLeftCenter,
                            [](const PaidSlip& s, int) { return s.account; }),
    historyColumn<PaidSlip>(QStringLiteral("查看"), flexAlignCenterCenter,
                            [](const PaidSlip&, int) { return QStringLiteral("查看"); }),
};
// A slip's employees: 序, 所在部门, 岗位, 工号, 姓名, 金额.
inline const Forms::ListColumns<PaidEmployee> EmployeeColumns = {
    historyColumn<PaidEmployee>(QStringLiteral("序  "), flexAlignLeftCenter, rowNumber<PaidEmployee>),
    historyColumn<PaidEmployee>(QStringLiteral("所在部门                            "), flexAlignLeftCenter,
                                [](const PaidEmployee& e, int) { return joinedCode(e.deptCode, e.deptName); }),
    historyColumn<PaidEmployee>(QStringLiteral("岗位                  "), flexAlignLeftCenter,
                                [](const PaidEmployee& e, int) { return joinedCode(e.postCode, e.postName); }),
    historyColumn<PaidEmployee>(QStringLiteral("工号      "), flexAlignLeftCenter,
                                [](const PaidEmployee& e, int) { return e.employee; }),
    historyColumn<PaidEmployee>(QStringLiteral("姓名      "), flexAlignLeftCenter,
                                [](const PaidEmployee& e, int) { return e.name; }),
    historyColumn<PaidEmployee>(QStringLiteral("金额        "), flexAlignRightCenter,
                                [](const PaidEmployee& e, int) { return historyAmount(e.amount); }),
};
// A batch's detailed list: 序, 所在部门, 岗位, 员工类别, 工号, 姓名, 金额,
// 身份证.
inline const Forms::ListColumns<PaidEmployee> DetailedColumns = {
    EmployeeColumns[0],
    EmployeeColumns[1],
    EmployeeColumns[2],
    historyColumn<PaidEmployee>(QStringLiteral("员工类别  "), flexAlignLeftCenter,
                                [](const PaidEmployee& e, int) { return e.kind; }),
    EmployeeColumns[3],
    EmployeeColumns[4],
    EmployeeColumns[5],
    historyColumn<PaidEmployee>(QStringLiteral("身份证                              "), flexAlignLeftCenter,
                                [](const PaidEmployee& e, int) { return e.idCard; }),
};

// A history row's number (the batch's 发放编号, the slip's 编号: the
// grid's column 1) from the rows the grid was filled from; none for the
// empty row a grid shows before its first fill.
template <class Row> QString keyOf(const Forms::KeptRows<Row>& rows, int row)
{
    const Row* listed = rows.find(row);
    return listed ? listed->number : QString();
}

// A list: one fixed row and column, the header centred.
template <class Row>
FlexGrid* listGrid(QWidget* parent, const QString& name, const QRect& twips, const Forms::ListColumns<Row>& columns,
                   const QFont& font)
{
    FlexGrid* g = Forms::flexGrid(parent, name, twips, font);
    Forms::setHeaders(*g, columns);
    g->setFixedRows(1);
    g->setFixedCols(1);
    return g;
}

// Cuts a grid to its header row and appends the rows through its columns,
// 序 first; a shown column narrower than its widest text grows to show it
// whole.
template <class Row> void fill(FlexGrid* g, const Forms::ListColumns<Row>& columns, const std::vector<Row>& rows)
{
    g->hide();
    g->setRows(1);
    std::vector<QStringList> numbered;
    numbered.reserve(rows.size());
    GridWidths::ColumnFitter fit(g, g->gridFont(), 90, GridWidths::Measure::WholePixels);
    for (size_t i = 0; i < rows.size(); ++i) {
        numbered.push_back(Forms::cellTexts(columns, rows[i], int(i) + 1));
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

// The same for a grid whose rows are kept beside it.
template <class Row>
void fill(Forms::KeptRows<Row>& kept, const Forms::ListColumns<Row>& columns, std::vector<Row> rows)
{
    kept.setRows(std::move(rows),
                 [&columns](FlexGrid& g, const std::vector<Row>& listed) { fill(&g, columns, listed); });
}

// The close icon of a panel.
inline QToolButton* closePicture(QWidget* parent, const QString& name, const QRect& twips)
{
    return Forms::pictureButton(parent, name, parent->style()->standardIcon(QStyle::SP_TitleBarCloseButton), twips,
                                QStringLiteral("关闭"));
}

} // namespace Payroll::BonusParts
