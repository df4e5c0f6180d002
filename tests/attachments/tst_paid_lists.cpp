// The paid reimbursement lists: which forms each page lists, their amounts
// and contract numbers, the department tree and the person list, the grids
// after a refresh, printing and the export. With KARSODEL_SCREENSHOTS naming
// a folder, both pages are saved there after a refresh of the demo data.

#include "GridRows.h"
#include "LongValues.h"
#include "PrintCheck.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "attachments/Attachments.h"
#include "attachments/PaidListScreen.h"
#include "attachments/PaidLists.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/draw/Printer.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "shell/Commands.h"
#include "shell/DeptTree.h"
#include "shell/Helpers.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;
using namespace PaidLists;

namespace {

// Today is set once, when the test program starts, so each use within a run sees the same date,
// even across midnight. reopeningKeepsTheLists relies on this when it sets Today.addDays(-100) on
// a picker and later reads that same value back.
const QDate Today = QDate::currentDate();

// Forms of department DX over a fixed week: cash forms of two persons whose
// names hold a blank and a "'", bank forms with contract records, and
// forms that no page lists.
void addForms()
{
    // DX gets parent D01 from 2020 in the next statement, so it shows as a node under D01 in both
    // trees and clickNode can find it by the key "$DX".
    Db::execute(QStringLiteral(
        "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('DX', '测试处', 50)"));
    Db::execute(QStringLiteral(
        "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('DX', 'D01', '2020-01-01')"));
    // Only 801, 804 and 802 (in that date order) are cash forms listed for 欧阳 明 from 2024-05-01 to
    // 05-07. 802 is stamped 15:00 on the to date, and 805 falls on 05-08. 803 belongs to O'Brien,
    // and the doubled quote is SQL's escape for one quote. 821 to 825 each lack one condition: a
    // void date, an approval date, approval, a payment confirmation date, or the cash mode. 811
    // and 812 are the only bank forms listed, since 826 has no confirmation date.
    Db::execute(QStringLiteral(
        "INSERT INTO 报销单表 (报销单ID, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过, 作废日期, 金额, 报销人, "
        "制单人, "
        "银行卡号, 对方单位名称, 凭证编号, 财务支付确认日期) VALUES "
        "(801, 'DX', '现金', '2024-05-02', '2024-05-02', 1, NULL, 100.00, '欧阳 明', '王芳', '6222', NULL, 'V801', "
        "'2024-05-03'),"
        "(802, 'DX', '现金', '2024-05-07 15:00:00', '2024-05-07', 1, NULL, 30.00, '欧阳 明', '王芳', NULL, NULL, "
        "'V802', "
        "'2024-05-08'),"
        "(803, 'DX', '现金', '2024-05-03', '2024-05-03', 1, NULL, 10.00, 'O''Brien', '王芳', NULL, NULL, 'V803', "
        "'2024-05-04'),"
        "(804, 'DX', '现金', '2024-05-03', '2024-05-03', 1, NULL, 10.00, '欧阳 明', '王芳', NULL, NULL, NULL, "
        "'2024-05-04'),"
        "(805, 'DX', '现金', '2024-05-08', '2024-05-08', 1, NULL, 10.00, '欧阳 明', '王芳', NULL, NULL, 'V805', "
        "'2024-05-09'),"
        "(811, 'DX', '银行-网上银行', '2024-05-04', '2024-05-04', 1, NULL, 80.00, 'x', '王芳', NULL, '甲公司', 'V811', "
        "'2024-05-05'),"
        "(812, 'DX', '银行-网上银行', '2024-05-05', '2024-05-05', 1, NULL, 10.00, 'x', '王芳', NULL, '乙公司', 'V812', "
        "'2024-05-06'),"
        "(821, 'DX', '现金', '2024-05-04', '2024-05-04', 1, '2024-05-06', 5.00, '欧阳 明', '王芳', NULL, NULL, 'V821', "
        "'2024-05-05'),"
        "(822, 'DX', '现金', '2024-05-04', NULL, 1, NULL, 5.00, '欧阳 明', '王芳', NULL, NULL, 'V822', '2024-05-05'),"
        "(823, 'DX', '现金', '2024-05-04', '2024-05-04', 0, NULL, 5.00, '欧阳 明', '王芳', NULL, NULL, 'V823', "
        "'2024-05-05'),"
        "(824, 'DX', '现金', '2024-05-04', '2024-05-04', 1, NULL, 5.00, '欧阳 明', '王芳', NULL, NULL, 'V824', NULL),"
        "(825, 'DX', '支票', '2024-05-04', '2024-05-04', 1, NULL, 5.00, '欧阳 明', '王芳', NULL, NULL, 'V825', "
        "'2024-05-05'),"
        "(826, 'DX', '银行-网上银行', '2024-05-04', '2024-05-04', 1, NULL, 5.00, 'x', '王芳', NULL, '丙', 'V826', "
        "NULL)"));
    // Line amounts set what the lists show. 801 has 60.00 + 30.00 = 90.00, not the form's 100.00.
    // 802 has 30.00 with a Null summary. 803 has a Null amount. 804 and 812 have no lines. 811 has
    // 50.00 + 30.00 = 80.00. So the cash total for 欧阳 明 over the week is 90 + 30 = 120.00, and the
    // bank total is 80.00.
    Db::execute(QStringLiteral("INSERT INTO 报销单明细 (ID, 报销单ID, 摘要, 金额) VALUES (8011, 801, '差旅', 60.00), "
                               "(8012, 801, '餐费', 30.00),"
                               " (8021, 802, NULL, 30.00), (8031, 803, '快递', NULL), (8111, 811, '设备', 50.00), "
                               "(8112, 811, '安装', 30.00)"));
    Db::execute(
        QStringLiteral("INSERT INTO 报销附件 (报销单明细ID, 金额, 合同编号) VALUES (8111, 1, 'B'), (8111, 1, 'A'),"
                       " (8112, 1, NULL), (8112, 1, 'A')"));
}

// setCurrentItem does not emit itemClicked, so the signal is emitted by hand to run the screen's
// click handling, which fills the person list. A failed QVERIFY2 here returns from this helper
// only, and the failure is still recorded for the calling test.
void clickNode(QTreeWidget* tree, const QString& key)
{
    QTreeWidgetItem* item = DeptTree::findKey(tree, key);
    QVERIFY2(item, qPrintable(key));
    tree->setCurrentItem(item);
    item->setSelected(true);
    emit tree->itemClicked(item, 0);
}

// Takes the first entry whose whole text matches, so a person code must be included in the text.
void choosePerson(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    list->setCurrentItem(items.first());
}

} // namespace

