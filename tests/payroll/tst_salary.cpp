// Salary payment without the screen: the split of sheet lines into card and
// cash lists, batch numbering, the rows a payment writes, failures that
// leave nothing, and two workstations paying at once.

#include "ScreenTestCase.h"
#include "payroll/SalaryBatches.h"
#include "payroll/SalaryLists.h"
#include "platform/db/Db.h"

#include <QThread>
#include <QtTest>
#include <atomic>

using namespace Payroll;
using TestSupport::column;
using TestSupport::Fixture;

namespace {

// Fixed pay day for most payments. Its year and month become the batch number's prefix (202403),
// and it is written as 生成日期, 支付日期 and 财务处理日期, as paymentWritesRows checks.
const QDate today(2024, 3, 15);

// "sheet,employee,name,net,card,cardNumber,all" with "N" for Null.
std::deque<SalaryLine> lines(const QStringList& texts)
{
    // Lines keep the order of the texts. Each text needs at least seven comma-separated fields
    // because f[0] to f[6] are indexed unchecked, so a comma inside a name would shift every later
    // field.
    std::deque<SalaryLine> out;
    for (const QString& t : texts) {
        const QStringList f = t.split(QLatin1Char(','));
        auto amount = [](const QString& s) -> std::optional<Money> {
            return s == "N" ? std::nullopt : Money::parse(s);
        };
        SalaryLine l;
        l.sheet = f[0];
        l.employee = f[1];
        l.name = f[2];
        l.net = amount(f[3]);
        l.card = amount(f[4]);
        // "N" leaves cardNumber unset, so the split sees a missing card number;
        // splitRefusesMissingValues relies on this.
        if (f[5] != "N")
            l.cardNumber = f[5];
        // Only "1" sets the flag; "0", "N" and any other text leave it false.
        l.allToCard = f[6] == "1";
        out.push_back(l);
    }
    return out;
}

// The lists as their grids show them: 序 first, the totals row last, each
// row's key last when asked.
QStringList joined(const std::vector<CardRow>& rows, const StoredMoney& total, bool keys = true)
{
    // The card grid's rows are 序, employee, name, card number, amount and an optional key. 序 is
    // the position plus one, not a stored value.
    QStringList out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CardRow& r = rows[i];
        // listAmountText gets the row's stored text as well as its amount, so a stored batch can
        // show an amount such as 100 or 0.005 exactly as stored.
        QStringList cells{QString::number(i + 1), r.employee, r.name, r.cardNumber, listAmountText(r.amount, r.stored)};
        if (keys)
            cells << (r.id == 0 ? QString() : QString::number(r.id));
        out << cells.join('|');
    }
    // The leading empty cells put 合计 in the card-number column. With keys, a trailing empty cell
    // keeps the totals row as wide as the data rows.
    out << QStringLiteral("|||合计|") + total.shown() + (keys ? "|" : "");
    return out;
}

// Same layout as the card grid without the card-number column, so 合计 falls one cell earlier, under
// the name.
QStringList joined(const std::vector<CashRow>& rows, const StoredMoney& total, bool keys = true)
{
    QStringList out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CashRow& r = rows[i];
        QStringList cells{QString::number(i + 1), r.employee, r.name, listAmountText(r.amount, r.stored)};
        if (keys)
            cells << (r.id == 0 ? QString() : QString::number(r.id));
        out << cells.join('|');
    }
    out << QStringLiteral("||合计|") + total.shown() + (keys ? "|" : "");
    return out;
}

// Opens a separate SQLite connection to the fixture file. Each thread in twoWorkstations builds
// its own, so the two payments race on different connections; the caller owns it and it closes
// when the pointer is destroyed.
std::unique_ptr<Db::DbConnection> sqliteConnection(const QString& path)
{
    auto c = std::make_unique<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = path;
    c->Open();
    return c;
}

// Three payable sheets; S3's employee E9 has no register row.
const char* sheetFixture = R"(
INSERT INTO 员工档案 (工号, 姓名) VALUES ('E1', '甲'), ('E2', '乙');
INSERT INTO 工资单类型 (类型编号, 类型名称) VALUES ('T1', '月度工资');
INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 审批通过, 审批日期, 财务处理) VALUES
 ('S1', 'T1', '202403', 15, 1, '2024-03-10', 0), ('S2', 'T1', '202403', 20, 1, '2024-03-10', 0),
 ('S3', 'T1', '202403', 25, 1, '2024-03-10', 0), ('S4', 'T1', '202403', 25, 0, '2024-03-10', 0),
 ('S5', 'T1', '202403', 25, 1, NULL, 0), ('S6', 'T1', '202403', 25, 1, '2024-03-10', 1);
INSERT INTO 工资单明细 (工资单编号, 员工编号, 实发金额, 入卡金额, 卡号, 全部入卡) VALUES
 ('S2', 'E1', 50, 20, 'C1', 0), ('S1', 'E1', 100, 80, 'C1', 0), ('S1', 'E2', 30, 0, NULL, NULL),
 ('S3', 'E9', 10, 10, 'C9', 0);
)";

} // namespace

