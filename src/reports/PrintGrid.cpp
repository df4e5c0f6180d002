/*
 * Prints a live FlexGrid through each namespace's snapshot report: the grid is snapshotted, that
 * namespace's PrintGrid prints the snapshot, and the grid's current cell is then moved according
 * to how far the report got.
 */
#include "reports/PrintGrid.h"

#include "platform/grid/FlexGrid.h"
#include "platform/grid/Snapshot.h"

namespace {

// If the report was headed, the cell goes to row 0 of the last printed column. If it also ended,
// the ended case overrides this with the last row. For example, with 6 columns and skipCols 2,
// last is 3. When skipCols leaves no printed column, the cell is left untouched.
void leaveCurrentCell(FlexGrid& grid, int skipCols, const Reports::GridPrinted& printed)
{
    const int last = grid.Cols() - skipCols - 1;
    if (last < 0)
        return;
    if (printed.headed) {
        grid.setRow(0);
        grid.setCol(last);
    }
    if (printed.ended) {
        grid.setRow(grid.Rows() - 1);
        grid.setCol(last);
    }
}

} // namespace

namespace Module1 {

void PrintGrid(FlexGrid& grid, int scaleMode, const QString& title, const QString& subtitle, bool signatureLine,
               int skipCols)
{
    leaveCurrentCell(grid, skipCols,
                     PrintGrid(Forms::snapshot(grid), scaleMode, title, subtitle, signatureLine, skipCols));
}

} // namespace Module1

namespace basDBUtility {

void PrintGrid(FlexGrid& grid, int scaleMode, const QString& title, const QString& subtitle, bool signatureLine,
               int skipCols)
{
    leaveCurrentCell(grid, skipCols,
                     PrintGrid(Forms::snapshot(grid), scaleMode, title, subtitle, signatureLine, skipCols));
}

} // namespace basDBUtility
