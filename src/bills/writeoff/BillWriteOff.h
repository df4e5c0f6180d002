#pragma once
// The bill write-off's menu commands.

namespace BillWriteOff {

// Registers the openers of 票据核销 and 税务注销 with the main window's
// commands.
void registerCommands();

} // namespace BillWriteOff
