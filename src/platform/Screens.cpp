#include "platform/Screens.h"

#include "platform/FocusMark.h"
#include "platform/FormsControls.h"
#include "platform/ScreensParts.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdlib>
#include <cxxabi.h>
#include <map>

namespace Screens {

namespace {

// The size a screen opens at (its inside): the fixed size of a fixed
// screen; otherwise the size it gave itself (Forms::formSize), never
// smaller than what its controls take from the top-left corner.
QSize ownSize(const QWidget* form)
{
    if (form->minimumSize() == form->maximumSize())
        return form->minimumSize();
    // The controls that show with the screen (before it is first shown too).
    QRect controls;
    for (const QWidget* c : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow() && c->isVisibleTo(form))
            controls |= c->geometry();
    QSize extent = controls.isValid() ? QSize(controls.right() + 1, controls.bottom() + 1) : QSize(0, 0);
    if (form->testAttribute(Qt::WA_Resized))
        extent = extent.expandedTo(form->size());
    return extent;
}

// Where a frame of that size goes in the visible client area: centred
// where it fits, at the left or top edge where it does not.
QPoint placeInside(const QSize& frame, const QSize& room)
{
    return QPoint(frame.width() <= room.width() ? (room.width() - frame.width()) / 2 : 0,
                  frame.height() <= room.height() ? (room.height() - frame.height()) / 2 : 0);
}

// The frame of a screen in the main window. Its preferred size is the
// screen's own size, which cascading uses, and restoring it from maximised
// or minimised never leaves it smaller than that.
class ScreenFrame : public QMdiSubWindow {
public:
    explicit ScreenFrame(const QSize& own) : own_(own) {}

    QSize sizeHint() const override
    {
        const QSize inner = innerSize();
        if (inner.isEmpty())
            return QMdiSubWindow::sizeHint();
        return inner.grownBy(contentsMargins()).expandedTo(minimumSizeHint());
    }

protected:
    void changeEvent(QEvent* e) override
    {
        QMdiSubWindow::changeEvent(e);
        if (e->type() != QEvent::WindowStateChange ||
            (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            return;
        const QSize least = sizeHint();
        if (!innerSize().isEmpty() && (width() < least.width() || height() < least.height()))
            resize(size().expandedTo(least));
    }

private:
    // A fixed screen keeps its fixed size; others their own size.
    QSize innerSize() const
    {
        const QWidget* w = widget();
        if (w && w->minimumSize() == w->maximumSize())
            return w->minimumSize();
        return own_;
    }

    QSize own_;
};

} // namespace

struct Entry {
    Screen* screen = nullptr;
    QPointer<QWidget> widget;
    QPointer<QMdiSubWindow> sub;
    // The screen that was active when this one was shown modeless; it
    // comes back when this one closes.
    Screen* opener = nullptr;
    // Its frame has been placed in the main window's client area.
    bool placed = false;
};

struct Registry : QObject {
    std::map<std::type_index, Entry> entries;
    QPointer<QMdiArea> area;
    Screen* lastActive = nullptr;
    // Log-off: closing screens hands nothing back to their openers.
    bool unloadingAll = false;

    static Registry& get()
    {
        static Registry* r = new Registry();
        return *r;
    }

    Entry* entryOf(Screen* s)
    {
        for (auto& [t, e] : entries)
            if (e.screen == s)
                return &e;
        return nullptr;
    }

    static void maximise(const Entry& e)
    {
        if (e.sub) {
            if (!e.sub->isMaximized())
                e.sub->showMaximized();
        } else if (e.widget) {
            e.widget->setWindowState(e.widget->windowState() | Qt::WindowMaximized);
        }
    }

    void runActivate(Screen* s)
    {
        if (!s || lastActive == s)
            return;
        lastActive = s;
        if (Entry* e = entryOf(s); e && s->opensMaximised())
            maximise(*e);
        ++s->activations_;
        s->Form_Activate();
        // Opened or come back to, the screen has the keys on a control:
        // its first in Tab order unless it holds them already.
        if (Entry* e = entryOf(s); e && e->widget)
            Forms::focusFirstControl(e->widget);
    }

