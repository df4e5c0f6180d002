// The server connection below Qt's ODBC driver: what FreeTDS is told, the
// driver's diagnostics, the transaction's ends, and the watch that bounds a
// call the server never answers.

#include "platform/db/Odbc.h"

#include <QDir>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Db::Odbc {

QString driverName(const QString& odbcConnection)
{
    static const QRegularExpression driver(QStringLiteral("(?:^|;)\\s*DRIVER\\s*=\\s*\\{?([^};]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return driver.match(odbcConnection).captured(1);
}

// The client character set is UTF-8 whatever the machine's locale: the
// statements' text and the names of their columns reach FreeTDS narrow
// through Qt's driver, which writes them as UTF-8. Its Timeout bounds the
// statements that carry no time-out of their own: those Qt's driver sends
// while it opens the connection, the dialect probe and the session setup
// (plain batches, which take no statement attribute through Qt), and the
// transaction's ends. A statement of these that gets no answer is given up
// after it, and one of the first three after as long again when the cancel
// is not taken either: half the command time-out each, so that such a
// statement ends within the command time-out.
QString freeTdsOptions(const QString& odbcConnection, int commandTimeoutSeconds)
{
    if (!driverName(odbcConnection).contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive))
        return QString();
    const bool closed = odbcConnection.trimmed().endsWith(QLatin1Char(';'));
    QString out = (closed ? QString() : QStringLiteral(";")) + QStringLiteral("ClientCharset=UTF-8;");
    if (commandTimeoutSeconds > 0)
        out += QStringLiteral("Timeout=%1;").arg((commandTimeoutSeconds + 1) / 2);
    return out;
}

} // namespace Db::Odbc

namespace Db {

QString sqliteDriverLockWait(const QString& odbcConnection, int commandTimeoutSeconds)
{
    if (!Odbc::driverName(odbcConnection).contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return QString();
    // The driver waits its Timeout for a lock, then runs the statement again
    // and waits once more: each wait gets half the command time-out, so the
    // whole wait ends after it. 0 stands for the driver's longest wait.
    const int ms = commandTimeoutSeconds <= 0 ? 1000000 : std::max(1, commandTimeoutSeconds * 500);
    const bool closed = odbcConnection.trimmed().isEmpty() || odbcConnection.trimmed().endsWith(QLatin1Char(';'));
    return (closed ? QString() : QStringLiteral(";")) + QStringLiteral("Timeout=%1;").arg(ms);
}

QString sqliteDriverWholeNumbers(const QString& odbcConnection)
{
    return Odbc::driverName(odbcConnection).contains(QLatin1String("SQLite"), Qt::CaseInsensitive)
               ? QStringLiteral("BigInt=1;")
               : QString();
}

} // namespace Db

namespace Db::Odbc {

bool Diagnostics::connectionLost() const
{
    // S1T00: the time-out's state under ODBC 2, which Qt's driver asks for.
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("HYT00") ||
           state == QLatin1String("HYT01") || state == QLatin1String("S1T00");
}

bool connectionDead(QSqlDatabase& db)
{
    SQLHANDLE dbc = connectionHandle(db);
    SQLUINTEGER dead = SQL_CD_FALSE;
    return dbc && SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr)) &&
           dead == SQL_CD_TRUE;
}

DbError Diagnostics::error(Dialect d) const
{
    const QString t = text.isEmpty() ? QStringLiteral("数据库错误") : text;
    return DbError(t, number, errorKind(number, t, d));
}

Diagnostics diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    Diagnostics out;
    QStringList texts;
    for (SQLSMALLINT record = 1; handle; ++record) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                          SQLSMALLINT(std::size(message)), &length)))
            break;
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(message),
                                                std::min<qsizetype>(length, qsizetype(std::size(message)) - 1))
                                 .trimmed();
        if (record == 1) {
            out.state = QString::fromUtf16(reinterpret_cast<const char16_t*>(state), SQL_SQLSTATE_SIZE);
            out.number = native;
        }
        if (!text.isEmpty() && !texts.contains(text))
            texts << text;
    }
    out.text = texts.join(QLatin1Char(' '));
    return out;
}

