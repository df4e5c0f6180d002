/*
 * Lists the books awaiting tax cancellation, lets the user tick some, and stores them as one
 * cancellation record. Choosing a Combo1 entry reads the candidates (every type for 全部, else the
 * chosen code) and refills the grid through books_. It then resets the ticks and proposes the next
 * record number into Text8, with its serial in Text8Tag and its prefix in prefix_. Command2_Click
 * sends the ticked rows with those values, the picked date, the remark and the login user to
 * cancel. On success it drops the ticked rows and proposes a fresh number.
 */
#include "bills/writeoff/TaxCancelScreen.h"

#include "bills/writeoff/Records.h"
#include "bills/writeoff/TaxCancelRecordsScreen.h"
#include "bills/writeoff/Ticks.h"
#include "bills/writeoff/WriteOff.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/FigureBox.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "platform/grid/TickColumn.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Forms;
using namespace WriteOff;

namespace {

// The books' columns; the last holds the book's ID, hidden.
enum Col { ColNumber, ColTick, ColBook, ColId = 14, GridCols };

// Widths: the format string's; the columns of figures widen to their
// texts, and the columns after the book number share the room the list
// leaves without narrowing a figure.
const Forms::ListColumns<CancellableBook>& bookColumns()
{
    using B = const CancellableBook&;
    constexpr int Left = flexAlignLeftCenter;
    const auto kept = Forms::WidthRule::kept();
    const auto fitted = Forms::WidthRule::fitted();
    // Fifteen entries: the hidden ID is index 14 (ColId), so GridCols is 15. 选择 (ColTick, 1)
    // always starts with empty text.
    static const Forms::ListColumns<CancellableBook> columns = {
        {QStringLiteral("序"), flexAlignGeneral, fitted, [](B, int n) { return Forms::numberText(n); }},
        {QStringLiteral("选择"), flexAlignCenterCenter, kept, [](B, int) { return QString(); }},
        {QStringLiteral("票据本（箱）编号"), Left, fitted, [](B b, int) { return b.book; }},
        {QStringLiteral("票据类型"), Left, kept, [](B b, int) { return b.typeName; }},
        {QStringLiteral("票据起始号码"), Left, fitted, [](B b, int) { return b.first; }},
        {QStringLiteral("票据终止号码"), Left, fitted, [](B b, int) { return b.last; }},
        {QStringLiteral("份数"), flexAlignRightCenter, fitted, [](B b, int) { return b.count.text(); }},
        {QStringLiteral("入库日期"), Left, fitted, [](B b, int) { return b.stockedIn; }},
        {QStringLiteral("领用日期"), Left, fitted, [](B b, int) { return b.issued; }},
        {QStringLiteral("领用部门"), flexAlignGeneral, kept, [](B b, int) { return b.deptName; }},
        {QStringLiteral("领用人"), Left, kept, [](B b, int) { return b.recipient; }},
        {QStringLiteral("归还日期"), Left, fitted, [](B b, int) { return b.returned; }},
        {QStringLiteral("核销日期"), Left, fitted, [](B b, int) { return b.writtenOff; }},
        {QStringLiteral("核销说明"), Left, kept, [](B b, int) { return b.remark; }},
        {QString(), flexAlignGeneral, kept, [](B b, int) { return QString::number(b.id); }},
    };
    return columns;
}

} // namespace

