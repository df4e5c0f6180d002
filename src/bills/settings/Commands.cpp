#include "shell/Commands.h"
#include "bills/settings/BillManagerScreen.h"
#include "bills/settings/BillsSettings.h"
#include "bills/settings/BookSharingScreen.h"
#include "bills/settings/TaxMachineScreen.h"

namespace BillsSettings {

// The menu table decides which of them show the hourglass while loading.
void registerCommands()
{
    Shell::registerCommand(QStringLiteral("税控机设置"), [] { Screens::show<frm税控机设置>(); });
    Shell::registerCommand(QStringLiteral("票据簿共用设置"), [] { Screens::show<frm票据簿共用设置>(); });
    Shell::registerCommand(QStringLiteral("票据管理人员设置"), [] { Screens::show<frm票据管理人员设置>(); });
}

} // namespace BillsSettings
