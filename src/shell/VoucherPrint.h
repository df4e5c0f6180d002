#pragma once
// The hand-off to voucher printing: the payment screens ask for the
// payment vouchers of some reimbursements without knowing the print
// screen. The voucher area installs the printer at start-up; without it
// the request answers that the function is not installed.

#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <functional>

namespace Shell {

struct VoucherPrintRequest {
    // "报销支付确认" (the workbench) or "支付确认清单" (the record browser).
    QString origin;
    // With "报销支付确认": "现金", "支票支付" or "网上银行"; empty otherwise.
    QString mode;
    // One sheet per ID, in this order: the print-ticked rows of the list,
    // or the browser's one reimbursement.
    QList<qint64> reimbursementIds;
};

using VoucherPrinter = std::function<void(const VoucherPrintRequest&)>;

inline VoucherPrinter& voucherPrinterSlot()
{
    static VoucherPrinter printer;
    return printer;
}

// Installs (or with an empty function removes) the voucher print.
inline void setVoucherPrinter(VoucherPrinter printer)
{
    voucherPrinterSlot() = std::move(printer);
}

// Shows the voucher print modally for the request and returns when it is
// closed.
inline void printVouchers(const VoucherPrintRequest& request)
{
    if (voucherPrinterSlot())
        voucherPrinterSlot()(request);
    else
        MsgBox(QStringLiteral("该功能尚未安装"), vbInformation);
}

} // namespace Shell
