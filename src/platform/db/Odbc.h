#pragma once
// The server route below Qt's ODBC driver, for the data layer only: what
// FreeTDS is told besides the connection text, values bound on a statement
// by hand, rows read from it by hand, the ends of a transaction on the
// connection, and a watch that bounds a call the server never answers.

#include "platform/db/Db.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <condition_variable>
#include <mutex>
#include <sql.h>
#include <sqlext.h>
#include <thread>
#include <vector>

namespace Db::Odbc {

// The ODBC statement handle of a prepared query; null for another driver.
SQLHANDLE statementHandle(QSqlQuery& q);
// The ODBC connection handle of an open database; null for another driver.
SQLHANDLE connectionHandle(QSqlDatabase& db);

// The statement time-out, set on the statement's handle (the driver layer
// offers no setting for it).
void setStatementTimeout(QSqlQuery& q, int seconds);

// The DRIVER an ODBC connection text names.
QString driverName(const QString& odbcConnection);
// What FreeTDS is told besides the connection text (empty for another
// driver): UTF-8 as its client character set, and its Timeout, the wait
// of a statement that carries no time-out of its own.
QString freeTdsOptions(const QString& odbcConnection, int commandTimeoutSeconds);

// The diagnostics of a failed call on a handle: the driver's number and
// text, and the state (SQLSTATE) of its first record.
struct Diagnostics {
    int number = -1;
    QString state;
    QString text;
    // The connection broke or its answer never came (08xxx, a time-out).
    bool connectionLost() const;
    DbError error(Dialect d) const;
};
Diagnostics diagnostics(SQLSMALLINT handleType, SQLHANDLE handle);
// The driver holds the connection for broken (SQL_ATTR_CONNECTION_DEAD),
// whatever the state its last failure gave.
bool connectionDead(QSqlDatabase& db);

// One value as the server receives it, bound on the statement by hand. It
// must live until the statement has run.
struct BoundValue {
    QByteArray data;
    SQLLEN indicator = 0;
};
// Binds `v` (Null when isNullValue says so) as parameter `n`.
SQLRETURN bindValue(SQLHANDLE stmt, SQLUSMALLINT n, const QVariant& v, BoundValue& b);

// The columns of a result read from its statement by hand, each row's in
// column order as far as they are asked for, so that a text comes whole
// whatever the column's declared width. Qt's driver reads nothing of a row
// then: it would read the same columns again, narrow.
class Watch;
class Rows {
public:
    // On `d`'s connection: the SQLite driver's numbers are read as the
    // text it holds for them, so that a value stored in a number's column
    // that is no number (a text, a BLOB, a non-finite REAL) reaches the
    // reader as stored, never as the driver's conversion of it.
    explicit Rows(Dialect d) : dialect_(d) {}
    // A new result on `stmt` (null: none): its columns described. Each
    // value's reading is bounded by `watch` after `seconds` (0: no bound).
    void start(SQLHANDLE stmt, Watch* watch = nullptr, int seconds = 0);
    // The statement moved to its next row.
    void nextRow();
    bool active() const { return stmt_ != nullptr; }
    int columnCount() const { return int(columns_.size()); }
    // -1 when no column has that name (letter case ignored).
    int indexOf(const QString& name) const;
    // The value of column `i` (from 0) of the current row; throws DbError
    // when the driver cannot give it.
    const QVariant& value(int i);
    // The watch broke the connection while a value was read.
    bool cutOff() const { return cutOff_; }

private:
    struct Column {
        QString name;
        SQLSMALLINT type = 0;
    };
    QVariant read(int i);
    Dialect dialect_;
    SQLHANDLE stmt_ = nullptr;
    Watch* watch_ = nullptr;
    int seconds_ = 0;
    bool cutOff_ = false;
    std::vector<Column> columns_;
    std::vector<QVariant> row_;
    int read_ = 0;
};

// The transaction's ends on a server connection, through the connection's
// handle rather than Qt's driver, so that a failure is told by when it
// came: before the server answered the COMMIT, or after.
bool beginTransaction(QSqlDatabase& db, Diagnostics& failure);
enum class Ended {
    Done,             // the server took it and the connection is back in autocommit
    DoneButUnsettled, // the server took it; the return to autocommit failed
    Refused,          // the server answered with an error: nothing ended
    NoAnswer,         // no answer came: committed or not, nobody knows
};
Ended endTransaction(QSqlDatabase& db, bool commit, Diagnostics& failure);

// Seconds a cancelled call may still wait for the server's acknowledgement
// before the watch breaks the connection.
constexpr int CancelSeconds = 2;

// Ends a call to the server that outlasts its time-out and a bounded
// cancel. FreeTDS cancels a statement after its time-out and then waits as
// long again for the server to take the cancel; this watch shuts the
// connection's socket once the bound has passed, as the driver's own second
// time-out would, so the call returns with the connection lost.
class Watch {
public:
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // The sockets of the process to the servers, before a connection opens.
    static std::vector<int> serverSockets();
    // Watches the socket the connection opened: the one of serverSockets()
    // not in `before`; none when that is not exactly one.
    void follow(const std::vector<int>& before);
    void stop();

    // While one lives, the call it guards ends after `seconds` (0: no end)
    // plus the bounded cancel. Cheap enough for every fetch and every
    // value read: the watch's thread is woken only when it sleeps unarmed.
    class Guard {
    public:
        Guard(Watch& w, int seconds);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        // The watch broke the connection during the call.
        bool fired() const;

    private:
        Watch& w_;
        bool armed_;
    };

private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    int socket_ = -1;
    QByteArray peer_;
    bool armed_ = false;
    bool idle_ = false; // the thread waits for an arming, with no deadline
    bool fired_ = false;
    bool quit_ = false;
    std::chrono::steady_clock::time_point deadline_;
};

} // namespace Db::Odbc
