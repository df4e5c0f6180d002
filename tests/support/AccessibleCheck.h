#pragma once
// What a screen reader finds on a screen, read through QAccessible as an
// assistive program reads it: every control that takes the focus has a
// name with a word in it (a caption, a buddy label, or a name of its own;
// a combo box, whose name on this desktop is its value, by its label),
// and every tick cell of a grid (a cell showing a tick, a tick box or a
// printer, or "√" in a tick column) answers checkable, checked as it shows.

#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QWidget;

namespace TestSupport {

// The faults, each a line naming the screen's control (and the cell).
QStringList accessibleFaults(QWidget* screen);

// Has the program send its accessibility events as it does while a screen
// reader listens (the platform's accessibility on), or stop; a case hears
// them through QAccessible::installUpdateHandler. The offscreen platform
// never turns it on by itself.
void listenAsScreenReader(bool on);

// The accessible tree under `screen` as a screen reader walks it, one
// line per element, indented by depth: role, name, value where it has one,
// states that matter (focusable, checkable, checked) and the labels of
// its Label relation. A grid lists its header row and its first `rows`
// data rows.
QString accessibleTree(QWidget* screen, int rows = 3);

} // namespace TestSupport
