#include "platform/Desktop.h"

#include "platform/DesktopEntries.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// Freedesktop desktops: opened by the program the desktop associates, and
// only when there is one. Elsewhere the system's own opener says whether it
// opened the file.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
#define KARSODEL_XDG_DESKTOP 1
#else
#define KARSODEL_XDG_DESKTOP 0
#endif

namespace Desktop {

namespace {
std::function<bool(const Request&)>& recorder()
{
    static std::function<bool(const Request&)> r;
    return r;
}

#if KARSODEL_XDG_DESKTOP
// Opens the target with the application of that type; false when there is
// none or it does not start.
bool openWith(const QString& mimeType, const QString& target, bool isUrl)
{
    const std::optional<DesktopEntry> app = applicationFor(mimeType);
    if (!app)
        return false;
    const Command c = commandFor(*app, target, isUrl);
    return !c.program.isEmpty() && QProcess::startDetached(c.program, c.arguments, c.workingFolder);
}
#endif
} // namespace

void setRecorder(std::function<bool(const Request&)> r)
{
    recorder() = std::move(r);
}

bool openFile(const QString& path)
{
    if (recorder())
        return recorder()({QStringLiteral("file"), path, {}});
#if KARSODEL_XDG_DESKTOP
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return QFileInfo(absolute).isFile() && openWith(mimeTypeOfFile(absolute), absolute, false);
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

QString savedButNotOpenedText(const QString& path)
{
    return QStringLiteral("文件已保存到：%1\r\n没有可以打开它的程序。")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

bool openWrittenFile(const QString& path)
{
    if (openFile(path))
        return true;
    MsgBox(savedButNotOpenedText(path), vbInformation);
    return false;
}

bool openUrl(const QString& url)
{
    QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
        return false;
    if (recorder())
        return recorder()({QStringLiteral("url"), u.toString(), {}});
#if KARSODEL_XDG_DESKTOP
    return openWith(QStringLiteral("x-scheme-handler/") + u.scheme(), u.toString(QUrl::FullyEncoded), true);
#else
    return QDesktopServices::openUrl(u);
#endif
}

bool startProgram(const QString& program, const QStringList& arguments)
{
    if (recorder())
        return recorder()({QStringLiteral("program"), program, arguments});
    return QProcess::startDetached(program, arguments);
}

bool activateWindowByTitle(const QString& title)
{
    if (recorder())
        return recorder()({QStringLiteral("activate"), title, {}});
    // On X11 desktops wmctrl can raise a window by its exact title; without
    // it (or without X11) there is no portable way, and nothing happens.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (wmctrl.isEmpty())
        return false;
    return QProcess::execute(wmctrl, {QStringLiteral("-F"), QStringLiteral("-a"), title}) == 0;
}

} // namespace Desktop
