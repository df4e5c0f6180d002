/*
 * Registers the voucher area with the shell: a menu command that opens the layout designer, and
 * the handlers the two print hand-offs run, so the payment and audit screens reach these print
 * screens only through the Shell functions.
 */
#include "vouchers/Vouchers.h"

#include "shell/Commands.h"
#include "shell/ReceiptPrint.h"
#include "shell/VoucherPrint.h"
#include "vouchers/LayoutDesignerScreen.h"
#include "vouchers/ReceiptPrintScreen.h"
#include "vouchers/ReimbursementPrintScreen.h"

namespace Vouchers {

void registerCommands()
{
    Shell::registerCommand(QStringLiteral("报销凭证格式设置"), [] { Screens::show<frm自定义凭证格式>(); });
    Shell::setVoucherPrintHandler([](const Shell::VoucherPrintRequest& r) { openReimbursementPrint(r); });
    Shell::setReceiptPrintHandler([](const Shell::ReceiptPrintRequest& r) { Vouchers::openReceiptPrint(r); });
}

} // namespace Vouchers
