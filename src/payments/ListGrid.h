#pragma once
// The workbench's three list grids read and written through named
// accessors: the hidden keys, the two tick cells, the total cell, the
// column layout and the one-pass fill. Later screens use these instead of
// counting columns.

#include "payments/PendingLists.h"

#include <QFont>
#include <functional>
#include <vector>

class FlexGrid;

namespace Payments {

// Grid columns shared by the three lists.
enum Column : int {
    ColNumber = 0,
    ColPayTick = 1,
    ColPrintTick = 2,
    ColVoucher = 3,
    ColSummary = 4,
    ColReimbursed = 5,
    ColApproved = 6,
    ColAmount = 7,
    ColTax = 8,
    ColTotal = 9,
    ColDept = 10,
    // The payee's columns: 报销人 (cash) or 对方单位名称, then 发卡银行 and
    // 银行卡种类 with 银行卡号 (cash), or 对方银行 and 对方帐号 (online).
    ColPayee = 11,
    ColBank = 12,
    ColCardKind = 13,
    ColAccount = 13,
    ColCardNumber = 14,
};

// Sets the grid's columns from a format string: columns split by "|",
// a leading "<", ">" or "^" aligns the column's cells left, right or
// centred; the header text with its trailing blanks sets the width. One
// fixed row and column; header cells centred.
void applyFormatString(FlexGrid& grid, const QString& format);

// The hidden keys of a data row (found from the last column).
qint64 reimbursementId(const FlexGrid& grid, int row);
QString reimbursementNumber(const FlexGrid& grid, int row);
QString reimbursementType(const FlexGrid& grid, int row);
QString voucherNumber(const FlexGrid& grid, int row);
QString rowTotal(const FlexGrid& grid, int row);

// The pictures of a row's two tick cells: an empty or a ticked box to pay,
// a printer or nothing to print.
bool isPayTicked(const FlexGrid& grid, int row);
bool isPrintTicked(const FlexGrid& grid, int row);
void setPayTick(FlexGrid& grid, int row, bool ticked);
void setPrintTick(FlexGrid& grid, int row, bool ticked);

// The rows ticked for payment / for printing, top to bottom.
std::vector<int> payTickedRows(const FlexGrid& grid);
std::vector<int> printTickedRows(const FlexGrid& grid);

// Replaces the data rows with the reimbursements, both ticks off (an empty
// pay box), stripes on odd rows from column 3 to the 查看 column, each
// column widened (never narrowed) to its widest text in `font` plus 90
// twips. Painting is held off meanwhile; the current cell ends on the last
// row's 查看 cell.
// Returns the unpaid total.
std::optional<Money> fillList(FlexGrid& grid, Mode m, const std::vector<PendingRow>& rows, const QFont& font);
// The same, the rows read from the list's query as they are filled in
// (no list of the rows kept on the way). Throws Db::DbError.
std::optional<Money> fillList(FlexGrid& grid, Mode m, const ListFilter& f, const QFont& font);
// The same from `next`, which sets the next row and gives false when there
// is none.
std::optional<Money> fillRows(FlexGrid& grid, Mode m, const std::function<bool(PendingRow&)>& next, const QFont& font);

// Widens columns [0, lastCol] to the texts of one row (never narrows).
void widenToRow(FlexGrid& grid, int row, int lastCol, const QFont& font);

// Removes one data row and renumbers column 0 from there on; the only data
// row leaves the header alone.
void removeListRow(FlexGrid& grid, int row);

} // namespace Payments
