/*
 * Keeps the register of tax-control machines. A tree of machine numbers sits on the left, the
 * chosen machine's fields on the right, and buttons add, save, delete and set a start or stop
 * date. Clicking a machine leaf reads that machine through showMachine. Each write goes through
 * the TaxMachines functions and ends in showStored, which rebuilds the tree and shows the stored
 * machine again. The add mode is held only in Command2's caption, read by adding(). The department
 * picker and the date panel are made on first use; the chosen department's code travels in
 * Text2Tag while Text2 shows its name.
 */
#include "bills/settings/TaxMachineScreen.h"

#include "bills/settings/ManagerGroups.h"
#include "bills/settings/TaxMachines.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "shell/DeptTree.h"
#include "shell/GroupTree.h"
#include "shell/Helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace BillsSettings;
using namespace Forms;

namespace {

// The root carries this key and each machine leaf its number followed by MachineKeySuffix; that
// suffix is how a click tells a leaf from the root.
const QString RootKey = QStringLiteral("Z");
const QString MachineKeySuffix = QStringLiteral("H");
// The department picker's node keys: this prefix and the department code.
const QString PickerKeyPrefix = QStringLiteral("B");

// The caption doubles as the add-mode flag, so adding() and the buttons compare against exactly
// these texts.
QString captionAdd()
{
    return QStringLiteral("新增");
}
QString captionCancel()
{
    return QStringLiteral("取消");
}

// Validation and trapped errors of the save and delete: information icon,
// the program's name as title.
void notice(const QString& text)
{
    // Validation messages and trapped save and delete errors come here; other database failures
    // use showDbError.
    MsgBox(text, vbInformation, Platform::exeBaseName());
}

} // namespace

