/*
 * Lists stored write-off records and prints the list of one of them. Form_Load fills the
 * department choices and the year's date range, and each activation refreshes the records grid
 * through Command1_Click. Choosing a record loads its books into the right grid. Preview and print
 * both go through chosenList, which builds ListData from the chosen record and the rows the books
 * grid already holds. They therefore depend on the books grid being filled or forgotten together
 * with the record choice.
 */
#include "bills/writeoff/WriteOffRecordsScreen.h"

#include "bills/settings/Readers.h"
#include "bills/writeoff/RecordBookColumns.h"
#include "bills/writeoff/Records.h"
#include "bills/writeoff/WriteOffList.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/draw/Printer.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "shell/BookHandOffs.h"
#include "shell/Connection.h"
#include "shell/Helpers.h"
#include "shell/LoginStatusBar.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Forms;
using namespace WriteOff;

namespace {

// The group a hand-off loads the screen for.
int handedGroup = 0;

// The records' columns.
enum RecordCol { ColNumber = 1, ColDate, ColDept, ColPerson, ColBookCount, ColAmount };
// The books' columns.
enum BookCol { ColBook = 2, ColWrittenOff = 5, ColWritten, ColVoided, ColWrittenAmount = 11, ColView };

// Widths: the format string's, then widened to the fill's texts (the
// records' columns to 核销人 only, fitted); the header row centred.
const Forms::ListColumns<WriteOffRecord>& recordColumns()
{
    using R = const WriteOffRecord&;
    // Each lambda's index in this list is the grid column, so RecordCol's values (编号 at 1 through
    // 核销票面金额 at 6) must follow this order.
    constexpr int Left = flexAlignLeftCenter;
    constexpr int Right = flexAlignRightCenter;
    const auto kept = Forms::WidthRule::kept();
    const auto fitted = Forms::WidthRule::fitted();
    // Built once on first call; listOf reads cells back from it by RecordCol index, so a column
    // added or moved here shifts the list's header fields.
    static const Forms::ListColumns<WriteOffRecord> columns = {
        {QStringLiteral("序  "), flexAlignGeneral, fitted, [](R, int n) { return Forms::numberText(n); }},
        {QStringLiteral("编号      "), Left, fitted, [](R r, int) { return r.number; }},
        {QStringLiteral("核销日期"), Left, fitted, [](R r, int) { return CellText::day(r.date, '/'); }},
        {QStringLiteral("核销部门"), Left, fitted, [](R r, int) { return r.deptName; }},
        {QStringLiteral("核销人"), Left, fitted, [](R r, int) { return r.userName; }},
        {QStringLiteral("核销数量"), Right, kept, [](R r, int) { return r.books.cell(); }},
        {QStringLiteral("核销票面金额"), Right, kept, [](R r, int) { return r.amount.cell(2); }},
    };
    return columns;
}

// Null shows 0, an unreadable amount nothing.
QString storedAmount(const std::optional<StoredMoney>& m)
{
    // An empty optional is a Null in the store and shows as 0; a present value keeps two decimals.
    return m ? m->text(2) : QStringLiteral("0");
}

// Widths: the format string's, then widened to the fill's texts; the cells
// centred but for 核销份数 and 作废份数.
const Forms::ListColumns<WriteOffRecordBook>& bookColumns()
{
    using B = const WriteOffRecordBook&;
    constexpr int Right = flexAlignRightCenter;
    const auto kept = Forms::WidthRule::kept();
    // The shared book columns come first and these eight are appended after them; BookCol numbers
    // them from 核销份数 at 5 to 查看 at 12, and listOf takes columns 0 to ColWritten for the printed
    // list.
    static const Forms::ListColumns<WriteOffRecordBook> columns = [&] {
        Forms::ListColumns<WriteOffRecordBook> c = recordBookColumns<WriteOffRecordBook>();
        c.insert(
            c.end(),
            {
                {QStringLiteral("核销份数  "), Right, kept, [](B b, int) { return b.writtenOff.text(); }},
                {QStringLiteral("开票份数  "), Right, kept, [](B b, int) { return b.written.text(); }},
                {QStringLiteral("作废份数  "), Right, kept, [](B b, int) { return b.voided.text(); }},
                {QStringLiteral("未用份数  "), Right, kept, [](B b, int) { return b.unused.text(); }},
                {QStringLiteral("预开份数  "), Right, kept, [](B b, int) { return b.unpaid.text(); }},
                {QStringLiteral("预开金额合计  "), Right, kept, [](B b, int) { return storedAmount(b.unpaidAmount); }},
                {QStringLiteral("开票金额合计"), Right, kept, [](B b, int) { return storedAmount(b.writtenAmount); }},
                {QStringLiteral("查看"), flexAlignGeneral, kept, [](B, int) { return QStringLiteral("…"); }},
            });
        return c;
    }();
    return columns;
}

} // namespace

