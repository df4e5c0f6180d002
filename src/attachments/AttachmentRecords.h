#pragma once
// The attachment records of one reimbursement line (报销附件): reading
// them, the status caption and the bill total, the typed-key rule of the
// amount and count boxes, and the single-statement insert, update and
// delete.

#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace Attachments {

// Columns of the record list, in the order the screen's hidden grid keeps
// them (0 is its row number, 16 the record's ID).
enum RecordCol {
    ColNumber = 0,
    ColType = 1,
    ColAmount = 8,
    ColBillCount = 9,
    ColBillNo = 10,
    ColContract = 11,
    ColRemark = 12,
    ColIssuer = 13,
    ColDocNo = 5,
    ColPurchaseOrder = 14,
    ColPurchaseLine = 15,
    ColId = 16,
    RecordCols = 17,
};
// The list's header texts.
QStringList recordHeaders();

// One record: texts of columns 1 to 15 (Null as empty), its bill count
// and its ID.
struct Record {
    QStringList texts;     // 15 texts, list columns 1..15
    StoredMoney billCount; // 附件数量 as read (Null: 0; a number that may have decimals)
    qint64 id = 0;
    // The text of a list column (1..15).
    QString text(RecordCol col) const { return texts.value(col - 1); }
    // Sets the text of a list column (1..15).
    void setText(RecordCol col, const QString& text) { texts[col - 1] = text; }
};

// The line's records, by ID.
std::vector<Record> readRecords(qint64 lineId);
// One record by its ID; nullopt when it is gone.
std::optional<Record> readRecord(qint64 id);

// The number an amount or count box holds (digits and one point, as the
// keys let in): 0, as for an empty box, when it holds no digit ("."); nothing
// past the money range, or for a text that is no number (a record's stored
// text shown in the box).
std::optional<Money> typedNumber(const QString& boxText);
// The sum of the records' bill counts, as its shortest text ("3.5"); a
// count that is no number leaves it without a figure: "数量无法识别" (as
// the voucher print refuses it).
QString billTotalOf(const std::vector<StoredMoney>& counts);

// The four forms of the status caption.
QString recordCaption(int n, int m, const QString& total); // "第 n 份  共 m 份  票据张数合计：total"
QString noRecordAtActivationCaption();
QString noRecordPagingBackCaption();
QString newRecordCaption();

// The "0.00" form of the amount box on leaving it; a text that is no number
// stays as it is.
QString formatAmountBox(const QString& text);

// What a typed key does in a record box: discarded or taken, and whether
// the focus then moves on (Enter, or a discarded key).
struct KeyOutcome {
    bool accept;
    bool moveOn;
};
// `box` is the text box index (0 amount, 1 count: digits, "." once and
// Backspace only); `key` the character typed ('\r' for Enter, '\b' for
// Backspace).
KeyOutcome keyRule(int box, QChar key, const QString& boxText);

// The amount or count box's text after a paste or any other edit that
// bypassed the keys: only what typing may enter (digits and the first
// "."). `cursor`, a position in `text`, moves with the characters kept.
QString typableText(const QString& text, int* cursor = nullptr);

// The values a save writes, as the boxes hold them (untrimmed), the amount
// and the count as typedNumber reads their boxes.
struct RecordInput {
    QString type;     // 附件类型 (combo)
    Money amount;     // Text1(0)
    Money billCount;  // Text1(1)
    QString billNo;   // Text1(2)
    QString docNo;    // Text1(3)
    QString contract; // Text1(4)
    QString remark;   // Text1(5)
};

// Inserts a record for the line; returns its ID.
qint64 insertRecord(qint64 lineId, const RecordInput& in, const QString& userCode);
// Updates the record's written columns; false when the record is gone
// (nothing written).
bool updateRecord(qint64 id, const RecordInput& in, const QString& userCode);
// Deletes the record (its stored files stay).
void deleteRecord(qint64 id);

} // namespace Attachments
