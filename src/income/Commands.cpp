#include "income/Income.h"

#include "income/IncomeAuditScreen.h"
#include "shell/Commands.h"

namespace Income {

void registerCommands()
{
    Shell::registerCommand(QStringLiteral("收入凭证审核"), [] { Screens::show<frm收入凭证审核>(); });
}

} // namespace Income
