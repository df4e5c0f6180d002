// The reimbursement voucher print over the demo data: the binding of a
// sheet (payment modes, amounts, approvals), the hand-offs from the
// workbench and the browser, the attachment icon, closing, and the demo
// voucher printed to PDF. With KARSODEL_SCREENSHOTS naming a folder the
// screen and the PDF are also saved there.

#include "LongValues.h"
#include "PrintCheck.h"
#include "ScreenTestCase.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/draw/QtPrinter.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "shell/AttachmentHandOff.h"
#include "shell/Helpers.h"
#include "shell/VoucherPrint.h"
#include "vouchers/ReimbursementPrintScreen.h"
#include "vouchers/ReimbursementVoucher.h"
#include "vouchers/VoucherError.h"
#include "vouchers/Vouchers.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;
using namespace Vouchers;

namespace {

constexpr double TwipsPerMm = 1440 / 25.4;

const PageLabel* labelTagged(const std::vector<PageLabel>& labels, const QString& tag)
{
    for (const PageLabel& l : labels)
        if (l.tag == tag)
            return &l;
    return nullptr;
}

double widthOf(const PageLabel& l)
{
    return Draw::textWidthTwips(l.font, l.text) / TwipsPerMm;
}

VoucherSheet demoSheet()
{
    VoucherSheet s(Variant::Reimbursement);
    s.load(*readFirstLayout(Children::All));
    return s;
}

SheetData sheetWith(const QString& payMode, std::vector<VoucherLine> lines = {},
                    std::vector<ApprovalStep> approvals = {})
{
    SheetData d;
    d.header.id = 1;
    d.header.number = QStringLiteral("BX9001");
    d.header.payMode = payMode;
    d.header.date = QDate(2024, 5, 6);
    d.header.deptName = QStringLiteral("华庭\r\n客服中心");
    d.header.claimant = QStringLiteral("王芳");
    d.header.cardNumber = QStringLiteral("6222021000001037");
    d.header.unitName = QStringLiteral("申城电梯维保有限公司");
    d.header.unitAccount = QStringLiteral("31000000023757");
    d.header.unitBank = QStringLiteral("交通银行");
    d.header.printedBy = QStringLiteral("E002 李娜");
    d.lines = std::move(lines);
    d.approvals = std::move(approvals);
    d.today = QDate(2024, 5, 8);
    return d;
}

ApprovalStep step(int n, const QString& dept, const QString& holder)
{
    ApprovalStep s;
    s.step = n;
    s.deptName = dept;
    s.holder = holder;
    s.approver = holder;
    s.date = QDateTime(QDate(2024, 5, n), QTime(9, 0));
    s.opinion = QStringLiteral("同意\r\n报销");
    return s;
}

// The texts a sheet prints, in order.
QStringList printedTexts(const VoucherSheet& sheet)
{
    Draw::Recorder r;
    sheet.render(r);
    r.EndDoc();
    return Draw::Recorder::texts(r.documents().back().pages.front());
}

Money money(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

} // namespace

class TestPrintScreen : public ScreenTestCase {
    Q_OBJECT

public:
    TestPrintScreen() : ScreenTestCase(Vouchers::registerCommands) {}

private:
    // Runs a hand-off; `during` runs while the modal screen is open, and
    // closes it unless it already did.
    void handOff(const Shell::VoucherPrintRequest& r, const std::function<void(frm财务凭证打印*)>& during)
    {
        // Waits for the opening to finish inside the modal loop.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* s = Screens::existing<frm财务凭证打印>();
            if (!s) {
                poll.stop();
                return;
            }
            if (s->opening() || !s->isVisible())
                return;
            poll.stop();
            during(s);
            if (Screens::existing<frm财务凭证打印>())
                s->Command3_Click();
        });
        poll.start();
        QVERIFY(Shell::openVoucherPrint(r));
    }

    static QString fieldText(frm财务凭证打印* s, const QString& tag)
    {
        const PageLabel* l = labelTagged(s->engine->sheet.fields, tag);
        return l ? l->text : QString();
    }