frm票据核销记录::frm票据核销记录()
{
    setObjectName(QStringLiteral("frm票据核销记录"));
    setWindowTitle(QStringLiteral("票据核销记录"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);
    formSize(this, 18375, 9825);
    // handedGroup is set by open just before Screens::load, so the constructor already sees the
    // group open was called for.
    管理人ID = handedGroup;

    Picture1[0] = panel(this, QStringLiteral("Picture1(0)"), {0, 0, 4545, 9000});
    Picture1[1] = panel(this, QStringLiteral("Picture1(1)"), {0, 9000, 18375, 495});
    Label1[0] = label(Picture1[0], QStringLiteral("Label1(0)"), QStringLiteral("核销记录"), {60, 60, 2000, 270});
    // records_ keeps the loaded WriteOffRecord values for this grid; attaching it here lets wire
    // track choices by record number.
    MSFlexGrid1 = flexGrid(Picture1[0], QStringLiteral("MSFlexGrid1"), {60, 360, 4425, 7000}, screenFont);
    records_.attach(MSFlexGrid1);
    Picture2 = panel(Picture1[0], QStringLiteral("Picture2"), {0, 7500, 4545, 840});
    Label1[1] = label(Picture2, QStringLiteral("Label1(1)"), QStringLiteral("日期范围 从"), {60, 60, 1000, 300});
    Label1[2] = label(Picture2, QStringLiteral("Label1(2)"), QStringLiteral("到"), {2490, 60, 240, 300});
    Text1[0] = textBox(Picture2, QStringLiteral("Text1(0)"), {1050, 45, 1200, 300});
    Command5[0] = button(Picture2, QStringLiteral("Command5(0)"), QStringLiteral("▼"), {2250, 45, 270, 300});
    Text1[1] = textBox(Picture2, QStringLiteral("Text1(1)"), {2730, 45, 1200, 300});
    Command5[1] = button(Picture2, QStringLiteral("Command5(1)"), QStringLiteral("▼"), {3930, 45, 270, 300});
    Command5[0]->setAccessibleName(QStringLiteral("选择起始日期"));
    Command5[1]->setAccessibleName(QStringLiteral("选择截止日期"));
    Check1 = checkBox(Picture2, QStringLiteral("Check1"), QStringLiteral("选择部门"), {60, 450, 1100, 300});
    Combo1 = comboBox(Picture2, QStringLiteral("Combo1"), {1200, 450, 3000, 300});
    // The calendar comes from this factory: a QCalendarWidget inside the left panel whose day
    // clicks go to MonthView1_DateClick, which fills the box calendarFor_ names.
    MonthView1.declare(this, QStringLiteral("MonthView1"), Text1[0], [this] {
        auto* calendar = new QCalendarWidget(Picture1[0]);
        place(calendar, 0, 4000, 3600, 3000);
        connect(calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) { MonthView1_DateClick(d); });
        return calendar;
    });
    Label1[3] = label(this, QStringLiteral("Label1(3)"), QStringLiteral("核销记录明细"), {4665, 60, 2000, 270});
    MSFlexGrid2 = flexGrid(this, QStringLiteral("MSFlexGrid2"), {4665, 360, 13665, 8640}, screenFont);
    books_.attach(MSFlexGrid2);
    Command1 = button(Picture1[1], QStringLiteral("Command1"), QStringLiteral("刷新列表"), {120, 60, 1500, 375});
    Command2 = button(Picture1[1], QStringLiteral("Command2"), QStringLiteral("核销清单预览"), {1740, 60, 1500, 375});
    Command4 = button(Picture1[1], QStringLiteral("Command4"), QStringLiteral("打印核销清单"), {3360, 60, 1500, 375});
    Command3 = button(Picture1[1], QStringLiteral("Command3"), QStringLiteral("退出"), {4980, 60, 1500, 375});
    StatusBar2 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar2"), Shell::ClockStatusBar);
    place(StatusBar2, 0, 9495, 18375, 330);

    // The department box stays disabled until Check1 is ticked (Check1_Click); preview is enabled
    // by enableWhenChosen once a record is chosen.
    Combo1->setEnabled(false);
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    wire();
}

