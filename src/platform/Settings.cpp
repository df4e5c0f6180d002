#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Platform {

QString settingsFilePath()
{
    QByteArray env = qgetenv("KARSODEL_SETTINGS");
    if (!env.isEmpty())
        return QFileInfo(QString::fromLocal8Bit(env)).absoluteFilePath();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Karsodel2011/settings.ini"));
}

QString settingsFolder() { return QFileInfo(settingsFilePath()).absolutePath(); }

} // namespace Platform

QString GetSetting(const QString&, const QString& section, const QString& key, const QString& defaultValue)
{
    // Read afresh each time: a change takes effect at the next sign-in.
    QSettings s(Platform::settingsFilePath(), QSettings::IniFormat);
    QVariant v = s.value(section + QLatin1Char('/') + key);
    if (!v.isValid())
        return defaultValue;
    // A value with a comma reads back as a list; join it as written.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}
