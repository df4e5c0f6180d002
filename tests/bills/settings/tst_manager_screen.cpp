// The bill-manager settings screen driven as a user does, over the demo
// data: groups, members, and sequences on the department and bill-type
// grids. With KARSODEL_SCREENSHOTS naming a folder, the screen is also
// saved there as PNG pictures.

#include "LongValues.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "bills/settings/BillManagerScreen.h"
#include "bills/settings/BillsSettings.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/grid/CellEditor.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/DeptTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

namespace {

// Everything of the bill-manager tables, for "nothing else changed".
QStringList allRows(const QString& exceptWhere)
{
    // Each table's rows are filtered by NOT (exceptWhere) and ordered by the first column, so two
    // calls can be compared item by item. With "0 = 1" the condition is false on every row, so
    // nothing is left out; with "管理人ID = 1" only group 1's rows are left out. Comparing a list
    // taken before an action with one taken after shows that the action changed nothing outside
    // the excluded rows.
    QStringList all;
    // The table names are UTF-8 literals and are turned into QString with fromUtf8. The fixed loop
    // order keeps the joined list in the same order on every call.
    for (const char* t : {"票据管理人组", "票据管理人员", "票据管理人管理部门", "票据管理人票据类型"})
        all +=
            column(QStringLiteral("SELECT * FROM %1 WHERE NOT (%2) ORDER BY 1").arg(QString::fromUtf8(t), exceptWhere));
    return all;
}

// Rows of a grid as "number|text|id-present".
QStringList gridRows(FlexGrid* g)
{
    // Row 0 is the header (loads checks its first cell is "序 "), so data rows start at 1. Column 2
    // is hidden (its width is 0) and is blank for a row that has no stored record yet. For
    // example, a stored department gives "1|D02 华庭物业管理处|id", and the trailing empty editing row
    // gives "||new".
    QStringList rows;
    for (int r = 1; r < g->Rows(); ++r)
        rows << g->TextMatrix(r, 0) + '|' + g->TextMatrix(r, 1) + '|' + (g->TextMatrix(r, 2).isEmpty() ? "new" : "id");
    return rows;
}

// QVERIFY fails if the key is not in the tree or the tree is hidden, so a pick is only made where
// a user could see it. A failed check returns from this helper only; QtTest still records the
// failure. The item is made current before itemClicked is emitted, so the screen finds the same
// state a real click would leave.
void clickNode(QTreeWidget* tree, const QString& key)
{
    QTreeWidgetItem* item = DeptTree::findKey(tree, key);
    QVERIFY2(item, qPrintable(key));
    QVERIFY(tree->isVisible());
    tree->setCurrentItem(item);
    emit tree->itemClicked(item, 0);
}

// Matches on the start of the text, so callers can name a member or post without the holder's name
// in brackets. The first match wins. If nothing matches, QFAIL records the failure and the loop
// never emits a click.
void clickItem(QListWidget* list, const QString& textStart)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(textStart)) {
            list->setCurrentRow(i);
            emit list->itemClicked(list->item(i));
            return;
        }
    QFAIL(qPrintable("no item " + textStart));
}

// A click on a data row of a grid, where the user sees it.
void clickGridRow(FlexGrid* g, int row)
{
    // The row and column are set first because CellLeft, CellTop, CellWidth and CellHeight
    // describe the current cell. Column 1 is the visible text column. The cell's centre is
    // converted to pixels with Platform::toPixels and the mouse is clicked there, so the grid's
    // own click handling runs. The final check confirms that the click left that row current.
    g->setRow(row);
    g->setCol(1);
    QPoint p(Platform::toPixels(g->CellLeft() + g->CellWidth() / 2),
             Platform::toPixels(g->CellTop() + g->CellHeight() / 2));
    QTest::mouseClick(g, Qt::LeftButton, {}, p);
    QCOMPARE(g->Row(), row);
}

} // namespace

// Each private slot below is a test. The base is built with BillsSettings::registerCommands, so
// Shell::runCommand in open can reach the screen's command.
class TestManagerScreen : public ScreenTestCase {
    Q_OBJECT

public:
    TestManagerScreen() : ScreenTestCase(BillsSettings::registerCommands) {}

private:
    // Runs the shell command, then fetches the open screen. The pointer can be null; loads checks
    // it before anything else uses it.
    frm票据管理人员设置* open()
    {
        Shell::runCommand(QStringLiteral("票据管理人员设置"));
        auto* s = Screens::existing<frm票据管理人员设置>();
        return s;
    }

