#pragma once
// The snapshot of a grid that the prints drawn from a list read.

#include "platform/draw/GridSnapshot.h"

class FlexGrid;

namespace Forms {

Draw::GridSnapshot snapshot(const FlexGrid& grid);

} // namespace Forms
