// Every sum of amounts the client reads from the database, compares or
// stores, over amounts whose sum the embedded file makes in doubles: at
// 10^12 with cents a double is off in the fourth decimal, yet each sum
// reads as the amount it stands for, and the payment file's check still
// finds a record that really differs. Values only another program writes
// into the embedded file (texts, BLOBs) are unreadable in every read and
// every sum: the writes over them store nothing, never a partial sum.

#include "LongValues.h"
#include "ScreenTestCase.h"
#include "TestSupport.h"
#include "attachments/PaidLists.h"
#include "bills/issue/IssueBooks.h"
#include "bills/writeoff/WriteOff.h"
#include "income/AttachedBills.h"
#include "payments/Confirmations.h"
#include "payments/PaymentFiles.h"
#include "payments/PendingLists.h"
#include "payroll/BonusSlips.h"
#include "payroll/SalaryBatches.h"
#include "payroll/SalaryLists.h"

#include <QtTest>

Q_DECLARE_METATYPE(Db::Dialect)

using TestSupport::column;
using TestSupport::Fixture;

namespace {

// The amounts as SQL literals, each in its own copy of `row`, whose '%1' is
// the amount and '%2' the copy's number (from 1).
QString rows(const QStringList& amounts, QString row)
{
    QStringList out;
    for (int i = 0; i < amounts.size(); ++i)
        out << QString(row)
                   .replace(QStringLiteral("%2"), QString::number(i + 1))
                   .replace(QStringLiteral("%1"), amounts[i]);
    return out.join(QStringLiteral(", "));
}

// An amount as read, to the ten-thousandth: exact, not only as shown.
QString text(const StoredMoney& m)
{
    return m.readable() ? m.text(4) : QStringLiteral("unreadable");
}

// Sums of 10^12 with cents, each with its amounts; the sum to the
// ten-thousandth.
void sums()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("sum");
    QTest::newRow("large with cents") << QStringList{"6913628383494.00", "1000.01"} << "6913628384494.0100";
    QTest::newRow("tenths") << QStringList{"0.10", "0.20"} << "0.3000";
    QTest::newRow("three large lines") << QStringList{"99999999999.99", "99999999999.99", "99999999999.99"}
                                       << "299999999999.9700";
    QTest::newRow("signs") << QStringList{"999999999999.99", "-0.01", "0.03"} << "1000000000000.0100";
}

// Stored values as another program could plant them in an amount column of
// the embedded file (SQL literals: a text, a BLOB, Null, a number), and
// their sum as read, "-" when unreadable, "R" when past the money range;
// each on the embedded file and through the ODBC route (the SQLite ODBC
// driver, which gives a sum of whole numbers as a 32-bit integer).
void plantedValues()
{
    QTest::addColumn<bool>("odbc");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("sum");
    for (const bool odbc : {false, true}) {
        const auto row = [odbc](const char* name, const QStringList& values, const char* sum) {
            QTest::newRow(qPrintable(QString::fromUtf8(name) + (odbc ? QStringLiteral(", ODBC") : QString())))
                << odbc << values << QString::fromUtf8(sum);
        };
        row("ideographic space, a text, a number", {"'\u30005'", "'12,3a'", "2.75"}, "-");
        row("a BLOB and a text", {"X'3132'", "'12,3a'"}, "-");
        row("a BLOB alone", {"X'3132'"}, "-");
        row("no-break space and a text", {"'\u00a07'", "'abc'"}, "-");
        row("ideographic space alone", {"'\u30005'"}, "-");
        row("empty", {"''"}, "-");
        row("blank", {"'   '"}, "-");
        row("Null", {"NULL"}, "0.0000");
        row("a number and a text", {"5", "'12,3a'"}, "-");
        row("numbers, one written as text", {"'5.25'", "2.75", "12"}, "20.0000");
        row("+Inf with -Inf", {"9e999", "-9e999"}, "-");
        row("+Inf alone", {"9e999"}, "-");
        row("9e15", {"9e15"}, "R");
        row("-9e15", {"-9e15"}, "R");
        row("int64 max with 1", {"9223372036854775807", "1"}, "R");
        row("three whole amounts above 2^31", {"3000000000", "3000000000", "3000000000"}, "9000000000.0000");
        row("a tax of 3e9 and a half", {"3000000000", "0.5"}, "3000000000.5000");
    }
}

// What a planted literal is named as in a refusal: a quoted text unquoted,
// a BLOB as its literal, a non-finite REAL as "Inf".
QString plantedText(const QString& literal)
{
    if (literal == QLatin1String("9e999"))
        return QStringLiteral("Inf");
    if (literal == QLatin1String("-9e999"))
        return QStringLiteral("-Inf");
    return literal.startsWith(QLatin1Char('\'')) ? literal.mid(1, literal.size() - 2) : literal;
}

