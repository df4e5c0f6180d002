// The issue screen driven as a clerk does through the menu command, over
// the demo data: choices, the available list, building the issue list with
// the mouse, the new-issue state and the confirmation. With
// KARSODEL_SCREENSHOTS naming a folder, the screen is saved there.

#include "GridRows.h"
#include "LongValues.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "bills/issue/BillsIssue.h"
#include "bills/issue/IssueList.h"
#include "bills/issue/IssueScreen.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

namespace {

// Columns 0, 2, 3, 6, 7, 8 of the available list.
const QList<int> AvailableCols = {0, 2, 3, 6, 7, 8};

QStringList comboTexts(QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

QStringList treeKeys(QTreeWidget* tree)
{
    QStringList t;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        t << tree->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return t;
}

QList<int> tickedRows(FlexGrid* g)
{
    QList<int> rows;
    for (int r = 1; r < g->Rows(); ++r)
        if (BillsIssue::isTicked(*g, r))
            rows << r;
    return rows;
}

// A mouse click on the tick cell of a row (rows start in view).
void clickRow(FlexGrid* g, int row, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
{
    const QPoint p(1 + (g->ColPos(1) + g->ColWidth(1) / 2) / 15, 1 + (g->RowPos(row) + g->RowHeight(row) / 2) / 15);
    QTest::mouseClick(g, button, mods, p);
}

// The enabled state of 领用确认, 领用清单打印, ">" and "<", and 新增领用's caption.
QString buttons(frm票据领用* s)
{
    auto on = [](QPushButton* b) { return b->isEnabled() ? "on" : "off"; };
    return QStringList{s->Command5->text(), on(s->Command2), on(s->Command1), on(s->Command6), on(s->Command7)}.join(
        ' ');
}

} // namespace

class TestIssueScreen : public ScreenTestCase {
    Q_OBJECT

public:
    TestIssueScreen() : ScreenTestCase(BillsIssue::registerCommands) {}

private:
    // 华庭's manager holds the issue right in group 2 only; the bill desk
    // (P004) in group 1.
    frm票据领用* open(const QString& post = QStringLiteral("P005"))
    {
        Module1::LoginPostCode = post;
        Module1::LoginUserCode = QStringLiteral("E011");
        Module1::LoginUserName = QStringLiteral("郑凯");
        Module1::LoginDeptName = QStringLiteral("财务部");
        Module1::LoginPostName = QStringLiteral("票据管理员");
        Shell::runCommand(QStringLiteral("票据领用"));
        auto* s = Screens::existing<frm票据领用>();
        if (s)
            (void)QTest::qWaitForWindowExposed(s);
        return s;
    }

    // "全部" in group 2: HT-10, HT-11, HT-12, HT-9.
    frm票据领用* openAll()
    {
        frm票据领用* s = open();
        chooseCombo(s->Combo1, "全部");
        return s;
    }

    static void chooseDepartment(frm票据领用* s, const QString& code)
    {
        click(s->Command8);
        QVERIFY(s->TreeView1->isVisible());
        for (int i = 0; i < s->TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* n = s->TreeView1->topLevelItem(i);
            if (n->text(0).startsWith(code + " ")) {
                s->TreeView1->setCurrentItem(n);
                emit s->TreeView1->itemClicked(n, 0);
                return;
            }
        }
        QFAIL(qPrintable("no department " + code));
    }

private slots:
    void oneGroupIsChosenAtOnce()
    {
        frm票据领用* s = open();
        QCOMPARE(s->Combo4->currentText(), QStringLiteral("华庭管理处票据组"));
        QCOMPARE(s->groupId, 2);
        QCOMPARE(comboTexts(s->Combo1), QStringList({"收款收据", "停车费定额发票", "代收水电费收据", "全部"}));
        QCOMPARE(comboTexts(s->Combo2), QStringList({"499000101 华庭物业管理处", "499000102 华庭客服中心"}));
        QVERIFY(!s->Combo2->isEnabled());
        // The department tree and the lookup panel are made when first asked for.
        QVERIFY(!s->TreeView1.built());
        QVERIFY(!s->Frame2.built());
        QCOMPARE(treeKeys(s->TreeView1.get()), QStringList({"$D02", "$D0201", "$D0202"}));
        QCOMPARE(s->TreeView1->topLevelItem(0)->text(0), QStringLiteral("D02 华庭物业管理处"));
        QCOMPARE(s->StatusBar2->panelText(2), QStringLiteral("郑凯"));
        QCOMPARE(s->Text1->text(), QStringLiteral("0"));
        QCOMPARE(s->Text2->text(), QStringLiteral("0"));
        QCOMPARE(s->Text3->text(), QStringLiteral("<保存时自动生成>"));
        QCOMPARE(buttons(s), QStringLiteral("新增领用 off off off off"));
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(s->MSFlexGrid1->TextMatrix(0, 7), QStringLiteral("可用票据起始号"));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(0, 6), QStringLiteral("领用票据起始号码"));
        QVERIFY(s->isMaximized() || s->parentWidget()->isMaximized());
    }

    void typesList_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("all, as text") << "全部"
                                      << QStringList{"1|停车费定额发票|HT-10|50|101|250.00",
                                                     "2|代收水电费收据|HT-11|30|1|0.00", "3|收款收据|HT-12|48|253|0.00",
                                                     "4|收款收据|HT-9|50|201|0.00"};
        QTest::newRow("one type, shorter first")
            << "收款收据" << QStringList{"1|收款收据|HT-9|50|201|0.00", "2|收款收据|HT-12|48|253|0.00"};
    }

