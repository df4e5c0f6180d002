#pragma once
// What SQL Server would receive for a statement run on SQLite. The dialect
// pieces give SQLite their own text followed by the server's in a comment
// SQLite skips ("/*<*/LENGTH(RTRIM(x))/*>LEN(x)*/"), so the server form of
// any statement can be read back from its SQLite text. When the environment
// names a folder in KARSODEL_SQL_LOG_DIR, every statement's server form is
// written there with the place in the source that hands it to the data
// layer and the type of each value bound to it (one file per process, texts
// and types only, never a bound value), for the suite's server-dialect check.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <source_location>

namespace Db {

// `sqliteText` carrying `serverText` (its dialect pieces rendered for the
// server first) in a trailing comment.
QString withServerForm(const QString& sqliteText, const QString& serverText);

// The text with every dialect piece in its server form.
QString serverForm(const QString& text);

// True when the environment names a folder for the log.
bool serverLogOn();

// True for a text the server is sent as VARCHAR: ASCII characters alone,
// which every code page holds alike. Other text goes as NVARCHAR.
bool goesNarrow(const QString& text);

// The type of a bound value as the log names it: "text" (sent as VARCHAR),
// "unicode" (a text sent as NVARCHAR), "date", "datetime", "int", "float",
// "binary", or "null" for a value bound as Null (isNullValue).
QString boundTypeName(const QVariant& v);

// Writes one statement's server form, its place and the types of the values
// bound to it (none given: a statement that takes none, such as the session
// setup), once per process and types; an empty text (a statement only SQLite
// receives) is not written.
void logServerStatement(const QString& serverText, const std::source_location& site,
                        const std::optional<QStringList>& boundTypes = std::nullopt);

} // namespace Db