// A value as read: its figure to the ten-thousandth, "-" when unreadable,
// "R" when out of range.
QString read(const StoredMoney& m)
{
    return m.readable() ? m.text(4) : m.isOutOfRange() ? QStringLiteral("R") : QStringLiteral("-");
}

// The fixture's file through the ODBC route (the SQLite ODBC driver) as
// the shared connection, as the Driver setting makes it.
void useOdbc(Fixture& f)
{
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::Odbc;
    c->target.odbcConnection = QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(f.dbPath());
    c->Open();
    QCOMPARE(c->dialect(), Db::Dialect::Sqlite);
    Db::setShared(c);
}

Payroll::SalaryLists salaryLists(const QStringList& sheets)
{
    return Payroll::splitSalaryLines(Payroll::readSalaryLines(sheets));
}

qint64 count(const QString& table)
{
    return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// The one stored amount the statement selects, as read.
QString storedAmount(const QString& sql)
{
    Db::Query q(sql);
    q.exec();
    return Db::readOneRow(q, [](const Db::Query& r) { return text(r.money(0)); }).value_or(QStringLiteral("none"));
}

} // namespace

class TestExactSums : public QObject {
    Q_OBJECT

private slots:
    // Stored values as each route gives them: on the embedded file an amount
    // is what it holds as a finite number within the money range, and a sum
    // is unreadable exactly when one of its values is read alone as
    // unreadable (naming one of them), out of range when one is or the sum
    // is, else the exact sum of those reads; through the ODBC route the
    // same, whatever type its driver reports for the sum.
    void storedValues_data() { plantedValues(); }
    void storedValues()
    {
        QFETCH(bool, odbc);
        QFETCH(QStringList, values);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, 金额 NUMERIC);"
               "INSERT INTO t (金额) VALUES (" +
               values.join("), (") + ");");
        if (odbc)
            useOdbc(f);
        Db::Query q(QStringLiteral("SELECT ") + Db::moneySum(QStringLiteral("金额")) + QStringLiteral(" FROM t"));
        q.exec();
        QVERIFY(q.next());
        const StoredMoney summed = q.moneySum(0, 1);
        q.finish();
        QCOMPARE(read(summed), sum);
        MoneyTotal alone;
        Db::forEachRow("SELECT 金额 FROM t ORDER BY id", {}, [&](const Db::Query& r) { alone += r.money(0); });
        QCOMPARE(read(alone.stored()), sum);
        if (sum == "-") {
            QStringList planted;
            for (const QString& v : values)
                planted << plantedText(v);
            QVERIFY2(planted.contains(summed.storedText()), qPrintable(summed.storedText()));
        }
    }

    // The server's driver gives its money columns as numbers or decimal
    // text: a decimal text is exact, any other text is unreadable, a value
    // past the range out of range.
    void serverForms_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("sum");
        QTest::newRow("decimal texts") << QStringList{"5.2500", "2.7500", "12.0000"} << "20.0000";
        QTest::newRow("Null") << QStringList{"NULL"} << "0.0000";
        QTest::newRow("empty") << QStringList{""} << "-";
        QTest::newRow("blank") << QStringList{"   "} << "-";
        QTest::newRow("full-width digits") << QStringList{"\uff11\uff12"} << "-";
        QTest::newRow("ideographic space") << QStringList{"\u30005"} << "-";
        QTest::newRow("no-break space") << QStringList{"\u00a07"} << "-";
        QTest::newRow("Inf") << QStringList{"Inf", "-Inf"} << "-";
        QTest::newRow("9e15") << QStringList{"9000000000000000.0000"} << "R";
        QTest::newRow("-9e15") << QStringList{"-9e15"} << "R";
        QTest::newRow("whole amounts above 2^31") << QStringList{"3000000000", "3000000000.0000"} << "6000000000.0000";
    }
    void serverForms()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, sum);
        MoneyTotal total;
        for (const QString& v : values)
            total += Money::fromVariant(v == "NULL" ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v),
                                        Db::Dialect::SqlServer);
        QCOMPARE(read(total.stored()), sum);
        // A sum as the server gives it (decimal text) and its marker (none).
        QCOMPARE(read(Db::readMoneySum(QVariant(QStringLiteral("12.3400")), QVariant(), Db::Dialect::SqlServer)),
                 QStringLiteral("12.3400"));
        QCOMPARE(read(Db::readMoneySum(QVariant(QStringLiteral("9000000000000000.0000")), QVariant(),
                                       Db::Dialect::SqlServer)),
                 QStringLiteral("R"));
    }

    // A sum past SQLite's integer range made of amounts each within the
    // money range: the statement runs (SQLite's own SUM would fail it with
    // "integer overflow"), and the sum is out of range; a sum within the
    // range beside it stays exact.
    void sumPastSqliteIntegerRange_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded") << false;
        QTest::newRow("ODBC") << true;
    }
    void sumPastSqliteIntegerRange()
    {
        QFETCH(bool, odbc);
        Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, g INTEGER, 金额 NUMERIC);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10001)"
               " INSERT INTO t (g, 金额) SELECT 1, 922337203685477 FROM n;"
               "INSERT INTO t (g, 金额) VALUES (2, 9007199254740993), (2, 1), (2, 0.25),"
               " (3, 900000000000000), (3, 1), (3, 0.25), (3, 22337203685476);");
        if (odbc)
            useOdbc(f);
        QStringList sums;
        Db::forEachRow(QStringLiteral("SELECT g, ") + Db::moneySum(QStringLiteral("金额")) +
                           QStringLiteral(" FROM t GROUP BY g ORDER BY g"),
                       {}, [&](const Db::Query& q) { sums << read(q.moneySum(1, 2)); });
        // The first group is out of range by its sum, the second by a value
        // (9007199254740993 is past the range as an amount); the third is
        // the range's largest whole amount and a quarter.
        QCOMPARE(sums, (QStringList{"R", "R", "922337203685477.2500"}));
    }

    // Counts as each route gives them: a whole number within the server's
    // int; past it out of range, never wrapped at 32 bits; on the embedded
    // file a text or BLOB is unreadable, never its leading digits.
    void storedCounts_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("count"); // "-": unreadable, "R": out of range
        for (const bool odbc : {false, true}) {
            const QString route = odbc ? QStringLiteral(", ODBC") : QString();
            QTest::newRow(qPrintable("whole" + route)) << odbc << "50"
                                                       << "50";
            QTest::newRow(qPrintable("Null" + route)) << odbc << "NULL"
                                                      << "0";
            QTest::newRow(qPrintable("3e9" + route)) << odbc << "3000000000"
                                                     << "R";
            QTest::newRow(qPrintable("9e15" + route)) << odbc << "9e15"
                                                      << "R";
            QTest::newRow(qPrintable("-9e15" + route)) << odbc << "-9e15"
                                                       << "R";
            QTest::newRow(qPrintable("int64 max" + route)) << odbc << "9223372036854775807"
                                                           << "R";
        }
        // The SQLite ODBC driver turns these into their leading digits
        // before the client reads them.
        QTest::newRow("a text") << false << "'12,3a'"
                                << "-";
        QTest::newRow("ideographic space") << false << "'\u30005'"
                                           << "-";
        QTest::newRow("a BLOB") << false << "X'3132'"
                                << "-";
        QTest::newRow("a fraction") << false << "2.5"
                                    << "-";
        QTest::newRow("Inf") << false << "9e999"
                             << "-";
    }
    void storedCounts()
    {
        QFETCH(bool, odbc);
        QFETCH(QString, value);
        QFETCH(QString, count);
        Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, 份数 INTEGER); INSERT INTO t (份数) VALUES (" + value + ");");
        if (odbc)
            useOdbc(f);
        Db::Query q(QStringLiteral("SELECT 份数 FROM t"));
        q.exec();
        QVERIFY(q.next());
        const StoredCount c = q.count(0);
        q.finish();
        QCOMPARE(c.readable() ? c.text() : c.isOutOfRange() ? QStringLiteral("R") : QStringLiteral("-"), count);
        MoneyTotal total(FigureWord::Count);
        total += c;
        QCOMPARE(total.text(0), c.readable() ? c.text() : c.shown());
    }

    // A payment, a salary batch, an issue and a write-off over each planted
    // value, on each route: the lists and their totals say 金额无法识别 where
    // a value is unreadable and 金额超出范围 where it or the sum is past the
    // money range, and each write stores nothing then (never a partial sum,
    // never the range's end), else the exact sum.
    void writesOverStoredValues_data() { plantedValues(); }
    void writesOverStoredValues()
    {
        QFETCH(bool, odbc);
        QFETCH(QStringList, values);
        QFETCH(QString, sum);
        const bool unreadable = sum == "-", far = sum == "R", written = !unreadable && !far;
        Fixture f;
        f.exec(
            "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '一部');"
            "INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过,"
            " 出纳退回, 凭证编号) VALUES (1, 'BX1', '日常', 'D1', '现金', '2026-03-01', '2026-03-02', 1, 0, 'o1');"
            "INSERT INTO 报销单明细 (报销单ID, 金额, 税额) VALUES " +
            rows(values, "(1, %1, 0)") +
            ";"
            "INSERT INTO 员工档案 (工号, 姓名) VALUES ('E1', '甲');"
            "INSERT INTO 工资单 (工资单编号, 审批日期, 审批通过, 财务处理) VALUES " +
            rows(values, "('S%2', '2026-03-01', 1, 0)") +
            ";"
            "INSERT INTO 工资单明细 (工资单编号, 员工编号, 实发金额, 入卡金额, 全部入卡) VALUES " +
            rows(values, "('S%2', 'E1', %1, 0, 0)") +
            ";"
            "INSERT INTO 票据类型 (票据类型代号, 票据类型, 税控, 份数) VALUES ('T1', '普通', 0, 50);"
            "INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间, 状态)"
            " VALUES (9, 'B1', 'T1', 9, '0001', '0009', '2026-01-01', '在库'),"
            " (9, 'B2', 'T1', 9, '0001', '0009', '2026-01-01', '领用');"
            "INSERT INTO 票据 (入库单编号, 票据编号, 金额) VALUES " +
            rows(values, "('B1', '000%2', %1)") +
            ";"
            "INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 收款日期, 预开) VALUES " +
            rows(values, "('B2', '000%2', %1, '2026-01-05', '2026-01-05', 0)") +
            ";"
            "INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号) VALUES ('R1', '2026-01-02', 'D1');"
            "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', 'B2');");
        if (odbc)
            useOdbc(f);
        const QString total = unreadable ? QStringLiteral("金额无法识别")
                              : far      ? QStringLiteral("金额超出范围")
                                         : Money::parse(sum)->toString(2);

        // The payment workbench's list and its confirmation.
        const std::vector<Payments::PendingRow> pending =
            Payments::loadPending(Payments::Mode::Cash, {true, QString(), QDate(2026, 3, 31)});
        QCOMPARE(pending.size(), size_t(1));
        QCOMPARE(read(pending[0].amount), sum);
        QCOMPARE(Payments::unpaidLabel(Payments::unpaidTotal(pending)), QStringLiteral("合计未支付金额：") + total);
        const QDateTime now(QDate(2026, 3, 15), QTime(10, 0));
        const Payments::WriteResult paid = Payments::confirmPayment(
            Payments::Mode::Cash, {Payments::payRow(Payments::Mode::Cash, pending[0])}, {now, now, now, now}, "李娜");
        QCOMPARE(paid.kind, unreadable ? Payments::WriteResult::BadAmount
                            : far      ? Payments::WriteResult::OutOfRange
                                       : Payments::WriteResult::Done);
        QCOMPARE(count("报销支付确认单"), written ? 1 : 0);
        if (written) {
            QCOMPARE(storedAmount("SELECT 金额 FROM 报销支付确认单"), sum);
            QCOMPARE(storedAmount("SELECT 金额 FROM 报销支付确认清单"), sum);
            // The payment file's amount and its check against the record.
            const Payments::FileContent c = Payments::paymentFileContent(Payments::FileKind::Cash, paid.number);
            QVERIFY(!c.outOfRange && !c.unreadable && !c.totalsDiffer);
            QCOMPARE(c.fileTotal.toString(4), sum);
            QCOMPARE(c.lines.value(0).section(QLatin1Char('|'), 0, 0), Money::parse(sum)->toString(2));
        }

        // The salary lists of the sheets and their batch: a Null net pay is
        // refused as before, a net pay past the range as the lists are.
        QStringList sheets;
        for (int i = 1; i <= values.size(); ++i)
            sheets << QStringLiteral("S%1").arg(i);
        const Payroll::SalaryLists lists = salaryLists(sheets);
        if (values.contains("NULL")) {
            QVERIFY(!lists.error.isEmpty());
        } else if (far) {
            QCOMPARE(lists.error, QStringLiteral("金额超出范围，未保存！"));
        } else {
            QVERIFY(lists.error.isEmpty());
            QCOMPARE(lists.cash.size(), size_t(1));
            QCOMPARE(lists.cashTotal.shown(), total);
            const Payroll::PayResult batch = Payroll::paySalaryBatch(lists, sheets, QDate(2026, 3, 15), "李娜");
            QCOMPARE(batch.kind, unreadable ? Payroll::PayResult::BadAmount : Payroll::PayResult::Done);
            QCOMPARE(count("工资支付表"), unreadable ? 0 : 1);
            QCOMPARE(count("工资支付现金表"), unreadable ? 0 : 1);
            if (!unreadable) {
                QCOMPARE(storedAmount("SELECT 总金额 FROM 工资支付表"), sum);
                QCOMPARE(storedAmount("SELECT 金额 FROM 工资支付现金表"), sum);
            }
        }

        // The issued book and its write-off.
        const std::vector<WriteOff::IssuedBook> books = WriteOff::issuedBooks({"D1", QString(), false});
        QCOMPARE(books.size(), size_t(1));
        QCOMPARE(read(books[0].writtenAmount), sum);
        WriteOff::TickedBook t;
        t.lineId = books[0].lineId;
        t.book = books[0].book;
        t.count = books[0].count;
        t.written = books[0].written;
        t.voided = books[0].voided;
        t.unused = books[0].unused;
        t.writtenAmount = books[0].writtenAmount;
        t.unpaid = books[0].unpaid;
        t.unpaidAmount = books[0].unpaidAmount;
        t.writtenOff = books[0].writtenOff;
        WriteOff::Confirmation w;
        w.groupId = 9;
        w.deptCode = "D1";
        w.date = QDate(2026, 3, 15);
        w.user = "U1";
        w.number = "HX00001";
        w.serial = 1;
        w.prefix = "HX";
        w.books = {t};
        const WriteOff::ConfirmResult writtenOff = WriteOff::confirm(w);
        QCOMPARE(writtenOff.status, unreadable ? WriteOff::ConfirmResult::BadAmount
                                    : far      ? WriteOff::ConfirmResult::Failed
                                               : WriteOff::ConfirmResult::Done);
        if (far)
            QCOMPARE(writtenOff.error, QStringLiteral("金额超出范围，未保存！"));
        QCOMPARE(count("票据核销记录"), written ? 1 : 0);
        if (written) {
            QCOMPARE(storedAmount("SELECT 开票金额 FROM 票据核销记录"), sum);
            QCOMPARE(storedAmount("SELECT 开票金额合计 FROM 票据核销"), sum);
        }
        // The available books and their issue.
        const std::vector<BillsIssue::AvailableBook> available =
            BillsIssue::availableBooks({9, std::nullopt, std::nullopt});
        QCOMPARE(available.size(), size_t(1));
        QCOMPARE(read(available[0].amount), sum);
        const BillsIssue::AvailableBook& b = available[0];
        BillsIssue::Confirmation issue;
        issue.groupId = 9;
        issue.issueDate = now;
        issue.department = "D1";
        issue.person = "E1";
        issue.books = {{"普通", b.number, b.remaining, b.firstRemaining, b.amount, b.fixedValue}};
        const BillsStock::IssueResult issued = BillsIssue::confirmIssue(issue, now);
        QCOMPARE(issued.outcome, unreadable ? BillsStock::IssueResult::BadAmount
                                 : far      ? BillsStock::IssueResult::OutOfRange
                                            : BillsStock::IssueResult::Written);
        QCOMPARE(count("票据领用记录"), written ? 2 : 1);
        if (written) {
            QCOMPARE(storedAmount("SELECT 领用票面金额合计 FROM 票据领用记录 WHERE 票据领用记录编号 <> 'R1'"), sum);
            QCOMPARE(storedAmount("SELECT 金额 FROM 票据领用清单 WHERE 入库单编号 = 'B1'"), sum);
        }
    }

    // Amounts at the embedded file's edge, on both of its routes: a list's
    // sum of many rows is exact however many digits it has (summed in whole
    // units, never through a REAL's text); a payment the file cannot keep
    // exactly (more than 15 significant digits) is refused before anything
    // is written, and one it can is stored, listed and written exactly.
    void longAmounts_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<bool>("paid");
        for (const bool odbc : {false, true}) {
            const QString route = odbc ? QStringLiteral(", ODBC") : QString();
            QTest::newRow(qPrintable("nine-fold past 10^13" + route))
                << odbc << TestSupport::LongValues::NineFoldAmount << TestSupport::LongValues::NineFoldSum << false;
            QTest::newRow(qPrintable("nine of 12 digits" + route))
                << odbc << QStringLiteral("999999999999.99") << QStringLiteral("8999999999999.91") << true;
            QTest::newRow(qPrintable("nine of the largest" + route))
                << odbc << TestSupport::LongValues::LargestAmount << QStringLiteral("89999999999999.91") << false;
        }
    }
    void longAmounts()
    {
        QFETCH(bool, odbc);
        QFETCH(QString, line);
        QFETCH(QString, sum);
        QFETCH(bool, paid);
        Fixture f;
        f.exec(
            "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 帐号) VALUES ('D1', '一部', '3100111');"
            "INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过,"
            " 出纳退回, 凭证编号) VALUES (1, 'BX1', '日常', 'D1', '现金', '2026-03-01', '2026-03-02', 1, 0, 'o1');"
            "INSERT INTO 报销单明细 (报销单ID, 金额, 税额) VALUES " +
            rows(QStringList(9, line), "(1, %1, 0)") + ";");
        if (odbc)
            useOdbc(f);
        // Each line reads as written.
        QCOMPARE(storedAmount("SELECT 金额 FROM 报销单明细 LIMIT 1"), Money::parse(line)->toString(4));
        const std::vector<Payments::PendingRow> pending =
            Payments::loadPending(Payments::Mode::Cash, {true, QString(), QDate(2026, 3, 31)});
        QCOMPARE(pending.size(), size_t(1));
        QCOMPARE(pending[0].amount.text(2), sum);
        QCOMPARE(Payments::unpaidLabel(Payments::unpaidTotal(pending)), QStringLiteral("合计未支付金额：") + sum);
        const QDateTime now(QDate(2026, 3, 15), QTime(10, 0));
        const Payments::WriteResult r = Payments::confirmPayment(
            Payments::Mode::Cash, {Payments::payRow(Payments::Mode::Cash, pending[0])}, {now, now, now, now}, "李娜");
        QCOMPARE(r.kind, paid ? Payments::WriteResult::Done : Payments::WriteResult::OutOfRange);
        QCOMPARE(count("报销支付确认单"), paid ? 1 : 0);
        QCOMPARE(count("报销支付确认清单"), paid ? 1 : 0);
        if (!paid) {
            QCOMPARE(Payments::confirmationMessage(r), QStringLiteral("金额超出范围，未保存！"));
            QCOMPARE(count("报销单表 WHERE 报销支付单编号 IS NOT NULL"), 0);
            return;
        }
        QCOMPARE(storedAmount("SELECT 金额 FROM 报销支付确认单"), Money::parse(sum)->toString(4));
        QCOMPARE(storedAmount("SELECT 金额 FROM 报销支付确认清单"), Money::parse(sum)->toString(4));
        const Payments::FileContent c = Payments::paymentFileContent(Payments::FileKind::Cash, r.number);
        QVERIFY(!c.outOfRange && !c.unreadable && !c.totalsDiffer);
        QCOMPARE(c.fileTotal.toString(2), sum);
        QCOMPARE(c.recordTotal.toString(2), sum);
    }

    // An amount of 16 significant digits is refused before it is written
    // on the embedded file, on either route, whoever writes it; the server
    // keeps the money type's whole range.
    void amountPastTheEmbeddedRange_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded") << false;
        QTest::newRow("ODBC") << true;
    }
    void amountPastTheEmbeddedRange()
    {
        QFETCH(bool, odbc);
        const Money past = *Money::parse(QStringLiteral("12345678901234.56"));
        const Money largest = *Money::parse(TestSupport::LongValues::LargestAmount);
        QVERIFY(!past.storableOn(Db::Dialect::Sqlite));
        QVERIFY(largest.storableOn(Db::Dialect::Sqlite));
        QVERIFY(Money::parse(QStringLiteral("123456789012345"))->storableOn(Db::Dialect::Sqlite));
        QVERIFY(!Money::parse(QStringLiteral("-1234567890123.456"))->storableOn(Db::Dialect::Sqlite));
        QVERIFY(past.storableOn(Db::Dialect::SqlServer));
        QVERIFY(Money::fromUnits(std::numeric_limits<int64_t>::min()).storableOn(Db::Dialect::SqlServer));
        Fixture f;
        f.exec(
            "CREATE TABLE t (id INTEGER PRIMARY KEY, 金额 NUMERIC);"
            "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '一部');"
            "INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过,"
            " 出纳退回) VALUES (1, 'BX1', '日常', 'D1', '现金', '2026-03-01', '2026-03-02', 1, 0);");
        if (odbc)
            useOdbc(f);
        try {
            Db::Transaction t;
            Db::execute(QStringLiteral("INSERT INTO t (金额) VALUES (?)"), largest);
            Db::execute(QStringLiteral("INSERT INTO t (金额) VALUES (?)"), past);
            t.commit();
            QFAIL("16 significant digits written");
        } catch (const Db::DbError& e) {
            QCOMPARE(e.kind(), Db::DbError::AmountOutOfRange);
            QCOMPARE(e.text(), QStringLiteral("金额超出范围"));
        }
        QCOMPARE(count("t"), 0);
        Db::execute(QStringLiteral("INSERT INTO t (金额) VALUES (?)"), largest);
        QCOMPARE(storedAmount("SELECT 金额 FROM t"), largest.toString(4));
        Payments::PayRow row;
        row.id = 1;
        row.number = QStringLiteral("BX1");
        row.type = QStringLiteral("日常");
        row.total = past;
        row.payee = QStringLiteral("甲");
        const QDateTime now(QDate(2026, 3, 15), QTime(10, 0));
        const Payments::WriteResult r =
            Payments::confirmPayment(Payments::Mode::Cash, {row}, {now, now, now, now}, "李娜");
        QCOMPARE(r.kind, Payments::WriteResult::OutOfRange);
        QCOMPARE(count("报销支付确认单") + count("报销支付确认清单"), 0);
    }

    // A blank net pay beside a card amount: the card row keeps its amount,
    // the cash row and its total have none (never -878.01), and the batch
    // stores nothing.
    void salaryOverBlankNetPay()
    {
        Fixture f;
        f.exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('E1', '甲');"
               "INSERT INTO 工资单 (工资单编号, 审批日期, 审批通过, 财务处理) VALUES ('S1', '2026-03-01', 1, 0);"
               "INSERT INTO 工资单明细 (工资单编号, 员工编号, 实发金额, 入卡金额, 卡号, 全部入卡)"
               " VALUES ('S1', 'E1', '', 878.01, '6222', 0);");
        const Payroll::SalaryLists lists = salaryLists({"S1"});
        QCOMPARE(lists.error, QString());
        QCOMPARE(lists.card.size(), size_t(1));
        QCOMPARE(text(lists.card[0].amount), QStringLiteral("878.0100"));
        QCOMPARE(lists.cash.size(), size_t(1));
        QCOMPARE(text(lists.cash[0].amount), QStringLiteral("unreadable"));
        QCOMPARE(lists.cashTotal.shown(), QStringLiteral("金额无法识别"));
        const Payroll::PayResult batch = Payroll::paySalaryBatch(lists, {"S1"}, QDate(2026, 3, 15), "李娜");
        QCOMPARE(batch.kind, Payroll::PayResult::BadAmount);
        QCOMPARE(count("工资支付表") + count("工资支付入卡表") + count("工资支付现金表"), 0);
    }

    // The payment file's total against the record's lines: equal amounts
    // agree; a line the file leaves out (no reimbursement) really differs.
    void paymentFileCheck_data() { sums(); }
    void paymentFileCheck()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 帐号) VALUES ('D1', '一部', '3100111');"
               "INSERT INTO 报销单表 (报销单ID, 报销单编号, 部门代号, 凭证编号) VALUES (1, 'BX1', 'D1', 'o1');"
               "INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 卡号, 姓名, 金额) VALUES " +
               rows(amounts, "('现金-2026-00003', 'o1', '6222', '张三', %1)") + ";");
        for (Payments::FileKind k : {Payments::FileKind::Cash, Payments::FileKind::Transfer}) {
            const Payments::FileContent c = Payments::paymentFileContent(k, "现金-2026-00003");
            QCOMPARE(c.fileTotal.toString(4), sum);
            QCOMPARE(c.recordTotal.toString(4), sum);
            QVERIFY(!c.totalsDiffer && !c.unreadable);
        }
        const QString path = f.dir() + "/file.TXT";
        Payments::PaymentFileResult r = Payments::writePaymentFile(Payments::FileKind::Cash, "现金-2026-00003", path);
        QCOMPARE(r.kind, Payments::PaymentFileResult::Written);
        QCOMPARE(r.message(), QString());
        f.exec("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 卡号, 姓名, 金额) VALUES"
               " ('现金-2026-00003', NULL, '6222', '李四', 0.01);");
        r = Payments::writePaymentFile(Payments::FileKind::Cash, "现金-2026-00003", path);
        QVERIFY(r.totalsDiffer);
        QCOMPARE(r.fileTotal.toString(4), sum);
        QCOMPARE(r.recordTotal.toString(4), Money::parse(sum)->checkedAdd(*Money::parse("0.01"))->toString(4));
    }

    // The pending list's line sums: what its totals add and a confirmation
    // stores.
    void pendingList_data() { sums(); }
    void pendingList()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec(
            "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '一部');"
            "INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过,"
            " 出纳退回) VALUES (1, 'BX1', '日常', 'D1', '现金', '2026-03-01', '2026-03-02', 1, 0);"
            "INSERT INTO 报销单明细 (报销单ID, 金额, 税额) VALUES " +
            rows(amounts, "(1, %1, %1)") + ";");
        const std::vector<Payments::PendingRow> listed =
            Payments::loadPending(Payments::Mode::Cash, {true, QString(), QDate(2026, 3, 31)});
        QCOMPARE(listed.size(), size_t(1));
        QCOMPARE(text(listed[0].amount), sum);
        QCOMPARE(text(listed[0].tax), sum);
    }

    // A write-off's sums of the written and of the unpaid pre-issued bills:
    // what its record and lines store.
    void writeOffBook_data() { sums(); }
    void writeOffBook()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 份数) VALUES ('3', '收据', 50);"
               "INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 状态) VALUES"
               " ('B1', '3', 3, '0001', '0003', '领用');"
               "INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 预开) VALUES " +
               rows(amounts, "('B1', '000%2', %1, '2026-01-05', 1)") +
               ";"
               "INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号) VALUES ('R1', '2026-01-02', 'D1');"
               "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', 'B1');");
        const std::vector<WriteOff::IssuedBook> books = WriteOff::issuedBooks({"D1", QString(), false});
        QCOMPARE(books.size(), size_t(1));
        QCOMPARE(text(books[0].writtenAmount), sum);
        QCOMPARE(text(books[0].unpaidAmount), sum);
    }

    // The issue list's 票面值: what the issue record and its lines store.
    void issueList_data() { sums(); }
    void issueList()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 税控, 份数) VALUES ('T1', '普通', 0, 50);"
               "INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间, 状态)"
               " VALUES (9, 'B1', 'T1', 3, '0001', '0003', '2026-01-01', '在库');"
               "INSERT INTO 票据 (入库单编号, 票据编号, 金额) VALUES " +
               rows(amounts, "('B1', '000%2', %1)") + ";");
        const std::vector<BillsIssue::AvailableBook> books =
            BillsIssue::availableBooks({9, std::nullopt, std::nullopt});
        QCOMPARE(books.size(), size_t(1));
        QCOMPARE(text(books[0].amount), sum);
    }

    // A bonus row: an employee's lines over the ticked slips, what the batch
    // stores.
    void bonusRow_data() { sums(); }
    void bonusRow()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 姓名, 金额) VALUES " +
               rows(amounts, "('J%2', 'E1', '甲', %1)") + ";");
        QStringList slips;
        for (int i = 1; i <= amounts.size(); ++i)
            slips << QStringLiteral("J%1").arg(i);
        const std::vector<Payroll::BonusRow> listed = Payroll::readPaymentList(slips);
        QCOMPARE(listed.size(), size_t(1));
        QCOMPARE(text(listed[0].amount), sum);
    }

    // The paid lists' amounts of a form: the sum of its lines.
    void paidLists_data() { sums(); }
    void paidLists()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 报销单表 (报销单ID, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过, 财务支付确认日期, "
               "报销人)"
               " VALUES (1, 'D1', '现金', '2026-03-01', '2026-03-02', 1, '2026-03-03', '张三'),"
               " (2, 'D1', '银行-网上银行', '2026-03-01', '2026-03-02', 1, '2026-03-03', NULL);"
               "INSERT INTO 报销单明细 (报销单ID, 金额) VALUES " +
               rows(amounts, "(1, %1), (2, %1)") + ";");
        const QDate from(2026, 3, 1), to(2026, 3, 31);
        const QList<PaidLists::CashRow> cash = PaidLists::cashRows("D1", "张三", from, to);
        QCOMPARE(cash.size(), 1);
        QCOMPARE(text(cash[0].lineSum), sum);
        const QList<PaidLists::BankRow> bank = PaidLists::bankRows("D1", from, to);
        QCOMPARE(bank.size(), 1);
        QCOMPARE(text(bank[0].amount), sum);
    }

    // A range of bill numbers takes exactly its bills, compared as numbers
    // of any length: leading zeros aside, by length, then by their digits;
    // a number with anything but the digits 0-9 is none.
    void billRanges_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("bills");
        QTest::addColumn<QString>("taken"); // the sum of the taken bills' numbers' last digits
        const QStringList twenty{"12345678901234567820", "12345678901234567821", "12345678901234567829",
                                 "12345678901234567819", "2345678901234567821"};
        QTest::newRow("20 digits, neighbours of one length")
            << "12345678901234567820-12345678901234567821" << twenty << "1.0000";
        QTest::newRow("20 digits, one") << "12345678901234567829-12345678901234567829" << twenty << "9.0000";
        const QStringList zeros{"0007", "7", "08", "0010", "00100", "9", "１０", "1 0"};
        QTest::newRow("leading zeros on both sides") << "007-0010" << zeros << "31.0000";
        QTest::newRow("longer after zeros") << "9-100" << zeros << "9.0000";
        QTest::newRow("from zero") << "0000-8" << zeros << "22.0000";
    }
    void billRanges()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, bills);
        QFETCH(QString, taken);
        Fixture f;
        // Each bill's tax is its number's last digit (0 for a full-width one).
        QStringList values;
        for (const QString& b : bills)
            values << QStringLiteral("('B1', '%1', '物业费', '月费', '月', 1, 5, 5, %2, '6001')")
                          .arg(b, b.back() <= u'9' ? b.right(1) : QStringLiteral("0"));
        f.exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 单位, 数量, 单价, 金额, 税额, 科目代号)"
               " VALUES " +
               values.join(", ") + ";");
        const std::vector<Income::BillItem> items = Income::billItems("B1", range);
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(text(items[0].tax), taken);
    }

    // A bill range's invoicing lines of one item and amount: their taxes
    // summed.
    void attachedBillRange_data() { sums(); }
    void attachedBillRange()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 单位, 数量, 单价, 金额, 税额, 科目代号)"
               " VALUES " +
               rows(amounts, "('B1', '000%2', '物业费', '月费', '月', 1, 5, 5, %1, '6001')") + ";");
        const std::vector<Income::BillItem> items =
            Income::billItems("B1", QStringLiteral("0001-000%1").arg(amounts.size()));
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(text(items[0].tax), sum);
    }
};

QTEST_MAIN(TestExactSums)
#include "tst_exact_sums.moc"