// Qt Test runs each private slot as a test. A slot with a _data twin runs once per newRow and
// reads that row's columns through QFETCH.
class TestSalary : public QObject {
    Q_OBJECT

private slots:
    void split_data()
    {
        // The input is a list of sheet lines in the format lines() reads. card and cash are the
        // grids expected from joined without key cells.
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("card");
        QTest::addColumn<QStringList>("cash");
        // Expected grid for an empty side: only the totals row, at 0.00.
        const QString noCard = "|||合计|0.00";
        const QString noCash = "||合计|0.00";
        // E1's card parts 80 + 20 merge into one row of 100.00 on card X. The cash rows are net
        // minus card, (100 − 80) + (50 − 20) = 50.00, merged across the two sheets.
        QTest::newRow("one employee over two sheets")
            << QStringList{"S1,E1,甲,100,80,X,0", "S2,E1,甲,50,20,X,0"}
            << QStringList{"1|E1|甲|X|100.00", "|||合计|100.00"} << QStringList{"1|E1|甲|50.00", "||合计|50.00"};
        // Different card numbers stay separate rows, X 80.00 and Y 20.00, while the cash side
        // still merges 20 + 30 = 50.00.
        QTest::newRow("two cards") << QStringList{"S1,E1,甲,100,80,X,0", "S2,E1,甲,50,20,Y,0"}
                                   << QStringList{"1|E1|甲|X|80.00", "2|E1|甲|Y|20.00", "|||合计|100.00"}
                                   << QStringList{"1|E1|甲|50.00", "||合计|50.00"};
        // A card seen again after another card starts a new row, giving three rows of 10.00. Each
        // net equals its card part, so no cash row appears.
        QTest::newRow("cards X, Y, X") << QStringList{"S1,E1,甲,10,10,X,0", "S2,E1,甲,10,10,Y,0", "S3,E1,甲,10,10,X,0"}
                                       << QStringList{"1|E1|甲|X|10.00", "2|E1|甲|Y|10.00", "3|E1|甲|X|10.00",
                                                      "|||合计|30.00"}
                                       << QStringList{noCash};
        // With 全部入卡 set, the whole net 123.45 goes to the card even though the card part is 0,
        // leaving nothing for cash.
        QTest::newRow("全部入卡 with 0") << QStringList{"S1,E1,甲,123.45,0,X,1"}
                                         << QStringList{"1|E1|甲|X|123.45", "|||合计|123.45"} << QStringList{noCash};
        // Lines with no card part and no card number go to cash only. 30.5 shows as 30.50, and the
        // total is 70 + 30.5 = 100.50.
        QTest::newRow("no card part") << QStringList{"S1,E1,甲,70,0,N,0", "S1,E2,乙,30.5,0,N,0"} << QStringList{noCard}
                                      << QStringList{"1|E1|甲|70.00", "2|E2|乙|30.50", "||合计|100.50"};
        // A card part above net pay is paid to the card in full and leaves a negative cash row of
        // 100 − 120 = −20.00. The cash total is −20 + 50 = 30.00.
        QTest::newRow("card above net pay") << QStringList{"S1,E1,甲,100,120,X,0", "S1,E2,乙,50,0,N,0"}
                                            << QStringList{"1|E1|甲|X|120.00", "|||合计|120.00"}
                                            << QStringList{"1|E1|甲|-20.00", "2|E2|乙|50.00", "||合计|30.00"};
        // Net 0 with card 0 yields no row on either side rather than a 0.00 row.
        QTest::newRow("net pay 0") << QStringList{"S1,E1,甲,0,0,N,0"} << QStringList{noCard} << QStringList{noCash};
        // No input lines still give both totals rows.
        QTest::newRow("no lines") << QStringList{} << QStringList{noCard} << QStringList{noCash};
        // Each row to the cent as the list writes it back, a second sheet's
        // half cent added to the row shown; the totals add the rows shown.
        QTest::newRow("halves") << QStringList{"S1,E1,甲,0.005,0,N,0", "S1,E2,乙,0.005,0.005,X,0",
                                               "S1,E3,丙,0.005,0,N,0", "S2,E3,丙,0.005,0,N,0"}
                                << QStringList{"1|E2|乙|X|0.01", "|||合计|0.01"}
                                << QStringList{"1|E1|甲|0.01", "2|E3|丙|0.02", "||合计|0.03"};
        // A line whose employee has no name still splits, with an empty name cell: card 4.00 and
        // cash 10 − 4 = 6.00.
        QTest::newRow("no register row") << QStringList{"S1,E9,,10,4,X,0"}
                                         << QStringList{"1|E9||X|4.00", "|||合计|4.00"}
                                         << QStringList{"1|E9||6.00", "||合计|6.00"};
    }

