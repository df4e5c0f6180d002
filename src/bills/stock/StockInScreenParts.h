#pragma once
// What the stock-in screen's files share: the book list's columns.

namespace BillsStock::StockInParts {

// The book list, one book a row.
constexpr int GridCols = 18;
constexpr int ColNumber = 0;   // 序
constexpr int ColBook = 2;     // 票据本编号
constexpr int ColIssued = 7;   // 领用时间
constexpr int ColView = 10;    // 查看
constexpr int ColState = 12;   // 状态
constexpr int WidenedCols = 9; // 序 to 核销时间 widen to their texts
// Hidden columns, counted from the last.
constexpr int ColUsed = GridCols - 5;
constexpr int ColFirst = GridCols - 4;
constexpr int ColLast = GridCols - 3;
constexpr int ColType = GridCols - 2;
constexpr int ColId = GridCols - 1;

} // namespace BillsStock::StockInParts
