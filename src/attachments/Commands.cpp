/*
 * Registers the attachments area's commands by installing the attachment screen's hand-off
 * handlers.
 */
#include "attachments/Attachments.h"

#include "attachments/AttachmentScreen.h"

namespace Attachments {

void registerCommands()
{
    registerHandOffs();
}

} // namespace Attachments
