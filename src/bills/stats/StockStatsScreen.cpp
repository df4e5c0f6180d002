#include "bills/stats/StockStatsScreen.h"

#include "bills/stats/Stats.h"
#include "bills/stats/StatsCommon.h"

#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "shell/Helpers.h"
#include "shell/LoginStatusBar.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace BillStats;
using namespace Forms;

namespace {

const QString Title = QStringLiteral("票据库存情况表");
const int GridTop = 900;

} // namespace

frm票据库存情况统计::frm票据库存情况统计()
{
    setObjectName(QStringLiteral("frm票据库存情况统计"));
    setWindowTitle(QStringLiteral("票据库存情况统计"));
    Label1 = label(this, QStringLiteral("Label1"), Title, {0, 60, 11000, 480}, Qt::AlignCenter);
    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("单位：本"), {60, 570, 1500, 300});
    MSFlexGrid1 = flexGrid(this, QStringLiteral("MSFlexGrid1"), {0, GridTop, 11000, 5000});
    Picture1 = panel(this, QStringLiteral("Picture1"), {6000, 6000, 3600, 480});
    Command4 = button(Picture1, QStringLiteral("Command4"), QStringLiteral("统计"), {0, 60, 1100, 375});
    Command6 = button(Picture1, QStringLiteral("Command6"), QStringLiteral("输出EXCEL"), {1200, 60, 1100, 375});
    Command3 = button(Picture1, QStringLiteral("Command3"), QStringLiteral("退出"), {2400, 60, 1100, 375});
    StatusBar1 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar1"), StatusBarLook);
    StatusBar1->showLogin();

    QFont big = Label1->font();
    big.setPointSize(16);
    big.setBold(true);
    Label1->setFont(big);

    // The list fills the width and reaches down to the buttons under it.
    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar1);
    rules.control(MSFlexGrid1).stretchRight(10).stretchDown(twipsRect(Picture1).height() + 10).atLeast(0, 0);
    rules.control(Label1).stretchRight(10).atLeast(0, 0);
    rules.then([this] { layOutRest(); });

    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    formSize(this, 11200, 7200);
}

void frm票据库存情况统计::Form_Load()
{
    const QStringList captions{QStringLiteral("<序  "), QStringLiteral("<票据状态   ")};
    // Until the types are read the headers stand as their columns do.
    setHeaders(*MSFlexGrid1, captionedColumns(captions), {.centred = false});
    MSFlexGrid1->setFixedCols(2);
    try {
        const QList<BillType> types = readTypesByLength();
        MSFlexGrid1->setRows(1);
        QStringList headers;
        for (const BillType& t : types) {
            headers << t.code + QLatin1Char(' ') + t.name;
            typeCodes << t.code;
        }
        // One column per type after the two fixed ones.
        setHeaders(*MSFlexGrid1, captionedColumns(captions + headers));
    } catch (const Db::DbError& e) {
        trappedError(errorNumberAndText(e, QStringLiteral(" ")));
    }
    // Each column as its caption sets it: the least it may be given.
    captionWidths_.clear();
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        captionWidths_.push_back(MSFlexGrid1->ColWidth(c));
}

void frm票据库存情况统计::Command4_Click()
{
    Counts counts;
    try {
        counts = countStock();
    } catch (const Db::DbError& e) {
        // The table keeps the last count's rows.
        trappedError(errorNumberAndText(e, QStringLiteral(" ")));
        return;
    }
    FlexGrid::RedrawOff off(MSFlexGrid1);
    MSFlexGrid1->setRows(1);
    const std::vector<QStringList> rows = stockRows(typeCodes, counts);
    MSFlexGrid1->setRowTexts(1, rows);
}

void frm票据库存情况统计::Command6_Click()
{
    exportModeless(MSFlexGrid1, Title);
}

void frm票据库存情况统计::Command3_Click()
{
    Screens::unload(this);
}

void frm票据库存情况统计::Form_Resize()
{
    resizeRules(this).apply();
}

// The buttons at the list's foot near the right edge, and the type
// columns sharing the list's width, none narrower than its caption (a
// long type name widens its column; the list scrolls sideways when the
// captions are wider than it).
void frm票据库存情况统计::layOutRest()
{
    const QRect panel = twipsRect(Picture1);
    const QRect grid = twipsRect(MSFlexGrid1);
    place(Picture1, std::max(Platform::toTwips(width()) - panel.width() - 20, 0), grid.y() + grid.height(),
          panel.width(), panel.height());
    GridWidths::stretchColumns(*MSFlexGrid1, 1, MSFlexGrid1->Cols() - 1, 40, captionWidths_);
}
