/*
 * Maintains the bill manager groups, their members, and each group's managed departments and bill
 * types. Combo1 chooses a group, and Combo1_Click loads its members into List1 and its two grids
 * and records it in loadedGroup_; groupCommands offers the group commands only while the combo's
 * exact text still names that loaded group. The member boxes above the grids serve both adding a
 * member (memberEntry Adding, stored by 新数据) and changing the List1 member (保存数据). The department
 * tree, the post list, the bill-type list and the group panel are built when first opened, and
 * TreeView1 serves either the member's department or the department grid's editor, as treeServes
 * says.
 */
#include "bills/settings/BillManagerScreen.h"

#include "bills/settings/BillManagerScreenParts.h"
#include "bills/settings/ManagerGroups.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/CellEditor.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "shell/Connection.h"
#include "shell/DeptTree.h"
#include "shell/LoginStatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

using namespace BillsSettings;
using namespace Forms;
using Platform::toPixels;
using Platform::toTwips;

namespace {

// A picture button with a small down-pointing arrow.
QPushButton* arrowButton(QWidget* parent, const QString& name, const QRect& twips)
{
    // The same small ▼ arrow is used for the member's department and post and for both grid
    // pickers.
    auto* b = button(parent, name, QStringLiteral("▼"), twips);
    QFont f = b->font();
    f.setPointSize(6);
    b->setFont(f);
    return b;
}

// A cell editor in the selection colours, placed over its cell when it opens.
QLineEdit* cellEditor(QWidget* parent, const QString& name)
{
    auto* e = textBox(parent, name, {});
    e->setFrame(false);
    // The picker fills the cell; typed text would never be used.
    e->setReadOnly(true);
    // The highlight colours make the open editor look like a selected cell.
    e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(highlight); color: palette(highlighted-text); }"));
    return e;
}

} // namespace

