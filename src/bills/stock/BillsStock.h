#pragma once
// The bill stock's menu commands.

namespace BillsStock {

// Registers the opener of 票据入库 with the main window's commands.
void registerCommands();

} // namespace BillsStock
