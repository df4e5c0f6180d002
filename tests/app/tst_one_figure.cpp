// One figure per reimbursement to the cent, over stored amounts with more
// than two decimals (another program's taxes, never rounded): the pending
// list's 合计金额, the detail panel's total, the voucher's total and its
// capitals, the amount paid and the payment file all show the amounts'
// sum to the cent plus the taxes' sum to the cent, and the workbench's
// labels add the figures its rows show.

#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "app/Areas.h"
#include "payments/Confirmations.h"
#include "payments/PaymentFiles.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "payments/PendingLists.h"
#include "payments/ReimbursementDetail.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/Formats.h"
#include "vouchers/Layouts.h"
#include "vouchers/ReimbursementVoucher.h"
#include "vouchers/Sheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Payments;
using namespace TestSupport;

namespace {

// A line as SQL literals: its amount and its tax.
struct Line {
    QString amount, tax;
};

// The reimbursement's rows, cash-paid and listed; its lines with their
// amounts as SQL literals.
void addReimbursement(Fixture& f, qint64 id, const QList<Line>& lines)
{
    f.exec(QStringLiteral("INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期,"
                          " 审批日期, 审批通过, 出纳退回, 凭证编号, 报销人, 发卡银行, 银行卡号)"
                          " VALUES (%1, 'BX%1', '日常', 'D0201', '现金', '2020-01-02', '2020-01-03', 1, 0, 'PZ%1',"
                          " '陈静', '中国银行', '6216610010055555')")
               .arg(id));
    for (const Line& l : lines)
        f.exec(QStringLiteral("INSERT INTO 报销单明细 (报销单ID, 摘要, 金额, 税额, 科目代号)"
                              " VALUES (%1, '办公用品', %2, %3, '6602')")
                   .arg(id)
                   .arg(l.amount, l.tax));
}

QString cents(const QString& amount)
{
    return Money::parse(amount).value().toString(2);
}

// A printed amount without its thousands separators.
QString plain(QString printed)
{
    return printed.remove(QLatin1Char(','));
}

} // namespace

Q_DECLARE_METATYPE(QList<Line>)

