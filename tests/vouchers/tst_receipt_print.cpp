// The receipt voucher print over the demo layout: the binding of a sheet
// (header fields, seven rows, sheet totals and capitals, the whole-voucher
// lines under 审批), paging, a voucher without lines, printing on the
// recorder, and the demo receipt printed to PDF. With KARSODEL_SCREENSHOTS
// naming a folder the screen and the PDF are also saved there.

#include "LongValues.h"
#include "PrintCheck.h"
#include "ScreenTestCase.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/db/Money.h"
#include "platform/draw/QtPrinter.h"
#include "platform/draw/Recorder.h"
#include "shell/ReceiptPrint.h"
#include "vouchers/ReceiptPrintScreen.h"
#include "vouchers/ReceiptVoucher.h"
#include "vouchers/VoucherError.h"
#include "vouchers/Vouchers.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;
using namespace Vouchers;

namespace {

// Scans in order and returns the address of the first label whose tag matches, or nullptr when
// none does. The pointer points into the caller's vector, so it stays valid only while that vector
// is unchanged. Callers that dereference the result straight away rely on the demo layout having
// that tag.
const PageLabel* labelTagged(const std::vector<PageLabel>& labels, const QString& tag)
{
    for (const PageLabel& l : labels)
        if (l.tag == tag)
            return &l;
    return nullptr;
}

// Every test starts from these header values. The two total lines are handed over as finished text
// and are not computed from the voucher's lines, so the checks compare them word for word. The
// maker text already carries its own label and full-width colon, while the other fields get their
// label from the binding.
Shell::ReceiptPrintRequest request(qint64 id, const QString& number)
{
    Shell::ReceiptPrintRequest r;
    r.voucherId = id;
    r.voucherNumber = number;
    r.voucherDate = QDate(2024, 5, 2);
    r.department = QStringLiteral("华庭客服中心");
    r.receivingMode = QStringLiteral("现金");
    r.attachmentCount = QStringLiteral("3");
    r.maker = QStringLiteral("制单人：杨帆");
    r.approval = QStringLiteral("通过审核");
    r.creditTotalLine = QStringLiteral("贷方总计：36.00元");
    r.debitTotalLine = QStringLiteral("借方总计：0.00元");
    return r;
}

// The texts a sheet prints, in order.
QStringList printedTexts(const VoucherSheet& sheet)
{
    // EndDoc closes the recorded document so that documents().back() exists. Only the first page
    // is read, because one sheet renders onto a single page.
    Draw::Recorder r;
    sheet.render(r);
    r.EndDoc();
    return Draw::Recorder::texts(r.documents().back().pages.front());
}

} // namespace

class TestReceiptPrint : public ScreenTestCase {
    Q_OBJECT

public:
    // Hands the voucher command registration to the screen test base.
    TestReceiptPrint() : ScreenTestCase(Vouchers::registerCommands) {}

private:
    // A voucher of `n` lines: line i credits i, line 1 has Null amounts and
    // line 2 a Null summary.
    qint64 voucher(int n)
    {
        // Each call inserts a new header. Its ID is read back with MAX(ID), which assumes IDs only
        // grow and that nothing else inserts in between. Two calls in one test therefore give two
        // different vouchers.
        f->exec(QStringLiteral(
            "INSERT INTO 收入凭证 (凭证编号, 收款部门编号, 交审日期) VALUES ('SR-R', 'D0201', '2024-05-03');"));
        const qint64 id = Db::scalar(QStringLiteral("SELECT MAX(ID) FROM 收入凭证")).toLongLong();
        for (int i = 1; i <= n; ++i)
            f->exec(QStringLiteral("INSERT INTO 收入凭证明细 (凭证ID, 摘要, 科目代号, 科目名称, 借方金额, 贷方金额)"
                                   " VALUES (%1, %2, '6001', '主营业务收入', NULL, %3);")
                        .arg(id)
                        .arg(i == 2 ? QStringLiteral("NULL") : QStringLiteral("'第%1行'").arg(i))
                        .arg(i == 1 ? QStringLiteral("NULL") : QString::number(i)));
        return id;
    }

