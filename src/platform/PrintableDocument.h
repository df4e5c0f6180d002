#pragma once
// The rule of every print screen: its print buttons (打印, and 预览 where it
// has one) are enabled only while the document shown is one that was filled
// without refusal. Showing a document clears it first and disables them; a
// fill that is refused (throws) clears it again, so nothing of it, nor of the
// document shown before, stays on the page or reaches the paper.

#include <QList>
#include <exception>
#include <functional>

class QAbstractButton;

namespace Forms {

class PrintableDocument {
public:
    // `clear` empties the whole document (header, lines, totals, capitals).
    PrintableDocument(QList<QAbstractButton*> printButtons, std::function<void()> clear);

    // Clears, runs `fill` and enables the buttons when it completes. A
    // refusal clears the document again, leaves the buttons disabled and
    // goes to `refused`. True when the document shown is printable.
    bool show(const std::function<void()>& fill, const std::function<void(const std::exception&)>& refused);
    // No document to show (none, or its reading was refused): cleared and
    // not printable.
    void showNothing();

    // Whether the document shown may be printed; a print asked for
    // otherwise (by a call or a key) prints nothing.
    bool printable() const { return printable_; }

private:
    void setPrintable(bool printable);

    QList<QAbstractButton*> buttons_;
    std::function<void()> clear_;
    bool printable_ = false;
};

} // namespace Forms
