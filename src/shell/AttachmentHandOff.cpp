#include "shell/AttachmentHandOff.h"

namespace Shell {

namespace {
std::function<void(qint64, qint64)>& lineHandler()
{
    static std::function<void(qint64, qint64)> h;
    return h;
}
} // namespace

void setLineAttachmentsHandler(std::function<void(qint64 lineId, qint64 reimbursementId)> handler)
{
    lineHandler() = std::move(handler);
}

bool openLineAttachments(qint64 lineId, qint64 reimbursementId)
{
    if (!lineHandler())
        return false;
    // A copy: the handler may install another one.
    auto h = lineHandler();
    h(lineId, reimbursementId);
    return true;
}

} // namespace Shell
