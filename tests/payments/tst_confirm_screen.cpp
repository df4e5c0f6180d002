// The workbench's confirmation, voucher numbering with the print hand-off
// and file buttons, driven as the cashier drives them over the demo data.
// With KARSODEL_SCREENSHOTS naming a folder, the online tab is saved there
// after numbering and confirming.

#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "ShownCells.h"
#include "payments/ListGrid.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "payments/Payments.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/LoginRecord.h"
#include "shell/VoucherPrint.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

using namespace Payments;
using namespace ShownCells;
using namespace TestSupport;

// Registers Payments::Mode with Qt's meta-type system so the _data tables can hold it as a column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(Payments::Mode)

namespace {

// A click on a cell: the click's handler, then, on a data row, the row's
// choice as the grid reports it.
void clickCell(FlexGrid* g, int row, int col)
{
    TestSupport::clickGridCell(g, row, col);
}

// Collects the reimbursement ID of every grid row from 1 to Rows()-1, leaving row 0 out as the
// heading; confirmEachMode uses it to check that confirmed rows have left the list.
QStringList ids(const FlexGrid& g)
{
    QStringList out;
    for (int r = 1; r < g.Rows(); ++r)
        out << QString::number(reimbursementId(g, r));
    return out;
}

} // namespace

// Drives the payment workbench through its buttons and grid clicks over the demo data, then checks
// both what the screen shows and what the database holds afterwards.
class TestConfirmScreen : public ScreenTestCase {
    Q_OBJECT

public:
    // Hands Payments::registerCommands to the base so that Shell::runCommand in openAll can find
    // the workbench's command.
    TestConfirmScreen() : ScreenTestCase(Payments::registerCommands) {}

private:
    // Every request the installed voucher print handler receives, in arrival order; openAll
    // empties it, so a count such as printed.size() == 2 covers one test only.
    QList<Shell::VoucherPrintRequest> printed;

    // Opens the workbench as user E001 张伟 with print requests recorded into printed, then clicks
    // Check1 and Command12 before anything else is read. The clock is replaced only after those
    // clicks, so every later press reads 2024-03-15 10:00; that fixed moment is why the voucher
    // numbers below begin o202403 and come out the same on any day.
    frm报销支付确认* openAll()
    {
        printed.clear();
        Module1::LoginUserCode = QStringLiteral("E001");
        Module1::LoginUserName = QStringLiteral("张伟");
        Shell::setVoucherPrintHandler([this](const Shell::VoucherPrintRequest& r) { printed << r; });
        Shell::runCommand(QStringLiteral("报销支付确认"));
        auto* s = Screens::existing<frm报销支付确认>();
        s->Check1->click();
        s->Command12->click();
        s->clock = [] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); };
        return s;
    }

    // Pay-ticks the numbered rows among the first `n` rows; their IDs.
    QStringList tickNumbered(frm报销支付确认* s, Mode m, int n)
    {
        FlexGrid* g = s->grid(m);
        QStringList ticked;
        // Stops once n rows are ticked or the grid ends, so fewer than n IDs can come back;
        // callers that need two check the size.
        for (int r = 1; r < g->Rows() && ticked.size() < n; ++r)
            if (!voucherNumber(*g, r).isEmpty()) {
                // Only rows that already have a voucher number are clicked, since a pay-tick on an
                // unnumbered row is refused, as voucherNumbering and numberingFailureLeavesGrid
                // show.
                clickCell(g, r, ColPayTick);
                ticked << QString::number(reimbursementId(*g, r));
            }
        return ticked;
    }

