#include "shell/WrittenFiles.h"

#include "platform/App.h"
#include "platform/Settings.h"
#include "platform/draw/QtPrinter.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryFile>

namespace Shell {

namespace {

// Writable means a file can be created there; the folder's permission bits
// do not say so for every user (root, read-only mounts).
bool canWrite(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

} // namespace

QString writableFolder(const QString& sub)
{
    auto inside = [&sub](const QString& base) { return sub.isEmpty() ? base : QDir(base).filePath(sub); };
    QStringList bases{Platform::programFolder()};
    const QString output =
        GetSetting(Platform::SettingsApp, QStringLiteral("Printer"), QStringLiteral("OutputFolder")).trimmed();
    if (!output.isEmpty())
        bases << QDir(Platform::settingsFolder()).absoluteFilePath(output);
    bases << Draw::QtPrinter::defaultPdfFolder();
    for (const QString& base : bases)
        if (canWrite(inside(base)))
            return inside(base);
    return inside(bases.front());
}

} // namespace Shell