    // Raises the screen's window and makes it the active one.
    void bringToFront(Screen* s)
    {
        Entry* e = entryOf(s);
        if (!e)
            return;
        QPointer<QMdiSubWindow> sub = e->sub;
        QPointer<QWidget> w = e->widget;
        if (sub) {
            if (!sub->isVisible())
                sub->show();
            if (sub && sub->isMinimized())
                sub->showNormal();
            if (sub && area && entryOf(s))
                area->setActiveSubWindow(sub);
            if (sub)
                sub->raise();
        } else if (w) {
            w->raise();
            w->activateWindow();
        }
    }

    // The close box (or Ctrl+F4) of a screen's window or of its frame in
    // the main window: the screen closes as unload closes it.
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::Close) {
            for (auto& [t, e] : entries) {
                if (e.widget == obj || (e.sub && e.sub == obj)) {
                    Screen* s = e.screen;
                    if (!s->Form_QueryUnload()) {
                        ev->ignore();
                        return true;
                    }
                    forget(s);
                    return false; // the widget closes and is deleted
                }
            }
        } else if (ev->type() == QEvent::WindowActivate) {
            // Found first: the activation may load or unload screens.
            Screen* active = nullptr;
            for (auto& [t, e] : entries)
                if (e.widget == obj && !e.screen->isMdiChild())
                    active = e.screen;
            if (active)
                runActivate(active);
        }
        return QObject::eventFilter(obj, ev);
    }

    // Removes the screen from the registry and runs its unload handler; the
    // widget is deleted when it has closed.
    void forget(Screen* s)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->second.screen == s) {
                Entry e = it->second;
                entries.erase(it);
                const bool wasActive = lastActive == s;
                if (wasActive)
                    lastActive = nullptr;
                // Screens it opened go back to its own opener.
                for (auto& [t, other] : entries)
                    if (other.opener == s)
                        other.opener = e.opener;
                s->Form_Unload();
                if (e.widget)
                    e.widget->setAttribute(Qt::WA_DeleteOnClose, true);
                if (e.sub)
                    e.sub->setAttribute(Qt::WA_DeleteOnClose, true);
                if (wasActive && !unloadingAll && e.opener && entryOf(e.opener)) {
                    bringToFront(e.opener);
                    runActivate(e.opener);
                }
                return;
            }
        }
    }
};

Screen::~Screen()
{
    auto& r = Registry::get();
    for (auto it = r.entries.begin(); it != r.entries.end(); ++it) {
        if (it->second.screen == this) {
            r.entries.erase(it);
            break;
        }
    }
    if (r.lastActive == this)
        r.lastActive = nullptr;
}

QWidget* Screen::widget()
{
    return dynamic_cast<QWidget*>(this);
}

void setMdiArea(QMdiArea* area)
{
    auto& r = Registry::get();
    r.area = area;
    watchApplication();
    if (area) {
        // Each child keeps its own state: activating one never maximises or
        // restores another. Closing one goes back to the one used before.
        area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
        QObject::connect(area, &QMdiArea::subWindowActivated, &r, [&r](QMdiSubWindow* sub) {
            if (!sub)
                return;
            Screen* active = nullptr;
            for (auto& [t, e] : r.entries)
                if (e.sub == sub)
                    active = e.screen;
            if (active)
                r.runActivate(active);
        });
    }
}

QMdiArea* mdiArea()
{
    return Registry::get().area;
}

Screen* find(std::type_index type)
{
    auto& r = Registry::get();
    auto it = r.entries.find(type);
    return it == r.entries.end() ? nullptr : it->second.screen;
}

