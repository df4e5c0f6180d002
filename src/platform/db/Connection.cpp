/*
 * Opens the program's one database connection from a user, password, database and server. An empty
 * server means an SQLite file named relative to the settings folder; otherwise an ODBC connection
 * string is built with the configured driver, FreeTDS by default. OpenConnection makes a fresh
 * connection object, sets its text, target and zero login timeout, and on failure shows the error
 * and returns false. Reconnect closes and reopens that same object, keeping its target.
 */
#include "platform/db/Connection.h"

#include "platform/Dialogs.h"
#include "platform/Settings.h"

#include <QDir>

namespace Connection {

std::shared_ptr<Db::DbConnection> DbConnection = std::make_shared<Db::DbConnection>();
QString ConnString;
QString DbEdition;
QString CommandLine;

QString buildConnString(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + PWD +
           QStringLiteral(";Persist Security Info=False;User ID=") + UID + QStringLiteral(";Initial Catalog='") +
           DBname + QStringLiteral("';Data Source='") + Svr + QStringLiteral("'");
}

QString odbcValue(const QString& value)
{
    // A value stays bare only when it is non-empty, has no leading or trailing blanks and holds no
    // ";", "{", "}" or "="; otherwise it is braced with each "}" doubled, so "a}b" becomes
    // "{a}}b}".
    bool plain = !value.isEmpty() && value.trimmed() == value;
    for (QChar c : value)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('='))
            plain = false;
    if (plain)
        return value;
    QString v = value;
    v.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

Db::Target resolveTarget(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr)
{
    Db::Target t;
    if (Svr.trimmed().isEmpty()) {
        t.kind = Db::Target::SqliteFile;
        // An empty name leaves the path empty.
        t.sqlitePath = DBname.isEmpty() ? QString() : QDir(Platform::settingsFolder()).absoluteFilePath(DBname);
        return t;
    }
    t.kind = Db::Target::Odbc;
    QString driver = GetSetting(QStringLiteral("Karsodel2011"), QStringLiteral("DBConfig"), QStringLiteral("Driver"),
                                QStringLiteral("FreeTDS"));
    QString database = DBname;
    // A file database behind ODBC (an SQLite driver) is named relative to
    // the settings, as the embedded one is.
    if (driver.contains(QLatin1String("SQLite"), Qt::CaseInsensitive) && !DBname.isEmpty())
        database = QDir(Platform::settingsFolder()).absoluteFilePath(DBname);
    // The driver name is always braced, with its "}" doubled as odbcValue does.
    QString braced = driver;
    braced.replace(QLatin1String("}"), QLatin1String("}}"));
    t.odbcConnection = QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;")
                           .arg(braced, odbcValue(Svr), odbcValue(database), odbcValue(UID), odbcValue(PWD));
    return t;
}

bool OpenConnection(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr)
{
    // The previous object closes once nothing else holds it.
    DbConnection = std::make_shared<Db::DbConnection>();
    ConnString = buildConnString(UID, PWD, DBname, Svr);
    DbConnection->ConnectionString = ConnString;
    // ODBC takes a login timeout of 0 as no limit.
    DbConnection->ConnectionTimeout = 0;
    DbConnection->target = resolveTarget(UID, PWD, DBname, Svr);
    try {
        DbConnection->Open();
        return true;
    } catch (const Db::DbError& e) {
        MsgBox(QStringLiteral("错误信息：") + e.text(), vbInformation, QStringLiteral("信息文本"));
        return false;
    }
}

void Reconnect(std::optional<int> commandTimeout)
{
    Db::DbConnection& c = *DbConnection;
    c.Close();
    c.ConnectionString = ConnString;
    if (commandTimeout)
        c.CommandTimeout = *commandTimeout;
    // Unlike OpenConnection, a failure here throws Db::DbError to the caller instead of showing a
    // message.
    c.Open();
}

} // namespace Connection

namespace Db {
DbConnection& shared()
{
    // Follows whichever object OpenConnection made last.
    return *Connection::DbConnection;
}
} // namespace Db