// The constructor hands Attachments::registerCommands to ScreenTestCase, so that Shell::runCommand
// in open() finds the command that brings up the paid lists screen. Each private slot is one Qt
// test function, and a slot with a _data twin runs once per data row.
class TestPaidLists : public ScreenTestCase {
    Q_OBJECT

public:
    TestPaidLists() : ScreenTestCase(Attachments::registerCommands) {}

private:
    // Runs the shell command, then returns the screen it left open. A second call returns the same
    // object, which reopeningKeepsTheLists checks, so the lists survive reopening.
    frm报销清单* open()
    {
        Shell::runCommand(QStringLiteral("报销支付清单"));
        return Screens::existing<frm报销清单>();
    }

private slots:
    // The rows show that the to date covers its whole day: 802 at 15:00 on 05-07 is in with to =
    // 05-07 and out with to = 05-06. They also show that a from date after the to date gives an
    // empty list, with no swap.
    void cashForms_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("name with a blank, 15:00 on the to date")
            << "欧阳 明" << QDate(2024, 5, 1) << QDate(2024, 5, 7) << QList<qint64>{801, 804, 802};
        QTest::newRow("name with a quote") << "O'Brien" << QDate(2024, 5, 1) << QDate(2024, 5, 7) << QList<qint64>{803};
        QTest::newRow("from after to") << "欧阳 明" << QDate(2024, 5, 7) << QDate(2024, 5, 1) << QList<qint64>{};
        QTest::newRow("the day before") << "欧阳 明" << QDate(2024, 5, 1) << QDate(2024, 5, 6)
                                        << QList<qint64>{801, 804};
    }
    // The forms are added in each data row's own run, and QTEST compares the ids with the data
    // column named "ids".
    void cashForms()
    {
        QFETCH(QString, person);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        addForms();
        QList<qint64> ids;
        for (const CashRow& r : cashRows(QStringLiteral("DX"), person, from, to))
            ids << r.id;
        QTEST(ids, "ids");
    }

    // The first argument of cashTexts and bankTexts is the row number, which comes back as the
    // first text.
    void amountsAndContracts()
    {
        addForms();
        const auto cash = cashRows(QStringLiteral("DX"), QStringLiteral("欧阳 明"), {2024, 5, 1}, {2024, 5, 7});
        // The lines' sum, not the form's 100.00; the lowest line's summary.
        QCOMPARE(cashTexts(1, cash[0]),
                 (QStringList{"1", "V801", "90.00", "王芳", "2024-05-02", "差旅", "2024-05-03", "欧阳 明", "6222"}));
        // Without lines: empty amount and summary; a Null summary is empty.
        QCOMPARE(cashTexts(2, cash[1]).mid(1, 5), (QStringList{"", "", "王芳", "2024-05-03", ""}));
        // 802 is the third cash row. Its one line has a Null summary but an amount, so the amount
        // shows as 30.00.
        QCOMPARE(cashTexts(3, cash[2]).value(2), QStringLiteral("30.00"));
        // 803's single line has a Null amount, which counts as 0.00. This differs from 804, which
        // has no line at all and shows a blank amount.
        const auto nullAmount = cashRows(QStringLiteral("DX"), QStringLiteral("O'Brien"), {2024, 5, 1}, {2024, 5, 7});
        QCOMPARE(cashTexts(1, nullAmount[0]).value(2), QStringLiteral("0.00"));

        // Only 811 and 812 qualify: 825 is paid by another mode, and 826 has no confirmation date.
        const auto bank = bankRows(QStringLiteral("DX"), {2024, 5, 1}, {2024, 5, 7});
        QCOMPARE(bank.size(), 2);
        // Each line once, whatever its records; contracts by number, once.
        QCOMPARE(bankTexts(1, bank[0]), (QStringList{"1", "V811", "甲公司", "80.00", "王芳", "A,B", "2024-05-05"}));
        // 812 has no lines, so both its amount and its contracts are blank, not 0.00.
        QCOMPARE(bankTexts(2, bank[1]), (QStringList{"2", "V812", "乙公司", "", "王芳", "", "2024-05-06"}));
    }

    void departmentTree()
    {
        // Under an ended parent: missing with its sub-department; two parent
        // rows on the latest date: one node; siblings by display position.
        f->exec(QStringLiteral(
            "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('X1', '甲', 60), ('X2', '乙', "
            "61),"
            " ('Y1', '丙', 62);"
            "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('X1', 'D05', '2020-01-01'),"
            " ('X2', 'X1', '2020-01-01'), ('Y1', 'D01', '2021-01-01'), ('Y1', 'D01', '2021-01-01');"
            "UPDATE 职能部门new SET 显示协调位置 = 0 WHERE 职能部门编号 = 'D04';"));
        // X1 hangs under D05, which the tree must not show, and X2 hangs under X1, so both must be
        // missing. Y1's two identical parent rows must give one node. D04's display position was
        // set to 0, so it sorts ahead of D0101.
        auto* s = open();
        QVERIFY(s);
        for (QTreeWidget* t : {s->TreeView1, s->TreeView2}) {
            QVERIFY(!DeptTree::findKey(t, QStringLiteral("$X1")) && !DeptTree::findKey(t, QStringLiteral("$X2")));
            QVERIFY(!DeptTree::findKey(t, QStringLiteral("$D05")));
            QTreeWidgetItem* root = DeptTree::findKey(t, QStringLiteral("$D01"));
            QVERIFY(root);
            QStringList children;
            for (int i = 0; i < root->childCount(); ++i)
                children << root->child(i)->text(0);
            QCOMPARE(children, (QStringList{"D04 东城物业管理处", "D0101 财务部", "D0102 综合办公室",
                                            "D02 华庭物业管理处", "D03 翠湖物业管理处", "Y1 丙"}));
            // A freshly opened tree has no selection and a collapsed root, so the person list
            // starts empty.
            QVERIFY(t->selectedItems().isEmpty());
            QVERIFY(!root->isExpanded());
        }
    }

    // A department's whole name shows: the column follows the names shown
    // as nodes open and close, wider than the tree where they are long.
    void treesShowWholeNames()
    {
        // D0102 sits under D01, so its long name is shown only after the root is expanded. The
        // widths with the root closed and open therefore differ.
        Db::execute(
            QStringLiteral("UPDATE 职能部门new SET 职能部门名称 = '东城物业管理处第一客户服务中心维修与保洁协调组'"
                           " WHERE 职能部门编号 = 'D0102'"));
        auto* s = open();
        QVERIFY(s);
        // The width the tree gives its widest node shown.
        const auto fitted = [](QTreeWidget* t) {
            const int was = t->columnWidth(0);
            t->resizeColumnToContents(0);
            const int width = t->columnWidth(0);
            t->setColumnWidth(0, was);
            return width;
        };
        for (QTreeWidget* t : {s->TreeView1, s->TreeView2}) {
            QTreeWidgetItem* root = DeptTree::findKey(t, QStringLiteral("$D01"));
            QVERIFY(root);
            const int closed = t->columnWidth(0);
            QCOMPARE(closed, fitted(t));
            t->expandItem(root);
            QCOMPARE(t->columnWidth(0), fitted(t));
            // The expanded width must exceed both the closed width and the viewport: the long name
            // is shown whole rather than cut to the visible area.
            QVERIFY(t->columnWidth(0) > std::max(closed, t->viewport()->width()));
            t->collapseItem(root);
            // Collapsing must shrink the column back to exactly the closed width, not keep the
            // widest width seen.
            QCOMPARE(t->columnWidth(0), closed);
        }
    }

    void personListAndMissingChoices()
    {
        auto* s = open();
        // Both grids start with two rows, and this count is checked again after the refused
        // refreshes below.
        QVERIFY(s->MSFlexGrid1->Rows() == 2 && s->MSFlexGrid2->Rows() == 2);
        click(s->Command1, Check::Enabled, By::Click);
        click(s->Command4, Check::Enabled, By::Click);
        // Both refresh commands refuse without a department, one prompt each. The prompt's title
        // is the executable's base name.
        QCOMPARE(Dialogs::shownPrompts(), (QStringList{"请选择部门！", "请选择部门！"}));
        QCOMPARE(Dialogs::shown()[0].title, Platform::exeBaseName());
        clickNode(s->TreeView1, QStringLiteral("$D02"));
        // D02 lists only its own people. E005 belongs to the sub-department D0201 and shows only
        // when that node is chosen.
        QCOMPARE(listTexts(s->List1), (QStringList{"E004 刘洋", "E006 杨帆"}));
        Dialogs::clearShown();
        click(s->Command1, Check::Enabled, By::Click);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("请选择报销人！")});
        // Choosing a person and then another department empties the choice, so the refresh asks
        // for a person again.
        choosePerson(s->List1, QStringLiteral("E004 刘洋"));
        clickNode(s->TreeView1, QStringLiteral("$D0201"));
        QCOMPARE(listTexts(s->List1), QStringList{QStringLiteral("E005 陈静")});
        Dialogs::clearShown();
        click(s->Command1, Check::Enabled, By::Click);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("请选择报销人！")});
        // The grid kept its rows.
        QCOMPARE(s->MSFlexGrid1->Rows(), 2);
    }

    // Moving in the tree with the keyboard lists the people as a click does.
    void keyboardMoveInTheTree()
    {
        auto* s = open();
        QVERIFY(listTexts(s->List1).isEmpty());
        clickNode(s->TreeView1, QStringLiteral("$D02"));
        QCOMPARE(listTexts(s->List1), (QStringList{"E004 刘洋", "E006 杨帆"}));
        QTreeWidgetItem* d02 = DeptTree::findKey(s->TreeView1, QStringLiteral("$D02"));
        // Expanding D02 makes its first child the next row, so Key_Down lands on D0201.
        d02->setExpanded(true);
        QCOMPARE(DeptTree::keyOf(d02->child(0)), QStringLiteral("$D0201"));
        // A key press emits no itemClicked, so the list change here shows that the screen also
        // follows the current item.
        QTest::keyClick(s->TreeView1, Qt::Key_Down);
        QCOMPARE(DeptTree::keyOf(s->TreeView1->currentItem()), QStringLiteral("$D0201"));
        QCOMPARE(listTexts(s->List1), QStringList{QStringLiteral("E005 陈静")});
        QTest::keyClick(s->TreeView1, Qt::Key_Up);
        QCOMPARE(listTexts(s->List1), (QStringList{"E004 刘洋", "E006 杨帆"}));
        QVERIFY(Dialogs::shownPrompts().isEmpty());
    }

    void cashGridAfterRefresh()
    {
        addForms();
        f->exec(
            QStringLiteral("UPDATE 报销单明细 SET 摘要 = '一段很长很长很长很长很长很长很长的摘要' WHERE ID = 8011"));
        auto* s = open();
        clickNode(s->TreeView1, QStringLiteral("$DX"));
        // No person of the department: the list is empty.
        QVERIFY(listTexts(s->List1).isEmpty());
        // DX has no people of its own, so the test adds an entry itself. The forms are found by
        // the name 欧阳 明 after the code, as the five rows below show.
        s->List1->addItem(QStringLiteral("E999 欧阳 明"));
        choosePerson(s->List1, QStringLiteral("E999 欧阳 明"));
        s->DTPicker1->setDate({2024, 5, 1});
        s->DTPicker2->setDate({2024, 5, 7});
        const int summaryWidth = s->MSFlexGrid1->ColWidth(5);
        click(s->Command1, Check::Enabled, By::Click);
        const QStringList rows = gridRows(s->MSFlexGrid1, {}, 0);
        // The five rows are the header, 801, 804, 802 and the total.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[1].section('|', 0, 2), QStringLiteral("1|V801|90.00"));
        // The total is 90.00 + 30.00 = 120.00, because 804's blank amount adds nothing.
        QCOMPARE(rows[4], QStringLiteral("|总计|120.00|||||||"));
        // Column 9 is kept at zero width after a refresh.
        QCOMPARE(s->MSFlexGrid1->ColWidth(9), 0);
        QVERIFY(s->MSFlexGrid1->ColWidth(5) > summaryWidth);
        QVERIFY(Dialogs::shown().empty());
        const int grown = s->MSFlexGrid1->ColWidth(5);
        // Again: the same rows; a shorter list keeps the grown widths.
        click(s->Command1, Check::Enabled, By::Click);
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0), rows);
        // With from = 05-06, only 802 remains: header, 802 and total make three rows.
        s->DTPicker1->setDate({2024, 5, 6});
        click(s->Command1, Check::Enabled, By::Click);
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0).size(), 3);
        QCOMPARE(s->MSFlexGrid1->ColWidth(5), grown);
        // No form: the header only, no message.
        s->DTPicker1->setDate({2024, 5, 9});
        s->DTPicker2->setDate({2024, 5, 1});
        click(s->Command1, Check::Enabled, By::Click);
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QVERIFY(Dialogs::shown().empty());
    }

    void printAndExport()
    {
        addForms();
        auto* s = open();
        // Switching to the second tab shows the bank panel and hides the cash panel.
        s->TabStrip1->setCurrentIndex(1);
        QVERIFY(s->Picture1[1]->isVisible() && !s->Picture1[0]->isVisible());
        clickNode(s->TreeView2, QStringLiteral("$DX"));
        s->DTPicker3->setDate({2024, 5, 1});
        s->DTPicker4->setDate({2024, 5, 7});
        click(s->Command4, Check::Enabled, By::Click);
        // Bank total: 80.00 from 811, with nothing added by 812's blank amount.
        QCOMPARE(gridRows(s->MSFlexGrid2, {}, 0).last(), QStringLiteral("|总计||80.00|||"));

        // Printing from here goes to the recorder, so documents and page texts can be read back.
        // setPrinter(nullptr) follows each print in this file.
        Draw::Recorder& rec = Draw::useRecorder();
        click(s->Command3, Check::Enabled, By::Click);
        QCOMPARE(rec.documents().size(), size_t(1));
        const QStringList texts = Draw::Recorder::texts(rec.documents()[0].pages[0]);
        TestSupport::keepPdf(rec.documents()[0], "demo-银行报销清单");
        Draw::setPrinter(nullptr);
        QVERIFY(texts.contains(QStringLiteral("银行报销清单")));
        QVERIFY(texts.contains(QStringLiteral("日期范围：") + Shell::shortDate({2024, 5, 1}) + QLatin1Char('-') +
                               Shell::shortDate({2024, 5, 7})));
        QVERIFY(texts.contains(QStringLiteral("总计")));
        QVERIFY(texts.contains(QStringLiteral("A,B")));

        bool modal = false;
        QString title, sheet;
        FlexGrid* grid = nullptr;
        // The export screen opens modal, so click() returns only after it closes. The zero timer
        // runs inside the modal event loop, reads the title, sheet and grid, and unloads the
        // screen so that click() can return.
        QTimer::singleShot(0, [&] {
            auto* x = Screens::existing<frmToExcel>();
            modal = x && x->isModal();
            title = x->Text1[1]->text();
            sheet = x->Text1[2]->text();
            grid = x->Grid;
            Screens::unload(x, false);
        });
        click(s->Command8, Check::Enabled, By::Click);
        QVERIFY(modal);
        QCOMPARE(title, QStringLiteral("银行报销清单"));
        QCOMPARE(sheet, QStringLiteral("银行报销清单"));
        QCOMPARE(grid, s->MSFlexGrid2);
    }

    // A total past the money range shows so and the list does not print.
    void totalPastTheRange()
    {
        addForms();
        f->exec(QStringLiteral("UPDATE 报销单明细 SET 金额 = 900000000000000 WHERE ID IN (8011, 8021)"));
        auto* s = open();
        clickNode(s->TreeView1, QStringLiteral("$DX"));
        s->List1->addItem(QStringLiteral("E999 欧阳 明"));
        choosePerson(s->List1, QStringLiteral("E999 欧阳 明"));
        s->DTPicker1->setDate({2024, 5, 1});
        s->DTPicker2->setDate({2024, 5, 7});
        click(s->Command1, Check::Enabled, By::Click);
        // The total cell shows the out-of-range text in place of a number, and printing is refused
        // with a prompt and no document.
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0).last(), QStringLiteral("|总计|金额超出范围|||||||"));
        Draw::Recorder& rec = Draw::useRecorder();
        click(s->Command2, Check::Enabled, By::Click);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("金额超出范围，无法打印！")});
        QVERIFY(rec.documents().empty());
        // A list inside the range prints again.
        s->DTPicker1->setDate({2024, 5, 6});
        click(s->Command1, Check::Enabled, By::Click);
        click(s->Command2, Check::Enabled, By::Click);
        QCOMPARE(rec.documents().size(), size_t(1));
        Draw::setPrinter(nullptr);
    }

    // A form whose line amount is unreadable: its amount stays blank and
    // the total, on the list and on the paper, says so, never a partial
    // sum.
    void totalOverAnUnreadableAmount()
    {
        addForms();
        // The line column takes the text '12,3a' as it stands. Form 801's amount is then
        // unreadable, while 802 still reads 30.00.
        f->exec(QStringLiteral("UPDATE 报销单明细 SET 金额 = '12,3a' WHERE ID = 8011"));
        auto* s = open();
        clickNode(s->TreeView1, QStringLiteral("$DX"));
        s->List1->addItem(QStringLiteral("E999 欧阳 明"));
        choosePerson(s->List1, QStringLiteral("E999 欧阳 明"));
        s->DTPicker1->setDate({2024, 5, 1});
        s->DTPicker2->setDate({2024, 5, 7});
        click(s->Command1, Check::Enabled, By::Click);
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0).last(), QStringLiteral("|总计|金额无法识别|||||||"));
        Draw::Recorder& rec = Draw::useRecorder();
        click(s->Command2, Check::Enabled, By::Click);
        QCOMPARE(rec.documents().size(), size_t(1));
        // The total is checked on the last page, since the total is printed at the end of the
        // list.
        QVERIFY(Draw::Recorder::texts(rec.documents()[0].pages.back()).contains(QStringLiteral("金额无法识别")));
        Draw::setPrinter(nullptr);
    }

    // The long values a clerk has on both printed lists, on A4 portrait and
    // landscape and on A3 landscape: 25-character voucher numbers,
    // 39-character payees and counterparties, 19-digit cards, 13-character
    // summaries, 30 forms of 12-digit amounts and a short one. Every value
    // whole, nothing over anything or past the page, each column at one
    // size on a page. A list wider than the page asks for other paper and,
    // told so, prints nothing: the cash list, 19,290 twips wide with these
    // values, prints on A3 only.
    void printLongValues_data()
    {
        QTest::addColumn<bool>("bank");
        QTest::addColumn<QStringList>("printedOn");
        QTest::newRow("cash") << false << QStringList{"A3 横向"};
        QTest::newRow("bank") << true << QStringList{"A4 横向", "A3 横向"};
    }
    // Each data row prints one list on three papers in turn and records which ones produced a
    // document.
    void printLongValues()
    {
        QFETCH(bool, bank);
        QFETCH(QStringList, printedOn);
        namespace LV = TestSupport::LongValues;
        addForms();
        QString sql;
        QStringList vouchers;
        for (int i = 1; i <= LV::Rows; ++i) {
            vouchers << LV::VoucherNumber.chopped(2) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            sql +=
                QStringLiteral("INSERT INTO 报销单表 (报销单ID, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过, 金额,"
                               " 报销人, 制单人, 银行卡号, 对方单位名称, 凭证编号, 财务支付确认日期) VALUES (%1, 'DX',"
                               " '%2', '2024-05-04', '2024-05-04', 1, %3, '%4', '王芳', '%5', '%4', '%6',"
                               " '2024-05-05');"
                               "INSERT INTO 报销单明细 (ID, 报销单ID, 摘要, 金额) VALUES (%7, %1, '%8', %3);")
                    .arg(5000 + i)
                    .arg(bank ? QStringLiteral("银行-网上银行") : QStringLiteral("现金"),
                         i == 3 ? QStringLiteral("12.5") : LV::Amount, LV::payee(), LV::Card, vouchers.back())
                    .arg(95000 + i)
                    .arg(LV::Summary);
        }
        // All the inserts run in one exec call.
        f->exec(sql);
        auto* s = open();
        QPushButton* print = bank ? s->Command3 : s->Command2;
        FlexGrid* grid = bank ? s->MSFlexGrid2 : s->MSFlexGrid1;
        if (bank) {
            s->TabStrip1->setCurrentIndex(1);
            clickNode(s->TreeView2, QStringLiteral("$DX"));
            s->DTPicker3->setDate({2024, 5, 1});
            s->DTPicker4->setDate({2024, 5, 7});
            click(s->Command4, Check::Enabled, By::Click);
            // After the bank refresh, the screen itself must show no faults, before any printing.
            const QStringList shown = TestSupport::screenFaults(s);
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
        } else {
            clickNode(s->TreeView1, QStringLiteral("$DX"));
            // The cash list needs a chosen person, so an entry with the long payee's name is
            // added, as in cashGridAfterRefresh.
            s->List1->addItem(QStringLiteral("E999 ") + LV::payee());
            choosePerson(s->List1, QStringLiteral("E999 ") + LV::payee());
            s->DTPicker1->setDate({2024, 5, 1});
            s->DTPicker2->setDate({2024, 5, 7});
            click(s->Command1, Check::Enabled, By::Click);
        }
        // LV::Rows forms, plus the header row and the total row.
        QVERIFY(grid->Rows() >= LV::Rows + 2);
        QStringList cells;
        // The cells collected skip the header row and the final total row. Only the values of the
        // forms are checked against the printed columns.
        for (int r = 1; r < grid->Rows() - 1; ++r)
            for (int c = 0; c < grid->Cols(); ++c)
                cells << grid->TextMatrix(r, c);
        Draw::Recorder& rec = Draw::useRecorder();
        const std::vector<std::tuple<QString, int, int>> papers{{"A4 纵向", Draw::vbPRPSA4, Draw::vbPRORPortrait},
                                                                {"A4 横向", Draw::vbPRPSA4, Draw::vbPRORLandscape},
                                                                {"A3 横向", Draw::vbPRPSA3, Draw::vbPRORLandscape}};
        QStringList printedPapers;
        // The recorder's paper and orientation are set before each click. A paper-width prompt
        // must leave the document count unchanged, and that paper is then skipped.
        for (const auto& [name, paper, orientation] : papers) {
            rec.setPaperSize(paper);
            rec.setOrientation(orientation);
            Dialogs::clearShown();
            const size_t printed = rec.documents().size();
            click(print, Check::Enabled, By::Click);
            if (!Dialogs::shown().empty()) {
                QVERIFY(Dialogs::shownPrompts().at(0).startsWith(QStringLiteral("纸张宽度不够")));
                QCOMPARE(rec.documents().size(), printed);
                continue;
            }
            printedPapers << name;
            const auto& doc = rec.documents().back();
            const QStringList faults = TestSupport::columnSizeFaults(doc, cells);
            QVERIFY2(faults.isEmpty(), qPrintable(name + QLatin1Char('\n') + faults.join('\n')));
            TestSupport::keepPdf(
                doc,
                QStringLiteral("%1报销清单-长值-%2").arg(bank ? QStringLiteral("银行") : QStringLiteral("现金"), name));
            QStringList texts;
            for (const auto& page : doc.pages)
                texts << Draw::Recorder::texts(page);
            // Each whole value must appear on some page as one text. The cash list is checked for
            // the card number and the bank list for the payee.
            for (const QString& whole : {vouchers.back(), LV::Amount, bank ? LV::payee() : LV::Card})
                QVERIFY2(texts.contains(whole), qPrintable(whole));
        }
        // The cash list prints on A3 landscape only. The bank list prints on A4 landscape and A3
        // landscape. A4 portrait never prints.
        QCOMPARE(printedPapers, printedOn);
    }

    void reopeningKeepsTheLists()
    {
        auto* s = open();
        clickNode(s->TreeView1, QStringLiteral("$D02"));
        choosePerson(s->List1, QStringLiteral("E004 刘洋"));
        // Only the from date is set, 100 days back. The to date is left as the screen opened it.
        s->DTPicker1->setDate(Today.addDays(-100));
        click(s->Command1, Check::Enabled, By::Click);
        const QStringList rows = gridRows(s->MSFlexGrid1, {}, 0);
        QCOMPARE(rows.size(), 4); // forms 901 and 902, and the total
        QVERIFY(rows[3].startsWith(QStringLiteral("|总计|558.50")));
        clickNode(s->TreeView2, QStringLiteral("$D02"));
        s->DTPicker3->setDate(Today.addDays(-100));
        click(s->Command4, Check::Enabled, By::Click);
        const QStringList bank = gridRows(s->MSFlexGrid2, {}, 0);
        QCOMPARE(bank.size(), 5);
        // HT-2024-021 and HT-2024-022 join with a comma on one row. The third form has a blank
        // amount and no contract.
        QCOMPARE(bank[1].section('|', 3, 5), QStringLiteral("5400.00|王芳|HT-2024-017"));
        QCOMPARE(bank[2].section('|', 3, 5), QStringLiteral("2600.00|王芳|HT-2024-021,HT-2024-022"));
        QCOMPARE(bank[3].section(QLatin1Char('|'), 3, 5), QStringLiteral("|王芳|"));
        // saveShot writes the screen only when the folder variable in the header comment is set.
        // Both tabs are captured, before and after switching.
        saveShot(s, QStringLiteral("paidlists-cash"));
        s->TabStrip1->setCurrentIndex(1);
        saveShot(s, QStringLiteral("paidlists-bank"));
        // Reopening returns the same screen with the grid, people and dates unchanged.
        QCOMPARE(open(), s);
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0), rows);
        QCOMPARE(listTexts(s->List1).size(), 2);
        QCOMPARE(s->DTPicker1->date(), Today.addDays(-100));
    }

    void queryPlansUseTheIndexes()
    {
        // The four values are bound to both queries in this order: department, mode, from date and
        // to date.
        const QVariantList values{QStringLiteral("D02"), BankMode, QDate(2024, 1, 1), QDate(2024, 2, 1)};
        QStringList plan;
        for (const QString& sql : {bankFormsSql(), bankContractsSql()}) {
            // In SQLite's EXPLAIN QUERY PLAN output, column 3 is the detail text, which names each
            // index a step uses.
            Db::forEachRow(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values,
                           [&plan](const Db::Query& q) { plan << q.text(3); });
        }
        const QString all = plan.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("ix_报销单表_部门付款日期")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("ix_报销单明细_报销单ID")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("ix_报销附件_报销单明细ID")), qPrintable(all));
    }
};

// QTEST_MAIN builds the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPaidLists)
#include "tst_paid_lists.moc"
