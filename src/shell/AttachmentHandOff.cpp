#include "shell/AttachmentHandOff.h"

namespace Shell {

namespace {
std::function<void(qint64, qint64)>& lineHandler()
{
    static std::function<void(qint64, qint64)> h;
    return h;
}
std::function<void(const AllocationAttachments&)>& allocationHandler()
{
    static std::function<void(const AllocationAttachments&)> h;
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

void setAllocationAttachmentsHandler(std::function<void(const AllocationAttachments&)> handler)
{
    allocationHandler() = std::move(handler);
}

bool openAllocationAttachments(const AllocationAttachments& view)
{
    if (!allocationHandler())
        return false;
    auto h = allocationHandler();
    h(view);
    return true;
}

} // namespace Shell