frm税控机设置::frm税控机设置()
{
    setObjectName(QStringLiteral("frm税控机设置"));
    setWindowTitle(QStringLiteral("税控机设置"));

    const Qt::Alignment right = Qt::AlignRight;
    // Positions are in twips: left, top, width, height.
    TreeView1 = treeView(this, "TreeView1", {120, 120, 2520, 4680});
    // A screen reader reads the list by this name: no caption stands beside it.
    TreeView1->setAccessibleName(QStringLiteral("税控机"));
    Check1 = checkBox(this, "Check1", "显示终止使用数据", {120, 4860, 2520, 300});
    Label1[0] = label(this, "Label1(0)", "税控机编号", {2700, 150, 1140, 300}, right);
    Text1 = textBox(this, "Text1", {3900, 150, 4440, 300});
    Label1[1] = label(this, "Label1(1)", "使用部门", {2700, 570, 1140, 300}, right);
    Text2 = textBox(this, "Text2", {3900, 570, 4110, 300});
    Command1 = button(this, "Command1", "…", {8040, 570, 300, 300});
    Command1->setAccessibleName(QStringLiteral("选择使用部门"));
    Label1[2] = label(this, "Label1(2)", "对应票据类型", {2700, 990, 1140, 300}, right);
    Combo1 = comboBox(this, "Combo1", {3900, 990, 4440, 300});
    Label1[3] = label(this, "Label1(3)", "税 控 码", {2700, 1410, 1140, 300}, right);
    Text3 = textBox(this, "Text3", {3900, 1410, 4440, 300});
    Label1[4] = label(this, "Label1(4)", "税务登记号", {2700, 1830, 1140, 300}, right);
    Text4 = textBox(this, "Text4", {3900, 1830, 4440, 300});
    Label1[5] = label(this, "Label1(5)", "开户银行", {2700, 2250, 1140, 300}, right);
    Text5 = textBox(this, "Text5", {3900, 2250, 4440, 300});
    Label1[6] = label(this, "Label1(6)", "银行帐号", {2700, 2670, 1140, 300}, right);
    Text6 = textBox(this, "Text6", {3900, 2670, 4440, 300});
    Label1[7] = label(this, "Label1(7)", "启用日期", {2700, 3090, 1140, 300}, right);
    Text7 = textBox(this, "Text7", {3900, 3090, 1560, 300});
    Label1[8] = label(this, "Label1(8)", "停用日期", {5580, 3090, 1140, 300}, right);
    Text8 = textBox(this, "Text8", {6780, 3090, 1560, 300});
    Label3 = label(this, "Label3", "说明：设置了使用部门后才能设置启用日期", {3900, 3540, 4440, 300});
    Command2 = button(this, "Command2", captionAdd(), {2820, 4800, 1020, 375});
    Command3 = button(this, "Command3", "确定", {3960, 4800, 1020, 375});
    Command4 = button(this, "Command4", "删除", {5100, 4800, 1020, 375});
    Command5 = button(this, "Command5", "启用", {6240, 4800, 1020, 375});
    Command6 = button(this, "Command6", "关闭", {7380, 4800, 1020, 375});
    // The department picker lies over the fields below the department box.
    TreeView2.declare(this, QStringLiteral("TreeView2"), Text2, [this] {
        // Runs when the picker is first needed. It fills from pickerNodes_, which stays empty if
        // loading failed before fillDepartmentPicker.
        Forms::TreeView* tree = treeView(this, "TreeView2", {3900, 885, 4440, 3360});
        // Puts the picker after 关闭 in the Tab order.
        setTabOrder(Command6, tree);
        // A click takes the node and hides the picker: keys only move in it.
        tree->setDropDown(true);
        tree->onNodeClick = [this](QTreeWidgetItem* n) { TreeView2_NodeClick(n); };
        DeptTree::fill(tree, pickerNodes_, leafIcon(), leafIcon());
        return tree;
    });
    Frame1.declare(this, QStringLiteral("Frame1"), Command5, [this] {
        QFrame* frame = panel(this, "Frame1", {4860, 2160, 3480, 1320}, PanelLook::Box, true);
        Label2 = label(frame, "Label2", "启用日期", {120, 180, 960, 300});
        // Shown in the client's short date, as the application's locale gives it.
        DTPicker1 = datePicker(frame, "DTPicker1", {1140, 180, 2220, 300}, QString());
        Command7 = button(frame, "Command7", "确定", {1140, 750, 1020, 375});
        Command8 = button(frame, "Command8", "取消", {2280, 750, 1020, 375});
        // Escape closes the date panel by its 取消.
        setCloseButton(frame, Command8);
        // In the Tab order where it stood when made with the screen: after the picker.
        QWidget* before = TreeView2.built();
        // When the picker has not been made yet, the panel's controls follow 关闭 instead.
        if (!before)
            before = Command6;
        for (QWidget* w : std::initializer_list<QWidget*>{DTPicker1, Command7, Command8}) {
            setTabOrder(before, w);
            before = w;
        }
        connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
        connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
        return frame;
    });

    // The department comes from the picker only; the box shows its name.
    Text2->setReadOnly(true);
    // The date boxes only display; dates are written through the 启用/停用 panel.
    Text7->setEnabled(false);
    Text8->setEnabled(false);
    Label3->setStyleSheet(QStringLiteral("color: red;"));
    // Stays off until showMachine finds a machine whose state allows a date.
    Command5->setEnabled(false);

    TreeView1->onNodeClick = [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); };
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

void frm税控机设置::Form_Load()
{
    fixDialogFrame(this, 8520, 5460);
    Connection::CenterForm(this);
    // A failure ends the loading; the screen opens with what was built.
    try {
        // Items read "code name". showMachine and the save get the code back with codeOfText.
        Combo1->clear();
        for (const BillTypeName& t : loadBillTypeNames())
            Combo1->addItem(t.code + QLatin1Char(' ') + t.name);
        // No item is chosen until a machine is shown, so a new machine must have its type picked.
        Combo1->setCurrentIndex(-1);
        刷新税控机列表();
        fillDepartmentPicker();
    } catch (const Db::DbError& e) {
        // Loading errors show the number and text joined by a space, in a plain box.
        MsgBox(errorNumberAndText(e, QStringLiteral(" ")), vbOKOnly);
    }
}

