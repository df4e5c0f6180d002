/*
 * Drives the bill-book issue screen: a manager group, then a bill type (and for a tax-controlled
 * type a tax machine) fill the in-stock list, ticked books move to the issue list, a department
 * and taker are chosen, and confirmation writes the record through confirmIssue. Screen state
 * lives in a few members: groupId, types_ (one entry per Combo1 item, with a trailing "all"),
 * departments_ and department_, personCodes (one per Combo3 item) and anchorRow for range ticks.
 * An issue is open while Command5 shows the cancel text; startIssue opens one and enables the
 * confirm, move and print buttons. Database errors are caught in each handler and shown.
 */
#include "bills/issue/IssueScreen.h"

#include "bills/issue/IssueBooks.h"
#include "bills/issue/IssueList.h"
#include "bills/issue/IssueRecords.h"
#include "bills/issue/IssueSlip.h"
#include "bills/issue/RecordBrowserScreen.h"
#include "bills/settings/Readers.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/FigureBox.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/db/MoneyRounding.h"
#include "platform/draw/Printer.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/TickColumn.h"
#include "shell/Connection.h"
#include "shell/GroupTree.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"
#include "shell/WheelScroll.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>

using namespace BillsIssue;
using namespace Forms;

namespace {

// The last Combo1 item, paired with the types_ entry whose code is "all".
const QString AllTypes = QStringLiteral("全部");
const QString StartIssueText = QStringLiteral("新增领用");
// Command5's caption is also the open-issue flag: issueOpen compares it with this text, so both
// must use these constants.
const QString CancelIssueText = QStringLiteral("取消新增");
const QString SystemTitle = QStringLiteral("系统提示");

// A caption right-aligned before its box.
QLabel* caption(QWidget* parent, int index, const QString& text, const QRect& twips)
{
    // Gives the label the object name Label1(index), the name the screen's other labels use.
    return label(parent, QStringLiteral("Label1(%1)").arg(index), text, twips, Qt::AlignRight);
}

} // namespace

// Lays out the widgets in twips (left, top, width, height), builds Frame1, declares the tree and
// the lookup frame to be built on first use, and connects the handlers.
frm票据领用::frm票据领用()
{
    setObjectName(QStringLiteral("frm票据领用"));
    setWindowTitle(QStringLiteral("票据领用"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);

    Label1[0] = caption(this, 0, QStringLiteral("票据管理组"), {60, 120, 1000, 300});
    Combo4 = comboBox(this, QStringLiteral("Combo4"), {1110, 90, 2700, 300});
    Label1[1] = caption(this, 1, QStringLiteral("票据类型"), {3900, 120, 900, 300});
    Combo1 = comboBox(this, QStringLiteral("Combo1"), {4860, 90, 2400, 300});
    Label1[2] = caption(this, 2, QStringLiteral("请选择税控机编号"), {7350, 120, 1600, 300});
    Combo2 = comboBox(this, QStringLiteral("Combo2"), {9000, 90, 3300, 300});
    Label1[9] = label(this, QStringLiteral("Label1(9)"),
                      QStringLiteral("按住[Shift]按钮，然后在列表中单击鼠标左键，可以选定多条数据。"
                                     "如果鼠标右键，则会清除所有选择。"),
                      {120, 510, 9000, 270});
    Label1[3] = label(this, QStringLiteral("Label1(3)"), QStringLiteral("在库票据清单（本）"), {120, 810, 3000, 270});
    MSFlexGrid1 = flexGrid(this, QStringLiteral("MSFlexGrid1"), {120, 1110, 8400, 4950}, screenFont);
    Command6 = button(this, QStringLiteral("Command6"), QStringLiteral(">"), {8580, 2400, 480, 420});
    Command7 = button(this, QStringLiteral("Command7"), QStringLiteral("<"), {8580, 3000, 480, 420});
    Label1[12] = label(this, QStringLiteral("Label1(12)"), QStringLiteral("待领用票据本列表"), {9180, 810, 3000, 270});
    MSFlexGrid2 = flexGrid(this, QStringLiteral("MSFlexGrid2"), {9120, 1110, 5760, 4950}, screenFont);
    // Each list keeps its rows beside its grid from here on.
    availableList.attach(MSFlexGrid1, 0);
    issueList.attach(MSFlexGrid2, 0);

    // Must come before the tree's declaration and the read-only loop below, which use Text5,
    // Text1, Text2 and Text3.
    buildRecordFrame();
    // The tree is only declared here with its build function; code that may run before it exists
    // asks TreeView1.built() and skips the tree when it gives nothing.
    TreeView1.declare(this, QStringLiteral("TreeView1"), Text5, [this] {
        Forms::TreeView* tree = treeView(this, QString(), {8940, 2700, 3000, 3600});
        placeTree(tree);
        // A click takes the node and hides the picker: keys only move in it.
        tree->setDropDown(true);
        tree->onNodeClick = [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); };
        // Filled from departments_ when built, so a tree built after a group choice shows that
        // group's departments, with the taken department selected.
        DeptTree::fillGroupDepartments(tree, departments_);
        if (department_)
            tree->setCurrentItem(DeptTree::findDepartment(tree, *department_));
        return tree;
    });

    makeLookup();
    StatusBar2 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar2"), Shell::ClockStatusBar);
    place(StatusBar2, 0, 8010, 15000, 330);

    // The machine box stays off until a tax-controlled type is chosen.
    Combo2->setEnabled(false);
    Label1[9]->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192)"));
    // Text3 starts read-only because the automatic number is ticked at start.
    for (QLineEdit* t : {Text3, Text5, Text1, Text2})
        t->setReadOnly(true);
    for (QLineEdit* t : {Text1, Text2}) {
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        showWholeFigures(t);
    }
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    Command8->setIcon(Forms::folderIcon());
    // What the picture and arrow buttons do, for a screen reader.
    Command8->setAccessibleName(QStringLiteral("选择领用部门"));
    Command6->setAccessibleName(QStringLiteral("移入待领用票据本列表"));
    Command7->setAccessibleName(QStringLiteral("移回在库票据清单"));
    // Confirm, print and both arrows stay off until an issue is started; "<" is also turned on by
    // a chosen issue row.
    enableAll({Command2, Command1, Command6, Command7}, false);
    wire();
}

