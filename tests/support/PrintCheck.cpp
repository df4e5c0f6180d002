/*
 * Checks recorded prints for texts that overlap or touch each other, rules and page edges, and for
 * text printed below the readable size. Each Text operation is split into one ink box per word,
 * one em tall. The boxes are then tested pair by pair, against every Line operation and against
 * the page. printFaults applies these checks to a page, a picture box or a whole document.
 * checkEveryRecordedDocument installs checkRecorded and printAgainTurned as the recorder's hooks.
 * As a result, each finished document is logged and fails the current test on any fault, and each
 * job is printed again in the other orientation while printingAgainIn holds that orientation.
 * Other helpers compare the sizes within a column, check the order of lines and ink drawn in gaps,
 * and keep PDFs.
 */
#include "PrintCheck.h"

#include "LongValues.h"

#include "platform/Dialogs.h"
#include "platform/draw/Fit.h"
#include "platform/draw/Printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace TestSupport {

namespace {

// Below this, edges that meet are not an overlap (twips).
constexpr double Tolerance = 2;
// The prints whose layouts keep every value whole however small, and so
// may print below the readable size: the grid reports and the two voucher
// sheets. Any other print declaring so is a fault of its own.
const QStringList WholeHoweverSmallPrints{QStringLiteral("网格报表"), QStringLiteral("付款凭证"),
                                          QStringLiteral("收款凭证")};

// Full-width punctuation: its ink stands in the left half of its advance,
// so a value may follow a label such as "编号：" directly.
const QString HalfInkMarks = QStringLiteral("：，。、；");

// A word's ink rectangle in twips. It keeps the em it was measured at, which sizes the gaps, and
// the index of its Text operation, so words of one operation are never faulted for touching each
// other.
struct Box {
    double left = 0, right = 0, top = 0, bottom = 0;
    double em = 0;
    int op = 0; // the operation it comes from
    QString text;
};

// The ink of a drawn text line: one box per word (a run without blanks, so
// a value drawn into a label line's gap is no overlap), vertically the em
// square on the baseline (a Chinese character's extent), which leaves a
// face's line gap out.
void inkOf(const QString& line, const Draw::Font& font, double x, double y, int op, std::vector<Box>& boxes)
{
    // The font size is in points at 20 twips each, so a 12 pt font has an em of 240 twips.
    const double em = font.size * 20;
    const double baseline = y + Draw::ascentTwips(font);
    qsizetype i = 0;
    // Each pass skips the blanks and then takes one run without blanks. Its edges are measured as
    // the widths of the line's prefixes, so the word is placed as the whole line is laid out.
    while (i < line.size()) {
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        qsizetype end = i;
        while (end < line.size() && !line.at(end).isSpace())
            ++end;
        if (end > i) {
            Box box;
            box.left = x + Draw::textWidthTwips(font, line.left(i));
            box.right = x + Draw::textWidthTwips(font, line.left(end));
            // A trailing full-width mark gives back half its advance: a mark 240 twips wide pulls
            // the right edge in by 120.
            if (HalfInkMarks.contains(line.at(end - 1)))
                box.right -= Draw::textWidthTwips(font, line.mid(end - 1, 1)) / 2;
            // The box reaches 0.88 em above the baseline and 0.12 em below it, one em in all; with
            // a 240-twip em that is 211.2 twips up and 28.8 twips down.
            box.top = baseline - 0.88 * em;
            box.bottom = baseline + 0.12 * em;
            box.em = em;
            box.op = op;
            box.text = line.mid(i, end - i);
            boxes.push_back(box);
        }
        i = end;
    }
}

std::vector<Box> textBoxes(const std::vector<Draw::Op>& ops)
{
    std::vector<Box> boxes;
    for (size_t n = 0; n < ops.size(); ++n) {
        const Draw::Op& op = ops[n];
        if (op.kind != Draw::Op::Text)
            continue;
        // Converts the operation's scale mode to twips, so boxes from operations in different
        // scale modes can be compared.
        const double unit = Draw::twipsPerUnit(op.scaleMode);
        QString text = op.text;
        // "\r\n" is replaced before a lone "\r", so a Windows line break yields one break and not
        // two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // Only the first line starts at the operation's x; later lines start at x 0 and step
            // down by one line height each.
            const double x = i == 0 ? op.x1 * unit : 0;
            const double y = op.y1 * unit + i * Draw::lineHeightTwips(op.font);
            inkOf(lines[i], op.font, x, y, static_cast<int>(n), boxes);
        }
    }
    return boxes;
}

