#include "attachments/Attachments.h"

#include "attachments/AttachmentScreen.h"
#include "attachments/PaidListScreen.h"
#include "shell/Commands.h"

namespace Attachments {

void registerCommands()
{
    registerHandOffs();
    Shell::registerCommand(QStringLiteral("报销支付清单"), [] { openPaidLists(); });
}

} // namespace Attachments
