#pragma once
// What the workbench's detail panel shows of one reimbursement: its lines
// with their accounts, the total row, and for an allocation the data of
// the attachment screen's allocation view. Database functions run on the
// shared connection and throw Db::DbError.

#include "platform/db/Db.h"
#include "shell/AttachmentHandOff.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace Payments {

// The panel grid's columns: 序, department, payer or payee, date, 摘要,
// amount, tax, total, the attachment icon, the hidden line ID.
QString detailFormatString();
constexpr int DetailDateCol = 3;
constexpr int DetailTotalCol = 7;
constexpr int DetailIconCol = 8;
constexpr int DetailIdCol = 9;

// The list row's texts repeated on every line.
struct DetailHeading {
    QString dept, person, date;
};

struct DetailLines {
    std::vector<QStringList> rows; // line rows, then the total row
    std::vector<qint64> lineIds;   // the lines' IDs, in the rows' order
};

// Every line, by line ID (one without a 财务科目 row too); the amounts "0.00",
// empty when Null (counted 0 in the line's total and in the sums).
DetailLines loadDetailLines(qint64 reimbursementId, const DetailHeading& heading);

// Whether the attachment click opens the allocation view: only for the
// type "分摊" exactly.
bool isAllocation(const QString& type);

// The allocation view of an allocation reimbursement: its lines (joined to
// their departments) and the documents attached to it, without their
// bytes.
Shell::AllocationAttachments loadAllocationView(qint64 reimbursementId);

} // namespace Payments