frm票据管理人员设置::frm票据管理人员设置()
{
    setObjectName(QStringLiteral("frm票据管理人员设置"));
    setWindowTitle(QStringLiteral("票据管理人员设置"));
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(9);
    setFont(f);

    // The drop-downs and cell editors are placed when they open.
    Label1[5] = label(this, "Label1(5)", "票据管理组", {120, 165, 960, 255});
    Combo1 = comboBox(this, "Combo1", {1080, 120, 2880, 330});
    Command13 = button(this, "Command13", "管理组编辑", {4020, 105, 1140, 375});
    Label1[0] = label(this, "Label1(0)", "票据管理人列表", {120, 600, 1500, 255});
    List1 = listBox(this, "List1", {120, 870, 4980, 6075});
    Shape1 = panel(this, "Shape1", {5220, 120, 6600, 1440}, PanelLook::Box);
    Label1[1] = label(this, "Label1(1)", "管理人部门", {5340, 240, 960, 255});
    Text1 = textBox(this, "Text1", {6300, 210, 3900, 300});
    Command1 = arrowButton(this, "Command1", {10230, 210, 285, 300});
    Label1[3] = label(this, "Label1(3)", "管理人岗位", {5340, 660, 960, 255});
    Text3 = textBox(this, "Text3", {6300, 630, 3900, 300});
    Command9 = arrowButton(this, "Command9", {10230, 630, 285, 300});
    Check1[0] = checkBox(this, "Check1(0)", "入库处理", {6300, 1110, 1200, 300});
    Check1[1] = checkBox(this, "Check1(1)", "领用处理", {7560, 1110, 1200, 300});
    Check1[2] = checkBox(this, "Check1(2)", "核销处理", {8820, 1110, 1200, 300});
    Check1[3] = checkBox(this, "Check1(3)", "凭证审核", {10080, 1110, 1200, 300});
    Command3 = button(this, "Command3", "添加人员", {11970, 120, 1200, 375});
    Command5 = button(this, "Command5", "保存", {11970, 570, 1200, 375});
    Command6 = button(this, "Command6", "删除人员", {11970, 1020, 1200, 375});
    Label1[2] = label(this, "Label1(2)", "所管理部门", {5250, 1650, 900, 255});
    Label1[4] = label(this, "Label1(4)", "所管理票据类型", {9360, 1650, 1260, 255});
    MSFlexGrid1 = flexGrid(this, "MSFlexGrid1", {5220, 1920, 4065, 5025});
    MSFlexGrid2 = flexGrid(this, "MSFlexGrid2", {9255, 1890, 4005, 5025});
    Command4 = button(this, "Command4", "添加部门", {5820, 7050, 885, 375});
    Command18 = button(this, "Command18", "部门保存", {6750, 7050, 885, 375});
    Command7 = button(this, "Command7", "删除部门", {7680, 7050, 885, 375});
    Command10 = button(this, "Command10", "添加票据", {9390, 7050, 885, 375});
    Command19 = button(this, "Command19", "票据保存", {10320, 7050, 885, 375});
    Command11 = button(this, "Command11", "删除票据", {11250, 7050, 885, 375});
    Command8 = button(this, "Command8", "退出", {12270, 7050, 885, 375});
    Text2 = cellEditor(this, "Text2");
    Text4 = cellEditor(this, "Text4");
    Command2 = arrowButton(this, "Command2", {0, 0, 285, 285});
    Command12 = arrowButton(this, "Command12", {0, 0, 285, 285});
    Command1->setAccessibleName(QStringLiteral("选择管理人部门"));
    Command9->setAccessibleName(QStringLiteral("选择管理人岗位"));
    Command2->setAccessibleName(QStringLiteral("选择所管理部门"));
    Command12->setAccessibleName(QStringLiteral("选择所管理票据类型"));
    // The drop-downs are made when first opened, each taking its place in
    // the Tab order after the grids' arrows and any made before it.
    TreeView1.declare(this, QStringLiteral("TreeView1"), Text1, [this] {
        Forms::TreeView* tree = treeView(this, QStringLiteral("TreeView1"), {});
        setTabOrder(Command12, tree);
        // A click takes the node and hides the picker: keys only move in it.
        tree->setDropDown(true);
        tree->onNodeClick = [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); };
        // Filled from departments_, which 加载部门树 builds in Form_Load; if 加载部门树 runs again after the
        // tree exists, it refills the tree itself.
        DeptTree::fill(tree, departments_, leafIcon(), leafIcon());
        return tree;
    });
    // The two pick lists drop down: the arrows move, Enter, Space or a
    // click takes.
    List2.declare(this, QStringLiteral("List2"), Text3, [this] {
        QListWidget* list = dropDownList(this, QStringLiteral("List2"), {6300, 945, 3900, 2400});
        QWidget* tree = TreeView1.built();
        setTabOrder(tree ? tree : Command12, list);
        connect(list, &QListWidget::itemClicked, this, [this] { List2_Click(); });
        // posts_ holds the posts even before the list exists, and setPosts refills a list once it
        // is built.
        list->addItems(posts_);
        return list;
    });
    List3.declare(this, QStringLiteral("List3"), Command12, [this] {
        QListWidget* list = dropDownList(this, QStringLiteral("List3"), {});
        QWidget* before = List2.built();
        if (!before)
            before = TreeView1.built();
        setTabOrder(before ? before : Command12, list);
        connect(list, &QListWidget::itemClicked, this, [this] { List3_Click(); });
        // billTypes_ is read in Form_Load, and Form_Load also refills a list already built.
        list->addItems(billTypes_);
        return list;
    });
    // The group panel opens over the top of the member list, last in the
    // Tab order.
    Picture1.declare(this, QStringLiteral("Picture1"), Command13, [this] {
        QFrame* panel = overlayPanel(this, "Picture1", {120, 555, 4980, 1080});
        Label1[6] = label(panel, "Label1(6)", "管理组", {120, 165, 600, 255});
        Text5 = textBox(panel, "Text5", {780, 135, 4020, 300});
        Command16 = button(panel, "Command16", "新增", {780, 570, 900, 375});
        Command15 = button(panel, "Command15", "保存", {1800, 570, 900, 375});
        Command14 = button(panel, "Command14", "删除", {2820, 570, 900, 375});
        Command17 = button(panel, "Command17", "关闭", {3840, 570, 900, 375});
        // 新增 / 取消 switches the panel's mode; 关闭 closes it.
        setCloseButton(panel, Command17);
        panel->setStyleSheet(QStringLiteral("QFrame#Picture1 { background: #dfe9f5; }"));
        connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
        connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
        connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
        connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
        return panel;
    });
    StatusBar1 = Shell::plainStatusBar(this, "StatusBar1");
    place(StatusBar1, 0, 7530, 13305, 330);

    // Editable with NoInsert, typed text never becomes an item; chosenGroup treats any text that
    // differs from the current item's as no group.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // Every group and member command starts off; groupCommands and the member handlers turn them
    // on.
    enableAll({Command4, Command18, Command7, Command10, Command19, Command11, Command3, Command5, Command6}, false);
    // The grid editors, their arrows and Command1 stay hidden until they are used; Command9 is not
    // hidden.
    hideAll({Text2, Text4, Command2, Command12, Command1});
    // Each side pairs a grid with its editor, its arrow, and its add, save and delete buttons
    // (Command4, Command18 and Command7 for departments). Handlers index sides_ by DeptSide or
    // TypeSide.
    sides_[DeptSide] = {MSFlexGrid1, Text2, Command2, Command4, Command18, Command7};
    sides_[TypeSide] = {MSFlexGrid2, Text4, Command12, Command10, Command19, Command11};
    for (GridSide& s : sides_) {
        s.rows.attach(s.grid, ManagerParts::ColNumber);
        // A key moving to another row hides the editor as a click
        // elsewhere does: a pick or a delete never lands on a row the
        // editor is not over. Its picker goes with it.
        s.cellEditor = new CellEditor(s.grid, s.editor, CellEditor::RowLeft::KeepEdit);
        s.cellEditor->addCompanion(s.picker);
    }
    wire();
}

