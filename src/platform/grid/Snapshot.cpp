/*
 * Copies what a print of a list needs from a grid into a Draw::GridSnapshot: each column's width,
 * position, alignment and merge flag, each row's height, every cell's text row by row, and the
 * grid's font family and size.
 */
#include "platform/grid/Snapshot.h"

#include "platform/grid/FlexGrid.h"

namespace Forms {

// Alignments are copied as the grid's numbers, so the drawing side's right-centre value must equal
// the grid's.
static_assert(Draw::GridSnapshot::RightCenter == flexAlignRightCenter);

Draw::GridSnapshot snapshot(const FlexGrid& grid)
{
    Draw::GridSnapshot s;
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    s.columns.reserve(static_cast<size_t>(cols));
    for (int j = 0; j < cols; ++j)
        s.columns.push_back({grid.ColWidth(j), grid.ColPos(j), grid.ColAlignment(j), grid.MergeCol(j)});
    s.rowHeights.reserve(static_cast<size_t>(rows));
    s.texts.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        s.rowHeights.push_back(grid.RowHeight(i));
        QStringList row;
        row.reserve(cols);
        for (int j = 0; j < cols; ++j)
            row << grid.TextMatrix(i, j);
        s.texts.push_back(std::move(row));
    }
    const QFont f = grid.gridFont();
    s.fontName = f.family();
    // A font sized in pixels reports no point size, so pixels are scaled by 0.75: 16 pixels give
    // 12 points.
    s.fontSize = f.pointSizeF() > 0 ? static_cast<float>(f.pointSizeF()) : static_cast<float>(f.pixelSize() * 0.75);
    return s;
}

} // namespace Forms
