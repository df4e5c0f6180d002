#pragma once
// The mark of the control that holds the keys: a frame in the selection
// colour over its edge, whatever the style draws of its own focus, so
// every Tab stop of a screen shows where the keys go. The screens'
// registry moves it with the focus (Screens::screenOf).

class QWidget;

namespace Forms {

// Marks `now` when it is a Tab stop; null, or a control Tab never reaches,
// takes the mark away.
void markFocus(QWidget* now);
// The control marked now; null when none is.
QWidget* markedFocus();

} // namespace Forms