    // Runs `during` once on the open print screen, then ends it. The poll timer is local, so its
    // callback can run only while openReceiptPrint is still executing and processing events.
    void handOff(const Shell::ReceiptPrintRequest& r, const std::function<void(frm收款凭证打印*)>& during)
    {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // If no print screen exists, the screen has already closed or never opened. Stopping
            // here keeps the timer from firing forever.
            auto* s = Screens::existing<frm收款凭证打印>();
            if (!s) {
                poll.stop();
                return;
            }
            // Waits until opening has finished and the screen is visible, so `during` sees a bound
            // sheet.
            if (s->opening() || !s->isVisible())
                return;
            // The timer is stopped before `during` so the checks run exactly once; eightLines
            // counts this with `seen`.
            poll.stop();
            during(s);
            // `during` may already have closed the screen, as closeBox does. The second lookup
            // keeps Command3_Click off a screen that is gone.
            if (Screens::existing<frm收款凭证打印>())
                s->Command3_Click();
        });
        poll.start();
        // A failing QVERIFY here returns from handOff only. The calling test then goes on to its
        // own checks.
        QVERIFY(Shell::openReceiptPrint(r));
    }

    // A missing tag yields an empty string, the same as a field bound to empty text.
    static QString fieldText(frm收款凭证打印* s, const QString& tag)
    {
        const PageLabel* l = labelTagged(s->engine->sheet.fields, tag);
        return l ? l->text : QString();
    }

    static QString cellText(frm收款凭证打印* s, int column, int row)
    {
        const TableCell* c = s->engine->sheet.cell(column, row);
        return c ? c->text : QStringLiteral("<none>");
    }