void frm票据管理人员设置::wire()
{
    // activated fires on a pick, not on typing. Typing only re-runs groupCommands, which turns the
    // group commands off as soon as the text stops naming loadedGroup_.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo1, &QComboBox::editTextChanged, this, [this] { groupCommands(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    // A click on any cell, Enter, Space or F2 opens a side's editor.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        g->setActiveColumns({FlexGrid::EveryColumn});
    connect(MSFlexGrid1, &FlexGrid::cellActivated, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid2, &FlexGrid::cellActivated, this, [this] { MSFlexGrid2_Click(); });
    // Each side's delete button goes off whenever its editor closes, for any reason.
    for (int which : {DeptSide, TypeSide})
        connect(sides_[size_t(which)].cellEditor, &CellEditor::closed, this, [this, which] {
            // Nothing to pick for or delete without the editor.
            sides_[size_t(which)].remove->setEnabled(false);
            // The type side only ever owns List3. TreeView1 is hidden only while it serves the
            // grid, so closing the department editor leaves a tree open for the member's
            // department.
            if (which == TypeSide)
                hideMade({List3.built()});
            else if (treeServes == TreeServes::Grid)
                hideMade({TreeView1.built()});
        });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
}

void frm票据管理人员设置::Form_Load()
{
    fixDialogFrame(this, 13305, 7860);
    prepareGrid(DeptSide, QStringLiteral("部门") + QString(49, QLatin1Char(' ')));
    prepareGrid(TypeSide, QStringLiteral("票据类型") + QString(43, QLatin1Char(' ')));
    // The first database error stops the later steps: a failed tree build leaves the groups and
    // bill types unloaded.
    try {
        加载部门树();
        fillGroups();
        // billTypes_ is rebuilt on every load. A List3 that is already built is refilled here; one
        // built later takes billTypes_ when it is made.
        billTypes_.clear();
        for (const BillTypeItem& t : loadBillTypeItems())
            billTypes_ << t.text();
        if (QListWidget* list = List3.built()) {
            list->clear();
            list->addItems(billTypes_);
        }
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

// ---- Groups ----------------------------------------------------------------

int frm票据管理人员设置::chosenGroup() const
{
    // Returns 0 when no item is current or the edit text differs from it, for example a name typed
    // over the chosen group's text. 0 stands for no group throughout the screen.
    int i = Combo1->currentIndex();
    if (i < 0 || Combo1->currentText() != Combo1->itemText(i))
        return 0;
    return Combo1->itemData(i).toInt();
}

void frm票据管理人员设置::fillGroups()
{
    // With signals blocked, clearing and refilling fires no activated or text signal, so
    // groupCommands is called explicitly at the end.
    QSignalBlocker block(Combo1);
    Combo1->clear();
    for (const GroupItem& g : loadGroups())
        Combo1->addItem(g.name, g.id);
    // No group is chosen after a refill, so the user has to pick one again.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    groupCommands();
}

// Commands that work on the chosen group are offered only while one is.
void frm票据管理人员设置::groupCommands()
{
    // The group must be both chosen and the one whose members and grids are loaded. A pick whose
    // load failed leaves loadedGroup_ at the earlier group, which keeps these commands off.
    bool group = chosenGroup() != 0 && chosenGroup() == loadedGroup_;
    enableAll({Command3, Command4, Command18, Command10, Command19}, group);
    // While the group holds, the two delete buttons are left alone, since they follow the cell
    // editors. Command5 goes off only while adding, because saving an existing member goes through
    // 保存数据 without the group.
    if (!group) {
        Command7->setEnabled(false);
        Command11->setEnabled(false);
        if (memberEntry == MemberEntry::Adding)
            Command5->setEnabled(false);
    }
}

void frm票据管理人员设置::Combo1_Click()
{
    int group = chosenGroup();
    // Typed text that names no item does nothing.
    if (!group)
        return;
    try {
        // List1 is cleared before the read, so a failure leaves an empty list and the earlier
        // loadedGroup_, and groupCommands below then keeps the group commands off.
        List1->clear();
        for (const MemberItem& m : groupMemberEntries(group)) {
            auto* item = new QListWidgetItem(m.text);
            item->setData(Qt::UserRole, m.id);
            List1->addItem(item);
        }
        loadedGroup_ = group;
        管理部门列表(group);
        管理票据类型列表(group);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    // Any member being added is dropped, and so are the pickers that were open for it.
    memberEntry = MemberEntry::None;
    groupCommands();
    Command7->setEnabled(false);
    Command11->setEnabled(false);
    // No member is chosen in the new list: nothing of the previous one stays.
    clearMember();
    Command5->setEnabled(false);
    Command6->setEnabled(false);
    hideMade({List2.built(), TreeView1.built(), Command1, Text2, Text4, Command2, Command12, List3.built()});
}

void frm票据管理人员设置::showPanel(bool on)
{
    // Hiding a panel that was never built does nothing.
    if (on) {
        Picture1->show();
        Picture1->raise();
    } else if (QFrame* panel = Picture1.built()) {
        panel->hide();
    }
    // The chooser waits while the panel works on the group it was opened for.
    Combo1->setEnabled(!on);
    Command13->setEnabled(!on);
}

void frm票据管理人员设置::Command13_Click()
{
    // The panel's boxes are made with it.
    Picture1.get();
    int group = chosenGroup();
    // With a group chosen, the panel opens on its name with 删除 enabled. With none, it opens ready
    // for a new name (the button reads 取消) and remembers no group.
    if (group) {
        Text5->setText(Combo1->currentText());
        Command16->setText(QStringLiteral("新增"));
        Command14->setEnabled(true);
        panelGroup = group;
    } else {
        Command16->setText(QStringLiteral("取消"));
        Command14->setEnabled(false);
        panelGroup.reset();
    }
    showPanel(true);
}

void frm票据管理人员设置::Command16_Click()
{
    // Without a chosen group the panel stays in its add state.
    if (!chosenGroup())
        return;
    // The button's text is the mode. Under 新增 the panel edits the group it shows; under 取消 it
    // takes a new name, and pressing 取消 goes back to the chosen group's name.
    if (Command16->text() == QStringLiteral("新增")) {
        Command16->setText(QStringLiteral("取消"));
        Command14->setEnabled(false);
        Text5->clear();
        Text5->setFocus();
    } else {
        Text5->setText(Combo1->currentText());
        Command14->setEnabled(true);
        Command16->setText(QStringLiteral("新增"));
    }
}

void frm票据管理人员设置::Command15_Click()
{
    // Names are stored trimmed; the database decides whether one is taken.
    const QString name = Text5->text().trimmed();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("请输入组名称"));
        return;
    }
    const QString taken = name + QStringLiteral(" 组名称已经存在，请重新输入新的名称");
    try {
        if (Command16->text() == QStringLiteral("取消")) {
            std::optional<int> id = addGroup(name);
            // addGroup gives no id when the name is taken.
            if (!id) {
                MsgBox(taken);
                return;
            }
            // Appended, not chosen.
            QSignalBlocker block(Combo1);
            // The index and the edit text are put back after addItem, so the chosen group, and
            // chosenGroup's match, stay as they were.
            int index = Combo1->currentIndex();
            QString text = Combo1->currentText();
            Combo1->addItem(name, *id);
            Combo1->setCurrentIndex(index);
            Combo1->setEditText(text);
        } else {
            // The group's own name, unchanged, is taken too.
            if (name == Combo1->currentText() || !renameGroup(panelGroup.value_or(0), name)) {
                MsgBox(taken);
                return;
            }
            QSignalBlocker block(Combo1);
            Combo1->setItemText(Combo1->currentIndex(), name);
            Combo1->setEditText(name);
        }
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // After a refusal or an error the panel stays open, so the name can be corrected.
    showPanel(false);
}

void frm票据管理人员设置::Command14_Click()
{
    // Only when the panel was opened on a chosen group, the one case that sets panelGroup.
    if (!panelGroup)
        return;
    if (MsgBox(QStringLiteral("是否要删除 ") + Text5->text() + QStringLiteral(" 这个组？"), vbYesNo) != vbYes)
        return;
    try {
        deleteGroup(*panelGroup);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // The group's members, departments and bill types went with it.
    loadedGroup_ = 0;
    memberEntry = MemberEntry::None;
    List1->clear();
    cutGrids();
    try {
        // fillGroups leaves no group chosen, so groupCommands turns the group commands off.
        fillGroups();
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    Command5->setEnabled(false);
    Command6->setEnabled(false);
    showPanel(false);
}

void frm票据管理人员设置::Command17_Click()
{
    showPanel(false);
}

// ---- Members ---------------------------------------------------------------

void frm票据管理人员设置::加载部门树()
{
    DeptTree::Options o;
    departments_ = DeptTree::build(o);
    // A tree that is already built is refilled with the new departments.
    if (Forms::TreeView* tree = TreeView1.built())
        DeptTree::fill(tree, departments_, leafIcon(), leafIcon());
}

void frm票据管理人员设置::Command3_Click()
{
    // Adding needs a chosen group. The boxes are cleared and both arrows shown, and any open
    // pickers are hidden.
    if (!chosenGroup())
        return;
    Text1->clear();
    Text3->clear();
    setPosts({});
    Command1->show();
    Command1->raise();
    Command9->show();
    Command9->raise();
    hideMade({TreeView1.built(), List2.built()});
    for (QCheckBox* c : Check1)
        c->setChecked(false);
    // With memberEntry at Adding, Command5 stores a new member through 新数据 instead of changing the
    // chosen one.
    memberEntry = MemberEntry::Adding;
    Text1->setFocus();
    Command5->setEnabled(true);
    // There is no stored member to delete while adding.
    Command6->setEnabled(false);
}

void frm票据管理人员设置::clearMember()
{
    // Unlike Command3_Click, it leaves the arrows and memberEntry as they are.
    Text1->clear();
    Text3->clear();
    setPosts({});
    for (QCheckBox* c : Check1)
        c->setChecked(false);
}

void frm票据管理人员设置::Command1_Click()
{
    Forms::TreeView* tree = TreeView1.get();
    if (tree->isVisible()) {
        tree->hide();
        return;
    }
    QRect label = twipsRect(Label1[1]);
    QRect box = twipsRect(Text1);
    // With the constructor's places, the tree starts at Label1(1)'s left edge (5340), sits 15
    // below Text1's bottom (210 + 300 + 15 = 525) and reaches Text1's right edge (6300 + 3900), so
    // it is 4860 wide and 6105 high.
    place(tree, label.left(), box.top() + box.height() + 15, box.left() + box.width() - label.left(), 6105);
    treeServes = TreeServes::Member;
    tree->popUp();
}

void frm票据管理人员设置::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // For the member, the node text becomes the department, and the posts are reread for it; a
    // failed read keeps the department and shows the error.
    if (treeServes == TreeServes::Member) {
        Text1->setText(node->text(0));
        TreeView1->hide();
        try {
            岗位列表();
        } catch (const Db::DbError& e) {
            showDbError(e);
        }
        return;
    }
    TreeView1->hide();
    // A node clicked after the department editor has closed is dropped.
    if (!sides_[DeptSide].cellEditor->isOpen())
        return;
    Text2->setText(node->text(0));
    pick(DeptSide, Text2->text());
}

void frm票据管理人员设置::岗位列表()
{
    // Reads the posts for word 0 of Text1's text and replaces posts_ and any built List2; a
    // database error goes to the caller, and every caller catches it.
    setPosts(departmentPostTexts(word(Text1->text(), 0)));
}

void frm票据管理人员设置::setPosts(const QStringList& posts)
{
    posts_ = posts;
    if (QListWidget* list = List2.built()) {
        list->clear();
        list->addItems(posts_);
    }
}

void frm票据管理人员设置::hideMade(std::initializer_list<QWidget*> controls)
{
    // Null entries, the pickers never built, are skipped.
    for (QWidget* w : controls)
        if (w)
            w->hide();
}

void frm票据管理人员设置::Command9_Click()
{
    QListWidget* list = List2.get();
    if (list->isVisible())
        list->hide();
    else
        popUp(list);
}

void frm票据管理人员设置::List2_Click()
{
    // A click with no current item still closes the list.
    if (QListWidgetItem* item = List2->currentItem())
        Text3->setText(item->text());
    List2->hide();
}

qint64 frm票据管理人员设置::chosenMemberId() const
{
    QListWidgetItem* item = List1->currentItem();
    // 0 when no item is both current and selected, as after the current item is cleared.
    return item && item->isSelected() ? item->data(Qt::UserRole).toLongLong() : 0;
}

void frm票据管理人员设置::chooseMember(QListWidgetItem* item)
{
    if (!item)
        return;
    // readMember gives nothing for a member that is no longer stored; the boxes and buttons then
    // stay as they were.
    std::optional<MemberRow> m = readMember(item->data(Qt::UserRole).toLongLong());
    if (!m)
        return;
    Text1->setText(m->dept);
    Text3->setText(postText(m->post, m->postName, m->holder));
    // The four rights follow Check1's order: 入库处理, 领用处理, 核销处理, 凭证审核.
    for (size_t i = 0; i < 4; ++i)
        Check1[i]->setChecked(m->rights[i]);
    // The post list is reread for the member's department; a failure goes to List1_Click, which
    // shows it, before the buttons below are enabled.
    岗位列表();
    Command5->setEnabled(true);
    Command6->setEnabled(true);
}

void frm票据管理人员设置::List1_Click()
{
    try {
        chooseMember(List1->currentItem());
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

// The department box needs a space, the code-and-name form the tree gives, and the post must parse
// with parsePostText; otherwise it refuses before any database call.
void frm票据管理人员设置::Command5_Click()
{
    // Typed texts must keep the forms the lists give.
    if (Text1->text().isEmpty() || !Text1->text().contains(QLatin1Char(' '))) {
        MsgBox(QStringLiteral("请确定票据管理人所在部门"));
        return;
    }
    if (Text3->text().isEmpty() || !parsePostText(Text3->text())) {
        MsgBox(QStringLiteral("请确定票据管理人的岗位"));
        return;
    }
    try {
        if (memberEntry == MemberEntry::Adding) {
            // The group may have stopped being chosen since adding began, and then the save stops
            // without a message.
            if (!chosenGroup() || !新数据())
                return;
            // After the add, the form changes the new member, whom 新数据 has selected.
            memberEntry = MemberEntry::None;
            hideMade({TreeView1.built(), List2.built()});
            Command1->hide();
            Command6->setEnabled(true);
            Text2->hide();
            Command2->hide();
            Command7->setEnabled(false);
        } else {
            // 保存数据 refuses silently when no member is selected.
            if (!保存数据())
                return;
            hideAll({Text2, Command2, Text4, Command12});
        }
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

namespace {

// Rights are in Check1's order, the same order chooseMember reads them back in.
Rights rightsOf(const std::array<QCheckBox*, 4>& boxes)
{
    Rights r{};
    for (size_t i = 0; i < 4; ++i)
        r[i] = boxes[i]->isChecked();
    return r;
}

QString entryFromBoxes(const QString& deptText, const QString& postText)
{
    // The list text is word 1 of each box joined by one space.
    return word(deptText, 1) + QLatin1Char(' ') + word(postText, 1);
}

// Tells why a member was not stored; true when it was.
bool memberSaved(MemberResult r)
{
    switch (r) {
    case MemberResult::Saved:
        return true;
    case MemberResult::UnknownDepartment:
        MsgBox(QStringLiteral("票据管理人所在部门不存在，请重新选择部门"));
        break;
    case MemberResult::UnknownPost:
        MsgBox(QStringLiteral("所选岗位不属于票据管理人所在部门，请重新选择岗位"));
        break;
    case MemberResult::AlreadyMember:
        MsgBox(QStringLiteral("该岗位已是本组的票据管理人"));
        break;
    case MemberResult::NotFound:
        MsgBox(QStringLiteral("该票据管理人已不存在"));
        break;
    }
    // Each refusal shows its own message and gives false.
    return false;
}

} // namespace

bool frm票据管理人员设置::新数据()
{
    int group = chosenGroup();
    auto post = parsePostText(Text3->text());
    if (!group || !post)
        return false;
    // Gives false without a message if the group or the post is missing; Command5_Click has
    // checked both beforehand.
    MemberSave saved = addMember(group, Text1->text(), post->code, post->holder, rightsOf(Check1));
    if (!memberSaved(saved.result))
        return false;
    // The new item is appended, made current and read back through chooseMember, which fills the
    // boxes from the stored row and enables 保存 and 删除人员.
    auto* item = new QListWidgetItem(entryFromBoxes(Text1->text(), Text3->text()));
    item->setData(Qt::UserRole, saved.id);
    List1->addItem(item);
    List1->setCurrentItem(item);
    chooseMember(item);
    return true;
}

bool frm票据管理人员设置::保存数据()
{
    // updateMember takes only the post, holder and rights; the department box only reaches the
    // list text below.
    qint64 id = chosenMemberId();
    auto post = parsePostText(Text3->text());
    if (!id || !post)
        return false;
    if (!memberSaved(updateMember(id, post->code, post->holder, rightsOf(Check1))))
        return false;
    // The current item exists here, since a nonzero id came from it.
    List1->currentItem()->setText(entryFromBoxes(Text1->text(), Text3->text()));
    return true;
}

void frm票据管理人员设置::Command6_Click()
{
    qint64 id = chosenMemberId();
    if (!id)
        return;
    if (MsgBox(QStringLiteral("确认要删除 ") + Text3->text() + QStringLiteral(" 这个票据管理人"), vbYesNo) != vbYes)
        return;
    try {
        deleteMember(id);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // takeItem removes the item from List1, and delete frees it.
    delete List1->takeItem(List1->currentRow());
    List1->setCurrentItem(nullptr);
    // The group keeps its departments and bill types.
    cutGrids();
    try {
        // The grids are reloaded for loadedGroup_ after cutGrids; a failure shows the error and
        // leaves them cut.
        管理部门列表(loadedGroup_);
        管理票据类型列表(loadedGroup_);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    Text1->clear();
    Text3->clear();
    hideMade({TreeView1.built(), List2.built(), List3.built(), Command1, Command9});
    Command6->setEnabled(false);
    // 保存 stays on only while a new member is being entered.
    Command5->setEnabled(memberEntry == MemberEntry::Adding);
}

void frm票据管理人员设置::Command8_Click()
{
    Screens::unload(this);
}
