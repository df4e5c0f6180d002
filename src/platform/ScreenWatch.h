#pragma once
// The application-wide watch (ScreenWatch.cpp) gives every control that
// appears in a screen the kit's defaults, moves the focus mark and can log
// the windows the program shows, for the checks.

#include <QString>
#include <vector>

namespace Screens {

// The windows shown, each with whether its class is one the program
// records: a screen's class (once loaded) or a class of window the
// platform shows itself (its message and input boxes, file, printer and
// font dialogs). A check fails on a window that is neither. Only a check
// reads the log, so it is kept only where one asks for it: the test build
// keeps it from the first use of the registry, any build from the first
// clearShownWindows().
struct ShownWindow {
    QString className;
    QString objectName;
    QString title;
    bool recorded = false;
};
std::vector<ShownWindow> shownWindows();
// Empties the log and keeps it from now on.
void clearShownWindows();
// A class of window the platform's dialog layer shows (platform code only).
void recordWindowClass(const QString& className);

} // namespace Screens
