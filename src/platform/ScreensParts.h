#pragma once
// What the registry's files share (Screens.cpp, ScreenRecords.cpp,
// ScreenWatch.cpp, ScreenEscape.cpp); platform code only.

#include <QWidget>

namespace Screens {

class Screen;

// Starts the record of a screen's class as it loads (ScreenRecords.cpp).
void recordScreen(Screen* s);

// Installs the application-wide watch, once per application
// (ScreenWatch.cpp).
void watchApplication();
// The control of a screen that had the focus last (a menu's or a box's
// keys do not count).
QWidget* lastScreenFocus();

// Escape on a loaded screen's window (ScreenEscape.cpp): routed while the
// screen is loaded, from its loading until it is unloaded.
void routeEscape(QWidget* screen);
void stopRoutingEscape(QWidget* screen);

} // namespace Screens
