#pragma once
// The stored confirmation records as the record browser reads them: which
// records the query conditions list, a record's header and its lines, and
// the reimbursement a line pays. Every value is bound. Database functions
// run on the shared connection and throw Db::DbError.

#include "payments/PaymentFiles.h"
#include "platform/ListColumn.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace Payments {

// The browser's query conditions.
struct RecordQuery {
    enum ModeChoice { Cash = 0, Cheque = 1, Online = 2, All = 3 } mode = All;
    bool byDate = true;
    QDate from, to; // both included
    bool byDept = false;
    QString deptCode; // empty: no department chosen, no filter
    bool byNumber = false;
    QString number; // trimmed before use; empty matches nothing
};

// The statement and its values: records with at least one line that pays
// a reimbursement matching the conditions, each once, newest first.
QString recordListSql(const RecordQuery& q);
QVariantList recordListValues(const RecordQuery& q);

struct RecordEntry {
    qint64 id = 0;
    QString number;
    QString paidOn; // yyyy/MM/dd
    // number + " [" + paidOn + "]"
    QString text() const;
};
std::vector<RecordEntry> listRecords(const RecordQuery& q);

// The number of a list entry: its text up to the first blank, trimmed.
QString entryNumber(const QString& entryText);

// The departments for the drop-down: "code name", by code.
QStringList departmentEntries();
// The code of a drop-down entry: its text before the first blank.
QString departmentCode(const QString& entry);

struct RecordHeader {
    QString number;
    QVariant paidOn;
    QString mode; // 支付方式
    QString user;
    std::optional<StoredMoney> amount; // none when not stored
};
// Nothing when the record is gone.
std::optional<RecordHeader> readHeader(qint64 id);

// One line of a record joined to the reimbursement it pays and that
// reimbursement's department.
struct RecordLine {
    QString deptName;
    QString voucher, bank, card, name, unit, purpose;
    std::optional<StoredMoney> amount; // none when not stored; an unreadable one shows empty
};
std::vector<RecordLine> readRecordLines(const QString& number);

// Which of the three line grids shows a mode: 0 cash, 1 online, 2 cheque
// (any other mode text).
int gridOfMode(const QString& mode);
// The file of a record's mode; nothing for a text that is none of the three.
std::optional<FileKind> fileKindOfMode(const QString& mode);
// The line grids' columns, in the order of gridOfMode.
const Forms::ListColumns<RecordLine>& lineColumns(int grid);
// A line's cells in grid `grid`, the row number first.
QStringList recordLineCells(int grid, const RecordLine& line, int rowNumber);

// The reimbursement that a voucher number belongs to.
std::optional<qint64> reimbursementOfVoucher(const QString& voucher);

} // namespace Payments
