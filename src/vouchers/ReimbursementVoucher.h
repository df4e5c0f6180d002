#pragma once
// The payment voucher of one reimbursement: what a sheet shows, read from
// the reimbursement, its lines, attachments and approvals, and the binding
// that puts it on the sheet. Database functions run on the shared
// connection and throw Db::DbError.

#include "platform/db/Money.h"
#include "vouchers/Sheet.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace Vouchers {

struct VoucherHeader {
    qint64 id = 0;
    QString number;   // 报销单编号
    QString payMode;  // 付款方式
    QDate date;       // 报销日期
    QString deptName; // 职能部门名称
    QString preparer; // 制单人
    QString claimant; // 报销人
    QString cardNumber;
    QString unitName;
    QString unitAccount;
    QString unitBank;
    QString voucherNumber; // 凭证编号
    QString printedBy;     // 打印人: user code, a blank, the name
    // Attachments over all lines; the icon opens the lowest-ID line that
    // has some. No record at all leaves the count unset.
    std::optional<Money> attachmentCount;
    qint64 attachmentLineId = 0;
};

struct VoucherLine {
    QString summary;
    QString accountCode;
    QString accountName;
    Money amount;
    Money tax;
};

struct ApprovalStep {
    int step = 0; // 审批环节序号
    QString deptCode;
    QString postCode;
    QString approver;
    QDateTime date;
    QString opinion;
    QString deptName; // the department's name
    QString holder;   // who held the post on the approval day
};

struct SheetData {
    VoucherHeader header;
    std::vector<VoucherLine> lines;
    std::vector<ApprovalStep> approvals; // approved steps, ascending
    QDate today;
};

// The reimbursement's header, or nullopt when it or its department is
// missing.
std::optional<VoucherHeader> readHeader(qint64 reimbursementId);
// Its lines in line order; a line whose account is not in 财务科目 has an
// empty account name, so the voucher totals every line.
std::vector<VoucherLine> readLines(qint64 reimbursementId);
// Its approved steps in step order, names resolved.
std::vector<ApprovalStep> readApprovals(qint64 reimbursementId);
// Everything a sheet shows; a reimbursement no longer there is a
// VoucherError naming it.
SheetData readSheetData(qint64 reimbursementId, const QDate& today);

// Name lookup: kind 1 the name of a department (CR LF removed); kind 2 the
// holder of a post on a day, the one who took it up first. Empty when
// none.
QString 名称查询(const QString& code, int kind, const QDate& day = QDate());

// The approval summary: entries "department holder", latest first, joined
// by " / ", a line finished once it is 108 mm wide in the page's font. The
// last line may be empty; there is always at least one.
QStringList approvalSummary(const std::vector<ApprovalStep>& ascending);

// The approvals pane's rows: step, approver, date, opinion.
std::vector<QStringList> approvalRows(const std::vector<ApprovalStep>& ascending);

struct BindOutcome {
    std::vector<QStringList> approvalRows;
    // Cells left off because the layout has no edge for them.
    bool cellsLeftOff = false;
    // The icon's count and line (0 when the icon is hidden).
    qint64 attachmentLineId = 0;
};

// Puts one reimbursement on the sheet: fixed texts by payment mode, the
// header fields, payee block and icon, the lines with their amounts, the
// totals with the capitals, and the approval labels.
BindOutcome bindReimbursement(VoucherSheet& sheet, const SheetData& data);

} // namespace Vouchers
