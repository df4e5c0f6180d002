/*
 * Lets the user record and remove accounting-period closings per department. Form_Load fills the
 * check tree with the open departments and selects the first key. Clicking a node reads the
 * closings of its department and its direct sub-departments into the grid, whose rows closings_
 * keeps in the same order. 封帐 records a closing on the picked day for every ticked node's
 * department, then empties the list. 解帐 asks about, then deletes, the closing in the grid's first
 * data row, and ticking a node that has children gives all its descendants the same tick.
 */
#include "income/PeriodClosingScreen.h"

#include "income/PeriodClosings.h"
#include "platform/CheckTree.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "shell/GroupTree.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Forms;

namespace {

// The closings grid, in column order; the closing's ID is in the hidden
// last column. A long department name gives way to the date and the
// closer.
enum ClosingCol { ClosingSerial, ClosingDept, ClosingDate, ClosingCloser, ClosingId };

// Built once and shared by setHeaders and appendListRows, so the headers and the cell texts both
// follow ClosingCol's order. The serial cell shows the running number the row filler passes in,
// not a field of the closing.
const Forms::ListColumns<Income::Closing>& closingColumns()
{
    using Forms::WidthRule;
    using Row = Income::Closing;
    static const Forms::ListColumns<Row> columns = {
        {QStringLiteral("序"), flexAlignCenterCenter, WidthRule::fitted(),
         [](const Row&, int n) { return Forms::numberText(n); }},
        {QStringLiteral("职能部门"), flexAlignLeftCenter, WidthRule::fittedInView(),
         [](const Row& r, int) { return r.deptName; }},
        {QStringLiteral("封帐日期"), flexAlignLeftCenter, WidthRule::fitted(),
         [](const Row& r, int) { return r.date; }},
        {QStringLiteral("封帐人"), flexAlignLeftCenter, WidthRule::fitted(),
         [](const Row& r, int) { return r.closer; }},
        {QString(), flexAlignLeftCenter, WidthRule::fixed(0), [](const Row& r, int) { return QString::number(r.id); }},
    };
    return columns;
}

} // namespace

