#pragma once
// What the bonus payment screen builds its lists and panels with: its
// measures, the grids' columns, and the fill every list shares.

#include "platform/Forms.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"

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
constexpr int ColName = 2;
constexpr int ColAmount = 3;
constexpr int ColBank = 4;
constexpr int ColCard = 5;
constexpr int ColCards = 6;
// The batches' 发放编号 and the slips' 编号; the slips' 查看.
constexpr int ColBatchNumber = 1;
constexpr int ColSlipNumber = 1;
constexpr int ColView = 14;
inline const QColor ViewBlue(0, 0, 255);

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
