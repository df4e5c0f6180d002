#pragma once
// What a screen implements to draw slips into the print-preview frame
// (reports/PrintPreviewScreen.h): the frame's 打印 calls back the owner its
// tag names.

#include <QString>

namespace Reports {

// A screen that draws slips into the preview frame.
class PreviewOwner {
public:
    virtual ~PreviewOwner();
    // The tag text that names this owner in the frame.
    virtual QString previewTag() const = 0;
    // The owner's print command: prints the record selected in the owner
    // now (not the page shown) on the printer and ends the document. Errors
    // are thrown; the frame shows them.
    virtual void printFromPreview() = 0;
};

} // namespace Reports
