#pragma once
// Mouse-wheel scrolling of list grids, one row per wheel notch. A screen
// hooks the grid's window when the grid is clicked (or gets the focus),
// names the grid in WheelGrid, and unhooks the window when the grid loses
// the focus. While hooked, the window's vertical wheel turns scroll
// WheelGrid; every other event of the window is handled as without the hook.

#include <QPointer>
#include <QtGlobal>

class FlexGrid;
class QEvent;
class QObject;
class QWidget;

namespace WYGL1 {

// The grid that wheel turns of a hooked window scroll; empty until a screen
// names one (and again once that grid is gone).
extern QPointer<FlexGrid> WheelGrid;

// Puts the wheel handling in front of the window's own. Hooking a window
// that is already hooked changes nothing; several windows may be hooked.
void HookWheel(QWidget* hWnd);
// Gives the window its own wheel handling back; a window that is not hooked
// is left as it is.
void UnhookWheel(QWidget* hWnd);
// Whether the window is hooked.
bool isHooked(const QWidget* hWnd);

// The hooked window's event handling: a vertical wheel turn moves
// WheelGrid's top row by one row (toward the user: down, bringing a last
// row that is only partly in view fully into view; away from the user: up)
// and is consumed; turns finer than a notch add up until they make one.
// Returns false for every other event, which then goes on unchanged, and
// for wheel turns while no grid is named.
bool WheelProc(QObject* hWnd, QEvent* event);

// The signed high 16 bits and the low 16 bits of a 32-bit value.
qint16 HiWord(quint32 value);
quint16 LoWord(quint32 value);

} // namespace WYGL1
