/*
 * Records each page's drawing operations instead of printing. The first operation or NewPage opens
 * a document whose sheets take the paper less a PDF margin on each side. EndDoc or KillDoc marks
 * that document and moves it to the list. Two process-wide hooks, held in function-local statics,
 * check ended documents and react to jobs that produced documents. failAtOperation arms a single
 * DrawError at a chosen operation count.
 */
#include "platform/draw/Recorder.h"

#include "platform/Dialogs.h"

#include <QPrinter>

namespace Draw {

namespace {

Recorder::DocumentCheck& documentCheck()
{
    static Recorder::DocumentCheck check;
    return check;
}

} // namespace

void Recorder::setDocumentCheck(DocumentCheck check)
{
    documentCheck() = std::move(check);
}

namespace {

Recorder::JobCheck& jobCheck()
{
    static Recorder::JobCheck check;
    return check;
}

} // namespace

void Recorder::setJobCheck(JobCheck check)
{
    jobCheck() = std::move(check);
}

void Recorder::jobRan(Recorder& recorder, size_t before, const Job& job)
{
    // Only a job that added documents reaches the check: with before 2 and three documents now it
    // runs, with two it does not.
    if (jobCheck() && recorder.documents().size() > before)
        jobCheck()(recorder, before, job);
}

double Recorder::printableWidthTwips() const
{
    return Width() - 2 * PdfMarginTwips;
}
double Recorder::printableHeightTwips() const
{
    return Height() - 2 * PdfMarginTwips;
}

void Recorder::begin()
{
    current_ = Document();
    current_.name = documentName();
    current_.pages.push_back({{}, Orientation(), PaperSize(), printableWidthTwips(), printableHeightTwips()});
    open_ = true;
    opsDrawn_ = 0;
}

void Recorder::paint(const Op& op)
{
    if (!open_)
        begin();
    ++opsDrawn_;
    // opsDrawn_ restarts at 0 in begin, so failAt 3 throws on the document's third operation,
    // which is then not recorded; clearing failAt_ first makes the fault happen once.
    if (failAt_ > 0 && opsDrawn_ == failAt_) {
        failAt_ = 0;
        throw DrawError(failMessage_);
    }
    current_.pages.back().ops.push_back(op);
}

void Recorder::NewPage()
{
    if (!open_)
        begin();
    current_.pages.push_back({{}, Orientation(), PaperSize(), printableWidthTwips(), printableHeightTwips()});
    resetPosition();
}

void Recorder::finish()
{
    current_.print = declaredPrint();
    current_.faultyOnPurpose = faultyOnPurpose_;
    // Cleared here so the faulty mark applies to this document only.
    faultyOnPurpose_ = false;
    documents_.push_back(std::move(current_));
    current_ = Document();
    open_ = false;
    documentClosed();
    resetPosition();
}

void Recorder::EndDoc()
{
    if (!open_)
        return;
    current_.ended = true;
    finish();
    // finish just pushed the ended document, so back() is it.
    const Document& ended = documents_.back();
    if (documentCheck() && !ended.faultyOnPurpose)
        documentCheck()(ended);
}

void Recorder::KillDoc()
{
    if (!open_)
        return;
    current_.killed = true;
    finish();
}

bool Recorder::setupDialog(QWidget* parent)
{
    // The dialog works on a local printer that is discarded on return, so only its answer is kept.
    QPrinter stand(QPrinter::HighResolution);
    return Dialogs::printerSetup(parent, stand);
}

void Recorder::clear()
{
    documents_.clear();
    current_ = Document();
    open_ = false;
    faultyOnPurpose_ = false;
}

void Recorder::failAtOperation(int n, const QString& message)
{
    failAt_ = n;
    failMessage_ = message;
}

QStringList Recorder::texts(const Sheet& page)
{
    return textsOf(page.ops);
}

std::vector<Op> Recorder::textOps(const Sheet& page, const QString& text)
{
    std::vector<Op> v;
    for (const Op& op : page.ops)
        if (op.kind == Op::Text && op.text == text)
            v.push_back(op);
    return v;
}

std::vector<Op> Recorder::lineOps(const Sheet& page)
{
    std::vector<Op> v;
    for (const Op& op : page.ops)
        if (op.kind == Op::Line)
            v.push_back(op);
    return v;
}

} // namespace Draw
