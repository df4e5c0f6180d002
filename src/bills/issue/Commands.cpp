/*
 * Registers the 票据领用 command, which opens the frm票据领用 screen.
 */
#include "shell/Commands.h"
#include "bills/issue/BillsIssue.h"
#include "bills/issue/IssueScreen.h"
#include "platform/App.h"

namespace BillsIssue {

void registerCommands()
{
    Shell::registerCommand(QStringLiteral("票据领用"), [] { Screens::show<frm票据领用>(); });
}

} // namespace BillsIssue