Screen* loadWith(std::type_index type, const std::function<Screen*()>& make)
{
    if (Screen* s = find(type))
        return s;
    auto& r = Registry::get();
    Screen* s = make();
    QWidget* w = s->widget();
    Entry e;
    e.screen = s;
    e.widget = w;
    r.entries[type] = e;
    routeEscape(w);
    w->installEventFilter(&r);
    // The screen loads at its own size, as its controls were laid out for.
    const QSize own = ownSize(w);
    if (!own.isEmpty() && w->size() != own && w->minimumSize() != w->maximumSize())
        w->resize(own);
    if (s->isMdiChild() && r.area) {
        auto* sub = new ScreenFrame(own);
        sub->setWidget(w);
        r.area->addSubWindow(sub);
        sub->setAttribute(Qt::WA_DeleteOnClose, true);
        sub->installEventFilter(&r);
        sub->resize(sub->sizeHint());
        // Where the client area put it does not count as placed: unless
        // the screen places itself as it loads, it is placed when shown.
        sub->setAttribute(Qt::WA_Moved, false);
        r.entries[type].sub = sub;
    }
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    recordWindowClass(classNameOf(w));
    recordScreen(s);
    s->Form_Load();
    // Its controls stand: every button takes Tab and Enter, every box is
    // read by its caption.
    if (Entry* live = r.entryOf(s); live && live->widget) {
        Forms::giveButtonsKeys(live->widget);
        Forms::linkCaptions(live->widget);
    }
    return s;
}

// Showing and activating run the screen's own handlers, which may unload
// it: its entry is looked up again after each step.
void activate(Screen* s)
{
    auto& r = Registry::get();
    r.bringToFront(s);
    if (r.entryOf(s))
        r.runActivate(s);
}

void showModeless(Screen* s)
{
    auto& r = Registry::get();
    Entry* e = r.entryOf(s);
    if (!e || !e->widget)
        return;
    if (r.lastActive && r.lastActive != s && r.entryOf(r.lastActive))
        e->opener = r.lastActive;
    QPointer<QMdiSubWindow> sub = e->sub;
    QPointer<QWidget> w = e->widget;
    const bool maximised = s->opensMaximised();
    if (sub && !e->placed) {
        // Wholly inside the visible client area, whatever is open there
        // and whoever opened it; a maximised screen is restored there.
        e->placed = true;
        if (!sub->testAttribute(Qt::WA_Moved) && r.area)
            sub->move(placeInside(sub->size(), r.area->viewport()->size()));
    }
    if (sub) {
        // Opened in its frame state at once, not first at its own size.
        if (maximised)
            Registry::maximise(*e);
        else
            sub->show();
    } else if (maximised && !w->isVisible()) {
        Registry::maximise(*e);
    }
    if (w && r.entryOf(s))
        w->show();
    activate(s);
}