frm解封帐处理::frm解封帐处理()
{
    setObjectName(QStringLiteral("frm解封帐处理"));
    setWindowTitle(QStringLiteral("解封帐处理"));
    fixDialogFrame(this, 9600, 6900);

    TreeView1 = named(new CheckTree(this), QStringLiteral("TreeView1"));
    place(TreeView1, 120, 120, 3900, 6000);
    // A screen reader reads the list by this name: no caption stands beside it.
    TreeView1->setAccessibleName(QStringLiteral("部门"));
    Frame1 = groupBox(this, "Frame1", "封帐信息", {4140, 60, 5340, 6060});
    Label1 = label(Frame1, "Label1", "封帐日期", {180, 360, 900, 270});
    dtDate = datePicker(Frame1, "dtDate", {1080, 300, 1800, 345}, QStringLiteral("yyyy-MM-dd"), QDate());
    Label2 = label(Frame1, "Label2", "封帐部门：", {180, 780, 4980, 270});
    Label3 = label(Frame1, "Label3", "封帐人：", {180, 1140, 4980, 270});
    MSFlexGrid1 = flexGrid(Frame1, "MSFlexGrid1", {180, 1500, 4980, 3780});
    Command2 = button(Frame1, "Command2", "封帐", {180, 5430, 1200, 420});
    Command1 = button(Frame1, "Command1", "解帐", {1560, 5430, 1200, 420});
    Command4 = button(Frame1, "Command4", "关闭", {3960, 5430, 1200, 420});

    StatusBar1 = new Shell::LoginStatusBar(
        this, QStringLiteral("StatusBar1"),
        {.panels = 8, .clockPanel = 7, .clock = Shell::Clock::AtStart, .qualifiedNames = true});
    place(StatusBar1, 0, 6240, 9600, 315);

    // The header set-up keeps its widths; then come one fixed column for the serial and a fixed
    // header row with no data rows below it.
    Forms::setHeaders(*MSFlexGrid1, closingColumns(), {.width = Forms::HeaderSetUp::Width::Kept});
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedRows(1);
    // closings_ is tied to this grid with ClosingSerial as its serial column; from here on the
    // list's rows change only through closings_.
    closings_.attach(MSFlexGrid1, ClosingSerial);

    // The handler reads the tree's selected key rather than the item it was passed.
    TreeView1->onNodeClick = [this](QTreeWidgetItem*) { TreeView1_NodeClick(TreeView1->selectedKey()); };
    TreeView1->onNodeCheck = [this](const QString& key, bool checked) { TreeView1_NodeCheck(key, checked); };
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

// A failed tree load is reported and the screen still opens, with an empty grid and today's date
// as the closing day.
void frm解封帐处理::Form_Load()
{
    Connection::CenterForm(this);
    StatusBar1->showLogin();
    Label3->setText(QStringLiteral("封帐人：") + Module1::LoginUserName);
    try {
        加载部门树();
    } catch (const Db::DbError& e) {
        MsgBox(errorBoxText(e), vbInformation, QStringLiteral("提示"));
    }
    MSFlexGrid1->setRows(1);
    dtDate->setDate(QDate::currentDate());
}

// Selects the tree's first key; an empty tree leaves no key selected.
void frm解封帐处理::加载部门树()
{
    DeptTree::fillChecks(TreeView1, Income::closingDepartments(), folderIcon(), leafIcon());
    const QStringList keys = TreeView1->keys();
    if (!keys.isEmpty())
        TreeView1->setSelectedKey(keys.front());
}

// The label names the node before the read, so when the read fails the label shows the new
// department while the grid still lists the previous one's closings.
void frm解封帐处理::TreeView1_NodeClick(const QString& key)
{
    if (key.isEmpty())
        return;
    Label2->setText(QStringLiteral("封帐部门：") + TreeView1->nodeText(key));
    std::vector<Income::Closing> closings;
    try {
        closings = Income::closingsOf(DeptTree::departmentOf(key));
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    closings_.setRows(std::move(closings), [this](FlexGrid& g, const std::vector<Income::Closing>& listed) {
        Forms::appendListRows(g, closingColumns(), listed, font(), 1, 90, GridWidths::Measure::WholePixels);
    });
}

// Only a node with children passes its tick down; the checked flag goes unused, because 子节点联动
// reads the node's own state.
void frm解封帐处理::TreeView1_NodeCheck(const QString& key, bool)
{
    if (!TreeView1->childKeys(key).isEmpty())
        子节点联动(key);
}

void frm解封帐处理::子节点联动(const QString& key)
{
    // Every node below follows, in one step.
    TreeView1->setChecked(TreeView1->descendantKeys(key), TreeView1->Checked(key));
}

// Each ticked node gives its department code, trimmed, so a parent and its child both ticked give
// both codes. Nothing is recorded without a tick and a Yes.
void frm解封帐处理::Command2_Click()
{
    QStringList codes;
    for (const QString& key : TreeView1->checkedKeys())
        codes << DeptTree::departmentOf(key).trimmed();
    if (codes.isEmpty()) {
        MsgBox(QStringLiteral("请选择封账部门"));
        return;
    }
    if (MsgBox(QStringLiteral("您确定要封帐吗？"), vbYesNo + vbExclamation, Platform::exeBaseName()) != vbYes)
        return;
    try {
        Income::closePeriod(codes, dtDate->date(), Module1::LoginUserCode);
    } catch (const Db::DbError& e) {
        MsgBox(errorBoxText(e) + QStringLiteral("\r\n本次封帐没有保存任何记录。"), vbInformation,
               QStringLiteral("提示"));
        return;
    }
    // The listed closings are dropped rather than read again, and a node click lists them anew.
    // The count closePeriod returns is not shown.
    closings_.clear();
}

// The first data row is the one removed, and closingsOf lists the newest date first. The code is
// read again by ID: if the closing is already gone the code is empty and the question names only
// the department. For example, code 0102 with name 财务科 gives [0102 财务科], and an empty code gives
// [财务科].
void frm解封帐处理::Command1_Click()
{
    if (closings_.empty())
        return;
    const int firstRow = MSFlexGrid1->FixedRows();
    const Income::Closing first = closings_.at(firstRow);
    const qint64 id = first.id;
    // The question names the closing removed, which may be a sub-department's.
    QString code;
    try {
        code = Income::closingDeptCode(id);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    const QString what = (code + QLatin1Char(' ') + first.deptName).trimmed();
    if (MsgBox(QStringLiteral("确定[") + what + QStringLiteral("]解帐吗？"), vbYesNo + vbExclamation,
               Platform::exeBaseName()) != vbYes)
        return;
    try {
        Income::removeClosing(id);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // The row leaves the list only after the delete has run; a failed delete keeps it.
    closings_.removeRow(firstRow);
}

void frm解封帐处理::Command4_Click()
{
    Screens::unload(this, false);
}

// Esc and the close box both arrive here, so they unload the screen just as 关闭 does.
void frm解封帐处理::reject()
{
    Command4_Click();
    // A close box has already taken the screen off the registry: end the
    // modal loop here.
    if (isVisible())
        QDialog::reject();
}
