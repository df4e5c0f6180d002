#pragma once
// The bill issue's menu commands.

namespace BillsIssue {

// Registers the opener of 票据领用 with the main window's commands.
void registerCommands();

} // namespace BillsIssue
