#include "shell/WrittenFiles.h"

#include "platform/App.h"
#include "platform/FileWriter.h"
#include "platform/Settings.h"
#include "platform/draw/QtPrinter.h"

#include <QDir>
#include <QStringList>

namespace Shell {

QString writableFolder(const QString& sub)
{
    auto inside = [&sub](const QString& base) { return sub.isEmpty() ? base : QDir(base).filePath(sub); };
    QStringList bases{Platform::programFolder()};
    const QString output =
        GetSetting(Platform::SettingsApp, QStringLiteral("Printer"), QStringLiteral("OutputFolder")).trimmed();
    if (!output.isEmpty())
        bases << QDir(Platform::settingsFolder()).absoluteFilePath(output);
    bases << Draw::QtPrinter::defaultPdfFolder();
    // Writable means a file can be written there whole: the folder's
    // permission bits do not say so for every user (root, read-only mounts),
    // nor does creating an empty file on a full disk.
    for (const QString& base : bases)
        if (Files::canWriteIn(inside(base)))
            return inside(base);
    return inside(bases.front());
}

} // namespace Shell
