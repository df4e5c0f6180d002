#pragma once
// The system printer through QPrinter. The output is a PDF file instead when
// the settings name an output folder ("Printer/OutputFolder", relative to
// the settings file's folder) or when no printer is installed (then in the
// documents folder's "Karsodel2011"), written through the file layer
// (FileWriter.h); an ended PDF that was written whole is opened with its
// program, as a printed page would be picked up.

#include "platform/draw/Printer.h"

#include <QPainter>
#include <QPrinter>
#include <memory>

class QPdfWriter;
namespace Files {
class Writer;
}

namespace Draw {

class QtPrinter : public Printer {
public:
    QtPrinter();
    ~QtPrinter() override;

    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    bool documentOpen() const override { return open_; }
    int Page() const override { return open_ ? page_ : 0; }
    bool setupDialog(QWidget* parent) override;

    // Whether the next document goes to a PDF file, and that file (known
    // once the document has started; the last one after it ended).
    bool toPdf();
    QString pdfPath() const { return pdfPath_; }

    // The folder PDFs go to when no output folder is set and no printer is
    // installed.
    static QString defaultPdfFolder();

    // A PDF is written under a hidden part name beside its final name. What
    // a killed print left there is removed by this call at the next start,
    // once older than a day: a shared output folder may hold another
    // client's print in progress.
    static void removeLeftoverParts();

protected:
    double printableWidthTwips() const override;
    double printableHeightTwips() const override;
    void paint(const Op& op) override;
    void pageSetupChanged() override;

private:
    // Chooses printer or PDF for the next document and applies paper,
    // orientation and margins; done once per document.
    void configure() const;
    void begin();
    // The PDF the next document is written to: its name and the time, in
    // the output folder, numbered past a file that exists.
    QString nextPdfPath() const;
    void applyPageLayout() const;
    void closeDocument();

    // The printer, and the page layout and set-up dialog of a PDF too.
    std::unique_ptr<QPrinter> printer_;
    // A PDF document's file and the PDF drawn into it.
    std::unique_ptr<Files::Writer> pdfFile_;
    std::unique_ptr<QPdfWriter> pdfWriter_;
    QPainter painter_;
    mutable bool configured_ = false;
    mutable bool pdf_ = false;
    mutable QString pdfFolder_;
    QString pdfPath_;
    bool open_ = false;
    int page_ = 0;
    double dotsPerTwip_ = 1;
    Font painterFont_;
    bool painterFontSet_ = false;
    double penWidth_ = -1; // twips
};

} // namespace Draw
