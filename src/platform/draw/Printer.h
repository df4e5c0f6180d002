#pragma once
// The printer: the drawing model plus pages, the end of the document,
// orientation and paper. The program has one current printer, whose paper
// and orientation the print screens change; a document begins with the
// first thing drawn and ends with EndDoc.

#include "platform/draw/Surface.h"

#include <QPageSize>
#include <QSizeF>
#include <functional>
#include <memory>

class QWidget;

namespace Draw {

// Orientation.
constexpr int vbPRORPortrait = 1;
constexpr int vbPRORLandscape = 2;
// Paper sizes.
constexpr int vbPRPSLetter = 1;
constexpr int vbPRPSLegal = 5;
constexpr int vbPRPSA3 = 8;
constexpr int vbPRPSA4 = 9;
constexpr int vbPRPSA5 = 11;
constexpr int vbPRPSB4 = 12;
constexpr int vbPRPSB5 = 13;
constexpr int vbPRPSUser = 256; // a size set with setPaperSizeTwips

// The paper's size in twips, portrait; throws DrawError for an unknown size.
QSizeF paperTwips(int paperSize);
// The print system's page size of a paper (a user size given in twips).
QPageSize qtPageSize(int paperSize, QSizeF userTwips = QSizeF());

class Printer : public Surface {
public:
    // The margin around the printable area of a PDF (and of the recorder,
    // which stands for it in tests): a quarter inch.
    static constexpr double PdfMarginTwips = 360;

    // Ends the page and starts the next one (starting the document first
    // when none is open). The position goes back to the top-left.
    virtual void NewPage() = 0;
    // Ends the document and sends it to the printer; nothing happens when
    // no document is open.
    virtual void EndDoc() = 0;
    // Abandons the open document: nothing of it is printed or kept.
    virtual void KillDoc() = 0;
    // Whether a document has been started and not ended.
    virtual bool documentOpen() const = 0;
    // The page being drawn, from 1; 0 before the document starts.
    virtual int Page() const = 0;

    int Orientation() const { return orientation_; }
    void setOrientation(int orientation);
    // How many times the orientation was set: a print job that leaves it
    // unchanged takes the orientation the print before it left.
    int orientationSets() const { return orientationSets_; }
    int PaperSize() const { return paperSize_; }
    void setPaperSize(int paperSize);
    // A paper of this size (portrait); PaperSize becomes vbPRPSUser.
    void setPaperSizeTwips(double width, double height);
    // The sheet's size in twips, as oriented.
    double Width() const;
    double Height() const;

    // The name of the next document (the print job's name; the PDF's file
    // name). Cleared when the document ends.
    QString documentName() const { return documentName_; }
    void setDocumentName(const QString& name) { documentName_ = name; }

    // The printer set-up dialog (printer, paper, orientation); false when
    // cancelled. The choices stay for the following documents.
    virtual bool setupDialog(QWidget* parent) = 0;

protected:
    // Called after orientation or paper changed.
    virtual void pageSetupChanged() {}
    // The document has ended or was abandoned: its name and its print's
    // declaration are forgotten.
    void documentClosed();
    // The sheet in twips, as oriented.
    QSizeF sheetTwips() const;

private:
    int orientation_ = vbPRORPortrait;
    int orientationSets_ = 0;
    int paperSize_ = vbPRPSA4;
    QSizeF userPaper_;
    QString documentName_;
};

// The program's current printer: the system printer (or PDF, see
// QtPrinter), unless a test installed another.
Printer& printer();
// Installs another printer and returns the previous one.
std::unique_ptr<Printer> setPrinter(std::unique_ptr<Printer> printer);

class Recorder;
// Installs a fresh recorder as the current printer (tests).
Recorder& useRecorder();

// Runs one print job on the current printer. An error thrown inside
// abandons the open document (nothing half-printed stays behind) and is
// shown to the user; false then. On a recorder a job that printed and set
// no orientation is handed to the recorders' job check
// (Recorder::setJobCheck).
bool runPrintJob(const std::function<void()>& job);
// As above, with the error shown by `failed` instead.
bool runPrintJob(const std::function<void()>& job, const std::function<void(const std::exception&)>& failed);

} // namespace Draw
