// Opening the shared connection from the settings: the ODBC text sent to
// the server's driver, refused values, and the screens' reconnect.

#include "ScreenTestCase.h"
#include "TestSupport.h"
#include "platform/Dialogs.h"
#include "shell/Connection.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

using TestSupport::column;
using TestSupport::Fixture;

namespace {

// The names of the lists' indexes.
QStringList listIndexNames()
{
    static const QRegularExpression name(QStringLiteral("IF NOT EXISTS (\\S+) ON"));
    QStringList names;
    for (const QString& sql : Connection::listIndexes())
        names << name.match(sql).captured(1);
    return names;
}

QStringList indexesOfTheFile()
{
    return column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"));
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT

private slots:
    void freeTdsText_data()
    {
        QTest::addColumn<QString>("svr");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("extra"); // settings "key=value;..."
        QTest::addColumn<QString>("text");
        QTest::newRow("defaults: port 1433, TDS from edition 2000")
            << "db1"
            << "pw"
            << ""
            << "DRIVER={FreeTDS};SERVER=db1;Port=1433;TDS_Version=7.1;DATABASE=firm;UID=sa;PWD=pw;";
        QTest::newRow("named instance: no port")
            << "db1\\SQLEXPRESS"
            << "pw"
            << ""
            << "DRIVER={FreeTDS};SERVER=db1\\SQLEXPRESS;TDS_Version=7.1;DATABASE=firm;UID=sa;PWD=pw;";
        QTest::newRow("port and TDS version from the settings")
            << "db1"
            << "pw"
            << "Port=14330;TdsVersion=7.2"
            << "DRIVER={FreeTDS};SERVER=db1;Port=14330;TDS_Version=7.2;DATABASE=firm;UID=sa;PWD=pw;";
        QTest::newRow("edition 2008R2 gives 7.3")
            << "db1"
            << "pw"
            << "Edition=2008R2"
            << "DRIVER={FreeTDS};SERVER=db1;Port=1433;TDS_Version=7.3;DATABASE=firm;UID=sa;PWD=pw;";
        QTest::newRow("edition 2019 gives 7.4")
            << "db1"
            << "pw"
            << "Edition=2019"
            << "DRIVER={FreeTDS};SERVER=db1;Port=1433;TDS_Version=7.4;DATABASE=firm;UID=sa;PWD=pw;";
        QTest::newRow("braced value keeps a single }")
            << "db1"
            << "p;w}x"
            << ""
            << "DRIVER={FreeTDS};SERVER=db1;Port=1433;TDS_Version=7.1;DATABASE=firm;UID=sa;PWD={p;w}x};";
        QTest::newRow("other drivers get neither")
            << "db1"
            << "pw"
            << "Driver=ODBC Driver 18 for SQL Server"
            << "DRIVER={ODBC Driver 18 for SQL Server};SERVER=db1;DATABASE=firm;UID=sa;PWD=pw;";
    }
    void freeTdsText()
    {
        QFETCH(QString, svr);
        QFETCH(QString, pwd);
        QFETCH(QString, extra);
        QFETCH(QString, text);
        Fixture f;
        QMap<QString, QString> s;
        for (const QString& kv : extra.split(';', Qt::SkipEmptyParts))
            s["DBConfig/" + kv.section('=', 0, 0)] = kv.section('=', 1);
        f.writeSettings(s);
        Db::Target t = Connection::resolveTarget("sa", pwd, "firm", svr);
        QCOMPARE(t.kind, Db::Target::Odbc);
        QCOMPARE(t.odbcConnection, text);
    }

    void valueWithBraceSemicolonIsRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("password") << "PWD";
        QTest::newRow("server") << "Svr";
        QTest::newRow("user") << "UID";
        QTest::newRow("database") << "DBname";
    }
    void valueWithBraceSemicolonIsRefused()
    {
        QFETCH(QString, key);
        Fixture f;
        QMap<QString, QString> v{{"Svr", "db1"}, {"UID", "sa"}, {"PWD", "pw"}, {"DBname", "firm"}};
        v[key] = "a};DRIVER={Other}";
        QVERIFY(!Connection::OpenConnection(v["UID"], v["PWD"], v["DBname"], v["Svr"]));
        QCOMPARE(Dialogs::shownPrompts().size(), 1);
        const QString prompt = Dialogs::shownPrompts()[0];
        QVERIFY2(prompt.contains("DBConfig/" + key) && prompt.contains("};"), qPrintable(prompt));
        QVERIFY(!prompt.contains("a};DRIVER")); // the value itself is not shown
        QVERIFY(!Db::shared().isOpen());
        QCOMPARE(Db::shared().target.kind, Db::Target::None); // nothing was opened
    }

