// Opening the shared connection from the settings: the ODBC text sent to
// the server's driver, refused values, the settings file, the bound on an
// attempt, the hourglass, and the screens' reconnect.

#include "ScreenTestCase.h"
#include "TestSupport.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "shell/Connection.h"
#include "shell/LoginScreen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <arpa/inet.h>
#include <climits>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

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

// Signs in through the dialog as a user does; the messages shown are the
// fixture's to read.
void signInThroughTheDialog()
{
    frmLogin::StartupCommandLine.clear();
    frmLogin::StartUp();
    frmLogin* l = Screens::existing<frmLogin>();
    QVERIFY(l);
    l->TxtUser->setText(QStringLiteral("E001"));
    l->txtPassword->setText(QStringLiteral("1234"));
    QTest::mouseClick(l->cmdOK, Qt::LeftButton);
}

void unloadScreens()
{
    for (Screens::Screen* s : Screens::loaded())
        Screens::unload(s, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A local port that takes connections and never answers: they complete in
// the listening queue and nothing reads them.
class SilentServer {
public:
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    // 0 when no port could be had.
    int port() const { return port_; }
    // Whether a connection is waiting in the queue.
    bool connected() const
    {
        sockaddr_in a{};
        socklen_t size = sizeof a;
        const int c = ::accept4(fd_, reinterpret_cast<sockaddr*>(&a), &size, SOCK_NONBLOCK);
        if (c < 0)
            return false;
        ::close(c);
        return true;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The hourglass depth at each index an embedded file builds, seen from
// inside the file's connection as the statement is prepared.
std::vector<int> hourglassAtIndexes;

int noteHourglassAtIndex(void*, int action, const char*, const char*, const char*, const char*)
{
    if (action == SQLITE_CREATE_INDEX)
        hourglassAtIndexes.push_back(Platform::Hourglass::depth());
    return SQLITE_OK;
}

int watchIndexes(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_set_authorizer(db, noteHourglassAtIndex, nullptr);
    return SQLITE_OK;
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

    // A settings file that is missing or cannot be read, or that names no
    // database file, is said in the first of the two boxes, with its path;
    // the sign-in then ends as after any failed connection.
    void settingsFileNamed_data()
    {
        QTest::addColumn<QString>("file"); // "missing", "folder", or the DBConfig/DBname value
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing"
                                 << "错误信息：设置文件不存在：%1";
        QTest::newRow("unreadable") << "folder"
                                    << "错误信息：设置文件无法读取：%1";
        QTest::newRow("no DBname") << ""
                                   << "错误信息：设置文件中没有数据库文件（DBConfig/DBname）：%1";
    }
    void settingsFileNamed()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        Fixture f(Fixture::Demo);
        QString path = f.settingsPath();
        if (file == QLatin1String("missing")) {
            path = QDir(f.dir()).filePath(QStringLiteral("absent/settings.ini"));
        } else if (file == QLatin1String("folder")) {
            path = QDir(f.dir()).filePath(QStringLiteral("settings-folder.ini"));
            QVERIFY(QDir().mkpath(path));
        } else {
            f.writeSettings({{"DBConfig/DBname", file}});
        }
        qputenv("KARSODEL_SETTINGS", path.toUtf8());
        signInThroughTheDialog();
        unloadScreens();
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList({message.arg(QDir::toNativeSeparators(path)), QStringLiteral("数据库连接失败!")}));
        QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("信息文本"));
        QCOMPARE(f.ended(), 1);
        QVERIFY(!Db::shared().isOpen());
    }

    // A server that takes the connection and never answers: the attempt
    // ends after the bound, with the driver's text and then the sign-in's
    // own message, and the hourglass is gone.
    void silentServerEndsTheAttempt()
    {
        Fixture f(Fixture::Demo);
        SilentServer silent;
        QVERIFY(silent.port() != 0);
        f.writeSettings({{"DBConfig/Svr", QStringLiteral("127.0.0.1")},
                         {"DBConfig/Port", QString::number(silent.port())},
                         {"DBConfig/UID", QStringLiteral("sa")},
                         {"DBConfig/DBname", QStringLiteral("firm")}});
        QElapsedTimer t;
        t.start();
        signInThroughTheDialog();
        const qint64 elapsed = t.elapsed();
        unloadScreens();
        QVERIFY(silent.connected());
        QVERIFY2(elapsed >= (Connection::LoginTimeoutSeconds - 2) * 1000 &&
                     elapsed < (Connection::LoginTimeoutSeconds + 10) * 1000,
                 qPrintable(QString::number(elapsed)));
        const QStringList prompts = Dialogs::shownPrompts();
        QCOMPARE(prompts.size(), 2);
        QVERIFY2(prompts[0].startsWith(QStringLiteral("错误信息：")) && prompts[0].contains(QStringLiteral("Timeout")),
                 qPrintable(prompts[0]));
        QCOMPARE(prompts[1], QStringLiteral("数据库连接失败!"));
        QCOMPARE(f.ended(), 1);
        QCOMPARE(Platform::Hourglass::depth(), 0);
    }

    // The opening and the indexes an older file gets run under the
    // hourglass, which is gone afterwards.
    void signInShowsTheHourglass()
    {
        Fixture f;
        for (const QString& name : listIndexNames())
            f.exec(QStringLiteral("DROP INDEX ") + name);
        std::vector<int> atOpening;
        Db::setTraceRecorder([&atOpening](const Db::TraceEvent& e) {
            if (e.kind == Db::TraceEvent::Opened)
                atOpening.push_back(Platform::Hourglass::depth());
        });
        hourglassAtIndexes.clear();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchIndexes));
        const bool opened = Connection::OpenConnection(QString(), QString(), QStringLiteral("test.db"), QString());
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watchIndexes));
        Db::setTraceRecorder(nullptr);
        QVERIFY(opened);
        QCOMPARE(atOpening, std::vector<int>{1});
        QCOMPARE(hourglassAtIndexes, std::vector<int>(Connection::listIndexes().size(), 1));
        QCOMPARE(Platform::Hourglass::depth(), 0);
    }

    void reconnectKeepsTheObject()
    {
        Fixture f;
        auto before = Db::sharedPointer();
        before->CommandTimeout = 30;
        const int generation = before->generation();
        Connection::ConnString = QStringLiteral("kept");
        Connection::Reconnect(0);
        QCOMPARE(Db::sharedPointer(), before);
        QVERIFY(before->isOpen());
        QCOMPARE(before->CommandTimeout, 0);
        QCOMPARE(before->ConnectionString, QStringLiteral("kept"));
        // The embedded file's handle stays, with the lock wait given.
        QCOMPARE(before->generation(), generation);
        QCOMPARE(column(QStringLiteral("PRAGMA busy_timeout")), QStringList{QString::number(INT_MAX)});
    }
};

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
