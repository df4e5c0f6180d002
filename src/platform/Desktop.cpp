#include "platform/Desktop.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Desktop {

namespace {
std::function<bool(const Request&)>& recorder()
{
    static std::function<bool(const Request&)> r;
    return r;
}
} // namespace

void setRecorder(std::function<bool(const Request&)> r)
{
    recorder() = std::move(r);
}

bool openFile(const QString& path)
{
    if (recorder())
        return recorder()({QStringLiteral("file"), path, {}});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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
    return QDesktopServices::openUrl(u);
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
