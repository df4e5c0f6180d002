// The server route through the real driver: the sign-in's connection and
// the data layer on Qt's ODBC driver, unixODBC and FreeTDS (TDS 7.1, the
// 2000 edition) against the suite's TDS test server, which answers as the
// server does and records what arrives.

#include "TdsTestServer.h"
#include "TestSupport.h"
#include "platform/Dialogs.h"
#include "platform/db/Db.h"
#include "shell/Connection.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSqlError>
#include <QtTest>

using TestSupport::Fixture;
using TestSupport::TdsTestServer;

namespace {

// Signs in to the test server as the client does: the settings give the
// server, its port and the edition; the database is "firm".
bool signIn(Fixture& f, const TdsTestServer& server)
{
    f.writeSettings({{"DBConfig/Svr", "127.0.0.1"},
                     {"DBConfig/Port", server.port()},
                     {"DBConfig/Edition", "2000"},
                     {"DBConfig/DBname", "firm"}});
    return Connection::OpenConnection(QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("firm"),
                                      QStringLiteral("127.0.0.1"));
}

QByteArray picture(int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 7 + i / 256) % 251);
    return out;
}

} // namespace

class TestServerRoute : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        Db::setShared(nullptr);
        Dialogs::clearShown();
    }

    // The session setup reaches the server as plain batches, which last for
    // the session, and the connection speaks the server's dialect.
    void sessionSetupAsBatches()
    {
        Fixture f;
        TdsTestServer server;
        QVERIFY2(signIn(f, server), qPrintable(Dialogs::shownPrompts().join('\n')));
        QCOMPARE(Db::shared().dialect(), Db::Dialect::SqlServer);
        const QList<QJsonObject> logins = server.requests("login");
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins[0].value("tds").toString(), QStringLiteral("71000001"));
        QCOMPARE(logins[0].value("database").toString(), QStringLiteral("firm"));
        const QStringList batches = server.batchTexts();
        for (const QString& sql : Db::serverSessionSetup(Db::shared().CommandTimeout))
            QVERIFY2(batches.contains(sql), qPrintable(sql + " not as a batch; batches: " + batches.join(" | ")));
        for (const QJsonObject& rpc : server.requests("rpc"))
            QVERIFY2(!rpc.value("text").toString().startsWith("SET "),
                     qPrintable(rpc.value("proc").toString() + ": " + rpc.value("text").toString()));
    }

    // The insert batch gives the new row's ID through the driver, prepared
    // once or run alone, and leaves nothing unread: the next statement runs.
    void insertBatchGivesTheId()
    {
        Fixture f;
        TdsTestServer server;
        QVERIFY(signIn(f, server));
        Db::execute("CREATE TABLE 附件 (ID int IDENTITY(1,1), 名称 nvarchar(40))");
        QCOMPARE(Db::insertReturningId("INSERT INTO 附件 (名称) VALUES (?)", {QStringLiteral("甲")}), qint64(1));
        QCOMPARE(Db::scalar("SELECT COUNT(*) FROM 附件").toInt(), 1);
        {
            Db::Transaction tx;
            Db::IdInsert insert(Db::shared(), "INSERT INTO 附件 (名称) VALUES (?)");
            QCOMPARE(insert.run(QStringLiteral("乙")), qint64(2));
            QCOMPARE(insert.run(QStringLiteral("丙")), qint64(3));
            QCOMPARE(Db::scalar("SELECT 名称 FROM 附件 WHERE ID = ?", 3).toString(), QStringLiteral("丙"));
            tx.commit();
        }
        QCOMPARE(Db::insertReturningId("INSERT INTO 附件 (名称) VALUES (?)", {QStringLiteral("丁")}), qint64(4));
        QCOMPARE(Db::scalar("SELECT COUNT(*) FROM 附件").toInt(), 4);
        // The batch went to the server as one statement with its value bound.
        const QString batch = Db::serverInsertBatch("INSERT INTO 附件 (名称) VALUES (@P1)");
        QVERIFY2(server.rpcTexts().contains(batch), qPrintable(server.rpcTexts().join('\n')));
    }

    // A picture longer than the server's default text size comes back whole.
    void pictureComesBackWhole()
    {
        Fixture f;
        TdsTestServer server;
        QVERIFY(signIn(f, server));
        Db::execute("CREATE TABLE 图片 (ID int IDENTITY(1,1), J图片 image)");
        const QByteArray stored = picture(10000);
        const qint64 id = Db::insertReturningId("INSERT INTO 图片 (J图片) VALUES (?)", {stored});
        const QByteArray read = Db::scalar("SELECT J图片 FROM 图片 WHERE ID = ?", id).toByteArray();
        QCOMPARE(read.size(), stored.size());
        QVERIFY(read == stored);

        // Without the session's text size the server cuts it: a connection
        // of the driver's own, with no setup.
        QSqlDatabase bare = QSqlDatabase::addDatabase("QODBC", "bare");
        bare.setDatabaseName(Db::shared().target.odbcConnection);
        QVERIFY2(bare.open(), qPrintable(bare.lastError().text()));
        {
            QSqlQuery q(bare);
            q.setForwardOnly(true);
            QVERIFY(q.exec(QStringLiteral("SELECT J图片 FROM 图片 WHERE ID = %1").arg(id)));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toByteArray().size(), 4096);
        }
        bare.close();
        bare = QSqlDatabase();
        QSqlDatabase::removeDatabase("bare");
    }

    // A one-row read ends its result, so the next statement is sent and
    // taken; the driver refuses a statement while a result is unread.
    void oneRowReadLeavesNothingUnread()
    {
        Fixture f;
        TdsTestServer server;
        QVERIFY(signIn(f, server));
        Db::execute("CREATE TABLE u (ID int IDENTITY(1,1), v nvarchar(10))");
        for (const char* v : {"a", "b", "c"})
            Db::execute("INSERT INTO u (v) VALUES (?)", QString::fromUtf8(v));
        QCOMPARE(Db::scalar("SELECT v FROM u ORDER BY v").toString(), QStringLiteral("a"));
        QCOMPARE(Db::execute("UPDATE u SET v = ? WHERE v = ?", QStringLiteral("z"), QStringLiteral("a")), 1);
        const auto second =
            Db::readOneRow("SELECT v FROM u ORDER BY v DESC", {}, [](const Db::Query& q) { return q.text(0); });
        QCOMPARE(second.value_or(QString()), QStringLiteral("z"));
        QCOMPARE(Db::scalar("SELECT COUNT(*) FROM u WHERE v = ?", QStringLiteral("z")).toInt(), 1);

        // What the driver does with a result left unread.
        QSqlQuery open(Db::shared().db());
        open.setForwardOnly(true);
        QVERIFY(open.exec(QStringLiteral("SELECT v FROM u ORDER BY v")));
        QVERIFY(open.next());
        QSqlQuery refused(Db::shared().db());
        refused.setForwardOnly(true);
        QVERIFY(!refused.exec(QStringLiteral("SELECT COUNT(*) FROM u")));
        open.finish();
        QVERIFY2(refused.exec(QStringLiteral("SELECT COUNT(*) FROM u")), qPrintable(refused.lastError().text()));
    }

    // A lock another user holds outlasts the wait: the server's error comes
    // back as the client's busy message, after the command time-out.
    void lockWaitGivesTheBusyMessage()
    {
        Fixture f;
        TdsTestServer server({QStringLiteral("--held"), QStringLiteral("票据入库单")});
        QVERIFY(signIn(f, server));
        Db::execute("CREATE TABLE 票据入库单 (ID int IDENTITY(1,1), 状态 nvarchar(10))");
        Connection::Reconnect(2);
        QElapsedTimer waited;
        waited.start();
        try {
            Db::execute("UPDATE 票据入库单 SET 状态 = ? WHERE ID = ?", QStringLiteral("在库"), 1);
            QFAIL("the write went through a held lock");
        } catch (const Db::DbError& e) {
            QCOMPARE(e.number(), 1222);
            QCOMPARE(e.kind(), Db::DbError::LockTimeout);
            QVERIFY2(Db::userMessage(e).startsWith(QStringLiteral("数据库正被其他用户使用，请稍后再试\n")),
                     qPrintable(Db::userMessage(e)));
        }
        QVERIFY2(waited.elapsed() >= 1000 && waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        // The connection goes on.
        QCOMPARE(Db::scalar("SELECT 1").toInt(), 1);
    }
};

QTEST_MAIN(TestServerRoute)
#include "tst_server_route.moc"
