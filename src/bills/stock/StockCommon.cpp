/*
 * Sets up a list grid's header row from a column design: one fixed row and one fixed column,
 * header texts, cell and header alignments, and starting widths.
 */
#include "bills/stock/StockCommon.h"

#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"

namespace BillsStock {

void setUpColumns(FlexGrid* grid, const std::vector<GridColumn>& columns, int centredHeaders)
{
    grid->setCols(static_cast<int>(columns.size()));
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const GridColumn& col = columns[c];
        grid->setTextMatrix(0, c, col.header);
        grid->setColAlignment(c, col.alignment);
        // Header cells of columns before centredHeaders are centred; the rest follow the column's
        // cell alignment.
        grid->setFixedAlignment(c, c < centredHeaders ? flexAlignCenterCenter : col.alignment);
        const QString sized = col.header + QString(col.trailingSpaces, QLatin1Char(' '));
        // Width is the header plus its trailing spaces, measured in the grid font, plus 90 twips;
        // an empty header gives width 0, which hides the column.
        grid->setColWidth(c, col.header.isEmpty() ? 0 : GridWidths::textTwips(grid->gridFont(), sized) + 90);
    }
}

} // namespace BillsStock
