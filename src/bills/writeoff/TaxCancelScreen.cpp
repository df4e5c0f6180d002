#include "bills/writeoff/TaxCancelScreen.h"

#include "bills/stock/StockCommon.h"
#include "bills/writeoff/Records.h"
#include "bills/writeoff/TaxCancelRecordsScreen.h"
#include "bills/writeoff/Ticks.h"
#include "bills/writeoff/WriteOff.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Forms;
using namespace WriteOff;

namespace {

const QString GridFormat = QStringLiteral("序|^选择|<票据本（箱）编号|<票据类型|<票据起始号码|<票据终止号码|>份数|"
                                          "<入库日期|<领用日期|领用部门|<领用人|<归还日期|<核销日期|<核销说明|");
constexpr int GridCols = 15;

} // namespace

frm票据税务注销处理::frm票据税务注销处理()
{
    setObjectName(QStringLiteral("frm票据税务注销处理"));
    setWindowTitle(QStringLiteral("票据注销处理"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);

    Label2 = named(new QLabel(QStringLiteral("票据类型"), this), QStringLiteral("Label2"));
    place(Label2, 120, 120, 900, 300);
    Combo1 = named(new QComboBox(this), QStringLiteral("Combo1"));
    place(Combo1, 1050, 90, 3000, 300);
    Label1[1] = named(new QLabel(QStringLiteral("已核销的票据（本）"), this), QStringLiteral("Label1(1)"));
    Label1[1]->setStyleSheet(QStringLiteral("color: #800000;"));
    place(Label1[1], 120, 510, 3000, 300);
    MSFlexGrid1 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGridFont(screenFont);
    place(MSFlexGrid1, 120, 810, 14700, 5000);

    Frame1 = named(new QFrame(this), QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    place(Frame1, 120, 5900, 14700, 600);
    auto label = [this](const QString& caption, int left, int width) {
        auto* l = new QLabel(caption, Frame1);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(l, left, 150, width, 300);
    };
    label(QStringLiteral("注销记录编号"), 60, 1200);
    Text8 = named(new QLineEdit(Frame1), QStringLiteral("Text8"));
    place(Text8, 1320, 150, 1800, 300);
    label(QStringLiteral("税务注销日期"), 3240, 1200);
    DTPicker1 = named(new QDateEdit(QDate::currentDate(), Frame1), QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    place(DTPicker1, 4500, 150, 1500, 300);
    label(QStringLiteral("注销数量"), 6120, 900);
    Text1 = named(new QLineEdit(Frame1), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setAlignment(Qt::AlignRight);
    place(Text1, 7080, 150, 900, 300);
    label(QStringLiteral("注销说明"), 8100, 900);
    Text2 = named(new QLineEdit(Frame1), QStringLiteral("Text2"));
    place(Text2, 9060, 150, 5400, 300);

    Picture2 = named(new QFrame(this), QStringLiteral("Picture2"));
    place(Picture2, 0, 6600, 15000, 540);
    auto button = [this](const QString& name, const QString& caption, int left) {
        auto* b = named(new QPushButton(caption, Picture2), name);
        b->setAutoDefault(false);
        place(b, left, 60, 1500, 420);
        return b;
    };
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("注销处理确认"), 4000);
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("注销记录查询"), 5560);
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("退出"), 7120);
    StatusBar2 = named(new BillsStock::StatusPanels(this), QStringLiteral("StatusBar2"));
    place(StatusBar2, 0, 7140, 15000, 330);

    ticks_ = std::make_unique<TickList>(MSFlexGrid1, 1, Text1, std::vector<TickList::Sum>{});
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    MSFlexGrid1->onClick = [this] { MSFlexGrid1_Click(); };
    MSFlexGrid1->onMouseUp = [this](int, int, int) { MSFlexGrid1_MouseUp(QGuiApplication::keyboardModifiers()); };
}

frm票据税务注销处理::~frm票据税务注销处理() = default;

void frm票据税务注销处理::Form_Load()
{
    StatusBar2->showLogin();
    MSFlexGrid1->setCols(GridCols);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFormatString(GridFormat);
    MSFlexGrid1->setFixedCols(4);
    MSFlexGrid1->setColWidth(GridCols - 1, 0);
    MSFlexGrid1->setRows(1);
    Combo1->clear();
    try {
        const auto types =
            Db::readRows(QStringLiteral("SELECT 票据类型代号, 票据类型 FROM 票据类型 ORDER BY 票据类型代号"), {},
                         [](const Db::Query& q) { return q.text(0) + QLatin1Char(' ') + q.text(1); });
        if (!types.isEmpty()) {
            Combo1->addItem(QStringLiteral("全部"));
            Combo1->addItems(types);
        }
    } catch (const Db::DbError& e) {
        MsgBox(errorNumberAndText(e, QStringLiteral(" ")));
    }
    Combo1->setCurrentIndex(-1);
    DTPicker1->setDate(QDate::currentDate());
}

void frm票据税务注销处理::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frm票据税务注销处理::Form_Resize()
{
    const int innerW = Platform::toTwips(width());
    const int innerH = Platform::toTwips(height());
    const int status = Platform::toTwips(StatusBar2->height());
    const QRect bar = twipsRect(Picture2);
    const QRect frame = twipsRect(Frame1);
    const QRect grid = twipsRect(MSFlexGrid1);
    const int frameTop = innerH - status - bar.height() - frame.height() - 45;
    const int gridH = frameTop - grid.y() - 30;
    const int width = innerW - grid.x() - 45;
    if (gridH <= 0 || width <= 0)
        return;
    place(StatusBar2, 0, innerH - status, innerW, status);
    place(Picture2, 0, innerH - status - bar.height(), innerW, bar.height());
    place(Frame1, frame.x(), frameTop, innerW - frame.x() - 45, frame.height());
    place(MSFlexGrid1, grid.x(), grid.y(), width, gridH);
    Connection::调整列宽(*MSFlexGrid1, 2, MSFlexGrid1->Cols() - 2, 40);
}

void frm票据税务注销处理::Combo1_Click()
{
    if (Combo1->currentIndex() >= 0)
        刷新待注销票据();
}

void frm票据税务注销处理::刷新待注销票据()
{
    const QString typeCode =
        Combo1->currentIndex() > 0 ? Combo1->currentText().section(QLatin1Char(' '), 0, 0) : QString();
    std::vector<CancellableBook> books;
    {
        Platform::Hourglass wait;
        try {
            books = cancellableBooks(typeCode);
        } catch (const Db::DbError& e) {
            showDbError(e);
            return;
        }
    }
    FlexGrid* g = MSFlexGrid1;
    g->setRedraw(false);
    g->setRows(1);
    std::vector<QStringList> rows;
    rows.reserve(books.size());
    for (size_t i = 0; i < books.size(); ++i) {
        const CancellableBook& b = books[i];
        rows.push_back({QString::number(i + 1), QString(), b.book, b.typeName, b.first, b.last,
                        QString::number(b.count), b.stockedIn, b.issued, b.deptName, b.recipient, b.returned,
                        b.writtenOff, b.remark, QString::number(b.id)});
    }
    g->setRows(static_cast<int>(rows.size()) + 1);
    g->setRowTexts(1, rows);
    g->setColWidth(GridCols - 1, 0);
    g->setRedraw(true);
    ticks_->reset();
    propose();
}

void frm票据税务注销处理::propose()
{
    try {
        const std::optional<Proposal> p = proposeNumber(QStringLiteral("票据税务注销记录"), QStringLiteral("注销日期"));
        const Proposal next = p.value_or(Proposal{});
        prefix_ = next.prefix;
        Text8->setText(next.number());
        Text8Tag = QString::number(next.serial);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm票据税务注销处理::MSFlexGrid1_Click()
{
    ticks_->click();
}

void frm票据税务注销处理::MSFlexGrid1_MouseUp(Qt::KeyboardModifiers modifiers)
{
    ticks_->mouseUp(modifiers);
}

void frm票据税务注销处理::Command2_Click()
{
    if (MsgBox(QStringLiteral("您确定当前选择的票据本要做税务注销处理吗？"), vbYesNo + vbInformation,
               QStringLiteral("提醒")) != vbYes)
        return;
    FlexGrid* g = MSFlexGrid1;
    Cancellation c;
    for (int r = 1; r < g->Rows(); ++r)
        if (!g->TextMatrix(r, 1).isEmpty())
            c.books.push_back(
                {g->TextMatrix(r, 2),
                 static_cast<int>(Money::parseLeading(g->TextMatrix(r, 6)).value_or(Money()).units() / 10000)});
    if (c.books.empty())
        return;
    c.number = Text8->text();
    c.serial = Text8Tag.toLongLong();
    c.prefix = prefix_;
    c.date = DTPicker1->date();
    c.remark = Text2->text();
    c.user = Module1::LoginUserCode;
    CancelResult r;
    {
        Platform::Hourglass wait;
        r = cancel(c);
    }
    switch (r.status) {
    case CancelResult::NoNumber:
        MsgBox(QStringLiteral("请输入注销记录编号"));
        Text8->setFocus();
        return;
    case CancelResult::Taken:
        MsgBox(QStringLiteral("你输入的注销记录编号已经存在，请输入新的编号"));
        propose();
        return;
    case CancelResult::Changed:
        MsgBox(QStringLiteral("票据本“%1”已不在待注销状态，可能已被其他用户注销，本次注销未保存任何数据，"
                              "请重新选择票据类型刷新列表。")
                   .arg(r.book));
        return;
    case CancelResult::Failed:
        MsgBox(r.error + QStringLiteral("\n注销未完成，未保存任何数据。"));
        return;
    case CancelResult::Done:
        break;
    }
    g->setRedraw(false);
    for (int row = 1; row < g->Rows();) {
        if (g->TextMatrix(row, 1).isEmpty())
            ++row;
        else if (g->Rows() > 2)
            g->RemoveItem(row);
        else
            g->setRows(1);
    }
    for (int row = 1; row < g->Rows(); ++row)
        g->setTextMatrix(row, 0, QString::number(row));
    g->setRedraw(true);
    ticks_->reset();
    Text2->clear();
    propose();
    MsgBox(QStringLiteral("票据注销处理成功！"), vbInformation, QStringLiteral("提醒"));
}

void frm票据税务注销处理::Command3_Click()
{
    Screens::showModal<frm票据税务注销记录>();
}

void frm票据税务注销处理::Command4_Click()
{
    Screens::unload(this);
}
