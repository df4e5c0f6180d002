// The server route through the real driver: the sign-in's connection and
// the data layer on Qt's ODBC driver, unixODBC and FreeTDS (TDS 7.1, the
// 2000 edition) against the suite's TDS test server, which answers as the
// server does and records what arrives.

#include "TdsTestServer.h"
#include "TestSupport.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "platform/db/Db.h"
#include "platform/db/Odbc.h"
#include "shell/Connection.h"
#include "shell/LoginScreen.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QtEndian>
#include <QtTest>
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using TestSupport::Fixture;
using TestSupport::TdsTestServer;

namespace {

// Signs in to the test server as the client does: the settings give the
// server, its port and the edition (2000: TDS 7.1; 2008: 7.3); the database
// is "firm".
bool signIn(Fixture& f, const TdsTestServer& server, const QString& edition = QStringLiteral("2000"))
{
    f.writeSettings({{"DBConfig/Svr", "127.0.0.1"},
                     {"DBConfig/Port", server.port()},
                     {"DBConfig/Edition", edition},
                     {"DBConfig/DBname", "firm"}});
    return Connection::OpenConnection(QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("firm"),
                                      QStringLiteral("127.0.0.1"));
}

// A client of the test server without the ODBC flag in its login (FreeTDS
// sets it on every login): it logs in and sends batches, and reads the one
// row of a result whose first column is an int and second a text.
class PlainTdsClient {
public:
    explicit PlainTdsClient(const QString& port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port.toUShort());
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return;
        // LOGIN7 of TDS 7.1: its fixed part, then the user and the database.
        QByteArray login(86, '\0');
        qToLittleEndian<quint32>(0x71000001, login.data() + 4);
        qToLittleEndian<quint32>(4096, login.data() + 8);
        login[25] = 0; // OptionFlags2 without the ODBC flag
        const QString user = QStringLiteral("sa"), database = QStringLiteral("firm");
        for (qsizetype at = 36; at < 72; at += 4)
            qToLittleEndian<quint16>(quint16(login.size()), login.data() + at);
        qToLittleEndian<quint16>(quint16(login.size()), login.data() + 40);
        qToLittleEndian<quint16>(quint16(user.size()), login.data() + 42);
        login += utf16(user);
        qToLittleEndian<quint16>(quint16(login.size()), login.data() + 68);
        qToLittleEndian<quint16>(quint16(database.size()), login.data() + 70);
        login += utf16(database);
        qToLittleEndian<quint32>(quint32(login.size()), login.data());
        loggedIn_ = send(0x10, login) && reply().startsWith('\xE3');
    }
    ~PlainTdsClient()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PlainTdsClient(const PlainTdsClient&) = delete;
    PlainTdsClient& operator=(const PlainTdsClient&) = delete;

    bool loggedIn() const { return loggedIn_; }

    // The row of `batch`'s result: (int, text); nothing when the server
    // refused it.
    std::optional<std::pair<qint32, QString>> intAndText(const QString& batch)
    {
        if (!send(0x01, utf16(batch)))
            return std::nullopt;
        const QByteArray r = reply();
        // COLMETADATA: two unnamed columns, an int (0x26, 4) and a text,
        // nvarchar (0xE7) or varchar (0xA7), with its length and collation.
        const QByteArray head = QByteArray::fromHex("81020000000100260400") + QByteArray::fromHex("00000100");
        if (!r.startsWith(head) || r.size() <= head.size())
            return std::nullopt;
        const char type = r[head.size()];
        if (type != '\xE7' && type != '\xA7')
            return std::nullopt;
        qsizetype at = head.size() + 1 + 2 + 5 + 1; // its type, length, collation, empty name
        if (r.size() < at + 6 || r[at] != '\xD1' || r[at + 1] != 4)
            return std::nullopt;
        const qint32 number = qFromLittleEndian<qint32>(r.constData() + at + 2);
        at += 6;
        const quint16 bytes = qFromLittleEndian<quint16>(r.constData() + at);
        const QString text =
            type == '\xE7' ? QString::fromUtf16(reinterpret_cast<const char16_t*>(r.constData() + at + 2), bytes / 2)
                           : QString::fromLatin1(r.constData() + at + 2, bytes);
        return std::make_pair(number, text);
    }

private:
    static QByteArray utf16(const QString& s)
    {
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    }
    bool send(char type, const QByteArray& payload)
    {
        QByteArray packet(8, '\0');
        packet[0] = type;
        packet[1] = 1; // the message's last packet
        qToBigEndian<quint16>(quint16(payload.size() + 8), packet.data() + 2);
        packet += payload;
        return ::send(fd_, packet.constData(), size_t(packet.size()), 0) == packet.size();
    }
    // The tokens of one reply, its packets joined.
    QByteArray reply()
    {
        QByteArray out;
        for (bool last = false; !last;) {
            char header[8];
            if (!readAll(header, 8))
                return QByteArray();
            last = header[1] & 1;
            QByteArray body(qFromBigEndian<quint16>(header + 2) - 8, '\0');
            if (!readAll(body.data(), body.size()))
                return QByteArray();
            out += body;
        }
        return out;
    }
    bool readAll(char* to, qsizetype size)
    {
        for (qsizetype got = 0; got < size;) {
            const ssize_t n = ::recv(fd_, to + got, size_t(size - got), 0);
            if (n <= 0)
                return false;
            got += n;
        }
        return true;
    }
    int fd_ = -1;
    bool loggedIn_ = false;
};

