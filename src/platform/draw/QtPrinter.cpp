/*
 * Sends drawing operations either to the system printer or to a PDF file, a choice configure makes
 * lazily. A folder named in the settings forces PDF, no installed printer falls back to PDF in a
 * default folder, and otherwise the native printer is used. The first paint or NewPage calls
 * begin, which opens the painter on the QPrinter or on a QPdfWriter writing through a
 * Files::Writer part file. EndDoc ends the painter and, for PDF, names the part file and opens it,
 * while KillDoc drops everything. closeDocument clears configured_, so each document re-reads the
 * settings and the installed printers.
 */
#include "platform/draw/QtPrinter.h"

#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/FileWriter.h"
#include "platform/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>

namespace Draw {

namespace {

// A file name made from a document name: no folder parts, no characters
// that file systems refuse, never empty.
QString safeFileStem(const QString& name)
{
    // "a/b:c" becomes "a_b_c", leading dots are stripped so the file is not hidden, and the stem
    // is capped at 60 characters; a name left empty takes a fixed fallback.
    QString s;
    for (QChar c : name) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            s += QLatin1Char('_');
        else
            s += c;
    }
    s = s.trimmed();
    while (s.startsWith(QLatin1Char('.')))
        s.remove(0, 1);
    if (s.size() > 60)
        s.truncate(60);
    return s.isEmpty() ? QStringLiteral("打印") : s;
}

// The output folder the settings name, or empty.
QString settingsPdfFolder()
{
    const QString folder =
        GetSetting(Platform::SettingsApp, QStringLiteral("Printer"), QStringLiteral("OutputFolder")).trimmed();
    // A relative folder is resolved against the settings folder; an absolute one stays as written.
    return folder.isEmpty() ? QString() : QDir(Platform::settingsFolder()).absoluteFilePath(folder);
}

// The part file a PDF is written under (the file layer's): "." + the PDF's
// name + "." + six letters or digits.
const QRegularExpression& partName()
{
    // Matches names such as ".report.pdf.Ab12Cd"; the case-insensitive option also accepts ".PDF".
    static const QRegularExpression re(QStringLiteral("^\\..+\\.pdf\\.[A-Za-z0-9]{6}$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString pdfError(const QString& path, const QString& why)
{
    return QStringLiteral("无法写入打印文件：%1\r\n%2").arg(QDir::toNativeSeparators(path), why);
}

// Any size outside the seven known ones is reported as vbPRPSUser, so setupDialog stores its exact
// size in points.
int vbPaperOf(const QPageSize& size)
{
    switch (size.id()) {
    case QPageSize::Letter:
        return vbPRPSLetter;
    case QPageSize::Legal:
        return vbPRPSLegal;
    case QPageSize::A3:
        return vbPRPSA3;
    case QPageSize::A4:
        return vbPRPSA4;
    case QPageSize::A5:
        return vbPRPSA5;
    case QPageSize::JisB4:
        return vbPRPSB4;
    case QPageSize::JisB5:
        return vbPRPSB5;
    default:
        return vbPRPSUser;
    }
}

} // namespace

QtPrinter::QtPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

QtPrinter::~QtPrinter()
{
    // A destructor must not throw, so any error from abandoning the document is swallowed.
    if (open_) {
        try {
            KillDoc();
        } catch (...) {
        }
    }
}

QString QtPrinter::defaultPdfFolder()
{
    // Without a documents location the home folder is used; in either case the PDFs go into a
    // subfolder named after the settings application.
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return QDir(docs).filePath(Platform::SettingsApp);
}

void QtPrinter::removeLeftoverParts()
{
    // Only part files older than a day are removed; a recent part is left alone.
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QString& folder : {settingsPdfFolder(), defaultPdfFolder()}) {
        if (folder.isEmpty())
            continue;
        // QDir::Hidden is needed because part names begin with a dot.
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            if (partName().match(f.fileName()).hasMatch() && f.lastModified() < dayAgo)
                QFile::remove(f.filePath());
    }
}

void QtPrinter::configure() const
{
    // Settled once per document; closeDocument and a failed begin clear configured_ so the next
    // document decides again.
    if (configured_)
        return;
    const QString folder = settingsPdfFolder();
    if (!folder.isEmpty()) {
        pdf_ = true;
        pdfFolder_ = folder;
    } else if (QPrinterInfo::availablePrinters().isEmpty()) {
        pdf_ = true;
        pdfFolder_ = defaultPdfFolder();
    } else {
        pdf_ = false;
        if (printer_->outputFormat() != QPrinter::NativeFormat) {
            printer_->setOutputFormat(QPrinter::NativeFormat);
            // The print system carries the last PDF's file name over to the
            // printer, which would then overwrite that file instead of printing.
            printer_->setOutputFileName(QString());
        }
        if (printer_->printerName().isEmpty()) {
            QPrinterInfo def = QPrinterInfo::defaultPrinter();
            // The list is known to be non-empty here, since an empty one took the PDF branch
            // above.
            printer_->setPrinterName(def.isNull() ? QPrinterInfo::availablePrinters().first().printerName()
                                                  : def.printerName());
        }
    }
    if (pdf_) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        // Not full-page, so the paint rect excludes the margins set by applyPageLayout.
        printer_->setFullPage(false);
    }
    configured_ = true;
    // The layout comes last because its margins depend on pdf_.
    applyPageLayout();
}

void QtPrinter::applyPageLayout() const
{
    QSizeF sheet = sheetTwips();
    // qtPageSize takes a user size as portrait, and sheetTwips has already oriented it, so
    // landscape is undone first.
    QSizeF portrait = Orientation() == vbPRORLandscape ? sheet.transposed() : sheet;
    QPageLayout layout = printer_->pageLayout();
    layout.setMode(QPageLayout::StandardMode);
    layout.setPageSize(qtPageSize(PaperSize(), portrait));
    layout.setOrientation(Orientation() == vbPRORLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    layout.setUnits(QPageLayout::Point);
    if (pdf_) {
        double m = PdfMarginTwips / 20;
        // The device minimums are cleared first so the quarter-inch (18 pt) margins are not raised
        // to them.
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF(m, m, m, m));
    } else {
        // A printer prints what its hardware can reach, as the model's
        // printable area does.
        layout.setMargins(layout.minimumMargins());
    }
    printer_->setPageLayout(layout);
}

void QtPrinter::pageSetupChanged()
{
    // Before configuration there is nothing to update; configure applies the layout itself.
    if (configured_)
        applyPageLayout();
}

bool QtPrinter::toPdf()
{
    configure();
    return pdf_;
}

double QtPrinter::printableWidthTwips() const
{
    configure();
    // For an A4 PDF, 595 pt less two 18 pt margins is 559 pt, or 11180 twips.
    return printer_->pageLayout().paintRect(QPageLayout::Point).width() * 20;
}

double QtPrinter::printableHeightTwips() const
{
    configure();
    return printer_->pageLayout().paintRect(QPageLayout::Point).height() * 20;
}

void QtPrinter::begin()
{
    configure();
    const QString docName = documentName().isEmpty() ? QStringLiteral("打印") : documentName();
    printer_->setDocName(docName);
    QPaintDevice* device = printer_.get();
    if (pdf_) {
        if (!QDir().mkpath(pdfFolder_))
            throw DrawError(QStringLiteral("无法建立打印输出文件夹：%1").arg(QDir::toNativeSeparators(pdfFolder_)));
        pdfPath_ = nextPdfPath();
        // Written through the file layer under a hidden name beside it and
        // named when written whole: a full disk or a print killed midway
        // leaves no file under the name.
        pdfFile_ = std::make_unique<Files::Writer>(pdfPath_);
        if (!pdfFile_->open()) {
            const QString why = pdfFile_->message();
            pdfFile_.reset();
            throw DrawError(pdfError(pdfPath_, why));
        }
        // The printer's PDF engine, drawing into the file layer's device.
        pdfWriter_ = std::make_unique<QPdfWriter>(pdfFile_.get());
        // The writer takes the printer's resolution and layout so page geometry and dotsPerTwip_
        // match what the printable area reported.
        pdfWriter_->setResolution(printer_->resolution());
        pdfWriter_->setPageLayout(printer_->pageLayout());
        pdfWriter_->setTitle(docName);
        pdfWriter_->setCreator(printer_->creator());
        device = pdfWriter_.get();
    }
    if (!painter_.begin(device)) {
        // Cleared so the next attempt re-reads the settings and the printers.
        configured_ = false;
        if (pdf_) {
            pdfWriter_.reset();
            pdfFile_.reset();
            throw DrawError(pdfError(pdfPath_, QStringLiteral("无法开始PDF文档")));
        }
        throw DrawError(QStringLiteral("无法开始打印，请检查打印机“%1”").arg(printer_->printerName()));
    }
    open_ = true;
    page_ = 1;
    // At 1200 dots per inch this is 1200 / 1440, about 0.833 dots per twip.
    dotsPerTwip_ = (pdfWriter_ ? pdfWriter_->resolution() : printer_->resolution()) / 1440.0;
    // A new painter starts without the cached font and pen, so both caches are reset.
    painterFontSet_ = false;
    penWidth_ = -1;
}

void QtPrinter::paint(const Op& op)
{
    if (!open_)
        begin();
    const double unit = twipsPerUnit(op.scaleMode);
    const double k = unit * dotsPerTwip_;
    if (op.kind == Op::Text) {
        // The device font is set only when the operation's font differs from the last one set.
        if (!painterFontSet_ || !(painterFont_ == op.font)) {
            painter_.setFont(deviceFont(op.font));
            painterFont_ = op.font;
            painterFontSet_ = true;
        }
        // An operation's y is the top of its text, while drawText places the baseline, so the
        // ascent is added.
        double baseline = op.y1 * unit + ascentTwips(op.font);
        painter_.drawText(QPointF(op.x1 * k, baseline * dotsPerTwip_), op.text);
    } else {
        // One unit of DrawWidth is half a point on paper; a width in twips
        // is taken as it is.
        const double twips = op.lineWidthTwips > 0 ? op.lineWidthTwips : op.drawWidth * 10.0;
        // penWidth_ starts at -1 after begin, so the first line always sets a pen.
        if (penWidth_ != twips) {
            painter_.setPen(QPen(Qt::black, twips * dotsPerTwip_, Qt::SolidLine, Qt::SquareCap));
            penWidth_ = twips;
        }
        painter_.drawLine(QPointF(op.x1 * k, op.y1 * k), QPointF(op.x2 * k, op.y2 * k));
    }
}

void QtPrinter::NewPage()
{
    if (!open_)
        begin();
    if (!(pdfWriter_ ? pdfWriter_->newPage() : printer_->newPage()))
        throw DrawError(QStringLiteral("打印机不能开始新的一页"));
    ++page_;
    resetPosition();
}

void QtPrinter::closeDocument()
{
    open_ = false;
    page_ = 0;
    configured_ = false;
    setDocumentName(QString());
    resetPosition();
}

void QtPrinter::EndDoc()
{
    if (!open_)
        return;
    // The state is reset before any error is thrown, so the printer can start the next document
    // either way.
    const bool ended = painter_.end();
    const bool pdf = pdf_;
    closeDocument();
    if (!pdf) {
        if (!ended || printer_->printerState() == QPrinter::Error)
            throw DrawError(QStringLiteral("打印机“%1”打印失败").arg(printer_->printerName()));
        return;
    }
    pdfWriter_.reset();
    // Dropped at the end, the file leaves nothing behind unless it was named.
    const std::unique_ptr<Files::Writer> file = std::move(pdfFile_);
    if (!ended)
        throw DrawError(pdfError(pdfPath_, QStringLiteral("PDF文档未能结束")));
    // Another print of the same second may have taken the name meanwhile.
    const QString stem = pdfPath_.chopped(4);
    Files::Writer::Outcome outcome = file->commitAs(pdfPath_, false);
    for (int n = 2; outcome == Files::Writer::Outcome::NameTaken && n <= 999; ++n) {
        pdfPath_ = stem + QStringLiteral("_%1.pdf").arg(n);
        outcome = file->commitAs(pdfPath_, false);
    }
    if (outcome != Files::Writer::Outcome::Written)
        throw DrawError(pdfError(
            pdfPath_, file->failed() ? file->message() : QStringLiteral("写入文件失败：") + Files::reasonOf(EEXIST)));
    Desktop::openWrittenFile(pdfPath_);
}

void QtPrinter::KillDoc()
{
    if (!open_)
        return;
    // Only the native printer has a job to abort; a PDF is dropped with its part file below.
    if (!pdf_)
        printer_->abort();
    if (painter_.isActive())
        painter_.end();
    pdfWriter_.reset();
    pdfFile_.reset();
    closeDocument();
}

QString QtPrinter::nextPdfPath() const
{
    const QString stem = safeFileStem(documentName()) + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QDir dir(pdfFolder_);
    QString path = dir.filePath(stem + QStringLiteral(".pdf"));
    // A name free now may be taken before EndDoc commits; EndDoc's retry covers that.
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("_%1.pdf").arg(n));
    return path;
}

bool QtPrinter::setupDialog(QWidget* parent)
{
    configure();
    // The dialog shows the file the next print goes to, not the hidden part
    // file the last one was written under.
    if (pdf_)
        printer_->setOutputFileName(nextPdfPath());
    if (!Dialogs::printerSetup(parent, *printer_))
        return false;
    QPageLayout layout = printer_->pageLayout();
    QPageSize size = layout.pageSize();
    int paper = vbPaperOf(size);
    // The dialog's layout is read back into the model, orientation first, so later sheet sizes
    // match what the user chose; each setter reapplies the layout.
    setOrientation(layout.orientation() == QPageLayout::Landscape ? vbPRORLandscape : vbPRORPortrait);
    if (paper == vbPRPSUser) {
        QSizeF pt = size.size(QPageSize::Point);
        // A non-standard size is stored exactly, in twips at 20 to the point.
        setPaperSizeTwips(pt.width() * 20, pt.height() * 20);
    } else {
        setPaperSize(paper);
    }
    return true;
}

} // namespace Draw
