#pragma once
// The bill write-off's menu commands.

namespace BillWriteOff {

// Registers the opener of 票据核销 with the main window's commands.
void registerCommands();

} // namespace BillWriteOff
