#pragma once
// What the attachments area offers the program: the attachment screen behind
// the attachment hand-offs, and the paid reimbursement lists.

namespace Attachments {

// Installs the hand-off handlers and the menu command openers.
void registerCommands();

} // namespace Attachments