bool beginTransaction(QSqlDatabase& db, Diagnostics& failure)
{
    SQLHANDLE dbc = connectionHandle(db);
    if (!dbc)
        return db.transaction();
    if (SQL_SUCCEEDED(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                        SQL_IS_UINTEGER)))
        return true;
    failure = diagnostics(SQL_HANDLE_DBC, dbc);
    return false;
}

// The driver ends the transaction in one batch and returns to autocommit in
// a second. The first is what tells the outcome: taken, refused by the
// server, or left without an answer (its time-out, a broken connection).
// Once the server took it, a failure of the second leaves the work done.
Ended endTransaction(QSqlDatabase& db, bool commit, Diagnostics& failure)
{
    SQLHANDLE dbc = connectionHandle(db);
    if (!dbc)
        return (commit ? db.commit() : db.rollback()) ? Ended::Done : Ended::Refused;
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, commit ? SQL_COMMIT : SQL_ROLLBACK))) {
        failure = diagnostics(SQL_HANDLE_DBC, dbc);
        // A connection that broke under it leaves the outcome unknown
        // whatever the state says (FreeTDS gives 01000, "Unexpected EOF"):
        // the server may have committed before it went.
        return failure.connectionLost() || connectionDead(db) ? Ended::NoAnswer : Ended::Refused;
    }
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                                         SQL_IS_UINTEGER))) {
        failure = diagnostics(SQL_HANDLE_DBC, dbc);
        return Ended::DoneButUnsettled;
    }
    return Ended::Done;
}

namespace {

// The two ends of a stream socket of the Internet, which name its
// connection; empty for any other descriptor.
QByteArray peerOf(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
        return QByteArray();
    int type = 0;
    socklen_t typeSize = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || type != SOCK_STREAM)
        return QByteArray();
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
        (peer.ss_family != AF_INET && peer.ss_family != AF_INET6))
        return QByteArray();
    sockaddr_storage local{};
    socklen_t localSize = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(&peer), qsizetype(size)) +
           QByteArray(reinterpret_cast<const char*>(&local), qsizetype(localSize));
}

} // namespace

std::vector<int> Watch::serverSockets()
{
    std::vector<int> out;
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& name : fds) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        if (ok && !peerOf(fd).isEmpty())
            out.push_back(fd);
    }
    return out;
}

Watch::Watch() = default;

Watch::~Watch()
{
    stop();
}

void Watch::follow(const std::vector<int>& before)
{
    stop();
    std::vector<int> opened;
    for (int fd : serverSockets())
        if (std::find(before.begin(), before.end(), fd) == before.end())
            opened.push_back(fd);
    if (opened.size() != 1)
        return;
    socket_ = opened.front();
    peer_ = peerOf(socket_);
    quit_ = false;
    thread_ = std::thread([this] { run(); });
}

void Watch::stop()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
    socket_ = -1;
}

void Watch::run()
{
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (!armed_) {
            idle_ = true;
            wake_.wait(lock);
            idle_ = false;
            continue;
        }
        // A guard that ends and a next one that starts before this deadline
        // move it on without waking the thread.
        const auto deadline = deadline_;
        wake_.wait_until(lock, deadline);
        if (armed_ && std::chrono::steady_clock::now() >= deadline_) {
            // The descriptor is still the connection's (nothing reused it).
            if (peerOf(socket_) == peer_) {
                ::shutdown(socket_, SHUT_RDWR);
                fired_ = true;
            }
            armed_ = false;
        }
    }
}

Watch::Guard::Guard(Watch& w, int seconds) : w_(w), armed_(seconds > 0 && w.thread_.joinable())
{
    if (!armed_)
        return;
    bool wake = false;
    {
        std::lock_guard lock(w_.mutex_);
        w_.deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + CancelSeconds);
        w_.armed_ = true;
        w_.fired_ = false;
        wake = w_.idle_;
    }
    if (wake)
        w_.wake_.notify_one();
}

bool Watch::Guard::fired() const
{
    if (!armed_)
        return false;
    std::lock_guard lock(w_.mutex_);
    return w_.fired_;
}

Watch::Guard::~Guard()
{
    if (!armed_)
        return;
    std::lock_guard lock(w_.mutex_);
    w_.armed_ = false;
}

} // namespace Db::Odbc
