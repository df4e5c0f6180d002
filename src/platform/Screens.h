#pragma once
// The screen registry: every screen exists at most once. Opening a screen
// that is open brings it to the front; values set on a screen live until it
// is unloaded; log-off unloads every child screen. What the kit made in
// each screen is recorded (ScreenRecords.h) and the application is watched
// (ScreenWatch.h) from the registry's first use.

#include "platform/ScreenRecords.h"
#include "platform/ScreenWatch.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <typeindex>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace Screens {

// Base of every screen class (mixed into its QWidget or QDialog subclass).
class Screen {
public:
    virtual ~Screen();
    // True for screens that open inside the main window.
    virtual bool isMdiChild() const { return false; }
    // True for screens that open maximised and are maximised again at
    // every activation. Others open at their own size: a fixed screen's
    // fixed size, else the size it gave itself (Forms::formSize), never
    // smaller than its controls take. Inside the main window they open
    // where they placed themselves as they loaded (Connection::CenterForm),
    // else wholly inside the visible client area: centred where they fit,
    // at its left or top edge where they do not. Restoring or cascading
    // never makes a frame smaller than its screen's own size.
    virtual bool opensMaximised() const { return false; }
    // Runs once, when the screen is created (before it is shown).
    virtual void Form_Load() {}
    // Runs when the screen becomes the active window coming from another
    // window; never when one of its own boxes closes.
    virtual void Form_Activate() {}
    // Asked before unloading; false keeps the screen open.
    virtual bool Form_QueryUnload() { return true; }
    // Runs when the screen is unloaded.
    virtual void Form_Unload() {}

    QWidget* widget();
    // The screen's tag text (set by callers before showing it).
    QString Tag;
    // Times Form_Activate ran (tests).
    int activations() const { return activations_; }

private:
    friend struct Registry;
    int activations_ = 0;
};

// The main window's client area; child screens open in it, each in its own
// state: maximising or opening one leaves the others as they are.
void setMdiArea(QMdiArea* area);
QMdiArea* mdiArea();

// Internal registry operations, typed by the templates below.
Screen* find(std::type_index type);
Screen* loadWith(std::type_index type, const std::function<Screen*()>& make);
void showModeless(Screen* s);
int showModal(Screen* s);

// The screen if it is loaded.
template <class T> T* existing()
{
    return dynamic_cast<T*>(find(typeid(T)));
}
// Loads the screen (without showing it) and returns it.
template <class T> T* load()
{
    return dynamic_cast<T*>(loadWith(typeid(T), [] { return static_cast<Screen*>(new T()); }));
}
// Loads if needed, shows modeless and brings to the front. The screen that
// was active is its opener: closing the screen (its own button, the close
// box or Ctrl+F4, all through unload) brings the opener back.
template <class T> T* show()
{
    T* s = load<T>();
    showModeless(s);
    return s;
}
// Loads if needed and shows modally; returns when the screen is closed. The
// screen is shown before its activation runs, as a window of the one it
// was opened from (dialogOwner), which it stays over.
template <class T> int showModal()
{
    return showModal(load<T>());
}

// Brings a loaded screen to the front (and runs its activation).
void activate(Screen* s);
// Unloads the screen (asks Form_QueryUnload when `ask`); false when refused.
// The close box of a screen's window (and Ctrl+F4 in the main window) takes
// the same steps, asking.
bool unload(Screen* s, bool ask = true);
// Unloads every child screen of the main window, the active one first.
void unloadAllChildren();
// Every loaded screen.
std::vector<Screen*> loaded();

// The window a box or dialog opened now belongs to and comes up over: the
// modal window on top, else the active window, else the main window (a
// window that is not shown never); null when there is none.
QWidget* dialogOwner();

// The screen a widget belongs to (itself or the screen it is placed in,
// while the screen is being built too); null outside every screen.
Screen* screenOf(const QWidget* w);
// A class's name as the program spells it ("frm票据入库", "QMessageBox").
QString classNameOf(const QObject* object);

} // namespace Screens