private slots:
    // 付款 reads the payment mode, the account texts show for bank and
    // cheque, and the payee block sits beside the 单位(个人) field.
    void payModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("accountsShown");
        QTest::addColumn<QString>("caption");
        QTest::newRow("cash") << QStringLiteral("现金") << QStringLiteral("现金") << false
                              << QStringLiteral("受 款 人:");
        QTest::newRow("cheque") << QStringLiteral("支票") << QStringLiteral("支票") << true
                                << QStringLiteral("对方单位:");
        QTest::newRow("online bank") << QStringLiteral("银行-网上银行") << QStringLiteral("银行") << true
                                     << QStringLiteral("对方单位:");
        QTest::newRow("other") << QStringLiteral("汇票") << QStringLiteral("付款") << true
                               << QStringLiteral("对方单位:");
    }
    void payModes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, word);
        QFETCH(bool, accountsShown);
        QFETCH(QString, caption);
        VoucherSheet s = demoSheet();
        bindReimbursement(s, sheetWith(mode));
        QCOMPARE(labelTagged(s.fixedTexts, QStringLiteral("付款"))->text, word);
        QCOMPARE(labelTagged(s.fixedTexts, QStringLiteral("结算账号:"))->visible, accountsShown);
        QCOMPARE(labelTagged(s.fixedTexts, QStringLiteral("网银编号:"))->visible, accountsShown);
        const PageLabel& unit = *labelTagged(s.fields, QStringLiteral("单位(个人)"));
        QCOMPARE(unit.text, caption);
        QCOMPARE(labelTagged(s.fields, QStringLiteral("收/付款方式"))->text, mode);
        const double x = unit.left + widthOf(unit) + 0.5;
        const double h = VoucherSheet::pageTextHeight();
        if (mode == QStringLiteral("现金")) {
            QCOMPARE(s.payeeCash1.text, QStringLiteral("王芳"));
            QCOMPARE(s.payeeCash1.left, x);
            QCOMPARE(s.payeeCash1.top, unit.top - h / 2);
            QCOMPARE(s.payeeCash2.text, QStringLiteral("6222021000001037"));
            QCOMPARE(s.payeeCash2.top, unit.top + h / 2);
            QVERIFY(!s.payeeUnit[0].visible);
        } else {
            const QStringList texts{QStringLiteral("申城电梯维保有限公司"), QStringLiteral("31000000023757"),
                                    QStringLiteral("交通银行")};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(s.payeeUnit[i].text, texts[i]);
                QCOMPARE(s.payeeUnit[i].left, x);
                QCOMPARE(s.payeeUnit[i].top, unit.top + (i - 1) * h);
                QVERIFY(s.payeeUnit[i].visible);
            }
            QVERIFY(!s.payeeCash1.visible);
        }
        QCOMPARE(labelTagged(s.fields, QStringLiteral("凭证类型"))->text, QStringLiteral("凭证类型:付款凭证"));
        QCOMPARE(labelTagged(s.fields, QStringLiteral("凭证日期"))->text, QStringLiteral("报销日期:2024-05-06"));
        QCOMPARE(labelTagged(s.fields, QStringLiteral("核算单位"))->text, QStringLiteral("核算单位:华庭客服中心"));
        QCOMPARE(labelTagged(s.fields, QStringLiteral("打印人"))->text, QStringLiteral("打印人:李娜"));
        QCOMPARE(labelTagged(s.fields, QStringLiteral("打印日期"))->text, QStringLiteral("打印日期:2024-05-08"));
    }

    // Amounts as printed: separators, Null tax as 0.00, and totals that
    // equal the printed columns even with more than two decimals.
    void amounts_data()
    {
        QTest::addColumn<std::vector<VoucherLine>>("lines");
        QTest::addColumn<QStringList>("debit");
        QTest::addColumn<QStringList>("tax");
        QTest::addColumn<QStringList>("total");
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("1234.5, tax 0") << std::vector<VoucherLine>{{QStringLiteral("物业费"), QStringLiteral("6602"),
                                                                    QStringLiteral("办公费"), money("1234.5"), Money()}}
                                       << QStringList{QStringLiteral("1,234.50")} << QStringList{QStringLiteral("0.00")}
                                       << QStringList{QStringLiteral("1,234.50")}
                                       << QStringList{QStringLiteral("1,234.50"), QStringLiteral("0.00"),
                                                      QStringLiteral("1,234.50")};
        QTest::newRow("three decimals")
            << std::vector<VoucherLine>{{QStringLiteral("甲"), QStringLiteral("6602"), QStringLiteral("办公费"),
                                         money("1.005"), money("0.005")},
                                        {QStringLiteral("乙"), QStringLiteral("6602"), QStringLiteral("办公费"),
                                         money("2.004"), money("0.004")}}
            << QStringList{QStringLiteral("1.01"), QStringLiteral("2.00")}
            << QStringList{QStringLiteral("0.01"), QStringLiteral("0.00")}
            << QStringList{QStringLiteral("1.02"), QStringLiteral("2.00")}
            << QStringList{QStringLiteral("3.01"), QStringLiteral("0.01"), QStringLiteral("3.02")};
    }
    void amounts()
    {
        QFETCH(std::vector<VoucherLine>, lines);
        QFETCH(QStringList, debit);
        QFETCH(QStringList, tax);
        QFETCH(QStringList, total);
        QFETCH(QStringList, totals);
        VoucherSheet s = demoSheet();
        BindOutcome out = bindReimbursement(s, sheetWith(QStringLiteral("现金"), lines));
        QVERIFY(!out.cellsLeftOff);
        for (int r = 1; r <= static_cast<int>(lines.size()); ++r) {
            QCOMPARE(s.cell(DebitCol, r)->text, debit[r - 1]);
            QCOMPARE(s.cell(TaxCol, r)->text, tax[r - 1]);
            QCOMPARE(s.cell(TotalCol, r)->text, total[r - 1]);
            QCOMPARE(s.cell(SummaryCol, r)->text, lines[size_t(r - 1)].summary);
        }
        QVERIFY(!s.cell(CreditCol, 1));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(s.totals[i].text, totals[i]);
        const PageLabel& capitals = *labelTagged(s.fields, QStringLiteral("合计(大写)"));
        QCOMPARE(capitals.text, QStringLiteral("合计(大写):") +
                                    Connection::MoneyToChinese(QString(totals[2]).remove(QLatin1Char(','))));
        QCOMPARE(s.totals[0].top, capitals.top);
    }

    // Sums past the money range: the sheet says so where the figure would
    // stand, and the print is refused with nothing sent to the printer.
    void amountsPastTheRange()
    {
        const Money big = money("900000000000000");
        VoucherSheet s = demoSheet();
        bindReimbursement(
            s,
            sheetWith(QStringLiteral("现金"),
                      {{QStringLiteral("甲"), QStringLiteral("6602"), QStringLiteral("办公费"), big, big},
                       {QStringLiteral("乙"), QStringLiteral("6602"), QStringLiteral("办公费"), money("1"), Money()}}));
        const QString past = QStringLiteral("金额超出范围");
        QCOMPARE(s.cell(DebitCol, 1)->text, QStringLiteral("900,000,000,000,000.00"));
        QCOMPARE(s.cell(TotalCol, 1)->text, past);
        QCOMPARE(s.cell(TotalCol, 2)->text, QStringLiteral("1.00"));
        QCOMPARE(s.totals[0].text, QStringLiteral("900,000,000,000,001.00"));
        QCOMPARE(s.totals[2].text, past);
        QCOMPARE(labelTagged(s.fields, QStringLiteral("合计(大写)"))->text, QStringLiteral("合计(大写):") + past);
        QVERIFY(s.amountOutOfRange);
        // Bound again with usual amounts, the sheet prints again.
        bindReimbursement(s, sheetWith(QStringLiteral("现金"), {{QStringLiteral("甲"), QStringLiteral("6602"),
                                                                 QStringLiteral("办公费"), money("1"), Money()}}));
        QVERIFY(!s.amountOutOfRange);

        // On the screen: shown, not printed.
        f->exec("UPDATE 报销单明细 SET 金额 = 900000000000000 WHERE 报销单ID = 5");
        Draw::Recorder& rec = Draw::useRecorder();
        handOff({QStringLiteral("支付确认清单"), QString(), {5}}, [&](frm财务凭证打印* s) {
            QCOMPARE(s->engine->sheet.totals[0].text, past);
            saveShot(s, QStringLiteral("frm财务凭证打印-金额超出范围"));
            QTest::mouseClick(s->engine->Command1, Qt::LeftButton);
        });
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("金额超出范围，无法打印！")});
        QVERIFY(rec.documents().empty());
    }

    // More lines than the table has rows above the totals: the rest is left
    // off and said; the rows printed never reach the totals band, and
    // nothing on the page overlaps, long values included.
    void linesBeyondTheTable_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("longValues");
        QTest::addColumn<bool>("leftOff");
        QTest::newRow("7") << 7 << false << false;
        QTest::newRow("8") << 8 << false << true;
        QTest::newRow("9") << 9 << false << true;
        QTest::newRow("10") << 10 << false << true;
        QTest::newRow("7 long, a 12-digit total") << 7 << true << false;
        QTest::newRow("30 long") << 30 << true << true;
    }
    void linesBeyondTheTable()
    {
        QFETCH(int, lines);
        QFETCH(bool, longValues);
        QFETCH(bool, leftOff);
        VoucherSheet s = demoSheet();
        const VoucherLine usual{QStringLiteral("行"), QStringLiteral("6602"), QStringLiteral("办公费"), money("1"),
                                Money()};
        const VoucherLine wide{QStringLiteral("支付华庭小区二期地下车库消防喷淋系统年度维护保养及零配件更换费用"),
                               QStringLiteral("660201010101"), QStringLiteral("管理费用－物业维修费－消防设施"),
                               money("123456789012.34"), money("12345678901.23")};
        SheetData data =
            sheetWith(QStringLiteral("网上银行"), std::vector<VoucherLine>(size_t(lines), longValues ? wide : usual),
                      {step(1, QStringLiteral("华庭物业管理处"), QStringLiteral("刘洋")),
                       step(2, QStringLiteral("财务部"), QStringLiteral("张伟"))});
        if (longValues) {
            data.header.unitName = QString(36, QChar(0x534E)) + QStringLiteral("有限公司");
            data.header.deptName = LongValues::department();
            data.header.number = LongValues::RecordNumber;
            data.header.unitAccount = QStringLiteral("6222021000001037123456789");
        }
        BindOutcome out = bindReimbursement(s, data);
        QCOMPARE(out.cellsLeftOff, leftOff);
        const PageLabel& capitals = *labelTagged(s.fields, QStringLiteral("合计(大写)"));
        for (int r = 1; r <= lines; ++r) {
            const TableCell* c = s.cell(SummaryCol, r);
            QCOMPARE(c != nullptr, r <= 7);
            if (c)
                QVERIFY(c->top + c->height <= capitals.top);
        }
        if (!longValues)
            QCOMPARE(s.totals[0].text, QStringLiteral("%1.00").arg(lines));

        Draw::Recorder rec;
        s.render(rec);
        rec.EndDoc();
        const auto& doc = rec.documents().at(0);
        if (!longValues)
            return;
        keepPdf(doc, QStringLiteral("付款凭证-%1行长值").arg(lines));
        // Every amount, the totals and the capitals whole; the capitals end
        // a quarter em before the debit column's rule.
        const auto& page = doc.pages.at(0);
        const QStringList texts = Draw::Recorder::texts(page);
        QVERIFY(texts.contains(QStringLiteral("123,456,789,012.34")));
        for (const PageLabel& total : s.totals)
            QVERIFY2(texts.contains(total.text), qPrintable(total.text));
        const auto printed = Draw::Recorder::textOps(page, capitals.text);
        QCOMPARE(printed.size(), size_t(1));
        QCOMPARE(printed[0].x1, capitals.left);
        // The 30 lines' total spells out shorter and fits.
        QCOMPARE(printed[0].font.size < capitals.font.size, lines == 7);
        const double end = printed[0].x1 + widthOf({capitals.tag, capitals.text, 0, 0, 0, printed[0].font});
        QVERIFY(end <= s.geometry.X(DebitCol) - capitals.font.size * 20 / 4 / TwipsPerMm + 1e-9);
        QVERIFY(end <= capitals.left + capitals.width - capitals.font.size * 20 / 4 / TwipsPerMm + 1e-9);
    }

    // The long values a clerk has on the voucher, paid in cash and through
    // the online bank: a 40-character department, 25-character form and
    // voucher numbers, a 13-character summary, a 19-digit card, a
    // 39-character payee and bank, a 25-digit account, and 8 lines of
    // 12-digit amounts (the table holds 7), one of them with no tax.
    // Nothing over anything or past the page, every figure whole and
    // readable but the tax column's total, each amount column at one size.
    void clerkValues_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("cash") << QStringLiteral("现金");
        QTest::newRow("online bank") << QStringLiteral("银行-网上银行");
    }
    void clerkValues()
    {
        QFETCH(QString, mode);
        std::vector<VoucherLine> lines;
        for (int i = 0; i < 8; ++i)
            lines.push_back({LongValues::Summary, QStringLiteral("660201010101"),
                             QStringLiteral("管理费用－物业维修费"),
                             money(qPrintable(LongValues::VoucherLineAmounts[i])),
                             i == 2 ? Money() : money(qPrintable(LongValues::VoucherLineAmounts[7 - i]))});
        SheetData data = sheetWith(mode, lines, {step(1, LongValues::department(), QStringLiteral("刘洋"))});
        data.header.deptName = LongValues::department();
        data.header.number = LongValues::RecordNumber;
        data.header.voucherNumber = LongValues::VoucherNumber;
        data.header.claimant = LongValues::payee();
        data.header.cardNumber = LongValues::Card;
        data.header.unitName = LongValues::payee();
        data.header.unitAccount = LongValues::Account;
        data.header.unitBank = LongValues::bank();
        VoucherSheet s = demoSheet();
        QVERIFY(bindReimbursement(s, data).cellsLeftOff);
        Draw::Recorder rec;
        s.render(rec);
        rec.EndDoc();
        const auto& doc = rec.documents().at(0);
        keepPdf(doc, QStringLiteral("付款凭证-长值-%1").arg(mode));
        QStringList amounts;
        for (int column : s.amountColumns())
            for (int r = 1; r <= s.cellRows(column); ++r)
                amounts << s.cell(column, r)->text;
        // The tax column's total of 16 digits is whole only below the
        // readable size in its 18 mm, as a voucher keeps its values.
        QStringList faults = columnSizeFaults(doc, amounts);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QString texts = Draw::Recorder::texts(doc.pages.at(0)).join(QLatin1Char('|'));
        for (const QString& whole :
             amounts + QStringList{LongValues::RecordNumber, LongValues::VoucherNumber, LongValues::Summary,
                                   s.totals[0].text, s.totals[1].text, s.totals[2].text,
                                   mode == QStringLiteral("现金") ? LongValues::Card : LongValues::Account})
            QVERIFY2(texts.contains(whole), qPrintable(whole));

        // The screen draws the same sheet: every figure keeps its gap to
        // the rule after it there too.
        Draw::PictureBox shown;
        shown.setSizeTwips(s.pageWidth * TwipsPerMm, s.pageHeight * TwipsPerMm);
        s.render(shown);
        faults = inkFaults(shown);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The voucher on the screen with 12-digit amounts: the figures shrink
    // to their columns and none reaches into the gap before its rule.
    void longAmountsOnScreen()
    {
        f->exec(QStringLiteral("UPDATE 报销单明细 SET 金额 = %1, 税额 = %2 WHERE 报销单ID = 5")
                    .arg(LongValues::VoucherLineAmounts[0], LongValues::VoucherLineAmounts[7]));
        handOff({QStringLiteral("支付确认清单"), QString(), {5}}, [&](frm财务凭证打印* s) {
            const Draw::PictureBox& page = *s->engine->Picture2;
            QVERIFY(page.texts().contains(QStringLiteral("123,456,789,012.34")));
            const QStringList faults = inkFaults(page);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            saveShot(s, QStringLiteral("frm财务凭证打印-长值"));
        });
    }

    // Capitals that fit print at the field's place in its font.
    void capitalsThatFit()
    {
        VoucherSheet s = demoSheet();
        bindReimbursement(s, sheetWith(QStringLiteral("现金"), {{QStringLiteral("行"), QStringLiteral("6602"),
                                                                 QStringLiteral("办公费"), money("27"), Money()}}));
        const PageLabel& capitals = *labelTagged(s.fields, QStringLiteral("合计(大写)"));
        QCOMPARE(capitals.text, QStringLiteral("合计(大写):贰拾柒圆整"));
        Draw::Recorder rec;
        s.render(rec);
        rec.EndDoc();
        const auto printed = Draw::Recorder::textOps(rec.documents().at(0).pages.at(0), capitals.text);
        QCOMPARE(printed.size(), size_t(1));
        QCOMPARE(printed[0].x1, capitals.left);
        QCOMPARE(printed[0].y1, capitals.top);
        QCOMPARE(printed[0].font, capitals.font);
    }

    // The approval summary: none, two (latest first), and enough for four
    // lines (three labels kept, 2.8 text heights apart).
    void approvals()
    {
        VoucherSheet s = demoSheet();
        const PageLabel field = *labelTagged(s.fields, QStringLiteral("审批"));
        bindReimbursement(s, sheetWith(QStringLiteral("现金")));
        QVERIFY(!labelTagged(s.fields, QStringLiteral("审批"))->visible);
        QCOMPARE(s.approval[0].text, QStringLiteral("审批:"));
        QVERIFY(s.approval[0].visible && !s.approval[1].visible);
        QVERIFY(s.rowsBelow.empty());

        bindReimbursement(s, sheetWith(QStringLiteral("现金"), {},
                                       {step(1, QStringLiteral("客服中心"), QStringLiteral("陈静")),
                                        step(2, QStringLiteral("财务部"), QStringLiteral("张伟"))}));
        QCOMPARE(s.approval[0].text, QStringLiteral("审批:财务部 张伟 / 客服中心 陈静"));
        QCOMPARE(s.approval[0].left, field.left);
        QCOMPARE(s.approval[0].top, field.top);
        QCOMPARE(s.rowsBelow.size(), size_t(2));
        QCOMPARE(s.rowsBelow[0], (QStringList{QStringLiteral("1"), QStringLiteral("陈静"),
                                              QStringLiteral("2024-05-01 09:00:00"), QStringLiteral("同意报销")}));

        std::vector<ApprovalStep> many;
        for (int i = 1; i <= 24; ++i)
            many.push_back(step(i, QStringLiteral("华庭物业管理处"), QStringLiteral("刘洋")));
        const QStringList summary = approvalSummary(many);
        QVERIFY(summary.size() >= 4);
        for (int i = 0; i + 1 < summary.size(); ++i) {
            QVERIFY(VoucherSheet::pageTextWidth(summary[i]) >= 108);
            // The entry that reached the width stays on its line.
            const QString shorter = summary[i].left(summary[i].lastIndexOf(QStringLiteral(" / ")));
            QVERIFY(VoucherSheet::pageTextWidth(shorter) < 108);
        }
        bindReimbursement(s, sheetWith(QStringLiteral("现金"), {}, many));
        const double h = VoucherSheet::pageTextHeight();
        for (int j = 0; j < 3; ++j) {
            QVERIFY(s.approval[j].visible);
            QVERIFY(qAbs(s.approval[j].top - (field.top + j * 2.8 * h)) < 1e-9);
        }
        QCOMPARE(s.approval[2].text, summary[2]);
    }

    // 名称查询: the department's name and the post's holder on a day (the
    // first to take it up among several), with day ranges.
    void nameLookup()
    {
        QCOMPARE(名称查询(QStringLiteral("D0201"), 1), QStringLiteral("华庭客服中心"));
        QCOMPARE(名称查询(QStringLiteral("D99"), 1), QString());
        // 客服主管: 吴婷 until 2024-03-31, 陈静 from 2024-04-01.
        QCOMPARE(名称查询(QStringLiteral("P006"), 2, QDate(2024, 3, 31)), QStringLiteral("吴婷"));
        QCOMPARE(名称查询(QStringLiteral("P006"), 2, QDate(2024, 4, 1)), QStringLiteral("陈静"));
        QCOMPARE(名称查询(QStringLiteral("P006"), 2, QDate(2010, 1, 1)), QString());
        f->exec(QStringLiteral("UPDATE 岗位员工new SET 入岗日期 = '2024-04-01 08:30:00' WHERE 员工代号 = 'E005';"));
        QCOMPARE(名称查询(QStringLiteral("P006"), 2, QDate(2024, 4, 1)), QStringLiteral("陈静"));
        // The one who took the post up first is named.
        QCOMPARE(名称查询(QStringLiteral("P007"), 2, QDate(2024, 4, 1)), QStringLiteral("刘洋"));
    }

    // A line whose account has no 财务科目 row is printed with its code and
    // an empty name, and counts in the totals as in the workbench.
    void lineWithoutAccount()
    {
        f->exec("INSERT INTO 报销单明细 (报销单ID, 摘要, 金额, 税额, 科目代号) VALUES (4, '无科目', 100, 1, 'X999');");
        const SheetData d = readSheetData(4, QDate(2024, 5, 8));
        QCOMPARE(d.lines.size(), size_t(2));
        QCOMPARE(d.lines[1].accountCode, QStringLiteral("X999"));
        QCOMPARE(d.lines[1].accountName, QString());
        VoucherSheet s = demoSheet();
        bindReimbursement(s, d);
        QCOMPARE(s.cell(SummaryCol, 2)->text, QStringLiteral("无科目"));
        QCOMPARE(s.totals[0].text, QStringLiteral("2,168.49"));
        QCOMPARE(s.totals[2].text, QStringLiteral("2,169.49"));
    }

    // A line amount that is no amount or an attachment count that is no
    // number (only another program writes one into the embedded file)
    // stops the voucher, which would print a wrong figure and total; the
    // refusal names a count as a count, and a value past the range as such.
    void unreadableAmountStopsTheVoucher_data()
    {
        QTest::addColumn<qint64>("reimbursement");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("line tax") << qint64(4) << "UPDATE 报销单明细 SET 税额 = '1,000.00' WHERE 报销单ID = 4"
                                  << "金额“1,000.00”无法识别，凭证未打印";
        QTest::newRow("attachment count") << qint64(1)
                                          << "UPDATE 报销附件 SET 附件数量 = 'abc' WHERE 报销单明细ID IN (SELECT ID "
                                             "FROM 报销单明细 WHERE 报销单ID = 1)"
                                          << "数量“abc”无法识别，凭证未打印";
        QTest::newRow("attachment count past the range") << qint64(1)
                                                         << "UPDATE 报销附件 SET 附件数量 = 9e15 WHERE 报销单明细ID IN "
                                                            "(SELECT ID FROM 报销单明细 WHERE 报销单ID = 1)"
                                                         << "数量超出范围，凭证未打印";
        QTest::newRow("line amount past the range")
            << qint64(4) << "UPDATE 报销单明细 SET 金额 = -9e15 WHERE 报销单ID = 4"
            << "金额超出范围，凭证未打印";
    }
    void unreadableAmountStopsTheVoucher()
    {
        QFETCH(qint64, reimbursement);
        QFETCH(QString, change);
        QFETCH(QString, message);
        f->exec(change);
        try {
            readSheetData(reimbursement, QDate(2024, 5, 8));
            QFAIL("the voucher was read");
        } catch (const VoucherError& e) {
            QCOMPARE(e.description(), message);
        }
    }

    // A voucher refused for an unreadable amount leaves only the bare
    // layout, nothing of the voucher shown before it (header, totals,
    // capitals, approvals, attachment icon): 打印 stays disabled, and prints
    // nothing, until a voucher is shown.
    void refusedVoucherPrintsNothing()
    {
        f->exec("UPDATE 报销单明细 SET 税额 = '12,3a' WHERE 报销单ID = 4");
        const QStringList bare = printedTexts(demoSheet());
        Draw::Recorder& rec = Draw::useRecorder();
        handOff({QStringLiteral("报销支付确认"), QStringLiteral("现金"), {4, 1}}, [&](frm财务凭证打印* s) {
            QVERIFY(!s->engine->Command1->isEnabled());
            QCOMPARE(printedTexts(s->engine->sheet), bare);
            s->engine->Command1->click();
            QVERIFY(!s->engine->打印当前凭证());
            QVERIFY(rec.documents().empty());
            QTest::mouseClick(s->engine->Command4[1], Qt::LeftButton);
            QVERIFY(s->engine->Command1->isEnabled());
            QVERIFY(printedTexts(s->engine->sheet) != bare);
            QVERIFY(s->Image1->isVisibleTo(s));
            QCOMPARE(s->MSFlexGrid1->Rows(), 3);
            QTest::mouseClick(s->engine->Command4[0], Qt::LeftButton);
            QCOMPARE(s->engine->Label1->text(), QStringLiteral("第 1 张 共 2 张"));
            QVERIFY(!s->engine->Command1->isEnabled());
            QCOMPARE(printedTexts(s->engine->sheet), bare);
            QVERIFY(!s->Image1->isVisibleTo(s));
            QCOMPARE(s->Picture4Tag, qint64(0));
            QCOMPARE(s->MSFlexGrid1->Rows(), 1);
            saveShot(s, QStringLiteral("frm财务凭证打印-拒绝"));
            QVERIFY(!s->engine->打印当前凭证());
        });
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList(2, QStringLiteral("错误号:0 错误描述: 金额“12,3a”无法识别，凭证未打印")));
        QVERIFY(rec.documents().empty());
    }

    // The workbench's three ticked rows give three sheets in list order.
    void workbenchHandOff()
    {
        int seen = 0;
        handOff({QStringLiteral("报销支付确认"), QStringLiteral("现金"), {7, 1, 4}}, [&](frm财务凭证打印* s) {
            ++seen;
            QCOMPARE(s->windowTitle(), QStringLiteral("财务凭证打印"));
            QCOMPARE(s->engine->Label1->text(), QStringLiteral("第 1 张 共 3 张"));
            QCOMPARE(fieldText(s, QStringLiteral("报销单号")), QStringLiteral("报销单号:BX0007"));
            QTest::mouseClick(s->engine->Command4[1], Qt::LeftButton);
            QCOMPARE(s->engine->Label1->text(), QStringLiteral("第 2 张 共 3 张"));
            QCOMPARE(fieldText(s, QStringLiteral("报销单号")), QStringLiteral("报销单号:BX0001"));
            // Reimbursement 1: bills on two lines, three in all.
            QCOMPARE(fieldText(s, QStringLiteral("附件张数")), QStringLiteral("附件张数:3"));
            QVERIFY(s->Image1->isVisibleTo(s));
            QCOMPARE(s->MSFlexGrid1->Rows(), 3);
            QCOMPARE(s->MSFlexGrid1->TextMatrix(2, 1), QStringLiteral("张伟"));
            saveShot(s, QStringLiteral("frm财务凭证打印"));
            QTest::mouseClick(s->Command5, Qt::LeftButton);
            QVERIFY(s->Picture6->isVisible());
            QVERIFY(!s->engine->Picture1->isEnabled());
            QTest::mouseClick(s->Command6, Qt::LeftButton);
            QVERIFY(s->engine->Picture1->isEnabled());
        });
        QCOMPARE(seen, 1);
        QVERIFY(!Screens::existing<frm财务凭证打印>());
        QVERIFY(Dialogs::shownPrompts().isEmpty());
    }

    // From the browser: one sheet, no counter, no paging.
    void browserHandOff()
    {
        handOff({QStringLiteral("支付确认清单"), QString(), {2}}, [&](frm财务凭证打印* s) {
            QVERIFY(!s->engine->Label1->isVisibleTo(s));
            for (QPushButton* b : s->engine->Command4)
                QVERIFY(!b->isEnabled());
            QCOMPARE(fieldText(s, QStringLiteral("报销单号")), QStringLiteral("报销单号:BX0002"));
            QVERIFY(fieldText(s, QStringLiteral("凭证编号")).startsWith(QStringLiteral("凭证编号:o")));
        });
    }

    // The icon opens the lowest line with bills, by Tab and Enter as by a
    // click; coming back keeps the sheet. Without the attachment screen the
    // placeholder answers.
    void attachmentIcon()
    {
        QList<qint64> opened;
        handOff({QStringLiteral("报销支付确认"), QStringLiteral("现金"), {4, 1}}, [&](frm财务凭证打印* s) {
            s->engine->Command4_Click(1);
            const int activations = s->activations();
            Shell::setLineAttachmentsHandler([&](qint64 line, qint64 id) {
                opened << line << id;
                // A modal screen over this one, then back.
                QDialog other;
                QTimer::singleShot(0, &other, &QDialog::accept);
                other.exec();
            });
            QVERIFY(s->Image1->focusPolicy() & Qt::TabFocus);
            s->Image1->setFocus();
            QTest::keyClick(s->Image1, Qt::Key_Return);
            Screens::activate(s);
            QVERIFY(s->activations() >= activations);
            QCOMPARE(s->engine->currentSheet, 2);
            QCOMPARE(fieldText(s, QStringLiteral("报销单号")), QStringLiteral("报销单号:BX0001"));
            Shell::setLineAttachmentsHandler({});
            QTest::mouseClick(s->Image1, Qt::LeftButton);
        });
        QCOMPARE(opened, (QList<qint64>{1, 1}));
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("该功能尚未安装")});
    }

    // A close-box close ends the hand-off: the next one opens anew.
    void closeBoxThenNewHandOff()
    {
        handOff({QStringLiteral("报销支付确认"), QStringLiteral("现金"), {1}}, [](frm财务凭证打印* s) { s->reject(); });
        QVERIFY(!Screens::existing<frm财务凭证打印>());
        // The window's own close box returns from the modal screen too.
        handOff({QStringLiteral("报销支付确认"), QStringLiteral("现金"), {1}}, [](frm财务凭证打印* s) { s->close(); });
        QVERIFY(!Screens::existing<frm财务凭证打印>());
        handOff({QStringLiteral("报销支付确认"), QStringLiteral("现金"), {4}}, [&](frm财务凭证打印* s) {
            QCOMPARE(fieldText(s, QStringLiteral("报销单号")), QStringLiteral("报销单号:BX0004"));
        });
    }

    // No layout: its message, and the screen closes without a sheet.
    void noLayout()
    {
        f->exec(QStringLiteral("DELETE FROM 凭证自定义格式;"));
        bool opened = false;
        handOff({QStringLiteral("报销支付确认"), QStringLiteral("现金"), {1}},
                [&](frm财务凭证打印*) { opened = true; });
        QVERIFY(!opened);
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList{QStringLiteral("您还没有设置凭证自定义格式!\r\n请先进行凭证自定义格式设置!")});
    }

    // A reimbursement gone from the database: 错误号 0 and its ID.
    void missingReimbursement()
    {
        handOff({QStringLiteral("支付确认清单"), QString(), {999}}, [](frm财务凭证打印*) {});
        QCOMPARE(
            Dialogs::shownPrompts(),
            QStringList{QStringLiteral("错误号:0 错误描述: 报销单（报销单ID 999）不存在，或其部门不在职能部门表中")});
    }

    // A sheet that fails while paging is reported; the screen stays.
    void failingPage()
    {
        handOff({QStringLiteral("报销支付确认"), QStringLiteral("现金"), {1, 999}}, [](frm财务凭证打印* s) {
            QTest::mouseClick(s->engine->Command4[3], Qt::LeftButton);
            QCOMPARE(s->engine->Label1->text(), QStringLiteral("第 2 张 共 2 张"));
            QVERIFY(s->isVisible());
        });
        QCOMPARE(
            Dialogs::shownPrompts(),
            QStringList{QStringLiteral("错误号:0 错误描述: 报销单（报销单ID 999）不存在，或其部门不在职能部门表中")});
    }

    // The demo voucher through the real printer into a PDF, with the
    // approval rows below the page at the tab stops.
    void demoVoucherToPdf()
    {
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("pdf")}});
        QStringList openedFiles;
        Desktop::setRecorder([&](const Desktop::Request& r) {
            openedFiles << r.target;
            return true;
        });
        auto* qp = new Draw::QtPrinter();
        Draw::setPrinter(std::unique_ptr<Draw::Printer>(qp));
        Dialogs::queuePrinterAccepted(true);
        handOff({QStringLiteral("支付确认清单"), QString(), {5}}, [](frm财务凭证打印* s) {
            QTest::mouseClick(s->engine->Command1, Qt::LeftButton);
            QTest::mouseClick(s->engine->Command2, Qt::LeftButton);
        });
        QCOMPARE(openedFiles.size(), 1);
        const QString pdf = openedFiles.front();
        QVERIFY(QFileInfo(pdf).size() > 1000);
        // After the print, the printer set-up shows the file the next print
        // goes to, never the hidden file the last one was written under.
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        const QFileInfo proposed(Dialogs::shown().front().initialPath);
        QCOMPARE(Dialogs::shown().front().kind, QStringLiteral("Printer"));
        QCOMPARE(proposed.absolutePath(), QFileInfo(pdf).absolutePath());
        QVERIFY2(proposed.fileName().startsWith(QStringLiteral("付款凭证_")) &&
                     proposed.fileName().endsWith(QStringLiteral(".pdf")),
                 qPrintable(proposed.fileName()));
        const QString shots = qEnvironmentVariable("KARSODEL_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QFile::remove(QDir(shots).filePath(QStringLiteral("付款凭证.pdf")));
            QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("付款凭证.pdf")));
        }
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        for (const QString& expected :
             {QStringLiteral("付款凭证"), QStringLiteral("合计(大写):肆仟柒佰陆拾捌圆玖"),
              QStringLiteral("工程款（7月）"), QStringLiteral("2,343.67"), QStringLiteral("华安保安服务公司"),
              QStringLiteral("合同付款金额与合同约定一致")})
            QVERIFY2(text.contains(expected.normalized(QString::NormalizationForm_KC)), qPrintable(expected));
        // Only the mapped faces are embedded.
        const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
        if (pdffonts.isEmpty())
            return;
        p.start(pdffonts, {pdf});
        QVERIFY(p.waitForFinished(30000));
        const QStringList fonts = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')).mid(2);
        QVERIFY(!fonts.join(QString()).trimmed().isEmpty());
        for (const QString& line : fonts)
            QVERIFY2(line.trimmed().isEmpty() || line.contains(QStringLiteral("CJK")) ||
                         line.contains(QStringLiteral("UMingCN")) || line.contains(QStringLiteral("WenQuanYi")),
                     qPrintable(line));
    }
};

QTEST_MAIN(TestPrintScreen)
#include "tst_print_screen.moc"
