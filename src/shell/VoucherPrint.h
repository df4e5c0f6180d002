#pragma once
// The hand-off to reimbursement voucher printing: the payment screens name
// the reimbursements to print, the voucher area installs the screen that
// prints them. Neither depends on the other.

#include <QList>
#include <QString>
#include <functional>

namespace Shell {

struct VoucherPrintRequest {
    QString origin;                 // "报销支付确认" or "支付确认清单"
    QString mode;                   // "现金", "支票支付", "网上银行" (empty from the record browser)
    QList<qint64> reimbursementIds; // in the caller's row order
};

// Installed by the voucher area: shows its print screen modally for the
// request and returns when it is closed.
void setVoucherPrintHandler(std::function<void(const VoucherPrintRequest&)> handler);
// Runs the installed handler; false when none is installed.
bool openVoucherPrint(const VoucherPrintRequest& request);

} // namespace Shell
