#pragma once
// Statements with bound values: a prepared query and the reads made of it
// (one row, a scalar, every row), and inserts that give the new row's ID.

#include "platform/db/DbConnection.h"
#include "platform/db/Money.h"
#include "platform/db/Values.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <algorithm>
#include <memory>
#include <optional>
#include <source_location>
#include <type_traits>
#include <vector>

namespace Db {

namespace Odbc {
class Rows;
} // namespace Odbc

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

// An amount as a value to bind among others (its decimal text), refused
// with AmountOutOfRange where the database of `d` (by default the shared
// connection's) cannot keep it exactly; none is Null. Query::bind(Money)
// binds through it.
QVariant amountValue(const Money& m, Dialect d);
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

// Calls `each` with the query on every row in turn, over a query the
// caller prepared, bound and ran (a statement run again with other values).
template <typename F> void forEachRow(Query& q, F&& each)
{
    while (q.next())
        each(static_cast<const Query&>(q));
}

// The same over a statement run here with `values`, for folding rows into
// sums, maps or a grid without a list in between.
template <typename F>
void forEachRow(const Statement& sql, const QVariantList& values, F each, DbConnection& conn = shared())
{
    Query q(conn, sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    forEachRow(q, each);
}

namespace Detail {

// The rows of a read as they come, in pieces of about 64 KB, moved once
// into a list of the exact size at the end. A list that doubles as it
// grows takes a fresh large block at each doubling and moves every row
// read so far into it: with thousands of rows that cost more than the
// read. A read of one piece's rows or fewer is that piece.
template <typename T> class RowPieces {
public:
    static constexpr size_t PieceRows = std::max<size_t>(1, 65536 / sizeof(T));

    void add(T&& row)
    {
        if (first_.size() < PieceRows) {
            first_.push_back(std::move(row));
            return;
        }
        if (more_.empty() || more_.back().size() == PieceRows) {
            more_.emplace_back();
            more_.back().reserve(PieceRows);
        }
        more_.back().push_back(std::move(row));
        count_ += 1;
    }

    template <template <typename...> class List> List<T> take()
    {
        List<T> out;
        if constexpr (std::is_same_v<List<T>, std::vector<T>>)
            if (more_.empty())
                return std::move(first_);
        out.reserve(qsizetype(first_.size() + count_));
        moveInto(out, first_);
        for (std::vector<T>& piece : more_)
            moveInto(out, piece);
        return out;
    }

private:
    template <typename Out> static void moveInto(Out& out, std::vector<T>& piece)
    {
        for (T& row : piece)
            out.push_back(std::move(row));
        std::vector<T>().swap(piece);
    }

    std::vector<T> first_;
    std::vector<std::vector<T>> more_;
    size_t count_ = 0; // rows in more_
};

} // namespace Detail

// Every row of a query, each turned into a value by `map` (called with the
// query on its current row), in the order the query gives.
template <typename F>
auto readRows(const Statement& sql, const QVariantList& values, F map, DbConnection& conn = shared())
    -> QList<std::invoke_result_t<F&, const Query&>>
{
    Detail::RowPieces<std::invoke_result_t<F&, const Query&>> rows;
    forEachRow(
        sql, values, [&](const Query& q) { rows.add(map(q)); }, conn);
    return rows.template take<QList>();
}

// The same rows in a std::vector, for rules that hand on a vector of a row type.
template <typename F>
auto readVector(const Statement& sql, const QVariantList& values, F map, DbConnection& conn = shared())
    -> std::vector<std::invoke_result_t<F&, const Query&>>
{
    Detail::RowPieces<std::invoke_result_t<F&, const Query&>> rows;
    forEachRow(
        sql, values, [&](const Query& q) { rows.add(map(q)); }, conn);
    return rows.template take<std::vector>();
}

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

} // namespace Db
