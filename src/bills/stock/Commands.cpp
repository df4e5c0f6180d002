/*
 * Registers the 票据入库 shell command, which shows the stock-in screen when it runs.
 */
#include "shell/Commands.h"
#include "bills/stock/BillsStock.h"
#include "bills/stock/StockInScreen.h"
#include "platform/App.h"

namespace BillsStock {

void registerCommands()
{
    Shell::registerCommand(QStringLiteral("票据入库"), [] { Screens::show<frm票据入库>(); });
}

} // namespace BillsStock
