// The machine register and the book-sharing screen, driven as a user does
// through the menu commands, over the demo data. With KARSODEL_SCREENSHOTS
// naming a folder, the screens are also saved there as PNG pictures.

#include "LongValues.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "bills/settings/BillsSettings.h"
#include "bills/settings/BookSharingScreen.h"
#include "bills/settings/TaxMachineScreen.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "shell/Commands.h"
#include "shell/DeptTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

namespace {

// Drives the machine register and the book-sharing screen through their menu commands, checking
// what each shows, what reaches the tables and which prompts appear. Slots open a screen with
// openMachines or openSharing, which run the command and return the loaded screen, and they pick
// tree nodes with clickNode so the screen's click handler runs. Prompts are read back from
// Dialogs. The answer to a yes/no question is queued before the click that asks it, because the
// question is put during that click. childTexts gives the first-column texts of an item's direct
// children in tree order, which is how listing order is compared.
QStringList childTexts(QTreeWidgetItem* item)
{
    QStringList t;
    for (int i = 0; i < item->childCount(); ++i)
        t << item->child(i)->text(0);
    return t;
}

// A tree node clicked as the tree reports it.
void clickNode(QTreeWidget* tree, const QString& key)
{
    // The key is looked up across the whole tree; a missing key fails the test with the key as its
    // message and returns before the tree is touched.
    QTreeWidgetItem* item = DeptTree::findKey(tree, key);
    QVERIFY2(item, qPrintable(key));
    // The current item is set and the signal is raised, so a handler that reads currentItem and
    // one that takes the signal's item both see this node; emitting itemClicked directly runs the
    // connected slots without a mouse event.
    tree->setCurrentItem(item);
    emit tree->itemClicked(item, 0);
}

} // namespace

class TestScreens : public ScreenTestCase {
    Q_OBJECT

public:
    // The module's command registration goes to the base, so the runCommand calls below find 税控机设置
    // and 票据簿共用设置.
    TestScreens() : ScreenTestCase(BillsSettings::registerCommands) {}

private:
    // Running the command again while the screen is loaded brings back the same instance, as
    // openInTheMainWindow checks.
    frm税控机设置* openMachines()
    {
        Shell::runCommand(QStringLiteral("税控机设置"));
        return Screens::existing<frm税控机设置>();
    }

    frm票据簿共用设置* openSharing()
    {
        Shell::runCommand(QStringLiteral("票据簿共用设置"));
        return Screens::existing<frm票据簿共用设置>();
    }

private slots:
    // ---- Machine register ----

    void machineScreenLoads()
    {
        // Numbers 100, 9 and 10 under D04 test the listing order, length first and then text: '9'
        // (one character) before '10' before '100' before the nine-digit numbers. The machine 7
        // under X99 tests that a machine of an unknown department is left out.
        f->exec("INSERT INTO 票据税控机 (税控机编号, 使用单位) VALUES ('100', 'D04'), ('9', 'D04'), ('10', 'D04'),"
                " ('7', 'X99');");
        auto* s = openMachines();
        QVERIFY(s && s->isVisible());
        // The picker and the date frame are made when first asked for.
        QVERIFY(!s->TreeView2.built() && !s->Frame1.built());
        // The root holds the listed machines and starts as the current item.
        QTreeWidgetItem* root = s->TreeView1->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("税控机列表"));
        QCOMPARE(s->TreeView1->currentItem(), root);
        // Shorter numbers first; stopped machines and machines of unknown
        // departments are not listed.
        QCOMPARE(childTexts(root), QStringList({"9", "10", "100", "499000101", "499000102", "499000104"}));
        // One tree picture on every node of both trees.
        auto picture = [](QTreeWidgetItem* item) {
            return item->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        };
        // Two null pictures would compare equal, so the root's picture is checked to exist before
        // the equalities mean anything.
        QVERIFY(!picture(root).isNull());
        QCOMPARE(picture(root), picture(root->child(0)));
        QCOMPARE(picture(root), picture(s->TreeView2->topLevelItem(0)));
        // Check1 adds stopped machines: 499000103 takes its place by number, between 499000102 and
        // 499000104.
        s->Check1->click();
        QCOMPARE(childTexts(s->TreeView1->topLevelItem(0)),
                 QStringList({"9", "10", "100", "499000101", "499000102", "499000103", "499000104"}));

