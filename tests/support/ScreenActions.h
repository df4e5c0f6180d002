#pragma once
// What screen tests do to controls as the user does: pressing a button,
// choosing in a combo box. Kept apart from TestSupport.h so that a test
// that defines its own click or chooseCombo still builds.

#include <QString>
#include <Qt>

class FlexGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace TestSupport {

// Presses a button as the user does; the test fails (and nothing is
// pressed) when the button cannot be pressed. `Check` says what must hold:
// enabled, or enabled and shown (a screen that is itself shown). `By` says
// how: a mouse click on the button, or its click() (for a button of no
// size or off its parent's area).
enum class Check { Enabled, EnabledAndVisible };
enum class By { Mouse, Click };
void click(QPushButton* button, Check check = Check::Enabled, By by = By::Mouse);
// Chooses the first item that starts with `textStart` as the user does: it
// becomes current and the box reports it activated. The test fails when
// there is none.
void chooseCombo(QComboBox* combo, const QString& textStart);
// Clicks a grid's cell as the user does: a real click where the grid is
// shown (the cell brought into view first); otherwise what the grid gives
// for a click there: its raw click, then on a data row the row's choice
// and, where its column is active, the cell's activation.
void clickGridCell(FlexGrid* grid, int row, int col);
// A key pressed on a grid (with the focus in its window where it is shown).
void gridKey(FlexGrid* grid, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Whether the box, as painted, shows the whole of its text: with the cursor
// at either end, nothing of the text is scrolled out of the box.
bool showsWholeText(QLineEdit* box);

} // namespace TestSupport
