#pragma once
// The vouchers area's menu command and hand-offs.

namespace Vouchers {

// Registers the opener of 报销凭证格式设置 with the main window's commands
// and installs the reimbursement and receipt voucher prints behind the
// shell's hand-offs.
void registerCommands();

} // namespace Vouchers
