#pragma once
// The workbench's three list grids: their columns from the lists' tables,
// the two tick cells and the fill from the rows the screen keeps beside
// the grid's rows; the handlers read those rows, never the grid's text.

#include "payments/PendingLists.h"

#include <QFont>
#include <vector>

class FlexGrid;

namespace Payments {

// The list's header row from its column table: one fixed row and column,
// the header cells centred, the hidden keys without width.
void setUpList(FlexGrid& grid, Mode m);

// The pictures of a row's two tick cells: an empty or a ticked box to pay,
// a printer or nothing to print.
bool isPayTicked(const FlexGrid& grid, int row);
bool isPrintTicked(const FlexGrid& grid, int row);
void setPayTick(FlexGrid& grid, int row, bool ticked);
void setPrintTick(FlexGrid& grid, int row, bool ticked);

// The rows ticked for payment / for printing, top to bottom.
std::vector<int> payTickedRows(const FlexGrid& grid);
std::vector<int> printTickedRows(const FlexGrid& grid);

// Writes the reimbursements after the grid's fixed row, both ticks off (an
// empty pay box), stripes on odd rows from column 3 to the 查看 column, each
// shown column widened (never narrowed) to its widest text in `font` plus
// 90 twips. Painting is held off meanwhile; the current cell ends on the
// last row's 查看 cell. The writer of the screen's kept rows.
void fillList(FlexGrid& grid, Mode m, const std::vector<PendingRow>& rows, const QFont& font);

// Shows a voucher number stored for the row `listed` shown in grid row
// `row`, in the row and the grid, the columns widened to the row's texts.
void setVoucherNumber(FlexGrid& grid, Mode m, PendingRow& listed, int row, const QString& number, const QFont& font);

} // namespace Payments
