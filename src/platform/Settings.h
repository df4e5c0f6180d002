#pragma once
// The per-user settings store: an INI file read by application, section and
// key. The client only reads it.

#include <QString>

namespace Platform {

// The application name the settings are kept under.
inline const QString SettingsApp = QStringLiteral("Karsodel2011");

// The INI file in use: KARSODEL_SETTINGS when set, otherwise the per-user
// config folder's Karsodel2011/settings.ini.
QString settingsFilePath();
// The folder of that file; relative paths in the settings count from it.
QString settingsFolder();
// Why that file gives no settings: "设置文件不存在：<path>" or
// "设置文件无法读取：<path>"; empty when it can be read.
QString settingsFileProblem();

} // namespace Platform

// A missing key reads as `defaultValue`. The application name selects
// nothing further: the file holds one application's settings. A value is
// the text after "=" as written (blanks at its ends dropped unless it is
// enclosed in double quotes, which are taken off).
QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
