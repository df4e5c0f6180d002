#pragma once
// The data layer: one connection type for the embedded SQLite file and the
// firm's SQL Server (through ODBC), queries with bound values only, exact
// dates and amounts, transactions and record numbering.

#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Db {

enum class Dialect { Sqlite, SqlServer };

namespace Odbc {
class Rows;
class Watch;
} // namespace Odbc

// The statement trace: each statement's text and its time in
// milliseconds, at debug level, off unless enabled (QT_LOGGING_RULES=
// "karsodel.sql.debug=true"). Bound values and connection texts are never
// logged.
Q_DECLARE_LOGGING_CATEGORY(sqlTrace)

// A database error, carrying the driver's text. Screens show it.
class DbError : public std::runtime_error {
public:
    // What went wrong, where the screens say it in their own words.
    enum Kind {
        Other,
        LockTimeout, // another user's lock outlasted the wait (busy, 1222, 1205)
        TooLong,     // text longer than its column (8152)
        BadText,     // text that cannot be stored unchanged (lone surrogate)
        // The server's answer to the COMMIT never came: the work may or may
        // not be saved, and the screen says so rather than "not saved".
        CommitUnknown,
        // An amount the database cannot keep exactly (more than 15
        // significant digits on the embedded file): refused at its binding,
        // the error's text "金额超出范围".
        AmountOutOfRange,
        // The database's disk is full: the error's text "磁盘已满".
        DiskFull,
    };
    explicit DbError(const QString& text, int number = -1, Kind kind = Other)
        : std::runtime_error(text.toStdString()), text_(text), number_(number), kind_(kind)
    {
    }
    const QString& text() const { return text_; }
    int number() const { return number_; }
    Kind kind() const { return kind_; }

private:
    QString text_;
    int number_;
    Kind kind_;
};

// What a driver's error number (and text) means on that database.
DbError::Kind errorKind(int number, const QString& text, Dialect d);

// The text a screen shows for an error: the system's own words for a lock
// wait that ran out, a text too long, a full disk or a commit whose outcome is unknown,
// followed by the driver's text; otherwise the driver's text alone.
QString userMessage(const DbError& e);
// What a screen says of a full disk: "磁盘已满" (the file layer's words).
QString diskFullText();
// What a screen says of a commit whose outcome is unknown: the work may be
// saved; the clerk refreshes before trying again.
QString commitUnknownMessage();
// "<number><separator><description>", the number left out when the driver
// gives none.
QString errorNumberAndText(const DbError& e, const QString& separator = QString());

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

// The statements run on a server connection right after it opens, each as a
// plain batch (a SET inside a procedure call ends with it): lock waits end
// just before the command time-out (0: wait without end), and text and
// image values come whole (a text size the driver set at login could cut
// them short).
QStringList serverSessionSetup(int commandTimeoutSeconds);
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
// The batch insertReturningId sends to the server for `insertSql`.
QString serverInsertBatch(const QString& insertSql);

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

// Null on both databases: an invalid or null QVariant, a null QString or
// QByteArray, an invalid QDate, QDateTime or QTime. The empty text is no
// Null: '' stays ''.
bool isNullValue(const QVariant& v);
// Binding helpers: dates go to SQLite as sortable text; a value
// isNullValue calls Null goes as Null.
QVariant bindValue(const QVariant& v, Dialect d);

// Reading helpers for column values of either backend. A stored text
// "yyyy-MM-dd" (with " HH:mm:ss" or anything after) is read in place, as
// lists read thousands; other forms go through Qt's parsers. A day that
// does not exist reads as no date.
QDate toDate(const QVariant& v);
// In the local time zone.
QDateTime toDateTime(const QVariant& v);
// The day and time of day as stored, in no time zone: for a value only
// shown, so that no row of a list asks for the local offset. A day without
// a time reads midnight; no date, an invalid day.
struct DayAndTime {
    QDate day;
    QTime time;
};
DayAndTime toDayAndTime(const QVariant& v);
// Null as empty text; numbers as the server's client would show them.
QString toText(const QVariant& v);
bool toBool(const QVariant& v);

// A statement's text and the place in the source that hands it to the data
// layer (the server-dialect log names the place). Made from the text where
// a caller passes it.
struct Statement {
    Statement(const QString& text, std::source_location site = std::source_location::current()) : text(text), site(site)
    {
    }
    Statement(const char* text, std::source_location site = std::source_location::current())
        : text(QString::fromUtf8(text)), site(site)
    {
    }
    QString text;
    std::source_location site;
    // What the server receives in its place when that is not the text with
    // its dialect pieces rendered for the server; empty for a statement
    // only SQLite receives.
    std::optional<QString> serverText;
};