        // No bill type is chosen on load; each item reads code, a blank and the type name, and
        // item 3 is type 04.
        QCOMPARE(s->Combo1->currentIndex(), -1);
        QCOMPARE(s->Combo1->itemText(3), QStringLiteral("04 停车费定额发票"));
        QCOMPARE(s->Command2->text(), QStringLiteral("新增"));
        // 启用 waits until a machine is chosen.
        QVERIFY(s->Command4->isEnabled() && !s->Command5->isEnabled());
        QCOMPARE(s->Command5->text(), QStringLiteral("启用"));
        // Both stay hidden until Command1 or Command5 asks for them, as machineAdd and
        // machineStartAndStop show.
        QVERIFY(!s->TreeView2->isVisible() && !s->Frame1->isVisible());
        // The department picker: departments valid today under their parent
        // of today; the ended 南湾 office is not there.
        QTreeWidgetItem* top = s->TreeView2->topLevelItem(0);
        QCOMPARE(top->text(0), QStringLiteral("D01 公司总部"));
        // Picker keys are the department code with a BD prefix; BD0301's parent is BD03 by today's
        // parent rows.
        QCOMPARE(DeptTree::keyOf(DeptTree::findKey(s->TreeView2.get(), "BD0301")->parent()), QStringLiteral("BD03"));
        QVERIFY(!DeptTree::findKey(s->TreeView2.get(), "BD05"));
        saveShot(s, "frm税控机设置");
    }

    void machineShownAndStates()
    {
        auto* s = openMachines();
        // Machine nodes are keyed by the number with an H suffix.
        clickNode(s->TreeView1, "499000101H");
        QCOMPARE(s->Text1->text(), QStringLiteral("499000101"));
        QCOMPARE(s->Text2->text(), QStringLiteral("华庭物业管理处"));
        // Text2 shows the department's name, and Text2Tag keeps the code D02 behind it.
        QCOMPARE(s->Text2Tag, QStringLiteral("D02"));
        QCOMPARE(s->Combo1->currentText(), QStringLiteral("01 增值税普通发票"));
        QCOMPARE(s->Text5->text(), QStringLiteral("工商银行华庭支行"));
        QCOMPARE(s->Text7->text(), QStringLiteral("2022/1/1"));
        QCOMPARE(s->Text8->text(), QString());
        // A machine in service offers 停用 and one never started offers 启用; both buttons stay
        // enabled.
        QCOMPARE(s->Command5->text(), QStringLiteral("停用"));
        QVERIFY(s->Command5->isEnabled());
        saveShot(s, "frm税控机设置-machine");

        clickNode(s->TreeView1, "499000104H");
        QCOMPARE(s->Command5->text(), QStringLiteral("启用"));
        QVERIFY(s->Command5->isEnabled());

        // With stopped machines shown, 499000103 has a stop date and its 启用 stays disabled, so a
        // stopped machine is not started again here.
        s->Check1->click();
        clickNode(s->TreeView1, "499000103H");
        QCOMPARE(s->Text8->text(), QStringLiteral("2023/6/30"));
        QCOMPARE(s->Command5->text(), QStringLiteral("启用"));
        QVERIFY(!s->Command5->isEnabled());

        // A bill type that is not among the items leaves none chosen.
        f->exec("UPDATE 票据税控机 SET 对应票据类型 = 'ZZ' WHERE 税控机编号 = '499000102';");
        // The previous machine had a bill type chosen; ZZ matches no item, so the box goes back to
        // none instead of keeping the earlier choice.
        clickNode(s->TreeView1, "499000102H");
        QCOMPARE(s->Combo1->currentIndex(), -1);
    }

    // A clerk's long values: a 40-character department, a 39-character
    // bank and a 25-digit account. The department's box shows its start,
    // the account whole.
    void machineLongValues()
    {
        namespace Long = TestSupport::LongValues;
        f->exec(QStringLiteral("UPDATE 职能部门new SET 职能部门名称 = '%1' WHERE 职能部门编号 = 'D02';"
                               "UPDATE 票据税控机 SET 开户银行 = '%2', 银行帐号 = '%3' WHERE 税控机编号 = '499000101';")
                    .arg(Long::department(), Long::bank(), Long::Account));
        auto* s = openMachines();
        clickNode(s->TreeView1, "499000101H");
        QCOMPARE(s->Text2->text(), Long::department());
        // The check passes only when screenFaults returns no line; any lines it returns become the
        // failure message.
        const QStringList faults = screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(s, "frm税控机设置-长值");
    }

    void machineAdd()
    {
        auto* s = openMachines();
        // While adding, Command2 turns into 取消, deleting and 启用 are blocked, and the number box is
        // cleared.
        click(s->Command2);
        QCOMPARE(s->Command2->text(), QStringLiteral("取消"));
        QVERIFY(!s->Command4->isEnabled() && !s->Command5->isEnabled());
        QCOMPARE(s->Text1->text(), QString());

        // The checks, in their order.
        s->Text1->setText("   ");
        // Each 确定 stops at the first check it fails. Blanks alone fail the number check. ' 12 '
        // passes that check and fails the department check. Once BD04 is picked, the bill type
        // check fails. The three prompts come out in that order.
        click(s->Command3);
        s->Text1->setText(" 12 ");
        click(s->Command3);
        click(s->Command1);
        // Command1 shows the department picker; picking a node hides it and fills Text2 with the
        // department's name.
        QVERIFY(s->TreeView2->isVisible());
        clickNode(s->TreeView2.get(), "BD04");
        QVERIFY(!s->TreeView2->isVisible());
        QCOMPARE(s->Text2->text(), QStringLiteral("东城物业管理处"));
        click(s->Command3);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"税控机编号不能为空，请输入税控机编号！",
                                                       "请选择税控机对应部门！", "请选择税控机对应票据类型！"}));
        // The first prompt is an information box titled with the program's base name.
        QCOMPARE(Dialogs::shown().front().buttons, vbInformation);
        QCOMPARE(Dialogs::shown().front().title, Platform::exeBaseName());
        // The table still has four rows, so none of the refused presses wrote anything.
        QCOMPARE(column("SELECT COUNT(*) FROM 票据税控机"), QStringList({"4"}));

        // Worked row: item 1 gives type 02 and BD04 gives D04. ' 12 ' is stored as 12, and ' SK'12
        // ' as SK'12 with its quote kept. The registration number comes back as an empty field and
        // the unset start date as NULL.
        s->Combo1->setCurrentIndex(1);
        s->Text3->setText(" SK'12 ");
        click(s->Command3);
        QCOMPARE(column("SELECT 税控机编号, 使用单位, 对应票据类型, 税控码, 税务登记号, 启用日期 FROM 票据税控机 WHERE "
                        "税控机编号 = '12'"),
                 QStringList({"12|D04|02|SK'12||NULL"}));
        // Shown again as stored, the adding over.
        QCOMPARE(s->Command2->text(), QStringLiteral("新增"));
        // After the save the new node is current and the boxes are refilled from the stored row.
        QCOMPARE(s->TreeView1->currentItem()->text(0), QStringLiteral("12"));
        QCOMPARE(s->Text1->text(), QStringLiteral("12"));
        QCOMPARE(s->Text3->text(), QStringLiteral("SK'12"));
        QCOMPARE(s->Command5->text(), QStringLiteral("启用"));

        // The same number again, even under another department, is refused
        // and the screen stays in adding.
        Dialogs::clearShown();
        // The number box is filled after Command2, because pressing it clears the box.
        click(s->Command2);
        s->Text1->setText("12");
        clickNode(s->TreeView2.get(), "BD02");
        s->Combo1->setCurrentIndex(0);
        click(s->Command3);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"已存在相同编号的税控机，请重新设置！"}));
        QCOMPARE(s->Command2->text(), QStringLiteral("取消"));
        // The refused save leaves the stored department at D04.
        QCOMPARE(column("SELECT 使用单位 FROM 票据税控机 WHERE 税控机编号 = '12'"), QStringList({"D04"}));
    }

    void machineEdit()
    {
        auto* s = openMachines();
        clickNode(s->TreeView1, "499000104H");
        clickNode(s->TreeView2.get(), "BD0201");
        s->Combo1->setCurrentIndex(1);
        s->Text5->setText(" 农业银行 ");
        // Answering No to the question leaves the row as stored, with its empty bank.
        Dialogs::queueAnswer(vbNo);
        click(s->Command3);
        QCOMPARE(Dialogs::shown().back().title, QStringLiteral("提醒"));
        QCOMPARE(column("SELECT 使用单位, 开户银行 FROM 票据税控机 WHERE 税控机编号 = '499000104'"),
                 QStringList({"D04|"}));

        // Clicking the node again reloads the stored row, so the edits are made again before
        // answering Yes.
        clickNode(s->TreeView1, "499000104H");
        clickNode(s->TreeView2.get(), "BD0201");
        s->Combo1->setCurrentIndex(1);
        s->Text5->setText(" 农业银行 ");
        Dialogs::queueAnswer(vbYes);
        click(s->Command3);
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("确定要修改当前税控机信息吗？"));
        // The bank is stored trimmed, the department becomes D0201 and the type 02; Text2 then
        // shows D0201's name.
        QCOMPARE(
            column("SELECT 使用单位, 对应票据类型, 开户银行, 税控码 FROM 票据税控机 WHERE 税控机编号 = '499000104'"),
            QStringList({"D0201|02|农业银行|"}));
        QCOMPARE(s->Text2->text(), QStringLiteral("华庭客服中心"));
        QCOMPARE(s->Text5->text(), QStringLiteral("农业银行"));

        // 确定 with nothing changed says so and asks nothing.
        Dialogs::clearShown();
        // A trailing blank alone trims to the stored value, so this counts as no change: one
        // notice and no question.
        s->Text5->setText("农业银行 ");
        click(s->Command3);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"税控机信息没有改变，不需要保存"}));

        // Editing a number that is not stored writes nothing and says nothing.
        Dialogs::clearShown();
        // A number with no stored row makes 确定 do nothing: no prompt and no row added.
        s->Text1->setText("nope");
        click(s->Command3);
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(column("SELECT COUNT(*) FROM 票据税控机"), QStringList({"4"}));
    }

    void machineStartAndStop()
    {
        auto* s = openMachines();
        clickNode(s->TreeView1, "499000104H");
        // Command5 opens Frame1 for the start date, and its label says which date is asked.
        click(s->Command5);
        QVERIFY(s->Frame1->isVisible());
        QCOMPARE(s->Label2->text(), QStringLiteral("启用日期"));
        s->DTPicker1->setDate(QDate(2024, 3, 1));
        saveShot(s, "frm税控机设置-date");
        // Command7 writes the date and closes the frame; it is stored as 2024-03-01 and shown as
        // 2024/3/1, without leading zeros.
        click(s->Command7);
        QVERIFY(!s->Frame1->isVisible());
        QCOMPARE(column("SELECT 启用日期, 终止日期 FROM 票据税控机 WHERE 税控机编号 = '499000104'"),
                 QStringList({"2024-03-01|NULL"}));
        // Shown again as stored: now in service.
        QCOMPARE(s->Text7->text(), QStringLiteral("2024/3/1"));
        QCOMPARE(s->Command5->text(), QStringLiteral("停用"));

        click(s->Command5);
        QCOMPARE(s->Label2->text(), QStringLiteral("停用日期"));
        // A stop before the start is refused, the frame stays open.
        Dialogs::clearShown();
        // 2024-02-29 is one day before the stored start, so it is refused; the same day as the
        // start is accepted below.
        s->DTPicker1->setDate(QDate(2024, 2, 29));
        click(s->Command7);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"停用日期不能早于启用日期，请重新选择！"}));
        QVERIFY(s->Frame1->isVisible());
        QCOMPARE(column("SELECT 启用日期, 终止日期 FROM 票据税控机 WHERE 税控机编号 = '499000104'"),
                 QStringList({"2024-03-01|NULL"}));
        s->DTPicker1->setDate(QDate(2024, 3, 1));
        click(s->Command7);
        QCOMPARE(column("SELECT 启用日期, 终止日期 FROM 票据税控机 WHERE 税控机编号 = '499000104'"),
                 QStringList({"2024-03-01|2024-03-01"}));
        // Stopped: Text8 shows the stop date, and 启用 is offered but disabled.
        QCOMPARE(s->Text8->text(), QStringLiteral("2024/3/1"));
        QCOMPARE(s->Command5->text(), QStringLiteral("启用"));
        QVERIFY(!s->Command5->isEnabled());
        // Stopped: off the tree while stopped machines are not shown.
        QVERIFY(!DeptTree::findKey(s->TreeView1, "499000104H"));

        // A date under a department picked but not saved changes nothing.
        clickNode(s->TreeView1, "499000102H");
        // After this unsaved pick, 确定 in the date frame writes no stop date, and Text2 shows the
        // stored department again.
        clickNode(s->TreeView2.get(), "BD04");
        click(s->Command5);
        click(s->Command7);
        QCOMPARE(column("SELECT 终止日期 FROM 票据税控机 WHERE 税控机编号 = '499000102'"), QStringList({"NULL"}));
        QCOMPARE(s->Text2->text(), QStringLiteral("华庭客服中心"));

        // 取消 closes the frame without writing.
        click(s->Command5);
        // Command8 is the frame's 取消.
        click(s->Command8);
        QVERIFY(!s->Frame1->isVisible());
        QCOMPARE(column("SELECT 终止日期 FROM 票据税控机 WHERE 税控机编号 = '499000102'"), QStringList({"NULL"}));
    }

    void machineDelete()
    {
        auto* s = openMachines();
        // With the number box empty, deleting asks for a number before any question.
        s->Text1->clear();
        click(s->Command4);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"请选择要删除的税控机编号！"}));

        // In service: refused after the question.
        Dialogs::clearShown();
        clickNode(s->TreeView1, "499000101H");
        // The question is an exclamation box with yes and no; answering Yes still runs into the
        // in-service check.
        Dialogs::queueAnswer(vbYes);
        click(s->Command4);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"确定要删除该税控机吗？正在使用的税控机不能删除！",
                                                       "编号为 '499000101'的税控机正在使用，不能删除！"}));
        QCOMPARE(Dialogs::shown().front().buttons, vbExclamation | vbYesNo);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据税控机"), QStringList({"4"}));

        Dialogs::clearShown();
        clickNode(s->TreeView1, "499000104H");
        // No leaves the row. The second try answers Yes, deletes the never-started machine, drops
        // its node and clears the number box.
        Dialogs::queueAnswer(vbNo);
        click(s->Command4);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据税控机"), QStringList({"4"}));
        Dialogs::queueAnswer(vbYes);
        click(s->Command4);
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("编号为 '499000104'的税控机已经删除！"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据税控机 WHERE 税控机编号 = '499000104'"), QStringList({"0"}));
        QVERIFY(!DeptTree::findKey(s->TreeView1, "499000104H"));
        QCOMPARE(s->Text1->text(), QString());
    }

    void openInTheMainWindow()
    {
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        // While the area is set, screens open as sub-windows of it.
        Screens::setMdiArea(&area);
        auto* machines = openMachines();
        auto* sharing = openSharing();
        for (QWidget* w : {static_cast<QWidget*>(machines), static_cast<QWidget*>(sharing)}) {
            auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            QVERIFY(sub && sub->isVisible());
            // A fixed dialog frame: no minimise or maximise button.
            QVERIFY(!(sub->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
            // Equal minimum and maximum sizes fix the frame's size.
            QCOMPARE(sub->minimumSize(), sub->maximumSize());
            // The screen's bottom-right corner, mapped into the area, lies inside the frame, so
            // the frame is not smaller than the screen.
            QVERIFY(sub->geometry().contains(sub->mapToParent(w->geometry().bottomRight())));
        }
        // Opening again brings the same screen to the front.
        QCOMPARE(openMachines(), machines);
        // The second open makes the machines screen the active sub-window, even though the sharing
        // screen was opened after it.
        QCOMPARE(area.activeSubWindow()->widget(), static_cast<QWidget*>(machines));
        saveShot(&area, "mdi");
        // Every loaded screen is unloaded and the area is detached before the local QMdiArea goes
        // out of scope, so later slots open screens without it.
        for (Screens::Screen* sc : Screens::loaded())
            Screens::unload(sc, false);
        Screens::setMdiArea(nullptr);
    }

    // ---- Book sharing ----

    void sharingScreenLoads()
    {
        // Setting D04's 序号 to 0 moves it to the front of the root's children, which code order
        // would not do.
        f->exec("UPDATE 职能部门new SET 序号 = 0 WHERE 职能部门编号 = 'D04';");
        auto* s = openSharing();
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->TreeView1->currentItem(), s->TreeView1->topLevelItem(0));
        // Siblings by 序号.
        QCOMPARE(childTexts(s->TreeView1->topLevelItem(0)).first(), QStringLiteral("D04 东城物业管理处"));
        // Six issuing departments are offered, none chosen, and the shared list starts empty.
        QCOMPARE(s->Combo1->currentIndex(), -1);
        QCOMPARE(s->Combo1->count(), 6);
        QCOMPARE(s->List1->count(), 0);
        chooseCombo(s->Combo1, "D02 ");
        s->TreeView1->expandAll();
        saveShot(s, "frm票据簿共用设置");
    }

    void sharingEditAndSave()
    {
        auto* s = openSharing();
        // No issuing department chosen: 确定 changes nothing.
        click(s->Command2);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据共用设置"), QStringList({"3"}));

        chooseCombo(s->Combo1, "D02 ");
        // The loaded order is not checked, so the texts are sorted first; D02 starts out sharing
        // with D0102 and D0202.
        QStringList loaded = listTexts(s->List1);
        loaded.sort();
        QCOMPARE(loaded, QStringList({"D0102 综合办公室", "D0202 华庭工程部"}));

        // select only sets the current node and raises no click signal; the sharing tree's keys
        // carry a $ prefix.
        auto select = [&](const QString& key) { s->TreeView1->setCurrentItem(DeptTree::findKey(s->TreeView1, key)); };
        select("$D0201");
        // Command1[0] adds the current node once. The second press and the issuing department
        // itself are ignored, so the list holds 2 loaded + 1 = 3 items.
        click(s->Command1[0]);
        click(s->Command1[0]); // already listed
        select("$D02");
        click(s->Command1[0]); // the issuing department itself
        QCOMPARE(s->List1->count(), 3);
        QCOMPARE(s->List1->item(2)->text(), QStringLiteral("D0201 华庭客服中心"));

        // Double-click: a department without sub-departments joins; one
        // with sub-departments only opens its branch.
        select("$D04");
        // D04 has no sub-departments and joins as the fourth item. D03 has D0301 below it and only
        // opens, so the count goes from 3 to 4.
        emit s->TreeView1->itemDoubleClicked(s->TreeView1->currentItem(), 0);
        select("$D03");
        emit s->TreeView1->itemDoubleClicked(s->TreeView1->currentItem(), 0);
        QCOMPARE(s->List1->count(), 4);
        QCOMPARE(s->List1->item(3)->text(), QStringLiteral("D04 东城物业管理处"));

        // "<" removes the selected item; with none selected nothing.
        s->List1->setCurrentRow(0);
        QString removed = s->List1->item(0)->text();
        // With row 0 selected, Command1[1] removes it; a second press with no selection leaves
        // three items.
        click(s->Command1[1]);
        QCOMPARE(s->List1->count(), 3);
        QVERIFY(!listTexts(s->List1).contains(removed));
        s->List1->clearSelection();
        click(s->Command1[1]);
        QCOMPARE(s->List1->count(), 3);

        // 确定 writes exactly the listed codes for D02, each being the text before an item's first
        // blank, and leaves D03's row as it was.
        click(s->Command2);
        QStringList expected;
        for (const QString& t : listTexts(s->List1))
            expected << t.section(' ', 0, 0);
        expected.sort();
        QCOMPARE(column("SELECT 共用部门编号 FROM 票据共用设置 WHERE 领用部门编号 = 'D02' ORDER BY 共用部门编号"),
                 expected);
        QCOMPARE(column("SELECT 共用部门编号 FROM 票据共用设置 WHERE 领用部门编号 = 'D03'"), QStringList({"D0301"}));

        // Choosing another department drops unsaved changes; "<<" and 确定
        // leave the department without rows.
        click(s->Command1[2]);
        QCOMPARE(s->List1->count(), 0);
        // Command1[2] emptied the list, but switching away and back reloads D02's three saved
        // rows, so the emptied list was never kept.
        chooseCombo(s->Combo1, "D03 ");
        QCOMPARE(listTexts(s->List1), QStringList({"D0301 翠湖收费中心"}));
        chooseCombo(s->Combo1, "D02 ");
        QCOMPARE(s->List1->count(), 3);
        // Emptying the list and saving removes every D02 row, with no prompt at all.
        click(s->Command1[2]);
        click(s->Command2);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据共用设置 WHERE 领用部门编号 = 'D02'"), QStringList({"0"}));
        QVERIFY(Dialogs::shown().empty());
    }

    void sharingSaveFailingKeepsTheRows()
    {
        // The trigger aborts any insert of D04 as a shared department, so the save fails part-way.
        f->exec("CREATE TRIGGER no_d04 BEFORE INSERT ON 票据共用设置 WHEN NEW.共用部门编号 = 'D04'"
                " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        auto* s = openSharing();
        chooseCombo(s->Combo1, "D02 ");
        s->TreeView1->setCurrentItem(DeptTree::findKey(s->TreeView1, "$D04"));
        click(s->Command1[0]);
        click(s->Command2);
        // One dialog reports the failure, and D02's two old rows are still stored, so the failed
        // save left nothing half-done.
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QCOMPARE(column("SELECT 共用部门编号 FROM 票据共用设置 WHERE 领用部门编号 = 'D02' ORDER BY 1"),
                 QStringList({"D0102", "D0202"}));
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
