/*
 * Hands the shell two openers: one shows the batch-generation screen modally for a group ID, the
 * other shows the bill-detail screen modally with the given book number already in its box.
 */
#include "bills/stock/books/BatchGenerateScreen.h"
#include "bills/stock/books/BillBookViewerScreen.h"
#include "bills/stock/books/BillBooks.h"
#include "shell/BookHandOffs.h"

#include <QLineEdit>

namespace BillBooks {

void registerCommands()
{
    Shell::registerBatchGeneration([](int groupId) {
        auto* s = Screens::load<frm批量生成票据>();
        s->Frame1Tag = groupId;
        Screens::showModal(s);
    });
    Shell::registerBookViewer([](const QString& bookNumber) {
        auto* s = Screens::load<frm票据详细>();
        s->Text1->setText(bookNumber);
        Screens::showModal(s);
    });
}

} // namespace BillBooks