// "<sum>, <unreadable>": a sum of amounts in a select list, read back with
// Query::moneySum. The sum (exactSum) comes as decimal text whatever type a
// driver would give a number, and takes the amounts within the money range
// alone; the second column (unreadableAmount) looks at every value of the
// sum and gives one that is no amount (see Money::fromVariant) or one past
// the range, null when there is none: the embedded file's own SUM takes a
// text as 0 or its leading digits, a non-finite sum as Null, and fails
// past its integer range. On the server its money and numeric columns hold
// amounts only: null there. A scalar subquery asks for the two in two
// subqueries. `expr` is fixed text.
QString moneySum(const QString& expr, Dialect d);
QString moneySum(const QString& expr);
// The first column of moneySum alone (an aggregate).
QString exactSum(const QString& expr, Dialect d);
QString exactSum(const QString& expr);
// The second column of moneySum alone (an aggregate).
QString unreadableAmount(const QString& expr, Dialect d);
QString unreadableAmount(const QString& expr);
// A sum and its unreadable value, as the two columns give them.
StoredMoney readMoneySum(const QVariant& sum, const QVariant& unreadable, Dialect d);

// An amount as a value to bind among others (its decimal text), refused as
// Query::bind(Money) refuses one the shared connection's database cannot keep
// exactly; none is Null.
QVariant amountValue(const Money& m);
QVariant amountValue(const std::optional<Money>& m);