// The record's frame below the lists: its number, date, department,
// taker, count and face value, the write-off choice and the buttons.
void frm票据领用::buildRecordFrame()
{
    // Every box of this frame is placed in the frame's own twips, not the screen's.
    Frame1 = panel(this, QStringLiteral("Frame1"), {120, 6120, 14760, 1800}, PanelLook::Box);
    Label1[4] = caption(Frame1, 4, QStringLiteral("记录编号"), {60, 210, 900, 300});
    Text3 = textBox(Frame1, QStringLiteral("Text3"), {1020, 180, 2100, 300}, AutoNumberText);
    // Starts ticked, matching the AutoNumberText that Text3 starts with.
    Check1 = checkBox(Frame1, QStringLiteral("Check1"), QStringLiteral("自动生成编号"), {3210, 180, 1500, 300}, true);
    Label1[5] = caption(Frame1, 5, QStringLiteral("领用日期"), {4710, 210, 900, 300});
    DTPicker1 = named(new QDateTimeEdit(QDateTime::currentDateTime(), Frame1), QStringLiteral("DTPicker1"));
    place(DTPicker1, 5670, 180, 2100, 300);
    Label1[6] = caption(Frame1, 6, QStringLiteral("领用部门"), {7860, 210, 900, 300});
    Text5 = textBox(Frame1, QStringLiteral("Text5"), {8820, 180, 3000, 300});
    Command8 = button(Frame1, QStringLiteral("Command8"), QString(), {11850, 180, 360, 300});
    Label1[7] = caption(Frame1, 7, QStringLiteral("领用人"), {60, 690, 900, 300});
    Combo3 = comboBox(Frame1, QStringLiteral("Combo3"), {1020, 660, 2100, 300});
    Label1[8] = caption(Frame1, 8, QStringLiteral("领用数量"), {3210, 690, 900, 300});
    Text1 = textBox(Frame1, QStringLiteral("Text1"), {4170, 660, 1000, 300});
    Label1[10] = caption(Frame1, 10, QStringLiteral("领用票面金额合计"), {5220, 690, 1500, 300});
    Text2 = textBox(Frame1, QStringLiteral("Text2"), {6780, 660, 1300, 300});
    Option1[0] =
        optionButton(Frame1, QStringLiteral("Option1(0)"), QStringLiteral("领用时核销"), {8220, 660, 1400, 300});
    // The not-write-off choice is the default.
    Option1[1] = optionButton(Frame1, QStringLiteral("Option1(1)"), QStringLiteral("领用时不核销"),
                              {9660, 660, 1600, 300}, true);
    Label1[11] =
        label(Frame1, QStringLiteral("Label1(11)"), QStringLiteral("(只对定额票据有效）"), {11280, 690, 2000, 300});
    Command5 = button(Frame1, QStringLiteral("Command5"), StartIssueText, {1020, 1170, 1350, 420});
    Command2 = button(Frame1, QStringLiteral("Command2"), QStringLiteral("领用确认"), {2490, 1170, 1350, 420});
    Command1 = button(Frame1, QStringLiteral("Command1"), QStringLiteral("领用清单打印"), {3960, 1170, 1350, 420});
    Command3 = button(Frame1, QStringLiteral("Command3"), QStringLiteral("领用记录查询"), {5430, 1170, 1350, 420});
    Command9 = button(Frame1, QStringLiteral("Command9"), QStringLiteral("票据查询"), {6900, 1170, 1350, 420});
    Command4 = button(Frame1, QStringLiteral("Command4"), QStringLiteral("退出"), {8370, 1170, 1350, 420});
}

