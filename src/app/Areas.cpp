#include "app/Areas.h"

#include "bills/settings/BillsSettings.h"

namespace App {

void registerAreaCommands()
{
    BillsSettings::registerCommands();
}

} // namespace App
