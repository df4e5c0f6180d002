#pragma once
// The shared connection of the whole client: one object, replaced at every
// sign-in, with the connection text kept so that a screen can close and
// reopen the same object.

#include "platform/db/Db.h"

#include <memory>
#include <optional>

namespace Connection {

// Every query of every screen runs on it.
extern std::shared_ptr<Db::DbConnection> DbConnection;
// The connection text of the last opening attempt. Holds the password:
// never shown or logged.
extern QString ConnString;
// The "Edition" setting.
extern QString DbEdition;
// The command-line text kept at start-up; non-empty means the launcher
// started the client.
extern QString CommandLine;

// Opens a new shared connection; on failure shows "错误信息：" and the
// error's description and returns false.
bool OpenConnection(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr);

// The connection text in the form the client keeps it.
QString buildConnString(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr);
// Where the four values really lead: an embedded file when Svr is empty,
// otherwise the server through ODBC (values escaped).
Db::Target resolveTarget(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr);
// One ODBC attribute value, braced when it holds a character that would
// end or change the attribute.
QString odbcValue(const QString& value);

// The screens' reconnect: close the shared object, set its text to
// ConnString, optionally its command time-out (0 = no limit), open it
// again. Throws Db::DbError.
void Reconnect(std::optional<int> commandTimeout = std::nullopt);

} // namespace Connection
