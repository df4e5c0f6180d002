#include "platform/App.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <cstdlib>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Resources of a static library are registered by hand, outside any
// namespace.
static void initPlatformResources()
{
    Q_INIT_RESOURCE(platform);
}

namespace Platform {

namespace {
QString& folderOverride()
{
    static QString f;
    return f;
}
std::function<void()>& endHandler()
{
    static std::function<void()> h;
    return h;
}
std::function<void()>& endingWork()
{
    static std::function<void()> w;
    return w;
}
int hourglassDepth = 0;
} // namespace

QString appTitle()
{
    return QStringLiteral("财务处理");
}

void setUpApplication()
{
#if defined(__GLIBC__)
    // Memory a closed list gave back stays with the client for the next
    // one, instead of going back to the system at once and faulting in again
    // page by page: a list of thousands of rows is read, shown and closed
    // many times a day, in small blocks and in its list of rows (25,000
    // records take 4 MB). A block of 16 MB or more (a drawn page, a large
    // picture) is mapped on its own and goes back to the system as soon as
    // it is freed, so that none is kept after it.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    // Unless TZ names the time zone, the C library looks at the zone's file
    // again for every local time made, and a list makes thousands: the
    // system's own zone is named, which it reads anyway.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    // Qt's own texts (standard buttons, the print, page set-up, font, colour
    // and file dialogs) in Chinese, whatever the machine's language. Without
    // the translation file they stay in English; nothing else changes.
    static QPointer<QTranslator> qtTexts;
    if (!qtTexts && QCoreApplication::instance()) {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(t))
            qtTexts = t;
        else
            delete t;
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(appIcon());
}

QIcon appIcon()
{
    initPlatformResources();
    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addFile(QStringLiteral(":/platform/client-%1.png").arg(size), QSize(size, size));
    return icon;
}

QString shortDateFormat()
{
    return QStringLiteral("yyyy/M/d");
}

QString exeBaseName()
{
    QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QStringLiteral("Karsodel") : QFileInfo(path).completeBaseName();
}

QString programFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString programFile(const QString& name)
{
    return QDir(programFolder()).filePath(name);
}

int versionMajor()
{
    return KARSODEL_VERSION_MAJOR;
}
int versionMinor()
{
    return KARSODEL_VERSION_MINOR;
}
int versionRevision()
{
    return KARSODEL_VERSION_PATCH;
}

void EndProgram()
{
    runEndingWork();
    if (endHandler()) {
        endHandler()();
        return;
    }
    std::_Exit(0);
}

void setEndHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

void setEndingWork(std::function<void()> work)
{
    endingWork() = std::move(work);
}

void runEndingWork()
{
    // Taken first: the work runs once even if it ends the program itself.
    const std::function<void()> work = std::exchange(endingWork(), nullptr);
    if (work)
        work();
}

Hourglass::Hourglass()
{
    if (hourglassDepth++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass()
{
    if (--hourglassDepth == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

int Hourglass::depth()
{
    return hourglassDepth;
}

Hourglass::suspend::suspend() : depth_(hourglassDepth)
{
    if (depth_ > 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

Hourglass::suspend::~suspend()
{
    if (depth_ > 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

} // namespace Platform
