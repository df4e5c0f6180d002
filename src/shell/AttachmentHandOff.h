#pragma once
// The hand-off to the attachment screen: a reimbursement line's
// attachments, read-only. The caller names the line; the attachments area
// installs the screen that shows them.

#include <QString>
#include <functional>

namespace Shell {

// Installed by the attachments area: shows its screen modally and returns
// when it is closed.
void setLineAttachmentsHandler(std::function<void(qint64 lineId, qint64 reimbursementId)> handler);
// Runs the installed handler; false when none is installed.
bool openLineAttachments(qint64 lineId, qint64 reimbursementId);

} // namespace Shell
