#include "app/Areas.h"

#include "bills/settings/BillsSettings.h"
#include "payments/Payments.h"
#include "vouchers/ReimbursementPrintScreen.h"

namespace App {

void registerAreaCommands()
{
    BillsSettings::registerCommands();
    Payments::registerCommands();
    Vouchers::registerCommands();
}

} // namespace App