QString quoted(const QString& text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

QString where(const Box& b)
{
    return QStringLiteral("%1 (x %2..%3, y %4..%5)")
        .arg(quoted(b.text))
        .arg(b.left, 0, 'f', 0)
        .arg(b.right, 0, 'f', 0)
        .arg(b.top, 0, 'f', 0)
        .arg(b.bottom, 0, 'f', 0);
}

// How far two ranges overlap (negative: how far apart they are).
double overlap(double a1, double a2, double b1, double b2)
{
    // For 0..100 against 90..200 this gives 10; for 0..100 against 150..200 it gives -50, a gap of
    // 50.
    return std::min(a2, b2) - std::max(a1, b1);
}

// Texts over each other, or side by side on one line closer than the gap
// (a quarter of the larger em); words of one text are spaced by the text.
void textFaults(const std::vector<Box>& boxes, QStringList& faults)
{
    // Every pair of boxes is compared once. Pairs that share no more than Tolerance of height are
    // on different lines and are skipped.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (overlap(a.top, a.bottom, b.top, b.bottom) <= Tolerance)
                continue;
            const double across = overlap(a.left, a.right, b.left, b.right);
            // A horizontal overlap of more than 2 twips is an overlap. Otherwise, boxes from
            // different operations touch when their gap is under a quarter of the larger em less
            // Tolerance. With a 240-twip em, a gap of 57 twips touches and a gap of 58 does not.
            if (across > Tolerance)
                faults << where(a) + QStringLiteral(" overlaps ") + where(b);
            else if (a.op != b.op && across > -std::max(a.em, b.em) / 4 + Tolerance)
                faults << where(a) + QStringLiteral(" touches ") + where(b);
        }
}

// Texts a rule runs through, and texts nearer a vertical rule beside them
// than the gap.
void ruleFaults(const std::vector<Draw::Op>& ops, const std::vector<Box>& boxes, QStringList& faults)
{
    for (const Draw::Op& op : ops) {
        if (op.kind != Draw::Op::Line)
            continue;
        const double unit = Draw::twipsPerUnit(op.scaleMode);
        // The ends are sorted so that x1 ≤ x2 and y1 ≤ y2 whichever way the line was drawn.
        const double x1 = std::min(op.x1, op.x2) * unit, x2 = std::max(op.x1, op.x2) * unit;
        const double y1 = std::min(op.y1, op.y2) * unit, y2 = std::max(op.y1, op.y2) * unit;
        const QString rule = QStringLiteral("the rule (%1,%2)-(%3,%4)")
                                 .arg(x1, 0, 'f', 0)
                                 .arg(y1, 0, 'f', 0)
                                 .arg(x2, 0, 'f', 0)
                                 .arg(y2, 0, 'f', 0);
        for (const Box& b : boxes) {
            QString fault;
            // A vertical rule crosses a box whose inner span holds its x, and touches one when its
            // x lies within a quarter em outside either edge. Rules that are neither vertical nor
            // horizontal are not checked.
            if (x2 - x1 < Tolerance) {
                if (overlap(y1, y2, b.top, b.bottom) <= Tolerance)
                    continue;
                if (x1 > b.left + Tolerance && x1 < b.right - Tolerance)
                    fault = QStringLiteral(" crosses ");
                else if (x1 > b.left - b.em / 4 + Tolerance && x1 < b.right + b.em / 4 - Tolerance)
                    fault = QStringLiteral(" touches ");
            } else if (y2 - y1 < Tolerance) {
                // A horizontal rule crosses a box only when its y lies strictly inside the box's
                // height and it runs more than Tolerance along the box.
                if (y1 > b.top + Tolerance && y1 < b.bottom - Tolerance && overlap(x1, x2, b.left, b.right) > Tolerance)
                    fault = QStringLiteral(" crosses ");
            }
            if (!fault.isEmpty())
                faults << where(b) + fault + rule;
        }
    }
}

