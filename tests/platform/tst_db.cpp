#include "TestSupport.h"
#include "platform/db/Db.h"
#include "platform/db/Money.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace Db;

namespace {

// A second connection to the fixture's file: embedded, or through unixODBC
// and the SQLite ODBC driver (the route the server takes).
std::shared_ptr<DbConnection> openSecond(const QString& path, bool odbc, int commandTimeout)
{
    auto c = std::make_shared<DbConnection>();
    c->CommandTimeout = commandTimeout;
    if (odbc) {
        c->target.kind = Target::Odbc;
        // The lock wait is the connection's command time-out, set when it
        // opens: the connection text gives none.
        c->target.odbcConnection = QStringLiteral("DRIVER={SQLite3};DATABASE=%1;").arg(path);
    } else {
        c->target.kind = Target::SqliteFile;
        c->target.sqlitePath = path;
    }
    c->Open();
    return c;
}

QStringList warnings;
void warningHandler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << msg;
}

QStringList traced;
void traceHandler(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
{
    if (qstrcmp(ctx.category, "karsodel.sql") == 0)
        traced << msg;
}

// SQL forms one database does not take, in the text of string literals.
// "||" counts only beside SQL words: grid format strings use "|" too.
const QRegularExpression unportable(QStringLiteral(
    "\\bLIMIT\\b|(?=.*\\b(?:SELECT|FROM|WHERE|SET|VALUES)\\b).*\\|\\||\\bIFNULL\\s*\\(|\\bISNULL\\s*\\(|\\bSUBSTR\\s*"
    "\\(|\\bINSTR\\s*\\(|\\bdatetime\\s*\\(|"
    "\\bRETURNING\\b|\\bON\\s+CONFLICT\\b|\\bINSERT\\s+OR\\b|\\bCONVERT\\s*\\(|\\bGETDATE\\s*\\(|\\bTOP\\s+(\\d|%)"));

QStringList unportableLiterals(const QString& source)
{
    // A string literal's text: between quotes, with escaped characters.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    // Character literals first, so that '"' opens no string.
    static const QRegularExpression character(QStringLiteral("'(?:[^'\\\\\\n]|\\\\.)+'"));
    QString code = source;
    code.replace(character, QStringLiteral("' '"));
    QStringList hits;
    for (auto it = literal.globalMatch(code); it.hasNext();) {
        const QString text = it.next().captured(1);
        if (unportable.match(text).hasMatch())
            hits << text;
    }
    return hits;
}

} // namespace