void frm票据核销记录::wire()
{
    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar2);
    rules.dockBottom(Picture1[1]);
    rules.control(Picture1[0]).stretchDown().elseStop();
    rules.control(Picture2).pinBottom();
    rules.control(MSFlexGrid1).stretchDown(30, Picture2).atLeast(0, 300);
    rules.control(MSFlexGrid2).stretchRight(45).stretchDown().atLeast(300, 300);

    for (int i = 0; i < 2; ++i)
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    // Choices are keyed by record number, so a refresh that lists the same number again keeps that
    // row chosen; the callback loads its books.
    records_.trackChosen([](const WriteOffRecord& r) { return QVariant(r.number); },
                         [this](int row) { MSFlexGrid1_Click(row); });
    records_.enableWhenChosen(Command2);
    // Books are keyed by book number; this grid has no click callback, so opening a book goes
    // through cellActivated on the 查看 column.
    books_.trackChosen([](const WriteOffRecordBook& b) { return QVariant(b.book); });
    // A click, Enter or Space on 查看 opens the book.
    MSFlexGrid2->setActiveColumns({ColView});
    connect(MSFlexGrid2, &FlexGrid::cellActivated, this, [this](int row) { MSFlexGrid2_Click(row); });
}

void frm票据核销记录::open(int groupId, const QString& deptCode)
{
    // Stored before Screens::load so that a newly built screen reads it in its constructor; the
    // assignment below covers a screen that already existed.
    handedGroup = groupId;
    auto* s = Screens::load<frm票据核销记录>();
    s->管理人ID = groupId;
    if (!deptCode.isEmpty()) {
        // The department code waits in MSFlexGrid1Tag until Form_Activate, after Form_Load has
        // filled 部门代号 and the combo.
        s->MSFlexGrid1Tag = deptCode;
        s->Check1->setChecked(true);
    }
    Screens::showModeless(s);
}

