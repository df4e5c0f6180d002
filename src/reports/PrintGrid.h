#pragma once
// Grid reports printed from a screen's grid: the report of its snapshot
// (GridReport.h), the grid's current cell left where the report read its
// cells as the current one (on the last header cell, then on the last
// printed cell).

#include "reports/GridReport.h"

class FlexGrid;

namespace Module1 {

void PrintGrid(FlexGrid& grid, int scaleMode, const QString& title, const QString& subtitle, bool signatureLine,
               int skipCols);

} // namespace Module1

namespace basDBUtility {

void PrintGrid(FlexGrid& grid, int scaleMode, const QString& title, const QString& subtitle, bool signatureLine,
               int skipCols);

} // namespace basDBUtility
