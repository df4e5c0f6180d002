#include "TestSupport.h"
#include "platform/db/Db.h"
#include "platform/db/Money.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace Db;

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
        QCOMPARE(Money::fromText("12.3400").toPlainString(), QStringLiteral("12.34"));
        QCOMPARE(Money::fromVariant(QVariant(19.99)).units(), 199900LL);
        QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("7.25"))).units(), 72500LL);
        QCOMPARE(Money::fromVariant(QVariant()).units(), 0LL);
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
    }
};

QTEST_MAIN(TestDb)
#include "tst_db.moc"