private slots:
    // Runs once after the last slot and uninstalls the recording handler, whose lambda captures
    // this.
    void cleanupTestCase() { Shell::setVoucherPrintHandler(nullptr); }

    // One row per list: the mode, and the text its total box must show once the confirmation has
    // gone through, "0" for cash and "0.00" for the other two.
    void confirmEachMode_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("box");
        QTest::newRow("cash") << Mode::Cash << "0";
        QTest::newRow("cheque") << Mode::Cheque << "0.00";
        QTest::newRow("online") << Mode::Online << "0.00";
    }
    // Confirms two numbered rows in the given mode and checks every effect: exactly one question
    // was asked, the number carries the mode's prefix, the stored amount equals the box total read
    // before the press, both rows carry the number and have left the list, the file button is
    // enabled and the box is back to its starting text.
    void confirmEachMode()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, box);
        frm报销支付确认* s = openAll();
        auto c = s->controls(mode);
        const QStringList ticked = tickNumbered(s, mode, 2);
        QCOMPARE(ticked.size(), 2);
        const QString total = c.total->text();
        // The answer is queued before the click so that the confirmation question finds Yes
        // waiting; the prompt check that follows proves this question was the only one shown.
        Dialogs::queueAnswer(vbYes);
        c.confirm->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"您确定要做报销支付确认处理吗？"});
        const QString number = s->confirmationNumber(mode);
        QVERIFY(number.startsWith(mode == Mode::Online ? "网上银行-" : mode == Mode::Cheque ? "支票-" : "现金-"));
        // The box text is parsed into Money and printed plain, so the comparison does not depend
        // on how the box formats its figure.
        QCOMPARE(column("SELECT 金额 FROM 报销支付确认单 WHERE 报销支付单编号 = '" + number + "'"),
                 QStringList{Money::parse(total).value().toPlainString()});
        // The IN list holds exactly the two ticked IDs, so "2" means both ticked rows were given
        // this number.
        QCOMPARE(column("SELECT COUNT(*) FROM 报销单表 WHERE 报销支付单编号 = '" + number + "' AND 报销单ID IN (" +
                        ticked.join(",") + ")"),
                 QStringList{"2"});
        for (const QString& id : ticked)
            QVERIFY(!ids(*c.grid).contains(id));
        QVERIFY(c.file->isEnabled());
        QCOMPARE(c.total->text(), box);
        QVERIFY(!s->Picture6->isVisible());
        QVERIFY(s->Picture3[0]->isEnabled());
    }

    // Three refusals in turn: a press with nothing ticked, a No to the question, and a row paid
    // meanwhile elsewhere; each one leaves the confirmation count at the demo data's 5.
    void confirmRefusals()
    {
        frm报销支付确认* s = openAll();
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"您没有勾选要做支付确认的报销单！"});
        tickNumbered(s, Mode::Cash, 1);
        Dialogs::queueAnswer(vbNo);
        s->Command2->click();
        // Five confirmations exist before any press here, so an unchanged count shows that the No
        // wrote nothing.
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认单"), QStringList{"5"});
        QVERIFY(!s->Command1->isEnabled());
        // Paid meanwhile by another workstation: refused, nothing written, the list kept.
        const qint64 id = reimbursementId(*s->MSFlexGrid1, payTickedRows(*s->MSFlexGrid1).front());
        f->exec(QStringLiteral("UPDATE 报销单表 SET 财务支付确认日期 = '2024-03-15' WHERE 报销单ID = %1").arg(id));
        Dialogs::queueAnswer(vbYes);
        s->Command2->click();
        QVERIFY(
            Dialogs::shownPrompts().back().endsWith("已被其他工作站修改、支付或退回，本次支付确认未保存，请刷新！"));
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认单"), QStringList{"5"});
        // No confirmation number is kept after this refusal.
        QVERIFY(s->confirmationNumber(Mode::Cash).isEmpty());
        QVERIFY(!s->Picture6->isVisible());
    }

    // A confirmation stores the totals of the rows as listed, to the cent,
    // whatever a cell's text says.
    void storesTheListedTotals()
    {
        frm报销支付确认* s = openAll();
        const QStringList ticked = tickNumbered(s, Mode::Online, 2);
        QCOMPARE(ticked.size(), 2);
        FlexGrid* g = s->MSFlexGrid3;
        const std::vector<int> rows = payTickedRows(*g);
        // The PendingRow behind the last ticked grid row, looked up by that grid row number; the
        // grid cell is changed separately below, so the held row and the cell disagree.
        PendingRow& second = s->rows(Mode::Online).at(rows.back());
        second.amount = Money::parse("12.3456").value();
        second.tax = Money();
        g->setTextMatrix(rows.back(), ColTotal, QStringLiteral("12元"));
        // The first ticked row's listed total is taken before the press so that the expected sum
        // can be formed as first + 12.35.
        const Money first = *s->rows(Mode::Online).at(rows.front()).listedTotal().amount();
        Dialogs::queueAnswer(vbYes);
        s->Command6->click();
        const QString number = s->confirmationNumber(Mode::Online);
        QVERIFY(!number.isEmpty());
        QCOMPARE(column("SELECT 金额 FROM 报销支付确认单 WHERE 报销支付单编号 = '" + number + "'"),
                 QStringList{first.checkedAdd(Money::parse("12.35").value())->toPlainString()});
        QVERIFY(!s->Picture6->isVisible());
    }

    // A trigger makes the write of the confirmation number fail for the last ticked row only. The
    // checks then find neither ticked row numbered and no confirmation row added, so a failure on
    // one row keeps nothing of the press.
    void failureLeavesNothing()
    {
        frm报销支付确认* s = openAll();
        const QStringList ticked = tickNumbered(s, Mode::Online, 2);
        f->exec("CREATE TRIGGER fail BEFORE UPDATE OF 报销支付单编号 ON 报销单表 WHEN NEW.报销单ID = " + ticked.last() +
                " BEGIN SELECT RAISE(ABORT, '磁盘已满'); END;");
        Dialogs::queueAnswer(vbYes);
        s->Command6->click();
        QVERIFY(Dialogs::shownPrompts().back().startsWith("支付确认失败，数据未保存："));
        QCOMPARE(column("SELECT COUNT(*) FROM 报销单表 WHERE 报销支付单编号 IS NOT NULL AND 报销单ID IN (" +
                        ticked.join(",") + ")"),
                 QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认单"), QStringList{"5"});
        QVERIFY(!s->Picture6->isVisible());
        QVERIFY(!s->Command5->isEnabled());
    }

    // A press across New Year's midnight: the clock is read once.
    void oneNumberAcrossMidnight()
    {
        frm报销支付确认* s = openAll();
        int reads = 0;
        s->clock = [&reads] {
            return ++reads == 1 ? QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))
                                : QDateTime(QDate(2025, 1, 1), QTime(0, 0, 1));
        };
        s->DTPicker3->setDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
        const QStringList ticked = tickNumbered(s, Mode::Online, 2);
        Dialogs::queueAnswer(vbYes);
        s->Command6->click();
        QCOMPARE(reads, 1);
        const QString number = s->confirmationNumber(Mode::Online);
        // The mode prefix, the year of the single read and the serial 00001; the LIKE query below
        // confirms it is the only online number of 2024 in 报销支付确认清单.
        QCOMPARE(number, QStringLiteral("网上银行-2024-00001"));
        // DISTINCT over both ticked rows returning a single line shows that they share one number
        // and the date 2024-12-31.
        QCOMPARE(column("SELECT DISTINCT 报销支付单编号, 财务支付确认日期 FROM 报销单表 WHERE 报销单ID IN (" +
                        ticked.join(",") + ")"),
                 QStringList{number + "|2024-12-31"});
        QCOMPARE(
            column("SELECT DISTINCT 报销支付单编号 FROM 报销支付确认清单 WHERE 报销支付单编号 LIKE '网上银行-2024-%'"),
            QStringList{number});
    }

    // Rows A (print-ticked, no number), B (print-ticked, numbered), C (no
    // tick, no number), D (print-ticked, no number); largest serial 123.
    void voucherNumbering()
    {
        f->exec("UPDATE 报销单表 SET 凭证流水号 = 123 WHERE 报销单ID = 110 OR 凭证流水号 = 110");
        frm报销支付确认* s = openAll();
        FlexGrid* g = s->MSFlexGrid1;
        // Grid rows 1, 2, 3 and 5 of the cash list; the check below confirms that A, C and D start
        // unnumbered and B numbered.
        const int a = 1, b = 2, c = 3, d = 5;
        QVERIFY(voucherNumber(*g, a).isEmpty() && !voucherNumber(*g, b).isEmpty() && voucherNumber(*g, c).isEmpty() &&
                voucherNumber(*g, d).isEmpty());
        const QString bNumber = voucherNumber(*g, b);
        // Nothing print-ticked.
        s->Command7->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"您没有要打印的财务凭证，请选择！"});
        for (int r : {a, b, d})
            clickCell(g, r, ColPrintTick);
        // Row A has no number yet, so this pay-tick is refused; the same click after numbering
        // succeeds further down.
        clickCell(g, a, ColPayTick); // refused: no number yet
        // No: nothing written, nothing opened.
        Dialogs::clearShown();
        Dialogs::queueAnswer(vbNo);
        s->Command7->click();
        QCOMPARE(
            Dialogs::shownPrompts(),
            QStringList{"打印凭证之前必须先获得凭证编号！\r\n是否要生成凭证编号？\r\n\r\n*如果选择否，则退出打印*"});
        QVERIFY(printed.isEmpty() && voucherNumber(*g, a).isEmpty());
        // The width is taken before numbering so that the check afterwards can show the voucher
        // column does not narrow when the new numbers arrive.
        const int widthBefore = g->ColWidth(ColVoucher);
        Dialogs::queueAnswer(vbYes);
        s->Command7->click();
        QCOMPARE(voucherNumber(*g, a), QStringLiteral("o202403000124"));
        QCOMPARE(voucherNumber(*g, d), QStringLiteral("o202403000125"));
        QCOMPARE(voucherNumber(*g, b), bNumber);
        QVERIFY(voucherNumber(*g, c).isEmpty());
        QVERIFY(g->ColWidth(ColVoucher) >= widthBefore);
        // The last column is kept at width 0 after the numbering press.
        QCOMPARE(g->ColWidth(g->Cols() - 1), 0);
        const QString aId = QString::number(reimbursementId(*g, a));
        // 打印人 joins the login code and name set in openAll with one blank.
        QCOMPARE(column("SELECT 凭证编号, 凭证流水号, 打印人 FROM 报销单表 WHERE 报销单ID = " + aId),
                 QStringList{"o202403000124|124|E001 张伟"});
        // One hand-off with origin 报销支付确认, mode 现金 and all three print-ticked IDs in grid order, B
        // included even though it was numbered already.
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].origin, QStringLiteral("报销支付确认"));
        QCOMPARE(printed[0].mode, QStringLiteral("现金"));
        QCOMPARE(printed[0].reimbursementIds,
                 (QList<qint64>{reimbursementId(*g, a), reimbursementId(*g, b), reimbursementId(*g, d)}));
        // All numbered now: no question, the print screen at once.
        Dialogs::clearShown();
        // No answer is queued: with every ticked row numbered, the press must ask nothing, which
        // an empty Dialogs::shown() confirms, and a second request is recorded.
        s->Command7->click();
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(printed.size(), 2);
        // The numbered row can be pay-ticked now.
        clickCell(g, a, ColPayTick);
        QVERIFY(isPayTicked(*g, a));
        // Without a voucher print screen the hand-off says so.
        Shell::setVoucherPrintHandler(nullptr);
        s->Command7->click();
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("该功能尚未安装"));
        // The cheque button hands its own mode over.
        Shell::setVoucherPrintHandler([this](const Shell::VoucherPrintRequest& r) { printed << r; });
        // Print-ticks row 1 of the cheque list; its own button, Command23, hands over mode 支票支付.
        clickCell(s->MSFlexGrid2, 1, ColPrintTick);
        s->Command23->click();
        QCOMPARE(printed.back().mode, QStringLiteral("支票支付"));
    }

    // Two unnumbered online rows are print-ticked and a trigger fails the voucher-number write for
    // the second one. After the failure neither row shows a number, nothing was printed, and a
    // pay-tick on the first row is still refused, so the grid shows no number that the database
    // did not keep.
    void numberingFailureLeavesGrid()
    {
        frm报销支付确认* s = openAll();
        FlexGrid* g = s->MSFlexGrid3;
        QList<int> rows;
        for (int r = 1; r < g->Rows() && rows.size() < 2; ++r)
            if (voucherNumber(*g, r).isEmpty()) {
                clickCell(g, r, ColPrintTick);
                rows << r;
            }
        f->exec(QStringLiteral("CREATE TRIGGER fail BEFORE UPDATE OF 凭证编号 ON 报销单表 WHEN NEW.报销单ID = %1"
                               " BEGIN SELECT RAISE(ABORT, '磁盘已满'); END;")
                    .arg(reimbursementId(*g, rows.last())));
        Dialogs::queueAnswer(vbYes);
        s->Command8->click();
        QVERIFY(Dialogs::shownPrompts().back().startsWith("生成凭证编号失败，数据未保存："));
        for (int r : rows)
            QVERIFY(voucherNumber(*g, r).isEmpty());
        QVERIFY(printed.isEmpty());
        clickCell(g, rows.first(), ColPayTick);
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("凭证未打印，不能做支付处理"));
    }

    // Numbers cash row 1 and confirms one numbered row, then returns grid row 3 with the reason
    // 重复报销 through Command14, Text4 and Command18. The test checks that the reason is stored and
    // that two reimbursements carry 出纳退回 = 1 afterwards.
    void returnAfterNumberingAndConfirming()
    {
        frm报销支付确认* s = openAll();
        FlexGrid* g = s->MSFlexGrid1;
        clickCell(g, 1, ColPrintTick);
        Dialogs::queueAnswer(vbYes);
        s->Command7->click();
        tickNumbered(s, Mode::Cash, 1);
        Dialogs::queueAnswer(vbYes);
        s->Command2->click();
        // Command14 is disabled right after the confirmation, before any row is clicked.
        QVERIFY(!s->Command14->isEnabled());
        clickCell(g, 3, 4);
        // The ID is read from row 3, the row just clicked before the return.
        const qint64 id = reimbursementId(*g, 3);
        s->Command14->click();
        s->Text4->setText("重复报销");
        s->Command18->click();
        QCOMPARE(column(QStringLiteral("SELECT 出纳退回原因 FROM 报销单表 WHERE 报销单ID = %1").arg(id)),
                 QStringList{"重复报销"});
        QCOMPARE(column("SELECT COUNT(*) FROM 报销单表 WHERE 出纳退回 = 1"), QStringList{"2"});
    }

    void fileButtons_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("cash") << Mode::Cash << "现金_";
        QTest::newRow("cheque") << Mode::Cheque << "支票_";
        QTest::newRow("online") << Mode::Online << "转账_";
    }
    // Confirms two rows, then presses the mode's file button with a recorder in place of the
    // desktop opener: the file named from the prefix and DTPicker1's moment is opened, exists and
    // is not empty.
    void fileButtons()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, prefix);
        frm报销支付确认* s = openAll();
        s->DTPicker1->setDateTime(QDateTime(QDate(2024, 3, 14), QTime(9, 5, 7)));
        tickNumbered(s, mode, 2);
        Dialogs::queueAnswer(vbYes);
        s->controls(mode).confirm->click();
        QStringList opened;
        // The recorder returns true for each request and is removed right after the press, so
        // nothing later is recorded through it.
        Desktop::setRecorder([&](const Desktop::Request& r) {
            opened << r.target;
            return true;
        });
        s->controls(mode).file->click();
        Desktop::setRecorder(nullptr);
        // The stamp is DTPicker1's 2024-03-14 09:05:07 written as yyyyMMddhhmmss, not the fixed
        // clock's 2024-03-15; for cash the file is 现金_20240314090507.TXT in the fixture's folder.
        const QString path = f->dir() + "/" + prefix + "20240314090507.TXT";
        QCOMPARE(opened, QStringList{path});
        QVERIFY(QFile::exists(path));
        QVERIFY(QFile(path).size() > 0);
    }

    // Builds the online tab in a mixed state for the saved image: every second row print-ticked
    // and numbered, three numbered rows confirmed, then every third row print-ticked again and two
    // more rows pay-ticked.
    void screenshot()
    {
        frm报销支付确认* s = openAll();
        s->resize(1400, 720);
        s->show();
        // The tab change is followed by an explicit call to TabStrip1_Click.
        s->TabStrip1->setCurrentIndex(2);
        s->TabStrip1_Click();
        FlexGrid* g = s->MSFlexGrid3;
        for (int r = 1; r < g->Rows(); r += 2)
            clickCell(g, r, ColPrintTick);
        Dialogs::queueAnswer(vbYes);
        s->Command8->click();
        tickNumbered(s, Mode::Online, 3);
        Dialogs::queueAnswer(vbYes);
        s->Command6->click();
        for (int r = 1; r < g->Rows(); r += 3)
            clickCell(g, r, ColPrintTick);
        tickNumbered(s, Mode::Online, 2);
        Dialogs::clearShown();
        saveShot(s, "workbench-online-confirmed");
    }
};

// QTEST_MAIN supplies a main() that runs every private slot in order; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestConfirmScreen)
#include "tst_confirm_screen.moc"
