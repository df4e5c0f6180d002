/*
 * Keeps the print buttons' enabled state in step with printable_. The constructor starts them
 * disabled, show clears the document and enables them only if `fill` returns without throwing, and
 * showNothing disables them and clears.
 */
#include "platform/PrintableDocument.h"

#include <QAbstractButton>

namespace Forms {

PrintableDocument::PrintableDocument(QList<QAbstractButton*> printButtons, std::function<void()> clear)
    : buttons_(std::move(printButtons)), clear_(std::move(clear))
{
    setPrintable(false);
}

bool PrintableDocument::show(const std::function<void()>& fill,
                             const std::function<void(const std::exception&)>& refused)
{
    showNothing();
    try {
        fill();
    } catch (const std::exception& e) {
        // Clears again, so no part of a fill that was only partly done stays shown. `refused` may
        // be empty.
        showNothing();
        if (refused)
            refused(e);
        return false;
    }
    setPrintable(true);
    return true;
}

void PrintableDocument::showNothing()
{
    setPrintable(false);
    if (clear_)
        clear_();
}

void PrintableDocument::setPrintable(bool printable)
{
    printable_ = printable;
    for (QAbstractButton* b : buttons_)
        b->setEnabled(printable);
}

} // namespace Forms
