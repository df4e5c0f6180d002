/*
 * Builds the sharing screen's widgets and wires their signals to the handlers. Form_Load then
 * sizes and centres the window and fills the department tree and the issuing combo, with no
 * issuing department chosen. Choosing one loads its stored sharing list. The arrow buttons and
 * double-clicks change only the list on screen, and 确定 writes that list back whole through
 * saveSharing. Database errors are shown in a message and the screen stays open.
 */
#include "bills/settings/BookSharingScreen.h"

#include "bills/settings/BookSharing.h"
#include "bills/settings/ManagerGroups.h"
#include "platform/Forms.h"
#include "shell/DeptTree.h"
#include "shell/Helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace BillsSettings;
using namespace Forms;

frm票据簿共用设置::frm票据簿共用设置()
{
    setObjectName(QStringLiteral("frm票据簿共用设置"));
    setWindowTitle(QStringLiteral("票据簿共用设置"));

    Label1 = label(this, "Label1", "领用部门", {120, 150, 900, 300});
    Combo1 = comboBox(this, "Combo1", {1020, 150, 3600, 300});
    Label2 = label(this, "Label2", "选择部门", {120, 600, 1200, 255});
    TreeView1 = treeView(this, "TreeView1", {120, 870, 3600, 4200});
    Command1[0] = button(this, "Command1(0)", ">", {3900, 2100, 600, 375});
    Command1[1] = button(this, "Command1(1)", "<", {3900, 2700, 600, 375});
    Command1[2] = button(this, "Command1(2)", "<<", {3900, 3300, 600, 375});
    // What the arrow buttons do, for a screen reader.
    Command1[0]->setAccessibleName(QStringLiteral("加入共用部门"));
    Command1[1]->setAccessibleName(QStringLiteral("移出共用部门"));
    Command1[2]->setAccessibleName(QStringLiteral("全部移出共用部门"));
    Label3 = label(this, "Label3", "共用部门", {4680, 600, 1200, 255});
    List1 = listBox(this, "List1", {4680, 870, 3600, 4200});
    Command2 = button(this, "Command2", "确定", {6000, 5250, 1080, 375});
    Command3 = button(this, "Command3", "退出", {7200, 5250, 1080, 375});

    // The index is captured by value so Command1_Click can tell the buttons apart: 0 adds, 1
    // removes, 2 clears.
    for (int i = 0; i < 3; ++i)
        connect(Command1[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    // activated is emitted only when the user makes a choice, so the setCurrentIndex(-1) in
    // DataToCombo loads no list.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1_DblClick(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frm票据簿共用设置::Form_Load()
{
    fixDialogFrame(this, 8400, 5820);
    Connection::CenterForm(this);
    // If buildTree throws, DataToCombo never runs and the combo stays empty.
    try {
        buildTree();
        DataToCombo();
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm票据簿共用设置::buildTree()
{
    DeptTree::Options o;
    o.order = DeptTree::SiblingOrder::Seq;
    // The nodes' texts are the items compared later with canAddSharing.
    auto items = DeptTree::fill(TreeView1, DeptTree::build(o), folderIcon(), leafIcon());
    // Selecting the first node lets ">" add something straight away; an empty tree leaves nothing
    // selected.
    if (!items.empty())
        TreeView1->setCurrentItem(items.front());
}

void frm票据簿共用设置::DataToCombo()
{
    Combo1->clear();
    Combo1->addItems(issuingDepartmentItems());
    // With no item chosen, issuingCode is empty, so 确定 does nothing until the user picks a
    // department.
    Combo1->setCurrentIndex(-1);
}

QString frm票据簿共用设置::issuingCode() const
{
    // The check is on the index, not the text; codeOfText cuts "01 X" to "01".
    return Combo1->currentIndex() < 0 ? QString() : codeOfText(Combo1->currentText());
}

QStringList frm票据簿共用设置::listItems() const
{
    QStringList items;
    for (int i = 0; i < List1->count(); ++i)
        items << List1->item(i)->text();
    return items;
}

void frm票据簿共用设置::Combo1_Click()
{
    QString code = issuingCode();
    // The list is cleared before the read, so a failed read leaves it empty rather than showing
    // the previous department's rows.
    if (code.isEmpty())
        return;
    List1->clear();
    try {
        List1->addItems(sharingItems(code));
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm票据簿共用设置::appendNode(const QString& nodeText)
{
    // Compares with the combo's whole text, which keeps the issuing department out of its own list
    // only when the node text and the combo item match exactly.
    if (canAddSharing(listItems(), nodeText, Combo1->currentText()))
        List1->addItem(nodeText);
}

void frm票据簿共用设置::Command1_Click(int Index)
{
    switch (Index) {
    case 0:
        // Unlike a double-click, ">" also adds a node that has sub-departments.
        if (QTreeWidgetItem* node = TreeView1->currentItem())
            appendNode(node->text(0));
        break;
    case 1:
        // The current item must also be selected. takeItem hands the item over to the caller, so
        // it is deleted here.
        if (QListWidgetItem* item = List1->currentItem(); item && item->isSelected())
            delete List1->takeItem(List1->row(item));
        break;
    case 2:
        // Only the screen is cleared; the stored rows stay until 确定.
        List1->clear();
        break;
    default:
        break;
    }
}

void frm票据簿共用设置::TreeView1_DblClick()
{
    if (TreeView1->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    // A department with sub-departments only opens or closes its branch.
    if (!node || node->childCount() > 0)
        return;
    // Refused texts (duplicates, the issuing department itself) are dropped silently.
    appendNode(node->text(0));
}

void frm票据簿共用设置::Command2_Click()
{
    QString code = issuingCode();
    if (code.isEmpty())
        return;
    try {
        // Saves the list exactly as shown, so an empty list deletes every sharing row of that
        // department.
        saveSharing(code, listItems());
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm票据簿共用设置::Command3_Click()
{
    Screens::unload(this);
}
