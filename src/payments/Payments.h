#pragma once
// The payment screens' menu commands.

namespace Payments {

// Registers the opener of 报销支付确认 with the main window's commands.
void registerCommands();

} // namespace Payments
