#pragma once
// A printer that keeps every page's drawing operations instead of printing
// (tests). Its sheet and printable area are those of a PDF of the same
// paper, so layouts paginate as they would on paper.

#include "platform/draw/Printer.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace Draw {

class Recorder : public Printer {
public:
    struct Sheet {
        std::vector<Op> ops;
        int orientation = vbPRORPortrait;
        int paperSize = vbPRPSA4;
        // The printable area when the page was begun, twips.
        double widthTwips = 0, heightTwips = 0;
    };
    struct Document {
        QString name;
        PrintKind print; // as the print declared itself
        std::vector<Sheet> pages;
        bool ended = false;  // EndDoc
        bool killed = false; // KillDoc
        bool faultyOnPurpose = false;
    };

    // Called with every document a recorder ends (EndDoc), but one drawn
    // faulty on purpose: the test build checks each printed page there.
    using DocumentCheck = std::function<void(const Document&)>;
    static void setDocumentCheck(DocumentCheck check);

    // Called after every print job run on a recorder (Draw::runPrintJob)
    // that printed and set no orientation, with the recorder, the number of
    // its documents before the job and the job: the test build prints the
    // job once more in the other orientation.
    using Job = std::function<void()>;
    using JobCheck = std::function<void(Recorder& recorder, size_t before, const Job& job)>;
    static void setJobCheck(JobCheck check);
    static void jobRan(Recorder& recorder, size_t before, const Job& job);

    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    bool documentOpen() const override { return open_; }
    int Page() const override { return open_ ? static_cast<int>(current_.pages.size()) : 0; }
    bool setupDialog(QWidget* parent) override;

    // Documents ended or killed, in order.
    const std::vector<Document>& documents() const { return documents_; }
    // The document being drawn (empty when none is open).
    const Document& openDocument() const { return current_; }
    void clear();

    // The open or the next document is drawn faulty on purpose (a test of
    // the page check itself, which then checks it itself).
    void drawFaultyOnPurpose() { faultyOnPurpose_ = true; }

    // Makes the n-th operation (from 1) of the next document fail with a
    // DrawError carrying `message`, as a printer fault would.
    void failAtOperation(int n, const QString& message);

    // The texts of a page in drawing order.
    static QStringList texts(const Sheet& page);
    // The text operations of a page with exactly this text.
    static std::vector<Op> textOps(const Sheet& page, const QString& text);
    static std::vector<Op> lineOps(const Sheet& page);

protected:
    double printableWidthTwips() const override;
    double printableHeightTwips() const override;
    void paint(const Op& op) override;

private:
    void begin();
    void finish();

    bool open_ = false;
    Document current_;
    std::vector<Document> documents_;
    bool faultyOnPurpose_ = false;
    int failAt_ = 0;
    int opsDrawn_ = 0;
    QString failMessage_;
};

} // namespace Draw
