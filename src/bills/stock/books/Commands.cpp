#include "bills/stock/books/BatchGenerateScreen.h"
#include "bills/stock/books/BillBooks.h"
#include "shell/BookHandOffs.h"

namespace BillBooks {

void registerCommands()
{
    Shell::registerBatchGeneration([](int groupId) {
        auto* s = Screens::load<frm批量生成票据>();
        s->Frame1Tag = groupId;
        Screens::showModal(s);
    });
}

} // namespace BillBooks