    // The group is looked up by its id in the chooser's item data, not by its text. activated is
    // emitted by hand because QComboBox emits it only on user interaction, not from
    // setCurrentIndex. The screen loads a group from that signal, which the final compare
    // confirms.
    void chooseGroup(frm票据管理人员设置* s, int id)
    {
        int i = s->Combo1->findData(id);
        QVERIFY(i >= 0);
        s->Combo1->setCurrentIndex(i);
        emit s->Combo1->activated(i);
        QCOMPARE(s->chosenGroup(), id);
    }

private slots:
    void loads()
    {
        auto* s = open();
        QVERIFY(s && s->isVisible());
        // The demo data holds three groups. Right after opening, no group is chosen (chosenGroup
        // is 0), no members are listed and the department grid has only its header.
        QCOMPARE(s->Combo1->count(), 3);
        QCOMPARE(s->Combo1->itemText(0), QStringLiteral("财务部票据组"));
        QCOMPARE(s->chosenGroup(), 0);
        QCOMPARE(s->List1->count(), 0);
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(s->MSFlexGrid1->TextMatrix(0, 0), QStringLiteral("序 "));
        QCOMPARE(s->MSFlexGrid1->ColWidth(2), 0);
        // The drop-downs and the group panel are made when first opened, the
        // lists listing what was read.
        QVERIFY(!s->TreeView1.built() && !s->List2.built() && !s->List3.built() && !s->Picture1.built());
        QCOMPARE(s->List3->item(3)->text(), QStringLiteral("04 停车费定额发票[定额]"));
        // The bill-type list is filled from what was read, seven types in the demo. Entry 3 shows
        // a fixed-value type with its "[定额]" suffix.
        QCOMPARE(s->List3->count(), 7);
        // Without a chosen group, every button that adds, saves or deletes members, departments or
        // types is disabled.
        for (QPushButton* b : {s->Command3, s->Command5, s->Command6, s->Command4, s->Command18, s->Command7,
                               s->Command10, s->Command19, s->Command11})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!s->Command1->isVisible() && s->Command9->isVisible());
        QVERIFY(!s->Picture1->isVisible() && !s->TreeView1->isVisible());
        // The department tree: departments in service under their latest
        // parent, by code.
        QCOMPARE(s->TreeView1->topLevelItem(0)->text(0), QStringLiteral("D01 公司总部"));
        // Looking up $D03 and checking its parent's key confirms that D03 hangs under D01 in the
        // tree.
        QCOMPARE(DeptTree::keyOf(DeptTree::findKey(s->TreeView1.get(), "$D03")->parent()), QStringLiteral("$D01"));

