/*
 * Owns the program's current printer, maps paper codes to the print system's page sizes, checks
 * paper and orientation changes, and runs print jobs. printer() builds a QtPrinter on first use;
 * setPrinter and useRecorder install another. Each of these registers, once an application object
 * exists, a post routine that destroys the printer before the application goes. Setters check
 * their input before storing it, then call pageSetupChanged so a subclass can apply the new
 * layout.
 */
#include "platform/draw/Printer.h"

#include "platform/draw/QtPrinter.h"
#include "platform/draw/Recorder.h"

#include "platform/App.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>

namespace Draw {

namespace {

// A function-local static is built on first call, so no other static's start-up order can reach it
// unbuilt.
std::unique_ptr<Printer>& current()
{
    static std::unique_ptr<Printer> p;
    return p;
}

// The printer goes before the application does (a QPrinter outliving it
// would reach a print system already shut down).
void dropCurrent()
{
    current().reset();
}

// Without an application object nothing is registered, and a later call tries again.
void ensureCleanup()
{
    static bool registered = false;
    if (!registered && QCoreApplication::instance()) {
        qAddPostRoutine(dropCurrent);
        registered = true;
    }
}

} // namespace

QPageSize qtPageSize(int paperSize, QSizeF userTwips)
{
    switch (paperSize) {
    case vbPRPSLetter:
        return QPageSize(QPageSize::Letter);
    case vbPRPSLegal:
        return QPageSize(QPageSize::Legal);
    case vbPRPSA3:
        return QPageSize(QPageSize::A3);
    case vbPRPSA4:
        return QPageSize(QPageSize::A4);
    case vbPRPSA5:
        return QPageSize(QPageSize::A5);
    case vbPRPSB4:
        return QPageSize(QPageSize::JisB4);
    case vbPRPSB5:
        return QPageSize(QPageSize::JisB5);
    case vbPRPSUser:
        // Twips become points at 20 to the point (12240 twips wide is 612 pt); ExactMatch keeps
        // the size from being snapped to a standard paper.
        if (userTwips.width() > 0 && userTwips.height() > 0)
            return QPageSize(QSizeF(userTwips.width() / 20, userTwips.height() / 20), QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
        break;
    }
    // Reached by any code outside the switch and by a user size with a zero or negative side.
    throw DrawError(QStringLiteral("不支持的纸张：%1").arg(paperSize));
}

QSizeF paperTwips(int paperSize)
{
    // With no user size given, vbPRPSUser throws here; setPaperSize checks that code itself before
    // it gets here.
    return qtPageSize(paperSize).size(QPageSize::Point) * 20;
}

void Printer::setOrientation(int orientation)
{
    if (orientation != vbPRORPortrait && orientation != vbPRORLandscape)
        throw DrawError(QStringLiteral("不支持的纸张方向：%1").arg(orientation));
    orientation_ = orientation;
    // Counted on every call, even when the value is unchanged, so runPrintJob can tell whether a
    // job set it at all.
    ++orientationSets_;
    pageSetupChanged();
}

void Printer::setPaperSize(int paperSize)
{
    if (paperSize == vbPRPSUser) {
        if (userPaper_.isEmpty())
            throw DrawError(QStringLiteral("没有设置自定义纸张的大小"));
    } else {
        // Called only for its throw, before anything is stored, so a refused size leaves the
        // printer as it was.
        paperTwips(paperSize); // refuses unknown sizes
    }
    paperSize_ = paperSize;
    pageSetupChanged();
}

void Printer::setPaperSizeTwips(double width, double height)
{
    if (!(width > 0) || !(height > 0))
        throw DrawError(QStringLiteral("纸张大小不正确"));
    userPaper_ = QSizeF(width, height);
    paperSize_ = vbPRPSUser;
    pageSetupChanged();
}

QSizeF Printer::sheetTwips() const
{
    // Sizes as the print system has them (whole points), so the recorder
    // and a PDF of the same paper agree.
    QSizeF s = qtPageSize(paperSize_, userPaper_).size(QPageSize::Point) * 20;
    // A4 in whole points is 595 by 842, giving 11900 by 16840 twips; landscape swaps them.
    return orientation_ == vbPRORLandscape ? s.transposed() : s;
}

double Printer::Width() const
{
    return sheetTwips().width();
}
double Printer::Height() const
{
    return sheetTwips().height();
}

void Printer::documentClosed()
{
    setDocumentName(QString());
    declarePrint({});
}

Printer& printer()
{
    ensureCleanup();
    if (!current())
        current() = std::make_unique<QtPrinter>();
    return *current();
}

std::unique_ptr<Printer> setPrinter(std::unique_ptr<Printer> p)
{
    ensureCleanup();
    // The previous printer goes back to the caller, who may reinstall it or let it be destroyed.
    std::unique_ptr<Printer> previous = std::move(current());
    current() = std::move(p);
    return previous;
}

Recorder& useRecorder()
{
    // The reference is taken before the move empties r; it stays valid while the recorder remains
    // installed.
    auto r = std::make_unique<Recorder>();
    Recorder& ref = *r;
    setPrinter(std::move(r));
    return ref;
}

bool runPrintJob(const std::function<void()>& job)
{
    return runPrintJob(job, [](const std::exception& e) {
        MsgBox(QStringLiteral("打印出错，本次打印已取消。\r\n") + QString::fromUtf8(e.what()), vbCritical,
               Platform::exeBaseName());
    });
}

bool runPrintJob(const std::function<void()>& job, const std::function<void(const std::exception&)>& failed)
{
    // Null for any printer that is not a recorder; the document count before the job lets the
    // check see only this job's documents.
    Recorder* recorder = dynamic_cast<Recorder*>(&printer());
    const size_t before = recorder ? recorder->documents().size() : 0;
    // A job that sets the orientation changes this count and skips the recorder check below.
    const int orientationSets = printer().orientationSets();
    try {
        job();
    } catch (const std::exception& e) {
        // The document is abandoned before the error is shown, so nothing half-drawn is sent on;
        // exceptions not derived from std::exception are not caught here.
        printer().KillDoc();
        failed(e);
        return false;
    }
    if (recorder && printer().orientationSets() == orientationSets)
        Recorder::jobRan(*recorder, before, job);
    return true;
}

} // namespace Draw