void edgeFaults(const std::vector<Box>& boxes, const QSizeF& page, QStringList& faults)
{
    // An empty page size turns the edge check off.
    if (page.isEmpty())
        return;
    // Above the top edge, an eighth of the em is allowed instead of Tolerance.
    for (const Box& b : boxes)
        if (b.left < -Tolerance || b.right > page.width() + Tolerance || b.top < -b.em / 8 ||
            b.bottom > page.height() + Tolerance)
            faults << where(b) + QStringLiteral(" passes the page's edge (%1 x %2)")
                                     .arg(page.width(), 0, 'f', 0)
                                     .arg(page.height(), 0, 'f', 0);
}

QString sizeText(double size)
{
    return QString::number(size, 'g', 4) + QStringLiteral(" pt");
}

// Texts printed below the readable size but those named; none when the
// print keeps every value whole however small.
void smallFaults(const std::vector<Draw::Op>& ops, const QStringList& small, bool wholeHoweverSmall,
                 QStringList& faults)
{
    if (wholeHoweverSmall)
        return;
    // Blank texts are skipped, and each text listed in small is exempt only by an exact match.
    for (const Draw::Op& op : ops)
        if (op.kind == Draw::Op::Text && op.font.size < Draw::ReadableSize && !op.text.trimmed().isEmpty() &&
            !small.contains(op.text))
            faults << QStringLiteral("%1 prints at %2, below %3")
                          .arg(quoted(op.text), sizeText(op.font.size), sizeText(Draw::ReadableSize));
}

// The paper size includes the margins on both sides. ops points into the caller's operations, so
// they must outlive the paintPdf call.
struct PdfPage {
    QSizeF paperTwips;
    double marginTwips = 0;
    const std::vector<Draw::Op>* ops = nullptr;
};

void paintPdf(const std::vector<PdfPage>& pages, const QString& name)
{
    const QString dir = qEnvironmentVariable("KARSODEL_SCREENSHOTS");
    // No PDF is written unless the screenshots environment variable names a folder.
    if (dir.isEmpty() || pages.empty())
        return;
    QDir().mkpath(dir);
    QPdfWriter pdf(QDir(dir).filePath(name + QStringLiteral(".pdf")));
    // At 1440 units per inch, the operations' twip coordinates draw unscaled.
    pdf.setResolution(1440); // a device unit is a twip
    QPainter painter;
    for (size_t i = 0; i < pages.size(); ++i) {
        const PdfPage& page = pages[i];
        // QPageSize and the margins take points, which are twips divided by 20.
        const double m = page.marginTwips / 20;
        pdf.setPageSize(QPageSize(page.paperTwips / 20, QPageSize::Point));
        pdf.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Point);
        // The size and margins are set before begin or newPage, so each page gets its own paper.
        if (i == 0)
            painter.begin(&pdf);
        else
            pdf.newPage();
        for (const Draw::Op& op : *page.ops) {
            const double unit = Draw::twipsPerUnit(op.scaleMode);
            if (op.kind == Draw::Op::Text) {
                painter.setFont(Draw::deviceFont(op.font));
                painter.drawText(QPointF(op.x1 * unit, op.y1 * unit + Draw::ascentTwips(op.font)), op.text);
            } else {
                const double width = op.lineWidthTwips > 0 ? op.lineWidthTwips : op.drawWidth * 10.0;
                painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap));
                painter.drawLine(QPointF(op.x1 * unit, op.y1 * unit), QPointF(op.x2 * unit, op.y2 * unit));
            }
        }
    }
    painter.end();
}

// Whether a print may keep its values whole below the readable size: only
// one of those listed, and only when it declares so.
bool smallAllowed(const Draw::PrintKind& print)
{
    return print.wholeHoweverSmall && WholeHoweverSmallPrints.contains(print.name);
}

// A print declaring its values whole however small that is not one of
// those that may.
QStringList declarationFaults(const Draw::PrintKind& print)
{
    if (!print.wholeHoweverSmall || smallAllowed(print))
        return {};
    return {QStringLiteral("%1 declares its values whole however small; only %2 may")
                .arg(quoted(print.name.isEmpty() ? QStringLiteral("(undeclared)") : print.name),
                     WholeHoweverSmallPrints.join(QStringLiteral(", ")))};
}

// The faults come in a fixed order: text against text, then rules, then edges, then small sizes.
QStringList pageFaults(const std::vector<Draw::Op>& ops, const QSizeF& pageTwips, const QStringList& small,
                       bool wholeHoweverSmall)
{
    QStringList faults;
    const std::vector<Box> boxes = textBoxes(ops);
    textFaults(boxes, faults);
    ruleFaults(ops, boxes, faults);
    edgeFaults(boxes, pageTwips, faults);
    smallFaults(ops, small, wholeHoweverSmall, faults);
    return faults;
}

} // namespace