// Signs in through the dialog as a user does, to the server the settings
// name; the messages shown are the test's to read.
void signInThroughTheDialog(Fixture& f, const TdsTestServer& server)
{
    f.writeSettings({{"DBConfig/Svr", "127.0.0.1"},
                     {"DBConfig/Port", server.port()},
                     {"DBConfig/Edition", "2000"},
                     {"DBConfig/UID", "sa"},
                     {"DBConfig/DBname", "firm"}});
    frmLogin::StartupCommandLine.clear();
    frmLogin::StartUp();
    frmLogin* l = Screens::existing<frmLogin>();
    QVERIFY(l);
    l->TxtUser->setText(QStringLiteral("E001"));
    l->txtPassword->setText(QStringLiteral("1234"));
    QTest::mouseClick(l->cmdOK, Qt::LeftButton);
    for (Screens::Screen* s : Screens::loaded())
        Screens::unload(s, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The types the server was told of each value of the statements whose text
// contains `text`: "@P1 NVARCHAR(4000)", ...
QStringList declaredFor(const TdsTestServer& server, const QString& text)
{
    QStringList out;
    for (const QJsonObject& rpc : server.requests("rpc"))
        if (rpc.value("text").toString().contains(text) && !rpc.value("declared").isNull())
            out << rpc.value("declared").toString();
    return out;
}

QByteArray picture(int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 7 + i / 256) % 251);
    return out;
}

// `length` UTF-16 units of Chinese text in the code page (GBK), each
// character two bytes there.
QString chinese(int length)
{
    static const QString pattern = QStringLiteral("欧阳娜娜中国工商银行朝阳支行合同付款报销单据凭证");
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out += pattern[i % pattern.size()];
    return out;
}

// The server's columns in one row of the sweep: a declared type and the
// lengths of the texts stored in it (characters; in varchar and text two
// bytes each).
struct Declared {
    const char* type;
    QList<int> lengths;
};

// The editions a case runs at: 2000 (TDS 7.1) and 2008 (7.3).
void editions()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("2000") << QStringLiteral("2000");
    QTest::newRow("2008") << QStringLiteral("2008");
}

// How the connection's transactions reached the server: at 7.3 as the
// transaction manager's requests, at 7.1 as the driver's batches.
void transactionsAsTheEditionSends(const TdsTestServer& server, const QString& edition)
{
    const bool manager = edition == QLatin1String("2008");
    QCOMPARE(server.requests("login").last().value("answered").toString(),
             manager ? QStringLiteral("730b0003") : QStringLiteral("71000001"));
    QCOMPARE(!server.requests("transaction").isEmpty(), manager);
    QCOMPARE(!server.batchTexts().filter(QStringLiteral("@@TRANCOUNT")).isEmpty(), !manager);
}

