/*
 * Calls each business area's registerCommands in one fixed order, so that every area's menu
 * commands are registered before the menu is used. The order is the only thing that differs
 * between areas here, and adding an area means adding its call to this list.
 */
#include "app/Areas.h"

#include "attachments/Attachments.h"
#include "bills/issue/BillsIssue.h"
#include "bills/settings/BillsSettings.h"
#include "bills/stats/BillStats.h"
#include "bills/stock/BillsStock.h"
#include "bills/stock/books/BillBooks.h"
#include "bills/writeoff/BillWriteOff.h"
#include "income/Income.h"
#include "payments/Payments.h"
#include "payroll/Payroll.h"
#include "vouchers/Vouchers.h"

namespace App {

void registerAreaCommands()
{
    BillsSettings::registerCommands();
    BillsStock::registerCommands();
    Payments::registerCommands();
    Vouchers::registerCommands();
    BillBooks::registerCommands();
    BillWriteOff::registerCommands();
    Income::registerCommands();
    BillsIssue::registerCommands();
    Payroll::registerCommands();
    Attachments::registerCommands();
    BillStats::registerCommands();
}

} // namespace App
