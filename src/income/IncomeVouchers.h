#pragma once
// The income vouchers as the audit reads and writes them: the departments
// and vouchers of the two trees, one voucher with its lines, the search
// of department names, and the approval and rejection. Every function
// runs on the shared connection and throws Db::DbError.

#include "shell/ReceiptPrint.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace Income {

// Which vouchers a tree lists: the pending ones (submitted, not audited),
// or those submitted within a range of whole days, budget transfers left
// out.
struct TreeScope {
    QStringList deptCodes; // the departments the auditor may audit
    bool query = false;
    QDate from, to; // query only, both days included
};

// The department codes in which the post holds the audit right.
QStringList auditDepartments(const QString& postCode);

// The names of the departments that have vouchers in scope, each once, in
// name order.
QStringList departmentNames(const TreeScope& scope);

struct VoucherNode {
    qint64 id = 0;
    QString number; // 凭证编号, blanks trimmed
    QString text;
};

// The vouchers in scope of the departments of that name: grouped by
// department code, newest submission first.
std::vector<VoucherNode> departmentVouchers(const TreeScope& scope, const QString& deptName);

// Node texts: "<number> 【<amount 0.00>】" (empty brackets for a Null or
// unreadable amount); in query mode "<number> 【已交审未审批】" or
// "<number> 【审批日期：yyyy-MM-dd 审批通过|审批未通过】" (approved only when
// the flag is 1).
QString pendingNodeText(const QString& number, const QVariant& amount);
QString queryNodeText(const QString& number, const QVariant& auditDate, const QVariant& agreed);

// The voucher number of a node text: the text before its first blank.
QString numberOfNodeText(const QString& text);

// One voucher with its lines in line order.
struct Voucher {
    QVariant voucherDate; // 凭证日期
    QString receivingMode;
    QVariant submitted; // 交审日期
    QString maker;
    bool void_ = false;
    bool audited = false;
    QVariant agreed;              // 审批同意 (may be Null)
    std::optional<bool> transfer; // 转帐; nullopt when Null
    std::vector<Shell::IncomeVoucherLine> lines;
};
// nullopt when the voucher has no line (or does not exist).
std::optional<Voucher> readVoucher(qint64 id);

// The approval mark of a voucher: empty while pending, "未通过审核" when
// rejected, else "通过审核".
QString approvalMark(const Voucher& v);
// Whether 同意 and 不同意 may be used: not for a rejected or void voucher.
bool auditable(const Voucher& v);

// A date or date-time column value as the panel shows it (the client's
// short date; empty for Null).
QString shownDate(const QVariant& v);

// Names of departments that contain the text (its "%", "_" and "[" match
// themselves on both databases), ended ones too, in name order.
QStringList searchDepartments(const QString& text);

enum class AuditResult {
    Saved,
    Changed, // audited or deleted meanwhile: nothing written
};

// Approves: 审批日期 := now, 审批同意 := 1. With `pendingOnly` only while
// the voucher is still pending.
AuditResult approve(qint64 id, bool pendingOnly, const QDateTime& now);
// Rejects in one transaction: detaches every bill that names the number as
// its receipt, refund, exchange or tax voucher, and sets 审批日期 := today
// (no time of day), 审批同意 := 0.
AuditResult reject(qint64 id, const QString& number, bool pendingOnly, const QDate& today);

} // namespace Income