class TestDb : public QObject {
    Q_OBJECT
private slots:
    // A value stored with or without a time of day falls in the same ranges.
    void dayRanges()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE d (k TEXT, at DATETIME, stop DATETIME);"
               "INSERT INTO d VALUES ('bare', '2026-03-05', NULL), ('timed', '2026-03-05 09:30:00', '2026-03-07 "
               "18:00:00');");
        auto keys = [](const QString& where, const QVariantList& values) {
            return readRows("SELECT k FROM d WHERE " + where + " ORDER BY k", values,
                            [](const Query& q) { return q.text(0); });
        };
        const QDate d5(2026, 3, 5), d6(2026, 3, 6), d7(2026, 3, 7), d8(2026, 3, 8);
        QCOMPARE(keys(daysWithin("at"), daysWithinValues(d5, d5)), QStringList({"bare", "timed"}));
        QCOMPARE(keys(daysWithin("at"), daysWithinValues(d6, d7)), QStringList());
        QCOMPARE(keys(startedBy("at"), startedByValues(d5)), QStringList({"bare", "timed"}));
        QCOMPARE(keys(startedBy("at"), startedByValues(QDateTime(d5, QTime(9, 29)))), QStringList({"bare"}));
        QCOMPARE(keys(startedBy("at"), startedByValues(QDateTime(d5, QTime(9, 30)))), QStringList({"bare", "timed"}));
        QCOMPARE(keys(notEndedBy("stop"), notEndedByValues(d7, End::Inclusive)), QStringList({"bare", "timed"}));
        QCOMPARE(keys(notEndedBy("stop"), notEndedByValues(d7, End::Exclusive)), QStringList({"bare"}));
        QCOMPARE(keys(notEndedBy("stop"), notEndedByValues(d8, End::Inclusive)), QStringList({"bare"}));
        // By a moment: ended exactly then is ended; a second later not yet.
        QCOMPARE(keys(notEndedBy("stop"), notEndedByValues(QDateTime(d7, QTime(18, 0)))), QStringList({"bare"}));
        QCOMPARE(keys(notEndedBy("stop"), notEndedByValues(QDateTime(d7, QTime(17, 59, 59)))),
                 QStringList({"bare", "timed"}));
        QCOMPARE(keys(daysWithin("at"), yearValues(2026)), QStringList({"bare", "timed"}));
        QCOMPARE(keys(daysWithin("at"), yearValues(2025)), QStringList());
    }

    // Rows into a vector and folded one by one, in the query's order.
    void rowsReadAndFolded()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE r (k INTEGER, v TEXT); INSERT INTO r VALUES (2, 'b'), (1, 'a'), (3, 'c');");
        const std::vector<QString> v =
            readVector("SELECT v FROM r WHERE k > ? ORDER BY k", {1}, [](const Query& q) { return q.text(0); });
        QCOMPARE(v, (std::vector<QString>{"b", "c"}));
        int sum = 0;
        forEachRow("SELECT k FROM r", {}, [&](const Query& q) { sum += q.value(0).toInt(); });
        QCOMPARE(sum, 6);
        Query q("SELECT v FROM r WHERE k = ?");
        q.bind(3);
        q.exec();
        QString seen;
        forEachRow(q, [&](const Query& row) { seen += row.text(0); });
        QCOMPARE(seen, QStringLiteral("c"));
    }

    void moneyParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qlonglong>("units");
        QTest::newRow("empty") << "" << true << 0LL;
        QTest::newRow("int") << "12" << true << 120000LL;
        QTest::newRow("blanks") << "  -3.5 " << true << -35000LL;
        QTest::newRow("four") << "0.0001" << true << 1LL;
        QTest::newRow("round up") << "0.00005" << true << 1LL;
        QTest::newRow("round neg") << "-0.00005" << true << -1LL;
        QTest::newRow("round down") << "1.23454" << true << 12345LL;
        QTest::newRow("point only end") << "5." << true << 50000LL;
        QTest::newRow("lead point") << ".25" << true << 2500LL;
        QTest::newRow("separator") << "1,234" << false << 0LL;
        QTest::newRow("letters") << "12a" << false << 0LL;
        QTest::newRow("max") << "922337203685477.5807" << true << 9223372036854775807LL;
        QTest::newRow("over") << "922337203685477.5808" << false << 0LL;
    }
    void moneyParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qlonglong, units);
        auto m = Money::parse(text);
        QCOMPARE(m.has_value(), ok);
        if (ok)
            QCOMPARE(m->units(), units);
    }

    void moneyFormatAndSum()
    {
        // 0.1 + 0.2 in doubles is not 0.3; in money it is.
        Money sum;
        for (int i = 0; i < 10; ++i)
            sum += Money::fromText(QStringLiteral("0.1"));
        QCOMPARE(sum, Money::fromInt(1));
        QCOMPARE(Money::fromText("1234.5").toString(2), QStringLiteral("1234.50"));
        QCOMPARE(Money::fromText("-0.005").toString(2), QStringLiteral("-0.01"));
        QCOMPARE(Money::fromText("-0.004").toString(2), QStringLiteral("0.00"));
        QCOMPARE(Money::fromText("-2.5").toString(0), QStringLiteral("-3"));
        QCOMPARE(Money::fromText("0.0601").toString(4), QStringLiteral("0.0601"));
        QCOMPARE(Money::fromText("-1234567.891").toString(1), QStringLiteral("-1234567.9"));
        QCOMPARE(Money::fromUnits(std::numeric_limits<qint64>::max()).toString(2),
                 QStringLiteral("922337203685477.58"));
        QCOMPARE(Money::fromUnits(std::numeric_limits<qint64>::min()).toString(4),
                 QStringLiteral("-922337203685477.5808"));
        QCOMPARE(Money::fromText("12.3400").toPlainString(), QStringLiteral("12.34"));
        QCOMPARE(Money::fromVariant(QVariant(19.99)).units(), 199900LL);
        QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("7.25"))).units(), 72500LL);
        QCOMPARE(Money::fromVariant(QVariant()).units(), 0LL);
        // A column value past the range (a database sum) stays at its end.
        const qint64 max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
        QCOMPARE(Money::fromVariant(QVariant(qlonglong(1800000000000000))).units(), max);
        QCOMPARE(Money::fromVariant(QVariant(qlonglong(-1800000000000000))).units(), min);
        QCOMPARE(Money::fromVariant(QVariant(1.8e15)).units(), max);
        QCOMPARE(Money::fromVariant(QVariant(-1.8e15)).units(), min);
        QCOMPARE(Money::fromVariant(QVariant(qlonglong(900000000000000))).units(), 9000000000000000000LL);
        QVERIFY(!Money::fromVariant(QVariant(1.8e15)).checkedAdd(Money::fromInt(1)));
    }

    // Sums and products past the range give nothing, never a wrapped figure.
    void moneyCheckedArithmetic_data()
    {
        QTest::addColumn<qlonglong>("a");
        QTest::addColumn<qlonglong>("b");
        QTest::addColumn<QString>("sum");     // "-": out of range
        QTest::addColumn<QString>("diff");    // a - b
        QTest::addColumn<QString>("product"); // a * b as a count
        const qlonglong max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
        const qlonglong e14 = 9000000000000000000LL; // 9e14 in units of 1/10000
        QTest::newRow("small") << 125000LL << 3LL << "12.5003"
                               << "12.4997"
                               << "37.5";
        QTest::newRow("two of 9e14") << e14 << e14 << "-"
                                     << "0"
                                     << "-";
        QTest::newRow("largest plus one")
            << max << 1LL << "-" << Money::fromUnits(max - 1).toPlainString() << Money::fromUnits(max).toPlainString();
        QTest::newRow("smallest minus one") << min << -1LL << "-" << Money::fromUnits(min + 1).toPlainString() << "-";
        QTest::newRow("signs cancel") << max << -max << "0"
                                      << "-"
                                      << "-";
        QTest::newRow("zero") << 0LL << min << Money::fromUnits(min).toPlainString() << "-"
                              << "0";
    }
    void moneyCheckedArithmetic()
    {
        QFETCH(qlonglong, a);
        QFETCH(qlonglong, b);
        QFETCH(QString, sum);
        QFETCH(QString, diff);
        QFETCH(QString, product);
        auto text = [](const std::optional<Money>& m) { return m ? m->toPlainString() : QStringLiteral("-"); };
        const Money x = Money::fromUnits(a), y = Money::fromUnits(b);
        QCOMPARE(text(x.checkedAdd(y)), sum);
        QCOMPARE(text(x.checkedSub(y)), diff);
        QCOMPARE(text(x.checkedMul(b)), product);
    }

    void roundTripThroughDatabase()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, 金额 NUMERIC, 日期 TEXT, 名称 TEXT COLLATE NOCASE);");
        Money big = *Money::parse(QStringLiteral("98765432109.1234"));
        execute("INSERT INTO t (金额, 日期, 名称) VALUES (?, ?, ?)", big, QDate(2024, 5, 3), QStringLiteral("O'Brien"));
        execute("INSERT INTO t (金额, 日期, 名称) VALUES (?, ?, ?)", Money::fromText("0.1"),
                QDateTime(QDate(2024, 5, 3), QTime(23, 59, 59)), QStringLiteral("ab"));
        Query q("SELECT 金额, 日期, 名称 FROM t ORDER BY id");
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.money(0), big);
        QCOMPARE(q.dateAt(1), QDate(2024, 5, 3));
        QCOMPARE(q.text(2), QStringLiteral("O'Brien"));
        QVERIFY(q.next());
        QCOMPARE(q.money(0), Money::fromText("0.1"));
        QCOMPARE(q.dateTimeAt(1), QDateTime(QDate(2024, 5, 3), QTime(23, 59, 59)));
        // A day is selected as >= day and < next day, times included.
        QCOMPARE(
            scalar("SELECT COUNT(*) FROM t WHERE 日期 >= ? AND 日期 < ?", QDate(2024, 5, 3), QDate(2024, 5, 4)).toInt(),
            2);
    }

    void collationLikeServer()
    {
        TestSupport::Fixture f(TestSupport::Fixture::Demo);
        // Codes and names: letter case and trailing blanks ignored.
        QCOMPARE(scalar("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?", QStringLiteral("e001  ")).toString(),
                 QStringLiteral("张伟"));
        // Passwords: trailing blanks ignored, case kept.
        QCOMPARE(scalar("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E001' AND 帐号密码 = ?", QStringLiteral("1234  "))
                     .toInt(),
                 1);
        f.exec("UPDATE 员工档案 SET 帐号密码 = 'Secret' WHERE 工号 = 'E001';");
        QCOMPARE(scalar("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E001' AND 帐号密码 = ?", QStringLiteral("secret"))
                     .toInt(),
                 0);
    }

    void transactionIsAllOrNothing()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, no TEXT UNIQUE);");
        try {
            Transaction tx;
            Query ins("INSERT INTO t (no) VALUES (?)");
            ins.run(QStringLiteral("A1"));
            ins.run(QStringLiteral("A2"));
            ins.run(QStringLiteral("A1")); // unique key fails midway
            tx.commit();
            QFAIL("the duplicate must fail");
        } catch (const DbError& e) {
            QVERIFY(!e.text().isEmpty());
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM t").toInt(), 0);

        // An inner part that fails undoes the outer work, and the outer
        // commit reports it instead of landing half.
        bool threw = false;
        try {
            Transaction outer;
            execute("INSERT INTO t (no) VALUES ('B1')");
            {
                Transaction inner;
                execute("INSERT INTO t (no) VALUES ('B2')");
            }
            outer.commit();
        } catch (const DbError&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(scalar("SELECT COUNT(*) FROM t").toInt(), 0);

        // Work that goes on after a failed inner part (the caller caught its
        // error) is undone with the rest, not written on its own.
        threw = false;
        try {
            Transaction outer;
            execute("INSERT INTO t (no) VALUES ('D1')");
            try {
                Transaction inner;
                execute("INSERT INTO t (no) VALUES ('D1')"); // duplicate
                inner.commit();
            } catch (const DbError&) {
            }
            execute("INSERT INTO t (no) VALUES ('D2')");
            outer.commit();
        } catch (const DbError&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(scalar("SELECT COUNT(*) FROM t").toInt(), 0);

        {
            Transaction tx;
            execute("INSERT INTO t (no) VALUES ('C1')");
            tx.commit();
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM t").toInt(), 1);
    }

    void recordNumbers()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE r (no TEXT COLLATE NOCASE PRIMARY KEY);"
               "INSERT INTO r VALUES ('LY2024050003'), ('LY2024050001'), ('LX2024059999'), ('LY20240512345');");
        {
            Transaction tx;
            // Largest serial of the prefix (one that outgrew its width counts).
            QCOMPARE(takeRecordNumber("r", "no", "LY202405", 4), QStringLiteral("LY20240512346"));
            QCOMPARE(takeRecordNumber("r", "no", "LY202406", 4), QStringLiteral("LY2024060001"));
            // A taken number is passed over.
            execute("INSERT INTO r VALUES ('Q0006')");
            QCOMPARE(takeRecordNumberAfter(5, "r", "no", "Q", 4).number, QStringLiteral("Q0007"));
            // A batch passes over taken numbers too, each serial with its number.
            execute("INSERT INTO r VALUES ('Q0009')");
            const std::vector<TakenNumber> batch = takeRecordNumbersAfter(6, 3, "r", "no", "Q", 4);
            QCOMPARE(batch.size(), size_t(3));
            QCOMPARE(batch[0].number, QStringLiteral("Q0007"));
            QCOMPARE(batch[1].number, QStringLiteral("Q0008"));
            QCOMPARE(batch[2].number, QStringLiteral("Q0010"));
            QCOMPARE(batch[2].serial, qint64(10));
            tx.commit();
        }
        bool threw = false;
        try {
            takeRecordNumber("r", "no", "Q", 4);
        } catch (const DbError&) {
            threw = true; // only inside a transaction
        }
        QVERIFY(threw);
    }

    void recordNumberNamesAndOrder()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE 记录_1 (编号 TEXT PRIMARY KEY);"
               "INSERT INTO 记录_1 VALUES ('N00001'), ('N00002'), ('N0000X'), ('N00002-1'), ('N9');");
        Transaction tx;
        // Read from the largest down; forms that are not all digits are passed.
        QCOMPARE(takeRecordNumber("记录_1", "编号", "N", 5), QStringLiteral("N00003"));
        for (const char* bad : {"r; DROP TABLE r", "r--", "", "r r", "[r]"}) {
            QVERIFY_THROWS_EXCEPTION(DbError, takeRecordNumber(QString::fromUtf8(bad), "编号", "N", 5));
            QVERIFY_THROWS_EXCEPTION(DbError, takeRecordNumberAfter(0, "记录_1", QString::fromUtf8(bad), "N", 5));
        }
    }

    void recordNumbersThroughOdbc()
    {
        // The read is finished before the probing statement runs.
        TestSupport::Fixture f;
        f.exec("CREATE TABLE r (no TEXT PRIMARY KEY); INSERT INTO r VALUES ('A0001'), ('A0002');");
        auto c = openSecond(f.dbPath(), true, 5);
        Transaction tx(*c);
        QCOMPARE(takeRecordNumber("r", "no", "A", 4, *c), QStringLiteral("A0003"));
        Query(*c, "INSERT INTO r VALUES (?)").run(QStringLiteral("A0003"));
        QCOMPARE(takeRecordNumber("r", "no", "A", 4, *c), QStringLiteral("A0004"));
        tx.commit();
    }

    void lockWaitRunsOut_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded") << false;
        QTest::newRow("odbc") << true;
    }
    // A lock wait, of a statement or of a transaction's start, ends after
    // the command time-out, once, on both routes.
    void lockWaitRunsOut()
    {
        QFETCH(bool, odbc);
        TestSupport::Fixture f;
        f.exec("CREATE TABLE w (v TEXT);");
        Transaction holder; // the other user's write lock
        execute("INSERT INTO w VALUES ('theirs')");
        auto c = openSecond(f.dbPath(), odbc, 2);
        QElapsedTimer waited;
        waited.start();
        try {
            Query(*c, "INSERT INTO w VALUES (?)").run(QStringLiteral("mine"));
            QFAIL("the write went through a held lock");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::LockTimeout);
            QVERIFY(userMessage(e).startsWith(QStringLiteral("数据库正被其他用户使用，请稍后再试\n")));
            QVERIFY(userMessage(e).endsWith(e.text()));
        }
        QVERIFY2(waited.elapsed() >= 1800 && waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        waited.restart();
        QVERIFY_THROWS_EXCEPTION(DbError, Transaction{*c});
        QVERIFY2(waited.elapsed() >= 1800 && waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        holder.commit();
        QCOMPARE(scalar("SELECT COUNT(*) FROM w WHERE v = 'mine'").toInt(), 0);
    }

    // Reopening the same object starts a new generation; opening an open
    // connection or closing one does not.
    void generationCountsReopenings()
    {
        TestSupport::Fixture f;
        auto c = openSecond(f.dbPath(), false, 1);
        const int first = c->generation();
        QVERIFY(first > 0);
        c->Open();
        QCOMPARE(c->generation(), first);
        c->Close();
        QCOMPARE(c->generation(), first);
        c->Open();
        QCOMPARE(c->generation(), first + 1);
        DbConnection never;
        QCOMPARE(never.generation(), 0);
    }

    void errorKinds_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const int srv = int(Dialect::SqlServer), lite = int(Dialect::Sqlite);
        const QString busy = QStringLiteral("数据库正被其他用户使用，请稍后再试\n");
        const QString tooLong = QStringLiteral("输入的内容过长\n");
        QTest::newRow("server lock time-out")
            << srv << 1222 << "Lock request time out" << int(DbError::LockTimeout) << busy + "Lock request time out";
        QTest::newRow("server deadlock") << srv << 1205 << "deadlock victim" << int(DbError::LockTimeout)
                                         << busy + "deadlock victim";
        QTest::newRow("server too long") << srv << 8152 << "String or binary data would be truncated."
                                         << int(DbError::TooLong)
                                         << tooLong + "String or binary data would be truncated.";
        QTest::newRow("server other") << srv << 547 << "conflict" << int(DbError::Other) << "conflict";
        QTest::newRow("sqlite busy") << lite << 5 << "database is locked" << int(DbError::LockTimeout)
                                     << busy + "database is locked";
        QTest::newRow("sqlite busy snapshot") << lite << 517 << "x" << int(DbError::LockTimeout) << busy + "x";
        QTest::newRow("sqlite constraint") << lite << 19 << "UNIQUE" << int(DbError::Other) << "UNIQUE";
    }
    void errorKinds()
    {
        QFETCH(int, dialect);
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, message);
        DbError e(text, number, errorKind(number, text, Dialect(dialect)));
        QCOMPARE(int(e.kind()), kind);
        QCOMPARE(userMessage(e), message);
    }

    void loneSurrogateIsRefused()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (v TEXT);");
        const QString bad = QStringLiteral("票据") + QChar(0xD800);
        try {
            Query("INSERT INTO t VALUES (?)").run(bad);
            QFAIL("a lone surrogate was bound");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::BadText);
            QVERIFY(!e.text().isEmpty());
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM t").toInt(), 0);
        Query("INSERT INTO t VALUES (?)").run(QStringLiteral("𠀀 ok")); // a proper pair is kept
        QCOMPARE(scalar("SELECT v FROM t").toString(), QStringLiteral("𠀀 ok"));
    }

    void traceLogsTextAndTimeOnly()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (v TEXT);");
        QVERIFY(!sqlTrace().isDebugEnabled()); // off unless enabled
        traced.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("karsodel.sql.debug=true"));
        auto previous = qInstallMessageHandler(traceHandler);
        Query("INSERT INTO t VALUES (?)").run(QStringLiteral("secret-value"));
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(traced.size(), 1);
        QVERIFY(traced[0].contains(QStringLiteral("INSERT INTO t VALUES (?)")));
        QVERIFY(traced[0].contains(QStringLiteral(" ms")));
        QVERIFY(!traced[0].contains(QStringLiteral("secret-value")));
    }

    void serverTexts()
    {
        QCOMPARE(serverSessionSetup(30), QStringList({"SET LOCK_TIMEOUT 30000"}));
        QCOMPARE(serverSessionSetup(0), QStringList({"SET LOCK_TIMEOUT -1"}));
        // The SQLite driver waits twice: each wait is half the time-out.
        QCOMPARE(sqliteDriverLockWait("DRIVER={SQLite3};DATABASE=a.db;", 3), QStringLiteral("Timeout=1500;"));
        QCOMPARE(sqliteDriverLockWait("Database=a.db; driver = sqlite3", 30), QStringLiteral(";Timeout=15000;"));
        QCOMPARE(sqliteDriverLockWait("DRIVER={SQLite3};DATABASE=a.db;", 0), QStringLiteral("Timeout=1000000;"));
        QCOMPARE(sqliteDriverLockWait("DRIVER={FreeTDS};SERVER=db1;DATABASE=SQLite;", 3), QString());
        QCOMPARE(serverInsertBatch(" INSERT INTO t (v) VALUES (?); "),
                 QStringLiteral("SET NOCOUNT ON; INSERT INTO t (v) VALUES (?); SET NOCOUNT OFF; SELECT "
                                "CAST(SCOPE_IDENTITY() AS BIGINT)"));
    }

    void insertWithoutARowGivesNoId()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT); INSERT INTO t (v) VALUES ('a');");
        QVERIFY_THROWS_EXCEPTION(DbError, insertReturningId("INSERT INTO t (v) SELECT v FROM t WHERE v = ?", {"zz"}));
        QVERIFY_THROWS_EXCEPTION(DbError, insertReturningId("UPDATE t SET v = ?", {"b"}));
        QCOMPARE(scalar("SELECT v FROM t").toString(), QStringLiteral("a"));
    }

    // The prepared insert gives each new row's ID through either route,
    // without a driver warning, and refuses a run that adds no row.
    void preparedInsertIds_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded") << false;
        QTest::newRow("odbc") << true;
    }
    void preparedInsertIds()
    {
        QFETCH(bool, odbc);
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT); INSERT INTO t (v) VALUES ('a');"
               "CREATE TABLE other (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);"
               "INSERT INTO other (id, v) VALUES (500, 'x');");
        auto c = openSecond(f.dbPath(), odbc, 5);
        warnings.clear();
        auto previous = qInstallMessageHandler(warningHandler);
        QList<qint64> ids;
        {
            Transaction tx(*c);
            IdInsert insert(*c, "INSERT INTO t (v) VALUES (?)");
            for (const char* v : {"b", "c", "d"})
                ids << insert.run(QString::fromUtf8(v));
            QCOMPARE(insert.runValues({"e"}), qint64(5));
            IdInsert none(*c, "INSERT INTO t (v) SELECT v FROM t WHERE v = ?");
            QVERIFY_THROWS_EXCEPTION(DbError, none.run(QStringLiteral("zz")));
            tx.commit();
        }
        QCOMPARE(insertReturningId("INSERT INTO other (v) VALUES (?)", {"y"}, *c), qint64(501));
        qInstallMessageHandler(previous);
        QCOMPARE(ids, (QList<qint64>{2, 3, 4}));
        QCOMPARE(warnings, QStringList());
        QVERIFY_THROWS_EXCEPTION(DbError, IdInsert(*c, "UPDATE t SET v = ?"));
    }

    void noUnportableSqlInTheSources()
    {
        // The checker itself finds each form.
        for (const char* sql :
             {"SELECT a FROM t LIMIT 5", "SELECT a || b", "IFNULL(a, 0)", "ISNULL(a, 0)", "SUBSTR(a, 1, 2)",
              "INSTR(a, 'x')", "datetime('now')", "INSERT INTO t VALUES (1) RETURNING id", "ON CONFLICT DO NOTHING",
              "INSERT OR REPLACE INTO t", "CONVERT(int, a)", "GETDATE()", "SELECT TOP 1 a"}) {
            const QString line = QStringLiteral("q(QStringLiteral(\"%1\"));").arg(QString::fromUtf8(sql));
            QVERIFY2(!unportableLiterals(line).isEmpty(), sql);
        }
        QVERIFY(unportableLiterals(QStringLiteral("q(\"SELECT a FROM t WHERE b = ? ORDER BY a\");")).isEmpty());

        // Every source outside the dialect helper.
        const QString dialectHelper = TestSupport::sourceFile("src/platform/db/Db.cpp");
        const QString dialectHeader = TestSupport::sourceFile("src/platform/db/Db.h");
        QStringList found;
        QDirIterator it(TestSupport::sourceFile("src"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path) == QFileInfo(dialectHelper) || QFileInfo(path) == QFileInfo(dialectHeader))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const QString& hit : unportableLiterals(QString::fromUtf8(file.readAll())))
                found << QFileInfo(path).fileName() + ": " + hit;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    void concurrentRecordNumbersNeverCollide()
    {
        TestSupport::Fixture f;
        f.exec("CREATE TABLE r (no TEXT PRIMARY KEY);");
        const QString path = f.dbPath();
        std::atomic<int> failures{0};
        auto worker = [&](int) {
            DbConnection c;
            c.target.kind = Target::SqliteFile;
            c.target.sqlitePath = path;
            c.CommandTimeout = 0;
            try {
                c.Open();
                for (int i = 0; i < 25; ++i) {
                    Transaction tx(c);
                    QString no = takeRecordNumber("r", "no", "N", 5, c);
                    Query(c, "INSERT INTO r VALUES (?)").run(no);
                    tx.commit();
                }
            } catch (const DbError&) {
                ++failures;
            }
            c.Close();
        };
        std::thread a(worker, 0), b(worker, 1);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(scalar("SELECT COUNT(DISTINCT no) FROM r").toInt(), 50);
        QCOMPARE(scalar("SELECT MAX(no) FROM r").toString(), QStringLiteral("N00050"));
    }

    void dialect()
    {
        QCOMPARE(Sql::top(5, Dialect::SqlServer), QStringLiteral("TOP 5 "));
        QCOMPARE(Sql::top(5, Dialect::Sqlite), QString());
        QCOMPARE(Sql::limit(5, Dialect::Sqlite), QStringLiteral(" LIMIT 5"));
        QCOMPARE(Sql::limit(5, Dialect::SqlServer), QString());
        TestSupport::Fixture f;
        f.exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);");
        execute("INSERT INTO t (v) VALUES ('a')");
        QCOMPARE(insertReturningId("INSERT INTO t (v) VALUES (?)", {QStringLiteral("  b  ")}), 2LL);
        QCOMPARE(scalar("SELECT " + Sql::len("v") + " FROM t WHERE id = 2").toInt(), 3); // trailing blanks do not count
        execute("DELETE FROM t");
        for (const char* v : {"007", "1234567890123456789012", "", "1e5", "12.5", "-3", " 12", "12 ", "１２", "a1"})
            execute("INSERT INTO t (v) VALUES (?)", QString::fromUtf8(v));
        QCOMPARE(scalar("SELECT COUNT(*) FROM t WHERE " + Sql::digitsOnly("v")).toInt(), 2);
        QCOMPARE(Sql::digitsOnly("v", Dialect::SqlServer), QStringLiteral("(v <> '' AND v NOT LIKE '%[^0-9]%')"));
    }
};

QTEST_MAIN(TestDb)
#include "tst_db.moc"
