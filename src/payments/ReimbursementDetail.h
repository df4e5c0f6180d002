#pragma once
// What the workbench's detail panel shows of one reimbursement: its lines
// with their accounts, the total row, and for an allocation the data of
// the attachment screen's allocation view. Database functions run on the
// shared connection and throw Db::DbError.

#include "platform/ListColumn.h"
#include "platform/db/Db.h"
#include "shell/AttachmentHandOff.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace Payments {

// The list row's texts repeated on every line.
struct DetailHeading {
    QString dept, person, date;
};

// One line of a reimbursement; its amounts as stored (shown to the cent),
// none when not stored (Null: shown empty, adding nothing). An unreadable
// amount shows "金额无法识别", and so do the line's total and the sums over
// it.
struct DetailLine {
    qint64 id = 0;
    QString summary;
    std::optional<StoredMoney> amount, tax;
    // The amount and the tax as shown, added.
    StoredMoney total() const;
};
struct DetailLines {
    std::vector<DetailLine> lines;
    // The sums of the lines' stored amounts and taxes.
    MoneyTotal amounts, taxes;
    // The reimbursement's figure, as its list row shows it: the two sums,
    // each to the cent, added (never the lines' totals added).
    StoredMoney figure() const;
};
// Every line, by line ID (one without a 财务科目 row too).
DetailLines loadDetailLines(qint64 reimbursementId);

// A line of the panel with the list row's texts it is shown under.
struct DetailCells {
    const DetailHeading& heading;
    const DetailLine& line;
};
// The panel grid's columns, each declared once: its caption as the grid's
// format string has it, its cell of a line (numbered from 1) under the
// list row's texts, and its width rule (the figures fitted to their texts
// after each fill, so none is cut): 序, department, payer or payee, date,
// 摘要, amount, tax, total, the attachment icon, the hidden line ID.
const Forms::ListColumns<DetailCells>& detailColumns();
constexpr int DetailDateCol = 3;
constexpr int DetailTotalCol = 7;
constexpr int DetailIconCol = 8;
constexpr int DetailIdCol = 9;
// The grid's rows: the lines, then the total row ("合计" and the sums).
std::vector<QStringList> detailRows(const DetailLines& d, const DetailHeading& heading);

// Whether the attachment click opens the allocation view: only for the
// type "分摊" exactly.
bool isAllocation(const QString& type);

// The allocation view of an allocation reimbursement: its lines (joined to
// their departments) and the documents attached to it, without their
// bytes.
Shell::AllocationAttachments loadAllocationView(qint64 reimbursementId);

} // namespace Payments
