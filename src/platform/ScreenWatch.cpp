/*
 * Watches every event in the application through one filter and passes only widgets on. Key
 * presses, focus arriving, hides and enabling inside a screen go to the Forms focus helpers.
 * Top-level windows and dialogs that the program shows are logged while keepShown holds. Controls
 * in a screen get the kit's defaults when they are shown or their read-only state changes. All
 * shared state lives in the Watching singleton. watchApplication has to run once an application
 * object exists, and recordWindowClass runs it, so the first class recorded starts the watch.
 */
#include "platform/ScreenWatch.h"

#include "platform/FocusMark.h"
#include "platform/FormsControls.h"
#include "platform/Screens.h"
#include "platform/ScreensParts.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <memory>

namespace Screens {

namespace {

// Watches the whole application: the windows it shows, and the controls
// that appear in a screen, which get the kit's defaults whoever made them.
struct Watch : QObject {
    // Returns true only where tabKey takes a key press; every other event carries on.
    bool eventFilter(QObject* obj, QEvent* ev) override;
};

struct Watching {
    // Cleared when the application object is deleted, so a later application object is watched
    // again.
    QPointer<QCoreApplication> watched;
    std::unique_ptr<Watch> watch;
    QPointer<QWidget> lastScreenFocus;
    // The classes of window the program records, and the windows shown
    // while the log is kept.
    QSet<QString> windowClasses;
#ifdef KARSODEL_KEEP_SHOWN_WINDOWS
    bool keepShown = true;
#else
    bool keepShown = false;
#endif
    std::vector<ShownWindow> shown;

    static Watching& get()
    {
        static Watching* w = new Watching();
        return *w;
    }
};

bool Watch::eventFilter(QObject* obj, QEvent* ev)
{
    const QEvent::Type type = ev->type();
    // Events sent to objects that are not widgets are never touched.
    if (!obj->isWidgetType())
        return false;
    // Where the focus goes as controls come and go (FocusMark.h).
    switch (type) {
    case QEvent::KeyPress:
        // Only the control holding the keys, so a press passed up to its parents is handled once.
        if (auto* w = static_cast<QWidget*>(obj); w == QApplication::focusWidget() && screenOf(w))
            return Forms::tabKey(w, static_cast<QKeyEvent*>(ev));
        return false;
    case QEvent::FocusIn:
        if (auto* w = static_cast<QWidget*>(obj); !w->isWindow() && screenOf(w))
            Forms::focusCameIn(w, ev);
        return false;
    case QEvent::Hide:
        // Hides by the system, such as minimising, are ignored; only the program's own hides move
        // the focus.
        if (auto* w = static_cast<QWidget*>(obj); !ev->spontaneous() && !w->isWindow() && screenOf(w))
            Forms::controlHidden(w);
        return false;
    case QEvent::EnabledChange:
        // The event arrives for disabling too; only becoming enabled is passed on.
        if (auto* w = static_cast<QWidget*>(obj); w->isEnabled())
            Forms::controlEnabled(w);
        return false;
    default:
        break;
    }
    if (type != QEvent::Show && type != QEvent::ReadOnlyChange)
        return false;
    auto* w = static_cast<QWidget*>(obj);
    if (type == QEvent::Show && w->isWindow()) {
        // Windows of their own: not menus, drop-downs, tips or the like.
        const Qt::WindowType kind = w->windowType();
        if (auto& r = Watching::get();
            r.keepShown && (kind == Qt::Window || kind == Qt::Dialog) && !ev->spontaneous()) {
            const QString name = classNameOf(w);
            r.shown.push_back({name, w->objectName(), w->windowTitle(), r.windowClasses.contains(name)});
        }
        Forms::openOnCurrentEntry(w);
        return false;
    }
    if (screenOf(w)) {
        Forms::giveDefaults(w);
        if (type == QEvent::Show && !ev->spontaneous())
            Forms::controlShown(w);
    }
    return false;
}

} // namespace

void watchApplication()
{
    auto& r = Watching::get();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || r.watched == app)
        return;
    r.watched = app;
    // Replacing the pointer deletes the previous watch, and Qt drops its filter and connection
    // with it.
    r.watch = std::make_unique<Watch>();
    app->installEventFilter(r.watch.get());
    if (auto* gui = qobject_cast<QApplication*>(app))
        QObject::connect(gui, &QApplication::focusChanged, r.watch.get(), [&r](QWidget* old, QWidget* now) {
            const bool inScreen = now && screenOf(now);
            // Focus outside every screen clears the mark.
            Forms::markFocus(inScreen ? now : nullptr);
            Forms::focusMoved(old, now);
            if (inScreen)
                r.lastScreenFocus = now;
        });
}

QWidget* lastScreenFocus()
{
    return Watching::get().lastScreenFocus;
}

std::vector<ShownWindow> shownWindows()
{
    return Watching::get().shown;
}

void clearShownWindows()
{
    auto& r = Watching::get();
    r.shown.clear();
    // From now on the log is kept, even in builds where keepShown starts off false.
    r.keepShown = true;
}

void recordWindowClass(const QString& className)
{
    watchApplication();
    Watching::get().windowClasses.insert(className);
}

} // namespace Screens
