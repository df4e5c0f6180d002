#pragma once
// The connection: one type for the embedded SQLite file and the firm's SQL
// Server (through ODBC), the shared connection the screens' queries run
// on, and the statement trace.

#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Db {

namespace Odbc {
class Watch;
} // namespace Odbc

// The statement trace: each statement's text and its time in
// milliseconds, at debug level, off unless enabled (QT_LOGGING_RULES=
// "karsodel.sql.debug=true"). Bound values and connection texts are never
// logged.
Q_DECLARE_LOGGING_CATEGORY(sqlTrace)

// Where a connection really goes. The shell keeps the connection string as
// text; the opening itself uses this.
struct Target {
    enum Kind { None, SqliteFile, Odbc } kind = None;
    QString sqlitePath;     // SqliteFile
    QString odbcConnection; // Odbc: the escaped ODBC connection text
};

class Query;

// One statement at a time on a connection: the server's driver (no several
// open results on a connection) refuses a statement, and a transaction's
// start, while another query on the connection still has unread results. A
// query that gave a result is unread until next() gives false, finish(), it
// runs again or it ends; commit and rollback drain it. The test build
// (KARSODEL_ONE_RESULT_CHECK) throws a DbError naming both statements where
// the server would refuse; other builds only keep the account.
class DbConnection {
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // The connection text as the client keeps it (never shown or logged).
    QString ConnectionString;
    // Seconds; 0 means no limit.
    int ConnectionTimeout = 15;
    int CommandTimeout = 30;

    Target target;

    void Open(); // throws DbError
    void Close();
    // Close() then Open(), as a pool does it: an embedded file's handle is
    // kept, with its prepared statements and generation, while nothing could
    // tell the two apart (the path still names the file it opened, no
    // transaction or unread result, no failure of the file, the optimizer's
    // statistics unchanged); the command time-out takes effect either way.
    // Close() itself always lets the file go. Throws DbError.
    void reconnect();
    bool isOpen() const;
    // True while the server connection waits to be opened afresh by its
    // next statement or transaction: a transaction's end left it in an
    // unknown state (the return to autocommit after a COMMIT the server
    // took failed, or the answer never came), or the watch broke it.
    bool reopensOnUse() const { return reopenOnUse_; }
    Dialect dialect() const { return dialect_; }
    QSqlDatabase& db() { return db_; }
    const QString& name() const { return name_; }

    // True while a Transaction holds this connection.
    bool inTransaction() const { return txDepth_ > 0; }

    // Counts the openings of this object. Statements prepared on it die
    // when it closes; whoever keeps one across calls prepares it again once
    // the generation has changed.
    int generation() const { return generation_; }

private:
    friend class Transaction;
    friend class Query;
    friend void executeScript(DbConnection& conn, const QString& script);
    void rollbackNow();
    // A statement of this connection failed with `e` (`cutOff`: the watch
    // broke the connection): what it leaves of the transaction and the
    // connection.
    void statementFailed(const DbError& e, bool cutOff);
    // Open, or opened again when a commit left it to be; throws DbError.
    void ensureOpen();
    // Closed now, opened again on its next use.
    void reopenLater();
    // Throws where the server's driver would refuse `sql` (another query's
    // result unread); `self` is the query about to run, if any.
    void checkNothingUnread(const QString& sql, const Query* self = nullptr) const;
    // The unread results are drained (commit, rollback).
    void drainUnread();
    // Whether reconnect() may keep the embedded file's handle.
    bool keepsHandleOnReconnect();
    // An embedded file's statement failed with SQLite's `code`.
    void sqliteFailed(int code);
    Query* unread_ = nullptr;
    // Statements kept prepared between their runs (Query::keepPrepared),
    // by text; each is taken out while a query runs it.
    QHash<QString, QSqlQuery> kept_;
    QString name_;
    QSqlDatabase db_;
    Dialect dialect_ = Dialect::Sqlite;
    int txDepth_ = 0;
    bool txBroken_ = false;
    // The server undid the transaction or the connection went (a deadlock
    // victim, a connection lost): a statement run after it would land on
    // its own, so none runs until the guard ends.
    bool txLost_ = false;
    bool added_ = false;
    bool reopenOnUse_ = false;
    int generation_ = 0;
    // The embedded file the handle opened (its device and inode), a failure
    // of the file or the handle since, and the optimizer's statistics as the
    // first kept reconnect found them (empty: not read yet).
    std::optional<std::pair<quint64, quint64>> openedFile_;
    bool handleFailed_ = false;
    QByteArray statistics_;
    // Server connections: ends a call that outlasts its time-out.
    std::unique_ptr<Odbc::Watch> watch_;
};

// The shared connection every screen's queries run on (replaced at every
// sign-in). Before the first setShared it is a connection that was never
// opened.
DbConnection& shared();
std::shared_ptr<DbConnection> sharedPointer();
// Makes `conn` the shared connection (null: a fresh unopened one). The
// previous one closes once nothing else holds it.
void setShared(std::shared_ptr<DbConnection> conn);

// What an ODBC connection text to the SQLite driver gets added so that its
// lock waits end after the command time-out (0: its longest wait); empty
// for other drivers, whose lock waits the session setup ends.
QString sqliteDriverLockWait(const QString& odbcConnection, int commandTimeoutSeconds);
// What it gets added so that whole numbers come at 64 bits ("BigInt=1;";
// the driver gives an INTEGER column as a 32-bit integer otherwise); empty
// for other drivers. Its numbers are read as decimal text besides (the
// connection's numerical precision), so that a stored text is never read
// by its leading digits.
QString sqliteDriverWholeNumbers(const QString& odbcConnection);
// What the connections do, for the tools that replay or inspect a screen's
// reads (the benchmarks, the plan check): a statement run, with the values
// it was bound with (as they went to the driver), or a connection opened
// (again). Nothing is recorded unless a recorder is set; it is never set in
// the client.
struct TraceEvent {
    enum Kind { Statement, Opened } kind = Statement;
    QString sql;
    std::vector<QVariant> values;
};
// Sets the recorder (null: none).
void setTraceRecorder(std::function<void(const TraceEvent&)> recorder);

// Runs a script of ';'-separated statements (used for schema files).
void executeScript(DbConnection& conn, const QString& script);

} // namespace Db
