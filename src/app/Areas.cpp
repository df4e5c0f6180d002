#include "app/Areas.h"

#include "bills/settings/BillsSettings.h"
#include "bills/stats/BillStats.h"
#include "bills/stock/BillsStock.h"
#include "bills/stock/books/BillBooks.h"
#include "bills/writeoff/BillWriteOff.h"
#include "payments/Payments.h"
#include "vouchers/LayoutDesignerScreen.h"
#include "vouchers/ReimbursementPrintScreen.h"

namespace App {

void registerAreaCommands()
{
    BillsSettings::registerCommands();
    BillsStock::registerCommands();
    Payments::registerCommands();
    Vouchers::registerCommands();
    Vouchers::registerDesignerCommand();
    BillBooks::registerCommands();
    BillWriteOff::registerCommands();
    BillStats::registerCommands();
}

} // namespace App