    // Splits the parsed lines and expects no error. Both grids are compared without key cells
    // because split rows carry no IDs.
    void split()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, card);
        QFETCH(QStringList, cash);
        const SalaryLists l = splitSalaryLines(lines(input));
        QCOMPARE(l.error, QString());
        // In "halves", E2's card part 0.005 shows as the rounded 0.01, and the card total adds
        // that shown value.
        QCOMPARE(joined(l.card, l.cardTotal, false), card);
        // In "halves", E3's first 0.005 shows as 0.01. Adding the second sheet's 0.005 gives
        // 0.015, shown as 0.02. The cash total adds the shown rows, 0.01 + 0.02 = 0.03.
        QCOMPARE(joined(l.cash, l.cashTotal, false), cash);
    }

    // Sums past the money range refuse the lists rather than wrap.
    void splitRefusesSumsOutOfRange_data()
    {
        QTest::addColumn<QStringList>("input");
        // One such value parses, but two of them added together leave the money range. Each row
        // below puts that addition in a different place.
        const QString big = "900000000000000";
        // Same employee and card X over two sheets, so the merged card row's own sum overflows.
        QTest::newRow("one card row") << QStringList{"S1,E1,甲," + big + ",N,X,1", "S2,E1,甲," + big + ",N,X,1"};
        // Same employee with no card over two sheets, so the merged cash row overflows.
        QTest::newRow("one cash row") << QStringList{"S1,E1,甲," + big + ",0,N,0", "S2,E1,甲," + big + ",0,N,0"};
        // Two employees on different cards: each row fits, and only the card total passes the
        // range.
        QTest::newRow("card total") << QStringList{"S1,E1,甲," + big + ",N,X,1", "S1,E2,乙," + big + ",N,Y,1"};
        QTest::newRow("cash total") << QStringList{"S1,E1,甲," + big + ",0,N,0", "S1,E2,乙," + big + ",0,N,0"};
        // A single line whose cash part, −big − big, overflows while net minus card is being
        // computed.
        QTest::newRow("net minus card") << QStringList{"S1,E1,甲,-" + big + "," + big + ",X,0"};
    }
    void splitRefusesSumsOutOfRange()
    {
        QFETCH(QStringList, input);
        const SalaryLists l = splitSalaryLines(lines(input));
        QCOMPARE(l.error, QStringLiteral("金额超出范围，未保存！"));
        // On refusal both lists come back empty, never partly filled.
        QVERIFY(l.card.empty() && l.cash.empty());
    }

    // A list row without an amount, or a total past the range, is refused
    // before anything is written.
    void paymentRefusesBadAmounts_data()
    {
        QTest::addColumn<QString>("cardAmount");
        QTest::addColumn<QString>("cashTotal");
        QTest::addColumn<QString>("message");
        // The card row carries no amount and its stored text is empty, so the message quotes empty
        // text between the marks.
        QTest::newRow("row without an amount") << "N"
                                               << "0"
                                               << "金额“”无法识别，本次支付未保存";
        // The card total is big in both cases. Here the cash total is big too, so card plus cash
        // passes the range; in the first case big + 0 still fits.
        QTest::newRow("total past the range") << "900000000000000"
                                              << "900000000000000"
                                              << "金额超出范围，未保存！";
    }
    void paymentRefusesBadAmounts()
    {
        QFETCH(QString, cardAmount);
        QFETCH(QString, cashTotal);
        QFETCH(QString, message);
        Fixture f;
        f.exec(sheetFixture);
        SalaryLists lists;
        // A StoredMoney is built either with no amount and empty text through unreadable, or from
        // a parsed Money.
        const StoredMoney amount = cardAmount == "N" ? StoredMoney::unreadable(QString()) : *Money::parse(cardAmount);
        lists.card = {{"E1", "甲", "C1", amount}};
        lists.cardTotal = *Money::parse("900000000000000");
        lists.cashTotal = *Money::parse(cashTotal);
        const PayResult r = paySalaryBatch(lists, {"S1"}, today, "x");
        // Either refusal kind is accepted; the message tells the two cases apart.
        QVERIFY(r.kind == PayResult::BadAmount || r.kind == PayResult::OutOfRange);
        QCOMPARE(r.message(), message);
        // None of the three payment tables gains a row, and no sheet receives a batch number.
        for (const char* table : {"工资支付表", "工资支付入卡表", "工资支付现金表"})
            QCOMPARE(column(QString("SELECT COUNT(*) FROM ") + table), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 工资单 WHERE 支付表编号 IS NOT NULL"), QStringList{"0"});
    }

    void splitRefusesMissingValues_data()
    {
        QTest::addColumn<QString>("bad");
        // Each row below blanks one value of S2's line for E2.
        QTest::newRow("net pay Null") << "S2,E2,乙,N,0,N,0";
        QTest::newRow("card amount Null") << "S2,E2,乙,10,N,X,0";
        // A card part above zero without a card number is refused.
        QTest::newRow("card without number") << "S2,E2,乙,10,5,N,0";
        // 全部入卡 without a card number is refused even though the card part is 0.
        QTest::newRow("全部入卡 without number") << "S2,E2,乙,10,0,N,1";
    }

    void splitRefusesMissingValues()
    {
        QFETCH(QString, bad);
        // The bad line follows a valid one, so the whole split is refused, not just the bad line.
        // The message names sheet S2 and employee E2.
        const SalaryLists l = splitSalaryLines(lines({"S1,E1,甲,10,10,X,0", bad}));
        QCOMPARE(l.error, QStringLiteral("工资单 S2 员工 E2 的金额或卡号为空，不能生成清单"));
        QVERIFY(l.card.empty() && l.cash.empty());
        // 全部入卡 with a Null card amount is a whole card payment.
        QCOMPARE(splitSalaryLines(lines({"S1,E1,甲,10,N,X,1"})).error, QString());
    }

    // The query: ticked sheets only, by employee then sheet, Null flag as
    // not set, a line without register row kept with an empty name.
    void readLinesAndSheets()
    {
        Fixture f;
        f.exec(sheetFixture);
        // Sheets are asked in the order S2, S1, S3, yet the lines come back by employee and then
        // by sheet. S4 to S6 are not asked.
        const auto read = readSalaryLines({"S2", "S1", "S3"});
        QStringList got;
        for (const SalaryLine& l : read)
            got << QStringList{l.sheet, l.employee, l.name, l.net->plainText(), l.allToCard ? "1" : "0"}.join('|');
        QCOMPARE(got, (QStringList{"S1|E1|甲|100|0", "S2|E1|甲|50|0", "S1|E2|乙|30|0", "S3|E9||10|0"}));
        // Only the sheets asked for are read: S2 has one line.
        QCOMPARE(readSalaryLines({"S2"}).size(), size_t(1));

        QStringList sheets;
        // Only S1 to S3 are payable. S4 has 审批通过 0, S5 has no 审批日期 and S6 already has 财务处理 1.
        for (const PayableSheet& s : readPayableSheets())
            sheets << s.number + "=" + s.text;
        QCOMPARE(sheets, (QStringList{"S1=月度工资 S1(年月：202403 发放日期：15日)",
                                      "S2=月度工资 S2(年月：202403 发放日期：20日)",
                                      "S3=月度工资 S3(年月：202403 发放日期：25日)"}));
        // Two rights rows: only the 工资支付 type grants salary payment; the 报销 row for D1/P2 does
        // not.
        f.exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('工资支付', 'D1', 'P1'), ('报销', 'D1', "
               "'P2')");
        QVERIFY(hasSalaryRight("D1", "P1"));
        QVERIFY(!hasSalaryRight("D1", "P2"));
        // A department code with a quote and a comment marker matches no rights row, so the answer
        // is false.
        QVERIFY(!hasSalaryRight("D1'--", "P1"));
    }

    // More sheets than one IN list takes (the server refuses more than
    // 2,100 values): read 500 at a time, the lines still by employee then
    // sheet.
    void manySheets()
    {
        Fixture f;
        f.exec(sheetFixture);
        // Adds 600 lines for E1 on sheets X1 to X600. These sheets have no 工资单 row, yet
        // readSalaryLines returns them.
        f.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
               " INSERT INTO 工资单明细 (工资单编号, 员工编号, 实发金额, 入卡金额, 卡号, 全部入卡)"
               " SELECT 'X' || i, 'E1', 1, 1, 'C1', 0 FROM n;");
        QStringList sheets;
        for (int i = 1; i <= 600; ++i)
            sheets << QStringLiteral("X%1").arg(i);
        sheets << "S2"
               << "S1"
               << "S3";
        // recorded is read by largestInList below to check the largest IN list used while reading.
        Db::ValueRecorder recorded;
        QStringList got;
        for (const SalaryLine& l : readSalaryLines(sheets))
            got << l.sheet + '|' + l.employee;
        // 600 X lines plus S1's two, S2's one and S3's one make 604.
        QCOMPARE(got.size(), 604);
        // Sheet numbers sort as text, so X10 and X100 precede X2. The ordering holds across all
        // slices, not within each slice alone.
        QCOMPARE(got.mid(0, 5), (QStringList{"S1|E1", "S2|E1", "X1|E1", "X10|E1", "X100|E1"}));
        // E2's and E9's lines come after all 602 E1 lines.
        QCOMPARE(got.mid(602), (QStringList{"S1|E2", "S3|E9"}));
        // 603 sheet numbers are read in slices of at most 500, here 500 and 103.
        QCOMPARE(TestSupport::largestInList(recorded), 500);
        // Split as read, in slices or at once, as the lines kept split.
        for (const QStringList& some : {sheets, QStringList{"S3", "S1", "S2"}}) {
            const SalaryLists kept = splitSalaryLines(readSalaryLines(some));
            const SalaryLists streamed = readSalarySplit(some);
            QCOMPARE(streamed.error, kept.error);
            QCOMPARE(joined(streamed.card, streamed.cardTotal, false), joined(kept.card, kept.cardTotal, false));
            QCOMPARE(joined(streamed.cash, streamed.cashTotal, false), joined(kept.cash, kept.cashTotal, false));
        }
    }

    // A line whose stored amount is no amount (only another program writes
    // one into the embedded file) is split with its rows' amounts empty,
    // never 0, and their totals say so, never a partial sum; the payment is
    // refused before anything is written.
    void unreadableAmountRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("card");
        QTest::addColumn<QStringList>("cash");
        // S1/E1's net becomes the text abc. E1's card row, C1 80 + 20 = 100.00, stays readable,
        // but E1's cash row needs that net, so its amount is empty and the cash total says 金额无法识别
        // instead of 30.00.
        QTest::newRow("net pay") << "UPDATE 工资单明细 SET 实发金额 = 'abc' WHERE 工资单编号 = 'S1' AND 员工编号 = 'E1'"
                                 << QStringList{"1|E1|甲|C1|100.00", "|||合计|100.00"}
                                 << QStringList{"1|E1|甲|", "2|E2|乙|30.00", "||合计|金额无法识别"};
        // Both S2 lines get abc as card part. E1's merged card row and E1's cash row (net minus
        // card) lose their amounts, and both totals say 金额无法识别.
        QTest::newRow("card part") << "UPDATE 工资单明细 SET 入卡金额 = 'abc' WHERE 工资单编号 = 'S2'"
                                   << QStringList{"1|E1|甲|C1|", "|||合计|金额无法识别"}
                                   << QStringList{"1|E1|甲|", "2|E2|乙|30.00", "||合计|金额无法识别"};
    }
    void unreadableAmountRefused()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, card);
        QFETCH(QStringList, cash);
        Fixture f;
        f.exec(sheetFixture);
        // SQLite keeps text that does not read as a number as text, so abc is stored as written.
        f.exec(change);
        const SalaryLists lists = splitSalaryLines(readSalaryLines({"S1", "S2"}));
        // An unreadable amount is no split error; it travels as a row with an empty amount.
        QCOMPARE(lists.error, QString());
        QCOMPARE(joined(lists.card, lists.cardTotal, false), card);
        QCOMPARE(joined(lists.cash, lists.cashTotal, false), cash);
        const SalaryLists streamed = readSalarySplit({"S1", "S2"});
        QCOMPARE(joined(streamed.card, streamed.cardTotal, false), card);
        QCOMPARE(joined(streamed.cash, streamed.cashTotal, false), cash);
        // The payment quotes the stored text abc and is refused with BadAmount.
        const PayResult r = paySalaryBatch(lists, {"S1", "S2"}, today, "张伟");
        QCOMPARE(r.kind, PayResult::BadAmount);
        QCOMPARE(r.message(), QStringLiteral("金额“abc”无法识别，本次支付未保存"));
        for (const char* table : {"工资支付表", "工资支付入卡表", "工资支付现金表"})
            QCOMPARE(column(QString("SELECT COUNT(*) FROM ") + table), QStringList{"0"});
        // Only S6, which was processed from the start, is marked, so neither S1 nor S2 was
        // touched.
        QCOMPARE(column("SELECT COUNT(*) FROM 工资单 WHERE 财务处理 = 1"), QStringList{"1"});
    }

    // A payment writes the header, one row per data row with its ID back,
    // and marks exactly the split sheets.
    void paymentWritesRows()
    {
        Fixture f;
        f.exec(sheetFixture);
        const SalaryLists lists = splitSalaryLines(readSalaryLines({"S1", "S2", "S3"}));
        const PayResult r = paySalaryBatch(lists, {"S1", "S2", "S3"}, today, "张伟");
        QCOMPARE(r.kind, PayResult::Done);
        // The number is the pay day's yyyyMM, a dash and the 流水号 padded to eight digits; the first
        // batch gets 1.
        QCOMPARE(r.number, QStringLiteral("202403-00000001"));
        // 总金额 190 is the card rows 100 + 10 plus the cash rows 50 + 30. 生成日期 and 支付日期 are both the
        // pay day.
        QCOMPARE(column("SELECT 编号, 生成日期, 支付日期, 总金额, 支付人, 流水号 FROM 工资支付表"),
                 QStringList{"202403-00000001|2024-03-15|2024-03-15|190|张伟|1"});
        // E1's card parts 80 + 20 are written as one row of 100 on C1. E9 has no register row, so
        // its 姓名 is written as NULL. cardIds follow the list's row order.
        QCOMPARE(column("SELECT ID, 支付表编号, 员工编号, 姓名, 入卡金额, 卡号 FROM 工资支付入卡表 ORDER BY ID"),
                 (QStringList{QString::number(r.cardIds[0]) + "|202403-00000001|E1|甲|100|C1",
                              QString::number(r.cardIds[1]) + "|202403-00000001|E9|NULL|10|C9"}));
        // E1's cash is (100 − 80) + (50 − 20) = 50, and E2's 30 has no card part.
        QCOMPARE(
            column("SELECT ID, 员工编号, 姓名, 金额 FROM 工资支付现金表 ORDER BY ID"),
            (QStringList{QString::number(r.cashIds[0]) + "|E1|甲|50", QString::number(r.cashIds[1]) + "|E2|乙|30"}));
        // Every paid sheet gets 财务处理 1, the pay day and the batch number.
        QCOMPARE(column("SELECT 工资单编号, 财务处理, 财务处理日期, 支付表编号 FROM 工资单 WHERE 财务处理 = 1 AND"
                        " 支付表编号 IS NOT NULL ORDER BY 工资单编号"),
                 (QStringList{"S1|1|2024-03-15|202403-00000001", "S2|1|2024-03-15|202403-00000001",
                              "S3|1|2024-03-15|202403-00000001"}));

        // A stored batch reads back with its amounts as stored.
        const SalaryLists stored = readStoredBatch(r.number);
        // Stored rows carry their IDs and show amounts as stored, such as 100 rather than 100.00.
        // E9's NULL name reads back empty, and the total is formatted, 100 + 10 = 110.00.
        QCOMPARE(joined(stored.card, stored.cardTotal),
                 (QStringList{"1|E1|甲|C1|100|" + QString::number(r.cardIds[0]),
                              "2|E9||C9|10|" + QString::number(r.cardIds[1]), "|||合计|110.00|"}));
        // Cash total 50 + 30 = 80.00.
        QCOMPARE(joined(stored.cash, stored.cashTotal).last(), QStringLiteral("||合计|80.00|"));

        // A cash-only split writes no card row; the total is the cash total.
        f.exec(
            "UPDATE 工资单 SET 财务处理 = 0 WHERE 工资单编号 = 'S1'; UPDATE 工资单明细 SET 入卡金额 = 0, 全部入卡 = 0");
        // S1 is reset to unpaid and every card part zeroed, so S1 pays 100 + 30 = 130, all in
        // cash.
        const PayResult cashOnly =
            paySalaryBatch(splitSalaryLines(readSalaryLines({"S1"})), {"S1"}, today.addMonths(1), "张伟");
        // The month prefix follows the new pay day (202404), while the serial continues at 2
        // rather than restarting each month.
        QCOMPARE(cashOnly.number, QStringLiteral("202404-00000002"));
        QVERIFY(cashOnly.cardIds.empty());
        QCOMPARE(column("SELECT COUNT(*) FROM 工资支付入卡表 WHERE 支付表编号 = '202404-00000002'"), QStringList{"0"});
        QCOMPARE(column("SELECT 总金额 FROM 工资支付表 WHERE 流水号 = 2"), QStringList{"130"});
    }

    // Halves of a cent paid as the lists show them; a stored batch another
    // program wrote in halves shows them whole and adds them as shown.
    void halvesPaidAsShown()
    {
        Fixture f;
        f.exec(sheetFixture);
        // Every line gets net 0.005 and no card part.
        f.exec("UPDATE 工资单明细 SET 实发金额 = 0.005, 入卡金额 = 0, 全部入卡 = 0");
        const SalaryLists lists = splitSalaryLines(readSalaryLines({"S1", "S2", "S3"}));
        // E1 has lines on S1 and S2: 0.005 shows as 0.01, and adding 0.005 gives 0.015, shown as
        // 0.02. E2 and E9 each show 0.01, and the total of the shown rows is 0.04.
        QCOMPARE(joined(lists.cash, lists.cashTotal, false),
                 (QStringList{"1|E1|甲|0.02", "2|E2|乙|0.01", "3|E9||0.01", "||合计|0.04"}));
        const PayResult r = paySalaryBatch(lists, {"S1", "S2", "S3"}, today, "张伟");
        QCOMPARE(r.kind, PayResult::Done);
        // The payment writes the amounts the list shows, not the raw halves.
        QCOMPARE(column("SELECT 金额 FROM 工资支付现金表 ORDER BY ID"), (QStringList{"0.02", "0.01", "0.01"}));
        QCOMPARE(column("SELECT 总金额 FROM 工资支付表"), QStringList{"0.04"});
        // Writes halves directly into the stored batch's cash rows.
        f.exec("UPDATE 工资支付现金表 SET 金额 = 0.005");
        const SalaryLists stored = readStoredBatch(r.number);
        // Each row keeps its stored text 0.005 as written, while the stored-batch reader gives a
        // total of 0.02.
        QCOMPARE(joined(stored.cash, stored.cashTotal, false),
                 (QStringList{"1|E1|甲|0.005", "2|E2|乙|0.005", "3|E9||0.005", "||合计|0.02"}));
    }

    // Through ODBC (the server's route) the new rows' IDs come back too.
    void rowIdsThroughOdbc()
    {
        Fixture f;
        f.exec(sheetFixture);
        // A second connection to the same file through the ODBC SQLite3 driver, which must be
        // installed for this test.
        Db::DbConnection odbc;
        odbc.target.kind = Db::Target::Odbc;
        odbc.target.odbcConnection = QStringLiteral("DRIVER={SQLite3};Database=%1").arg(f.dbPath());
        odbc.Open();
        const SalaryLists lists = splitSalaryLines(readSalaryLines({"S1", "S2", "S3"}));
        // The extra argument makes the payment run on that connection instead of the default one.
        const PayResult r = paySalaryBatch(lists, {"S1", "S2", "S3"}, today, "张伟", odbc);
        QCOMPARE(r.kind, PayResult::Done);
        QStringList ids;
        // The returned IDs must equal the inserted rows' IDs, in the same order.
        for (qint64 id : r.cardIds)
            ids << QString::number(id);
        QCOMPARE(ids, column("SELECT ID FROM 工资支付入卡表 ORDER BY ID"));
        ids.clear();
        for (qint64 id : r.cashIds)
            ids << QString::number(id);
        QCOMPARE(ids, column("SELECT ID FROM 工资支付现金表 ORDER BY ID"));
    }

    void numbering_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("number");
        // An empty table gives serial 1.
        QTest::newRow("first") << "" << QDate(2024, 3, 15) << "202403-00000001";
        // The serial runs on from the stored 18 while the prefix follows the new pay day's month,
        // here across a month and below across a year.
        QTest::newRow("runs on into the next month")
            << "('202403-00000018', '2024-03-02', 18)" << QDate(2024, 4, 1) << "202404-00000019";
        QTest::newRow("runs on into the next year")
            << "('202312-00000007', '2023-12-02', 7)" << QDate(2024, 1, 2) << "202401-00000008";
        // One past the largest 流水号 (4) is 5, but 202403-00000005 already exists with a NULL 流水号,
        // so that number is skipped and 6 is used.
        QTest::newRow("a taken number is skipped")
            << "('202403-00000004', '2024-03-02', 4), ('202403-00000005', '2024-03-02', NULL)" << QDate(2024, 3, 15)
            << "202403-00000006";
    }

    void numbering()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, day);
        QFETCH(QString, number);
        Fixture f;
        f.exec(sheetFixture);
        // An empty stored value means no earlier batch.
        if (!stored.isEmpty())
            f.exec("INSERT INTO 工资支付表 (编号, 生成日期, 流水号) VALUES " + stored);
        const PayResult r = paySalaryBatch(splitSalaryLines(readSalaryLines({"S1"})), {"S1"}, day, "x");
        QCOMPARE(r.number, number);
        // The written 流水号 equals the number's last eight digits as an integer, with leading zeros
        // dropped.
        QCOMPARE(column("SELECT 流水号 FROM 工资支付表 WHERE 编号 = '" + number + "'"),
                 QStringList{QString::number(number.right(8).toInt())});
    }

    // A sheet paid meanwhile, or a failing last mark, leaves no row and no
    // mark behind.
    void failuresLeaveNothing()
    {
        Fixture f;
        f.exec(sheetFixture);
        // The lists are built before S2 is marked paid, so they are stale when the payment runs.
        const SalaryLists lists = splitSalaryLines(readSalaryLines({"S1", "S2"}));
        f.exec("UPDATE 工资单 SET 财务处理 = 1 WHERE 工资单编号 = 'S2'");
        // The payment finds S2 no longer payable, refuses it as Taken and names S2.
        const PayResult taken = paySalaryBatch(lists, {"S1", "S2"}, today, "x");
        QCOMPARE(taken.kind, PayResult::Taken);
        QCOMPARE(taken.message(), QStringLiteral("工资单 S2 已被修改或支付，本次支付未保存"));
        QCOMPARE(column("SELECT COUNT(*) FROM 工资支付表"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 工资支付入卡表"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 工资单 WHERE 支付表编号 IS NOT NULL"), QStringList{"0"});

        // S2 is reset and a trigger is added that aborts any update of S2's 工资单 row. Marking S2
        // then fails after other writes of the same payment, and all of them must be undone.
        f.exec("UPDATE 工资单 SET 财务处理 = 0 WHERE 工资单编号 = 'S2';"
               "CREATE TRIGGER boom BEFORE UPDATE ON 工资单 WHEN NEW.工资单编号 = 'S2'"
               " BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
        const PayResult failed = paySalaryBatch(lists, {"S1", "S2"}, today, "x");
        // The refusal is Failed, and its message carries the database's own error text.
        QCOMPARE(failed.kind, PayResult::Failed);
        QVERIFY(failed.message().startsWith(QStringLiteral("支付失败，本次支付未保存：")));
        QVERIFY(failed.message().contains("disk full"));
        QCOMPARE(column("SELECT COUNT(*) FROM 工资支付表"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 工资支付入卡表"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 工资支付现金表"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 工资单 WHERE 财务处理 = 1"), QStringList{"1"}); // S6 only
    }

    // A sheet whose approval was withdrawn after it was listed is not paid:
    // the whole payment is refused and nothing is written.
    void withdrawnSinceListing_data()
    {
        QTest::addColumn<QString>("change");
        // Each change takes S2 out of the payable set by the same condition that keeps S4, S5 or
        // S6 off readPayableSheets.
        QTest::newRow("approval refused") << "UPDATE 工资单 SET 审批通过 = 0 WHERE 工资单编号 = 'S2'";
        QTest::newRow("approval withdrawn") << "UPDATE 工资单 SET 审批日期 = NULL WHERE 工资单编号 = 'S2'";
        QTest::newRow("paid") << "UPDATE 工资单 SET 财务处理 = 1 WHERE 工资单编号 = 'S2'";
    }
    void withdrawnSinceListing()
    {
        QFETCH(QString, change);
        Fixture f;
        f.exec(sheetFixture);
        const SalaryLists lists = splitSalaryLines(readSalaryLines({"S1", "S2"}));
        f.exec(change);
        const PayResult r = paySalaryBatch(lists, {"S1", "S2"}, today, "x");
        // Every change gives Taken with the same message naming S2.
        QCOMPARE(r.kind, PayResult::Taken);
        QCOMPARE(r.message(), QStringLiteral("工资单 S2 已被修改或支付，本次支付未保存"));
        for (const char* table : {"工资支付表", "工资支付入卡表", "工资支付现金表"})
            QCOMPARE(column(QString("SELECT COUNT(*) FROM ") + table), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 工资单 WHERE 支付表编号 IS NOT NULL"), QStringList{"0"});
    }

    void batchesOfTheYear()
    {
        Fixture f;
        // The 生成日期 year decides membership. 2024-12-31 23:59:59 belongs to 2024 though its 支付日期 is
        // in 2025, while 2023-12-31 18:00:00 and 2025-01-01 do not.
        f.exec(
            "INSERT INTO 工资支付表 (编号, 生成日期, 支付日期, 流水号) VALUES"
            " ('202312-00000001', '2023-12-31 18:00:00', '2023-12-31', 1), ('202401-00000002', '2024-01-01', NULL, 2),"
            " ('202412-00000003', '2024-12-31 23:59:59', '2025-01-02', 3), ('202501-00000004', '2025-01-01', NULL, 4)");
        QStringList got;
        for (const BatchNode& b : readBatchesOfYear(2024))
            got << b.text;
        // Dates show without zero padding, a NULL 支付日期 shows as 未支付, and two spaces follow the
        // number.
        QCOMPARE(got, (QStringList{"202401-00000002  (生成日期：2024/1/1 支付日期：未支付",
                                   "202412-00000003  (生成日期：2024/12/31 支付日期：2025/1/2"}));
    }

    // Two workstations, each its own connection: a sheet in both splits is
    // paid once; different sheets both succeed with different numbers.
    void twoWorkstations()
    {
        Fixture f;
        f.exec(sheetFixture);
        // Many rounds, because which thread commits first varies from run to run.
        for (int round = 0; round < 50; ++round) {
            // Clears the payment tables and resets S1 to S3 between rounds, leaving S6 as the
            // fixture has it.
            f.exec("DELETE FROM 工资支付表; DELETE FROM 工资支付入卡表; DELETE FROM 工资支付现金表;"
                   "UPDATE 工资单 SET 财务处理 = 0, 支付表编号 = NULL WHERE 工资单编号 IN ('S1', 'S2', 'S3')");
            // Even rounds give both workstations S3; odd rounds use disjoint sheets.
            const bool shared = round % 2 == 0;
            const QStringList a{"S1", "S3"};
            const QStringList b = shared ? QStringList{"S2", "S3"} : QStringList{"S2"};
            // Both splits are read before either thread starts, so each payment may find its lists
            // stale.
            const SalaryLists la = splitSalaryLines(readSalaryLines(a));
            const SalaryLists lb = splitSalaryLines(readSalaryLines(b));
            PayResult ra, rb;
            // The lambda gets pointers to data that outlives both threads. Each thread opens, uses
            // and closes its own connection.
            auto work = [&](const SalaryLists* l, const QStringList* s, PayResult* r) {
                auto conn = sqliteConnection(f.dbPath());
                *r = paySalaryBatch(*l, *s, today, "t", *conn);
            };
            QThread* t1 = QThread::create(work, &la, &a, &ra);
            QThread* t2 = QThread::create(work, &lb, &b, &rb);
            t1->start();
            t2->start();
            // Waits up to 60 seconds per thread, then deletes them.
            QVERIFY(t1->wait(60000) && t2->wait(60000));
            delete t1;
            delete t2;
            if (shared) {
                // When S3 is shared, exactly one payment succeeds.
                QCOMPARE(int(ra.kind == PayResult::Done) + int(rb.kind == PayResult::Done), 1);
                const PayResult& lost = ra.kind == PayResult::Done ? rb : ra;
                QCOMPARE(lost.kind, PayResult::Taken);
                // The losing payment reports S3, the only sheet both splits hold.
                QCOMPARE(lost.sheet, QStringLiteral("S3"));
                QCOMPARE(column("SELECT COUNT(*) FROM 工资支付表"), QStringList{"1"});
                // One header row exists, and only the winner's two sheets carry a batch number.
                QCOMPARE(column("SELECT COUNT(*) FROM 工资单 WHERE 支付表编号 IS NOT NULL"), QStringList{"2"});
            } else {
                QCOMPARE(ra.kind, PayResult::Done);
                QCOMPARE(rb.kind, PayResult::Done);
                // With disjoint sheets both payments succeed and draw different numbers.
                QVERIFY(ra.number != rb.number);
                QCOMPARE(column("SELECT COUNT(DISTINCT 支付表编号) FROM 工资单 WHERE 支付表编号 IS NOT NULL"),
                         QStringList{"2"});
            }
            // No card row may point at a batch header that was never written, including any rows
            // of the losing payment.
            QCOMPARE(column("SELECT COUNT(*) FROM 工资支付入卡表 c WHERE NOT EXISTS (SELECT 1 FROM 工资支付表 h"
                            " WHERE h.编号 = c.支付表编号)"),
                     QStringList{"0"});
        }
    }
};

QTEST_MAIN(TestSalary)
#include "tst_salary.moc"
