/*
 * Registers the four bill-statistics menu commands with the shell under their captions; three open
 * their screens as ordinary windows, while 管理处现有票据查询 opens as a modal dialog.
 */
#include "shell/Commands.h"
#include "bills/stats/BillStats.h"
#include "bills/stats/HeldBooksScreen.h"
#include "bills/stats/IssueSummaryScreen.h"
#include "bills/stats/StockStatsScreen.h"
#include "bills/stats/UsageScreen.h"

namespace BillStats {

void registerCommands()
{
    Shell::registerCommand(QStringLiteral("票据使用情况"), [] { Screens::show<frm票据使用查询>(); });
    Shell::registerCommand(QStringLiteral("管理处现有票据查询"), [] { Screens::showModal<frm管理处现有票据查询>(); });
    Shell::registerCommand(QStringLiteral("票据库存情况统计"), [] { Screens::show<frm票据库存情况统计>(); });
    Shell::registerCommand(QStringLiteral("部门票据领用汇总"), [] { Screens::show<frm部门票据领用汇总>(); });
}

} // namespace BillStats
