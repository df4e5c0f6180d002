#pragma once
// Opening the shared connection from the settings, with the connection text
// kept so that a screen can close and reopen the same object. The
// connection object itself is Db::shared().

#include "platform/db/Db.h"

#include <optional>

namespace Connection {

// The connection text of the last opening attempt. Holds the password:
// never shown or logged.
extern QString ConnString;
// The "Edition" setting.
extern QString DbEdition;
// The command-line text kept at start-up; non-empty means the launcher
// started the client.
extern QString CommandLine;

// How long an attempt to reach the server may take, in seconds: a server
// that takes the connection and never answers would otherwise hold the
// sign-in, and the one GUI thread with it, for good.
constexpr int LoginTimeoutSeconds = 30;

// Opens a new shared connection; on failure shows "错误信息：" and the
// error's description and returns false (nothing opened). A settings file
// that is missing or cannot be read is that failure, named with its path.
// The attempt and the indexes an older embedded file gets show the
// hourglass; input waits meanwhile.
bool OpenConnection(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr);

// The indexes the lists need, which an embedded file made before them
// lacks: every index of db/schema.sql but its unique ones, as "CREATE INDEX
// IF NOT EXISTS" statements read from the schema at build time. Added at
// sign-in (OpenConnection) unless another client holds the file, in which
// case a later sign-in adds them. Never sent to a server.
QStringList listIndexes();

// The client's end: the embedded file gathers the optimizer's statistics
// (Db::gatherStatistics), so that the next session's plans have them.
void endSession();

// The connection text in the form the client keeps it.
QString buildConnString(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr);
// Where the four values really lead: an embedded file when Svr is empty,
// otherwise the server through ODBC (driver from DBConfig/Driver, default
// FreeTDS; for FreeTDS also the port DBConfig/Port, default 1433, left out
// for "host\instance", and the TDS version DBConfig/TdsVersion, default
// from the edition). Throws Db::DbError, naming the setting, when a value
// holds "};", which no braced ODBC value can carry, and when the embedded
// file has no name.
Db::Target resolveTarget(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr);
// One ODBC attribute value, braced (a "}" inside as it stands) when it
// holds a character that would end or change the attribute.
QString odbcValue(const QString& value);
// The TDS version for an "Edition" setting: 2000 7.1, 2005 7.2, 2008 and
// 2008R2 7.3, later ones 7.4.
QString tdsVersionFor(const QString& edition);

// The screens' reconnect: close the shared object, set its text to
// ConnString, optionally its command time-out (0 = no limit), open it
// again; the embedded file's handle is kept where that changes nothing
// (Db::DbConnection::reconnect). Throws Db::DbError.
void Reconnect(std::optional<int> commandTimeout = std::nullopt);

} // namespace Connection
