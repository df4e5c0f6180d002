#pragma once
// What differs between the embedded file and the server: the SQL pieces
// statements are written with, the statements a server connection starts
// with, and the insert batch that gives a new row's ID.

#include <QString>
#include <QStringList>

namespace Db {

enum class Dialect { Sqlite, SqlServer };

class DbConnection;
DbConnection& shared();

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
    // The same on the shared connection's database.
    static QString top(int n);
    static QString limit(int n);
    static QString updateLock();
    static QString len(const QString& expr);
    static QString position(const QString& needle, const QString& haystack);
    static QString toNumber(const QString& expr);
    static QString digitsOnly(const QString& expr);
    static QString unicode(const QString& fixedText);
};

// The statements run on a server connection right after it opens, each as a
// plain batch (a SET inside a procedure call ends with it): lock waits end
// just before the command time-out (0: wait without end), and text and
// image values come whole (a text size the driver set at login could cut
// them short).
QStringList serverSessionSetup(int commandTimeoutSeconds);
// The batch insertReturningId sends to the server for `insertSql`.
QString serverInsertBatch(const QString& insertSql);

} // namespace Db