// Who got this bill: laid over Frame1 where it stands when opened.
void frm票据领用::makeLookup()
{
    // Declared with Command9; the frame and its widgets are built the first time Frame2.get() is
    // called.
    Frame2.declare(this, QStringLiteral("Frame2"), Command9, [this] {
        auto* frame = named(new QGroupBox(QStringLiteral("票据查询"), this), QStringLiteral("Frame2"));
        Frame3 = groupBox(frame, QStringLiteral("Frame3"), QStringLiteral("查询方式："), {120, 240, 6000, 1380});
        Option2 = optionButton(Frame3, QStringLiteral("Option2"), QStringLiteral("按票据查询"), {120, 270, 1500, 300});
        Option3 =
            optionButton(Frame3, QStringLiteral("Option3"), QStringLiteral("按票据本查询"), {1800, 270, 1700, 300});
        Label6 = label(Frame3, QStringLiteral("Label6"), QStringLiteral("票据编号"), {120, 780, 1100, 300});
        Text4 = textBox(Frame3, QStringLiteral("Text4"), {1260, 750, 3000, 300});
        Frame4 = groupBox(frame, QStringLiteral("Frame4"), QStringLiteral("领用信息显示"), {6300, 240, 6000, 1380});
        Label3 = label(Frame4, QStringLiteral("Label3"), QStringLiteral("领用部门："), {120, 270, 1100, 300},
                       Qt::AlignRight);
        Label7 = label(Frame4, QStringLiteral("Label7"), QString(), {1260, 270, 4500, 300});
        Label4 =
            label(Frame4, QStringLiteral("Label4"), QStringLiteral("领用人："), {120, 630, 1100, 300}, Qt::AlignRight);
        Label8 = label(Frame4, QStringLiteral("Label8"), QString(), {1260, 630, 4500, 300});
        Label5 = label(Frame4, QStringLiteral("Label5"), QStringLiteral("领用时间："), {120, 990, 1100, 300},
                       Qt::AlignRight);
        Label9 = label(Frame4, QStringLiteral("Label9"), QString(), {1260, 990, 4500, 300});
        Command10 = button(frame, QStringLiteral("Command10"), QStringLiteral("查询确定"), {12480, 420, 1300, 420});
        Command11 = button(frame, QStringLiteral("Command11"), QStringLiteral("关闭"), {12480, 1020, 1300, 420});
        Forms::setCloseButton(frame, Command11);
        frame->setAutoFillBackground(true);
        // Laid over Frame1 as it stands; Command9_Click places it again since resizing may have
        // moved Frame1.
        Forms::place(frame, twipsRect(Frame1));
        connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
        connect(Option3, &QRadioButton::clicked, this, [this] { Option3_Click(); });
        connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
        connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
        // The filter selects the whole number whenever the box takes focus.
        Text4->installEventFilter(this);
        return frame;
    });
}

