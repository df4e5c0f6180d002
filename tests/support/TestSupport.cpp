/*
 * Builds the per-test fixture and locates files of the source tree. The fixture makes test.db in a
 * temporary folder by running schema.sql, plus demo.sql when asked, through a raw SQLite handle.
 * It then points the program at a settings file, the folder, scripted dialogs and a counting end
 * handler, and opens the file as the shared connection. The destructor clears the shared
 * connection and makes any later end of the program abort. largestInList scans recorded statements
 * for their placeholder lists.
 */
#include "TestSupport.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/db/ServerCollation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>

namespace TestSupport {

namespace {
// This is a file-wide count that each new fixture resets, so only the latest fixture's ended()
// counts correctly.
int endCount = 0;

void runScript(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open test database");
    // SQLite registers collations per connection, so this raw handle needs it before the script
    // runs.
    Db::installServerCollation(db);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it.
    QString message = QString::fromUtf8(err ? err : "");
    sqlite3_free(err);
    // The handle is closed before any throw, so a failed script does not leave it open.
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(("test script failed: " + message).toStdString());
}
} // namespace

QString sourceFile(const QString& relative)
{
    // The environment variable takes precedence over the path compiled in.
    QString root = qEnvironmentVariable("KARSODEL_SOURCE_DIR", QStringLiteral(KARSODEL_SOURCE_DIR));
    return QDir(root).filePath(relative);
}

QString readSourceFile(const QString& relative)
{
    QFile f(sourceFile(relative));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + relative).toStdString());
    return QString::fromUtf8(f.readAll());
}

Fixture::Fixture(Data data)
{
    dbPath_ = QDir(tmp_.path()).filePath(QStringLiteral("test.db"));
    settingsPath_ = QDir(tmp_.path()).filePath(QStringLiteral("settings.ini"));
    QString sql = readSourceFile(QStringLiteral("db/schema.sql"));
    if (data == Demo)
        sql += QLatin1Char('\n') + readSourceFile(QStringLiteral("db/demo.sql"));
    runScript(dbPath_, sql);
    // The variable is set before the file is written, so the program reads this fixture's
    // settings.
    qputenv("KARSODEL_SETTINGS", settingsPath_.toUtf8());
    writeSettings({});
    Platform::setProgramFolder(tmp_.path());
    Dialogs::setScripted(true);
    // The reset comes before the handler is installed, so each fixture starts counting from zero.
    endCount = 0;
    Platform::setEndHandler([] { ++endCount; });
    connectShared();
}

Fixture::~Fixture()
{
    // tmp_ is removed only after this body has run. Clearing the shared connection here lets the
    // database file be let go before its folder is deleted.
    Db::setShared(nullptr);
    // Ending the program outside a fixture is a fault of the test.
    Platform::setEndHandler([] {
        qCritical("the program was ended outside a test fixture");
        std::abort();
    });
    Platform::setProgramFolder(QString());
}

void Fixture::writeSettings(const QMap<QString, QString>& values)
{
    // Written as a person writes the file: values as they stand, quoted
    // only where blanks at their ends must be kept.
    QMap<QString, QString> all = values;
    // A DBConfig/DBname that the caller gives takes precedence over the default.
    if (!all.contains(QStringLiteral("DBConfig/DBname")))
        all.insert(QStringLiteral("DBConfig/DBname"), QStringLiteral("test.db"));
    QMap<QString, QStringList> sections;
    for (auto it = all.begin(); it != all.end(); ++it) {
        // Only the first slash splits the name: "A/B/C" is key "B/C" of section A.
        const QString section = it.key().section(QLatin1Char('/'), 0, 0);
        const QString key = it.key().section(QLatin1Char('/'), 1);
        QString value = it.value();
        // The value " a\b" becomes "\" a\\b\"", with quotes. A value that begins with a quote is
        // quoted too, so its own quote is not read as the opening one.
        if (value.trimmed() != value || value.startsWith(QLatin1Char('"'))) {
            value.replace(QLatin1String("\\"), QLatin1String("\\\\"));
            value.replace(QLatin1String("\""), QLatin1String("\\\""));
            value = QLatin1Char('"') + value + QLatin1Char('"');
        }
        sections[section] << key + QLatin1Char('=') + value;
    }
    QByteArray text;
    // QMap iterates in key order, so sections and their keys come out sorted and the same input
    // always gives the same file.
    for (auto it = sections.begin(); it != sections.end(); ++it)
        text += ("[" + it.key() + "]\n" + it.value().join(QLatin1Char('\n')) + "\n\n").toUtf8();
    QFile f(settingsPath_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        throw std::runtime_error("cannot write the test settings");
}

void Fixture::connectShared()
{
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = dbPath_;
    c->Open();
    Db::setShared(c);
}

void Fixture::exec(const QString& sql)
{
    Db::executeScript(Db::shared(), sql);
}

int Fixture::ended() const
{
    return endCount;
}

int largestInList(const Db::ValueRecorder& recorded)
{
    // Only lists made wholly of placeholders match: "IN (?, ?, ?)" counts 3, while "IN (?, 5)" is
    // not counted.
    static const QRegularExpression list(QStringLiteral("\\bIN\\s*\\(([?,\\s]+)\\)"));
    qsizetype largest = 0;
    for (const Db::ValueRecorder::Run& run : recorded.runs())
        for (auto it = list.globalMatch(run.sql); it.hasNext();)
            largest = std::max(largest, it.next().captured(1).count(QLatin1Char('?')));
    return int(largest);
}

} // namespace TestSupport
