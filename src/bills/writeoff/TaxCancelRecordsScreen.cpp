#include "bills/writeoff/TaxCancelRecordsScreen.h"

#include "bills/stock/StockCommon.h"
#include "bills/writeoff/Records.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Helpers.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace Forms;
using namespace WriteOff;

namespace {

void widenTo(FlexGrid* g, const QFont& font, int col, const QString& text, int margin)
{
    const int w =
        static_cast<int>(std::lround(QFontMetricsF(font).horizontalAdvance(text) * Platform::TwipsPerPixel)) + margin;
    if (w > g->ColWidth(col))
        g->setColWidth(col, w);
}

} // namespace

frm票据税务注销记录::frm票据税务注销记录()
{
    setObjectName(QStringLiteral("frm票据税务注销记录"));
    setWindowTitle(QStringLiteral("票据注销记录"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);
    fixDialogFrame(this, 13200, 8400);
    auto caption = [this](int index, const QString& text, int left, int top) {
        Label1[index] = named(new QLabel(text, this), QStringLiteral("Label1(%1)").arg(index));
        place(Label1[index], left, top, 2000, 300);
        return Label1[index];
    };
    for (QLabel* l :
         {caption(0, QStringLiteral("注销记录"), 120, 60), caption(3, QStringLiteral("注销记录明细"), 5640, 60)})
        l->setStyleSheet(QStringLiteral("color: #800000;"));
    MSFlexGrid1 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGridFont(screenFont);
    place(MSFlexGrid1, 120, 360, 5400, 6900);
    MSFlexGrid2 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setGridFont(screenFont);
    place(MSFlexGrid2, 5640, 360, 7440, 6900);
    caption(1, QStringLiteral("日期范围 从"), 120, 7440);
    caption(2, QStringLiteral("到"), 2700, 7440);
    Label1[2]->setFixedWidth(Platform::toPixels(300));
    for (int i = 0; i < 2; ++i) {
        Text1[i] = named(new QLineEdit(this), QStringLiteral("Text1(%1)").arg(i));
        place(Text1[i], i == 0 ? 1260 : 3000, 7410, 1300, 300);
    }
    Command1 = named(new QPushButton(QStringLiteral("刷新列表"), this), QStringLiteral("Command1"));
    place(Command1, 4500, 7380, 1200, 375);
    Command3 = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command3"));
    place(Command3, 5820, 7380, 1200, 375);
    for (QPushButton* b : {Command1, Command3})
        b->setAutoDefault(false);
    StatusBar2 = named(new BillsStock::StatusPanels(this), QStringLiteral("StatusBar2"));
    place(StatusBar2, 0, 8070, 13200, 330);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    MSFlexGrid1->onClick = [this] { MSFlexGrid1_Click(); };
}

void frm票据税务注销记录::Form_Load()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    const QString year = QString::number(QDate::currentDate().year());
    Text1[0]->setText(year + QStringLiteral("/01/01"));
    Text1[1]->setText(year + QStringLiteral("/12/31"));
    MSFlexGrid1->setFormatString(QStringLiteral("^序|<编号|<注销日期|<注销人|>注销数量"));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setFormatString(
        QStringLiteral("^序  |<票据类型   |<票据本编号      |<入库时间   |^票据号码范围          |>注销份数  "));
    MSFlexGrid2->setFixedCols(1);
    MSFlexGrid2->setRows(1);
}

void frm票据税务注销记录::Form_Activate()
{
    Command1_Click();
}

void frm票据税务注销记录::Command1_Click()
{
    const std::optional<QDate> from = parseDateBox(Text1[0]->text());
    const std::optional<QDate> to = parseDateBox(Text1[1]->text());
    if (!from || !to) {
        MsgBox(QStringLiteral("日期格式不正确，请重新输入"));
        return;
    }
    std::vector<CancellationRecord> records;
    try {
        records = cancellationRecords(*from, *to);
    } catch (const Db::DbError& e) {
        MsgBox(errorNumberAndText(e, QStringLiteral(" ")));
        return;
    }
    FlexGrid* g = MSFlexGrid1;
    g->setRedraw(false);
    g->setRows(static_cast<int>(records.size()) + 1);
    for (size_t i = 0; i < records.size(); ++i) {
        const CancellationRecord& r = records[i];
        const QStringList cells{QString::number(i + 1), r.number, r.date.toString(QStringLiteral("yyyy/MM/dd")),
                                r.userName, QString::number(r.books)};
        const int row = static_cast<int>(i) + 1;
        for (int c = 0; c < cells.size(); ++c) {
            g->setTextMatrix(row, c, cells[c]);
            widenTo(g, font(), c, cells[c], 150);
            g->setCellAlignment(row, c, flexAlignCenterCenter);
        }
    }
    g->setRedraw(true);
}

void frm票据税务注销记录::MSFlexGrid1_Click()
{
    FlexGrid* g = MSFlexGrid1;
    if (g->Rows() <= 1)
        return;
    const int row = g->Row();
    g->setCol(0);
    g->setColSel(g->Cols() - 1);
    g->setRowSel(row);
    std::vector<CancelledBook> books;
    try {
        books = cancelledBooks(g->TextMatrix(row, 1));
    } catch (const Db::DbError& e) {
        MsgBox(errorNumberAndText(e, QStringLiteral(" ")));
        return;
    }
    FlexGrid* b = MSFlexGrid2;
    b->setRedraw(false);
    b->setRows(1);
    b->setRows(static_cast<int>(books.size()) + 1);
    for (size_t i = 0; i < books.size(); ++i) {
        const CancelledBook& k = books[i];
        const QStringList cells{QString::number(i + 1),
                                k.typeName,
                                k.book,
                                Shell::shortDateTime(k.stockedIn),
                                k.first + QLatin1Char('-') + k.last,
                                QString::number(k.count)};
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < cells.size(); ++c) {
            b->setTextMatrix(r, c, cells[c]);
            widenTo(b, font(), c, cells[c], 120);
            if (c != 5)
                b->setCellAlignment(r, c, flexAlignCenterCenter);
        }
    }
    b->setRedraw(true);
}

void frm票据税务注销记录::Command3_Click()
{
    Screens::unload(this);
}
