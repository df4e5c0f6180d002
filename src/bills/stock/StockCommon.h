#pragma once
// The header set-up of a list grid, shared by the bill-stock screens.

#include <QString>
#include <vector>

class FlexGrid;

namespace BillsStock {

// A grid column as designed: header, cell alignment, and the spaces after
// the header that give its starting width. A column without header is
// hidden (width 0).
struct GridColumn {
    QString header;
    int alignment;
    int trailingSpaces = 0;
};
// Sets the grid's columns, one header row, widths and alignments, and
// centres the header cells of the first `centredHeaders` columns.
void setUpColumns(FlexGrid* grid, const std::vector<GridColumn>& columns, int centredHeaders);

} // namespace BillsStock
