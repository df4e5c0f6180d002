#pragma once
// What the bill statistics offer the program: the openers of their menu
// commands.

namespace BillStats {

void registerCommands();

} // namespace BillStats