void frm票据核销记录::Form_Load()
{
    StatusBar2->showLogin();
    Combo1->clear();
    部门代号.clear();
    try {
        // Combo1's items and 部门代号 grow together, so a combo index is also the index of that
        // department's code; on a database error both keep only what was added before it.
        for (const auto& d : BillsSettings::groupDepartments(管理人ID)) {
            Combo1->addItem(d.name);
            部门代号 << d.code;
        }
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    // Index -1 leaves no department chosen, so a ticked Check1 refuses a refresh until one is
    // picked.
    Combo1->setCurrentIndex(-1);
    const QString year = QString::number(QDate::currentDate().year());
    // The default range is the whole current year, e.g. 2024/01/01 to 2024/12/31.
    Text1[0]->setText(year + QStringLiteral("/01/01"));
    Text1[1]->setText(year + QStringLiteral("/12/31"));
    Forms::setHeaders(*MSFlexGrid1, recordColumns());
    MSFlexGrid1->setFixedCols(1);
    // One row only: the header row, with no records until the first refresh.
    MSFlexGrid1->setRows(1);
    Forms::setHeaders(*MSFlexGrid2, bookColumns());
    MSFlexGrid2->setFixedCols(1);
    MSFlexGrid2->setRows(1);
}

void frm票据核销记录::Form_Activate()
{
    if (!MSFlexGrid1Tag.isEmpty()) {
        // A code not among the group's departments leaves the combo unchosen, but Check1 is still
        // ticked, so the refresh below asks for a department.
        const int i = 部门代号.indexOf(MSFlexGrid1Tag);
        if (i >= 0 && i < Combo1->count())
            Combo1->setCurrentIndex(i);
        Check1->setChecked(true);
    }
    // Every activation reloads the records with the current filter.
    Command1_Click();
}

void frm票据核销记录::Check1_Click()
{
    Combo1->setEnabled(Check1->isChecked());
}

void frm票据核销记录::Command1_Click()
{
    QString dept;
    if (Check1->isChecked()) {
        // With the filter ticked a department is required; unticked, dept stays empty and is
        // passed to writeOffRecords like that.
        if (Combo1->currentIndex() < 0) {
            MsgBox(QStringLiteral("请选择部门"));
            return;
        }
        dept = 部门代号.value(Combo1->currentIndex());
    }
    const std::optional<QDate> from = parseDateBox(Text1[0]->text());
    const std::optional<QDate> to = parseDateBox(Text1[1]->text());
    // Both boxes must parse; no query runs with only one end of the range.
    if (!from || !to) {
        MsgBox(QStringLiteral("日期格式不正确，请重新输入"));
        return;
    }
    std::vector<WriteOffRecord> records;
    try {
        // Reconnects before each query.
        Connection::Reconnect(0);
        records = writeOffRecords(管理人ID, dept, *from, *to);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // The chosen record stays chosen while the refresh lists it; the books
    // grid keeps its rows, only the record's list waits for a choice.
    FlexGrid::RedrawOff off(MSFlexGrid1);
    records_.setRows(std::move(records), [this](FlexGrid& g, const std::vector<WriteOffRecord>& listed) {
        // Each text straight into the grid; each shape of text measured once.
        Forms::appendListRows(g, recordColumns(), listed, font(), 1, 150);
    });
}

void frm票据核销记录::MSFlexGrid1_Click(int row)
{
    // find returns null for a row that holds no loaded record, and then nothing changes.
    const WriteOffRecord* record = records_.find(row);
    if (!record)
        return;
    const QString number = record->number;
    std::vector<WriteOffRecordBook> books;
    try {
        books = writeOffRecordBooks(number);
    } catch (const Db::DbError& e) {
        // The books grid still holds another record's books: no list of
        // this record until it is chosen again.
        records_.forgetChosen();
        showDbError(e);
        return;
    }
    FlexGrid::RedrawOff off(MSFlexGrid2);
    books_.setRows(std::move(books), [this](FlexGrid& b, const std::vector<WriteOffRecordBook>& listed) {
        // Row 0 is the header, so book i goes to row i+1 and its 序 cell is i+1.
        b.setRows(static_cast<int>(listed.size()) + 1);
        GridWidths::ColumnFitter fit(&b, font(), 120);
        for (size_t i = 0; i < listed.size(); ++i) {
            const QStringList cells = Forms::cellTexts(bookColumns(), listed[i], int(i) + 1);
            const int r = static_cast<int>(i) + 1;
            for (int c = 0; c < cells.size(); ++c) {
                b.setTextMatrix(r, c, cells[c]);
                fit.fit(c, cells[c]);
                // Every cell is centred except 核销份数 and 作废份数, which keep the column's right
                // alignment.
                if (c != ColWrittenOff && c != ColVoided)
                    b.setCellAlignment(r, c, flexAlignCenterCenter);
            }
        }
        // Widths are widened once, after every cell has been measured.
        fit.widen();
    });
}

void frm票据核销记录::MSFlexGrid2_Click(int row)
{
    if (const WriteOffRecordBook* book = books_.find(row))
        Shell::openBookViewer(book->book);
}

void frm票据核销记录::Command5_Click(int index)
{
    // Remembered so that MonthView1_DateClick writes into the box this button belongs to.
    calendarFor_ = index == 1 ? DateBox::To : DateBox::From;
    QCalendarWidget* calendar = MonthView1.get();
    const QRect box = twipsRect(Text1[index]);
    const QRect panel = twipsRect(Picture2);
    const QRect cal = twipsRect(calendar);
    // The calendar opens above the box: left-aligned under 从, right-aligned under 到. At its first
    // 3600 by 3000 size, 到 gives left 0 + 2730 + 1200 − 3600 = 330 and top 7500 + 45 − 3000 =
    // 4545. A negative left is clamped to 0.
    const int left = index == 0 ? panel.x() + box.x() : panel.x() + box.x() + box.width() - cal.width();
    place(calendar, std::max(0, left), panel.y() + box.y() - cal.height(), cal.width(), cal.height());
    // A box that holds no date opens the calendar on today.
    calendar->setSelectedDate(parseDateBox(Text1[index]->text()).value_or(QDate::currentDate()));
    // A second click on the same button hides the calendar again.
    calendar->setVisible(!calendar->isVisible());
    calendar->raise();
}

void frm票据核销记录::MonthView1_DateClick(const QDate& date)
{
    // The date is written in the same short form that parseDateBox reads back on refresh.
    Text1[calendarFor_ == DateBox::To ? 1 : 0]->setText(Shell::shortDate(date));
    MonthView1->hide();
}

namespace {

// The list of a record with its books, in the texts the grids show.
ListData listOf(const WriteOffRecord& record, int n, const std::vector<WriteOffRecordBook>& books)
{
    const QStringList cells = Forms::cellTexts(recordColumns(), record, n);
    ListData d;
    // The header fields use the same texts the records grid shows, e.g. the date as CellText::day
    // gives it with '/' separators.
    d.number = cells[ColNumber];
    d.date = cells[ColDate];
    d.dept = cells[ColDept];
    d.person = cells[ColPerson];
    // The amounts printed (a Null one as 0.00); the print refuses one
    // without a figure, naming it.
    d.refusal = record.amount.refusal();
    // The first refusal found wins: the record's amount, then each book's 开票金额合计 in row order.
    d.total = record.amount.text(2);
    for (size_t i = 0; i < books.size(); ++i) {
        // The list's columns: 序 to 开票份数, and 开票金额合计.
        const QStringList row = Forms::cellTexts(bookColumns(), books[i], int(i) + 1);
        // A book with a Null amount is counted as a default StoredMoney, so it prints rather than
        // refuses.
        const StoredMoney amount = books[i].writtenAmount.value_or(StoredMoney());
        if (d.refusal.isEmpty())
            d.refusal = amount.refusal();
        // Seven grid cells (序 to 开票份数) plus the amount give the eight values per book that the
        // list lays out.
        d.books.push_back(row.mid(0, ColWritten + 1) << amount.text(2));
    }
    return d;
}

} // namespace

// The header and the books of a list come from the same record: without a
// chosen record the list is refused, never drawn over another's books.
std::optional<ListData> frm票据核销记录::chosenList() const
{
    const int r = records_.chosenRow();
    // Row 0 is the header row, so 0 means no record is chosen.
    if (r == 0) {
        MsgBox(QStringLiteral("请选择核销记录！"), vbExclamation);
        return std::nullopt;
    }
    // The chosen row number also becomes the record's 序, and the books come straight from the
    // books grid, which MSFlexGrid1_Click fills for the chosen record only.
    ListData d = listOf(records_.at(r), r, books_.rows());
    // An amount without a figure stops both preview and print, and the message names that amount.
    if (!d.refusal.isEmpty()) {
        MsgBox(d.refusal + QStringLiteral("，无法打印！"), vbExclamation);
        return std::nullopt;
    }
    return d;
}

void frm票据核销记录::Command2_Click()
{
    const std::optional<ListData> list = chosenList();
    if (!list)
        return;
    frm打印预览* f = frm打印预览::BeginPreview();
    // The preview's 打印 depends on this tag, so it is set before showing.
    f->Tag = previewTag();
    // The preview draws in the page's own scale on one page; only printList paginates.
    drawListPreview(*f->Picture2, *list);
    Screens::show<frm打印预览>();
    // Shown before its tag was set: 打印 follows the tag now, not when the
    // mouse first reaches the toolbar.
    f->updatePrintButton();
}

void frm票据核销记录::printFromPreview()
{
    // The list is built again from the current choice at print time, so a record chosen after
    // previewing is the one printed.
    if (const std::optional<ListData> list = chosenList())
        printList(Draw::printer(), *list);
}

void frm票据核销记录::Command4_Click()
{
    // The print runs inside runPrintJob; printList ends the document itself.
    Draw::runPrintJob([this] { printFromPreview(); });
}

void frm票据核销记录::Command3_Click()
{
    Screens::unload(this);
}