// A prepared statement with positional '?' values.
class Query {
public:
    explicit Query(const Statement& sql);
    Query(DbConnection& conn, const Statement& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Text that is not valid UTF-16 (a lone surrogate) is refused with a
    // DbError of kind BadText rather than stored changed.
    Query& bind(const QVariant& v);
    Query& bind(const QString& s) { return bind(QVariant(s)); }
    Query& bind(const char* s) { return bind(QVariant(QString::fromUtf8(s))); }
    // An amount the connection's database cannot keep exactly is refused
    // (DbError AmountOutOfRange), so the write stores nothing.
    Query& bind(const Money& m);
    Query& bind(const QDate& d) { return bind(QVariant(d)); }
    Query& bind(const QDateTime& d) { return bind(QVariant(d)); }
    Query& bind(int v) { return bind(QVariant(v)); }
    Query& bind(qint64 v) { return bind(QVariant(v)); }
    Query& bind(bool v) { return bind(QVariant(v ? 1 : 0)); }
    template <typename... Ts> Query& binds(const Ts&... vs)
    {
        (bind(vs), ...);
        return *this;
    }

    // The statement stays prepared on the embedded file's connection once
    // this query ends, for the next query of the same text: for a statement
    // run again and again, whose preparing costs as much as its run. Its
    // columns must be named (no "*"), so that its result keeps its shape
    // when the table changes. Before exec.
    Query& keepPrepared()
    {
        keep_ = true;
        return *this;
    }

    // Runs the statement; throws DbError. Re-running keeps the preparation.
    Query& exec();
    // Binds the given values (replacing earlier ones) and runs again.
    template <typename... Ts> Query& run(const Ts&... vs)
    {
        values_.clear();
        (bind(vs), ...);
        return exec();
    }

    // The next row; false at the result's end, which ends its reading. A
    // fetch that fails throws the driver's DbError (an error after some
    // rows, a connection lost or given up mid-result): a broken result is
    // never taken for its end.
    bool next();
    // Ends the reading of the result (its rows are no longer wanted), so
    // that other statements can run on the connection.
    void finish();
    // The same after checking that the rest of the result holds no error
    // (an error after the rows read throws, as next() would): on the
    // server the driver skips the rows left, reading them off the
    // connection; the embedded file's reading just ends.
    void finishChecked();
    // The current row's values. On the server the data layer reads them
    // from the statement itself (Odbc::Rows): text wide and whole.
    QVariant value(int i) const;
    QVariant value(const QString& name) const;
    QString text(int i) const { return toText(value(i)); }
    QString text(const QString& name) const { return toText(value(name)); }
    // An amount: Null reads 0, a value that is no amount is unreadable.
    StoredMoney money(int i) const { return Money::fromVariant(value(i), conn_.dialect()); }
    StoredMoney money(const QString& name) const { return Money::fromVariant(value(name), conn_.dialect()); }
    // A sum of amounts read with its unreadable value (Db::moneySum):
    // unreadable or out of range, naming that value, when there is one.
    StoredMoney moneySum(int sum, int unreadable) const
    {
        return readMoneySum(value(sum), value(unreadable), conn_.dialect());
    }
    // A count (份数, 数量): Null reads 0, a value that is no count is
    // unreadable, one past the server's int out of range.
    StoredCount count(int i) const { return StoredCount::fromVariant(value(i), conn_.dialect()); }
    QDate dateAt(int i) const { return toDate(value(i)); }
    QDateTime dateTimeAt(int i) const { return toDateTime(value(i)); }
    bool isNull(int i) const;
    bool isNull(const QString& name) const;
    int columnCount() const;
    int numRowsAffected() const { return q_.numRowsAffected(); }
    // The batch's next result (an insert batch's ID after its row count).
    bool nextResult();
    bool isSelect() const { return q_.isSelect(); }
    // Qt's query under it: its rows are read through this object only.
    QSqlQuery& raw() { return q_; }

    const QString& sql() const { return sql_; }

private:
    friend class DbConnection;
    // Throws the statement's error; `connectionCut`: the watch ended it.
    [[noreturn]] void fail(bool connectionCut = false);
    // Throws `e` as fail does.
    [[noreturn]] void fail(DbError e, bool connectionCut);
    // A value of the current row read by hand; a failure throws as fail.
    QVariant rowValue(int i) const;
    void setUnread(bool unread);
    DbConnection& conn_;
    QString sql_;
    std::source_location site_;
    std::optional<QString> serverText_;
    // The bound types last written to the server-dialect log (a statement
    // is written again for each other combination).
    std::optional<QStringList> loggedTypes_;
    QSqlQuery q_;
    // The server's rows, read by hand (null on SQLite).
    std::unique_ptr<Odbc::Rows> rows_;
    std::vector<QVariant> values_;
    bool prepared_ = false;
    int preparedOn_ = 0; // the connection's generation it was prepared on
    bool keep_ = false;
    bool unread_ = false;  // the connection's unread query is this one
    bool drained_ = false; // its rest was drained by a commit or rollback
};

// For tests: while one lives, every statement run records the values bound
// to it as the caller gave them (a date stays a date, before the SQLite
// text it becomes).
class ValueRecorder {
public:
    ValueRecorder();
    ~ValueRecorder();
    ValueRecorder(const ValueRecorder&) = delete;
    ValueRecorder& operator=(const ValueRecorder&) = delete;
    struct Run {
        QString sql;
        QVariantList values;
    };
    const QList<Run>& runs() const { return runs_; }
    // The values of each run whose statement contains `text`.
    QList<QVariantList> valuesOf(const QString& text) const;

private:
    friend class Query;
    static ValueRecorder* active_;
    ValueRecorder* previous_;
    QList<Run> runs_;
};

// Runs one statement; returns the rows it changed.
template <typename... Ts> int execute(const Statement& sql, const Ts&... vs)
{
    Query q(sql);
    (q.bind(vs), ...);
    q.exec();
    return q.numRowsAffected();
}

// The first row of a run query turned into a value by `map`, or nothing
// without rows; the reading ends with it (Query::finishChecked), so the
// next statement can run.
template <typename F> auto readOneRow(Query& q, F map) -> std::optional<std::invoke_result_t<F&, const Query&>>
{
    std::optional<std::invoke_result_t<F&, const Query&>> out;
    try {
        if (q.next())
            out.emplace(map(static_cast<const Query&>(q)));
    } catch (...) {
        q.finish();
        throw;
    }
    // An error after the first row is the statement's error all the same.
    q.finishChecked();
    return out;
}

// The same for a statement run here with `values`.
template <typename F>
auto readOneRow(const Statement& sql, const QVariantList& values, F map, DbConnection& conn = shared())
    -> std::optional<std::invoke_result_t<F&, const Query&>>
{
    Query q(conn, sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    return readOneRow(q, map);
}

// First column of the first row of a run query, or an invalid QVariant
// without rows; the reading ends with it.
QVariant scalar(Query& q);

// First column of the first row, or an invalid QVariant without rows.
template <typename... Ts> QVariant scalar(const Statement& sql, const Ts&... vs)
{
    Query q(sql);
    (q.bind(vs), ...);
    q.exec();
    return scalar(q);
}

// All or nothing. On SQLite the write lock is taken at the start, so record
// numbers read inside cannot be taken by another client meanwhile. Nested
// guards join the outer transaction. commit() returns once the server took
// the COMMIT (a connection that breaks after that leaves the work saved);
// it throws a DbError of kind CommitUnknown when no answer came, and any
// other DbError when the work was undone.
class Transaction {
public:
    explicit Transaction(DbConnection& conn = shared());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    DbConnection& conn_;
    bool outer_;
    bool done_ = false;
};

// SQL pieces that differ between the two servers. Only fixed text comes in.
// On SQLite each carries its server form in a comment (ServerForm.h).
struct Sql {
    // "SELECT TOP n ..." on the server; empty on SQLite.
    static QString top(int n, Dialect d);
    // " LIMIT n" on SQLite; empty on the server.
    static QString limit(int n, Dialect d);
    // Table hint holding the read rows until commit (server only).
    static QString updateLock(Dialect d);
    // Length of a text expression.
    static QString len(const QString& expr, Dialect d);
    // Where the text `needle` first occurs in `haystack`, from 1; 0 when it
    // does not or is empty, as on the server (both expressions).
    static QString position(const QString& needle, const QString& haystack, Dialect d);
    // A text expression read as a floating-point number.
    static QString toNumber(const QString& expr, Dialect d);
    // True for a text expression of the digits 0-9 only, at least one
    // (no sign, point, exponent, blank or full-width digit; any length).
    static QString digitsOnly(const QString& expr, Dialect d);
    // A fixed text from the code as a literal: N'…' on the server, so it
    // stays Unicode whatever the database's code page; '…' on SQLite, which
    // would read N'…' as a column N. Values from elsewhere are bound.
    static QString unicode(const QString& fixedText, Dialect d);
    // Whether a user table of that name exists (the server's catalog or
    // SQLite's schema); the name is bound, not spliced.
    static bool tableExists(const QString& table, DbConnection& conn = shared());
    static QString top(int n) { return top(n, shared().dialect()); }
    static QString limit(int n) { return limit(n, shared().dialect()); }
    static QString updateLock() { return updateLock(shared().dialect()); }
    static QString len(const QString& expr) { return len(expr, shared().dialect()); }
    static QString position(const QString& needle, const QString& haystack)
    {
        return position(needle, haystack, shared().dialect());
    }
    static QString toNumber(const QString& expr) { return toNumber(expr, shared().dialect()); }
    static QString digitsOnly(const QString& expr) { return digitsOnly(expr, shared().dialect()); }
    static QString unicode(const QString& fixedText) { return unicode(fixedText, shared().dialect()); }
};

// Every row of a query, each turned into a value by `map` (called with the
// query on its current row), in the order the query gives.
template <typename F>
auto readRows(const Statement& sql, const QVariantList& values, F map, DbConnection& conn = shared())
    -> QList<std::invoke_result_t<F&, const Query&>>
{
    Query q(conn, sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    QList<std::invoke_result_t<F&, const Query&>> out;
    while (q.next())
        out.push_back(map(static_cast<const Query&>(q)));
    return out;
}

// The same rows in a std::vector, for rules that hand on a vector of a row type.
template <typename F>
auto readVector(const Statement& sql, const QVariantList& values, F map, DbConnection& conn = shared())
    -> std::vector<std::invoke_result_t<F&, const Query&>>
{
    Query q(conn, sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    std::vector<std::invoke_result_t<F&, const Query&>> out;
    while (q.next())
        out.push_back(map(static_cast<const Query&>(q)));
    return out;
}

// Calls `each` with the query on every row in turn, for folding rows into
// sums, maps or a grid without a list in between.
template <typename F>
void forEachRow(const Statement& sql, const QVariantList& values, F each, DbConnection& conn = shared())
{
    Query q(conn, sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    while (q.next())
        each(static_cast<const Query&>(q));
}
// The same over a query the caller prepared, bound and ran (a statement
// run again with other values).
template <typename F> void forEachRow(Query& q, F each)
{
    while (q.next())
        each(static_cast<const Query&>(q));
}

// The server takes at most 2,100 values in one statement: a list of values
// for IN goes in slices of at most this many.
constexpr qsizetype InListSlice = 500;

// One "?" per value, comma-separated, for an IN list.
QString marks(qsizetype count);

// Calls `each(marks, slice)` for each run of at most InListSlice of the
// values, in order; `marks` holds one "?" per value of the slice. Rows read
// slice by slice are merged by the caller (sums added, order restored with
// compareText).
template <typename F> void forEachSlice(const QVariantList& values, F each)
{
    for (qsizetype start = 0; start < values.size(); start += InListSlice) {
        const QVariantList slice = values.mid(start, InListSlice);
        each(marks(slice.size()), slice);
    }
}

// Texts in the order of the server's default collation (letter case and
// trailing blanks ignored): <0, 0 or >0.
int compareText(const QString& a, const QString& b);

// The text as a LIKE pattern that matches only itself with ESCAPE '!': its
// "!", "%", "_" and "[" escaped, so both databases read it alike.
QString likeEscaped(const QString& text);

// Runs one INSERT of one row into a table with an identity column and
// returns the ID it added: on the server the insert and SCOPE_IDENTITY() go
// as one batch (a trigger's insert cannot change it), on SQLite
// last_insert_rowid(). An insert that added no row throws.
qint64 insertReturningId(const Statement& insertSql, const QVariantList& values, DbConnection& conn = shared());

// The prepared form of insertReturningId, for many rows: the INSERT is
// prepared once and each run gives the new row's ID, on either database
// and through either driver. A run that adds no row throws.
class IdInsert {
public:
    IdInsert(DbConnection& conn, const Statement& insertSql);
    template <typename... Ts> qint64 run(const Ts&... vs)
    {
        insert_.run(vs...);
        return newId();
    }
    qint64 runValues(const QVariantList& values);

private:
    qint64 newId();
    DbConnection& conn_;
    Query insert_;
    Query lastId_; // SQLite: the connection's last inserted row
};

// Day ranges, written once so that a stored value with or without a time of
// day gives the same answer on both databases. Each returns a condition
// with two (daysWithin) or one (the others) '?' to bind with the matching
// values function, in that order.
//
// "dated within from..to": column >= start of `from` AND column < start of
// the day after `to`.
QString daysWithin(const QString& column);
QVariantList daysWithinValues(const QDate& from, const QDate& to);
// "started by a day": column < start of the day after `day` (anything on
// that day counts); by a moment: at or before it.
QString startedBy(const QString& column);
QVariantList startedByValues(const QDate& day);
QVariantList startedByValues(const QDateTime& moment);
// "not ended before a day": column IS NULL OR column >= start of `day`
// (inclusive end: ended on that day still counts); exclusive end: column IS
// NULL OR column >= start of the day after `day`.
enum class End { Inclusive, Exclusive };
QString notEndedBy(const QString& column);
QVariantList notEndedByValues(const QDate& day, End end);
// By a moment: not ended at or before it (column IS NULL OR column after it);
// with startedBy, "in force at that moment".
QVariantList notEndedByValues(const QDateTime& moment);
// The values of daysWithin for a whole calendar year.
QVariantList yearValues(int year);

// A new record number: prefix + zero-padded serial. The serial is the
// largest stored one of that prefix and width plus one (1 when none),
// found by reading the numbers in descending order up to the first one
// whose serial is all digits; a number that already exists is passed over.
// Must run inside a Transaction. `table` and `column` are fixed names from
// the code (letters, digits and "_" only, else DbError).
QString takeRecordNumber(const QString& table, const QString& column, const QString& prefix, int width,
                         DbConnection& conn = shared());
// A number and its serial, as takeRecordNumberAfter finds them.
struct TakenNumber {
    QString number;
    qint64 serial = 0;
};
// The same probing, starting after a serial the caller read in its own
// transaction (e.g. MAX of a serial column); gives the number and its serial.
TakenNumber takeRecordNumberAfter(qint64 largestSerial, const QString& table, const QString& column,
                                  const QString& prefix, int width, DbConnection& conn = shared());
// "Is this record number free": no row of `table` holds `number` in
// `column`, read under an update lock, so inside a transaction the answer
// holds until it ends (the server locks the key range the number would
// take). Prepared once for probing several numbers; `table` and `column`
// as for takeRecordNumber.
class RecordNumberCheck {
public:
    RecordNumberCheck(const QString& table, const QString& column, DbConnection& conn = shared());
    bool isFree(const QString& number);

private:
    Query exists_;
};
// One number checked so.
bool recordNumberFree(const QString& table, const QString& column, const QString& number,
                      DbConnection& conn = shared());
// `count` numbers taken one after another so, the probe prepared once for
// all of them (numbering a batch).
std::vector<TakenNumber> takeRecordNumbersAfter(qint64 largestSerial, int count, const QString& table,
                                                const QString& column, const QString& prefix, int width,
                                                DbConnection& conn = shared());

// Runs a script of ';'-separated statements (used for schema files).
void executeScript(DbConnection& conn, const QString& script);

} // namespace Db
