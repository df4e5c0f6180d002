#pragma once
// What the statistics screens share: the look of their status bar, the
// box of a trapped error and the hand-off of a grid to the export dialog.

#include "shell/LoginStatusBar.h"

#include <QString>

class FlexGrid;

namespace BillStats {

// Panels 1 to 7: "操作员", the user's name, "部门", the department, "岗位",
// the post, and a panel for the progress of a count.
inline const Shell::StatusBarLook StatusBarLook{.panels = 7, .frame = Shell::PanelFrame::Sunken, .stretchPanel = 7};

// An information box titled with the program's name.
void trappedError(const QString& text);

// Opens the export dialog modeless on the grid, with `name` as its title
// and sheet name.
void exportModeless(FlexGrid* grid, const QString& name);

} // namespace BillStats
