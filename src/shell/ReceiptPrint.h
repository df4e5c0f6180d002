#pragma once
// The hand-off to the receipt voucher print: the income audit names the
// voucher and the texts its panel shows, the voucher area installs the
// screen that prints it. Both cut a voucher's lines into the same sheets.

#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace Shell {

// One line of an income voucher (收入凭证明细); Null texts are empty and
// Null amounts 0.
struct IncomeVoucherLine {
    QString summary;     // 摘要
    QString accountCode; // 科目代号
    QString accountName; // 科目名称
    // 贷方金额, 借方金额: shown empty and counted 0 when unreadable (the
    // print refuses them when it reads the lines).
    StoredMoney credit;
    StoredMoney debit;
};

// The lines of a paper voucher sheet.
constexpr int LinesPerSheet = 7;
using IncomeVoucherSheet = std::vector<IncomeVoucherLine>;

// The lines in their order, seven to a sheet (the last sheet may hold
// fewer); no lines give no sheet.
std::vector<IncomeVoucherSheet> sheetsOfSeven(const std::vector<IncomeVoucherLine>& lines);

// A sheet's title: the voucher number, "-" and the sheet number as "00"
// (three digits from sheet 100 on).
QString sheetTitle(const QString& voucherNumber, int sheet);

struct ReceiptPrintRequest {
    qint64 voucherId = 0; // 收入凭证.ID
    QString voucherNumber;
    QDate voucherDate;       // 凭证日期; invalid when Null
    QString department;      // 收款部门 as the audit shows it
    QString receivingMode;   // 收款方式 as shown (empty for a transfer)
    QString attachmentCount; // 附件数量 as shown
    QString maker;           // "制单人：" and the name
    QString approval;        // the approval mark shown, or empty
    QString debitTotalLine;  // "借方总计：…元"
    QString creditTotalLine; // "贷方总计：…元"
};

// Installed by the voucher area: shows the receipt print modally for the
// request and returns when it is closed.
void setReceiptPrintHandler(std::function<void(const ReceiptPrintRequest&)> handler);
// Runs the installed handler; false when none is installed.
bool openReceiptPrint(const ReceiptPrintRequest& request);

} // namespace Shell