class TestOneFigure : public ScreenTestCase {
    Q_OBJECT

public:
    TestOneFigure() : ScreenTestCase(App::registerAreaCommands) {}

private slots:
    // Each case: its lines, their 合计 cells as shown (each line's amount
    // plus tax as shown), the list's 报销金额 and 税额, and the figure.
    void everyPlaceShowsTheFigure_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QStringList>("lineTotals");
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<QString>("taxes");
        QTest::addColumn<QString>("figure");
        QTest::newRow("two lines of 10.005")
            << QList<Line>{{"10.005", "0"}, {"10.005", "0"}} << QStringList{"10.01", "10.01"} << "20.01"
            << "0.00"
            << "20.01";
        QTest::newRow("10.005 with a tax of 0.005")
            << QList<Line>{{"10.005", "0.005"}} << QStringList{"10.02"} << "10.01"
            << "0.01"
            << "10.02";
        QTest::newRow("two such lines") << QList<Line>{{"10.005", "0.005"}, {"10.005", "0.005"}}
                                        << QStringList{"10.02", "10.02"} << "20.01"
                                        << "0.01"
                                        << "20.02";
        // The lines add to 1000.03, the figure is 1000.02.
        QTest::newRow("halves, a Null tax and a thousand")
            << QList<Line>{{"0.005", "0.005"}, {"0.005", "NULL"}, {"1000.0049", "0"}}
            << QStringList{"0.02", "0.01", "1000.00"} << "1000.01"
            << "0.01"
            << "1000.02";
    }
    void everyPlaceShowsTheFigure()
    {
        QFETCH(QList<Line>, lines);
        QFETCH(QStringList, lineTotals);
        QFETCH(QString, amounts);
        QFETCH(QString, taxes);
        QFETCH(QString, figure);
        constexpr qint64 id = 9001;
        addReimbursement(*f, id, lines);
        // A second one of halves beside it, so the label adds two such rows.
        addReimbursement(*f, id + 1, {{"0.005", "0.005"}});

        // The list and the workbench's labels, as the cashier sees them.
        Shell::runCommand(QStringLiteral("报销支付确认"));
        auto* s = Screens::existing<frm报销支付确认>();
        QVERIFY(s);
        s->Check1->click();
        s->Command12->click();
        FlexGrid* g = s->MSFlexGrid1;
        int row = -1;
        MoneyTotal shown;
        for (int r = 1; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, g->Cols() - 1).toLongLong() == id)
                row = r;
            shown += Money::parse(g->TextMatrix(r, ColTotal)).value();
        }
        QVERIFY(row > 0);
        QCOMPARE(g->TextMatrix(row, ColAmount), amounts);
        QCOMPARE(g->TextMatrix(row, ColTax), taxes);
        QCOMPARE(g->TextMatrix(row, ColTotal), figure);
        QCOMPARE(s->controls(Mode::Cash).unpaid->text(), unpaidLabel(shown));
        // The ticked total adds the same figure.
        TestSupport::clickGridCell(g, row, ColPayTick);
        QCOMPARE(s->controls(Mode::Cash).total->text(), figure);

        // The detail panel: each line as shown, the total row the figure.
        const std::vector<QStringList> panel = detailRows(loadDetailLines(id), {});
        QCOMPARE(panel.size(), size_t(lines.size() + 1));
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(panel[size_t(i)][DetailTotalCol], lineTotals[i]);
        QCOMPARE(panel.back()[DetailTotalCol - 2], amounts);
        QCOMPARE(panel.back()[DetailTotalCol - 1], taxes);
        QCOMPARE(panel.back()[DetailTotalCol], figure);

        // The voucher: its lines as shown, T7 and the capitals the figure.
        Vouchers::VoucherSheet sheet(Vouchers::Variant::Reimbursement);
        sheet.load(*Vouchers::readFirstLayout(Vouchers::Children::All));
        Vouchers::bindReimbursement(sheet, Vouchers::readSheetData(id, QDate(2020, 1, 5)));
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(plain(sheet.cell(Vouchers::TotalCol, i + 1)->text), lineTotals[i]);
        QCOMPARE(plain(sheet.totals[0].text), amounts);
        QCOMPARE(plain(sheet.totals[1].text), taxes);
        QCOMPARE(plain(sheet.totals[2].text), figure);
        bool capitals = false;
        for (const Vouchers::PageLabel& l : sheet.fields)
            if (l.tag == QStringLiteral("合计(大写)")) {
                QCOMPARE(l.text, QStringLiteral("合计(大写):") + Connection::MoneyToChinese(figure));
                capitals = true;
            }
        QVERIFY(capitals);

        // The payment and its file.
        const QDateTime now(QDate(2020, 1, 6), QTime(10, 0));
        const WriteResult paid =
            confirmPayment(Mode::Cash, {payRow(Mode::Cash, s->rows(Mode::Cash).at(row))}, {now, now, now, now}, "李娜");
        QCOMPARE(paid.kind, WriteResult::Done);
        QCOMPARE(column("SELECT 金额 FROM 报销支付确认清单 WHERE 凭证编号 = 'PZ9001'").size(), 1);
        const QString stored = column("SELECT 金额 FROM 报销支付确认清单 WHERE 凭证编号 = 'PZ9001'").front();
        QCOMPARE(cents(stored), figure);
        QCOMPARE(Money::parse(stored).value().toString(4), Money::parse(figure).value().toString(4));
        const FileContent file = paymentFileContent(FileKind::Cash, paid.number);
        QCOMPARE(file.lines.size(), 1);
        QCOMPARE(file.lines[0].section(QLatin1Char('|'), 0, 0), figure);
        QVERIFY(!file.totalsDiffer);
    }
};

QTEST_MAIN(TestOneFigure)
#include "tst_one_figure.moc"
