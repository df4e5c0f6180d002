#pragma once
// The income area's menu commands.

namespace Income {

// Registers the opener of 收入凭证审核 with the main window's commands.
void registerCommands();

} // namespace Income
