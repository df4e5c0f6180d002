#pragma once
// The bill settings' menu commands.

namespace BillsSettings {

// Registers the openers of 税控机设置, 票据管理人员设置 and 票据簿共用设置
// with the main window's commands.
void registerCommands();

} // namespace BillsSettings
