#pragma once
// The status bar of the issue and write-off screens.

#include "shell/LoginStatusBar.h"

namespace BillsIssue {

// Panels 1 to 9: the sign-in's six, an empty panel taking the room left,
// the date and the running time; sunken panels.
inline const Shell::StatusBarLook ClockStatusBar{.panels = 9,
                                                 .frame = Shell::PanelFrame::Sunken,
                                                 .stretchPanel = 7,
                                                 .clockPanel = 8,
                                                 .clock = Shell::Clock::Running,
                                                 .minimumWidth = 60,
                                                 .stretchMinimumWidth = 200};

} // namespace BillsIssue
