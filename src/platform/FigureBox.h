#pragma once
// Boxes and labels that show a figure (an amount, a count, a number, a
// date) show it whole: a figure wider than its control is drawn in a font
// just small enough, and the control keeps its size. The figure takes the
// control's own font again once it fits.
//
//     Text2 = textBox(Frame1, "Text2", {6780, 660, 1300, 300});
//     Forms::showWholeFigures(Text2);   // an amount box: its whole text
//
// Every box, combo box and label the screen kit makes already shows its
// values so (showValues): a box and an editable combo box show the start of
// a text the screen gives them, and in a read-only box or a label no digit
// is ever cut off; a name longer than its room is cut at its end, never at
// its start, and a label says so with "…". No figure is drawn below the
// readable size (Draw::ReadableSize): a layout makes room for it.

#include <QRect>

class QComboBox;
class QLabel;
class QLineEdit;
class QString;

namespace Forms {

// Fits every text the box shows from now on, at each change of its text
// or size: the whole text, whatever it holds (an amount box).
void showWholeFigures(QLineEdit* box);

// Each text the box is given while it is read-only or the user is not in
// it shows from its start (the cursor at 0); while it is read-only, a text
// whose digits run past the box is fitted up to its last digit. What the
// user types into a box is left alone.
void showValues(QLineEdit* box);
// The label's text is fitted up to its last digit; a label that does not
// align its text to the left fits the whole text, as its start would be
// cut off otherwise. A one-line text still too long (a name, or a text too
// long at the readable size) shows its start and ends with "…".
void showValues(QLabel* label);
// An editable combo box shows each text it is given from its start, as a
// box does (its field is such a box, also when it becomes editable later).
void showValues(QComboBox* combo);

// What a label shows of its text: the text, or where a label of the kit
// (showValues) cuts it, its start ending with "…".
QString shownText(const QLabel* label);

// The place the box gives its text, in pixels of the box: what lies
// between its frame and margins.
QRect textArea(const QLineEdit* box);
// Its width.
int textRoom(const QLineEdit* box);
// The width a label gives its text, in pixels: its contents less its
// margin and indent.
int textRoom(const QLabel* label);

// The part of a text that must be seen whole: up to its last digit, none
// when it holds no digit.
int figureEnd(const QString& text);

} // namespace Forms
