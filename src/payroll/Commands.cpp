/*
 * Connects the shell's 薪资支付确认 command to opening the frm工资财务处理 screen.
 */
#include "payroll/Payroll.h"

#include "payroll/SalaryPaymentScreen.h"
#include "shell/Commands.h"

namespace Payroll {

void registerCommands()
{
    Shell::registerCommand(QStringLiteral("薪资支付确认"), [] { Screens::show<frm工资财务处理>(); });
}

} // namespace Payroll
