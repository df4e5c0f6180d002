#include "app/Areas.h"

#include "bills/settings/BillsSettings.h"
#include "bills/stats/BillStats.h"
#include "bills/stock/BillsStock.h"
#include "bills/stock/books/BillBooks.h"
#include "payments/Payments.h"
#include "vouchers/ReimbursementPrintScreen.h"

namespace App {

void registerAreaCommands()
{
    BillsSettings::registerCommands();
    BillsStock::registerCommands();
    Payments::registerCommands();
    Vouchers::registerCommands();
    BillBooks::registerCommands();
    BillStats::registerCommands();
}

} // namespace App
