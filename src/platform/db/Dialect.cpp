// The SQL pieces that differ between the embedded file and the server, the
// statements a server connection starts with, and the insert batch that
// gives a new row's ID.

#include "platform/db/Dialect.h"

#include "platform/db/DbConnection.h"
#include "platform/db/Query.h"
#include "platform/db/ServerForm.h"

#include <algorithm>

namespace Db {

QStringList serverSessionSetup(int commandTimeoutSeconds)
{
    // The lock wait ends half a second before the command time-out, so that
    // the server's lock error, which the screens name as such, arrives before
    // the driver gives up on the statement with a bare time-out.
    const qint64 s = commandTimeoutSeconds;
    const qint64 ms = s <= 0 ? -1 : std::max(s * 1000 - 500, s * 500);
    // The login's ODBC flag gives the longest text size, but the driver's
    // configuration may set a smaller one at login, which would cut pictures
    // and files short.
    return {QStringLiteral("SET LOCK_TIMEOUT %1").arg(ms), QStringLiteral("SET TEXTSIZE 2147483647")};
}

namespace {
// The server's text, or SQLite's carrying the server's for the log.
QString rendered(Dialect d, const QString& sqlite, const QString& server)
{
    return d == Dialect::SqlServer ? server : withServerForm(sqlite, server);
}
} // namespace

QString Sql::top(int n, Dialect d)
{
    return rendered(d, QString(), QStringLiteral("TOP %1 ").arg(n));
}

QString Sql::limit(int n, Dialect d)
{
    return rendered(d, QStringLiteral(" LIMIT %1").arg(n), QString());
}

QString Sql::updateLock(Dialect d)
{
    // Part of every record number taken: rendered once.
    static const QString server = QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)");
    static const QString sqlite = rendered(Dialect::Sqlite, QString(), server);
    return d == Dialect::SqlServer ? server : sqlite;
}

bool Sql::tableExists(const QString& table, DbConnection& conn)
{
    const QString server = QStringLiteral("SELECT id FROM sysobjects WHERE id = object_id(?) AND "
                                          "OBJECTPROPERTY(id, N'IsUserTable') = 1");
    if (conn.dialect() == Dialect::SqlServer) {
        Query q(conn, server);
        q.bind(QStringLiteral("[dbo].[%1]").arg(QString(table).replace(QLatin1Char(']'), QStringLiteral("]]"))));
        q.exec();
        return q.next();
    }
    Statement sqlite(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"));
    sqlite.serverText = server;
    Query q(conn, sqlite);
    q.bind(table);
    q.exec();
    return q.next();
}

QString Sql::len(const QString& expr, Dialect d)
{
    return rendered(d, QStringLiteral("LENGTH(RTRIM(%1))").arg(expr), QStringLiteral("LEN(%1)").arg(expr));
}

QString Sql::position(const QString& needle, const QString& haystack, Dialect d)
{
    // INSTR finds an empty needle at 1, CHARINDEX at 0.
    return rendered(d, QStringLiteral("(CASE WHEN %1 = '' THEN 0 ELSE INSTR(%2, %1) END)").arg(needle, haystack),
                    QStringLiteral("CHARINDEX(%1, %2)").arg(needle, haystack));
}

QString Sql::toNumber(const QString& expr, Dialect d)
{
    return rendered(d, QStringLiteral("CAST(%1 AS REAL)").arg(expr), QStringLiteral("CAST(%1 AS FLOAT)").arg(expr));
}

QString Sql::digitsOnly(const QString& expr, Dialect d)
{
    // In the server's width-insensitive collations "１" matches [0-9]; in a
    // binary one only "0" to "9" do, as in GLOB.
    return rendered(d, QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(expr),
                    QStringLiteral("(%1 <> '' AND %1 COLLATE Chinese_PRC_BIN NOT LIKE '%[^0-9]%')").arg(expr));
}

QString Sql::unicode(const QString& fixedText, Dialect d)
{
    const QString quoted =
        QLatin1Char('\'') + QString(fixedText).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return rendered(d, quoted, QLatin1Char('N') + quoted);
}

QString Sql::top(int n)
{
    return top(n, shared().dialect());
}

QString Sql::limit(int n)
{
    return limit(n, shared().dialect());
}

QString Sql::updateLock()
{
    return updateLock(shared().dialect());
}

QString Sql::len(const QString& expr)
{
    return len(expr, shared().dialect());
}

QString Sql::position(const QString& needle, const QString& haystack)
{
    return position(needle, haystack, shared().dialect());
}

QString Sql::toNumber(const QString& expr)
{
    return toNumber(expr, shared().dialect());
}

QString Sql::digitsOnly(const QString& expr)
{
    return digitsOnly(expr, shared().dialect());
}

QString Sql::unicode(const QString& fixedText)
{
    return unicode(fixedText, shared().dialect());
}

QString serverInsertBatch(const QString& insertSql)
{
    // NOCOUNT keeps the insert's row count from coming before the ID; it is
    // set back before the ID is read (it would stay on for the session and
    // later statements would report no changed rows), so the ID's result is
    // the batch's last and reading it needs nothing after it to run.
    QString insert = insertSql.trimmed();
    while (insert.endsWith(QLatin1Char(';')))
        insert = insert.chopped(1).trimmed();
    return QStringLiteral("SET NOCOUNT ON; ") + insert +
           QStringLiteral("; SET NOCOUNT OFF; SELECT CAST(SCOPE_IDENTITY() AS BIGINT)");
}

} // namespace Db
