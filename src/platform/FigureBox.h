#pragma once
// Boxes that show a figure (an amount, a count, a total): a figure wider
// than its box is shown whole in a font just small enough, and the box
// keeps its size. The figure takes the box's own font again once it fits.
//
//     Text2 = textBox(Frame1, "Text2", {6780, 660, 1300, 300});
//     Forms::showWholeFigures(Text2);

class QLineEdit;

namespace Forms {

// Fits every text the box shows from now on, at each change of its text
// or size.
void showWholeFigures(QLineEdit* box);

// The width the box gives its text, in pixels: what lies between its frame
// and margins.
int textRoom(const QLineEdit* box);

} // namespace Forms
