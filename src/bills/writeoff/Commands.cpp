/*
 * Adds the single menu command 票据核销, whose action shows the write-off screen.
 */
#include "shell/Commands.h"
#include "bills/writeoff/BillWriteOff.h"
#include "bills/writeoff/WriteOffScreen.h"

namespace BillWriteOff {

void registerCommands()
{
    Shell::registerCommand(QStringLiteral("票据核销"), [] { Screens::show<frm票据核销>(); });
}

} // namespace BillWriteOff
