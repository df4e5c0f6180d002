#include "app/Areas.h"

#include "bills/settings/BillsSettings.h"
#include "bills/stock/BillsStock.h"

namespace App {

void registerAreaCommands()
{
    BillsSettings::registerCommands();
    BillsStock::registerCommands();
}

} // namespace App
