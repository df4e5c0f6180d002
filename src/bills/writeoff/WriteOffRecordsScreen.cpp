#include "bills/writeoff/WriteOffRecordsScreen.h"

#include "bills/settings/Readers.h"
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

// The columns the code reads. Records: 序, 编号, 核销日期, 核销部门, 核销人,
// 核销数量, 核销票面金额.
constexpr int ColNumber = 1;
constexpr int ColDate = 2;
constexpr int ColDept = 3;
constexpr int ColPerson = 4;
constexpr int ColAmount = 6;
// Books: 序, 票据类型, 票据本编号, 入库时间, 票据号码范围, 核销份数, 开票份数,
// 作废份数, 未用份数, 预开份数, 预开金额合计, 开票金额合计, 查看.
constexpr int ColBook = 2;
constexpr int ColWrittenOff = 5;
constexpr int ColWritten = 6;
constexpr int ColVoided = 7;
constexpr int ColWrittenAmount = 11;
constexpr int ColView = 12;

} // namespace

frm票据核销记录::frm票据核销记录()
{
    setObjectName(QStringLiteral("frm票据核销记录"));
    setWindowTitle(QStringLiteral("票据核销记录"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);
    formSize(this, 18375, 9825);
    管理人ID = handedGroup;

    Picture1[0] = panel(this, QStringLiteral("Picture1(0)"), {0, 0, 4545, 9000});
    Picture1[1] = panel(this, QStringLiteral("Picture1(1)"), {0, 9000, 18375, 495});
    Label1[0] = label(Picture1[0], QStringLiteral("Label1(0)"), QStringLiteral("核销记录"), {60, 60, 2000, 270});
    MSFlexGrid1 = flexGrid(Picture1[0], QStringLiteral("MSFlexGrid1"), {60, 360, 4425, 7000}, screenFont);
    Picture2 = panel(Picture1[0], QStringLiteral("Picture2"), {0, 7500, 4545, 840});
    Label1[1] = label(Picture2, QStringLiteral("Label1(1)"), QStringLiteral("日期范围 从"), {60, 60, 1000, 300});
    Label1[2] = label(Picture2, QStringLiteral("Label1(2)"), QStringLiteral("到"), {2490, 60, 240, 300});
    Text1[0] = textBox(Picture2, QStringLiteral("Text1(0)"), {1050, 45, 1200, 300});
    Command5[0] = button(Picture2, QStringLiteral("Command5(0)"), QStringLiteral("▼"), {2250, 45, 270, 300});
    Text1[1] = textBox(Picture2, QStringLiteral("Text1(1)"), {2730, 45, 1200, 300});
    Command5[1] = button(Picture2, QStringLiteral("Command5(1)"), QStringLiteral("▼"), {3930, 45, 270, 300});
    Check1 = checkBox(Picture2, QStringLiteral("Check1"), QStringLiteral("选择部门"), {60, 450, 1100, 300});
    Combo1 = comboBox(Picture2, QStringLiteral("Combo1"), {1200, 450, 3000, 300});
    MonthView1 = named(new QCalendarWidget(Picture1[0]), QStringLiteral("MonthView1"));
    place(MonthView1, 0, 4000, 3600, 3000);
    Label1[3] = label(this, QStringLiteral("Label1(3)"), QStringLiteral("核销记录明细"), {4665, 60, 2000, 270});
    MSFlexGrid2 = flexGrid(this, QStringLiteral("MSFlexGrid2"), {4665, 360, 13665, 8640}, screenFont);
    Command1 = button(Picture1[1], QStringLiteral("Command1"), QStringLiteral("刷新列表"), {120, 60, 1500, 375});
    Command2 = button(Picture1[1], QStringLiteral("Command2"), QStringLiteral("核销清单预览"), {1740, 60, 1500, 375});
    Command4 = button(Picture1[1], QStringLiteral("Command4"), QStringLiteral("打印核销清单"), {3360, 60, 1500, 375});
    Command3 = button(Picture1[1], QStringLiteral("Command3"), QStringLiteral("退出"), {4980, 60, 1500, 375});
    StatusBar2 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar2"), Shell::ClockStatusBar);
    place(StatusBar2, 0, 9495, 18375, 330);

    Combo1->setEnabled(false);
    MonthView1->hide();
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
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate& d) { MonthView1_DateClick(d); });
    MSFlexGrid1->onClick = [this] { MSFlexGrid1_Click(); };
    MSFlexGrid2->onClick = [this] { MSFlexGrid2_Click(); };
}

