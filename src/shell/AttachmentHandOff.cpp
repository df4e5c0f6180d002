/*
 * Keeps one hand-off each for the line view and the allocation view, each a function-local static
 * built on its first call. The attachments area installs the handlers, and callers run them
 * through the open functions, which report whether a handler was installed.
 */
#include "shell/AttachmentHandOff.h"

#include "shell/HandOff.h"

namespace Shell {

namespace {
HandOff<qint64, qint64>& lineHandOff()
{
    // Being a local static, the object already exists whenever install or run is first called,
    // however the start-up code is ordered.
    static HandOff<qint64, qint64> h;
    return h;
}
HandOff<const AllocationAttachments&>& allocationHandOff()
{
    static HandOff<const AllocationAttachments&> h;
    return h;
}
} // namespace

void setLineAttachmentsHandler(std::function<void(qint64 lineId, qint64 reimbursementId)> handler)
{
    lineHandOff().install(std::move(handler));
}

bool openLineAttachments(qint64 lineId, qint64 reimbursementId)
{
    return lineHandOff().run(lineId, reimbursementId);
}

void setAllocationAttachmentsHandler(std::function<void(const AllocationAttachments&)> handler)
{
    allocationHandOff().install(std::move(handler));
}

bool openAllocationAttachments(const AllocationAttachments& view)
{
    return allocationHandOff().run(view);
}

} // namespace Shell