// Runs a route case: a DbError that escapes it fails the case, not the
// program, so that the later cases still run and report.
template <typename F> void routeCase(F body)
{
    try {
        body();
    } catch (const Db::DbError& e) {
        QFAIL(qPrintable(QStringLiteral("DbError %1: %2").arg(e.number()).arg(e.text())));
    }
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
    // the session, and the connection speaks the server's dialect. Qt's
    // driver sends a SET of its own to a server that says it is SQL Server,
    // through a server cursor; the login's ODBC flag has set it already.
    void sessionSetupAsBatches()
    {
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY2(signIn(f, server), qPrintable(Dialogs::shownPrompts().join('\n')));
            QCOMPARE(Db::shared().dialect(), Db::Dialect::SqlServer);
            const QList<QJsonObject> logins = server.requests("login");
            QCOMPARE(logins.size(), 1);
            QCOMPARE(logins[0].value("tds").toString(), QStringLiteral("71000001"));
            QCOMPARE(logins[0].value("database").toString(), QStringLiteral("firm"));
            QVERIFY(logins[0].value("odbc").toBool());
            const QStringList batches = server.batchTexts();
            const QStringList rpcs = server.rpcTexts();
            QVERIFY2(rpcs.contains("SET QUOTED_IDENTIFIER ON"), qPrintable(rpcs.join(" | ")));
            for (const QString& sql : Db::serverSessionSetup(Db::shared().CommandTimeout)) {
                QVERIFY2(batches.contains(sql), qPrintable(sql + " not as a batch; batches: " + batches.join(" | ")));
                QVERIFY2(!rpcs.contains(sql), qPrintable(sql + " in a procedure call"));
            }
        });
    }

    // Text goes to the server as Unicode and comes back as written,
    // characters outside the database's code page too; ASCII alone goes
    // narrow, which every code page holds alike.
    void textGoesAsUnicode()
    {
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server));
            Db::execute("CREATE TABLE 收款人 (ID int IDENTITY(1,1), 编号 varchar(20), 名称 nvarchar(40))");
            const QStringList names = {QStringLiteral("刘䶮"), QStringLiteral("王㐀"),  QStringLiteral("李𠀀"),
                                       QStringLiteral("€100"), QStringLiteral("张三😀"), QStringLiteral("张三")};
            for (int i = 0; i < names.size(); ++i)
                Db::insertReturningId("INSERT INTO 收款人 (编号, 名称) VALUES (?, ?)",
                                      {QStringLiteral("P%1").arg(i), names[i]});
            for (int i = 0; i < names.size(); ++i) {
                QCOMPARE(Db::scalar("SELECT 名称 FROM 收款人 WHERE 编号 = ?", QStringLiteral("P%1").arg(i)).toString(),
                         names[i]);
                QCOMPARE(Db::scalar("SELECT 编号 FROM 收款人 WHERE 名称 = ?", names[i]).toString(),
                         QStringLiteral("P%1").arg(i));
            }
            // The code compared with a varchar column goes narrow (its index
            // seek holds on 2000), the name NVARCHAR; both of a length fixed.
            QCOMPARE(declaredFor(server, "WHERE 编号 = @P1"), QStringList(names.size(), "@P1 VARCHAR(8000)"));
            QCOMPARE(declaredFor(server, "WHERE 名称 = @P1"), QStringList(names.size(), "@P1 NVARCHAR(4000)"));
        });
    }

    // What a server does with text in its code page: a character it cannot
    // hold is stored as "?", and the connection goes on.
    void narrowTextOutsideTheCodePageIsStoredChanged()
    {
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server));
            QSqlDatabase& db = Db::shared().db();
            {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE n (ID int IDENTITY(1,1), v nvarchar(40))")));
                // Qt's driver binds text narrow through FreeTDS.
                QVERIFY(q.prepare(QStringLiteral("INSERT INTO n (v) VALUES (?)")));
                q.addBindValue(QStringLiteral("刘䶮"));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            QCOMPARE(Db::scalar("SELECT v FROM n").toString(), QStringLiteral("刘??"));
            QCOMPARE(declaredFor(server, "INSERT INTO n"), QStringList{"@P1 VARCHAR(6)"});
        });
    }

    // The insert batch gives the new row's ID through the driver, prepared
    // once or run alone, and leaves nothing unread: the next statement runs.
    void insertBatchGivesTheId()
    {
        routeCase([&] {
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
        });
    }

    // A picture longer than the server's default text size comes back whole.
    void pictureComesBackWhole()
    {
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server));
            Db::execute("CREATE TABLE 图片 (ID int IDENTITY(1,1), J图片 image)");
            const QByteArray stored = picture(10000);
            const qint64 id = Db::insertReturningId("INSERT INTO 图片 (J图片) VALUES (?)", {stored});
            const QByteArray read = Db::scalar("SELECT J图片 FROM 图片 WHERE ID = ?", id).toByteArray();
            QCOMPARE(read.size(), stored.size());
            QVERIFY(read == stored);

            // Where the session's text size is 4,096, the server cuts it.
            QSqlQuery set(Db::shared().db());
            set.setForwardOnly(true);
            QVERIFY(set.exec(QStringLiteral("SET TEXTSIZE 4096")));
            QCOMPARE(Db::scalar("SELECT J图片 FROM 图片 WHERE ID = ?", id).toByteArray().size(), 4096);
        });
    }

    // The login's ODBC flag starts the session with the ODBC defaults: the
    // longest text size, and a double-quoted text is a name. Without it
    // the server's own: 4,096 bytes, and a double-quoted text is a string.
    void loginFlagSetsTheSession()
    {
        routeCase([&] {
            TdsTestServer server;
            QSqlDatabase bare = QSqlDatabase::addDatabase("QODBC", "bare");
            bare.setDatabaseName(server.target().odbcConnection);
            QVERIFY2(bare.open(), qPrintable(bare.lastError().text()));
            {
                QSqlQuery q(bare);
                q.setForwardOnly(true);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE u (ID int IDENTITY(1,1), v nvarchar(10))")));
                // ASCII: a bare connection reads text narrow in the locale's
                // character set.
                QVERIFY(q.exec(QStringLiteral("INSERT INTO u (v) VALUES (N'w')")));
                QVERIFY(q.exec(QStringLiteral("SELECT @@TEXTSIZE, \"v\" FROM u")));
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toInt(), 2147483647);
                QCOMPARE(q.value(1).toString(), QStringLiteral("w"));
            }
            bare.close();
            bare = QSqlDatabase();
            QSqlDatabase::removeDatabase("bare");
            QVERIFY(server.requests("login").last().value("odbc").toBool());

            PlainTdsClient plain(server.port());
            QVERIFY(plain.loggedIn());
            QCOMPARE(server.requests("login").last().value("odbc").toBool(), false);
            const auto row = plain.intAndText(QStringLiteral("SELECT @@TEXTSIZE, \"v\""));
            QVERIFY(row);
            QCOMPARE(row->first, 4096);
            QCOMPARE(row->second, QStringLiteral("v"));
        });
    }

    // A one-row read ends its result, so the next statement is sent and
    // taken; the driver refuses a statement while a result is unread.
    void oneRowReadLeavesNothingUnread()
    {
        routeCase([&] {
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
        });
    }

    // A one-row read ends its result also when its query lives on to run
    // again (as a record number's probe does), so that other statements
    // run meanwhile.
    void oneRowReadOfAKeptQuery()
    {
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server));
            Db::execute("CREATE TABLE u (ID int IDENTITY(1,1), v nvarchar(10))");
            for (const char* v : {"a", "b", "c"})
                Db::execute("INSERT INTO u (v) VALUES (?)", QString::fromUtf8(v));
            try {
                Db::Transaction tx;
                Db::Query first(Db::shared(), "SELECT v FROM u WHERE v >= ? ORDER BY v");
                QCOMPARE(Db::scalar(first.bind(QStringLiteral("a")).exec()).toString(), QStringLiteral("a"));
                QCOMPARE(Db::execute("UPDATE u SET v = ? WHERE v = ?", QStringLiteral("z"), QStringLiteral("a")), 1);
                QCOMPARE(Db::scalar(first.bind(QStringLiteral("a")).exec()).toString(), QStringLiteral("b"));
                QCOMPARE(Db::scalar("SELECT COUNT(*) FROM u WHERE v = ?", QStringLiteral("z")).toInt(), 1);
                tx.commit();
            } catch (const Db::DbError& e) {
                QFAIL(qPrintable(e.text()));
            }
            QCOMPARE(Db::scalar("SELECT COUNT(*) FROM u WHERE v = ?", QStringLiteral("z")).toInt(), 1);
        });
    }

    // A server that takes the login and then answers nothing: the sign-in
    // ends within the command time-out, with the driver's text and then the
    // sign-in's own message, and no connection.
    void silentServerAfterTheLogin()
    {
        routeCase([&] {
            Fixture f(Fixture::Demo);
            TdsTestServer server({QStringLiteral("--silent-after-login")});
            QElapsedTimer t;
            t.start();
            signInThroughTheDialog(f, server);
            const qint64 elapsed = t.elapsed();
            QCOMPARE(server.requests("login").size(), 1);
            QVERIFY(!server.requests("unanswered").isEmpty());
            const int bound = Db::DbConnection().CommandTimeout;
            QVERIFY2(elapsed < (bound + 5) * 1000, qPrintable(QString::number(elapsed)));
            const QStringList prompts = Dialogs::shownPrompts();
            QCOMPARE(prompts.size(), 2);
            QVERIFY2(prompts[0].startsWith(QStringLiteral("错误信息：[FreeTDS]")), qPrintable(prompts[0]));
            QCOMPARE(prompts[1], QStringLiteral("数据库连接失败!"));
            QVERIFY(!Db::shared().isOpen());
            QCOMPARE(f.ended(), 1);
            QCOMPARE(Platform::Hourglass::depth(), 0);
        });
    }

    // Text of any length comes back whole from a column of any declared
    // width: each value is read from the statement wide, piece by piece,
    // whatever length the driver reports. Several text columns of one row
    // are read in their order, by index and by name. The sweep's outcome
    // is printed.
    void textComesBackWhole_data() { editions(); }
    void textComesBackWhole()
    {
        QFETCH(QString, edition);
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server, edition));
            const QList<Declared> sweep = {
                {"nvarchar(10)", {1, 3, 4, 7, 10}},
                {"nvarchar(20)", {7, 10, 20}},
                {"nvarchar(100)", {34, 100}},
                {"nvarchar(4000)", {1000, 4000}},
                {"varchar(8)", {3, 4}},
                {"varchar(10)", {4, 5}},
                {"varchar(20)", {7, 10}},
                {"varchar(8000)", {4000}},
                {"nchar(10)", {10}},
                {"char(20)", {10}},
                {"ntext", {4001, 70000}},
                {"text", {4001, 35000}},
                {"nvarchar(max)", {4000, 70000}},
                {"varchar(max)", {4001, 35000}},
            };
            QStringList report;
            int n = 0;
            for (const Declared& d : sweep) {
                const QString table = QStringLiteral("s%1").arg(++n);
                Db::execute(QStringLiteral("CREATE TABLE %1 (k int, v %2, w nvarchar(10))").arg(table, d.type));
                QStringList read;
                for (int length : d.lengths) {
                    const QString stored = chinese(length);
                    Db::execute(QStringLiteral("INSERT INTO %1 (k, v, w) VALUES (?, ?, ?)").arg(table), length, stored,
                                chinese(10));
                    const auto row = Db::readOneRow(
                        QStringLiteral("SELECT k, v, w FROM %1 WHERE k = ?").arg(table), {length},
                        [](const Db::Query& q) {
                            return QStringList{q.text(0), q.text(1), q.text("w"), q.value("v").toString()};
                        });
                    QVERIFY(row);
                    const QString label = QStringLiteral("%1 × %2").arg(QString::fromUtf8(d.type)).arg(length);
                    QVERIFY2((*row)[1] == stored, qPrintable(label + ": " + (*row)[1].left(40)));
                    QCOMPARE((*row)[3], stored);
                    QCOMPARE((*row)[2], chinese(10));
                    QCOMPARE((*row)[0], QString::number(length));
                    read << QString::number(length);
                }
                report << QStringLiteral("%1: %2 characters whole").arg(QString::fromUtf8(d.type), read.join(", "));
            }
            // Characters outside the BMP count two units each.
            Db::execute("CREATE TABLE p (v nvarchar(10))");
            const QString pairs = QStringLiteral("𠀀😀𠀀😀𠀀");
            Db::execute("INSERT INTO p (v) VALUES (?)", pairs);
            QCOMPARE(Db::scalar("SELECT v FROM p").toString(), pairs);
            report << QStringLiteral("nvarchar(10): 5 characters outside the BMP whole");
            qInfo().noquote() << "read back through the driver stack:\n  " + report.join("\n  ");
        });
    }

    // The ASCII boundary of the narrow binding: letters of Latin-1 (é, °,
    // µ) go as NVARCHAR, and µ, which GBK lacks, comes back unchanged.
    void latinLettersGoWide()
    {
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server));
            Db::execute("CREATE TABLE l (k varchar(10), v nvarchar(20))");
            const QStringList texts = {QStringLiteral("café"), QStringLiteral("25°C"), QStringLiteral("µ")};
            for (const QString& t : texts)
                Db::execute("INSERT INTO l (k, v) VALUES (?, ?)", QStringLiteral("ascii"), t);
            const QStringList read = Db::readRows("SELECT v FROM l", {}, [](const Db::Query& q) { return q.text(0); });
            QCOMPARE(read, texts);
            QCOMPARE(declaredFor(server, "INSERT INTO l"),
                     QStringList(texts.size(), QStringLiteral("@P1 VARCHAR(8000),@P2 NVARCHAR(4000)")));
        });
    }

    // Null means Null on the server as on the embedded file: a null text,
    // byte array, date or moment and an invalid value are stored as Null,
    // and the empty text stays empty.
    void nullIsNullAndEmptyIsEmpty_data() { editions(); }
    void nullIsNullAndEmptyIsEmpty()
    {
        QFETCH(QString, edition);
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server, edition));
            Db::execute("CREATE TABLE n (k int, t nvarchar(10), d datetime, b image)");
            const QList<std::tuple<int, QVariant, QVariant, QVariant>> rows = {
                {1, QString(), QDate(), QByteArray()},
                {2, QVariant(), QDateTime(), QVariant()},
                {3, QStringLiteral(""), QDate(2024, 2, 30), QVariant(QMetaType(QMetaType::QByteArray))},
                {4, QStringLiteral("甲"), QDate(2024, 2, 29), QByteArray("x")},
            };
            for (const auto& [k, t, d, b] : rows)
                Db::execute("INSERT INTO n (k, t, d, b) VALUES (?, ?, ?, ?)", k, t, d, b);
            const auto nulls = Db::readRows("SELECT k, t, d, b FROM n", {}, [](const Db::Query& q) {
                return QString::number(q.value(0).toInt()) + ":" + (q.isNull(1) ? "N" : "'" + q.text(1) + "'") +
                       (q.isNull(2) ? "N" : "d") + (q.isNull(3) ? "N" : "b");
            });
            QCOMPARE(nulls, QStringList({"1:NNN", "2:NNN", "3:''NN", "4:'甲'db"}));
            QCOMPARE(Db::scalar("SELECT COUNT(*) FROM n WHERE t = ?", QStringLiteral("")).toInt(), 1);
            QCOMPARE(Db::scalar("SELECT COUNT(*) FROM n WHERE t IS NULL").toInt(), 2);
            // Days and moments compared with a datetime column: at 7.3 they
            // go as DATE and DATETIME2 values.
            QCOMPARE(Db::scalar("SELECT COUNT(*) FROM n WHERE d >= ? AND d < ?", QDate(2024, 2, 29), QDate(2024, 3, 1))
                         .toInt(),
                     1);
            QCOMPARE(
                Db::scalar("SELECT COUNT(*) FROM n WHERE d <= ?", QDateTime(QDate(2024, 2, 29), QTime(0, 0))).toInt(),
                1);
            QCOMPARE(Db::scalar("SELECT COUNT(*) FROM n WHERE d < ?", QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59)))
                         .toInt(),
                     0);
            QStringList types;
            for (const QJsonObject& rpc : server.requests("rpc"))
                for (const QJsonValue& t : rpc.value("types").toArray())
                    types << t.toString();
            QCOMPARE(types.contains("date"), edition == "2008");
            QCOMPARE(types.contains("datetime2"), edition == "2008");
        });
    }

    // The server answers the COMMIT and the connection then breaks (the
    // driver's return to autocommit fails): the work is saved and said so,
    // and the next statement runs on a new connection.
    void acknowledgedCommitIsSaved_data() { editions(); }
    void acknowledgedCommitIsSaved()
    {
        QFETCH(QString, edition);
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server, edition));
            Db::execute("CREATE TABLE c (k int, v nvarchar(10))");
            server.closeAfterNextCommit();
            try {
                Db::Transaction tx;
                Db::execute("INSERT INTO c (k, v) VALUES (?, ?)", 1, QStringLiteral("甲"));
                tx.commit();
            } catch (const Db::DbError& e) {
                QFAIL(qPrintable("a commit the server took reported as failed: " + e.text()));
            }
            QCOMPARE(server.requests("closed").size(), 1);
            QVERIFY(Db::shared().reopensOnUse());
            QCOMPARE(Db::scalar("SELECT v FROM c WHERE k = ?", 1).toString(), QStringLiteral("甲"));
            QCOMPARE(server.requests("login").size(), 2);
            QCOMPARE(Db::shared().dialect(), Db::Dialect::SqlServer);
        });
    }

    // A COMMIT left without an answer: its outcome is unknown and said so
    // (never "not saved"), within the driver's time-out for the transaction's
    // ends; the next statement runs on a new connection.
    void unansweredCommitIsUnknown_data() { editions(); }
    void unansweredCommitIsUnknown()
    {
        QFETCH(QString, edition);
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server, edition));
            Db::execute("CREATE TABLE c (k int, v nvarchar(10))");
            Connection::Reconnect(2);
            server.silence(QStringLiteral("COMMIT"));
            QElapsedTimer waited;
            waited.start();
            try {
                Db::Transaction tx;
                Db::execute("INSERT INTO c (k, v) VALUES (?, ?)", 1, QStringLiteral("甲"));
                tx.commit();
                QFAIL("a commit without an answer reported as saved");
            } catch (const Db::DbError& e) {
                QCOMPARE(e.kind(), Db::DbError::CommitUnknown);
                QVERIFY2(Db::userMessage(e).startsWith(Db::commitUnknownMessage()), qPrintable(Db::userMessage(e)));
                QVERIFY(!Db::userMessage(e).contains(QStringLiteral("未保存")));
            }
            QVERIFY2(waited.elapsed() < 2000 + 1500, qPrintable(QString::number(waited.elapsed())));
            QVERIFY(!server.requests("unanswered").isEmpty());
            QVERIFY(Db::scalar("SELECT COUNT(*) FROM c").isValid());
        });
    }

    // A write the server never answers, nor its cancel: it ends after the
    // command time-out and the bounded cancel, not after twice the time-out,
    // and the next statement runs on a new connection.
    void silentWriteEndsWithinItsBound()
    {
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server));
            Db::execute("CREATE TABLE w (k int, v nvarchar(10))");
            const int timeout = 5;
            Connection::Reconnect(timeout);
            server.silence(QStringLiteral("UPDATE w"));
            QElapsedTimer waited;
            waited.start();
            QVERIFY_THROWS_EXCEPTION(Db::DbError,
                                     Db::execute("UPDATE w SET v = ? WHERE k = ?", QStringLiteral("乙"), 1));
            const qint64 elapsed = waited.elapsed();
            QVERIFY2(elapsed >= timeout * 1000 && elapsed < (timeout + Db::Odbc::CancelSeconds + 1) * 1000,
                     qPrintable(QString::number(elapsed)));
            QCOMPARE(Db::scalar("SELECT COUNT(*) FROM w").toInt(), 0);
        });
    }

    // A lock another user holds outlasts the wait: the server's error comes
    // back as the client's busy message, after the command time-out.
    void lockWaitGivesTheBusyMessage()
    {
        routeCase([&] {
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
            QVERIFY2(waited.elapsed() >= 1000 && waited.elapsed() < 3000,
                     qPrintable(QString::number(waited.elapsed())));
            // The connection goes on.
            QCOMPARE(Db::scalar("SELECT 1").toInt(), 1);
        });
    }

    // A result that breaks after its first rows is an error, never its end,
    // whichever reader meets it: the rows then the server's error, or the
    // connection closed under it. The connection goes on (opened afresh
    // when it went).
    void brokenResultIsAnError_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("kind");
        for (const char* edition : {"2000", "2008"}) {
            const QString e = QString::fromLatin1(edition);
            QTest::addRow("%s: lock time-out", edition) << e << "1222" << 1222 << int(Db::DbError::LockTimeout);
            QTest::addRow("%s: deadlock victim", edition) << e << "1205" << 1205 << int(Db::DbError::LockTimeout);
            QTest::addRow("%s: conversion", edition) << e << "245" << 245 << int(Db::DbError::Other);
            QTest::addRow("%s: connection closed", edition) << e << "drop" << -1 << int(Db::DbError::Other);
        }
    }
    void brokenResultIsAnError()
    {
        QFETCH(QString, edition);
        QFETCH(QString, how);
        QFETCH(int, number);
        QFETCH(int, kind);
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server, edition));
            Db::execute("CREATE TABLE r (k int, v nvarchar(10))");
            for (int k = 1; k <= 5; ++k)
                Db::execute("INSERT INTO r (k, v) VALUES (?, ?)", k, QStringLiteral("R%1").arg(k, 4, 10, QChar('0')));
            const auto text = [](const Db::Query& q) { return q.text(1); };
            const QList<std::pair<const char*, std::function<void()>>> readers = {
                {"readRows", [&] { Db::readRows("SELECT k, v FROM r ORDER BY k", {}, text); }},
                {"readVector", [&] { Db::readVector("SELECT k, v FROM r ORDER BY k", {}, text); }},
                {"forEachRow", [&] { Db::forEachRow("SELECT k, v FROM r ORDER BY k", {}, text); }},
                {"readOneRow", [&] { Db::readOneRow("SELECT k, v FROM r ORDER BY k", {}, text); }},
                {"scalar", [&] { Db::scalar("SELECT k FROM r ORDER BY k"); }},
                {"takeRecordNumber",
                 [&] {
                     Db::Transaction tx;
                     Db::takeRecordNumber("r", "v", "R", 4);
                 }},
            };
            for (const auto& [name, read] : readers) {
                server.breakResult(QStringLiteral("FROM r"), 2, how);
                try {
                    read();
                    QFAIL(qPrintable(QStringLiteral("%1: the rows before the break taken for the result").arg(name)));
                } catch (const Db::DbError& e) {
                    if (number > 0)
                        QCOMPARE(e.number(), number);
                    QCOMPARE(int(e.kind()), kind);
                }
                QCOMPARE(Db::scalar("SELECT COUNT(*) FROM r").toInt(), 5);
            }
            QCOMPARE(server.requests("broken").size(), readers.size());
        });
    }

    // The deadlock victim's transaction is gone on the server after the
    // rows it read: a caller that goes on writes nothing on its own, and
    // the guard says the work was undone.
    void deadlockVictimLeavesNothingWritten_data() { editions(); }
    void deadlockVictimLeavesNothingWritten()
    {
        QFETCH(QString, edition);
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server, edition));
            Db::execute("CREATE TABLE d (k int, v nvarchar(10))");
            for (int k = 1; k <= 3; ++k)
                Db::execute("INSERT INTO d (k, v) VALUES (?, ?)", k, QStringLiteral("甲"));
            server.breakResult(QStringLiteral("FROM d"), 2, QStringLiteral("1205"));
            const int inserts = int(server.rpcTexts().filter(QStringLiteral("INSERT INTO d")).size());
            try {
                Db::Transaction tx;
                Db::execute("INSERT INTO d (k, v) VALUES (?, ?)", 4, QStringLiteral("乙"));
                try {
                    Db::readRows("SELECT k FROM d ORDER BY k", {}, [](const Db::Query& q) { return q.text(0); });
                    QFAIL("rows then a deadlock taken for the result");
                } catch (const Db::DbError& e) {
                    QCOMPARE(e.number(), 1205);
                    QCOMPARE(e.kind(), Db::DbError::LockTimeout);
                }
                Db::execute("INSERT INTO d (k, v) VALUES (?, ?)", 5, QStringLiteral("丙"));
                tx.commit();
                QFAIL("a transaction the server undid went on");
            } catch (const Db::DbError& e) {
                QVERIFY2(e.text().contains(QStringLiteral("撤销")), qPrintable(e.text()));
            }
            QCOMPARE(server.rpcTexts().filter(QStringLiteral("INSERT INTO d")).size(), inserts + 1);
            QCOMPARE(Db::scalar("SELECT COUNT(*) FROM d").toInt(), 3);
            transactionsAsTheEditionSends(server, edition);
            // At 7.3 the server tells the driver the transaction ended.
            QCOMPARE(server.requests("rolled back").size(), 1);
            QCOMPARE(server.requests("rolled back").front().value("envchange").toBool(), edition == "2008");
        });
    }

    // The connection breaks under a COMMIT before its answer: committed
    // or not, nobody knows, and it is said so (never "not saved"); the
    // next statement runs on a new connection.
    void commitBrokenUnderItIsUnknown_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("committed");
        for (const char* edition : {"2000", "2008"}) {
            QTest::addRow("%s: committed", edition) << QString::fromLatin1(edition) << true;
            QTest::addRow("%s: undone", edition) << QString::fromLatin1(edition) << false;
        }
    }
    void commitBrokenUnderItIsUnknown()
    {
        QFETCH(QString, edition);
        QFETCH(bool, committed);
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server, edition));
            Db::execute("CREATE TABLE c (k int, v nvarchar(10))");
            server.closeUnderNextCommit(committed);
            try {
                Db::Transaction tx;
                Db::execute("INSERT INTO c (k, v) VALUES (?, ?)", 1, QStringLiteral("甲"));
                tx.commit();
                QFAIL("a commit without an answer reported as saved");
            } catch (const Db::DbError& e) {
                QCOMPARE(e.kind(), Db::DbError::CommitUnknown);
                QVERIFY2(!Db::userMessage(e).contains(QStringLiteral("未保存")), qPrintable(Db::userMessage(e)));
            }
            QCOMPARE(server.requests("closed").size(), 1);
            QCOMPARE(Db::scalar("SELECT COUNT(*) FROM c").toInt(), committed ? 1 : 0);
            transactionsAsTheEditionSends(server, edition);
        });
    }

    // A server silent after the first rows: the fetch that waits is given
    // up after the command time-out and the bounded cancel, with the
    // message of a statement given up; the next statement runs on a new
    // connection.
    void silenceMidResultEndsWithinItsBound_data() { editions(); }
    void silenceMidResultEndsWithinItsBound()
    {
        QFETCH(QString, edition);
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server, edition));
            Db::execute("CREATE TABLE s (k int, v nvarchar(10))");
            for (int k = 1; k <= 3; ++k)
                Db::execute("INSERT INTO s (k, v) VALUES (?, ?)", k, QStringLiteral("甲"));
            const int timeout = 3;
            Connection::Reconnect(timeout);
            server.breakResult(QStringLiteral("FROM s"), 1, QStringLiteral("silent"));
            QElapsedTimer waited;
            waited.start();
            try {
                Db::readRows("SELECT k, v FROM s ORDER BY k", {}, [](const Db::Query& q) { return q.text(1); });
                QFAIL("a result cut short by silence taken for the result");
            } catch (const Db::DbError& e) {
                QVERIFY2(e.text().startsWith(QStringLiteral("服务器在%1秒内没有回应").arg(timeout)),
                         qPrintable(e.text()));
            }
            const qint64 elapsed = waited.elapsed();
            QVERIFY2(elapsed >= timeout * 1000 && elapsed < (timeout + Db::Odbc::CancelSeconds + 1) * 1000,
                     qPrintable(QString::number(elapsed)));
            QCOMPARE(Db::scalar("SELECT COUNT(*) FROM s").toInt(), 3);
        });
    }

    // Money comes back exact to its last digit over the money type's
    // whole range, 16 digits and more included.
    void moneyReadsExactly()
    {
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server));
            Db::execute("CREATE TABLE m (k int, v money)");
            const QStringList amounts = {"12345678901234.5600", "922337203685477.5807", "-922337203685477.5808",
                                         "0.0001", "1235.0000"};
            for (int k = 0; k < amounts.size(); ++k)
                Db::execute("INSERT INTO m (k, v) VALUES (?, ?)", k, amounts[k]);
            const QStringList read = Db::readRows("SELECT v FROM m ORDER BY k", {}, [](const Db::Query& q) {
                const StoredMoney m = q.money(0);
                return m.amount() ? m.amount()->toString(4) : QStringLiteral("unreadable");
            });
            QCOMPARE(read, amounts);
        });
    }

    // The test server declares columns as the server does: a varchar(10)
    // as VARCHAR of 10 and an nvarchar(10) as WVARCHAR of 10 characters.
    void declaredTypesReadBack()
    {
        routeCase([&] {
            Fixture f;
            TdsTestServer server;
            QVERIFY(signIn(f, server));
            Db::execute("CREATE TABLE t (a varchar(10), b nvarchar(10))");
            Db::Query q(Db::shared(), "SELECT a, b FROM t");
            q.exec();
            SQLHANDLE stmt = Db::Odbc::statementHandle(q.raw());
            QVERIFY(stmt);
            QList<std::pair<int, int>> described;
            for (SQLUSMALLINT column : {1, 2}) {
                SQLWCHAR name[64];
                SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
                SQLULEN size = 0;
                QVERIFY(SQL_SUCCEEDED(
                    SQLDescribeColW(stmt, column, name, 64, &nameLength, &type, &size, &digits, &nullable)));
                described << std::make_pair(int(type), int(size));
            }
            q.finish();
            QCOMPARE(described, (QList<std::pair<int, int>>{{SQL_VARCHAR, 10}, {SQL_WVARCHAR, 10}}));
        });
    }
};

QTEST_MAIN(TestServerRoute)
#include "tst_server_route.moc"