void frm票据核销记录::open(int groupId, const QString& deptCode)
{
    handedGroup = groupId;
    auto* s = Screens::load<frm票据核销记录>();
    s->管理人ID = groupId;
    if (!deptCode.isEmpty()) {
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
        for (const auto& d : BillsSettings::groupDepartments(管理人ID)) {
            Combo1->addItem(d.name);
            部门代号 << d.code;
        }
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    Combo1->setCurrentIndex(-1);
    const QString year = QString::number(QDate::currentDate().year());
    Text1[0]->setText(year + QStringLiteral("/01/01"));
    Text1[1]->setText(year + QStringLiteral("/12/31"));
    MSFlexGrid1->setFormatString(
        QStringLiteral("序  |<编号      |<核销日期|<核销部门|<核销人|>核销数量|>核销票面金额"));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setFormatString(QStringLiteral(
        "^序  |<票据类型   |<票据本编号      |<入库时间   |^票据号码范围          |>核销份数  |>开票份数  "
        "|>作废份数  |>未用份数  |>预开份数  |>预开金额合计  |>开票金额合计|查看"));
    MSFlexGrid2->setFixedCols(1);
    MSFlexGrid2->setRows(1);
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        for (int c = 0; c < g->Cols(); ++c)
            g->setFixedAlignment(c, flexAlignCenterCenter);
}

void frm票据核销记录::Form_Activate()
{
    if (!MSFlexGrid1Tag.isEmpty()) {
        const int i = 部门代号.indexOf(MSFlexGrid1Tag);
        if (i >= 0 && i < Combo1->count())
            Combo1->setCurrentIndex(i);
        Check1->setChecked(true);
    }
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
        if (Combo1->currentIndex() < 0) {
            MsgBox(QStringLiteral("请选择部门"));
            return;
        }
        dept = 部门代号.value(Combo1->currentIndex());
    }
    const std::optional<QDate> from = parseDateBox(Text1[0]->text());
    const std::optional<QDate> to = parseDateBox(Text1[1]->text());
    if (!from || !to) {
        MsgBox(QStringLiteral("日期格式不正确，请重新输入"));
        return;
    }
    std::vector<WriteOffRecord> records;
    try {
        Connection::Reconnect(0);
        records = writeOffRecords(管理人ID, dept, *from, *to);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    FlexGrid* g = MSFlexGrid1;
    FlexGrid::RedrawOff off(g);
    g->setRows(1);
    std::vector<QStringList> rows;
    for (size_t i = 0; i < records.size(); ++i) {
        const WriteOffRecord& r = records[i];
        QStringList row{QString::number(i + 1),
                        r.number,
                        r.date.toString(QStringLiteral("yyyy/MM/dd")),
                        r.deptName,
                        r.userName,
                        QString::number(r.books),
                        r.amount.toString(2)};
        for (int c = 0; c <= 4; ++c)
            GridWidths::widenTo(*g, c, row[c], font(), 150);
        rows.push_back(row);
    }
    g->setRows(static_cast<int>(rows.size()) + 1);
    g->setRowTexts(1, rows);
    chooseAgain();
}

void frm票据核销记录::chooseAgain()
{
    if (chosenNumber_.isEmpty())
        return;
    const int row = chosenRow();
    if (row == 0) {
        dropChosen();
        return;
    }
    FlexGrid* g = MSFlexGrid1;
    g->setRow(row);
    g->setCol(0);
    g->setColSel(g->Cols() - 1);
    g->setRowSel(row);
}

// The books grid keeps its rows; only the record's list waits for a click.
void frm票据核销记录::dropChosen()
{
    chosenNumber_.clear();
    Command2->setEnabled(false);
}

int frm票据核销记录::chosenRow() const
{
    if (chosenNumber_.isEmpty())
        return 0;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, ColNumber) == chosenNumber_)
            return r;
    return 0;
}

