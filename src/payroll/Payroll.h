#pragma once
// The payroll screens' menu commands.

namespace Payroll {

// Registers the openers of 薪资支付确认 and 奖金财务处理 with the main
// window's commands.
void registerCommands();

} // namespace Payroll
