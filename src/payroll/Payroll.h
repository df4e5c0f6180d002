#pragma once
// The payroll screens' menu commands.

namespace Payroll {

// Registers the opener of 薪资支付确认 with the main window's commands.
void registerCommands();

} // namespace Payroll