void frm票据核销记录::MSFlexGrid1_Click()
{
    FlexGrid* g = MSFlexGrid1;
    if (g->Rows() <= 1)
        return;
    const int row = g->Row();
    g->setCol(0);
    g->setColSel(g->Cols() - 1);
    g->setRowSel(row);
    const QString number = g->TextMatrix(row, ColNumber);
    Command2->setEnabled(true);
    std::vector<WriteOffRecordBook> books;
    try {
        books = writeOffRecordBooks(number);
    } catch (const Db::DbError& e) {
        // The books grid still holds another record's books.
        dropChosen();
        showDbError(e);
        return;
    }
    chosenNumber_ = number;
    FlexGrid* b = MSFlexGrid2;
    FlexGrid::RedrawOff off(b);
    b->setRows(1);
    b->setRows(static_cast<int>(books.size()) + 1);
    auto amount = [](const std::optional<Money>& m) { return m ? m->toString(2) : QStringLiteral("0"); };
    for (size_t i = 0; i < books.size(); ++i) {
        const WriteOffRecordBook& k = books[i];
        const QStringList cells{QString::number(i + 1),
                                k.typeName,
                                k.book,
                                Shell::shortDateTime(k.stockedIn),
                                k.first + QLatin1Char('-') + k.last,
                                QString::number(k.writtenOff),
                                QString::number(k.written),
                                QString::number(k.voided),
                                QString::number(k.unused),
                                QString::number(k.unpaid),
                                amount(k.unpaidAmount),
                                amount(k.writtenAmount),
                                QStringLiteral("…")};
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < cells.size(); ++c) {
            b->setTextMatrix(r, c, cells[c]);
            GridWidths::widenTo(*b, c, cells[c], font(), 120);
            if (c != ColWrittenOff && c != ColVoided)
                b->setCellAlignment(r, c, flexAlignCenterCenter);
        }
    }
}

void frm票据核销记录::MSFlexGrid2_Click()
{
    FlexGrid* b = MSFlexGrid2;
    if (b->Rows() <= 1)
        return;
    const int row = b->Row();
    if (b->Col() == ColView)
        Shell::openBookViewer(b->TextMatrix(row, ColBook));
    b->setCol(0);
    b->setColSel(b->Cols() - 1);
    b->setRowSel(row);
}

void frm票据核销记录::Command5_Click(int index)
{
    calendarFor_ = index == 1 ? DateBox::To : DateBox::From;
    const QRect box = twipsRect(Text1[index]);
    const QRect panel = twipsRect(Picture2);
    const QRect cal = twipsRect(MonthView1);
    const int left = index == 0 ? panel.x() + box.x() : panel.x() + box.x() + box.width() - cal.width();
    place(MonthView1, std::max(0, left), panel.y() + box.y() - cal.height(), cal.width(), cal.height());
    // A box that holds no date opens the calendar on today.
    MonthView1->setSelectedDate(parseDateBox(Text1[index]->text()).value_or(QDate::currentDate()));
    MonthView1->setVisible(!MonthView1->isVisible());
    MonthView1->raise();
}

void frm票据核销记录::MonthView1_DateClick(const QDate& date)
{
    Text1[calendarFor_ == DateBox::To ? 1 : 0]->setText(Shell::shortDate(date));
    MonthView1->hide();
}

namespace {

// The list of record row `r` with the books grid's rows.
ListData listOf(const FlexGrid* records, int r, const FlexGrid* books)
{
    ListData d;
    d.number = records->TextMatrix(r, ColNumber);
    d.date = records->TextMatrix(r, ColDate);
    d.dept = records->TextMatrix(r, ColDept);
    d.person = records->TextMatrix(r, ColPerson);
    d.total = records->TextMatrix(r, ColAmount);
    for (int b = 1; b < books->Rows(); ++b) {
        // The list's columns: 序 to 开票份数, and 开票金额合计.
        QStringList cells;
        for (int c = 0; c <= ColWritten; ++c)
            cells << books->TextMatrix(b, c);
        cells << books->TextMatrix(b, ColWrittenAmount);
        d.books.push_back(cells);
    }
    return d;
}

} // namespace

// The header and the books of a list come from the same record: without a
// chosen record the list is refused, never drawn over another's books.
std::optional<ListData> frm票据核销记录::chosenList() const
{
    const int r = chosenRow();
    if (r == 0) {
        MsgBox(QStringLiteral("请选择核销记录！"), vbExclamation);
        return std::nullopt;
    }
    return listOf(MSFlexGrid1, r, MSFlexGrid2);
}

void frm票据核销记录::Command2_Click()
{
    const std::optional<ListData> list = chosenList();
    if (!list)
        return;
    frm打印预览* f = frm打印预览::BeginPreview();
    f->Tag = previewTag();
    drawListPreview(*f->Picture2, *list);
    Screens::show<frm打印预览>();
}

void frm票据核销记录::printFromPreview()
{
    if (const std::optional<ListData> list = chosenList())
        printList(Draw::printer(), *list);
}

void frm票据核销记录::Command4_Click()
{
    Draw::runPrintJob([this] { printFromPreview(); });
}

void frm票据核销记录::Command3_Click()
{
    Screens::unload(this);
}
