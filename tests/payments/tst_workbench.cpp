// The payment workbench driven as the cashier drives it, over the demo
// data: the department tree, the three lists, ticks and totals by clicks
// and by the keys, the cashier's return and what is paid after it, the
// wheel hook and the Excel export. With KARSODEL_SCREENSHOTS naming a
// folder, the screen is saved there.

#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "ShownCells.h"
#include "payments/ListGrid.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "payments/Payments.h"
#include "payments/ReimbursementDetail.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "shell/Commands.h"
#include "shell/DeptTree.h"
#include "shell/LoginStatusBar.h"
#include "shell/WheelScroll.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>
#include <sqlite3.h>

using namespace Payments;
using namespace ShownCells;
using namespace TestSupport;

Q_DECLARE_METATYPE(Payments::Mode)

namespace {

// A click on a cell: the click's handler, then, on a data row, the row's
// choice as the grid reports it.
void clickCell(FlexGrid* g, int row, int col)
{
    TestSupport::clickGridCell(g, row, col);
}

void clickNode(QTreeWidget* tree, const QString& key)
{
    QTreeWidgetItem* item = DeptTree::findKey(tree, key);
    QVERIFY2(item, qPrintable(key));
    tree->setCurrentItem(item);
    emit tree->itemClicked(item, 0);
}

// The centre of a data cell in view, in the grid's pixels.
QPoint cellCentre(FlexGrid* g, int row, int col)
{
    g->setRow(row);
    g->setCol(col);
    return QPoint((g->CellLeft() + g->CellWidth() / 2) / 15, (g->CellTop() + g->CellHeight() / 2) / 15);
}

// The first data row with (or without) a voucher number.
int rowWithVoucher(FlexGrid* g, bool numbered, int from = 1)
{
    for (int r = from; r < g->Rows(); ++r)
        if (voucherNumber(*g, r).isEmpty() != numbered)
            return r;
    return -1;
}

} // namespace

class TestWorkbench : public ScreenTestCase {
    Q_OBJECT

public:
    TestWorkbench() : ScreenTestCase(Payments::registerCommands) {}

private:
    frm报销支付确认* open()
    {
        Shell::runCommand(QStringLiteral("报销支付确认"));
        return Screens::existing<frm报销支付确认>();
    }

    // All departments, listed.
    frm报销支付确认* openAll()
    {
        frm报销支付确认* s = open();
        s->Check1->click();
        s->Command12->click();
        return s;
    }

private slots:
    void opensWithTreeAndEmptyLists()
    {
        frm报销支付确认* s = open();
        QVERIFY(s);
        QStringList top;
        for (int i = 0; i < s->TreeView1->topLevelItemCount(); ++i)
            top << s->TreeView1->topLevelItem(i)->text(0);
        // 南湾 ended in 2020 and is not offered.
        QCOMPARE(top, QStringList{"D01 公司总部"});
        QVERIFY(!DeptTree::findKey(s->TreeView1, "$D05"));
        QVERIFY(DeptTree::findKey(s->TreeView1, "$D0301"));
        for (Mode m : AllModes) {
            QCOMPARE(s->grid(m)->Rows(), 1);
            QCOMPARE(s->grid(m)->Cols(), modeInfo(m).cols);
            QCOMPARE(s->grid(m)->ColWidth(modeInfo(m).cols - 1), 0);
            QVERIFY(!s->controls(m).file->isEnabled());
            QVERIFY(!s->controls(m).ret->isEnabled());
        }
        QCOMPARE(s->Text1->text(), QStringLiteral("0"));
        QCOMPARE(s->StatusBar1->panelText(1), QStringLiteral("操作员"));
        QVERIFY(!s->StatusBar1->panelText(9).isEmpty());
        QVERIFY(s->Picture3[0]->isVisibleTo(s) && !s->Picture3[1]->isVisibleTo(s));
    }

    void failedReconnectDoesNotOpen()
    {
        Db::sharedPointer()->target.sqlitePath = f->dir() + "/missing/folder/x.db";
        QVERIFY(!open());
        QCOMPARE(Dialogs::shown().size(), size_t(1));
    }