int showModal(Screen* s)
{
    auto& r = Registry::get();
    Entry* e = r.entryOf(s);
    if (!e || !e->widget)
        return 0;
    QPointer<QWidget> w = e->widget;
    Screen* previous = r.lastActive;
    // The control that had the keys before (a menu opened this over it).
    const QPointer<QWidget> hadFocus = lastScreenFocus();
    // The caller waits and carries on itself: nothing to hand back to.
    e->opener = nullptr;
    auto* dlg = qobject_cast<QDialog*>(w.data());
    int result = 0;
    if (dlg)
        dlg->setResult(0);
    // A dialog window of its opener's: the desktop keeps it over that
    // window, and what it opens in turn over itself. Its buttons stay.
    if (QWidget* owner = dialogOwner(); owner && owner != w && !w->isVisible()) {
        const Qt::WindowFlags flags = (w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog;
        if (w->parentWidget() != owner || w->windowFlags() != flags)
            w->setParent(owner, flags);
    }
    w->setWindowModality(Qt::ApplicationModal);
    if (s->opensMaximised())
        Registry::maximise(*e);
    // Shown first: its activation may paint it before long work.
    w->show();
    r.runActivate(s);
    // Unless the activation already closed it, wait until it closes.
    if (w && r.entryOf(s) && w->isVisible()) {
        QEventLoop loop;
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        if (dlg)
            QObject::connect(dlg, &QDialog::finished, &loop, [&result, &loop](int code) {
                result = code;
                loop.quit();
            });
        struct HideWatch : QObject {
            QEventLoop* loop;
            bool eventFilter(QObject*, QEvent* ev) override
            {
                if (ev->type() == QEvent::Hide)
                    loop->quit();
                return false;
            }
        } watch;
        watch.loop = &loop;
        w->installEventFilter(&watch);
        loop.exec(QEventLoop::DialogExec);
        if (w)
            w->removeEventFilter(&watch);
    }
    if (dlg && w)
        result = dlg->result();
    // A modal screen that was only hidden stays loaded, as a hidden form does,
    // on its own: not taken along when the window it came up over closes.
    if (w && r.entryOf(s) && !w->isVisible() && w->parentWidget())
        w->setParent(nullptr, w->windowFlags());
    if (r.lastActive == s || !r.entryOf(s)) {
        r.lastActive = previous;
        // Back to the caller's window, whose activation does not run again.
        if (previous)
            r.bringToFront(previous);
    }
    // The keys go back to that control, not to the menu bar.
    if (QWidget* modal = QApplication::activeModalWidget();
        hadFocus && hadFocus->isVisible() && hadFocus->isEnabled() && (!modal || modal == hadFocus->window())) {
        if (!hadFocus->isActiveWindow())
            hadFocus->window()->activateWindow();
        hadFocus->setFocus(Qt::OtherFocusReason);
    }
    return result;
}

bool unload(Screen* s, bool ask)
{
    auto& r = Registry::get();
    Entry* e = r.entryOf(s);
    if (!e)
        return true;
    if (ask && !s->Form_QueryUnload())
        return false;
    QPointer<QWidget> w = e->widget;
    QPointer<QMdiSubWindow> sub = e->sub;
    r.forget(s);
    if (w) {
        w->removeEventFilter(&r);
        stopRoutingEscape(w);
        if (auto* dlg = qobject_cast<QDialog*>(w.data()); dlg && dlg->isVisible())
            dlg->done(QDialog::Rejected);
        w->close();
    }
    if (sub)
        sub->close();
    if (w)
        w->deleteLater();
    if (sub)
        sub->deleteLater();
    return true;
}

void unloadAllChildren()
{
    auto& r = Registry::get();
    r.unloadingAll = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{r.unloadingAll};
    for (;;) {
        Screen* next = nullptr;
        // The active child first, then the others, as closing the active
        // child makes another one active.
        if (r.area && r.area->activeSubWindow())
            for (auto& [t, e] : r.entries)
                if (e.sub == r.area->activeSubWindow())
                    next = e.screen;
        if (!next)
            for (auto& [t, e] : r.entries)
                if (e.screen->isMdiChild()) {
                    next = e.screen;
                    break;
                }
        if (!next)
            return;
        unload(next, false);
    }
}

QWidget* dialogOwner()
{
    // A window that has closed (and may be deleted soon) owns nothing.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    QMdiArea* area = Registry::get().area;
    return area ? area->window() : nullptr;
}

std::vector<Screen*> loaded()
{
    std::vector<Screen*> v;
    for (auto& [t, e] : Registry::get().entries)
        v.push_back(e.screen);
    return v;
}

Screen* screenOf(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* s = dynamic_cast<Screen*>(const_cast<QWidget*>(p)))
            return s;
        // A window of its own (a box over the screen) is not the screen's.
        if (p->isWindow())
            return nullptr;
    }
    return nullptr;
}

QString classNameOf(const QObject* object)
{
    if (!object)
        return QString();
    const char* mangled = typeid(*object).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name;
}

} // namespace Screens
