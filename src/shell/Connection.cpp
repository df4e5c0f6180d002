/*
 * Turns the four sign-in values and the DBConfig settings into a connection target and opens the
 * shared connection. OpenConnection records ConnString and installs the new object as shared
 * before trying to open it. It then checks the settings file, resolves the target, opens the
 * connection and adds the list indexes, showing any Db::DbError in a message box. resolveTarget
 * picks the embedded file when Svr is blank and otherwise builds an ODBC text whose values pass
 * through odbcValue. Reconnect reuses ConnString, so it needs an earlier OpenConnection to have
 * set it.
 */
#include "shell/Connection.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "platform/db/Upkeep.h"

#include <QDir>

namespace Connection {

QString ConnString;
QString DbEdition;
QString CommandLine;

namespace {

QString setting(const QString& key, const QString& def = QString())
{
    return GetSetting(Platform::SettingsApp, QStringLiteral("DBConfig"), key, def);
}

} // namespace

QStringList listIndexes()
{
    // Made from db/schema.sql at build time.
    return {
#include "SchemaIndexes.inc"
    };
}

void endSession()
{
    Db::gatherStatistics(Db::shared());
}

QString buildConnString(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + PWD +
           QStringLiteral(";Persist Security Info=False;User ID=") + UID + QStringLiteral(";Initial Catalog='") +
           DBname + QStringLiteral("';Data Source='") + Svr + QStringLiteral("'");
}

QString odbcValue(const QString& value)
{
    // A value is plain when it is non-empty, has no leading or trailing white space and holds none
    // of ; { } =. For example "sa" stays sa, "a;b" becomes {a;b} and an empty password becomes {}.
    bool plain = !value.isEmpty() && value.trimmed() == value;
    for (QChar c : value)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('='))
            plain = false;
    // FreeTDS reads a braced value up to "};" or its end and does not undo
    // a doubled "}", so the value goes in as it stands.
    return plain ? value : QLatin1Char('{') + value + QLatin1Char('}');
}

QString tdsVersionFor(const QString& edition)
{
    const QString e = edition.trimmed();
    // Editions are matched by prefix, so "2008R2" gives 7.3, and an unrecognised or empty edition
    // gives 7.4.
    if (e.startsWith(QLatin1String("2000")))
        return QStringLiteral("7.1");
    if (e.startsWith(QLatin1String("2005")))
        return QStringLiteral("7.2");
    if (e.startsWith(QLatin1String("2008")))
        return QStringLiteral("7.3");
    return QStringLiteral("7.4");
}

Db::Target resolveTarget(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr)
{
    Db::Target t;
    // A blank server means the embedded file, named relative to the settings folder. A blank file
    // name throws before any path is built.
    if (Svr.trimmed().isEmpty()) {
        if (DBname.trimmed().isEmpty())
            throw Db::DbError(QStringLiteral("设置文件中没有数据库文件（DBConfig/DBname）：%1")
                                  .arg(QDir::toNativeSeparators(Platform::settingsFilePath())));
        t.kind = Db::Target::SqliteFile;
        t.sqlitePath = QDir(Platform::settingsFolder()).absoluteFilePath(DBname);
        return t;
    }
    const QString driver = setting(QStringLiteral("Driver"), QStringLiteral("FreeTDS"));
    QString database = DBname;
    // A file database behind ODBC (an SQLite driver) is named relative to
    // the settings, as the embedded one is.
    if (driver.contains(QLatin1String("SQLite"), Qt::CaseInsensitive) && !DBname.isEmpty())
        database = QDir(Platform::settingsFolder()).absoluteFilePath(DBname);
    const bool freeTds = driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
    const QString port = setting(QStringLiteral("Port"), QStringLiteral("1433")).trimmed();
    const QString tds =
        setting(QStringLiteral("TdsVersion"), tdsVersionFor(setting(QStringLiteral("Edition"), QStringLiteral("2000"))))
            .trimmed();

    // All values, including the defaults read from settings, are checked before any is used,
    // because a braced value ends at "};" and odbcValue leaves it as it stands. The error names
    // the DBConfig key.
    const std::pair<const char*, QString> values[] = {{"Driver", driver}, {"Svr", Svr}, {"DBname", database},
                                                      {"UID", UID},       {"PWD", PWD}, {"Port", port},
                                                      {"TdsVersion", tds}};
    for (const auto& [key, value] : values)
        if (value.contains(QLatin1String("};")))
            throw Db::DbError(
                QStringLiteral("数据库设置 DBConfig/%1 含有“};”，无法连接，请修改设置").arg(QLatin1String(key)));

    t.kind = Db::Target::Odbc;
    t.odbcConnection = QStringLiteral("DRIVER={%1};SERVER=%2;").arg(driver, odbcValue(Svr));
    // Port and TDS_Version are added only for FreeTDS. Other drivers get only the server, database
    // and credentials.
    if (freeTds) {
        // A named instance is found through the browser service, not a port.
        if (!Svr.contains(QLatin1Char('\\')) && !port.isEmpty())
            t.odbcConnection += QStringLiteral("Port=%1;").arg(odbcValue(port));
        if (!tds.isEmpty())
            t.odbcConnection += QStringLiteral("TDS_Version=%1;").arg(odbcValue(tds));
    }
    t.odbcConnection +=
        QStringLiteral("DATABASE=%1;UID=%2;PWD=%3;").arg(odbcValue(database), odbcValue(UID), odbcValue(PWD));
    return t;
}

bool OpenConnection(const QString& UID, const QString& PWD, const QString& DBname, const QString& Svr)
{
    auto conn = std::make_shared<Db::DbConnection>();
    // ConnString is set even when the attempt later fails, so Reconnect uses the text of the last
    // attempt.
    ConnString = buildConnString(UID, PWD, DBname, Svr);
    conn->ConnectionString = ConnString;
    conn->ConnectionTimeout = LoginTimeoutSeconds;
    // The previous object closes once nothing else holds it.
    Db::setShared(conn);
    try {
        // The check sits inside the try, so a missing or unreadable settings file is reported
        // through the same message box.
        if (const QString problem = Platform::settingsFileProblem(); !problem.isEmpty())
            throw Db::DbError(problem);
        conn->target = resolveTarget(UID, PWD, DBname, Svr);
        // The hourglass covers both the open and the index pass. It ends when the scope exits,
        // which includes when an error is thrown.
        Platform::Hourglass busy;
        conn->Open();
        Db::addIndexes(*conn, listIndexes());
        return true;
    } catch (const Db::DbError& e) {
        MsgBox(QStringLiteral("错误信息：") + e.text(), vbInformation, QStringLiteral("信息文本"));
        return false;
    }
}

void Reconnect(std::optional<int> commandTimeout)
{
    Db::DbConnection& c = Db::shared();
    c.ConnectionString = ConnString;
    // With no value given, the object keeps its current command time-out.
    if (commandTimeout)
        c.CommandTimeout = *commandTimeout;
    c.reconnect();
}

} // namespace Connection
