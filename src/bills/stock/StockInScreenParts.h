#pragma once
// What the stock-in screen's files share: the book list's columns.

#include "bills/stock/BillNumbers.h"
#include "bills/stock/Books.h"
#include "platform/grid/ListColumns.h"

namespace BillsStock::StockInParts {

// The book list, one book a row; its column numbers.
enum BookCol {
    ColNumber,   // 序
    ColTypeName, // 票据类型
    ColBook,     // 票据本编号
    ColMachine,  // 税控机编号
    ColCount,    // 份数
    ColRange,    // 票据号码范围
    ColStockIn,  // 入库时间
    ColIssued,   // 领用时间
    ColWrittenOff,
    ColTaxCancelled,
    ColView, // 查看
    ColRemark,
    ColState, // 状态
    // Hidden.
    ColUsed,
    ColFirst,
    ColLast,
    ColType,
    ColId,
    GridCols
};

// The state the list shows for a book.
inline QString shownState(const BookRow& b)
{
    return displayedBookState(b.state, b.taxCancelDate.isValid());
}

// A book the panel may change or delete: never issued, in stock, unused.
inline bool untouched(const BookRow& b)
{
    return !b.issueDay.isValid() && shownState(b) == InStock && !b.used;
}

// The list's columns, each declared once with the blanks after its header
// that give its starting width (the list's own look); the figures and the
// state widen to their texts, the last five (the book's range, type and
// key) are hidden.
const Forms::ListColumns<BookRow>& bookColumns();

} // namespace BillsStock::StockInParts
