#include "platform/db/Upkeep.h"

#include <QSqlDriver>
#include <climits>
#include <sqlite3.h>

namespace Db {

namespace {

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

// The tables with an index that has no statistics, each as an ANALYZE of
// that table; none when the file is locked.
QStringList analysesOfTablesWithout(sqlite3* h)
{
    QStringList out;
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT DISTINCT m.tbl_name FROM sqlite_master m WHERE m.type = 'index' AND NOT EXISTS"
                      " (SELECT 1 FROM sqlite_stat1 s WHERE s.idx = m.name) ORDER BY m.tbl_name";
    const char* noStatistics = "SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY tbl_name";
    const bool any = sqlite3_table_column_metadata(h, nullptr, "sqlite_stat1", "idx", nullptr, nullptr, nullptr,
                                                   nullptr, nullptr) == SQLITE_OK;
    if (sqlite3_prepare_v2(h, any ? sql : noStatistics, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        out << QStringLiteral("ANALYZE \"%1\"").arg(QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
    }
    sqlite3_finalize(stmt);
    return out;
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
    // PRAGMA optimize analyses the tables this connection read. The screens
    // reopen the connection, which forgets them, so the tables whose indexes
    // have no statistics yet are analysed too (as 0x10000 asks of newer
    // SQLite versions, which do it themselves).
    const NoWait noWait(conn, h);
    const Outcome optimized =
        run(h, {QStringLiteral("PRAGMA analysis_limit = 400"), QStringLiteral("PRAGMA optimize = 0x10002")});
    return optimized != Outcome::Busy && run(h, analysesOfTablesWithout(h)) == Outcome::Done &&
           optimized == Outcome::Done;
}

} // namespace Db
