#pragma once
// The header set-up of a list grid, shared by the bill-stock screens.

#include "platform/grid/ListColumns.h"

#include <QString>
#include <vector>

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
// The same for a list's column table.
template <class Row> void setUpColumns(FlexGrid* grid, const Forms::ListColumns<Row>& columns, int centredHeaders)
{
    std::vector<GridColumn> design;
    design.reserve(columns.size());
    for (const Forms::ListColumn<Row>& col : columns)
        design.push_back({col.header, col.alignment, col.headerBlanks});
    setUpColumns(grid, design, centredHeaders);
}

} // namespace BillsStock
