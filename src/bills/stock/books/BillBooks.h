#pragma once
// The bill book screens' openers.

namespace BillBooks {

// Registers the book viewer and batch generation as the hand-offs the
// stock-in and write-off screens open.
void registerCommands();

} // namespace BillBooks
