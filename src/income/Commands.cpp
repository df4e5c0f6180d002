/*
 * Registers the income menu commands: 收入凭证审核 opens its screen through Screens::show, 封帐及解封 through
 * Screens::showModal.
 */
#include "income/Income.h"

#include "income/IncomeAuditScreen.h"
#include "income/PeriodClosingScreen.h"
#include "shell/Commands.h"

namespace Income {

void registerCommands()
{
    Shell::registerCommand(QStringLiteral("收入凭证审核"), [] { Screens::show<frm收入凭证审核>(); });
    Shell::registerCommand(QStringLiteral("封帐及解封"), [] { Screens::showModal<frm解封帐处理>(); });
}

} // namespace Income