void frm税控机设置::fillDepartmentPicker()
{
    DeptTree::Options o;
    // Only departments and parents valid today. Each key is PickerKeyPrefix followed by the
    // department code.
    o.departments = DeptTree::Departments::ValidOnDay;
    o.parents = DeptTree::Parents::ValidOnDay;
    o.day = QDate::currentDate();
    o.keyPrefix = PickerKeyPrefix;
    pickerNodes_ = DeptTree::build(o);
    // A picker that already exists is refilled here; otherwise its builder fills it from
    // pickerNodes_ when first made.
    if (Forms::TreeView* tree = TreeView2.built())
        DeptTree::fill(tree, pickerNodes_, leafIcon(), leafIcon());
}

bool frm税控机设置::adding() const
{
    // Add mode is exactly the state in which Command2 reads 取消.
    return Command2->text() == captionCancel();
}

void frm税控机设置::刷新税控机列表()
{
    // The numbers are read before the tree is cleared, so a database error leaves the old tree in
    // place.
    const QStringList numbers = machineNumbers(Check1->isChecked());
    TreeView1->clear();
    // Every node of the screen's trees shows its one tree picture.
    QTreeWidgetItem* root = treeNode(QStringLiteral("税控机列表"), DeptTree::KeyRole, RootKey, leafIcon());
    QList<QTreeWidgetItem*> children;
    for (const QString& n : numbers)
        children.push_back(treeNode(n, DeptTree::KeyRole, n + MachineKeySuffix, leafIcon()));
    root->addChildren(children);
    TreeView1->addTopLevelItem(root);
    root->setExpanded(true);
    // Clicking the root leaves add mode and turns 启用 off, but leaves the fields as they are, since
    // the root key lacks the machine suffix.
    TreeView1_NodeClick(root);
    TreeView1->setCurrentItem(root);
}

