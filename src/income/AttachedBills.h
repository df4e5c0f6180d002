#pragma once
// The bills attached to an income voucher with what is written on them:
// the list rows (one per invoicing line of a single bill, one per charge
// item of a range), the amounts they show, the count of attached bills,
// the summaries with their runs of months merged, and the invoicing lines
// of one listed bill. Database functions run on the shared connection and
// throw Db::DbError.

#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace Income {

struct AttachedRow {
    qint64 id = 0;                   // 收入凭证附件清单.ID
    QString book;                    // 票据本编号
    QString bill;                    // 票据编号 as stored, marks included
    QString payer;                   // 付款人
    QString item;                    // the invoicing line's 项目
    QVariant summary;                // its 摘要 (Null for ranges)
    QVariant issued;                 // 开票日期
    QString issuer;                  // 开票人
    QString payee;                   // 收款人
    QVariant received;               // 收款日期
    StoredMoney amount, tax;         // the line's (a range: the list's)
    StoredMoney listAmount, listTax; // the list's (a range: 0)
};

// The voucher's attached rows: single bills with each of their invoicing
// lines, ranges with each distinct charge item; by 开票日期, then by the
// attached row, then by line (a range's rows by 项目). One query.
std::vector<AttachedRow> readAttachedRows(qint64 voucherId);

// The amount and tax a row shows: negated for an exchanged or refunded
// bill with a list amount (else the list's own), 0 for a bill issued in
// advance, otherwise as read. Without a list amount (unreadable or out of
// range) neither figure is known: both have none.
std::pair<StoredMoney, StoredMoney> shownAmounts(const AttachedRow& row);
// The row's income as shown: its shown amount less its shown tax, without a
// figure when either has none or past the money range.
StoredMoney shownIncome(const AttachedRow& row);

// The bills an attached row stands for: 1 for a single bill, b - a + 1
// for a range a-b (each bound read as the number it begins with).
qint64 billCount(const QString& bill);

// A piece is a month when, blanks trimmed, it is six digits YYYYMM with
// a month 01 to 12.
bool isMonth(const QString& piece);

// The display text of the piece at `index`: a run of consecutive months
// starting there (a repeated month passed over) shows as first-last, or
// first alone, and `index` moves to the run's last piece; any other piece
// shows as written.
QString 合并连续月份(int& index, const QStringList& pieces);

// A summary as the lists show it: empty for Null, unchanged without a
// comma, else its pieces as "[..]" joined by "," with runs of months
// merged; an empty last piece (a closing comma) is left out.
QString summaryText(const QVariant& summary);

// An invoicing line as the bill details show it.
struct BillItem {
    QString item;
    QVariant summary;
    QString unit;
    QString quantity; // "0" for Null
    StoredMoney price, amount, tax;
    QString account;
};

// The invoicing lines of a listed bill: marks removed (the text from a "("
// on, a trailing 换票 or 预开), a single bill's own lines in line order, a
// range's lines of every bill numbered a to b grouped by item, summary,
// unit, amount and account. A range bound that is not a number finds
// nothing without a query.
std::vector<BillItem> billItems(const QString& book, const QString& bill);

// The bill number with its marks removed.
QString withoutMarks(const QString& bill);

} // namespace Income
