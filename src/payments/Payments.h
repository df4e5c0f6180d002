#pragma once
// The payment screens' menu commands.

#include <QString>

namespace Payments {

// Registers the openers of 报销支付确认 and 支付确认清单查询和打印 with the
// main window's commands.
void registerCommands();

// Opens the record browser (or brings it to the front) with the form tag
// and the mode option of the workbench button that opens it.
void openRecordBrowser(const QString& tag, int option);

} // namespace Payments
