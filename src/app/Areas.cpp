#include "app/Areas.h"

#include "bills/settings/BillsSettings.h"
#include "bills/stock/BillsStock.h"
#include "bills/stock/books/BillBooks.h"

namespace App {

void registerAreaCommands()
{
    BillsSettings::registerCommands();
    BillsStock::registerCommands();
    BillBooks::registerCommands();
}

} // namespace App
