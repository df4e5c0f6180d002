#pragma once
// The income area's menu commands.

namespace Income {

// Registers the openers of 收入凭证审核 and 封帐及解封 with the main window's
// commands.
void registerCommands();

} // namespace Income
