#pragma once
// The hand-off to the attachment screen: a reimbursement line's
// attachments, read-only. The caller names the line; the attachments area
// installs the screen that shows them.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Shell {

// Installed by the attachments area: shows its screen modally and returns
// when it is closed.
void setLineAttachmentsHandler(std::function<void(qint64 lineId, qint64 reimbursementId)> handler);
// Runs the installed handler; false when none is installed.
bool openLineAttachments(qint64 lineId, qint64 reimbursementId);

// What the attachment screen's allocation view shows of an allocation
// reimbursement, read by the caller.
struct AllocationAttachments {
    // False when the allocation has no line: the description and the line
    // grid stay as they are.
    bool hasLines = false;
    QString description;     // the first line's 分摊说明, empty when Null
    QString quantityHeading; // "数量" or "分摊比例"
    // Per allocation line: the department ("code name"), the share as
    // shown, the amount as shown.
    QList<QStringList> lines;
    struct File {
        qint64 id = 0; // 分摊单表附件.ID
        QString type;
        QString fileName;
        QString uploaded; // "yyyy-MM-dd"
        QString uploader;
    };
    QList<File> files;
};

// Installed by the attachments area: shows the allocation view modally and
// returns when it is closed.
void setAllocationAttachmentsHandler(std::function<void(const AllocationAttachments&)> handler);
// Runs the installed handler; false when none is installed.
bool openAllocationAttachments(const AllocationAttachments& view);

} // namespace Shell
