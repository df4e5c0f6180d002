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

class QEvent;
class QKeyEvent;

namespace Forms {

// Where the focus goes as controls come and go in a screen: the kit's one
// rule, run by the screens' registry for every control of every screen.
//
// A panel shown over its screen (overlayPanel, setCloseButton) comes to
// the front and takes the focus (its first Tab stop); while it shows, Tab
// and Shift+Tab go round its own controls and never reach those under it.
// A control hidden with the focus in it (a panel, a drop-down, a picker, a
// calendar, an editor) gives the focus back to the control that had it when
// it was shown (or the next Tab stop after that one when it is gone, hidden
// or disabled); a control that lost the focus by being disabled (a wait)
// takes it back when it is enabled again, unless the user put it elsewhere.
// A calendar laid over a screen shows whole, takes the focus, and Enter or
// Space takes its date as a click does.

// The screen's panel shown over it now (the last one shown of those open);
// null when none is. Panels sharing one close button are one view: shown
// together, Tab goes round their controls as one panel's.
QWidget* openPanel(QWidget* screen);
// Whether `w` lies under the panel shown over the screen now (outside it
// and the panels of its view).
bool underOpenPanel(QWidget* screen, const QWidget* w);
// The first Tab stop under `root` that can take the focus; null when none.
QWidget* firstTabStop(QWidget* root);
// Puts the focus on the screen's first Tab stop (in its open panel while
// one shows) unless it is on a control of the screen already.
void focusFirstControl(QWidget* screen);

// The registry's side: a control of a screen shown, hidden or enabled, a
// key pressed or the focus coming into a control of a screen (true: the
// event is taken), and the focus moved anywhere.
void controlShown(QWidget* control);
void controlHidden(QWidget* control);
void controlEnabled(QWidget* control);
bool tabKey(QWidget* focus, QKeyEvent* key);
void focusCameIn(QWidget* control, QEvent* focusIn);
void focusMoved(QWidget* old, QWidget* now);

} // namespace Forms
