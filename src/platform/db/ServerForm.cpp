/*
 * Renders a statement's dialect pieces into the text the server would receive. When a log folder
 * is set, it also appends each distinct server statement, with its source place and bound types,
 * as one compact JSON line to a per-process file. serverForm replaces pieces from the inside out.
 * logServerStatement drops repeats by a key of place, text and types, holds a mutex while it
 * writes, and opens the file only when the first record is written.
 */
#include "platform/db/ServerForm.h"

#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace Db {

namespace {

// A piece reads SqliteMark, then the SQLite text, then ServerMark, then the server text, then
// EndMark, which closes the comment SQLite skips.
const QString SqliteMark = QStringLiteral("/*<*/");
const QString ServerMark = QStringLiteral("/*>");
const QString EndMark = QStringLiteral("*/");

// The log's folder, read once: statements run from the first moment on.
const QString& logFolder()
{
    static const QString folder = qEnvironmentVariable("KARSODEL_SQL_LOG_DIR");
    return folder;
}

// The process's file and the records written to it. Never destroyed: a
// statement may run while the program ends.
struct Log {
    QMutex mutex;
    QSet<QString> written;
    QFile file;
};

Log& theLog()
{
    static Log* log = new Log;
    return *log;
}

} // namespace

QString withServerForm(const QString& sqliteText, const QString& serverText)
{
    // The comment holds no "*/": the server text's own pieces are rendered
    // first, which leaves no comment in it.
    return SqliteMark + sqliteText + ServerMark + serverForm(serverText) + EndMark;
}

QString serverForm(const QString& text)
{
    // Text with no opening mark is returned unchanged, without running the pattern.
    if (!text.contains(SqliteMark))
        return text;
    // The innermost piece first: one whose SQLite text holds no other piece.
    static const QRegularExpression piece(QStringLiteral("/\\*<\\*/((?:(?!/\\*<\\*/).)*?)/\\*>(.*?)\\*/"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QString out = text;
    for (QRegularExpressionMatch m = piece.match(out); m.hasMatch(); m = piece.match(out))
        out.replace(m.capturedStart(), m.capturedLength(), m.captured(2));
    return out;
}

bool serverLogOn()
{
    return !logFolder().isEmpty();
}

bool goesNarrow(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString boundTypeName(const QVariant& v)
{
    if (isNullValue(v))
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::QString:
        // A text with any character at or above 0x80 is logged as "unicode".
        return goesNarrow(*static_cast<const QString*>(v.constData())) ? QStringLiteral("text")
                                                                       : QStringLiteral("unicode");
    case QMetaType::QDate:
        return QStringLiteral("date");
    case QMetaType::QDateTime:
        return QStringLiteral("datetime");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return QStringLiteral("int");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("float");
    case QMetaType::QByteArray:
        return QStringLiteral("binary");
    default:
        // Any other type is logged under its Qt type name.
        return QString::fromLatin1(v.metaType().name());
    }
}

void logServerStatement(const QString& serverText, const std::source_location& site,
                        const std::optional<QStringList>& boundTypes)
{
    if (!serverLogOn() || serverText.trimmed().isEmpty())
        return;
    const QString file = QString::fromUtf8(site.file_name());
    // Because the key joins place, text and any types, the same statement is logged again for each
    // new combination of bound types, but never twice for the same one.
    QString key = file + QLatin1Char(':') + QString::number(site.line()) + QLatin1Char('\n') + serverText;
    if (boundTypes)
        key += QLatin1Char('\n') + boundTypes->join(QLatin1Char(','));
    Log& log = theLog();
    QMutexLocker lock(&log.mutex);
    if (log.written.contains(key))
        return;
    log.written.insert(key);
    // The file name combines the process id with a random eight-digit hex suffix, so processes
    // sharing the folder write to separate files. The key is stored before the open, so a record
    // whose open fails is not tried again.
    if (!log.file.isOpen()) {
        QDir().mkpath(logFolder());
        log.file.setFileName(QStringLiteral("%1/%2-%3.jsonl")
                                 .arg(logFolder())
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')));
        if (!log.file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    QJsonObject record{{QStringLiteral("file"), file},
                       {QStringLiteral("line"), static_cast<qint64>(site.line())},
                       {QStringLiteral("sql"), serverText}};
    if (boundTypes)
        record.insert(QStringLiteral("types"), QJsonArray::fromStringList(*boundTypes));
    // Each record is flushed as soon as it is written.
    log.file.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
    log.file.flush();
}

} // namespace Db
