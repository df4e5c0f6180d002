#include "bills/stock/StockCommon.h"

#include "platform/App.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLabel>
#include <QTimer>
#include <cmath>

namespace BillsStock {

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    const QStringList captions{QStringLiteral("操作员"),
                               QString(),
                               QStringLiteral("部门"),
                               QString(),
                               QStringLiteral("岗位"),
                               QString(),
                               QString(),
                               QString(),
                               QString()};
    for (int i = 0; i < 9; ++i) {
        auto* l = new QLabel(captions[i], this);
        l->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(i == 6 ? 200 : 60);
        addWidget(l, i == 6 ? 1 : 0);
        panels_.push_back(l);
    }
    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, [this] { tick(); });
    clock_->start(1000);
    tick();
}

QString StatusPanels::panelText(int panel) const
{
    return panels_.at(panel - 1)->text();
}

void StatusPanels::setPanelText(int panel, const QString& text)
{
    panels_.at(panel - 1)->setText(text);
}

void StatusPanels::showLogin()
{
    setPanelText(2, Module1::LoginUserName);
    setPanelText(4, Module1::LoginDeptName);
    setPanelText(6, Module1::LoginPostName);
}

void StatusPanels::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    setPanelText(8, Shell::shortDate(now.date()));
    setPanelText(9, now.time().toString(QStringLiteral("H:mm:ss")));
}

void setUpColumns(FlexGrid* grid, const std::vector<GridColumn>& columns, int centredHeaders)
{
    grid->setCols(static_cast<int>(columns.size()));
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const GridColumn& col = columns[c];
        grid->setTextMatrix(0, c, col.header);
        grid->setColAlignment(c, col.alignment);
        grid->setFixedAlignment(c, c < centredHeaders ? flexAlignCenterCenter : col.alignment);
        const QString sized = col.header + QString(col.trailingSpaces, QLatin1Char(' '));
        grid->setColWidth(c, col.header.isEmpty() ? 0 : GridWidths::textTwips(grid->gridFont(), sized) + 90);
    }
}

ColumnWidener::ColumnWidener(FlexGrid* grid, const QFont& font, int columns, int padding)
    : grid_(grid), metrics_(font), padding_(padding), widths_(columns), measured_(columns)
{
    for (int c = 0; c < columns; ++c)
        widths_[c] = grid->ColWidth(c);
    uniformDigits_ = true;
    for (char d = '1'; d <= '9'; ++d)
        uniformDigits_ = uniformDigits_ &&
                         metrics_.horizontalAdvance(QLatin1Char(d)) == metrics_.horizontalAdvance(QLatin1Char('0'));
}

void ColumnWidener::fit(int col, const QString& text)
{
    QString key = text;
    if (uniformDigits_)
        for (QChar& ch : key)
            if (ch > QLatin1Char('0') && ch <= QLatin1Char('9'))
                ch = QLatin1Char('0');
    if (measured_[col].contains(key))
        return;
    const int w = static_cast<int>(std::lround(metrics_.horizontalAdvance(text) * Platform::TwipsPerPixel)) + padding_;
    measured_[col].insert(key, w);
    if (w > widths_[col])
        widths_[col] = w;
}

void ColumnWidener::apply()
{
    for (int c = 0; c < static_cast<int>(widths_.size()); ++c)
        if (widths_[c] > grid_->ColWidth(c))
            grid_->setColWidth(c, widths_[c]);
}

} // namespace BillsStock
