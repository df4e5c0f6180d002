#pragma once
// The workbench's three list grids: the column layout, the two tick cells
// and the one-pass fill from the rows the screen keeps beside the grid's
// rows; the handlers read those rows, never the grid's text.

#include "payments/PendingLists.h"

#include <QFont>
#include <vector>

class FlexGrid;

namespace Payments {

// Sets the grid's columns from a format string: columns split by "|",
// a leading "<", ">" or "^" aligns the column's cells left, right or
// centred; the header text with its trailing blanks sets the width. One
// fixed row and column; header cells centred.
void applyFormatString(FlexGrid& grid, const QString& format);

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
// row's 查看 cell. Grid row r shows rows[r - 1]: the screen keeps the rows
// for its handlers.
void fillList(FlexGrid& grid, Mode m, const std::vector<PendingRow>& rows, const QFont& font);

// Shows a voucher number stored for the row `listed` shown in grid row
// `row`, in the row and the grid, the columns widened to the row's texts.
void setVoucherNumber(FlexGrid& grid, Mode m, PendingRow& listed, int row, const QString& number, const QFont& font);

} // namespace Payments
