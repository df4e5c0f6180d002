#include "platform/Screens.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <map>

namespace Screens {

struct Entry {
    Screen* screen = nullptr;
    QPointer<QWidget> widget;
    QPointer<QMdiSubWindow> sub;
};

struct Registry : QObject {
    std::map<std::type_index, Entry> entries;
    QPointer<QMdiArea> area;
    Screen* lastActive = nullptr;
    bool unloading = false;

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

    void runActivate(Screen* s)
    {
        if (!s || lastActive == s)
            return;
        lastActive = s;
        ++s->activations_;
        s->Form_Activate();
    }

    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::Close) {
            for (auto& [t, e] : entries) {
                if (e.widget == obj) {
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
                if (lastActive == s)
                    lastActive = nullptr;
                s->Form_Unload();
                if (e.widget)
                    e.widget->setAttribute(Qt::WA_DeleteOnClose, true);
                if (e.sub)
                    e.sub->setAttribute(Qt::WA_DeleteOnClose, true);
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
    if (area)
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
    w->installEventFilter(&r);
    if (s->isMdiChild() && r.area) {
        QMdiSubWindow* sub = r.area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose, true);
        // The frame starts at the size the screen gave itself.
        if (w->testAttribute(Qt::WA_Resized))
            sub->resize(w->size().grownBy(sub->contentsMargins()));
        r.entries[type].sub = sub;
    }
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    s->Form_Load();
    return s;
}

// Showing and activating run the screen's own handlers, which may unload
// it: its entry is looked up again after each step.
void activate(Screen* s)
{
    auto& r = Registry::get();
    Entry* e = r.entryOf(s);
    if (!e)
        return;
    QPointer<QMdiSubWindow> sub = e->sub;
    QPointer<QWidget> w = e->widget;
    if (sub) {
        if (!sub->isVisible())
            sub->show();
        if (sub && sub->isMinimized())
            sub->showNormal();
        if (sub && r.area && r.entryOf(s))
            r.area->setActiveSubWindow(sub);
        if (sub)
            sub->raise();
    } else if (w) {
        w->raise();
        w->activateWindow();
    }
    if (r.entryOf(s))
        r.runActivate(s);
}

void showModeless(Screen* s)
{
    auto& r = Registry::get();
    Entry* e = r.entryOf(s);
    if (!e || !e->widget)
        return;
    QPointer<QMdiSubWindow> sub = e->sub;
    QPointer<QWidget> w = e->widget;
    if (sub)
        sub->show();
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
    int result = 0;
    if (auto* dlg = qobject_cast<QDialog*>(w.data())) {
        r.runActivate(s);
        if (w && r.entryOf(s))
            result = dlg->exec();
    } else if (w) {
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        r.runActivate(s);
        // Unless the activation already closed it, wait until it closes.
        if (w && r.entryOf(s) && w->isVisible()) {
            QEventLoop loop;
            QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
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
            loop.exec();
            if (w)
                w->removeEventFilter(&watch);
        }
    }
    // A modal screen that was only hidden stays loaded, as a hidden form does.
    if (r.lastActive == s || !r.entryOf(s))
        r.lastActive = previous;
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

std::vector<Screen*> loaded()
{
    std::vector<Screen*> v;
    for (auto& [t, e] : Registry::get().entries)
        v.push_back(e.screen);
    return v;
}

} // namespace Screens
