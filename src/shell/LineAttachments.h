#pragma once
// The read-only hand-off to the attachment screen: the attachment records
// of one reimbursement line, shown modally. The attachment area installs
// the opener at start-up; without it the call answers that the function is
// not installed.

#include "platform/Dialogs.h"

#include <QString>
#include <functional>

namespace Shell {

// (报销单明细.ID, 报销单ID)
using LineAttachmentsOpener = std::function<void(qint64 lineId, qint64 reimbursementId)>;

inline LineAttachmentsOpener& lineAttachmentsSlot()
{
    static LineAttachmentsOpener opener;
    return opener;
}

inline void setLineAttachmentsOpener(LineAttachmentsOpener opener)
{
    lineAttachmentsSlot() = std::move(opener);
}

// Opens the line's attachments read-only and returns when the screen is
// closed.
inline void OpenLineAttachments(qint64 lineId, qint64 reimbursementId)
{
    if (lineAttachmentsSlot())
        lineAttachmentsSlot()(lineId, reimbursementId);
    else
        MsgBox(QStringLiteral("该功能尚未安装"), vbInformation);
}

} // namespace Shell
