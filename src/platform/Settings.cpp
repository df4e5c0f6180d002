#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace Platform {

QString settingsFilePath()
{
    QByteArray env = qgetenv("KARSODEL_SETTINGS");
    if (!env.isEmpty())
        return QFileInfo(QString::fromLocal8Bit(env)).absoluteFilePath();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(SettingsApp + QStringLiteral("/settings.ini"));
}

QString settingsFolder()
{
    return QFileInfo(settingsFilePath()).absolutePath();
}

QString settingsFileProblem()
{
    const QString path = settingsFilePath();
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return QStringLiteral("设置文件不存在：%1").arg(shown);
    // A folder, or a file the user may not read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("设置文件无法读取：%1").arg(shown);
    return QString();
}

} // namespace Platform

namespace {

// A value as written: only a pair of double quotes around it is taken off
// (so blanks at its ends can be kept), with \\ and \" inside them.
QString valueOf(QStringView raw)
{
    if (raw.size() < 2 || !raw.startsWith(u'"') || !raw.endsWith(u'"'))
        return raw.toString();
    QStringView inner = raw.mid(1, raw.size() - 2);
    QString v;
    v.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size() && (inner[i + 1] == u'\\' || inner[i + 1] == u'"'))
            ++i;
        v += inner[i];
    }
    return v;
}

} // namespace

QString GetSetting(const QString&, const QString& section, const QString& key, const QString& defaultValue)
{
    // Read afresh each time: a change takes effect at the next sign-in.
    // The file is read as people write it: a value is the text after "="
    // as it stands, so server names like HOST\SQLEXPRESS, paths, and
    // passwords or names with ";", "#" or "," keep every character. Lines
    // starting with ";" or "#" are comments. Sections and keys ignore case.
    QFile file(Platform::settingsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return defaultValue;
    const QString text = QString::fromUtf8(file.readAll());
    std::optional<QString> found;
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'\uFEFF'))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        qsizetype eq = line.indexOf(u'=');
        if (!inSection || eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        found = valueOf(line.mid(eq + 1).trimmed());
    }
    return found.value_or(defaultValue);
}