private slots:
    // Eight lines: two sheets titled from -01, the header fields, seven
    // rows always, 合计 = credit, sheet totals and capitals; paging back
    // rebinds sheet 1.
    void eightLines()
    {
        // Eight lines need two sheets of seven rows.
        const qint64 id = voucher(8);
        int seen = 0;
        handOff(request(id, QStringLiteral("SR-R")), [&](frm收款凭证打印* s) {
            ++seen;
            const VoucherSheet& sheet = s->engine->sheet;
            QCOMPARE(s->engine->Label1->text(), QStringLiteral("第 1 张 共 2 张"));
            // With two sheets, every paging button is enabled.
            for (QPushButton* b : s->engine->Command4)
                QVERIFY(b->isEnabled());
            QCOMPARE(fieldText(s, QStringLiteral("凭证类型")), QStringLiteral("凭证类型:收款凭证"));
            QCOMPARE(fieldText(s, QStringLiteral("凭证日期")), QStringLiteral("凭证日期:2024-05-02"));
            // The sheet number is appended to the voucher number as a two-digit suffix.
            QCOMPARE(fieldText(s, QStringLiteral("凭证编号")), QStringLiteral("凭证编号:SR-R-01"));
            QCOMPARE(fieldText(s, QStringLiteral("附件张数")), QStringLiteral("附件张数:3"));
            QCOMPARE(fieldText(s, QStringLiteral("核算单位")), QStringLiteral("核算单位:华庭客服中心"));
            // The layout field tagged 单位(个人) carries the receiving mode under the label 收款方式.
            QCOMPARE(fieldText(s, QStringLiteral("单位(个人)")), QStringLiteral("收款方式:现金"));
            QCOMPARE(fieldText(s, QStringLiteral("制单人")), QStringLiteral("制单人：杨帆"));
            QCOMPARE(fieldText(s, QStringLiteral("审批")), QStringLiteral("审批:通过审核"));
            QCOMPARE(fieldText(s, QStringLiteral("打印人")), QStringLiteral("打印人"));
            // These two tags must exist in the demo layout, since the result is dereferenced. For
            // a receipt they are hidden.
            QVERIFY(!labelTagged(sheet.fields, QStringLiteral("报销人"))->visible);
            QVERIFY(!labelTagged(sheet.fields, QStringLiteral("收/付款方式"))->visible);
            // The whole-voucher lines under 审批: debit, then credit.
            const PageLabel* approval = labelTagged(sheet.fields, QStringLiteral("审批"));
            // The whole-voucher lines stack under 审批, one text height plus 1 apart. Index 1 holds
            // debit and sits first; index 0 holds credit and sits below it.
            const double h = VoucherSheet::pageTextHeight();
            QCOMPARE(sheet.wholeTotals[1].text, QStringLiteral("借方总计：0.00元"));
            QCOMPARE(sheet.wholeTotals[0].text, QStringLiteral("贷方总计：36.00元"));
            QVERIFY(sheet.wholeTotals[0].visible && sheet.wholeTotals[1].visible);
            QCOMPARE(sheet.wholeTotals[1].left, approval->left);
            QCOMPARE(sheet.wholeTotals[1].top, approval->top + h + 1);
            QCOMPARE(sheet.wholeTotals[0].top, sheet.wholeTotals[1].top + h + 1);
            // Line 1: Null amounts; line 2: no summary cell.
            QCOMPARE(cellText(s, DebitCol, 1), QStringLiteral("0.00"));
            // A NULL credit shows as 0.00, and so does the row's 合计, which follows the credit.
            QCOMPARE(cellText(s, CreditCol, 1), QStringLiteral("0.00"));
            QCOMPARE(cellText(s, TotalCol, 1), QStringLiteral("0.00"));
            // A NULL summary leaves no visible summary cell, while the account code cell of the
            // same row is still shown.
            QVERIFY(!sheet.cell(SummaryCol, 2)->visible);
            QVERIFY(sheet.cell(AccountCodeCol, 2)->visible);
            QCOMPARE(cellText(s, TotalCol, 7), QStringLiteral("7.00"));
            // Index 1 is the credit sum, 2+…+7 = 27. Index 2 is 合计, equal to the credit. Index 0
            // is debit, 0.00 because every debit is NULL.
            QCOMPARE(sheet.totals[1].text, QStringLiteral("27.00"));
            QCOMPARE(sheet.totals[2].text, QStringLiteral("27.00"));
            QCOMPARE(sheet.totals[0].text, QStringLiteral("0.00"));
            QCOMPARE(fieldText(s, QStringLiteral("合计(大写)")), QStringLiteral("合计(大写):贰拾柒圆整"));
            saveShot(s, QStringLiteral("frm收款凭证打印"));

            // Button 1 moves from sheet 1 to sheet 2.
            s->engine->Command4_Click(1);
            QCOMPARE(s->engine->Label1->text(), QStringLiteral("第 2 张 共 2 张"));
            QCOMPARE(fieldText(s, QStringLiteral("凭证编号")), QStringLiteral("凭证编号:SR-R-02"));
            QCOMPARE(cellText(s, SummaryCol, 1), QStringLiteral("第8行"));
            // Rows without a line: empty amounts, 合计 0.00, no text cell.
            for (int r = 2; r <= 7; ++r) {
                QCOMPARE(cellText(s, DebitCol, r), QString());
                QCOMPARE(cellText(s, CreditCol, r), QString());
                QCOMPARE(cellText(s, TotalCol, r), QStringLiteral("0.00"));
                QVERIFY(!sheet.cell(SummaryCol, r)->visible);
            }
            QCOMPARE(sheet.totals[1].text, QStringLiteral("8.00"));

            s->engine->Command4_Click(0);
            // `sheet` was taken as a reference before paging and now shows sheet 1 again. The same
            // sheet object is rebound in place, not replaced.
            QCOMPARE(fieldText(s, QStringLiteral("凭证编号")), QStringLiteral("凭证编号:SR-R-01"));
            QCOMPARE(cellText(s, SummaryCol, 3), QStringLiteral("第3行"));
            QCOMPARE(sheet.totals[1].text, QStringLiteral("27.00"));

            // On the printer: the sheet shown, every row.
            Draw::Recorder& rec = Draw::useRecorder();
            // Only the sheet on screen is printed, so exactly one document is recorded.
            QVERIFY(s->engine->打印当前凭证());
            QCOMPARE(rec.documents().size(), size_t(1));
            const QStringList printed = Draw::Recorder::texts(rec.documents().back().pages.front());
            // The printed page holds the current sheet's texts together with the whole-voucher
            // lines given in the request.
            for (const QString& t : {QStringLiteral("凭证编号:SR-R-01"), QStringLiteral("第7行"),
                                     QStringLiteral("借方总计：0.00元"), QStringLiteral("贷方总计：36.00元"),
                                     QStringLiteral("合计(大写):贰拾柒圆整"), QStringLiteral("27.00")})
                QVERIFY2(printed.contains(t), qPrintable(t));
            const QStringList faults = TestSupport::printFaults(rec.documents().back());
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        });
        // A count of 1 shows the screen opened and `during` ran once.
        QCOMPARE(seen, 1);
        QVERIFY(Dialogs::shownPrompts().isEmpty());
    }

    // A sheet whose totals, or a voucher whose whole totals, leave the money
    // range: shown, never printed.
    void amountsPastTheRange()
    {
        const qint64 id = voucher(8);
        // Sheet 1 becomes 27 − 3 + 900000000000000 = 900000000000024 and sheet 2 becomes
        // 900000000000000. Each sheet is shown, but the voucher total of about 1.8e15 refuses
        // every print.
        f->exec("UPDATE 收入凭证明细 SET 贷方金额 = 900000000000000 WHERE 摘要 IN ('第3行', '第8行')");
        handOff(request(id, QStringLiteral("SR-R")), [&](frm收款凭证打印* s) {
            Draw::Recorder& rec = Draw::useRecorder();
            // Each sheet alone stays inside the range; the voucher does not.
            QCOMPARE(s->engine->sheet.totals[1].text, QStringLiteral("900000000000024.00"));
            QVERIFY(!s->engine->打印当前凭证());
            s->engine->Command4_Click(1);
            QCOMPARE(s->engine->sheet.totals[1].text, QStringLiteral("900000000000000.00"));
            QVERIFY(!s->engine->打印当前凭证());
            // Neither refused print leaves a recorded document.
            QVERIFY(rec.documents().empty());
        });
        // One prompt is raised per refused print attempt.
        QCOMPARE(Dialogs::shownPrompts(), QStringList(2, QStringLiteral("金额超出范围，无法打印！")));

        // Clears the prompts so the second part is checked on its own.
        Dialogs::clearShown();
        // Sheet 1 now sums 2 + 9e14 + 9e14 + 5 + 6 + 7 = 1800000000000020, which is past the
        // range. Its totals and capitals show the range text instead of a figure.
        f->exec("UPDATE 收入凭证明细 SET 贷方金额 = 900000000000000 WHERE 摘要 = '第4行'");
        handOff(request(id, QStringLiteral("SR-R")), [&](frm收款凭证打印* s) {
            QCOMPARE(s->engine->sheet.totals[1].text, QStringLiteral("金额超出范围"));
            QCOMPARE(s->engine->sheet.totals[2].text, QStringLiteral("金额超出范围"));
            QCOMPARE(fieldText(s, QStringLiteral("合计(大写)")), QStringLiteral("合计(大写):金额超出范围"));
            saveShot(s, QStringLiteral("frm收款凭证打印-金额超出范围"));
        });
        // Only showing such a sheet, with no print asked for, raises no prompt.
        QVERIFY(Dialogs::shownPrompts().isEmpty());
    }

    // A line amount that is no amount (only another program writes one into
    // the embedded file) stops the voucher, which would print a wrong figure
    // and total.
    void unreadableAmountStopsTheVoucher()
    {
        const qint64 id = voucher(3);
        // readReceiptLines must throw VoucherError, and its description quotes the raw stored
        // text.
        f->exec("UPDATE 收入凭证明细 SET 借方金额 = 'abc' WHERE 摘要 = '第3行'");
        try {
            Vouchers::readReceiptLines(id);
            // This line is reached only if no exception was thrown.
            QFAIL("the lines were read");
        } catch (const Vouchers::VoucherError& e) {
            QCOMPARE(e.description(), QStringLiteral("金额“abc”无法识别，凭证未打印"));
        }
    }

    // A refused voucher shows the bare layout and prints nothing: 打印 is
    // disabled, and a print asked for anyway prints no blank voucher.
    void refusedVoucherPrintsNothing()
    {
        const qint64 id = voucher(8);
        f->exec("UPDATE 收入凭证明细 SET 借方金额 = '12,3a' WHERE 摘要 = '第8行'");
        // A sheet loaded from the first layout with no voucher bound. Its rendered texts are the
        // reference for the bare layout.
        VoucherSheet bareSheet(Variant::Receipt);
        bareSheet.load(*readFirstLayout(Children::OfLayout));
        const QStringList bare = printedTexts(bareSheet);
        Draw::Recorder& rec = Draw::useRecorder();
        handOff(request(id, QStringLiteral("SR-R")), [&](frm收款凭证打印* s) {
            QVERIFY(!s->engine->Command1->isEnabled());
            // The refused screen renders exactly the bare layout's texts.
            QCOMPARE(printedTexts(s->engine->sheet), bare);
            saveShot(s, QStringLiteral("frm收款凭证打印-拒绝"));
            // A disabled button does not react to the click, and calling the print directly is
            // refused as well.
            QTest::mouseClick(s->engine->Command1, Qt::LeftButton);
            QVERIFY(!s->engine->打印当前凭证());
        });
        QVERIFY(rec.documents().empty());
        // Exactly one prompt appears in all, carrying the VoucherError description behind an
        // error-number prefix.
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList{QStringLiteral("错误号:0 错误描述: 金额“12,3a”无法识别，凭证未打印")});
    }

    // Seven and fourteen lines fill whole sheets; a voucher without lines
    // opens one empty sheet -01; an empty date ends with the colon.
    void sheetCounts_data()
    {
        // `counter` is the expected page counter text for each line count.
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("counter");
        QTest::newRow("none") << 0 << QStringLiteral("第 1 张 共 1 张");
        QTest::newRow("seven") << 7 << QStringLiteral("第 1 张 共 1 张");
        QTest::newRow("fourteen") << 14 << QStringLiteral("第 1 张 共 2 张");
    }
    void sheetCounts()
    {
        QFETCH(int, lines);
        QFETCH(QString, counter);
        const qint64 id = voucher(lines);
        Shell::ReceiptPrintRequest r = request(id, QStringLiteral("SR-R"));
        // A null date leaves the date field as its bare label ending in the colon.
        r.voucherDate = QDate();
        handOff(r, [&](frm收款凭证打印* s) {
            QCOMPARE(s->engine->Label1->text(), counter);
            // Paging button 0 is enabled only when there is more than one sheet. Seven lines still
            // fit on one.
            QCOMPARE(s->engine->Command4[0]->isEnabled(), lines > 7);
            QCOMPARE(fieldText(s, QStringLiteral("凭证编号")), QStringLiteral("凭证编号:SR-R-01"));
            QCOMPARE(fieldText(s, QStringLiteral("凭证日期")), QStringLiteral("凭证日期:"));
            // With no lines, row 1 has no credit text, yet its 合计 and the sheet's credit total
            // both read 0.00.
            if (lines == 0) {
                QCOMPARE(cellText(s, TotalCol, 1), QStringLiteral("0.00"));
                QCOMPARE(cellText(s, CreditCol, 1), QString());
                QCOMPARE(s->engine->sheet.totals[1].text, QStringLiteral("0.00"));
            }
            if (lines == 14) {
                s->engine->Command4_Click(3);
                QCOMPARE(cellText(s, SummaryCol, 7), QStringLiteral("第14行"));
            }
        });
    }

    // A receipt without lines shows and prints the capitals of 0.00 (the
    // empty text) after another receipt, never that receipt's.
    void capitalsOfAnEmptyReceipt()
    {
        // The first receipt binds the capitals of 27. The second receipt must not keep them.
        const qint64 full = voucher(8);
        handOff(request(full, QStringLiteral("SR-R")), [&](frm收款凭证打印* s) {
            QCOMPARE(fieldText(s, QStringLiteral("合计(大写)")), QStringLiteral("合计(大写):贰拾柒圆整"));
        });
        const qint64 empty = voucher(0);
        handOff(request(empty, QStringLiteral("SR-E")), [&](frm收款凭证打印* s) {
            // The capitals of 0.00 bind as empty text, leaving only the label.
            QCOMPARE(fieldText(s, QStringLiteral("合计(大写)")), QStringLiteral("合计(大写):"));
            QCOMPARE(s->engine->sheet.totals[1].text, QStringLiteral("0.00"));
            // Picture2's drawn texts are checked as well, so nothing from the earlier receipt is
            // left on the screen.
            QVERIFY(!s->engine->Picture2->texts().join(QString()).contains(QStringLiteral("贰拾柒")));
            Draw::Recorder& rec = Draw::useRecorder();
            QVERIFY(s->engine->打印当前凭证());
            const QStringList printed = Draw::Recorder::texts(rec.documents().back().pages.front());
            QVERIFY(printed.contains(QStringLiteral("合计(大写):")));
            QVERIFY(!printed.join(QString()).contains(QStringLiteral("贰拾柒")));
        });
    }

    // A line row is used only above 合计(大写): with the field moved up
    // into the table, the rows reaching below its top are left off and
    // said, and nothing prints over the capitals.
    void rowsOnlyAboveTheCapitals()
    {
        // Moves the 合计(大写) field's top up into the table, so rows 6 and 7 reach below it.
        f->exec(QStringLiteral("UPDATE 凭证自定义格式内容 SET T = 88 WHERE 内容 = '合计(大写)';"));
        const qint64 id = voucher(7);
        handOff(request(id, QStringLiteral("SR-R")), [&](frm收款凭证打印* s) {
            const VoucherSheet& sheet = s->engine->sheet;
            QCOMPARE(cellText(s, SummaryCol, 5), QStringLiteral("第5行"));
            // Rows 6 and 7 get no cell in any of these columns, not even an empty one.
            for (int column : {SummaryCol, DebitCol, CreditCol, TotalCol})
                for (int row : {6, 7})
                    QVERIFY(!sheet.cell(column, row));
            // The sheet's totals still hold every line.
            QCOMPARE(sheet.totals[1].text, QStringLiteral("27.00"));
            Draw::Recorder& rec = Draw::useRecorder();
            QVERIFY(s->engine->打印当前凭证());
            const QStringList printed = Draw::Recorder::texts(rec.documents().back().pages.front());
            QVERIFY(printed.contains(QStringLiteral("第5行")));
            QVERIFY(!printed.contains(QStringLiteral("第6行")));
            const QStringList faults = TestSupport::printFaults(rec.documents().back());
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        });
        // The rows left off are reported once, with a single prompt.
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("凭证格式的表格线不够，部分明细未显示！")});
    }

    // The long values a clerk has through the print and on the screen: a
    // 40-character department, a 25-character voucher number, 13-character
    // and longer summaries, eight lines of 12-digit amounts (two sheets)
    // with one short; every number whole and readable, each amount column
    // at one size, nothing over anything, and on the screen no figure's
    // ink in the gap before its rule.
    void longValues()
    {
        f->exec(QStringLiteral(
            "INSERT INTO 收入凭证 (凭证编号, 收款部门编号, 交审日期) VALUES ('SR-L', 'D0201', '2024-05-03');"));
        const qint64 id = Db::scalar(QStringLiteral("SELECT MAX(ID) FROM 收入凭证")).toLongLong();
        // Adds up the same amounts that are inserted, so the whole-voucher lines match the data.
        MoneyTotal total;
        for (int i = 0; i < 8; ++i) {
            // The fifth line takes the short amount 12.50. The others take the long amounts. The
            // same value is written as both debit and credit.
            const QString amount = i == 4 ? QStringLiteral("12.50") : LongValues::VoucherLineAmounts[i];
            total += *Money::parse(amount);
            f->exec(
                QStringLiteral("INSERT INTO 收入凭证明细 (凭证ID, 摘要, 科目代号, 科目名称, 借方金额, 贷方金额)"
                               " VALUES (%1, '%2', '600101010101', '主营业务收入－物业服务收入－停车服务', %3, %3);")
                    .arg(id)
                    .arg(i % 2 ? LongValues::Summary : QStringLiteral("收华庭小区二期地下车库停车服务费及管理费用"))
                    .arg(amount));
        }
        Shell::ReceiptPrintRequest r = request(id, LongValues::VoucherNumber);
        r.department = LongValues::department();
        r.creditTotalLine = QStringLiteral("贷方总计：%1元").arg(total.text());
        r.debitTotalLine = QStringLiteral("借方总计：%1元").arg(total.text());
        handOff(r, [&](frm收款凭证打印* s) {
            QStringList amounts;
            // Gathers the text of every amount cell on the bound sheet. columnSizeFaults compares
            // these against the printed document.
            for (int column : s->engine->sheet.amountColumns())
                for (int row = 1; row <= s->engine->sheet.cellRows(column); ++row)
                    amounts << cellText(s, column, row);
            Draw::Recorder& rec = Draw::useRecorder();
            QVERIFY(s->engine->打印当前凭证());
            const auto& doc = rec.documents().back();
            const QStringList faults = TestSupport::printFaults(doc) + TestSupport::columnSizeFaults(doc, amounts);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            const QStringList printed = Draw::Recorder::texts(doc.pages.front());
            QVERIFY(printed.contains(LongValues::VoucherLineAmounts[0]));
            QVERIFY(printed.contains(QStringLiteral("12.50")));
            QVERIFY(printed.contains(fieldText(s, QStringLiteral("合计(大写)"))));
            // The long voucher number must print whole, with the sheet suffix -01.
            QVERIFY(printed.contains(QStringLiteral("凭证编号:") + LongValues::VoucherNumber + QStringLiteral("-01")));
            QVERIFY(printed.contains(LongValues::Summary));
            keepPdf(doc, QStringLiteral("收款凭证-长值"));
            // The same checks run on the screen drawing, plus inkFaults.
            const QStringList shown =
                TestSupport::printFaults(*s->engine->Picture2) + TestSupport::inkFaults(*s->engine->Picture2);
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
            saveShot(s, QStringLiteral("frm收款凭证打印-长值"));
        });
    }

    // The close box ends the hand-off like 退出.
    void closeBox()
    {
        // `during` closes the screen itself, so handOff's second lookup skips Command3_Click.
        handOff(request(5, QStringLiteral("SR-2024-0005")), [](frm收款凭证打印* s) { s->close(); });
        QVERIFY(!Screens::existing<frm收款凭证打印>());
    }

    // The demo voucher through the real printer into a PDF.
    void demoReceiptToPdf()
    {
        // Sets the printer output folder to "pdf".
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("pdf")}});
        QStringList openedFiles;
        // Records each desktop open request instead of opening it. Returning true reports success.
        Desktop::setRecorder([&](const Desktop::Request& r) {
            openedFiles << r.target;
            return true;
        });
        // Uses the real Qt printer instead of the recorder, so an actual PDF is written.
        Draw::setPrinter(std::make_unique<Draw::QtPrinter>());
        Shell::ReceiptPrintRequest r = request(5, QStringLiteral("SR-2024-0005"));
        r.creditTotalLine = QStringLiteral("贷方总计：6845.00元");
        r.debitTotalLine = QStringLiteral("借方总计：6845.00元");
        // Clears approval so 审批 is bound to empty text.
        r.approval.clear();
        handOff(r, [](frm收款凭证打印* s) { QTest::mouseClick(s->engine->Command1, Qt::LeftButton); });
        QVERIFY(Dialogs::shownPrompts().isEmpty());
        // The one opened target is the written PDF.
        QCOMPARE(openedFiles.size(), 1);
        const QString pdf = openedFiles.front();
        QVERIFY(QFileInfo(pdf).size() > 1000);
        const QString shots = qEnvironmentVariable("KARSODEL_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            // The old copy is removed first, because QFile::copy does not overwrite an existing
            // file.
            QFile::remove(QDir(shots).filePath(QStringLiteral("收款凭证.pdf")));
            QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("收款凭证.pdf")));
        }
        // The text check is skipped without pdftotext. The PDF has already been copied by then.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        // With -layout, text keeps its page positions, and "-" sends the output to stdout.
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        // Both sides are NFKC-normalized, so full-width punctuation such as "：" compares equal to
        // the form the extracted text uses.
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        for (const QString& expected : {QStringLiteral("收款凭证"), QStringLiteral("收款方式:现金"),
                                        QStringLiteral("收华庭1栋物业服务费"), QStringLiteral("贷方总计：6845.00元")})
            QVERIFY2(text.contains(expected.normalized(QString::NormalizationForm_KC)), qPrintable(expected));
    }
};

// QTEST_MAIN supplies main(). Including the moc output is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestReceiptPrint)
#include "tst_receipt_print.moc"