QStringList printFaults(const std::vector<Draw::Op>& ops, const QSizeF& pageTwips, const QStringList& small)
{
    // With no declared print, only the texts in small may print below the readable size.
    return pageFaults(ops, pageTwips, small, false);
}

QStringList printFaults(const Draw::Recorder::Document& document)
{
    // The print's declaration fault comes first. Each page's faults follow, prefixed with a page
    // number counted from 1.
    QStringList faults = declarationFaults(document.print);
    for (size_t p = 0; p < document.pages.size(); ++p) {
        const Draw::Recorder::Sheet& page = document.pages[p];
        for (const QString& f :
             pageFaults(page.ops, QSizeF(page.widthTwips, page.heightTwips), {}, smallAllowed(document.print)))
            faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
    }
    return faults;
}

QStringList printFaults(const Draw::PictureBox& page)
{
    // Like the document overload, but for a single page with no page prefix.
    return declarationFaults(page.declaredPrint()) + pageFaults(page.ops(),
                                                                QSizeF(page.widthTwips(), page.heightTwips()), {},
                                                                smallAllowed(page.declaredPrint()));
}

namespace {

// The orientation a job is being printed again in by the check (0: none).
int& printingAgainIn()
{
    // A function-local static shared by every caller; 0 means no print is being printed again.
    static int orientation = 0;
    return orientation;
}

QString orientationName(int orientation)
{
    return orientation == Draw::vbPRORLandscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
}

// The print a document came from, as its faults name it.
QString printOf(const Draw::Recorder::Document& document)
{
    // Gives, for example, `print "付款凭证" (document "x"), printed again in landscape (...)`. The
    // document is named only when its name differs from the print's.
    QString print = document.print.name.isEmpty() ? QStringLiteral("an undeclared print")
                                                  : QStringLiteral("print ") + quoted(document.print.name);
    if (!document.name.isEmpty() && document.name != document.print.name)
        print += QStringLiteral(" (document %1)").arg(quoted(document.name));
    if (printingAgainIn())
        print += QStringLiteral(", printed again in %1 (the print sets no orientation)")
                     .arg(orientationName(printingAgainIn()));
    return print;
}

// The smallest size a document prints a text at, points; 0 when it prints
// none.
double smallestSize(const Draw::Recorder::Document& document)
{
    // 0 marks that no size has been seen yet; blank texts do not count.
    double smallest = 0;
    for (const Draw::Recorder::Sheet& page : document.pages)
        for (const Draw::Op& op : page.ops)
            if (op.kind == Draw::Op::Text && !op.text.trimmed().isEmpty() && (smallest == 0 || op.font.size < smallest))
                smallest = op.font.size;
    return smallest;
}

bool holdsLongValues(const Draw::Recorder::Document& document)
{
    for (const Draw::Recorder::Sheet& page : document.pages)
        for (const Draw::Op& op : page.ops)
            if (op.kind == Draw::Op::Text && LongValues::holdsLongValue(op.text))
                return true;
    return false;
}

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The log of the documents checked, one file per test program run (in
// KARSODEL_PRINT_LOG_DIR), one tab-separated line per record: "ran" and
// the program when it starts; "print", the program, the test function,
// the print's name, the document's name, its pages, the smallest size it
// prints, whether it holds long values (1 or 0) and its faults.
void logLine(const QStringList& fields)
{
    // Read once per program run; with no folder, nothing is logged.
    static const QString folder = qEnvironmentVariable("KARSODEL_PRINT_LOG_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // The program's name and process id in the file name give each run its own file.
    QFile log(
        QDir(folder).filePath(QStringLiteral("%1-%2.tsv").arg(programName()).arg(QCoreApplication::applicationPid())));
    if (!log.open(QIODevice::Append | QIODevice::Text))
        qFatal("cannot write the print log %s", qPrintable(log.fileName()));
    QStringList clean;
    // Each field is a copy, and tabs and line breaks in it become blanks, so a record stays on one
    // line with its fields in place.
    for (QString f : fields)
        clean << f.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    log.write((clean.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
}

} // namespace

QStringList recordedFaults(const Draw::Recorder::Document& document)
{
    QStringList faults;
    // Each fault is prefixed with the print's description from printOf.
    for (const QString& f : printFaults(document))
        faults << printOf(document) + QStringLiteral(", ") + f;
    return faults;
}

void checkRecorded(const Draw::Recorder::Document& document)
{
    const QStringList faults = recordedFaults(document);
    // The test function is null outside a test, and is then logged as empty.
    const char* test = QTest::currentTestFunction();
    logLine({QStringLiteral("print"), programName(), QString::fromUtf8(test ? test : ""), document.print.name,
             document.name, QString::number(document.pages.size()), QString::number(smallestSize(document)),
             holdsLongValues(document) ? QStringLiteral("1") : QStringLiteral("0"), QString::number(faults.size())});
    if (faults.isEmpty())
        return;
    // Outside a test there is nothing to fail, so the program stops instead.
    if (!test)
        qFatal("a faulty page printed outside a test: %s", qPrintable(faults.join(QLatin1Char('\n'))));
    QTest::qFail(qPrintable(faults.join(QLatin1Char('\n'))), __FILE__, __LINE__);
}

void printAgainTurned(Draw::Recorder& recorder, size_t before, const std::function<void()>& job)
{
    const auto& documents = recorder.documents();
    // Returns while a reprint is running, so a job printed again is never turned again, and when
    // the job recorded no new documents.
    if (printingAgainIn() || documents.size() <= before)
        return;
    // The job is not printed again if any new document is still open, is faulty on purpose or has
    // no pages.
    for (size_t i = before; i < documents.size(); ++i)
        if (!documents[i].ended || documents[i].faultyOnPurpose || documents[i].pages.empty())
            return;
    const Draw::Recorder::Sheet& first = documents[before].pages.front();
    const int turned = first.orientation == Draw::vbPRORLandscape ? Draw::vbPRORPortrait : Draw::vbPRORLandscape;
    auto again = std::make_unique<Draw::Recorder>();
    // For a user paper size, the current recorder's width and height are swapped when the first
    // page is landscape.
    if (first.paperSize == Draw::vbPRPSUser) {
        const bool landscape = first.orientation == Draw::vbPRORLandscape;
        again->setPaperSizeTwips(landscape ? recorder.Height() : recorder.Width(),
                                 landscape ? recorder.Width() : recorder.Height());
    } else {
        again->setPaperSize(first.paperSize);
    }
    again->setOrientation(turned);
    // The same pen as the job found (a print that sets no scale draws in
    // the printer's).
    again->setScaleMode(recorder.ScaleMode());
    again->setFont(recorder.font());
    Draw::Recorder* turnedRecorder = again.get();
    // setPrinter hands back the printer it replaces. That printer is kept so it can be restored
    // after the job, even when the job throws, since the exception is caught.
    std::unique_ptr<Draw::Printer> printed = Draw::setPrinter(std::move(again));
    // Set before the job so printOf names the reprint in its faults and the nested job check
    // returns at once.
    printingAgainIn() = turned;
    QString failure;
    {
        const Dialogs::ScriptAside aside;
        try {
            job();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    // Cleared before the printer is restored, so later prints are not taken for reprints.
    printingAgainIn() = 0;
    // A job that leaves its document open fails even if it threw nothing.
    if (failure.isEmpty() && turnedRecorder->documentOpen())
        failure = QStringLiteral("its document was left open");
    Draw::setPrinter(std::move(printed));
    if (failure.isEmpty())
        return;
    if (!QTest::currentTestFunction())
        qFatal("a print failed outside a test: %s", qPrintable(failure));
    // The failure is reported under the print of the first document the job recorded.
    QTest::qFail(qPrintable(QStringLiteral("print %1 printed again in %2 failed: %3")
                                .arg(quoted(documents[before].print.name), orientationName(turned), failure)),
                 __FILE__, __LINE__);
}

bool printingAgain()
{
    return printingAgainIn() != 0;
}

void checkEveryRecordedDocument()
{
    logLine({QStringLiteral("ran"), programName()});
    // Logs the run first, then installs both hooks on the recorder.
    Draw::Recorder::setDocumentCheck(checkRecorded);
    Draw::Recorder::setJobCheck(printAgainTurned);
}

QStringList smallTexts(const Draw::Recorder::Document& document)
{
    QStringList small;
    for (size_t p = 0; p < document.pages.size(); ++p)
        for (const Draw::Op& op : document.pages[p].ops)
            if (op.kind == Draw::Op::Text && op.font.size < Draw::ReadableSize && !op.text.trimmed().isEmpty())
                small << QStringLiteral("page %1: %2 at %3").arg(p + 1).arg(quoted(op.text), sizeText(op.font.size));
    return small;
}

QStringList columnSizeFaults(const Draw::Recorder::Document& document, const QStringList& texts)
{
    struct Placed {
        double x = 0, size = 0;
        QString text;
    };
    QStringList faults;
    for (size_t p = 0; p < document.pages.size(); ++p) {
        // The texts by the edge they may share: their start, or their end.
        std::vector<Placed> starts, ends;
        for (const Draw::Op& op : document.pages[p].ops) {
            if (op.kind != Draw::Op::Text || !texts.contains(op.text))
                continue;
            const double start = op.x1 * Draw::twipsPerUnit(op.scaleMode);
            starts.push_back({start, op.font.size, op.text});
            ends.push_back({start + Draw::textWidthTwips(op.font, op.text), op.font.size, op.text});
        }
        // Each list is sorted by x and split into groups that lie within Tolerance of the group's
        // first member. For starts at 1000, 1001 and 1003, the first two form a group and 1003
        // opens the next.
        for (auto* placed : {&starts, &ends}) {
            std::sort(placed->begin(), placed->end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
            for (size_t i = 0; i < placed->size();) {
                size_t j = i;
                // Keyed by size, the map keeps one text per distinct size; more than one size in a
                // group is a fault.
                std::map<double, QString> sizes;
                while (j < placed->size() && (*placed)[j].x - (*placed)[i].x <= Tolerance) {
                    sizes.emplace((*placed)[j].size, (*placed)[j].text);
                    ++j;
                }
                if (sizes.size() > 1) {
                    QStringList printed;
                    for (const auto& [size, text] : sizes)
                        printed << QStringLiteral("%1 at %2").arg(quoted(text), sizeText(size));
                    faults << QStringLiteral("page %1: the column %2 at x %3 prints %4")
                                  .arg(p + 1)
                                  .arg(placed == &starts ? QStringLiteral("starting") : QStringLiteral("ending"))
                                  .arg((*placed)[i].x, 0, 'f', 0)
                                  .arg(printed.join(QStringLiteral(", ")));
                }
                i = j;
            }
        }
    }
    return faults;
}

QStringList lineFaults(const Draw::Recorder::Document& document, const QStringList& lines)
{
    // printed collects the matching texts across all pages in the order they were drawn.
    QStringList faults, printed;
    for (size_t p = 0; p < document.pages.size(); ++p) {
        const Draw::Recorder::Sheet& page = document.pages[p];
        for (const Draw::Op& op : page.ops) {
            if (op.kind != Draw::Op::Text || !lines.contains(op.text))
                continue;
            printed << op.text;
            // A text's bottom is its top plus one line height.
            const double bottom = op.y1 * Draw::twipsPerUnit(op.scaleMode) + Draw::lineHeightTwips(op.font);
            if (bottom > page.heightTwips + Tolerance)
                faults << QStringLiteral("page %1: %2 passes the bottom (%3 below %4)")
                              .arg(p + 1)
                              .arg(quoted(op.text))
                              .arg(bottom, 0, 'f', 0)
                              .arg(page.heightTwips, 0, 'f', 0);
        }
    }
    // Each expected line must print exactly once.
    for (const QString& line : lines)
        if (const qsizetype n = printed.count(line); n != 1)
            faults << QStringLiteral("%1 prints %2 times").arg(quoted(line)).arg(n);
    // Order is checked only when the counts are right, since otherwise the counts already explain
    // the mismatch.
    if (faults.isEmpty() && printed != lines)
        faults << QStringLiteral("the lines print out of order");
    return faults;
}

QStringList inkFaults(const Draw::PictureBox& page)
{
    // 15 twips per pixel is 96 pixels per inch.
    constexpr double TwipsPerPixel = 15;
    const QImage& image = page.image();
    // The pixel columns a vertical rule covers with its width: a gap is
    // measured to the rule's middle.
    std::vector<std::pair<double, double>> rules;
    for (const Draw::Op& op : page.ops())
        if (op.kind == Draw::Op::Line && op.x1 == op.x2) {
            const double x = op.x1 * Draw::twipsPerUnit(op.scaleMode) / TwipsPerPixel;
            const double width = op.lineWidthTwips > 0 ? op.lineWidthTwips / TwipsPerPixel : op.drawWidth;
            // A rule's pixel range is widened by half a pixel on each side to allow for smoothing.
            rules.emplace_back(x - width / 2 - 0.5, x + width / 2 + 0.5);
        }
    auto onRule = [&](int x) {
        return std::any_of(rules.begin(), rules.end(), [&](const auto& r) { return x >= r.first && x <= r.second; });
    };
    QStringList faults;
    for (const Draw::Op& op : page.ops()) {
        if (op.kind != Draw::Op::Text || op.text.trimmed().isEmpty())
            continue;
        const double unit = Draw::twipsPerUnit(op.scaleMode);
        const double end = op.x1 * unit + Draw::textWidthTwips(op.font, op.text);
        const double em = op.font.size * 20;
        const double baseline = op.y1 * unit + Draw::ascentTwips(op.font);
        // Whole pixels inside the gap and the em square's height, half a
        // pixel of smoothing spared on each side.
        const int left = static_cast<int>(std::ceil(end / TwipsPerPixel + 0.5));
        const int right = static_cast<int>(std::floor((end + em / 4) / TwipsPerPixel - 0.5));
        const int top = static_cast<int>(std::ceil((baseline - 0.88 * em) / TwipsPerPixel + 0.5));
        const int bottom = static_cast<int>(std::floor((baseline + 0.12 * em) / TwipsPerPixel - 0.5));
        bool inked = false;
        // Columns on a vertical rule are skipped; any pixel with a gray value below 128 counts as
        // ink.
        for (int x = std::max(left, 0); x <= right && x < image.width() && !inked; ++x)
            for (int y = std::max(top, 0); y <= bottom && y < image.height() && !inked && !onRule(x); ++y)
                inked = qGray(image.pixel(x, y)) < 128;
        if (inked)
            faults << QStringLiteral("%1 at %2 is drawn past its end (x %3) into its gap")
                          .arg(quoted(op.text), sizeText(op.font.size))
                          .arg(end, 0, 'f', 0);
    }
    return faults;
}

void keepPdf(const Draw::Recorder::Document& document, const QString& name)
{
    const double margin = Draw::Printer::PdfMarginTwips;
    std::vector<PdfPage> pages;
    for (const Draw::Recorder::Sheet& p : document.pages)
        pages.push_back({QSizeF(p.widthTwips + 2 * margin, p.heightTwips + 2 * margin), margin, &p.ops});
    paintPdf(pages, name);
}

void keepPdf(const Draw::PictureBox& page, const QString& name)
{
    paintPdf({{QSizeF(page.widthTwips(), page.heightTwips()), 0, &page.ops()}}, name);
}

void checkWideReport(Draw::Recorder& recorder, const std::function<void()>& print, const QStringList& cells,
                     const QStringList& whole, const QString& name)
{
    const size_t printed = recorder.documents().size();
    // In portrait, a wide report must show exactly one prompt starting with 纸张宽度不够 and record no
    // document. QCOMPARE and QVERIFY return from this helper on failure.
    recorder.setOrientation(Draw::vbPRORPortrait);
    Dialogs::clearShown();
    print();
    QCOMPARE(Dialogs::shownPrompts().size(), 1);
    QVERIFY(Dialogs::shownPrompts().at(0).startsWith(QStringLiteral("纸张宽度不够")));
    QCOMPARE(recorder.documents().size(), printed);

    // In landscape it must print one new document without any dialog. Its cell columns must share
    // sizes, a PDF is kept, and every text in whole must appear on the first page.
    recorder.setOrientation(Draw::vbPRORLandscape);
    Dialogs::clearShown();
    print();
    QVERIFY2(Dialogs::shown().empty(), qPrintable(Dialogs::shownPrompts().join('\n')));
    QCOMPARE(recorder.documents().size(), printed + 1);
    const auto& doc = recorder.documents().back();
    const QStringList faults = columnSizeFaults(doc, cells);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    keepPdf(doc, name);
    const QStringList texts = Draw::Recorder::texts(doc.pages.front());
    for (const QString& text : whole)
        QVERIFY2(texts.contains(text), qPrintable(text));
}

} // namespace TestSupport
