#include "shell/Commands.h"
#include "bills/writeoff/BillWriteOff.h"
#include "bills/writeoff/TaxCancelScreen.h"
#include "bills/writeoff/WriteOffScreen.h"

namespace BillWriteOff {

void registerCommands()
{
    Shell::registerCommand(QStringLiteral("票据核销"), [] { Screens::show<frm票据核销>(); });
    Shell::registerCommand(QStringLiteral("税务注销"), [] { Screens::show<frm票据税务注销处理>(); });
}

} // namespace BillWriteOff