frm票据税务注销处理::frm票据税务注销处理()
{
    setObjectName(QStringLiteral("frm票据税务注销处理"));
    setWindowTitle(QStringLiteral("票据注销处理"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);

    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("票据类型"), {120, 120, 900, 300});
    Combo1 = comboBox(this, QStringLiteral("Combo1"), {1050, 90, 3000, 300});
    Label1[1] = label(this, QStringLiteral("Label1(1)"), QStringLiteral("已核销的票据（本）"), {120, 510, 3000, 300});
    MSFlexGrid1 = flexGrid(this, QStringLiteral("MSFlexGrid1"), {120, 810, 14700, 5000}, screenFont);
    Frame1 = panel(this, QStringLiteral("Frame1"), {120, 5900, 14700, 600}, PanelLook::Box);
    label(Frame1, QString(), QStringLiteral("注销记录编号"), {60, 150, 1200, 300}, Qt::AlignRight);
    Text8 = textBox(Frame1, QStringLiteral("Text8"), {1320, 150, 1800, 300});
    label(Frame1, QString(), QStringLiteral("税务注销日期"), {3240, 150, 1200, 300}, Qt::AlignRight);
    DTPicker1 = datePicker(Frame1, QStringLiteral("DTPicker1"), {4500, 150, 1500, 300});
    label(Frame1, QString(), QStringLiteral("注销数量"), {6120, 150, 900, 300}, Qt::AlignRight);
    Text1 = textBox(Frame1, QStringLiteral("Text1"), {7080, 150, 900, 300});
    label(Frame1, QString(), QStringLiteral("注销说明"), {8100, 150, 900, 300}, Qt::AlignRight);
    Text2 = textBox(Frame1, QStringLiteral("Text2"), {9060, 150, 5400, 300});
    Picture2 = panel(this, QStringLiteral("Picture2"), {0, 6600, 15000, 540});
    Command2 = button(Picture2, QStringLiteral("Command2"), QStringLiteral("注销处理确认"), {4000, 60, 1500, 420});
    Command3 = button(Picture2, QStringLiteral("Command3"), QStringLiteral("注销记录查询"), {5560, 60, 1500, 420});
    Command4 = button(Picture2, QStringLiteral("Command4"), QStringLiteral("退出"), {7120, 60, 1500, 420});
    StatusBar2 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar2"), Shell::ClockStatusBar);
    place(StatusBar2, 0, 7140, 15000, 330);

    Label1[1]->setStyleSheet(QStringLiteral("color: #800000;"));
    Text1->setReadOnly(true);
    Text1->setAlignment(Qt::AlignRight);
    showWholeFigures(Text1);
    // The tick list works on column ColTick and is given Text1, the read-only 注销数量 box, with no
    // sums.
    ticks_ = std::make_unique<TickList>(MSFlexGrid1, ColTick, Text1, std::vector<TickList::Sum>{});
    books_.attach(MSFlexGrid1, ColNumber);

    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar2);
    rules.dockBottom(Picture2);
    rules.control(Frame1).pinBottom(45).stretchRight(45);
    rules.control(MSFlexGrid1).stretchRight(45).stretchDown(30, Frame1).elseStop();
    // After each resize is applied, the columns are shared out again.
    rules.then([this] { layOutRest(); });

    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // A click on any of a book's cells, or Space, ticks it.
    MSFlexGrid1->setTickColumns(columnsBefore(GridCols));
    // A click with Shift, Ctrl or Alt ticks a range instead (the list's own).
    connect(ticks_->clicks(), &Forms::TickClicks::activated, this,
            [this](int row, int col) { MSFlexGrid1_Click(row, col); });
}

frm票据税务注销处理::~frm票据税务注销处理() = default;

void frm票据税务注销处理::Form_Load()
{
    StatusBar2->showLogin();
    // Columns are set first, so all fifteen exist before the headers are written.
    MSFlexGrid1->setCols(GridCols);
    MSFlexGrid1->setFixedRows(1);
    Forms::setHeaders(*MSFlexGrid1, bookColumns(), {.centred = false});
    // The first four columns, 序, 选择, book number and type, are fixed.
    MSFlexGrid1->setFixedCols(4);
    // A width of 0 hides the book ID.
    MSFlexGrid1->setColWidth(ColId, 0);
    MSFlexGrid1->setRows(1);
    Combo1->clear();
    try {
        const QStringList types = WriteOff::billTypeChoices();
        // 全部 is offered only when at least one type exists. With no types, or a read error, the
        // combo stays empty.
        if (!types.isEmpty()) {
            Combo1->addItem(QStringLiteral("全部"));
            Combo1->addItems(types);
        }
    } catch (const Db::DbError& e) {
        MsgBox(errorNumberAndText(e, QStringLiteral(" ")));
    }
    // Nothing is chosen at first, so the list stays empty until the user picks an entry.
    Combo1->setCurrentIndex(-1);
    DTPicker1->setDate(QDate::currentDate());
}

void frm票据税务注销处理::Form_Resize()
{
    resizeRules(this).apply();
}