    void refreshNeedsDepartment()
    {
        frm报销支付确认* s = open();
        s->Command12->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"请选择部门"});
        QCOMPARE(Dialogs::shown().back().buttons, vbExclamation);
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
    }

    void listsAllDepartments()
    {
        frm报销支付确认* s = openAll();
        for (Mode m : AllModes) {
            FlexGrid* g = s->grid(m);
            const QStringList ids = column(
                QStringLiteral(
                    "SELECT b.报销单ID FROM 报销单表 b JOIN 职能部门new d ON d.职能部门编号 = b.部门代号 WHERE "
                    "b.付款方式 = '%1' AND b.财务支付确认日期 IS NULL AND b.审批日期 IS NOT NULL AND b.审批通过 = 1 "
                    "AND b.出纳退回 = 0 AND b.报销单类型 <> '分摊自动生成' %2 ORDER BY b.报销日期, b.报销单ID")
                    .arg(modeInfo(m).payMode, modeInfo(m).linesRequired
                                                  ? "AND EXISTS (SELECT 1 FROM 报销单明细 x WHERE "
                                                    "x.报销单ID = b.报销单ID)"
                                                  : ""));
            QStringList got;
            MoneyTotal total;
            for (int r = 1; r < g->Rows(); ++r) {
                got << QString::number(reimbursementId(*g, r));
                total += Money::parse(rowTotal(*g, r)).value();
                QVERIFY(!isPayTicked(*g, r) && !isPrintTicked(*g, r));
                QCOMPARE(g->CellPicture(r, ColPayTick), Draw::Picture::EmptyBox);
            }
            QVERIFY(!ids.isEmpty());
            QCOMPARE(got, ids);
            QCOMPARE(s->controls(m).unpaid->text(), unpaidLabel(total));
            // Stripes on odd rows from the voucher column to 查看.
            QCOMPARE(g->CellBackColor(1, ColVoucher), QColor(208, 248, 255));
            QCOMPARE(g->CellBackColor(1, modeInfo(m).detailCol), QColor(208, 248, 255));
            QVERIFY(!g->CellBackColor(2, ColVoucher).isValid());
            QVERIFY(!g->CellBackColor(1, ColPrintTick).isValid());
            QCOMPARE(s->controls(m).total->text(), QStringLiteral("0.00"));
        }
        // The allocation's generated shares are never listed; the allocation is.
        QCOMPARE(reimbursementType(*s->MSFlexGrid2, 3), QStringLiteral("分摊"));
    }

    // A list whose reading fails after its first rows: the rows read so
    // far are listed, the unpaid total keeps its previous text, and the
    // list's message gives the error's number and text; the next list
    // still loads.
    void listErrorKeepsTheRowsSoFar()
    {
        frm报销支付确认* s = openAll();
        const QString before = s->controls(Mode::Cash).unpaid->text();
        QVERIFY(s->MSFlexGrid1->Rows() > 3);
        // The department's name fails from the third row read on.
        sqlite3* h = *static_cast<sqlite3* const*>(Db::shared().db().driver()->handle().constData());
        static int calls = 0;
        calls = 0;
        const auto failing = [](sqlite3_context* c, int, sqlite3_value** v) {
            if (++calls > 2)
                sqlite3_result_error(c, "读取中断", -1);
            else
                sqlite3_result_value(c, v[0]);
        };
        QCOMPARE(sqlite3_create_function(h, "failing_after_two", 1, SQLITE_UTF8, nullptr, failing, nullptr, nullptr),
                 SQLITE_OK);
        // Read in the list's order from an index, so that each row's name is
        // asked for as the row is read, not all of them before a sort.
        f->exec("CREATE INDEX 按报销日期 ON 报销单表 (报销日期, 报销单ID)");
        f->exec("CREATE TABLE 部门副本 AS SELECT * FROM 职能部门new");
        f->exec("DROP TABLE 职能部门new");
        f->exec("CREATE VIEW 职能部门new AS SELECT 职能部门编号, failing_after_two(职能部门名称) AS 职能部门名称"
                " FROM 部门副本");
        Dialogs::clearShown();
        s->Command12->click();
        QCOMPARE(s->MSFlexGrid1->Rows(), 3);
        QCOMPARE(s->controls(Mode::Cash).unpaid->text(), before);
        const QStringList prompts = Dialogs::shownPrompts();
        QVERIFY(!prompts.isEmpty());
        QCOMPARE(prompts[0], QStringLiteral("现金支付报销单列表出错！\r\n错误代码：1 错误描述：读取中断"));
        QCOMPARE(Dialogs::shown().front().title, QStringLiteral("系统提示"));
    }

    void departmentChoice()
    {
        frm报销支付确认* s = open();
        s->Command11->click();
        QVERIFY(s->TreeView1->isVisible());
        clickNode(s->TreeView1, "$D0201");
        QCOMPARE(s->Text10->text(), QStringLiteral("D0201 华庭客服中心"));
        QCOMPARE(s->Text10Tag, QStringLiteral("D0201"));
        QCOMPARE(DeptTree::findKey(s->TreeView1, "$D0201")->background(0).color(), QColor(0, 192, 192));
        emit s->TreeView1->itemDoubleClicked(DeptTree::findKey(s->TreeView1, "$D0201"), 0);
        QVERIFY(!s->TreeView1->isVisible());
        QCOMPARE(
            column("SELECT COUNT(*) FROM 报销单表 WHERE 部门代号 = 'D0201' AND 付款方式 = '现金' AND 报销单ID <= 40"),
            QStringList{QString::number(s->MSFlexGrid1->Rows() - 1)});
        // A department without pending rows.
        clickNode(s->TreeView1, "$D0101");
        s->Command12->click();
        for (Mode m : AllModes) {
            QCOMPARE(s->grid(m)->Rows(), 1);
            QCOMPARE(s->controls(m).unpaid->text(), QStringLiteral("合计未支付金额：0.00"));
        }
        s->Check1->click();
        QVERIFY(!s->Command11->isEnabled());
    }

    // 100.00 + 23.45, untick, both, a typed box, a refusal, the print tick.
    void ticksAndTotals()
    {
        frm报销支付确认* s = openAll();
        FlexGrid* g = s->MSFlexGrid1;
        const int a = rowWithVoucher(g, true);
        const int b = rowWithVoucher(g, true, a + 1);
        for (auto [row, total] : {std::pair{a, "100.00"}, std::pair{b, "23.45"}}) {
            PendingRow& listed = s->rows(Mode::Cash).at(row);
            listed.amount = Money::parse(total).value();
            listed.tax = Money();
        }
        struct Step {
            int row, col;
            QString box;
        };
        const Step steps[] = {
            {a, ColPayTick, "100.00"}, {b, ColPayTick, "123.45"}, {a, ColPayTick, "23.45"}, {b, ColPayTick, "0.00"}};
        for (const Step& st : steps) {
            clickCell(g, st.row, st.col);
            QCOMPARE(s->Text1->text(), st.box);
        }
        s->Text1->setText("1000");
        clickCell(g, a, ColPayTick);
        QCOMPARE(s->Text1->text(), QStringLiteral("1100.00"));
        QVERIFY(isPayTicked(*g, a));
        // The pay cell shows a ticked box, the unticked one an empty box.
        QCOMPARE(g->CellPicture(a, ColPayTick), Draw::Picture::TickedBox);
        QCOMPARE(g->CellPicture(b, ColPayTick), Draw::Picture::EmptyBox);
        QCOMPARE(g->CellPicture(b, ColPrintTick), Draw::Picture::None);
        // The row clicked is the row chosen, highlighted whole.
        QCOMPARE(g->chosenRow(), a);
        // A total beyond the money range: refused, box and tick unchanged.
        s->Text1->setText("922337203685477");
        clickCell(g, b, ColPayTick);
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("金额超出范围！"));
        QCOMPARE(s->Text1->text(), QStringLiteral("922337203685477"));
        QVERIFY(!isPayTicked(*g, b));
        s->Text1->setText("1100.00");
        Dialogs::clearShown();
        // No voucher number: refused, both message forms.
        const int c = rowWithVoucher(g, false);
        clickCell(g, c, ColPayTick);
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("凭证未打印，不能做支付处理！"));
        QVERIFY(!isPayTicked(*g, c));
        QCOMPARE(s->Text1->text(), QStringLiteral("1100.00"));
        FlexGrid* online = s->MSFlexGrid3;
        clickCell(online, rowWithVoucher(online, false), ColPayTick);
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("凭证未打印，不能做支付处理"));
        QCOMPARE(Dialogs::shown().back().title, QStringLiteral("系统提示"));
        // The print tick toggles and leaves the total alone.
        clickCell(g, c, ColPrintTick);
        QVERIFY(isPrintTicked(*g, c));
        QCOMPARE(g->CellPicture(c, ColPrintTick), Draw::Picture::Printer);
        clickCell(g, c, ColPrintTick);
        QVERIFY(!isPrintTicked(*g, c));
        QCOMPARE(s->Text1->text(), QStringLiteral("1100.00"));
        // The cheque grid keeps the clicked cell.
        clickCell(s->MSFlexGrid2, 2, 5);
        QCOMPARE(s->MSFlexGrid2->Col(), 5);
        // Tab changes keep ticks and totals.
        s->TabStrip1->setCurrentIndex(1);
        s->TabStrip1_Click();
        QVERIFY(s->Picture3[1]->isVisibleTo(s) && !s->Picture3[0]->isVisibleTo(s));
        s->TabStrip1->setCurrentIndex(0);
        s->TabStrip1_Click();
        QVERIFY(isPayTicked(*g, a));
        QCOMPARE(s->Text1->text(), QStringLiteral("1100.00"));
    }

    void cashierReturn()
    {
        frm报销支付确认* s = openAll();
        FlexGrid* g = s->MSFlexGrid2;
        const int rows = g->Rows();
        const qint64 middle = reimbursementId(*g, 2);
        const qint64 third = reimbursementId(*g, 3);
        // Pay-tick the middle row, then ask for its return.
        const int ticked = rowWithVoucher(g, true);
        clickCell(g, ticked, ColPayTick);
        const QString boxBefore = s->Text2->text();
        clickCell(g, 2, 5);
        QVERIFY(s->Command15->isEnabled());
        s->Command15->click();
        QVERIFY(s->Picture1->isVisible());
        QVERIFY(s->Command18Mode == Mode::Cheque);
        s->Text4->setText("   ");
        s->Command18->click();
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("请输入退回原因"));
        QVERIFY(s->Picture1->isVisible());
        s->Text4->setText("发票'不全");
        s->Command18->click();
        QVERIFY(!s->Picture1->isVisible());
        QCOMPARE(g->Rows(), rows - 1);
        QCOMPARE(reimbursementId(*g, 2), third);
        for (int r = 1; r < g->Rows(); ++r)
            QCOMPARE(g->TextMatrix(r, ColNumber), QString::number(r));
        QCOMPARE(column(QStringLiteral("SELECT 出纳退回, 出纳退回原因 FROM 报销单表 WHERE 报销单ID = %1").arg(middle)),
                 QStringList{"1|发票'不全"});
        if (ticked == 2)
            QCOMPARE(s->Text2->text(), QStringLiteral("0.00"));
        else
            QCOMPARE(s->Text2->text(), boxBefore);
        QVERIFY(!s->Command15->isEnabled());
        // A row paid by another workstation meanwhile: the message, the row kept.
        clickCell(g, 1, 5);
        const qint64 first = reimbursementId(*g, 1);
        Db::DbConnection other;
        other.target.kind = Db::Target::SqliteFile;
        other.target.sqlitePath = f->dbPath();
        other.Open();
        Db::Query(other,
                  QStringLiteral("UPDATE 报销单表 SET 财务支付确认日期 = '2024-03-12' WHERE 报销单ID = %1").arg(first))
            .exec();
        s->Command15->click();
        s->Text4->setText("x");
        s->Command18->click();
        QCOMPARE(Dialogs::shownPrompts().back(),
                 QStringLiteral("报销单") + reimbursementNumber(*g, 1) + "已被其他工作站支付或退回，请刷新！");
        QCOMPARE(reimbursementId(*g, 1), first);
        QCOMPARE(column(QStringLiteral("SELECT 出纳退回 FROM 报销单表 WHERE 报销单ID = %1").arg(first)),
                 QStringList{"0"});
        // A reload forgets the clicked row and closes the panel aimed at it.
        s->Command19->click();
        clickCell(g, 1, 5);
        s->Command15->click();
        s->Command12->click();
        QVERIFY(!s->Picture1->isVisible());
        QVERIFY(!s->Command15->isEnabled());
    }

    // The return takes the row the keys made current: click row 3, Down
    // five times, 出纳退单: row 8's reimbursement is returned, row 3's stays.
    // The moves tick nothing, total nothing and say nothing. After a reload
    // no row is chosen until a key move or a click picks one.
    void returnByKeys()
    {
        frm报销支付确认* s = openAll();
        s->resize(1400, 720);
        s->show();
        FlexGrid* g = s->MSFlexGrid1;
        QVERIFY(g->Rows() > 8);
        const qint64 third = reimbursementId(*g, 3), eighth = reimbursementId(*g, 8);
        QTest::mouseClick(g, Qt::LeftButton, {}, cellCentre(g, 3, ColVoucher));
        QCOMPARE(s->clickedRow(Mode::Cash), 3);
        // Along the pay ticks, where a click on a row without a voucher
        // number says so.
        QTest::keyClick(g, Qt::Key_Left);
        QTest::keyClick(g, Qt::Key_Left);
        QCOMPARE(g->Col(), int(ColPayTick));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->Row(), 8);
        QCOMPARE(s->clickedRow(Mode::Cash), 8);
        QVERIFY(payTickedRows(*g).empty() && printTickedRows(*g).empty());
        QCOMPARE(s->Text1->text(), QStringLiteral("0.00"));
        QVERIFY(Dialogs::shown().empty());
        QVERIFY(!s->Picture5->isVisible());
        s->Command14->click();
        s->Text4->setText("退回");
        s->Command18->click();
        QCOMPARE(
            column(QStringLiteral("SELECT 出纳退回 FROM 报销单表 WHERE 报销单ID IN (%1, %2) ORDER BY 报销单ID = %2")
                       .arg(third)
                       .arg(eighth)),
            (QStringList{"0", "1"}));
        QCOMPARE(reimbursementId(*g, 3), third);
        QVERIFY(!s->Command14->isEnabled());
        // A reload: disabled until a row is picked, by a key move here.
        s->Command12->click();
        QVERIFY(!s->Command14->isEnabled());
        QCOMPARE(s->clickedRow(Mode::Cash), 0);
        QTest::keyClick(g, Qt::Key_Up);
        QVERIFY(s->Command14->isEnabled());
        QCOMPARE(s->clickedRow(Mode::Cash), g->Row());
    }

    // The department tree by the keys: the moves take nothing, Escape
    // closes it as it was, Enter takes the node, refreshes and closes it
    // as a double click does.
    void departmentTreeByKeys()
    {
        frm报销支付确认* s = open();
        s->show();
        QTreeWidget* tree = s->TreeView1;
        s->Command11->click();
        QVERIFY(tree->isVisible());
        QTreeWidgetItem* target = DeptTree::findKey(tree, "$D0201");
        QVERIFY(target && target->parent());
        tree->setCurrentItem(target->parent());
        target->parent()->setExpanded(true);
        for (int i = 0; i < 20 && tree->currentItem() != target; ++i)
            QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentItem(), target);
        QVERIFY(s->Text10->text().isEmpty() && s->Text10Tag.isEmpty());
        QTest::keyClick(tree, Qt::Key_Escape);
        QVERIFY(!tree->isVisible());
        QVERIFY(s->Text10Tag.isEmpty());
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        s->Command11->click();
        tree->setCurrentItem(target);
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(!tree->isVisible());
        QCOMPARE(s->Text10Tag, QStringLiteral("D0201"));
        QCOMPARE(s->Text10->text(), QStringLiteral("D0201 华庭客服中心"));
        QVERIFY(s->MSFlexGrid1->Rows() > 1);
        QVERIFY(Dialogs::shown().empty());
    }

    // Escape closes the detail panel, and the return panel, as their close
    // buttons do.
    void panelsCloseByEscape()
    {
        frm报销支付确认* s = openAll();
        s->show();
        FlexGrid* g = s->MSFlexGrid1;
        clickCell(g, 1, modeInfo(Mode::Cash).detailCol);
        QVERIFY(s->Picture5->isVisible());
        QTest::keyClick(s->MSFlexGrid4, Qt::Key_Escape);
        QVERIFY(!s->Picture5->isVisible());
        s->Command14->click();
        QVERIFY(s->Picture1->isVisible());
        QTest::keyClick(s->Text4, Qt::Key_Escape);
        QVERIFY(!s->Picture1->isVisible());
        QCOMPARE(g->Rows() - 1, int(s->rows(Mode::Cash).size()));
    }

    // A returned pay-ticked row whose total cannot be taken off the box:
    // the box says so rather than keep its figure.
    void returnWithTheTotalPastTheRange()
    {
        frm报销支付确认* s = openAll();
        FlexGrid* g = s->MSFlexGrid2;
        const int ticked = rowWithVoucher(g, true);
        clickCell(g, ticked, ColPayTick);
        QVERIFY(isPayTicked(*g, ticked));
        s->Text2->setText("99999999999999999999");
        clickCell(g, ticked, 5);
        s->Command15->click();
        s->Text4->setText("退回");
        s->Command18->click();
        QVERIFY(!s->Picture1->isVisible());
        QCOMPARE(s->Text2->text(), QStringLiteral("金额超出范围"));
    }

    void returnOnlyRow()
    {
        f->exec("UPDATE 报销单表 SET 出纳退回 = 1 WHERE 付款方式 = '银行-网上银行' AND 报销单ID > 3");
        frm报销支付确认* s = openAll();
        FlexGrid* g = s->MSFlexGrid3;
        QCOMPARE(g->Rows(), 2);
        clickCell(g, 1, 4);
        s->Command16->click();
        s->Text4->setText("退回");
        s->Command18->click();
        QCOMPARE(g->Rows(), 1);
        QCOMPARE(g->TextMatrix(0, ColVoucher), QStringLiteral("凭证编号"));
        // An empty list opens no panel.
        s->Command16->click();
        QVERIFY(!s->Picture1->isVisible());
    }

    // The keys alone (again under the xcb platform): Space ticks two rows
    // for payment with their total, the current cell staying on the tick
    // so that Down then Space ticks the next; Space on 打印 ticks the print;
    // Enter on 查看 opens the detail and on a line's attachment picture
    // opens it; no wheel hook is made.
    void keysAlone()
    {
        frm报销支付确认* s = openAll();
        s->resize(1400, 720);
        s->show();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        FlexGrid* g = s->MSFlexGrid1;
        const int a = rowWithVoucher(g, true);
        const int b = rowWithVoucher(g, true, a + 1);
        QVERIFY(a >= 1 && b > a);
        s->rows(Mode::Cash).at(a).amount = Money::parse("100.00").value();
        s->rows(Mode::Cash).at(b).amount = Money::parse("23.45").value();
        s->rows(Mode::Cash).at(a).tax = s->rows(Mode::Cash).at(b).tax = Money();
        g->setFocus();
        QTRY_VERIFY(g->hasFocus());
        auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), k, m); };
        key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(g->Col(), int(ColPayTick));
        for (int r = 1; r < a; ++r)
            key(Qt::Key_Down);
        key(Qt::Key_Space);
        QCOMPARE(s->Text1->text(), QStringLiteral("100.00"));
        for (int r = a; r < b; ++r)
            key(Qt::Key_Down);
        key(Qt::Key_Space);
        QCOMPARE(s->Text1->text(), QStringLiteral("123.45"));
        QVERIFY(isPayTicked(*g, a) && isPayTicked(*g, b));
        QCOMPARE(g->Row(), b);
        QCOMPARE(g->Col(), int(ColPayTick));
        key(Qt::Key_Right);
        key(Qt::Key_Space);
        QVERIFY(isPrintTicked(*g, b));
        QCOMPARE(s->Text1->text(), QStringLiteral("123.45"));
        QVERIFY(s->Command14->isEnabled());
        QVERIFY(!s->WheelHooked && !WYGL1::isHooked(g->hWnd()));
        key(Qt::Key_End);
        QCOMPARE(g->Col(), modeInfo(Mode::Cash).detailCol);
        key(Qt::Key_Return);
        QVERIFY(s->Picture5->isVisible());
        QCOMPARE(s->MSFlexGrid4Tag.toLongLong(), reimbursementId(*g, b));
        QVERIFY(Dialogs::shown().empty());
        saveShot(s, "workbench-keys");
        // A line's attachment picture, by the keys: the attachment screen is
        // not installed here, as a click on it says.
        FlexGrid* lines = s->MSFlexGrid4;
        lines->setFocus();
        QTRY_VERIFY(lines->hasFocus());
        key(Qt::Key_Home, Qt::ControlModifier);
        while (lines->Col() < DetailIconCol)
            key(Qt::Key_Right);
        key(Qt::Key_Return);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"该功能尚未安装"});
        QCOMPARE(s->Text1->text(), QStringLiteral("123.45"));
    }

    // With the detail panel open over the list, the focus is in the panel and
    // the date box under the panel keeps its date whatever keys
    // reach it, and takes them again once the panel is closed.
    void tabIntoTheOpenDetail()
    {
        frm报销支付确认* s = openAll();
        s->resize(1400, 720);
        s->show();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        FlexGrid* g = s->MSFlexGrid1;
        g->setFocus();
        QTRY_VERIFY(g->hasFocus());
        g->setCol(3);
        QTest::keyClick(g, Qt::Key_Return);
        QVERIFY(s->Picture5->isVisible());
        // The panel takes the focus on its first control.
        QTRY_VERIFY(s->Picture5->isAncestorOf(QApplication::focusWidget()));
        s->MSFlexGrid4->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), s->MSFlexGrid4);
        QTest::keyClick(s->MSFlexGrid4, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->Command24);

        const QDate date = s->DTPicker1->date();
        // Dragged over the payment date, as the panel may be.
        s->Picture5->move(s->DTPicker1->mapTo(s, QPoint(0, 0)) - QPoint(40, 40));
        QVERIFY(s->coveredByPanel(s->DTPicker1));
        s->DTPicker1->setFocus();
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_PageDown})
            QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(s->DTPicker1->date(), date);
        s->Command24->click();
        QVERIFY(!s->Picture5->isVisible());
        s->DTPicker1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(s->DTPicker1->date() != date);
    }

    // A return takes its row out of the list and the rows under it move
    // up: what is ticked and paid next is the row shown, whose line and
    // stamp the confirmation stores.
    void payAfterAReturn()
    {
        frm报销支付确认* s = openAll();
        FlexGrid* g = s->MSFlexGrid1;
        const int shown = rowWithVoucher(g, true, 2);
        QVERIFY(shown >= 2);
        const qint64 id = reimbursementId(*g, shown);
        const QString voucher = voucherNumber(*g, shown);
        const qint64 returned = reimbursementId(*g, shown - 1);
        clickCell(g, shown - 1, 5);
        s->Command14->click();
        s->Text4->setText("退回");
        s->Command18->click();
        QCOMPARE(reimbursementId(*g, shown - 1), id);
        clickCell(g, shown - 1, ColPayTick);
        QVERIFY(isPayTicked(*g, shown - 1));
        Dialogs::queueAnswer(vbYes);
        s->Command2->click();
        const QString number = s->confirmationNumber(Mode::Cash);
        QVERIFY(!number.isEmpty());
        QCOMPARE(column("SELECT 凭证编号 FROM 报销支付确认清单 WHERE 报销支付单编号 = '" + number + "'"),
                 QStringList{voucher});
        QCOMPARE(column("SELECT 报销单ID FROM 报销单表 WHERE 报销支付单编号 = '" + number + "'"),
                 QStringList{QString::number(id)});
        QCOMPARE(
            column(QStringLiteral("SELECT 出纳退回, 报销支付单编号 FROM 报销单表 WHERE 报销单ID = %1").arg(returned)),
            QStringList{"1|NULL"});
    }

    void wheelHook()
    {
        frm报销支付确认* s = openAll();
        QWidget* cash = s->MSFlexGrid1->hWnd();
        QWidget* cheque = s->MSFlexGrid2->hWnd();
        // Focus by keyboard alone hooks nothing and its loss changes nothing.
        emit s->MSFlexGrid2->lostFocus();
        QVERIFY(!WYGL1::isHooked(cheque) && !s->WheelHooked);
        clickCell(s->MSFlexGrid1, 1, 4);
        QVERIFY(WYGL1::isHooked(cash));
        QCOMPARE(WYGL1::WheelGrid.data(), s->MSFlexGrid1);
        emit s->MSFlexGrid1->lostFocus();
        QVERIFY(!WYGL1::isHooked(cash));
        clickCell(s->MSFlexGrid2, 1, 4);
        QVERIFY(WYGL1::isHooked(cheque) && !WYGL1::isHooked(cash));
        QCOMPARE(WYGL1::WheelGrid.data(), s->MSFlexGrid2);
        emit s->MSFlexGrid2->lostFocus();
        QVERIFY(!WYGL1::isHooked(cheque));
    }

    void emptyListClickDoesNothing()
    {
        frm报销支付确认* s = open();
        clickCell(s->MSFlexGrid1, 0, 1);
        QVERIFY(!s->Command14->isEnabled());
        QVERIFY(!s->WheelHooked);
    }

    void excelExport_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("cash") << Mode::Cash;
        QTest::newRow("cheque") << Mode::Cheque;
        QTest::newRow("online") << Mode::Online;
    }
    void excelExport()
    {
        QFETCH(Mode, mode);
        frm报销支付确认* s = openAll();
        s->controls(mode).excel->click();
        auto* x = Screens::existing<frmToExcel>();
        QVERIFY(x && x->isVisible());
        QCOMPARE(x->Grid.data(), s->grid(mode));
        QCOMPARE(x->Text1[1]->text(), modeInfo(mode).excelTitle);
        QCOMPARE(x->Text1[2]->text(), modeInfo(mode).excelTitle);
        // The key columns are not marked for export.
        QCOMPARE(x->Grid1->TextMatrix(1, s->grid(mode)->Cols() - 1), QString());
        QVERIFY(!x->Grid1->TextMatrix(1, ColVoucher).isEmpty());
    }

    void emptyButtonsDoNothing()
    {
        frm报销支付确认* s = open();
        // Buttons of empty lists and without a confirmation do nothing.
        for (QPushButton* b : {s->Command17, s->Command7, s->Command23, s->Command8})
            b->click();
        QVERIFY(Dialogs::shown().empty());
    }

    void screenshots()
    {
        frm报销支付确认* s = openAll();
        s->resize(1400, 720);
        s->show();
        for (Mode m : {Mode::Cash, Mode::Online}) {
            FlexGrid* g = s->grid(m);
            for (int r = 1; r < g->Rows(); ++r) {
                if (r % 3 != 0)
                    clickCell(g, r, ColPrintTick);
                if (r % 4 == 0 && !voucherNumber(*g, r).isEmpty())
                    clickCell(g, r, ColPayTick);
            }
        }
        Dialogs::clearShown();
        saveShot(s, "workbench-cash");
        s->TabStrip1->setCurrentIndex(2);
        s->TabStrip1_Click();
        saveShot(s, "workbench-online");
        clickCell(s->MSFlexGrid3, 2, 4);
        s->Command16->click();
        s->Text4->setText("发票金额与明细不符");
        saveShot(s, "workbench-return");
    }
};

QTEST_MAIN(TestWorkbench)
#include "tst_workbench.moc"
