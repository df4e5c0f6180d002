#include "bills/stats/StockStatsScreen.h"

#include "bills/stats/Stats.h"
#include "bills/stats/StatsCommon.h"

#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Helpers.h"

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
    Label1 = named(new QLabel(Title, this), QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setPointSize(16);
    big.setBold(true);
    Label1->setFont(big);
    place(Label1, 0, 60, 11000, 480);
    Label2 = named(new QLabel(QStringLiteral("单位：本"), this), QStringLiteral("Label2"));
    place(Label2, 60, 570, 1500, 300);
    MSFlexGrid1 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    place(MSFlexGrid1, 0, GridTop, 11000, 5000);
    Picture1 = named(new QWidget(this), QStringLiteral("Picture1"));
    place(Picture1, 6000, 6000, 3600, 480);
    Command4 = named(new QPushButton(QStringLiteral("统计"), Picture1), QStringLiteral("Command4"));
    Command6 = named(new QPushButton(QStringLiteral("输出EXCEL"), Picture1), QStringLiteral("Command6"));
    Command3 = named(new QPushButton(QStringLiteral("退出"), Picture1), QStringLiteral("Command3"));
    int left = 0;
    for (QPushButton* b : {Command4, Command6, Command3}) {
        place(b, left, 60, 1100, 375);
        b->setAutoDefault(false);
        left += 1200;
    }
    StatusBar1 = new StatusPanels(this);
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    resize(Platform::toPixels(11200), Platform::toPixels(7200));
}

void frm票据库存情况统计::Form_Load()
{
    const QString format = QStringLiteral("<序  |<票据状态   ");
    MSFlexGrid1->setFormatString(format);
    MSFlexGrid1->setCols(2);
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
        if (!headers.isEmpty())
            MSFlexGrid1->setFormatString(format + QLatin1Char('|') + headers.join(QLatin1Char('|')));
        for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
            MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    } catch (const Db::DbError& e) {
        trappedError(errorNumberAndText(e, QStringLiteral(" ")));
    }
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
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    const std::vector<QStringList> rows = stockRows(typeCodes, counts);
    MSFlexGrid1->setRowTexts(1, rows);
    MSFlexGrid1->setRedraw(true);
}

void frm票据库存情况统计::Command6_Click()
{
    exportModeless(MSFlexGrid1, Title);
}

void frm票据库存情况统计::Command3_Click()
{
    Screens::unload(this);
}

void frm票据库存情况统计::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frm票据库存情况统计::Form_Resize()
{
    const int innerWidth = Platform::toTwips(width());
    const int innerHeight = Platform::toTwips(height());
    const int statusHeight = Platform::toTwips(StatusBar1->sizeHint().height());
    StatusBar1->setGeometry(0, height() - StatusBar1->sizeHint().height(), width(), StatusBar1->sizeHint().height());
    const QRect panel = twipsRect(Picture1);
    const int gridWidth = std::max(innerWidth - 10, 0);
    const int gridHeight = std::max(innerHeight - statusHeight - panel.height() - GridTop - 10, 0);
    place(MSFlexGrid1, 0, GridTop, gridWidth, gridHeight);
    const QRect title = twipsRect(Label1);
    place(Label1, 0, title.y(), gridWidth, title.height());
    place(Picture1, std::max(innerWidth - panel.width() - 20, 0), GridTop + gridHeight, panel.width(), panel.height());
    Connection::调整列宽(*MSFlexGrid1, 1, MSFlexGrid1->Cols() - 1, 40);
}