// The columns after the book number share the room the list leaves; the
// figures of the books listed stay whole.
void frm票据税务注销处理::layOutRest()
{
    // Shares the room among columns 2 to 13, leaving out the hidden ID at 14. figureWidths_ keeps
    // the figure columns from narrowing.
    GridWidths::stretchColumns(*MSFlexGrid1, ColBook, MSFlexGrid1->Cols() - 2, 40, figureWidths_);
}

void frm票据税务注销处理::Combo1_Click()
{
    // Index -1 (no entry) reads nothing.
    if (Combo1->currentIndex() >= 0)
        刷新待注销票据();
}

void frm票据税务注销处理::刷新待注销票据()
{
    // Index 0 is 全部 and gives an empty code, meaning all types. Otherwise the code is the text
    // before the first space: "A1 name" gives "A1".
    const QString typeCode =
        Combo1->currentIndex() > 0 ? Combo1->currentText().section(QLatin1Char(' '), 0, 0) : QString();
    std::vector<CancellableBook> books;
    {
        // The hourglass covers only the read; the block ends before the grid is filled.
        Platform::Hourglass wait;
        try {
            books = cancellableBooks(typeCode);
        } catch (const Db::DbError& e) {
            // On error the grid keeps its previous list and no new number is proposed.
            showDbError(e);
            return;
        }
    }
    FlexGrid* g = MSFlexGrid1;
    FlexGrid::RedrawOff off(g);
    // Each text straight into the grid, the columns fitted as it goes.
    books_.setRows(std::move(books), [this](FlexGrid& grid, const std::vector<CancellableBook>& listed) {
        // Kept for layOutRest, which runs again on later resizes.
        figureWidths_ = Forms::appendListRows(grid, bookColumns(), listed, grid.gridFont());
    });
    layOutRest();
    // The fill and layOutRest set column widths, so the ID column is hidden again after them.
    g->setColWidth(ColId, 0);
    // The rows were replaced, so earlier ticks no longer apply.
    ticks_->reset();
    propose();
}

void frm票据税务注销处理::propose()
{
    try {
        const std::optional<Proposal> p = proposeNumber(QStringLiteral("票据税务注销记录"), QStringLiteral("注销日期"));
        // With no proposal, a default-built Proposal fills all three fields.
        const Proposal next = p.value_or(Proposal{});
        prefix_ = next.prefix;
        Text8->setText(next.number());
        // The serial is kept as text and read back with toLongLong when saving.
        Text8Tag = QString::number(next.serial);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm票据税务注销处理::MSFlexGrid1_Click(int row, int col)
{
    // Modifier clicks go to the tick list, which ticks a range.
    ticks_->activated(row, col);
}

void frm票据税务注销处理::Command2_Click()
{
    if (MsgBox(QStringLiteral("您确定当前选择的票据本要做税务注销处理吗？"), vbYesNo + vbInformation,
               QStringLiteral("提醒")) != vbYes)
        return;
    Cancellation c;
    // Rows run from 1 to the list size, since row 0 is the header. Each ticked row gives its book
    // and count as listed.
    for (int r = 1; r <= books_.size(); ++r)
        if (ticks_->isTicked(r))
            c.books.push_back({books_.at(r).book, books_.at(r).count});
    // Nothing ticked: returns silently, even after the confirmation.
    if (c.books.empty())
        return;
    // The number may have been edited by hand; cancel refuses it when it is empty after trimming.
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
        // A new proposal replaces the taken number.
        propose();
        return;
    // The list is left as it was; the message asks the user to choose the type again to refresh
    // it.
    case CancelResult::Changed:
        MsgBox(QStringLiteral("票据本“%1”已不在待注销状态，可能已被其他用户注销，本次注销未保存任何数据，"
                              "请重新选择票据类型刷新列表。")
                   .arg(r.book));
        return;
    case CancelResult::Failed:
        MsgBox(r.error + QStringLiteral("\n注销未完成，未保存任何数据。"));
        return;
    case CancelResult::Unknown:
        // Nothing is refreshed, since whether the record was saved is unknown.
        MsgBox(r.error);
        return;
    case CancelResult::Done:
        break;
    }
    // Removes the stored rows locally rather than rereading them. This must run before the reset
    // below, because it reads the ticks.
    books_.removeRows([this](int row) { return ticks_->isTicked(row); });
    ticks_->reset();
    Text2->clear();
    // The number just used is stored now, so a fresh one is proposed.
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