void frm税控机设置::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    Command2->setText(captionAdd());
    Command4->setEnabled(true);
    // 启用 waits for a machine; showing one sets it by the machine's state.
    Command5->setEnabled(false);
    // The root and a null node stop here, after the buttons have been reset.
    if (!node || !DeptTree::keyOf(node).endsWith(MachineKeySuffix))
        return;
    try {
        // The leaf's text is the machine number.
        showMachine(node->text(0));
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

bool frm税控机设置::showMachine(const QString& number)
{
    std::optional<TaxMachine> m = readMachine(number);
    // A machine not read leaves the fields as they were. That includes one whose 使用单位 has no row
    // in 职能部门new, since readMachine inner-joins it.
    if (!m)
        return false;
    Text1->setText(m->number);
    Text2->setText(m->deptName);
    Text2Tag = m->deptCode;
    // A bill type that is not among the items leaves no item chosen, so a
    // save cannot carry another machine's type.
    int item = -1;
    if (!m->billType.isEmpty())
        for (int i = 0; i < Combo1->count(); ++i)
            if (codeOfText(Combo1->itemText(i)) == m->billType) {
                item = i;
                break;
            }
    Combo1->setCurrentIndex(item);
    Text3->setText(m->taxCode);
    Text4->setText(m->taxRegNo);
    Text5->setText(m->bank);
    Text6->setText(m->account);
    Text7->setText(Shell::shortDate(m->start));
    Text8->setText(Shell::shortDate(m->end));
    // A machine never started offers 启用 and one running offers 停用. Any stop date turns the button
    // off, since machineState counts every end date as stopped.
    switch (machineState(m->start, m->end)) {
    case MachineState::NotStarted:
        Command5->setText(QStringLiteral("启用"));
        Command5->setEnabled(true);
        break;
    case MachineState::InService:
        Command5->setText(QStringLiteral("停用"));
        Command5->setEnabled(true);
        break;
    case MachineState::Stopped:
        Command5->setText(QStringLiteral("启用"));
        Command5->setEnabled(false);
        break;
    }
    return true;
}

void frm税控机设置::showStored(const QString& number)
{
    // The rebuild resets the buttons through the root click; showMachine then sets 启用/停用 for this
    // machine.
    刷新税控机列表();
    // No node is selected when the machine is missing from the rebuilt tree, for example when it
    // has stopped and stopped machines are hidden.
    if (QTreeWidgetItem* node = DeptTree::findKey(TreeView1, number + MachineKeySuffix))
        TreeView1->setCurrentItem(node);
    showMachine(number);
}

void frm税控机设置::clearFields()
{
    // Leaves Combo1 and Text2Tag untouched; callers that need those cleared clear them themselves.
    for (QLineEdit* e : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        e->clear();
}

void frm税控机设置::Check1_Click()
{
    try {
        刷新税控机列表();
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm税控机设置::Command1_Click()
{
    TreeView2->togglePopUp();
}

void frm税控机设置::TreeView2_NodeClick(QTreeWidgetItem* node)
{
    // A node without text is ignored and the picker stays open.
    if (!node || node->text(0).isEmpty())
        return;
    Text2->setText(DeptTree::departmentName(node->text(0)));
    // The code is taken from the node's key without PickerKeyPrefix; the shown name comes from the
    // node's text.
    Text2Tag = DeptTree::departmentOf(node, PickerKeyPrefix);
    TreeView2->hide();
}

void frm税控机设置::Command2_Click()
{
    // Entering add mode clears the text fields and turns delete and dates off. Leaving it turns
    // delete back on but keeps the cleared fields.
    if (!adding()) {
        Command2->setText(captionCancel());
        clearFields();
        Command4->setEnabled(false);
        Command5->setEnabled(false);
    } else {
        // The fields were cleared for the new machine: none is chosen.
        Command2->setText(captionAdd());
        Command4->setEnabled(true);
        Command5->setEnabled(false);
    }
}

void frm税控机设置::Command3_Click()
{
    const QString number = Text1->text().trimmed();
    if (number.isEmpty()) {
        notice(QStringLiteral("税控机编号不能为空，请输入税控机编号！"));
        return;
    }
    // The check is on the shown name; the code saved is Text2Tag.
    if (Text2->text().isEmpty()) {
        notice(QStringLiteral("请选择税控机对应部门！"));
        return;
    }
    MachineFields f;
    f.number = number;
    f.deptCode = Text2Tag;
    // Taken from the combo's text now. The check that an item is chosen comes later, after the
    // number check in add mode.
    f.billType = codeOfText(Combo1->currentText());
    f.taxCode = Text3->text().trimmed();
    f.taxRegNo = Text4->text().trimmed();
    f.bank = Text5->text().trimmed();
    f.account = Text6->text().trimmed();
    try {
        if (adding()) {
            // This quick check gives the message early; addMachine checks the number again under
            // its lock.
            if (machineExists(number)) {
                notice(QStringLiteral("已存在相同编号的税控机，请重新设置！"));
                return;
            }
            if (Combo1->currentIndex() < 0) {
                notice(QStringLiteral("请选择税控机对应票据类型！"));
                return;
            }
            // Another client may have added the number meanwhile.
            if (!addMachine(f)) {
                notice(QStringLiteral("已存在相同编号的税控机，请重新设置！"));
                return;
            }
            // Add mode is left before the stored machine is shown.
            Command2->setText(captionAdd());
            showStored(number);
            return;
        }
        // In edit mode, the number in Text1 names the row to update and is compared with what is
        // stored now.
        std::optional<TaxMachine> stored = readMachine(number);
        if (!stored) {
            // The machine is gone or no longer joins a known department; the list is rebuilt with
            // no message.
            刷新税控机列表();
            return;
        }
        if (Combo1->currentIndex() < 0) {
            notice(QStringLiteral("请选择税控机对应票据类型！"));
            return;
        }
        // Compares the department, bill type and the four texts; the number is the key, not a
        // field.
        if (!changesMachine(*stored, f)) {
            notice(QStringLiteral("税控机信息没有改变，不需要保存"));
            return;
        }
        if (MsgBox(QStringLiteral("确定要修改当前税控机信息吗？"), vbInformation | vbYesNo, QStringLiteral("提醒")) ==
            vbYes) {
            // Its row count is not checked here; the redisplay shows what is stored.
            updateMachine(f);
            showStored(number);
        } else {
            // Declining rebuilds the list, which resets the buttons but leaves the edited fields
            // showing.
            刷新税控机列表();
        }
    } catch (const Db::DbError& e) {
        notice(errorNumberAndText(e));
    }
}

void frm税控机设置::Command4_Click()
{
    const QString number = Text1->text().trimmed();
    if (number.isEmpty()) {
        notice(QStringLiteral("请选择要删除的税控机编号！"));
        return;
    }
    // Asks before any database work; any answer but Yes stops.
    if (MsgBox(QStringLiteral("确定要删除该税控机吗？正在使用的税控机不能删除！"), vbExclamation | vbYesNo,
               QStringLiteral("提醒")) != vbYes)
        return;
    try {
        // Each refusal names the number and leaves the fields as they are.
        switch (deleteMachine(number)) {
        case DeleteResult::InService:
            notice(QStringLiteral("编号为 '%1'的税控机正在使用，不能删除！").arg(number));
            return;
        case DeleteResult::UsedByBook:
            notice(QStringLiteral("编号为 '%1'的税控机已有票据簿使用，不能删除！").arg(number));
            return;
        case DeleteResult::NotFound:
            notice(QStringLiteral("编号为 '%1'的税控机不存在！").arg(number));
            return;
        case DeleteResult::Deleted:
            break;
        }
        MsgBox(QStringLiteral("编号为 '%1'的税控机已经删除！").arg(number));
        刷新税控机列表();
        // The machine is gone: nothing of it stays in the fields.
        clearFields();
        Combo1->setCurrentIndex(-1);
        Text2Tag.clear();
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm税控机设置::Command5_Click()
{
    // get() makes the panel on first use, whereas built() stays null until then.
    QFrame* frame = Frame1.get();
    // The label follows the button: 停用 asks for a stop date, any other caption for a start date.
    Label2->setText(Command5->text() == QStringLiteral("停用") ? QStringLiteral("停用日期")
                                                               : QStringLiteral("启用日期"));
    frame->show();
    frame->raise();
}

void frm税控机设置::Command7_Click()
{
    const QString number = Text1->text().trimmed();
    // Any caption other than 启用 writes a stop date.
    MachineDate which = Command5->text() == QStringLiteral("启用") ? MachineDate::Start : MachineDate::Stop;
    try {
        // The row must match both the number and the department in Text2Tag. NotFound is not
        // reported; it ends like a write, hiding the panel and showing the machine again.
        if (setMachineDate(number, Text2Tag, which, DTPicker1->date()) == DateResult::StopBeforeStart) {
            notice(QStringLiteral("停用日期不能早于启用日期，请重新选择！"));
            return;
        }
        // The panel stays open only when the stop date is before the start, so another date can be
        // chosen.
        if (QFrame* frame = Frame1.built())
            frame->hide();
        showStored(number);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm税控机设置::Command8_Click()
{
    if (QFrame* frame = Frame1.built())
        frame->hide();
}

void frm税控机设置::Command6_Click()
{
    // Closing goes through Screens::unload.
    Screens::unload(this);
}