void frm票据领用::wire()
{
    // Frame1 and the issue grid follow the form's size; layOutRest then places what depends on
    // them.
    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar2);
    rules.control(Frame1).stretchRight(15).pinBottom(60).whenUsable();
    rules.control(MSFlexGrid2).pinRight(45).stretchDown(60, Frame1).whenUsable();
    rules.then([this] { layOutRest(); });

    // A group, a type or a machine refills the lists (a tax-controlled type
    // asks for its machine, a machine sets the department or says it has
    // none): the arrows only move, Enter or leaving chooses.
    Forms::choosesOnEnterOrLeaving(Combo4);
    Forms::choosesOnEnterOrLeaving(Combo1);
    Forms::choosesOnEnterOrLeaving(Combo2);
    connect(Combo4, &QComboBox::activated, this, [this] { Combo4_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // A click on a book, or Space or Enter on any of its cells, toggles its
    // tick.
    MSFlexGrid1->setActiveColumns({FlexGrid::EveryColumn});
    MSFlexGrid1->setTickColumns({AvailableTick});
    setUpTicks(*MSFlexGrid1);
    // The mouse's own: a range by a click with a modifier (which toggles
    // nothing), the right button's clearing.
    auto* clicks = new Forms::TickClicks(MSFlexGrid1, this);
    connect(clicks, &Forms::TickClicks::activated, this, [this](int row) { MSFlexGrid1_Click(row); });
    // A range click reaches MouseUp as button 1 with a modifier; the right button as button 2.
    connect(clicks, &Forms::TickClicks::rangeClicked, this, [this] { MSFlexGrid1_MouseUp(1, true); });
    connect(clicks, &Forms::TickClicks::rightClicked, this, [this] { MSFlexGrid1_MouseUp(2, false); });
    // Focus hooks the mouse wheel to this grid; losing it unhooks it.
    connect(MSFlexGrid1, &FlexGrid::gotFocus, this, [this] { MSFlexGrid1_GotFocus(); });
    connect(MSFlexGrid1, &FlexGrid::lostFocus, this, [this] { MSFlexGrid1_LostFocus(); });
    // "<" moves back the issue row chosen by a click or the keys.
    issueList.trackChosen([](const BookRow& r) { return QVariant(r.book.number); });
    issueList.enableWhenChosen(Command7);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frm票据领用::Form_Load()
{
    // The header rows are set up before the groups load, so a failing load still leaves headed,
    // empty grids.
    DTPicker1->setDateTime(QDateTime::currentDateTime());
    // The header row only, every header centred.
    setHeaders(*MSFlexGrid1, availableColumns());
    setHeaders(*MSFlexGrid2, issueColumns());
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        // Each grid starts with its header row only.
        Forms::headerRowOnly(*g, 1);
    }
    try {
        // A failed read of the groups shows the error and ends the load there.
        获取管理人ID();
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // A single group is chosen at once and its types loaded, as if clicked.
    if (Combo4->count() == 1) {
        Combo4->setCurrentIndex(0);
        Combo4_Click();
    }
    availableList.clear();
    issueList.clear();
}

void frm票据领用::Form_Resize()
{
    resizeRules(this).apply();
}

// What follows the issue list and the frame: the list's caption, the move
// buttons left of it, the book list up to them, and the department tree
// above its box.
void frm票据领用::layOutRest()
{
    // Example: with the issue grid at 9120 and the arrows 480 wide, the arrows go to 9120 - 480 -
    // 30 = 8610; the book list is then 8610 - 120 - 30 = 8460 wide and 6120 - 1110 - 60 = 4950
    // high.
    const QRect f1 = twipsRect(Frame1);
    const QRect grid2 = twipsRect(MSFlexGrid2);
    const QRect l12 = twipsRect(Label1[12]);
    place(Label1[12], grid2.x() + 60, l12.y(), l12.width(), l12.height());
    const QRect c6 = twipsRect(Command6);
    const int c6Left = grid2.x() - c6.width() - 30;
    // A form too narrow to give the arrows a positive left edge leaves them, and so the book list,
    // where they were.
    if (c6Left > 0) {
        place(Command6, c6Left, c6.y(), c6.width(), c6.height());
        const QRect c7 = twipsRect(Command7);
        place(Command7, c6Left, c7.y(), c7.width(), c7.height());
    }
    const QRect g1 = twipsRect(MSFlexGrid1);
    // Reads Command6 after it has been placed, so the book list ends 30 twips left of the arrows.
    const int g1Width = twipsRect(Command6).x() - g1.x() - 30;
    const int g1Height = f1.y() - g1.y() - 60;
    if (g1Width > 0 && g1Height > 0)
        place(MSFlexGrid1, g1.x(), g1.y(), g1Width, g1Height);
    // The tree is placed only once built; its build function places it itself.
    if (QWidget* tree = TreeView1.built())
        placeTree(tree);
}

// Text5 sits inside Frame1, so its form position is Frame1's plus its own; the tree's bottom edge
// is set on Text5's top. Example: x 120 + 8820 = 8940, y 6120 + 180 - 3600 = 2700.
void frm票据领用::placeTree(QWidget* tree)
{
    const QRect f1 = twipsRect(Frame1);
    const QRect at = twipsRect(tree);
    const QRect dept = twipsRect(Text5);
    place(tree, f1.x() + dept.x(), f1.y() + dept.y() - at.height(), at.width(), at.height());
}

void frm票据领用::获取管理人ID()
{
    // Only groups where the login post holds the issue right; each item's data is the group ID
    // Combo4_Click reads.
    const auto groups = BillsSettings::groupsOfPost(Module1::LoginPostCode, BillsSettings::Right::Issue);
    Combo4->clear();
    for (const BillsSettings::ManagerGroup& g : groups)
        Combo4->addItem(g.name, g.id);
    // No choice at first, so choosing an item fires activated and Combo4_Click.
    Combo4->setCurrentIndex(-1);
}

// Combo1's items and types_ are filled in the same order, so the index of the matching type is
// also its Combo1 item. With no match the name is empty and faceValue is not touched; an empty
// type name makes confirmIssue skip the book.
QString frm票据领用::获取票据类型(const QString& code, StoredMoney& faceValue) const
{
    for (int i = 0; i < static_cast<int>(types_.size()); ++i)
        if (types_[i].code == code) {
            faceValue = types_[i].faceValue;
            return Combo1->itemText(i);
        }
    return {};
}

// All three lists are read before any box changes, so a failing read leaves the boxes as they
// were; both book lists are cleared either way.
void frm票据领用::Combo4_Click()
{
    if (Combo4->currentIndex() < 0)
        return;
    groupId = Combo4->currentData().toInt();
    try {
        const auto billTypes = BillsSettings::groupBillTypes(groupId);
        const auto machines = BillsSettings::machinesValidAt(QDateTime::currentDateTime(), groupId);
        auto departments = BillsSettings::groupDepartments(groupId);
        Combo1->clear();
        types_.clear();
        for (const BillsSettings::BillType& t : billTypes) {
            Combo1->addItem(t.name);
            // One types_ entry per Combo1 item, in the same order.
            types_.push_back({t.code, t.taxControlled, t.faceValue});
        }
        Combo1->addItem(AllTypes);
        // Last in both; 发票本列表 knows it by its index, count() - 1, not by its code.
        types_.push_back({QStringLiteral("all"), false, Money()});
        Combo1->setCurrentIndex(-1);
        Combo2->clear();
        for (const BillsSettings::TaxMachine& m : machines)
            Combo2->addItem(m.number + QLatin1Char(' ') +
                            (m.deptName.isEmpty() ? QStringLiteral("无使用单位") : m.deptName));
        Combo2->setCurrentIndex(-1);
        Text1->setText(QStringLiteral("0"));
        Text2->setText(QStringLiteral("0"));
        DTPicker1->setDateTime(QDateTime::currentDateTime());
        StatusBar2->showLogin();
        // A new group's list has no department taken.
        departments_ = std::move(departments);
        department_.reset();
        if (Forms::TreeView* tree = TreeView1.built())
            DeptTree::fillGroupDepartments(tree, departments_);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    availableList.clear();
    issueList.clear();
}

bool frm票据领用::issueOpen() const
{
    return Command5->text() == CancelIssueText;
}

// The available list is always cleared, the issue list only when no issue is open, so an open
// issue keeps its books across a type change.
void frm票据领用::Combo1_Click()
{
    const int index = Combo1->currentIndex();
    if (index < 0 || index >= static_cast<int>(types_.size()))
        return;
    availableList.clear();
    if (!issueOpen())
        issueList.clear();
    // A tax-controlled type waits for a machine, which sets the department, so the department
    // picker is turned off and its box cleared.
    if (types_[index].taxControlled) {
        Combo2->setEnabled(true);
        Combo2->setCurrentIndex(-1);
        Command8->setEnabled(false);
        Text5->clear();
        MsgBox(QStringLiteral("请选择税控机"));
        return;
    }
    Combo2->setCurrentIndex(-1);
    Combo2->setEnabled(false);
    Command8->setEnabled(true);
    发票本列表();
    // One grid row means the header only: no books, and no issue is started.
    if (MSFlexGrid1->Rows() <= 1)
        return;
    // Starts an issue, keeping the issue list when one is already open.
    startIssue(issueOpen());
}

void frm票据领用::Combo2_Click()
{
    if (Combo2->currentIndex() < 0)
        return;
    Text5->clear();
    // The machine number is the item's text before the first space.
    const QString machine = Combo2->currentText().section(QLatin1Char(' '), 0, 0);
    QString department;
    try {
        department = BillsStock::machineDepartmentAt(machine, QDateTime::currentDateTime());
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // A machine with no department leaves the list unfilled.
    if (department.isEmpty()) {
        MsgBox(QStringLiteral("没有设置使用单位，不能作领用处理？"));
        return;
    }
    // The machine's department is taken only when the group manages it; the list is filled either
    // way.
    const auto d =
        std::find_if(departments_.begin(), departments_.end(),
                     [&department](const BillsSettings::ManagedDepartment& m) { return m.code == department; });
    if (d != departments_.end()) {
        if (Forms::TreeView* tree = TreeView1.built())
            tree->setCurrentItem(DeptTree::findDepartment(tree, d->code));
        takeDepartment(d->code, d->code + QLatin1Char(' ') + d->name);
    }
    发票本列表();
}

void frm票据领用::发票本列表()
{
    const int index = Combo1->currentIndex();
    if (index < 0 || index >= static_cast<int>(types_.size()))
        return;
    AvailableQuery query;
    query.groupId = groupId;
    // The last item, all, sets neither type nor machine, so the query lists every book of the
    // group.
    if (index != Combo1->count() - 1) {
        query.typeCode = types_[index].code;
        if (types_[index].taxControlled)
            query.machine = Combo2->currentText().section(QLatin1Char(' '), 0, 0);
    }
    Platform::Hourglass wait;
    std::vector<AvailableBook> books;
    try {
        // The list is read on a freshly opened connection.
        Connection::Reconnect();
        books = availableBooks(query);
    } catch (const Db::DbError& e) {
        // The hourglass is suspended while the error box is shown.
        Platform::Hourglass::suspend normal;
        showDbError(e);
        return;
    }
    // The list is hidden while it fills: the keys it held (Tab from the
    // box whose choice fills it) come back to it.
    QWidget* focus = QApplication::focusWidget();
    // Notes whether the grid or a widget inside it had focus before it is hidden.
    const bool heldKeys = focus && (focus == MSFlexGrid1 || MSFlexGrid1->isAncestorOf(focus));
    {
        FlexGrid::RedrawOff off(MSFlexGrid1);
        MSFlexGrid1->hide();
        std::vector<BookRow> listed;
        listed.reserve(books.size());
        const QSet<QString> inIssueList = issueListBooks(issueList.rows());
        for (AvailableBook& b : books) {
            // A book already in the issue list is left out, so no book shows in both lists.
            if (inIssueList.contains(b.number))
                continue;
            StoredMoney faceValue;
            // The lists hold the amount to the cent, as they show it.
            b.amount = Db::roundedToCents(b.amount);
            listed.push_back({获取票据类型(b.typeCode, faceValue), std::move(b)});
        }
        // The fill writes every row's cells and widens the columns to their texts.
        availableList.setRows(std::move(listed), [this](FlexGrid& g, const std::vector<BookRow>& shown) {
            std::vector<QStringList> rows;
            rows.reserve(shown.size());
            GridWidths::ColumnFitter widener(&g, font());
            for (const BookRow& r : shown) {
                // The row number is rows.size() + 1, so the first book is numbered 1.
                QStringList cells = cellTexts(availableColumns(), r, int(rows.size()) + 1);
                // Stops before the hidden flag column so it stays zero wide.
                for (int c = 0; c < AvailableCols - 1; ++c)
                    widener.fit(c, cells[c]);
                rows.push_back(std::move(cells));
            }
            // Cells go in from grid row 1, under the header; with no rows nothing is written.
            if (!rows.empty())
                g.setRowTexts(1, rows);
            widener.widen();
        });
    }
    MSFlexGrid1->show();
    if (heldKeys)
        MSFlexGrid1->setFocus(Qt::TabFocusReason);
    // The rows have changed, so no anchor is kept for range ticks.
    anchorRow = 0;
}

void frm票据领用::startIssue(bool keepIssueList)
{
    // With the automatic number ticked the box shows the placeholder and is read-only; otherwise
    // it is cleared for a typed number.
    if (Check1->isChecked()) {
        Text3->setText(AutoNumberText);
        Text3->setReadOnly(true);
    } else {
        Text3->clear();
        Text3->setReadOnly(false);
    }
    // Ticks are cleared on every start.
    clearTicks(*MSFlexGrid1);
    if (!keepIssueList)
        issueList.clear();
    Command5->setText(CancelIssueText);
    enableAll({Command2, Command6, Command1}, true);
    issueList.forgetChosen();
    // Command8 is on only for a type that is not tax-controlled; for a tax-controlled one the
    // machine's department stays.
    if (Command8->isEnabled())
        Text5->clear();
    // The boxes restart at zero even when the issue list is kept.
    showCounts(0, QStringLiteral("0.00"));
}

void frm票据领用::showCounts(int count, const QString& amount)
{
    Text1->setText(QString::number(count));
    Text2->setText(amount);
}

void frm票据领用::Command8_Click()
{
    // The -> access builds the tree on its first use.
    TreeView1->togglePopUp();
}

void frm票据领用::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // The node's own text goes into the department box.
    takeDepartment(DeptTree::departmentOf(node), node->text(0));
}

// department_ and Text5 are set before the staff read; when it fails, Combo3 and personCodes keep
// what they held.
void frm票据领用::takeDepartment(const QString& code, const QString& nodeText)
{
    department_ = code;
    Text5->setText(nodeText);
    if (QWidget* tree = TreeView1.built())
        tree->hide();
    std::vector<StaffMember> staff;
    try {
        staff = departmentStaff(code);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    Combo3->clear();
    personCodes.clear();
    // personCodes holds one code per Combo3 item, in the same order, for Command2_Click's index.
    for (const StaffMember& m : staff) {
        Combo3->addItem(m.name);
        personCodes << m.code;
    }
    // A department with no current staff offers the logged-in user as its only taker.
    if (staff.empty()) {
        Combo3->addItem(Module1::LoginUserName);
        personCodes << Module1::LoginUserCode;
    }
    // Nothing is preselected, so confirmation asks for a taker until one is chosen.
    Combo3->setCurrentIndex(-1);
}

void frm票据领用::Check1_Click()
{
    // Unticking leaves Text3's text as it is; Command2_Click refuses the placeholder as a typed
    // number.
    if (Check1->isChecked()) {
        Text3->setReadOnly(true);
        Text3->setText(AutoNumberText);
    } else {
        Text3->setReadOnly(false);
    }
}

bool frm票据领用::eventFilter(QObject* watched, QEvent* e)
{
    // Queued so selectAll runs after the focus change has finished.
    if (watched == Text4 && e->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(Text4, &QLineEdit::selectAll, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, e);
}

// Button 1 is the left button and 2 the right, as wired; with only the header row nothing happens.
void frm票据领用::MSFlexGrid1_MouseUp(int button, bool withModifier)
{
    if (MSFlexGrid1->Rows() <= 1)
        return;
    if (button == 2) {
        clearTicks(*MSFlexGrid1);
        MSFlexGrid1->setFocus();
        return;
    }
    if (button != 1)
        return;
    // A plain click ticks through the activation (MSFlexGrid1_Click).
    if (!withModifier)
        return;
    // RowSel is taken as the clicked row; the range is ticked and the boxes show the ticked count
    // and amount.
    anchorRow = tickClick(*MSFlexGrid1, anchorRow, MSFlexGrid1->RowSel(), true);
    MSFlexGrid1->setFocus();
    const Counts c = tickedCounts(availableList);
    showCounts(c.count, c.amountText());
}

void frm票据领用::MSFlexGrid1_Click(int row)
{
    // A plain click toggles the row, sets the anchor and refreshes the boxes.
    anchorRow = tickClick(*MSFlexGrid1, anchorRow, row, false);
    const Counts c = tickedCounts(availableList);
    showCounts(c.count, c.amountText());
}

void frm票据领用::MSFlexGrid1_GotFocus()
{
    // The hook is installed once per focus; the flag keeps it from being added twice.
    WYGL1::WheelGrid = MSFlexGrid1;
    if (!wheelHooked_) {
        WYGL1::HookWheel(MSFlexGrid1->hWnd());
        wheelHooked_ = true;
    }
}

void frm票据领用::MSFlexGrid1_LostFocus()
{
    if (wheelHooked_) {
        WYGL1::UnhookWheel(MSFlexGrid1->hWnd());
        wheelHooked_ = false;
    }
}

void frm票据领用::Command6_Click()
{
    // The boxes then show the whole issue list, not the ticked rows.
    moveTicked(availableList, issueList);
    const Counts c = issueCounts(issueList.rows());
    showCounts(c.count, c.amountText());
}

void frm票据领用::Command7_Click()
{
    // Row 0 means no issue row is chosen.
    const int row = issueList.chosenRow();
    if (row == 0)
        return;
    moveBack(issueList, row, availableList);
    const Counts c = issueCounts(issueList.rows());
    showCounts(c.count, c.amountText());
}

void frm票据领用::Command5_Click()
{
    // A closed issue starts with an empty issue list; an open one is cancelled by turning print
    // and confirm off, leaving both lists as they are.
    if (!issueOpen()) {
        startIssue(false);
        return;
    }
    enableAll({Command1, Command2}, false);
    Command5->setText(StartIssueText);
}

void frm票据领用::Command2_Click()
{
    // Both the box text and the taken code are needed.
    if (Text5->text().isEmpty() || !department_) {
        MsgBox(QStringLiteral("请确定领用部门！"), vbInformation, SystemTitle);
        return;
    }
    const int person = Combo3->currentIndex();
    // The index must fall inside personCodes, which Combo3 was filled with.
    if (person < 0 || person >= personCodes.size()) {
        MsgBox(QStringLiteral("请确定领用人！"), vbInformation, SystemTitle);
        Combo3->setFocus();
        return;
    }
    const bool writeOff = Option1[0]->isChecked();
    if (MsgBox(writeOff ? QStringLiteral("您已选择【领用票据时核销】，是否确定进行此操作？ ")
                        : QStringLiteral("您已选择【领用票据时不核销】，是否确定进行此操作？ "),
               vbYesNo + vbQuestion, SystemTitle) != vbYes)
        return;
    Confirmation c;
    // Every issue row is copied, even one without a type name; linesToWrite decides which are
    // written.
    for (const BookRow& r : issueList)
        c.books.push_back(
            {r.typeName, r.book.number, r.book.remaining, r.book.firstRemaining, r.book.amount, r.book.fixedValue});
    // Rows without a type name are not issued; a list of only those is empty.
    if (linesToWrite(c.books).empty()) {
        MsgBox(QStringLiteral("您没有添加任何票据本到领用列表中！"), vbInformation, SystemTitle);
        return;
    }
    // A typed number is needed only when the automatic number is off; blank, spaces only or the
    // placeholder are refused.
    if (!Check1->isChecked()) {
        const QString typed = Text3->text();
        if (typed.trimmed().isEmpty() || typed == AutoNumberText) {
            MsgBox(QStringLiteral("请输入记录编号"), vbInformation, SystemTitle);
            Text3->setFocus();
            return;
        }
        c.typedNumber = typed;
    }
    c.groupId = groupId;
    c.issueDate = DTPicker1->dateTime();
    c.department = *department_;
    c.person = personCodes[person];
    c.writeOffOnIssue = writeOff;
    BillsStock::IssueResult r;
    try {
        // Each refusal below returns with the issue list kept, so the user can correct it and
        // confirm again.
        r = confirmIssue(c);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    if (r.outcome == BillsStock::IssueResult::NumberExists) {
        MsgBox(QStringLiteral("领用记录编号已经存在，请输入新的编号"));
        Text3->setFocus();
        return;
    }
    if (r.outcome == BillsStock::IssueResult::OutOfRange) {
        MsgBox(QStringLiteral("金额超出范围，未保存！"), vbInformation, SystemTitle);
        return;
    }
    if (r.outcome == BillsStock::IssueResult::BadAmount) {
        MsgBox(QStringLiteral("金额“%1”无法识别，本次领用未保存").arg(r.amount), vbInformation, SystemTitle);
        return;
    }
    if (r.outcome == BillsStock::IssueResult::BookNotInStock) {
        MsgBox(QStringLiteral("票据本%1已不在库，领用未保存！").arg(r.book), vbInformation, SystemTitle);
        return;
    }
    // Shows the record number written, the automatic one when it was generated.
    Text3->setText(r.number);
    MsgBox(QStringLiteral("票据领用处理完成！"), vbInformation, QStringLiteral("提醒"));
    // The issue is closed; the issue list is cleared, while the available list keeps what it
    // shows.
    enableAll({Command7, Command2}, false);
    Command5->setText(StartIssueText);
    issueList.clear();
}

void frm票据领用::Command1_Click()
{
    // With only the header row there is nothing to print.
    if (MSFlexGrid2->Rows() <= 1)
        return;
    Platform::Hourglass wait;
    // The department's name is the box text from the first space on, space included: "D01 Finance"
    // gives " Finance"; with no space the whole text.
    const int blank = Text5->text().indexOf(QLatin1Char(' '));
    SlipHeader header{Text5->text().isEmpty() ? QString() : Text5->text().mid(blank < 0 ? 0 : blank),
                      Combo3->currentText(), DTPicker1->date().toString(QStringLiteral("yyyy-MM-dd")), Text3->text()};
    std::vector<SlipRow> rows;
    for (int i = 0; i < issueList.size(); ++i) {
        const BookRow& listed = issueList.rows()[size_t(i)];
        // Takes the first IssueFixed - 1 = 7 cells, 序 to 领用票据起始号码, leaving out the amount and the
        // flag; the amount goes along rounded to the cent.
        rows.push_back(
            {cellTexts(issueColumns(), listed, i + 1).mid(0, IssueFixed - 1), Db::roundedToCents(listed.book.amount)});
    }
    // A non-empty refusal from the total stops the printing before any job starts.
    if (const QString refusal = printedTotal(rows).refusal(); !refusal.isEmpty()) {
        MsgBox(refusal + QStringLiteral("，无法打印！"), vbExclamation);
        return;
    }
    // The slip is drawn and the document ended inside the print job.
    Draw::runPrintJob([&] {
        Draw::Printer& p = Draw::printer();
        drawIssueSlip(p, issueScreenSlip(), header, rows, &p);
        p.EndDoc();
    });
}

void frm票据领用::Command3_Click()
{
    // The browser takes the group; when a department is shown it is also given the department and
    // its department filter turned on.
    Frm票据领用记录* browser = Frm票据领用记录::handOver(groupId);
    if (!Text5->text().isEmpty()) {
        // Without a taken department the code is the box text before the first space.
        browser->setDepartmentTag(department_ ? *department_ : Text5->text().section(QLatin1Char(' '), 0, 0));
        browser->Check1->setChecked(true);
        browser->Check1_Click();
    }
    Screens::show<Frm票据领用记录>();
}

void frm票据领用::Command9_Click()
{
    // get() builds the frame on the first call.
    QGroupBox* frame = Frame2.get();
    Forms::place(frame, twipsRect(Frame1));
    frame->show();
    frame->raise();
    // Each opening starts by bill, with the number and the results cleared.
    Option2->setChecked(true);
    Label6->setText(QStringLiteral("票据编号"));
    for (QLabel* l : {Label7, Label8, Label9})
        l->clear();
    Text4->clear();
}

void frm票据领用::Option2_Click()
{
    Label6->setText(QStringLiteral("票据编号"));
    Text4->selectAll();
    Text4->setFocus();
}

void frm票据领用::Option3_Click()
{
    // By book the box asks for the book's number.
    Label6->setText(QStringLiteral("票据簿编号"));
    Text4->selectAll();
    Text4->setFocus();
}

void frm票据领用::Command10_Click()
{
    // An empty number does nothing.
    if (Text4->text().isEmpty())
        return;
    for (QLabel* l : {Label7, Label8, Label9})
        l->clear();
    std::optional<WhoGotIt> found;
    try {
        // The book choice searches by book, any other by bill.
        found = whoGotIt(Option3->isChecked() ? LookUp::ByBook : LookUp::ByBill, Text4->text(), groupId);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // Nothing found leaves the three results empty.
    if (!found)
        return;
    Label7->setText(found->department);
    Label8->setText(found->person);
    // An invalid date shows empty.
    Label9->setText(found->date.isValid() ? Shell::shortDateTime(found->date) : QString());
}

void frm票据领用::Command11_Click()
{
    // Hides the frame only when it has been built.
    if (QGroupBox* frame = Frame2.built())
        frame->hide();
}

void frm票据领用::Command4_Click()
{
    Screens::unload(this);
}
