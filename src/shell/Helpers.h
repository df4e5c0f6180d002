#pragma once
// Small helpers of the Connection module that screens of every area call;
// the text forms of amounts and dates among them are below the screens
// (Formats.h).

#include "shell/Formats.h"

#include <QString>

class QWidget;
class QLineEdit;
class FlexGrid;

namespace Connection {

// Places the form in the middle of the main window's client area (a child
// screen) or of the screen area the main window's client covers (a
// top-level window); no clamping.
void CenterForm(QWidget* form);

// Fits each column to its widest cell text (measured in the form's font)
// plus 90 twips; columns whose fixed alignment is 9 keep their width.
void AutoColWidth(FlexGrid& grid, QWidget* form);

// Stretches columns first..last over the room the grid leaves free: when
// the grid is wider than all its columns, each of them gets (grid width −
// the other columns) ÷ their number − margin twips, to the nearest twip
// (halves to even). Otherwise nothing changes, so columns widen with the
// window but never narrow.
void 调整列宽(FlexGrid& grid, int first, int last, int margin);

// Filter of a numeric box's key press: returns the key to keep, 0 when
// refused (with its message).
int NumKeyFilter(int keyAscii, QLineEdit* box);

} // namespace Connection