        // Choosing group 1 fills the member list and both grids and enables the add and save
        // buttons. The delete buttons (Command6, Command7, Command11) stay disabled until a member
        // or a grid row is selected.
        chooseGroup(s, 1);
        QCOMPARE(listTexts(s->List1),
                 QStringList({"财务部 票据管理员[郑凯]", "财务部 财务经理[张伟]", "出纳组 出纳[李娜]"}));
        QCOMPARE(gridRows(s->MSFlexGrid1).first(), QStringLiteral("1|D02 华庭物业管理处|id"));
        QCOMPARE(gridRows(s->MSFlexGrid2).last(), QStringLiteral("5|ZS01 押金收据|id"));
        for (QPushButton* b : {s->Command3, s->Command4, s->Command18, s->Command10, s->Command19})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!s->Command7->isEnabled() && !s->Command11->isEnabled() && !s->Command6->isEnabled());
        // Selects a member and opens the bill-type picker on grid row 4 so that each picture shows
        // a filled screen.
        clickItem(s->List1, "财务部 票据管理员");
        saveShot(s, "frm票据管理人员设置");
        clickGridRow(s->MSFlexGrid2, 4);
        click(s->Command12, Check::EnabledAndVisible);
        saveShot(s, "frm票据管理人员设置-types");
    }

    // A clerk's long values: the group's departments of 40-character
    // names, and the group's own long name. Each row keeps its number and
    // code, the name its start; the group's box shows the start of the
    // group's name.
    void longValues()
    {
        // The group's new name is the long department name followed by 票据组, so the chooser has to
        // show a name longer than its box.
        const QString group = TestSupport::LongValues::department() + QStringLiteral("票据组");
        // The first statement renames every department that group 1 manages, and the second
        // renames group 1 itself. %1 and %2 take the department name and the group name.
        f->exec(QStringLiteral("UPDATE 职能部门new SET 职能部门名称 = '%1' WHERE 职能部门编号 IN"
                               " (SELECT 部门 FROM 票据管理人管理部门 WHERE 管理人ID = 1);"
                               "UPDATE 票据管理人组 SET 名称 = '%2' WHERE 管理人ID = 1;")
                    .arg(TestSupport::LongValues::department(), group));
        auto* s = open();
        chooseGroup(s, 1);
        // currentText holds the full stored name, even though only its start fits in the box.
        QCOMPARE(s->Combo1->currentText(), group);
        QVERIFY(s->MSFlexGrid1->Rows() > 1);
        // screenFaults returns a list of layout faults for the screen; the test passes only if
        // that list is empty, and the failure message lists every fault, one per line.
        const QStringList faults = screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(s, "frm票据管理人员设置-长值");
    }

    // By keyboard: the arrows walk the members, each shown as it is
    // reached (a list box's click follows the keyboard); Space ticks a box
    // and Enter on 保存 saves.
    void membersByKeyboard()
    {
        auto* s = open();
        // In group 2, two Down presses reach the 收费员 member. Text3 then shows the post code, the
        // post and the holder in brackets.
        chooseGroup(s, 2);
        s->activateWindow();
        s->List1->setFocus();
        QTest::keyClick(s->List1, Qt::Key_Down);
        QTest::keyClick(s->List1, Qt::Key_Down);
        QCOMPARE(s->List1->currentItem()->text(), QStringLiteral("华庭物业管理处 收费员[杨帆]"));
        QCOMPARE(s->Text3->text(), QStringLiteral("P007 收费员[杨帆]"));
        // Check1[1] is the box that becomes the 领用 column, as the query at the end confirms for
        // member 6, the 收费员.
        QVERIFY(!s->Check1[1]->isChecked());
        s->Check1[1]->setFocus();
        QTest::keyClick(s->Check1[1], Qt::Key_Space);
        QVERIFY(s->Check1[1]->isChecked());
        s->Command5->setFocus();
        // The key press goes to the focused 保存 button, and the stored 领用 value confirms that the
        // save ran.
        QTest::keyClick(s->Command5, Qt::Key_Return);
        QCOMPARE(column("SELECT 领用 FROM 票据管理人员 WHERE ID = 6"), QStringList({"1"}));
    }

    // ---- Groups ----

    void groupAdd()
    {
        // Command13 opens the group panel (Picture1). With no group chosen, it opens in new-group
        // mode: 取消 shows, delete (Command14) is disabled and the chooser is locked while the panel
        // is open.
        auto* s = open();
        // Without a chosen group the panel opens for a new group.
        click(s->Command13, Check::EnabledAndVisible);
        QVERIFY(s->Picture1->isVisible());
        QCOMPARE(s->Command16->text(), QStringLiteral("取消"));
        QVERIFY(!s->Command14->isEnabled());
        QVERIFY(!s->Combo1->isEnabled());
        click(s->Command16, Check::EnabledAndVisible); // nothing without a chosen group
        QCOMPARE(s->Command16->text(), QStringLiteral("取消"));
        saveShot(s, "frm票据管理人员设置-group");

        // Command15 saves the panel. An empty name and then an existing name each show a prompt,
        // and the panel stays open after both.
        s->Text5->clear();
        click(s->Command15, Check::EnabledAndVisible);
        s->Text5->setText("华庭管理处票据组");
        click(s->Command15, Check::EnabledAndVisible);
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList({"请输入组名称", "华庭管理处票据组 组名称已经存在，请重新输入新的名称"}));
        QVERIFY(s->Picture1->isVisible());

        // Blanks around and letter case make no other name, whatever the
        // chooser lists: the database decides.
        Dialogs::clearShown();
        // 'Abc' is written straight to the database and never reaches the chooser. Typing "ABC" is
        // still refused, which shows that the duplicate check is made in the database.
        f->exec("INSERT INTO 票据管理人组 (名称) VALUES ('Abc');");
        for (QString name : {" 华庭管理处票据组 ", "ABC"}) {
            s->Text5->setText(name);
            click(s->Command15, Check::EnabledAndVisible);
            QVERIFY(s->Picture1->isVisible());
        }
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"华庭管理处票据组 组名称已经存在，请重新输入新的名称",
                                                       "ABC 组名称已经存在，请重新输入新的名称"}));
        // Stored trimmed; a quote is stored as typed.
        for (QString name : {" 新组 ", "O'Neil组"}) {
            // A successful save closes the panel, so the second name needs the panel opened again.
            if (!s->Picture1->isVisible())
                click(s->Command13, Check::EnabledAndVisible);
            s->Text5->setText(name);
            click(s->Command15, Check::EnabledAndVisible);
            QVERIFY(!s->Picture1->isVisible());
        }
        // The filter skips the demo groups and the 'Abc' row inserted above, leaving only the two
        // names saved through the panel.
        QCOMPARE(column("SELECT 名称 FROM 票据管理人组 WHERE 管理人ID > 4 ORDER BY 管理人ID"),
                 QStringList({"新组", "O'Neil组"}));
        // Appended with the key of the insert, not chosen.
        QCOMPARE(s->Combo1->count(), 5);
        QCOMPARE(s->Combo1->itemText(4), QStringLiteral("O'Neil组"));
        QCOMPARE(s->Combo1->itemData(4).toInt(), column("SELECT MAX(管理人ID) FROM 票据管理人组").first().toInt());
        QCOMPARE(s->chosenGroup(), 0);
        QVERIFY(s->Combo1->isEnabled());
    }

    void groupRename()
    {
        auto* s = open();
        chooseGroup(s, 2);
        // With a group chosen, the panel opens in edit mode. It shows the group's name, the button
        // reads 新增, and delete is enabled.
        click(s->Command13, Check::EnabledAndVisible);
        QCOMPARE(s->Text5->text(), QStringLiteral("华庭管理处票据组"));
        QCOMPARE(s->Command16->text(), QStringLiteral("新增"));
        QVERIFY(s->Command14->isEnabled());
        // Unchanged name: refused.
        click(s->Command15, Check::EnabledAndVisible);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"华庭管理处票据组 组名称已经存在，请重新输入新的名称"}));

        // 新增 then 取消 returns to editing the same group.
        click(s->Command16, Check::EnabledAndVisible);
        QCOMPARE(s->Text5->text(), QString());
        QVERIFY(!s->Command14->isEnabled());
        click(s->Command16, Check::EnabledAndVisible);
        QCOMPARE(s->Text5->text(), QStringLiteral("华庭管理处票据组"));
        QVERIFY(s->Command14->isEnabled());
        QCOMPARE(s->Command16->text(), QStringLiteral("新增"));

        // The quotes check that the rename stores the text exactly as typed. The group count
        // staying at 3 shows the rename updated the row rather than inserting one.
        s->Text5->setText("华庭 '票据' 组");
        click(s->Command15, Check::EnabledAndVisible);
        QCOMPARE(column("SELECT 名称 FROM 票据管理人组 WHERE 管理人ID = 2"), QStringList({"华庭 '票据' 组"}));
        QCOMPARE(s->Combo1->currentText(), QStringLiteral("华庭 '票据' 组"));
        QCOMPARE(s->chosenGroup(), 2);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据管理人组"), QStringList({"3"}));
    }

    void groupDelete()
    {
        auto* s = open();
        // Group 1's rows are excluded from the snapshot, so the later compare checks that only
        // that group's rows went away.
        QStringList others = allRows("管理人ID = 1");
        chooseGroup(s, 1);
        click(s->Command13, Check::EnabledAndVisible);
        // The queued answer is consumed by the confirmation prompt. With vbNo, the prompt is shown
        // and all three groups remain.
        Dialogs::queueAnswer(vbNo);
        click(s->Command14, Check::EnabledAndVisible);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"是否要删除 财务部票据组 这个组？"}));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据管理人组"), QStringList({"3"}));

        Dialogs::queueAnswer(vbYes);
        click(s->Command14, Check::EnabledAndVisible);
        // The group with its members, departments and types; nothing else.
        for (const char* t : {"票据管理人组", "票据管理人员", "票据管理人管理部门", "票据管理人票据类型"})
            QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 管理人ID = 1").arg(QString::fromUtf8(t))),
                     QStringList({"0"}));
        QCOMPARE(allRows("管理人ID = 1"), others);
        // After the delete, the panel closes, the group leaves the chooser, no group is chosen,
        // and the lists and buttons return to their no-group state.
        QVERIFY(!s->Picture1->isVisible());
        QCOMPARE(s->Combo1->count(), 2);
        QCOMPARE(s->chosenGroup(), 0);
        QCOMPARE(s->List1->count(), 0);
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        for (QPushButton* b :
             {s->Command3, s->Command5, s->Command6, s->Command4, s->Command18, s->Command10, s->Command19})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    }

    void typedChooserTextLeavesNoGroup()
    {
        auto* s = open();
        chooseGroup(s, 2);
        QVERIFY(s->Command18->isEnabled());
        // Typing a name that matches no entry makes chosenGroup 0 and disables the group's
        // buttons, even though a group was chosen before.
        s->Combo1->setEditText("别的组");
        QCOMPARE(s->chosenGroup(), 0);
        for (QPushButton* b : {s->Command3, s->Command4, s->Command18, s->Command10, s->Command19})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    }

    // ---- Members ----

    void memberAdd()
    {
        auto* s = open();
        // "0 = 1" excludes nothing, so this is a snapshot of every row in the four tables.
        QStringList before = allRows("0 = 1");
        chooseGroup(s, 2);
        // Command3 starts adding a member. Command1 (the department picker) appears, 保存 is enabled
        // and delete (Command6) is disabled.
        click(s->Command3, Check::EnabledAndVisible);
        QVERIFY(s->memberEntry == frm票据管理人员设置::MemberEntry::Adding);
        QVERIFY(s->Command1->isVisible() && s->Command5->isEnabled() && !s->Command6->isEnabled());

        // Validation: the department first; typed texts must keep their forms.
        click(s->Command5, Check::EnabledAndVisible);
        s->Text1->setText("D0202");
        s->Text3->setText("P009 工程主管");
        click(s->Command5, Check::EnabledAndVisible);
        s->Text1->setText("D0202 华庭工程部");
        click(s->Command5, Check::EnabledAndVisible);
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList({"请确定票据管理人所在部门", "请确定票据管理人所在部门", "请确定票据管理人的岗位"}));
        QCOMPARE(allRows("0 = 1"), before);

        s->Text1->clear();
        s->Text3->clear();
        // Command1 opens the tree for a member's department. Picking a node hides the tree, writes
        // "code name" into Text1 and fills List2 with that department's posts.
        click(s->Command1, Check::EnabledAndVisible);
        QVERIFY(s->treeServes == frm票据管理人员设置::TreeServes::Member);
        s->TreeView1->expandAll();
        saveShot(s, "frm票据管理人员设置-member");
        clickNode(s->TreeView1.get(), "$D0202");
        QVERIFY(!s->TreeView1->isVisible());
        QCOMPARE(s->Text1->text(), QStringLiteral("D0202 华庭工程部"));
        QCOMPARE(listTexts(s->List2.get()), QStringList({"P009 工程主管[赵磊]"}));
        // Command9 drops down the post list, and picking from it hides the list and writes the
        // post into Text3.
        click(s->Command9, Check::EnabledAndVisible);
        QVERIFY(s->List2->isVisible());
        clickItem(s->List2.get(), "P009");
        QVERIFY(!s->List2->isVisible());
        QCOMPARE(s->Text3->text(), QStringLiteral("P009 工程主管[赵磊]"));
        s->Check1[1]->setChecked(true);
        s->Check1[3]->setChecked(true);
        click(s->Command5, Check::EnabledAndVisible);
        // The whole department text is stored in 部门. 岗位 holds only the post code and 姓名 the name
        // taken from the brackets. The four boxes become 0/1 flags and 结束日期 is NULL.
        QCOMPARE(column("SELECT 管理人ID, 部门, 岗位, 姓名, 入库, 领用, 核销, 凭证审核, 结束日期 FROM 票据管理人员 "
                        "WHERE 岗位 = 'P009'"),
                 QStringList({"2|D0202 华庭工程部|P009|赵磊|0|1|0|1|NULL"}));
        // The new member is listed as "department name, post[holder]", without the codes, and
        // stays selected. That selection is why delete is enabled.
        QCOMPARE(s->List1->currentItem()->text(), QStringLiteral("华庭工程部 工程主管[赵磊]"));
        QVERIFY(s->memberEntry == frm票据管理人员设置::MemberEntry::None);
        QVERIFY(!s->Command1->isVisible() && s->Command6->isEnabled());

        // A post without a holder is stored without a name.
        click(s->Command3, Check::EnabledAndVisible);
        // Starting another add clears the boxes ticked for the previous member.
        QVERIFY(!s->Check1[1]->isChecked());
        click(s->Command1, Check::EnabledAndVisible);
        clickNode(s->TreeView1.get(), "$D0301");
        click(s->Command9, Check::EnabledAndVisible);
        clickItem(s->List2.get(), "P011");
        click(s->Command5, Check::EnabledAndVisible);
        QCOMPARE(column("SELECT 姓名 FROM 票据管理人员 WHERE 岗位 = 'P011' AND 管理人ID = 2"), QStringList({"NULL"}));
        QCOMPARE(s->List1->currentItem()->text(), QStringLiteral("翠湖收费中心 收费员[]"));
    }

    void memberRefusals_data()
    {
        // Each row gives the department and post texts to type and the one prompt expected when
        // saving them.
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("post");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown department") << "D9 不存在"
                                            << "P009 工程主管[]"
                                            << "票据管理人所在部门不存在，请重新选择部门";
        QTest::newRow("post of another department") << "D0202 华庭工程部"
                                                    << "P001 财务经理[张伟]"
                                                    << "所选岗位不属于票据管理人所在部门，请重新选择岗位";
        QTest::newRow("post already a member") << "D02 华庭物业管理处"
                                               << "P007 收费员[杨帆]"
                                               << "该岗位已是本组的票据管理人";
    }
    void memberRefusals()
    {
        // Each case starts from group 2, types the texts and saves once. Exactly one prompt must
        // appear, and the tables and member list must not change.
        QFETCH(QString, dept);
        QFETCH(QString, post);
        QFETCH(QString, message);
        auto* s = open();
        QStringList before = allRows("0 = 1");
        chooseGroup(s, 2);
        QStringList members = listTexts(s->List1);
        click(s->Command3, Check::EnabledAndVisible);
        s->Text1->setText(dept);
        s->Text3->setText(post);
        click(s->Command5, Check::EnabledAndVisible);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({message}));
        QCOMPARE(allRows("0 = 1"), before);
        QCOMPARE(listTexts(s->List1), members);
        // Still adding: nothing typed is lost.
        QVERIFY(s->memberEntry == frm票据管理人员设置::MemberEntry::Adding);
        QCOMPARE(s->Text3->text(), post);
    }

    void groupChangeClearsTheMember()
    {
        auto* s = open();
        chooseGroup(s, 2);
        clickItem(s->List1, "华庭物业管理处 收费员");
        // Selecting a member fills the department, the post and the 核销 box (Check1[2]).
        QVERIFY(!s->Text1->text().isEmpty() && s->Check1[2]->isChecked());
        // Choosing another group clears the member's texts and post list and unticks every box, so
        // nothing of group 2's member carries over.
        chooseGroup(s, 1);
        QCOMPARE(s->Text1->text(), QString());
        QCOMPARE(s->Text3->text(), QString());
        QCOMPARE(s->List2->count(), 0);
        for (QCheckBox* c : s->Check1)
            QVERIFY(!c->isChecked());
    }

    void memberEditAndDelete()
    {
        auto* s = open();
        chooseGroup(s, 2);
        // Everything but the 收费员's member row.
        auto others = [] {
            QStringList all = column("SELECT * FROM 票据管理人员 WHERE ID <> 6 ORDER BY 1");
            for (const char* t : {"票据管理人组", "票据管理人管理部门", "票据管理人票据类型"})
                all += column(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromUtf8(t)));
            return all;
        };
        const QStringList before = others();
        const QStringList depts = gridRows(s->MSFlexGrid1), types = gridRows(s->MSFlexGrid2);
        QVERIFY(!depts.isEmpty() && !types.isEmpty());
        clickItem(s->List1, "华庭物业管理处 收费员");
        QCOMPARE(s->Text1->text(), QStringLiteral("D02 华庭物业管理处"));
        QCOMPARE(s->Text3->text(), QStringLiteral("P007 收费员[杨帆]"));
        QCOMPARE(s->Check1[2]->isChecked(), true);
        QCOMPARE(s->Check1[1]->isChecked(), false);
        QVERIFY(s->Command5->isEnabled() && s->Command6->isEnabled());

        s->Check1[1]->setChecked(true);
        // The holder typed inside the brackets becomes 姓名, quote included.
        s->Text3->setText("P007 收费员[O'Hara]");
        // With an existing member selected, 保存 updates member 6 in place; the compare that follows
        // reads it back by the same ID.
        click(s->Command5, Check::EnabledAndVisible);
        QCOMPARE(column("SELECT 部门, 岗位, 姓名, 入库, 领用, 核销, 凭证审核 FROM 票据管理人员 WHERE ID = 6"),
                 QStringList({"D02 华庭物业管理处|P007|O'Hara|0|1|1|0"}));
        QCOMPARE(s->List1->currentItem()->text(), QStringLiteral("华庭物业管理处 收费员[O'Hara]"));
        QCOMPARE(others(), before);

        // The confirmation prompt names the member by the text in Text3.
        Dialogs::queueAnswer(vbYes);
        click(s->Command6, Check::EnabledAndVisible);
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("确认要删除 P007 收费员[O'Hara] 这个票据管理人"));
        // Only that member's row; the group's departments and types stay.
        QCOMPARE(others(), before);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据管理人员 WHERE ID = 6"), QStringList({"0"}));
        QCOMPARE(listTexts(s->List1), QStringList({"华庭物业管理处 管理处主任[刘洋]"}));
        // The grids show the group's rows again.
        QCOMPARE(gridRows(s->MSFlexGrid1), depts);
        QCOMPARE(gridRows(s->MSFlexGrid2), types);
        QCOMPARE(s->Text3->text(), QString());
        QVERIFY(!s->Command6->isEnabled());
        QVERIFY(s->Check1[1]->isChecked()); // the boxes keep their ticks
    }

    // ---- Grids ----

    void gridSequences_data()
    {
        // Each row gives a group, a side, and a space-separated list of steps: add, pick:CODE,
        // click:ROW, delete, delete-no, save, choose. stored is the group's codes in key order,
        // joined by commas, and grid is the gridRows result joined by semicolons.
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("side"); // 0 departments, 1 bill types
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QString>("stored"); // the group's codes in key order
        QTest::addColumn<QString>("grid");   // rows afterwards

        // Group 4 is the empty group that gridSequences inserts. Two picks fill two rows, and
        // saving stores both, so both rows then show a number and "id".
        QTest::newRow("empty group: add, two picks, save") << 4 << 0 << "add pick:D02 pick:D0201 save"
                                                           << "D02,D0201"
                                                           << "1|D02 华庭物业管理处|id;2|D0201 华庭客服中心|id";
        QTest::newRow("add twice leaves one empty row; saving it sends nothing") << 4 << 0 << "add add save"
                                                                                 << ""
                                                                                 << "||new";
        // Each pick fills the trailing empty row and the editor moves to a new empty row below.
        // Saving two D04 rows is refused, so the picks stay in the grid unsaved and nothing is
        // stored.
        QTest::newRow("the same department picked twice is refused at the save")
            << 3 << 0 << "add pick:D04 pick:D04 save"
            << "D03,D0301"
            << "1|D03 翠湖物业管理处|id;2|D0301 翠湖收费中心|id;|D04 东城物业管理处|new;|D04 东城物业管理处|new;||new";
        QTest::newRow("a stored bill type picked again is refused at the save")
            << 3 << 1 << "add pick:03 save"
            << "03,ZS02"
            << "1|03 收款收据|id;2|ZS02 装修保证金收据|id;|03 收款收据|new;||new";
        QTest::newRow("picking over a stored row changes it at the save")
            << 3 << 0 << "click:1 pick:D0202 save"
            << "D0202,D0301"
            << "1|D0202 华庭工程部|id;2|D0301 翠湖收费中心|id";
        QTest::newRow("unsaved picks are lost when the group is chosen again")
            << 3 << 0 << "add pick:D04 choose"
            << "D03,D0301"
            << "1|D03 翠湖物业管理处|id;2|D0301 翠湖收费中心|id";
        // The two picks are saved, giving four stored rows. Deleting row 2 (D0301) removes its
        // record, and the rest are numbered 1 to 3.
        QTest::newRow("deleting the second of four stored rows")
            << 3 << 0 << "add pick:D04 pick:D0202 save click:2 delete"
            << "D03,D04,D0202"
            << "1|D03 翠湖物业管理处|id;2|D04 东城物业管理处|id;3|D0202 华庭工程部|id;||new";
        QTest::newRow("deleting the only row leaves a fresh empty row") << 4 << 0 << "add pick:D04 save click:1 delete"
                                                                        << ""
                                                                        << "||new";
        QTest::newRow("deleting a new row sends nothing") << 3 << 0 << "add pick:D04 click:3 delete"
                                                          << "D03,D0301"
                                                          << "1|D03 翠湖物业管理处|id;2|D0301 翠湖收费中心|id;3||new";
        QTest::newRow("a declined delete keeps the row") << 3 << 0 << "click:2 delete-no"
                                                         << "D03,D0301"
                                                         << "1|D03 翠湖物业管理处|id;2|D0301 翠湖收费中心|id";
        // The list shows "04 停车费定额发票[定额]", but only "04" is stored and the grid shows the text
        // without the suffix.
        QTest::newRow("a fixed-value type: only the code is stored")
            << 3 << 1 << "add pick:04 save"
            << "03,ZS02,04"
            << "1|03 收款收据|id;2|ZS02 装修保证金收据|id;3|04 停车费定额发票|id";
        QTest::newRow("bill types: delete and add in one go")
            << 2 << 1 << "click:1 delete pick:ZS01 save"
            << "04,05,ZS01"
            << "1|04 停车费定额发票|id;2|05 代收水电费收据|id;3|ZS01 押金收据|id";
    }

    void gridSequences()
    {
        QFETCH(int, group);
        QFETCH(int, side);
        QFETCH(QString, ops);
        QFETCH(QString, stored);
        QFETCH(QString, grid);

        // Inserts group 4 with no departments or types before the snapshot, so rows naming group 4
        // have a group to belong to.
        f->exec("INSERT INTO 票据管理人组 (管理人ID, 名称) VALUES (4, '空组');");
        const QString table = side == 0 ? "票据管理人管理部门" : "票据管理人票据类型";
        const QString code = side == 0 ? "部门" : "票据类型代号";
        // The snapshot leaves out only the group under test; the last compares check that no other
        // group's rows changed.
        QStringList others = allRows(QStringLiteral("管理人ID = %1").arg(group));

        auto* s = open();
        chooseGroup(s, group);
        // Picks the widgets for the chosen side: side 0 uses the department grid and the tree,
        // side 1 the bill-type grid and List3.
        FlexGrid* g = side == 0 ? s->MSFlexGrid1 : s->MSFlexGrid2;
        QLineEdit* editor = side == 0 ? s->Text2 : s->Text4;
        QPushButton* picker = side == 0 ? s->Command2 : s->Command12;
        QPushButton* add = side == 0 ? s->Command4 : s->Command10;
        QPushButton* save = side == 0 ? s->Command18 : s->Command19;
        QPushButton* del = side == 0 ? s->Command7 : s->Command11;

        for (const QString& op : ops.split(' ')) {
            if (op == "add") {
                click(add, Check::EnabledAndVisible);
                QVERIFY(editor->isVisible() && picker->isVisible());
                // The add button puts the editor on the last row, where no delete is offered.
                QCOMPARE(g->Row(), g->Rows() - 1);
                QVERIFY(!del->isEnabled());
            } else if (op.startsWith("pick:")) {
                QString c = op.mid(5);
                if (side == 0) {
                    // The picker is clicked only when its drop-down is closed, because a click
                    // while it is open would close it again.
                    if (!s->TreeView1->isVisible())
                        click(picker, Check::EnabledAndVisible);
                    clickNode(s->TreeView1.get(), "$" + c);
                    QVERIFY(!s->TreeView1->isVisible());
                } else {
                    if (!s->List3->isVisible())
                        click(picker, Check::EnabledAndVisible);
                    QVERIFY(s->List3->isVisible());
                    // A trailing space is added to the code, so "03" matches only the item whose
                    // code is exactly 03.
                    clickItem(s->List3.get(), c + " ");
                    QVERIFY(!s->List3->isVisible());
                }
                // The editor waits on a trailing empty row.
                QCOMPARE(g->TextMatrix(g->Rows() - 1, 1), QString());
                QCOMPARE(g->Row(), g->Rows() - 1);
            } else if (op.startsWith("click:")) {
                // After a click, the editor shows the clicked cell's text. Delete is enabled only
                // when that text is not empty.
                clickGridRow(g, op.mid(6).toInt());
                QVERIFY(editor->isVisible());
                QCOMPARE(editor->text(), g->TextMatrix(g->Row(), 1));
                QCOMPARE(del->isEnabled(), !editor->text().isEmpty());
            } else if (op == "delete" || op == "delete-no") {
                // The queued answer is taken by the confirmation prompt that the delete shows.
                Dialogs::queueAnswer(op == "delete" ? vbYes : vbNo);
                click(del, Check::EnabledAndVisible);
            } else if (op == "save") {
                click(save, Check::EnabledAndVisible);
            } else if (op == "choose") {
                chooseGroup(s, group);
            } else {
                QFAIL(qPrintable("unknown step " + op));
            }
        }
        // The first arg fills %1 and %2 with the column and table, and the second fills %3 with
        // the group, so one query serves both sides.
        QCOMPARE(column(QStringLiteral("SELECT %1 FROM %2 WHERE 管理人ID = %3 ORDER BY ID").arg(code, table).arg(group))
                     .join(','),
                 stored);
        QCOMPARE(gridRows(g).join(';'), grid);
        QCOMPARE(allRows(QStringLiteral("管理人ID = %1").arg(group)), others);
        // Only cases whose tag contains "refused" must show exactly one prompt about a duplicate
        // listing; all others must show none.
        const bool refused = QString(QTest::currentDataTag()).contains("refused");
        QCOMPARE(Dialogs::shownPrompts().filter("重复列出").size(), refused ? 1 : 0);
        // The cell shows what the picker put there; typing is not offered.
        QVERIFY(editor->isReadOnly());
    }

    void deleteQuestions()
    {
        auto* s = open();
        chooseGroup(s, 2);
        // Both deletes are declined, so only the two prompt texts are checked, each naming the
        // clicked row.
        clickGridRow(s->MSFlexGrid1, 1);
        Dialogs::queueAnswer(vbNo);
        click(s->Command7, Check::EnabledAndVisible);
        clickGridRow(s->MSFlexGrid2, 1);
        Dialogs::queueAnswer(vbNo);
        click(s->Command11, Check::EnabledAndVisible);
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList({"确认要删除 D02 华庭物业管理处 这个部门", "确认要删除03 收款收据 这个票据类型"}));
    }

    // The editor stands over the row a pick writes and a delete removes:
    // clicked on row 1, Down in the grid hides it (a pick used to replace
    // row 2 while the editor showed row 1, and 删除部门 asked about row 2);
    // Enter opens it over row 2, where both then act.
    void editorFollowsTheRowByKeys()
    {
        auto* s = open();
        // Group 3 holds D03 and D0301. Down moves the current row to 2 and hides the editor and
        // picker, which disables delete.
        chooseGroup(s, 3);
        FlexGrid* g = s->MSFlexGrid1;
        clickGridRow(g, 1);
        QVERIFY(s->Text2->isVisible());
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->Row(), 2);
        QVERIFY(!s->Text2->isVisible() && !s->Command2->isVisible());
        QVERIFY(!s->Command7->isEnabled());
        // Enter opens the editor over row 2. The editor's top equals the grid's top plus the
        // cell's top in pixels, and it shows row 2's text.
        QTest::keyClick(g, Qt::Key_Return);
        QVERIFY(s->Text2->isVisible());
        QCOMPARE(s->editorOf(frm票据管理人员设置::DeptSide)->row(), 2);
        QCOMPARE(s->Text2->geometry().top(), g->geometry().top() + Platform::toPixels(g->CellTop()));
        QCOMPARE(s->Text2->text(), QStringLiteral("D0301 翠湖收费中心"));
        Dialogs::queueAnswer(vbNo);
        click(s->Command7, Check::EnabledAndVisible);
        QCOMPARE(Dialogs::shownPrompts().last(), QStringLiteral("确认要删除 D0301 翠湖收费中心 这个部门"));
        // Picking D04 replaces row 2 and leaves a trailing empty row for the editor.
        click(s->Command2, Check::EnabledAndVisible);
        clickNode(s->TreeView1.get(), "$D04");
        QCOMPARE(gridRows(g).join(';'), QStringLiteral("1|D03 翠湖物业管理处|id;2|D04 东城物业管理处|id;||new"));
        // Escape leaves the editor, the cell as it was.
        QTest::keyClick(s->Text2, Qt::Key_Escape);
        QVERIFY(!s->Text2->isVisible());
        QCOMPARE(gridRows(g).join(';'), QStringLiteral("1|D03 翠湖物业管理处|id;2|D04 东城物业管理处|id;||new"));
    }

    // The pick lists drop down: the arrows move through them without taking
    // (the first arrow used to take the next item and close the list, and
    // the next Down switched the group), Enter or Space takes, Escape closes
    // without taking.
    void pickListsByKeys()
    {
        auto* s = open();
        // In group 3, bill-type row 1 holds "03 收款收据". Down presses inside the open list change
        // its current item but neither write the cell nor close the list.
        chooseGroup(s, 3);
        clickGridRow(s->MSFlexGrid2, 1);
        click(s->Command12, Check::EnabledAndVisible);
        QVERIFY(s->List3->isVisible());
        QTest::keyClick(s->List3.get(), Qt::Key_Down);
        QTest::keyClick(s->List3.get(), Qt::Key_Down);
        QVERIFY(s->List3->isVisible());
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 1), QStringLiteral("03 收款收据"));
        QTest::keyClick(s->List3.get(), Qt::Key_Escape);
        QVERIFY(!s->List3->isVisible());
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 1), QStringLiteral("03 收款收据"));
        // Enter takes the list's current item into the cell and closes the list, and the group
        // stays 3.
        click(s->Command12, Check::EnabledAndVisible);
        QTest::keyClick(s->List3.get(), Qt::Key_Down);
        QTest::keyClick(s->List3.get(), Qt::Key_Down);
        const QString item = s->List3->currentItem()->text();
        QTest::keyClick(s->List3.get(), Qt::Key_Return);
        QVERIFY(!s->List3->isVisible());
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 1), item);
        QCOMPARE(s->chosenGroup(), 3);

        // The posts of a member: the same.
        chooseGroup(s, 2);
        clickItem(s->List1, "华庭物业管理处 收费员");
        // The member's department must have more than one post so that Down can reach another one.
        QVERIFY(s->List2->count() > 1);
        const QString post = s->Text3->text();
        click(s->Command9, Check::EnabledAndVisible);
        QVERIFY(s->List2->isVisible());
        QTest::keyClick(s->List2.get(), Qt::Key_Down);
        QVERIFY(s->List2->isVisible());
        QCOMPARE(s->Text3->text(), post);
        const QString next = s->List2->currentItem()->text();
        // Space takes the current post into Text3 and closes the list.
        QTest::keyClick(s->List2.get(), Qt::Key_Space);
        QVERIFY(!s->List2->isVisible());
        QCOMPARE(s->Text3->text(), next);
    }

    // Escape closes the group panel by its 关闭, never by 新增/取消, which
    // switches the panel's mode.
    void groupPanelClosesByEscape()
    {
        auto* s = open();
        chooseGroup(s, 3);
        click(s->Command13, Check::EnabledAndVisible);
        QVERIFY(s->Picture1->isVisible());
        // 新增 switches the panel to new-group mode, so the button reads 取消. Had Escape clicked that
        // button, the text would have gone back to 新增.
        click(s->Command16, Check::EnabledAndVisible);
        QCOMPARE(s->Command16->text(), QStringLiteral("取消"));
        QTest::keyClick(s->Text5, Qt::Key_Escape);
        QVERIFY(!s->Picture1->isVisible());
        QCOMPARE(s->Command16->text(), QStringLiteral("取消"));
    }

    void editorLiesOverTheCell()
    {
        auto* s = open();
        chooseGroup(s, 1);
        clickGridRow(s->MSFlexGrid1, 2);
        FlexGrid* g = s->MSFlexGrid1;
        // The editor's top-left is the grid's top-left plus the current cell's offset converted to
        // pixels.
        QCOMPARE(s->Text2->geometry().topLeft(),
                 g->geometry().topLeft() + QPoint(Platform::toPixels(g->CellLeft()), Platform::toPixels(g->CellTop())));
        QCOMPARE(s->Text2->text(), QStringLiteral("D0201 华庭客服中心"));
        // The picker button sits right of the editor, with a gap of 30 grid units converted to
        // pixels.
        QCOMPARE(s->Command2->x(), s->Text2->geometry().right() + 1 + Platform::toPixels(30));
        // The picker covers the grid up to the editor's right edge.
        click(s->Command2, Check::EnabledAndVisible);
        // The tree shares the grid's left edge and height, and its right edge matches the
        // editor's.
        QCOMPARE(s->TreeView1->geometry().left(), g->geometry().left());
        QCOMPARE(s->TreeView1->geometry().right(), s->Text2->geometry().right());
        QCOMPARE(s->TreeView1->height(), g->height());
    }
};

// QTEST_MAIN provides main(), which runs each private slot as a test and feeds each one the rows
// of its matching _data slot. The moc file included below is needed because this Q_OBJECT class is
// defined in the .cpp.
QTEST_MAIN(TestManagerScreen)
#include "tst_manager_screen.moc"