    // A file made before any index of the schema but its unique ones signs
    // in to the indexes a new file has, each as the schema declares it.
    void signInGivesAnOlderFileTheSchemasIndexes()
    {
        Fixture f;
        const QString indexes = QStringLiteral(
            "SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
        const QStringList made = column(indexes);
        const QStringList plain = column(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE 'CREATE INDEX %' ORDER BY name"));
        QVERIFY(plain.size() > 10);
        for (const QString& name : plain)
            f.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name));
        QCOMPARE(column(indexes).size(), made.size() - plain.size());
        QVERIFY(Connection::OpenConnection(QString(), QString(), QStringLiteral("test.db"), QString()));
        QCOMPARE(column(indexes), made);
    }

    // An older file gets the lists' indexes at sign-in. While another client
    // writes the file they wait for a later sign-in, and nothing is said.
    void signInAddsTheListIndexes()
    {
        Fixture f;
        const QStringList all = indexesOfTheFile();
        for (const QString& name : listIndexNames())
            f.exec(QStringLiteral("DROP INDEX ") + name);
        const QStringList older = indexesOfTheFile();
        QCOMPARE(older.size(), all.size() - Connection::listIndexes().size());
        {
            Db::DbConnection other;
            other.target.kind = Db::Target::SqliteFile;
            other.target.sqlitePath = f.dbPath();
            other.Open();
            Db::Transaction writing(other);
            QElapsedTimer t;
            t.start();
            QVERIFY(Connection::OpenConnection(QString(), QString(), QStringLiteral("test.db"), QString()));
            QVERIFY2(t.elapsed() < 5000, "the sign-in waited for the other client");
            QVERIFY(Dialogs::shownPrompts().isEmpty());
            writing.commit();
        }
        QCOMPARE(indexesOfTheFile(), older);
        QVERIFY(Connection::OpenConnection(QString(), QString(), QStringLiteral("test.db"), QString()));
        QCOMPARE(indexesOfTheFile(), all);
        QVERIFY(Dialogs::shownPrompts().isEmpty());
        // The connection waits for locks as before.
        QCOMPARE(column(QStringLiteral("PRAGMA busy_timeout")), QStringList{"30000"});
    }

    // The client's end gathers the optimizer's statistics of the embedded
    // file; a file another client writes is left without them, unsaid.
    void endSessionGathersStatistics()
    {
        Fixture f;
        f.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
                              " INSERT INTO 报销支付确认单 (报销支付单编号, 支付日期, 支付方式)"
                              " SELECT '现金-2024-' || i, date('2024-01-01', '+' || i || ' days'), '现金' FROM n;"));
        {
            Db::DbConnection other;
            other.target.kind = Db::Target::SqliteFile;
            other.target.sqlitePath = f.dbPath();
            other.Open();
            Db::Transaction writing(other);
            Connection::endSession();
            writing.commit();
        }
        QVERIFY(!Db::Sql::tableExists(QStringLiteral("sqlite_stat1")) ||
                column(QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1")) == QStringList{"0"});
        Connection::endSession();
        QVERIFY(column(QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl = '报销支付确认单'")) !=
                QStringList{"0"});
        QCOMPARE(column(QStringLiteral("PRAGMA busy_timeout")), QStringList{"30000"});
    }

    // Each end weighs every table against its statistics, whichever
    // connection read it: one whose rows moved by more than a tenth is
    // analysed again, within the analysis limit, and its statistics hold
    // its exact rows; one that moved less keeps them.
    void statisticsFollowTheRows()
    {
        Fixture f;
        const auto addRecords = [&](int from, int to) {
            f.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
                                  " INSERT INTO 报销支付确认单 (报销支付单编号, 支付日期, 支付方式)"
                                  " SELECT '现金-2024-' || i, date('2024-01-01', '+' || (i % 300) || ' days'), '现金'"
                                  " FROM n;")
                       .arg(from)
                       .arg(to));
        };
        const QString recorded =
            QStringLiteral("SELECT DISTINCT CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE tbl = '报销支付确认单'");
        addRecords(1, 500);
        Connection::endSession();
        QCOMPARE(column(recorded), QStringList{"500"});
        QCOMPARE(column(QStringLiteral("PRAGMA analysis_limit")), QStringList{"400"});
        // Rows added after the first end, the connection reopened as the
        // screens reopen it.
        addRecords(501, 1800);
        Connection::Reconnect();
        Connection::endSession();
        QCOMPARE(column(recorded), QStringList{"1800"});
        addRecords(1801, 1950);
        Connection::Reconnect();
        Connection::endSession();
        QCOMPARE(column(recorded), QStringList{"1800"});
        f.exec(QStringLiteral("DELETE FROM 报销支付确认单 WHERE ID > 1000"));
        Connection::endSession();
        QCOMPARE(column(recorded), QStringList{"1000"});
    }

    void reconnectKeepsTheObject()
    {
        Fixture f;
        auto before = Db::sharedPointer();
        before->CommandTimeout = 30;
        Connection::ConnString = QStringLiteral("kept");
        Connection::Reconnect(0);
        QCOMPARE(Db::sharedPointer(), before);
        QVERIFY(before->isOpen());
        QCOMPARE(before->CommandTimeout, 0);
        QCOMPARE(before->ConnectionString, QStringLiteral("kept"));
    }
};

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
