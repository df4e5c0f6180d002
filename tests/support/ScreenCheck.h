#pragma once
// Checks of what a screen shows, beside the checks of paper: every number
// and identifier in a grid cell, a label or a box is shown whole, and a
// name cut for want of room keeps its start.
//
// A number in a grid cell (a digit and no Chinese word: an amount, a
// count, a date, a code) must be seen whole, and a label's or a box's
// value up to its last digit; a text cut anywhere but at its end
// (right-aligned, or a box or an editable combo box's field scrolled to
// its end) has lost its start, and a label's text cut at its end says so
// with "…"; an option's caption is never cut, nor a grid's caption (a
// fixed cell) but one too long for its cell even at the readable size,
// which keeps its code. A grid cuts a centred text at its end. A combo box's text,
// the items of list boxes and trees and the cells of word-wrapped grids
// are held to the same rules. Texts are measured in the fonts the controls
// draw them with, in the room they give them; a grid's in the grid's own
// font, as the grid widens a column to its figures and draws one smaller
// only where it cannot widen.

#include <QStringList>

class QWidget;

namespace TestSupport {

// The faults of the screen's shown controls, each a readable line naming
// the screen, the control, the row and column of a grid cell and the
// text; empty when all is shown whole. The screen is drawn first, as the
// controls fit their fonts and scroll their texts when they are drawn.
QStringList screenFaults(QWidget* screen);

} // namespace TestSupport