    void typesList()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, rows);
        frm票据领用* s = open();
        chooseCombo(s->Combo1, type);
        QCOMPARE(gridRows(s->MSFlexGrid1, AvailableCols), rows);
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 4),
                 QStringLiteral("2024/6/10").left(s->MSFlexGrid1->TextMatrix(1, 4).size()));
        // A listing non-tax type opens a new issue.
        QCOMPARE(buttons(s), QStringLiteral("取消新增 on on on off"));
        QCOMPARE(s->Text2->text(), QStringLiteral("0.00"));
        QVERIFY(s->Command8->isEnabled());
        QVERIFY(Dialogs::shown().empty());
    }

    void taxTypeGoesByMachine()
    {
        frm票据领用* s = open(QStringLiteral("P004"));
        chooseCombo(s->Combo1, "增值税专用发票");
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"请选择税控机"});
        QVERIFY(s->Combo2->isEnabled());
        QVERIFY(!s->Command8->isEnabled());
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        chooseCombo(s->Combo2, "499000102");
        QCOMPARE(s->Text5->text(), QStringLiteral("D0201 华庭客服中心"));
        QCOMPARE(s->TreeView1->currentItem()->text(0), QStringLiteral("D0201 华庭客服中心"));
        QCOMPARE(comboTexts(s->Combo3), QStringList{"陈静"});
        QCOMPARE(s->personCodes, QStringList{"E005"});
        QCOMPARE(gridRows(s->MSFlexGrid1, AvailableCols),
                 QStringList{"1|增值税专用发票|2024-00000008|25|20000001|0.00"});
        // The new issue is started by the user.
        QCOMPARE(s->Command5->text(), QStringLiteral("新增领用"));

        // A machine that has left service meanwhile has no department.
        f->exec("UPDATE 票据税控机 SET 使用单位 = NULL WHERE 税控机编号 = '499000101';");
        Dialogs::clearShown();
        chooseCombo(s->Combo2, "499000101");
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"没有设置使用单位，不能作领用处理？"});
        QCOMPARE(s->Text5->text(), QString());
        QCOMPARE(s->MSFlexGrid1->Rows(), 2); // not listed again
    }

    // The machine's department is the one issued to, the tree never made.
    void machineDepartmentIssued()
    {
        frm票据领用* s = open(QStringLiteral("P004"));
        chooseCombo(s->Combo1, "增值税专用发票");
        chooseCombo(s->Combo2, "499000102");
        click(s->Command5);
        clickRow(s->MSFlexGrid1, 1);
        click(s->Command6);
        chooseCombo(s->Combo3, "陈静");
        Dialogs::queueAnswer(vbYes);
        click(s->Command2);
        QCOMPARE(Dialogs::shownPrompts().last(), QStringLiteral("票据领用处理完成！"));
        QCOMPARE(column("SELECT 领用部门代号, 领用人代号 FROM 票据领用记录 WHERE 票据领用记录编号 = '" +
                        s->Text3->text() + "'"),
                 QStringList{"D0201|E005"});
        QVERIFY(!s->TreeView1.built());
    }

    // The type and machine boxes by the keys: the arrows only move through
    // the machines (each used to set the department, reconnect and list
    // again, and ask about a machine without one); Enter or Tab takes the
    // entry shown, once. Tab into the list that the choice fills leaves the
    // keys there (the list, hidden while it fills, used to pass them on to
    // the issue list).
    void choicesByKeys_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("department"); // 领用部门 afterwards
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("listed"); // rows of the book list, its header included
        QTest::addColumn<QString>("focus");
        const QStringList noDepartment{"没有设置使用单位，不能作领用处理？"};
        // 499000101 has left service since the machines were listed: it
        // has no department.
        QTest::newRow("machine: down") << "Combo2"
                                       << "Down"
                                       << "" << QStringList{} << 1 << "Combo2";
        QTest::newRow("machine: past the one without a department") << "Combo2"
                                                                    << "Down Down"
                                                                    << "" << QStringList{} << 1 << "Combo2";
        QTest::newRow("machine: down, enter") << "Combo2"
                                              << "Down Enter"
                                              << "" << noDepartment << 1 << "Combo2";
        QTest::newRow("machine: down down, enter") << "Combo2"
                                                   << "Down Down Enter"
                                                   << "D0201 华庭客服中心" << QStringList{} << 2 << "Combo2";
        QTest::newRow("machine: down down, tab") << "Combo2"
                                                 << "Down Down Tab"
                                                 << "D0201 华庭客服中心" << QStringList{} << 2 << "MSFlexGrid1";
        QTest::newRow("machine: end, up, enter") << "Combo2"
                                                 << "End Up Enter"
                                                 << "" << noDepartment << 1 << "Combo2";
        QTest::newRow("type: end, tab") << "Combo1"
                                        << "End Tab"
                                        << "" << QStringList{} << 2 << "MSFlexGrid1";
    }
    void choicesByKeys()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, department);
        QFETCH(QStringList, asked);
        QFETCH(int, listed);
        QFETCH(QString, focus);
        frm票据领用* s = open(QStringLiteral("P004"));
        QComboBox* combo = s->findChild<QComboBox*>(box);
        if (combo == s->Combo2) {
            chooseCombo(s->Combo1, "增值税专用发票");
            QVERIFY(s->Combo2->isEnabled());
            f->exec("UPDATE 票据税控机 SET 使用单位 = NULL WHERE 税控机编号 = '499000101';");
        }
        Dialogs::clearShown();
        s->activateWindow();
        // Under a display server the window turns active a little later.
        QVERIFY(QTest::qWaitForWindowActive(s));
        combo->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(combo));
        const QMap<QString, Qt::Key> named{{"Down", Qt::Key_Down},
                                           {"Up", Qt::Key_Up},
                                           {"End", Qt::Key_End},
                                           {"Enter", Qt::Key_Return},
                                           {"Tab", Qt::Key_Tab}};
        for (const QString& k : keys.split(' '))
            QTest::keyClick(QApplication::focusWidget(), named.value(k));
        QCOMPARE(s->Text5->text(), department);
        QCOMPARE(Dialogs::shownPrompts(), asked);
        QCOMPARE(s->MSFlexGrid1->Rows(), listed);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        saveShot(s, "frm票据领用-" + box + "-" + keys);
    }

    void departmentStaff()
    {
        frm票据领用* s = open(QStringLiteral("P004"));
        chooseDepartment(s, "D02");
        QVERIFY(!s->TreeView1->isVisible());
        QCOMPARE(s->Text5->text(), QStringLiteral("D02 华庭物业管理处"));
        QCOMPARE(comboTexts(s->Combo3), QStringList({"刘洋", "刘洋", "杨帆"}));
        QCOMPARE(s->Combo3->currentIndex(), -1);
        // 东城 has no staff: only the signed-in user.
        chooseDepartment(s, "D04");
        QCOMPARE(comboTexts(s->Combo3), QStringList{"郑凯"});
        QCOMPARE(s->personCodes, QStringList{"E011"});
    }

    void failedReconnectKeepsTheList()
    {
        frm票据领用* s = openAll();
        const QStringList before = gridRows(s->MSFlexGrid1, AvailableCols);
        const QString path = Db::sharedPointer()->target.sqlitePath;
        Db::sharedPointer()->target.sqlitePath = f->dir() + "/missing/x.db";
        s->发票本列表();
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QVERIFY(Dialogs::shown().back().prompt.contains("x.db"));
        QCOMPARE(gridRows(s->MSFlexGrid1, AvailableCols), before);
        // Once the database is back the screen works on.
        Db::sharedPointer()->target.sqlitePath = path;
        chooseCombo(s->Combo1, "收款收据");
        QCOMPARE(s->MSFlexGrid1->Rows(), 3);
    }

    void ticking_data()
    {
        QTest::addColumn<QStringList>("clicks"); // row, with "s" for Shift, "c" for Ctrl, "r" for right
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QString>("boxes");
        QTest::newRow("plain") << QStringList{"2"} << QList<int>{2} << 2 << "1 0.00";
        QTest::newRow("plain twice") << QStringList{"1", "1"} << QList<int>{} << 0 << "0 0.00";
        QTest::newRow("shift without anchor") << QStringList{"3s"} << QList<int>{1, 2, 3} << 0 << "3 250.00";
        QTest::newRow("shift below anchor") << QStringList{"2", "4s"} << QList<int>{2, 3, 4} << 2 << "3 0.00";
        QTest::newRow("shift above anchor") << QStringList{"4", "2s"} << QList<int>{2, 3, 4} << 4 << "3 0.00";
        QTest::newRow("shift on anchor") << QStringList{"3", "3s"} << QList<int>{3} << 3 << "1 0.00";
        QTest::newRow("other modifier") << QStringList{"3", "1c"} << QList<int>{1, 2, 3} << 3 << "3 250.00";
        QTest::newRow("right keeps boxes") << QStringList{"1", "3", "r"} << QList<int>{} << 3 << "2 250.00";
    }

    void ticking()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, ticked);
        QFETCH(int, anchor);
        QFETCH(QString, boxes);
        frm票据领用* s = openAll();
        FlexGrid* g = s->MSFlexGrid1;
        for (const QString& c : clicks) {
            if (c == "r")
                clickRow(g, 2, Qt::RightButton);
            else
                clickRow(g, c.left(1).toInt(), Qt::LeftButton,
                         c.endsWith('s')   ? Qt::ShiftModifier
                         : c.endsWith('c') ? Qt::ControlModifier
                                           : Qt::NoModifier);
        }
        QCOMPARE(tickedRows(g), ticked);
        QCOMPARE(s->anchorRow, anchor);
        QCOMPARE(s->Text1->text() + " " + s->Text2->text(), boxes);
        for (int r : ticked)
            QCOMPARE(g->CellBackColor(r, 1), QColor(187, 204, 250));
        if (ticked.isEmpty())
            QVERIFY(!g->CellBackColor(1, 1).isValid());
    }

    // Space on a tick cell ticks as a click does; the current cell stays,
    // so Down then Space ticks the next book.
    void spaceTicks()
    {
        frm票据领用* s = openAll();
        FlexGrid* g = s->MSFlexGrid1;
        g->setRow(1);
        g->setCol(BillsIssue::AvailableTick);
        QTest::keyClick(g, Qt::Key_Space);
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(tickedRows(g), (QList<int>{1, 2}));
        QCOMPARE(s->Text1->text() + " " + s->Text2->text(), QStringLiteral("2 250.00"));
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(tickedRows(g), QList<int>{1});
        QCOMPARE(s->Text1->text() + " " + s->Text2->text(), QStringLiteral("1 250.00"));
        QCOMPARE(g->Col(), BillsIssue::AvailableTick);

        // From any cell of the row, as a click on it ticks.
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_End);
        const int last = g->Col();
        QVERIFY(last != BillsIssue::AvailableTick);
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(tickedRows(g), (QList<int>{1, 3}));
        QCOMPARE(g->Row(), 3);
        QCOMPARE(g->Col(), last);
    }

    void moves()
    {
        frm票据领用* s = openAll();
        FlexGrid* g1 = s->MSFlexGrid1;
        FlexGrid* g2 = s->MSFlexGrid2;
        // Nothing ticked: no list changes, the boxes count the issue list.
        clickRow(g1, 2);
        clickRow(g1, 2);
        s->Text1->setText("x");
        click(s->Command6);
        QCOMPARE(g1->Rows(), 5);
        QCOMPARE(s->Text1->text() + " " + s->Text2->text(), QStringLiteral("0 0.00"));
        QVERIFY(!s->Command7->isEnabled());

        // The first and third of four move in order; the rest is renumbered.
        clickRow(g1, 1);
        clickRow(g1, 3);
        click(s->Command6);
        QCOMPARE(gridRows(g2, {0, 2}), QStringList({"1|HT-10", "2|HT-12"}));
        QCOMPARE(g2->TextMatrix(1, BillsIssue::IssueFixed), QStringLiteral("1"));
        QCOMPARE(gridRows(g1, AvailableCols),
                 QStringList({"1|代收水电费收据|HT-11|30|1|0.00", "2|收款收据|HT-9|50|201|0.00"}));
        QVERIFY(tickedRows(g1).isEmpty());
        QCOMPARE(s->Text1->text() + " " + s->Text2->text(), QStringLiteral("2 250.00"));
        // "<" waits for an issue row to be chosen.
        QVERIFY(!s->Command7->isEnabled());

        // Back: the chosen row returns at the end, unticked, with its flag.
        clickRow(g2, 1);
        QVERIFY(s->Command7->isEnabled());
        click(s->Command7);
        QCOMPARE(gridRows(g2, {0, 2}), QStringList{"1|HT-12"});
        QCOMPARE(gridRows(g1, AvailableCols).last(), QStringLiteral("3|停车费定额发票|HT-10|50|101|250.00"));
        QCOMPARE(g1->TextMatrix(3, BillsIssue::AvailableFixed), QStringLiteral("1"));
        QVERIFY(tickedRows(g1).isEmpty());
        QCOMPARE(s->Text1->text() + " " + s->Text2->text(), QStringLiteral("1 0.00"));
        // The row moved back took the choice with it; the only row back
        // empties the list and disables "<".
        QVERIFY(!s->Command7->isEnabled());
        clickRow(g2, 1);
        click(s->Command7);
        QCOMPARE(g2->Rows(), 1);
        QVERIFY(!s->Command7->isEnabled());
        QCOMPARE(s->Text1->text() + " " + s->Text2->text(), QStringLiteral("0 0.00"));

        // The only row ticked leaves the header row.
        chooseCombo(s->Combo1, "停车费定额发票");
        clickRow(g1, 1);
        click(s->Command6);
        QCOMPARE(g1->Rows(), 1);
        QCOMPARE(gridRows(g2, {0, 2}), QStringList{"1|HT-10"});
    }

    // "<" moves back the issue row chosen last, by a click or the keys,
    // never the row a click left current before a key moved on; in a
    // one-row list the first arrow chooses the row.
    void moveBackByKeys_data()
    {
        QTest::addColumn<QList<int>>("moved"); // available rows ticked and moved
        QTest::addColumn<bool>("clickFirst");  // a click on issue row 1 before the Down
        QTest::addColumn<QStringList>("left");
        QTest::newRow("click, then down") << QList<int>{1, 3} << true << QStringList{"1|HT-10"};
        QTest::newRow("one row, down") << QList<int>{1} << false << QStringList{};
    }
    void moveBackByKeys()
    {
        QFETCH(QList<int>, moved);
        QFETCH(bool, clickFirst);
        QFETCH(QStringList, left);
        frm票据领用* s = openAll();
        FlexGrid* g1 = s->MSFlexGrid1;
        FlexGrid* g2 = s->MSFlexGrid2;
        for (int r : moved)
            clickRow(g1, r);
        click(s->Command6);
        QCOMPARE(g2->Rows(), int(moved.size()) + 1);
        QVERIFY(!s->Command7->isEnabled());
        if (clickFirst)
            clickRow(g2, 1);
        TestSupport::gridKey(g2, Qt::Key_Down);
        QVERIFY(s->Command7->isEnabled());
        click(s->Command7);
        QCOMPARE(gridRows(g2, {0, 2}), left);
        QVERIFY(!s->Command7->isEnabled());
        saveShot(s, "frm票据领用-keys");
    }

    // A book in the issue list is not offered again when the type is
    // chosen again, and a second move of it is refused; the issue then
    // goes through.
    void movedBookNeverTwice()
    {
        frm票据领用* s = openAll();
        FlexGrid* g1 = s->MSFlexGrid1;
        FlexGrid* g2 = s->MSFlexGrid2;
        clickRow(g1, 1);
        click(s->Command6);
        QCOMPARE(gridRows(g2, {0, 2}), QStringList{"1|HT-10"});
        chooseCombo(s->Combo1, "全部");
        QCOMPARE(gridRows(g2, {0, 2}), QStringList{"1|HT-10"});
        QCOMPARE(gridRows(g1, AvailableCols),
                 QStringList({"1|代收水电费收据|HT-11|30|1|0.00", "2|收款收据|HT-12|48|253|0.00",
                              "3|收款收据|HT-9|50|201|0.00"}));
        // The same book offered a second time all the same.
        BillsIssue::BookRow again{"停车费定额发票", {}};
        again.book.number = "HT-10";
        again.book.remaining = 50;
        again.book.firstRemaining = "101";
        again.book.amount = Money::parse("250.00").value();
        again.book.fixedValue = true;
        const int added = s->availableList.append(again);
        g1->setRowTexts(added, {{"4", "", "停车费定额发票", "HT-10", "", "", "50", "101", "250.00", "1"}});
        clickRow(g1, 4);
        clickRow(g1, 1);
        click(s->Command6);
        QCOMPARE(gridRows(g2, {0, 2}), QStringList({"1|HT-10", "2|HT-11"}));
        QCOMPARE(gridRows(g1, AvailableCols),
                 QStringList({"1|收款收据|HT-12|48|253|0.00", "2|收款收据|HT-9|50|201|0.00"}));
        QCOMPARE(s->Text1->text() + " " + s->Text2->text(), QStringLiteral("2 250.00"));
        chooseDepartment(s, "D02");
        chooseCombo(s->Combo3, "杨帆");
        Dialogs::queueAnswer(vbYes);
        click(s->Command2);
        QCOMPARE(Dialogs::shownPrompts().last(), QStringLiteral("票据领用处理完成！"));
        QCOMPARE(column("SELECT 状态 FROM 票据入库单 WHERE 入库单编号 IN ('HT-10', 'HT-11') ORDER BY 1"),
                 QStringList({"领用", "领用"}));
    }

    void newIssueStates()
    {
        frm票据领用* s = open();
        QCOMPARE(buttons(s), QStringLiteral("新增领用 off off off off"));
        click(s->Command5);
        QCOMPARE(buttons(s), QStringLiteral("取消新增 on on on off"));
        QCOMPARE(s->Text1->text() + " " + s->Text2->text(), QStringLiteral("0 0.00"));
        chooseCombo(s->Combo1, "全部");
        clickRow(s->MSFlexGrid1, 1);
        click(s->Command6);
        // "<" once an issue row is chosen.
        QCOMPARE(buttons(s), QStringLiteral("取消新增 on on on off"));
        clickRow(s->MSFlexGrid2, 1);
        QCOMPARE(buttons(s), QStringLiteral("取消新增 on on on on"));
        // Cancel leaves ">" and "<" and both lists.
        click(s->Command5);
        QCOMPARE(buttons(s), QStringLiteral("新增领用 off off on on"));
        QCOMPARE(s->MSFlexGrid2->Rows(), 2);
        QCOMPARE(s->MSFlexGrid1->Rows(), 4);
        // Another type while no issue is open empties the issue list.
        chooseCombo(s->Combo1, "收款收据");
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
        // While an issue is open, the issue list stays across types.
        clickRow(s->MSFlexGrid1, 1);
        click(s->Command6);
        chooseCombo(s->Combo1, "停车费定额发票");
        QCOMPARE(gridRows(s->MSFlexGrid2, {0, 2}), QStringList{"1|HT-9"});
        QCOMPARE(buttons(s), QStringLiteral("取消新增 on on on off"));
        // 新增领用 discards the issue list: its book is in neither list.
        click(s->Command5);
        click(s->Command5);
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
        QCOMPARE(gridRows(s->MSFlexGrid1, AvailableCols).size(), 1);
        // Choosing the group again empties both lists.
        chooseCombo(s->Combo4, "华庭");
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(s->Text2->text(), QStringLiteral("0"));
    }

    void checksInOrder()
    {
        frm票据领用* s = openAll();
        click(s->Command2);
        chooseDepartment(s, "D02");
        click(s->Command2);
        chooseCombo(s->Combo3, "杨帆");
        Dialogs::queueAnswer(vbNo);
        click(s->Command2);
        Dialogs::queueAnswer(vbYes);
        click(s->Command2);
        QCOMPARE(
            Dialogs::shownPrompts(),
            QStringList({"请确定领用部门！", "请确定领用人！", "您已选择【领用票据时不核销】，是否确定进行此操作？ ",
                         "您已选择【领用票据时不核销】，是否确定进行此操作？ ", "您没有添加任何票据本到领用列表中！"}));
        QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("系统提示"));
        QCOMPARE(Dialogs::shown()[0].buttons, vbInformation);
        QCOMPARE(Dialogs::shown()[2].buttons, vbYesNo + vbQuestion);

        // Typed numbers: blank and the automatic text are refused, a taken
        // one too; nothing is written.
        clickRow(s->MSFlexGrid1, 4);
        click(s->Command6);
        s->Check1->click();
        QVERIFY(!s->Text3->isReadOnly());
        s->Option1[0]->click();
        for (const QString& typed :
             {QStringLiteral("  "), QStringLiteral("<保存时自动生成>"), QStringLiteral("PL-00000001")}) {
            Dialogs::clearShown();
            s->Text3->setText(typed);
            Dialogs::queueAnswer(vbYes);
            click(s->Command2);
            QCOMPARE(Dialogs::shownPrompts().value(0),
                     QStringLiteral("您已选择【领用票据时核销】，是否确定进行此操作？ "));
            QCOMPARE(Dialogs::shownPrompts().value(1), typed == "PL-00000001"
                                                           ? QStringLiteral("领用记录编号已经存在，请输入新的编号")
                                                           : QStringLiteral("请输入记录编号"));
        }
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用记录 WHERE 票据领用记录编号 NOT LIKE 'TJ-%'"), QStringList{"4"});
        s->Text3->setText("手工-7");
        Dialogs::queueAnswer(vbYes);
        click(s->Command2);
        QCOMPARE(column("SELECT 票据领用记录编号, 流水号, 领用时核销 FROM 票据领用记录 WHERE 流水号 = 0"),
                 QStringList{"手工-7|0|1"});
    }

    // Three books moved, one more ticked but not moved, one row of a type
    // the group does not handle: the record holds the three written lines.
    void confirmation()
    {
        f->exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 类别, 无票据编号, 税控, 定额, 面值, 份数)"
                " VALUES ('06', '临时收据', '收据', 0, 0, 0, NULL, 1);"
                "INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间, 状态)"
                " VALUES (2, 'HT-13', '06', 1, '1', '1', '2024-06-12', '在库');"
                "INSERT INTO 票据 (入库单编号, 票据编号, 金额) VALUES ('HT-13', '1', 7);");
        frm票据领用* s = openAll();
        QCOMPARE(s->MSFlexGrid1->TextMatrix(4, 3), QStringLiteral("HT-13"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(4, 2), QString());
        for (int r : {1, 2, 4, 5})
            clickRow(s->MSFlexGrid1, r);
        click(s->Command6);
        clickRow(s->MSFlexGrid1, 1);
        QCOMPARE(s->Text1->text(), QStringLiteral("1"));
        chooseDepartment(s, "D0201");
        chooseCombo(s->Combo3, "陈静");
        s->DTPicker1->setDateTime(QDateTime(QDate(2024, 7, 1), QTime(10, 0)));
        Dialogs::queueAnswer(vbYes);
        click(s->Command2);
        QCOMPARE(Dialogs::shownPrompts().last(), QStringLiteral("票据领用处理完成！"));
        QCOMPARE(Dialogs::shown().back().title, QStringLiteral("提醒"));
        QCOMPARE(s->Text3->text(), QStringLiteral("PL-00000005"));
        QCOMPARE(column("SELECT 管理人ID, 领用日期, 领用部门代号, 领用人代号, 领用数量, 领用票面金额合计, 领用时核销"
                        " FROM 票据领用记录 WHERE 票据领用记录编号 = 'PL-00000005'"),
                 QStringList{"2|2024-07-01 10:00:00|D0201|E005|3|250|0"});
        QCOMPARE(
            column("SELECT 入库单编号, 领用份数, 起始编号, 金额 FROM 票据领用清单 WHERE 领用记录编号 = 'PL-00000005'"
                   " ORDER BY ID"),
            QStringList({"HT-10|50|101|250", "HT-11|30|1|0", "HT-9|50|201|0"}));
        QCOMPARE(column("SELECT 入库单编号 FROM 票据入库单 WHERE 状态 = '在库' AND 管理人ID = 2 ORDER BY ID"),
                 QStringList({"HT-12", "HT-13"}));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = 'HT-10' AND 开票日期 IS NOT NULL"),
                 QStringList{"0"});
        QCOMPARE(buttons(s), QStringLiteral("新增领用 off on on off"));
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
        QCOMPARE(s->Text5->text(), QStringLiteral("D0201 华庭客服中心"));
    }

    void bookIssuedElsewhereMeanwhile()
    {
        frm票据领用* s = openAll();
        clickRow(s->MSFlexGrid1, 1);
        clickRow(s->MSFlexGrid1, 3);
        click(s->Command6);
        chooseDepartment(s, "D02");
        chooseCombo(s->Combo3, "杨帆");
        f->exec("UPDATE 票据入库单 SET 状态 = '领用' WHERE 入库单编号 = 'HT-12';");
        Dialogs::queueAnswer(vbYes);
        click(s->Command2);
        QCOMPARE(Dialogs::shownPrompts().last(), QStringLiteral("票据本HT-12已不在库，领用未保存！"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用记录 WHERE 票据领用记录编号 NOT LIKE 'TJ-%'"), QStringList{"4"});
        QCOMPARE(column("SELECT 状态 FROM 票据入库单 WHERE 入库单编号 = 'HT-10'"), QStringList{"在库"});
        QCOMPARE(gridRows(s->MSFlexGrid2, {0, 2}), QStringList({"1|HT-10", "2|HT-12"}));
        QVERIFY(s->Command2->isEnabled());
    }

    // A bill amount that is no amount (only another program writes one into
    // the embedded file): the book's amount shows empty, never 0, and the
    // issue is refused before anything is written.
    void unreadableAmountRefused()
    {
        f->exec("UPDATE 票据 SET 金额 = 'abc' WHERE 入库单编号 = 'HT-10' AND 票据编号 = '00000150'");
        frm票据领用* s = openAll();
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("HT-10"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 8), QString());
        clickRow(s->MSFlexGrid1, 1);
        clickRow(s->MSFlexGrid1, 3);
        click(s->Command6);
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 7), QString());
        saveShot(s, "frm票据领用-金额无法识别");
        chooseDepartment(s, "D02");
        chooseCombo(s->Combo3, "杨帆");
        Dialogs::queueAnswer(vbYes);
        click(s->Command2);
        QCOMPARE(Dialogs::shownPrompts().last(), QStringLiteral("金额“abc”无法识别，本次领用未保存"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用记录 WHERE 票据领用记录编号 NOT LIKE 'TJ-%'"), QStringList{"4"});
        QCOMPARE(column("SELECT 状态 FROM 票据入库单 WHERE 入库单编号 IN ('HT-10', 'HT-12') ORDER BY ID"),
                 QStringList({"在库", "在库"}));
        QCOMPARE(gridRows(s->MSFlexGrid2, {0, 2}), QStringList({"1|HT-10", "2|HT-12"}));
    }

    void screenshot()
    {
        frm票据领用* s = openAll();
        clickRow(s->MSFlexGrid1, 1);
        clickRow(s->MSFlexGrid1, 3);
        click(s->Command6);
        clickRow(s->MSFlexGrid1, 2);
        chooseDepartment(s, "D02");
        chooseCombo(s->Combo3, "杨帆");
        saveShot(s, "frm票据领用");
    }

    // A clerk's long values: 25-character books of 20-digit bills issued
    // to a 40-character department. The numbers show whole, the
    // department's box from its start.
    void longValues()
    {
        namespace Long = TestSupport::LongValues;
        QString sql = QStringLiteral("UPDATE 职能部门new SET 职能部门名称 = '%1' WHERE 职能部门编号 = 'D02';")
                          .arg(Long::department());
        for (int i = 1; i <= 3; ++i) {
            const QString book = Long::BookNumber.left(24) + QString::number(i);
            sql += QStringLiteral(
                       "INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号,"
                       " 入库时间, 税控, 状态, 使用) VALUES (2, '%1', '03', 2, '%2', '%3', '2026-12-13', 0,"
                       " '在库', 0);"
                       "INSERT INTO 票据 (入库单编号, 票据编号, 金额) VALUES ('%1', '%2', %4), ('%1', '%3', %4);")
                       .arg(book, Long::BillNumber.left(18) + "01", Long::BillNumber.left(18) + "02", Long::Amount);
        }
        f->exec(sql);
        frm票据领用* s = openAll();
        // HT-10, HT-11, HT-12, HT-9 and the three long books.
        QCOMPARE(s->MSFlexGrid1->Rows(), 8);
        for (int row : {5, 6, 7})
            clickRow(s->MSFlexGrid1, row);
        click(s->Command6);
        chooseDepartment(s, "D02");
        QVERIFY(s->Text5->text().endsWith(Long::department()));
        QCOMPARE(s->Text2->text(), QStringLiteral("4444444404450.00"));
        const QStringList faults = screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(s, "frm票据领用-长值");
    }

    // The count and the total show their whole figures in the boxes' own
    // sizes.
    void wholeTotals()
    {
        frm票据领用* s = openAll();
        s->Text1->setText("123456");
        s->Text2->setText("123456790462.30");
        QVERIFY(showsWholeText(s->Text1));
        QVERIFY(showsWholeText(s->Text2));
        QCOMPARE(s->Text2->size(), QSize(Platform::toPixels(1300), Platform::toPixels(300)));
        saveShot(s->Frame1, "frm票据领用-领用票面金额合计");
    }

    // The count boxes say when the issue list's sum leaves the money range,
    // never a wrapped figure.
    void totalsPastTheRange()
    {
        BillsIssue::BookRow row;
        row.book.amount = Money::fromInt(900000000000000);
        std::vector<BillsIssue::BookRow> issue{row, row};
        QCOMPARE(BillsIssue::issueCounts(issue).amountText(), QStringLiteral("金额超出范围"));
        issue.pop_back();
        QCOMPARE(BillsIssue::issueCounts(issue).amountText(), QStringLiteral("900000000000000.00"));
    }

    // Over a book whose amount is unreadable the amount box says so, never
    // a partial sum.
    void totalsOverAnUnreadableAmount()
    {
        BillsIssue::BookRow readable, unreadable;
        readable.book.amount = Money::fromUnits(15000);
        unreadable.book.amount = StoredMoney::unreadable(QStringLiteral("12,3a"));
        std::vector<BillsIssue::BookRow> issue{readable, unreadable};
        QCOMPARE(BillsIssue::issueCounts(issue).amountText(), QStringLiteral("金额无法识别"));
        issue.pop_back();
        QCOMPARE(BillsIssue::issueCounts(issue).amountText(), QStringLiteral("1.50"));
    }
};

QTEST_MAIN(TestIssueScreen)
#include "tst_issue_screen.moc"
