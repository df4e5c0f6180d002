#include "platform/db/Upkeep.h"

#include <QSqlDriver>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace Db {

namespace {

// A statement only the embedded file receives, never the server (the
// server-dialect check passes over the statements given so).
QString sqliteOnly(const char* text)
{
    return QString::fromUtf8(text);
}

// The handle of an embedded file's connection; null for any other.
sqlite3* embeddedHandle(DbConnection& conn)
{
    if (conn.target.kind != Target::SqliteFile || !conn.isOpen() || !conn.db().driver())
        return nullptr;
    const QVariant v = conn.db().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// No lock wait on the connection while it lives; the connection's own
// wait again afterwards.
class NoWait {
public:
    NoWait(DbConnection& conn, sqlite3* h) : conn_(conn), h_(h) { sqlite3_busy_timeout(h_, 0); }
    ~NoWait() { sqlite3_busy_timeout(h_, conn_.CommandTimeout <= 0 ? INT_MAX : conn_.CommandTimeout * 1000); }
    NoWait(const NoWait&) = delete;
    NoWait& operator=(const NoWait&) = delete;

private:
    DbConnection& conn_;
    sqlite3* h_;
};

bool locked(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

enum class Outcome { Done, Busy, Failed };

// Runs the statements in turn; stops at the first that finds the file
// locked, passes over one that fails otherwise.
Outcome run(sqlite3* h, const QStringList& statements)
{
    Outcome outcome = Outcome::Done;
    for (const QString& sql : statements) {
        const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        if (locked(rc))
            return Outcome::Busy;
        if (rc != SQLITE_OK)
            outcome = Outcome::Failed;
    }
    return outcome;
}

// A statement's rows, each as its columns' texts; none when it fails.
std::vector<QStringList> rowsOf(sqlite3* h, const QString& sql, const QStringList& values = {})
{
    std::vector<QStringList> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rows;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray v = values[i].toUtf8();
        sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// What the statistics of a table say: the rows it had when they were
// gathered (as its whole indexes and the table itself record them), and the
// names of those indexes.
struct Recorded {
    qint64 rows = -1; // -1: no statistics
    QStringList whole;
};

Recorded recordedOf(sqlite3* h, const QString& table, bool anyStatistics)
{
    Recorded r;
    for (const QStringList& index : rowsOf(h, sqliteOnly("SELECT name, partial FROM pragma_index_list(?)"), {table}))
        if (index.value(1) == QLatin1String("0"))
            r.whole << index.value(0);
    if (!anyStatistics)
        return r;
    for (const QStringList& stat :
         rowsOf(h, sqliteOnly("SELECT COALESCE(idx, ''), stat FROM sqlite_stat1 WHERE tbl = ?"), {table}))
        if (stat.value(0).isEmpty() || r.whole.contains(stat.value(0)))
            r.rows = std::max(r.rows, stat.value(1).section(QLatin1Char(' '), 0, 0).toLongLong());
    return r;
}

// Runs one statement with its values; the outcome as run() gives it.
Outcome runWith(sqlite3* h, const QString& sql, const QStringList& values)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &stmt, nullptr);
    for (int i = 0; rc == SQLITE_OK && i < values.size(); ++i) {
        const QByteArray v = values[i].toUtf8();
        rc = sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(h);
    sqlite3_finalize(stmt);
    return locked(rc) ? Outcome::Busy : rc == SQLITE_OK ? Outcome::Done : Outcome::Failed;
}

// A table's exact rows; -1 when they cannot be read.
qint64 countOf(sqlite3* h, const QString& table)
{
    const std::vector<QStringList> count = rowsOf(h, sqliteOnly("SELECT COUNT(*) FROM ") + quoted(table));
    return count.empty() ? -1 : count.front().value(0).toLongLong();
}

// The span of a table's row numbers (last less first, plus one; 0 when it
// is empty), read from the two ends of the table alone; -1 when it has
// none. Rows are added at the end, so that the span follows what was added
// without counting the rows.
qint64 spanOf(sqlite3* h, const QString& table)
{
    const QString t = quoted(table);
    const std::vector<QStringList> span = rowsOf(
        h, sqliteOnly("SELECT COALESCE((SELECT MAX(rowid) FROM %1) - (SELECT MIN(rowid) FROM %1) + 1, 0)").arg(t));
    return span.empty() ? -1 : span.front().value(0).toLongLong();
}

bool movedByATenth(qint64 rows, qint64 recorded)
{
    return std::abs(rows - recorded) * 10 > recorded;
}

// The tables whose rows moved by more than a tenth since their statistics,
// or that have rows and none, each with its rows now. Only a table whose
// span of row numbers says it may have is counted: counting every table
// reads the whole file.
std::vector<std::pair<QString, qint64>> movedTables(sqlite3* h)
{
    const bool anyStatistics = sqlite3_table_column_metadata(h, nullptr, "sqlite_stat1", "idx", nullptr, nullptr,
                                                             nullptr, nullptr, nullptr) == SQLITE_OK;
    std::vector<std::pair<QString, qint64>> moved;
    for (const QStringList& t : rowsOf(h, sqliteOnly("SELECT name FROM sqlite_master WHERE type = 'table'"
                                                     " AND name NOT LIKE 'sqlite%' ORDER BY name"))) {
        const QString table = t.value(0);
        const qint64 recorded = recordedOf(h, table, anyStatistics).rows;
        const qint64 span = spanOf(h, table);
        if (span == 0) {
            if (recorded > 0)
                moved.emplace_back(table, 0);
            continue;
        }
        if (span > 0 && recorded >= 0 && !movedByATenth(span, recorded))
            continue;
        const qint64 rows = countOf(h, table);
        if (rows < 0)
            continue;
        if (recorded < 0 ? rows > 0 : movedByATenth(rows, recorded))
            moved.emplace_back(table, rows);
    }
    return moved;
}

// Analyses the tables whose rows moved, each bounded by the analysis limit,
// in one write. A bounded analysis only estimates a table's rows: the
// statistics then record the exact count, so that the next end compares
// with what the table really held.
Outcome analyseMovedTables(sqlite3* h)
{
    const std::vector<std::pair<QString, qint64>> moved = movedTables(h);
    if (moved.empty())
        return Outcome::Done;
    const Outcome began = run(h, {QStringLiteral("BEGIN IMMEDIATE")});
    if (began != Outcome::Done)
        return began;
    Outcome outcome = Outcome::Done;
    for (const auto& [table, rows] : moved) {
        Outcome o = run(h, {QStringLiteral("ANALYZE ") + quoted(table)});
        const QStringList whole = recordedOf(h, table, true).whole;
        for (const QStringList& stat :
             rowsOf(h, sqliteOnly("SELECT COALESCE(idx, ''), stat FROM sqlite_stat1 WHERE tbl = ?"), {table})) {
            if (o != Outcome::Done)
                break;
            if (!stat.value(0).isEmpty() && !whole.contains(stat.value(0)))
                continue;
            // The first figure is the rows; the others stay as analysed.
            QStringList figures = stat.value(1).split(QLatin1Char(' '));
            figures[0] = QString::number(rows);
            o = runWith(h, sqliteOnly("UPDATE sqlite_stat1 SET stat = ? WHERE tbl = ? AND COALESCE(idx, '') = ?"),
                        {figures.join(QLatin1Char(' ')), table, stat.value(0)});
        }
        if (o == Outcome::Busy) {
            run(h, {QStringLiteral("ROLLBACK")});
            return o;
        }
        if (o == Outcome::Failed)
            outcome = o;
    }
    if (run(h, {QStringLiteral("COMMIT")}) != Outcome::Done) {
        run(h, {QStringLiteral("ROLLBACK")});
        return Outcome::Busy;
    }
    return outcome;
}

} // namespace

bool addIndexes(DbConnection& conn, const QStringList& statements)
{
    sqlite3* h = embeddedHandle(conn);
    // A transaction of the connection's own stays as it is.
    if (!h || conn.inTransaction())
        return false;
    const NoWait noWait(conn, h);
    return run(h, statements) == Outcome::Done;
}

bool gatherStatistics(DbConnection& conn)
{
    sqlite3* h = embeddedHandle(conn);
    if (!h || conn.inTransaction())
        return false;
    // The tables are weighed here rather than by PRAGMA optimize, which
    // only looks at the tables this connection read (the screens reopen
    // it) and only at a size twenty-five times the recorded one.
    const NoWait noWait(conn, h);
    return run(h, {QStringLiteral("PRAGMA analysis_limit = 400")}) == Outcome::Done &&
           analyseMovedTables(h) == Outcome::Done;
}

} // namespace Db
