/*
 * Draws one focus mark around the focused control and keeps the focus in order across a screen's
 * overlay panels. The mark is a single sibling widget that follows its target through an event
 * filter. One static FocusState records, for each shown control, the control that opened it, the
 * panels in the order shown, and a control that lost the focus by being disabled. controlShown,
 * controlHidden and controlEnabled use this to move the focus into a panel, back to its opener, or
 * back to the disabled control. tabKey and focusCameIn keep Tab inside the open panel's view, and
 * focusMoved keeps the disabled-control record.
 */
#include "platform/FocusMark.h"

#include "platform/FormsControls.h"
#include "platform/Screens.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace Forms {

namespace {

// Two pixels of the selection colour inside the marked control's edge,
// above it among its siblings; the mouse goes through it.
class Mark : public QWidget {
public:
    // The "qt_kit_" name keeps it out of tabStop and controlShown; with no system background only
    // the painted edges cover the control.
    explicit Mark(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("qt_kit_focus_mark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    // Moves the event filter and the destroyed connection from the old target to the new one; a
    // null target hides the mark.
    void follow(QWidget* target)
    {
        if (target_ == target)
            return;
        if (target_) {
            target_->removeEventFilter(this);
            disconnect(target_, nullptr, this, nullptr);
        }
        target_ = target;
        if (!target) {
            hide();
            return;
        }
        target->installEventFilter(this);
        connect(target, &QObject::destroyed, this, &QWidget::hide);
        place();
    }
    QWidget* target() const { return target_; }

protected:
    // Four 2-pixel strips; for a 100x30 control the bottom one is (0, 28, 100, 2).
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
        p.fillRect(QRect(0, 0, width(), 2), colour);
        p.fillRect(QRect(0, height() - 2, width(), 2), colour);
        p.fillRect(QRect(0, 0, 2, height()), colour);
        p.fillRect(QRect(width() - 2, 0, 2, height()), colour);
    }

    // Any change to the target's place, visibility, parent or stacking re-places the mark; events
    // still reach the target.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == target_) {
            switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
            case QEvent::ZOrderChange:
                place();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, e);
    }

private:
    // The mark is reparented to the target's parent, so the target's geometry serves as-is, and it
    // is raised again each time to stay above the target.
    void place()
    {
        QWidget* parent = target_ ? target_->parentWidget() : nullptr;
        if (!parent || !target_->isVisible()) {
            hide();
            return;
        }
        if (parentWidget() != parent)
            setParent(parent);
        setGeometry(target_->geometry());
        show();
        raise();
    }

    QPointer<QWidget> target_;
};

// One mark per process; if its parent deletes it, the QPointer nulls and markFocus makes a new
// one.
QPointer<Mark>& mark()
{
    static QPointer<Mark> m;
    return m;
}

} // namespace

void markFocus(QWidget* now)
{
    // Only Tab-reachable, non-window controls with a parent are marked; anything else hides the
    // mark.
    if (now && (!(now->focusPolicy() & Qt::TabFocus) || !now->parentWidget() || now->isWindow()))
        now = nullptr;
    QPointer<Mark>& m = mark();
    if (!now) {
        if (m)
            m->follow(nullptr);
        return;
    }
    if (!m)
        m = new Mark(now->parentWidget());
    m->follow(now);
}

// Null while the mark is hidden, e.g. when its target is not visible.
QWidget* markedFocus()
{
    const QPointer<Mark>& m = mark();
    return m && m->isVisible() ? m->target() : nullptr;
}

} // namespace Forms

namespace Forms {

namespace {

// One static instance, returned by state(), shared by every function below; an opener entry is
// removed when its control is destroyed.
struct FocusState {
    // The control that had the focus when a control was shown.
    QHash<const QWidget*, QPointer<QWidget>> openers;
    // The panels shown over their screens, the last shown last.
    QList<QPointer<QWidget>> panels;
    // A control that lost the focus by being disabled, and where the focus
    // went then (null: nowhere).
    QPointer<QWidget> disabledOwner;
    QPointer<QWidget> heldBy;
};

FocusState& state()
{
    static FocusState s;
    return s;
}

QWidget* screenWidget(const QWidget* w)
{
    Screens::Screen* s = w ? Screens::screenOf(w) : nullptr;
    return s ? s->widget() : nullptr;
}

bool within(const QWidget* root, const QWidget* w)
{
    return w && (w == root || root->isAncestorOf(w));
}

// A control that can take the focus now, by Tab.
bool tabStop(const QWidget* w)
{
    return w && !w->isWindow() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
           !w->objectName().startsWith(QLatin1String("qt_kit_"));
}

// The Tab stops under `root` in the order Tab reaches them.
QList<QWidget*> tabStops(QWidget* root)
{
    // Walks the focus chain once around from root; the guard stops a chain that never comes back,
    // and duplicates are skipped.
    QList<QWidget*> stops;
    int guard = 0;
    for (QWidget* c = root->nextInFocusChain(); c && c != root && guard < 100000; c = c->nextInFocusChain(), ++guard)
        if (root->isAncestorOf(c) && tabStop(c) && !stops.contains(c))
            stops << c;
    return stops;
}

// The control of `stops` that holds the focus (itself, or through its
// focus proxy or a part of it); -1 when none.
qsizetype stopIndex(const QList<QWidget*>& stops, const QWidget* focus)
{
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (within(stops[i], focus) || stops[i]->focusProxy() == focus)
            return i;
    return -1;
}

// The panels shown with `panel` as one view of its screen (a mode of
// several panes, left by one button): the shown ones whose close button is
// its own.
QList<QWidget*> viewOf(QWidget* panel)
{
    // The panel comes first, then the other shown panels with the same close button, in the order
    // they were shown.
    QList<QWidget*> view{panel};
    QAbstractButton* close = closeButtonOf(panel).button;
    if (!close)
        return view;
    for (const QPointer<QWidget>& p : state().panels)
        if (p && p != panel && p->isVisible() && closeButtonOf(p).button == close)
            view << p.data();
    return view;
}

bool inView(QWidget* panel, const QWidget* w)
{
    const QList<QWidget*> view = viewOf(panel);
    return std::any_of(view.begin(), view.end(), [w](QWidget* p) { return within(p, w); });
}

// The Tab stops of a panel's view, in the order Tab reaches them.
QList<QWidget*> viewStops(QWidget* panel)
{
    const QList<QWidget*> view = viewOf(panel);
    // A multi-panel view takes the screen's stops and keeps those in any of its panels, so Tab
    // follows the screen's chain across panes.
    QWidget* screen = view.size() > 1 ? screenWidget(panel) : nullptr;
    if (!screen)
        return tabStops(panel);
    QList<QWidget*> stops = tabStops(screen);
    stops.removeIf([panel](QWidget* c) { return !inView(panel, c); });
    return stops;
}

// The next Tab stop after `from` that is neither in `hidden` nor under the
// screen's open panel; null when none.
QWidget* nextStopAfter(QWidget* from, const QWidget* hidden)
{
    // Skips stops inside the closing control, in other windows, outside the open panel's view or
    // outside the screen.
    QWidget* screen = screenWidget(from);
    QWidget* panel = screen ? openPanel(screen) : nullptr;
    int guard = 0;
    for (QWidget* c = from->nextInFocusChain(); c && c != from && guard < 100000; c = c->nextInFocusChain(), ++guard) {
        if (!tabStop(c) || within(hidden, c) || c->window() != from->window())
            continue;
        if (panel && !inView(panel, c))
            continue;
        if (screen && !screen->isAncestorOf(c))
            continue;
        return c;
    }
    return nullptr;
}

// A calendar laid over a screen: Enter or Space takes the date shown as a
// click on it does.
class CalendarKeys : public QObject {
public:
    explicit CalendarKeys(QCalendarWidget* calendar) : QObject(calendar), calendar_(calendar) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const bool take = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space;
        // Any modifier other than keypad passes the key on; a held key is swallowed but clicks
        // only once.
        if (!take || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (!k->isAutoRepeat())
            emit calendar_->clicked(calendar_->selectedDate());
        return true;
    }

private:
    QCalendarWidget* calendar_;
};

// Shows a calendar whole inside its parent and gives it the keys.
void calendarShown(QCalendarWidget* calendar)
{
    // Installed once per calendar, and on its item view too, so the keys reach it while the view
    // has the focus.
    const QObjectList children = calendar->children();
    if (std::none_of(children.begin(), children.end(),
                     [](QObject* c) { return dynamic_cast<CalendarKeys*>(c) != nullptr; })) {
        auto* keys = new CalendarKeys(calendar);
        calendar->installEventFilter(keys);
        if (auto* view = calendar->findChild<QAbstractItemView*>())
            view->installEventFilter(keys);
    }
    // The screens place a calendar over the box it fills, its foot on the
    // box: made bigger, it grows up and to the right.
    QRect place = calendar->geometry();
    // Example: geometry (10, 200, 150, 30) with a hint of 250x180: bottom 229, top 229+1-180 = 50,
    // width 250. It is then kept inside the parent and never above or left of 0.
    const QSize whole = place.size().expandedTo(calendar->sizeHint());
    place.setTop(place.bottom() + 1 - whole.height());
    place.setWidth(whole.width());
    if (QWidget* parent = calendar->parentWidget()) {
        const QRect room = parent->rect();
        if (place.right() > room.right())
            place.moveRight(room.right());
        if (place.bottom() > room.bottom())
            place.moveBottom(room.bottom());
        place.moveTopLeft(QPoint(std::max(place.left(), 0), std::max(place.top(), 0)));
    }
    if (place != calendar->geometry())
        calendar->setGeometry(place);
    calendar->raise();
    calendar->setFocus(Qt::OtherFocusReason);
}

} // namespace

QWidget* openPanel(QWidget* screen)
{
    auto& panels = state().panels;
    // Destroyed panels are dropped; the newest visible overlay under the screen wins.
    panels.removeAll(QPointer<QWidget>());
    for (auto it = panels.crbegin(); it != panels.crend(); ++it) {
        QWidget* p = *it;
        if (p->isVisible() && !p->isWindow() && screen->isAncestorOf(p) && isOverlayPanel(p))
            return p;
    }
    return nullptr;
}

bool underOpenPanel(QWidget* screen, const QWidget* w)
{
    QWidget* panel = openPanel(screen);
    return panel && !inView(panel, w);
}

QWidget* firstTabStop(QWidget* root)
{
    const QList<QWidget*> stops = tabStops(root);
    return stops.isEmpty() ? nullptr : stops.first();
}

void focusFirstControl(QWidget* screen)
{
    if (!screen || !screen->isVisible())
        return;
    QWidget* panel = openPanel(screen);
    QWidget* focus = QApplication::focusWidget();
    // A null focus is never within anything, so the first stop then takes the focus.
    if ((panel ? inView(panel, focus) : within(screen, focus)) && focus->isVisible() && focus->isEnabled())
        return;
    if (QWidget* first = firstTabStop(panel ? panel : screen))
        first->setFocus(Qt::OtherFocusReason);
}

void controlShown(QWidget* control)
{
    // Windows and widgets named "qt_…" are ignored, the focus mark among them.
    if (control->isWindow() || control->objectName().startsWith(QLatin1String("qt_")))
        return;
    FocusState& st = state();
    QWidget* screen = screenWidget(control);
    QWidget* focus = QApplication::focusWidget();
    QWidget* opener = nullptr;
    // A panel of the same view shown before this one, holding the focus.
    QWidget* shownWith = nullptr;
    if (QAbstractButton* close = closeButtonOf(control).button)
        for (const QPointer<QWidget>& p : st.panels)
            if (p && p != control && p->isVisible() && closeButtonOf(p).button == close && within(p, focus))
                shownWith = p;
    // The opener is, in this order: the opener of the view's focused panel, a disabled control
    // whose focus went to heldBy, or the focus on the same screen outside the control.
    if (shownWith)
        opener = st.openers.value(shownWith); // the view's opener
    else if (st.disabledOwner && !st.disabledOwner->isEnabled() && focus == st.heldBy &&
             screenWidget(st.disabledOwner) == screen)
        opener = st.disabledOwner; // the button that disabled itself as it opened this
    else if (focus && !within(control, focus) && screenWidget(focus) == screen)
        opener = focus;
    if (opener) {
        // The destroyed connection is made when the control first gets an entry.
        if (!st.openers.contains(control))
            QObject::connect(control, &QObject::destroyed, [control] { state().openers.remove(control); });
        st.openers.insert(control, opener);
    } else {
        st.openers.remove(control);
    }
    if (auto* calendar = qobject_cast<QCalendarWidget*>(control)) {
        calendarShown(calendar);
        return;
    }
    if (!isOverlayPanel(control))
        return;
    // Moved to the end, where openPanel looks first.
    st.panels.removeAll(QPointer<QWidget>(control));
    st.panels.append(control);
    control->raise();
    if (!inView(control, focus))
        if (QWidget* first = firstTabStop(control))
            first->setFocus(Qt::OtherFocusReason);
}

void controlHidden(QWidget* control)
{
    FocusState& st = state();
    QWidget* focus = QApplication::focusWidget();
    // Nothing moves unless the focus is inside the control being hidden.
    if (control->isWindow() || !within(control, focus))
        return;
    QWidget* opener = st.openers.value(control);
    if (!opener || within(control, opener))
        return;
    QWidget* screen = screenWidget(control);
    QWidget* panel = screen ? openPanel(screen) : nullptr;
    // An opener that takes the focus only by click still counts, as long as it is shown and
    // enabled.
    const bool reachable = tabStop(opener) || (opener->isVisible() && opener->isEnabled() &&
                                               opener->focusPolicy() != Qt::NoFocus && !opener->isWindow());
    // With a panel still open, the opener must be in its view; otherwise the next stop after it
    // outside the hidden control.
    QWidget* target = reachable && (!panel || inView(panel, opener)) ? opener : nextStopAfter(opener, control);
    if (!target)
        return;
    target->setFocus(Qt::OtherFocusReason);
    // Disabled while its panel showed: it takes the focus back when it is
    // enabled again.
    if (target != opener && !opener->isEnabled()) {
        st.disabledOwner = opener;
        st.heldBy = target;
    }
}

void controlEnabled(QWidget* control)
{
    FocusState& st = state();
    // Only the recorded control, once it is enabled and shown again.
    if (control != st.disabledOwner || !control->isEnabled() || !control->isVisible())
        return;
    QWidget* focus = QApplication::focusWidget();
    // The focus returns only if it still sits where it went, or nowhere.
    if (focus && focus != st.heldBy)
        return;
    QWidget* screen = screenWidget(control);
    if (QWidget* panel = screen ? openPanel(screen) : nullptr; panel && !inView(panel, control))
        return;
    st.disabledOwner = nullptr;
    st.heldBy = nullptr;
    control->setFocus(Qt::OtherFocusReason);
}

bool tabKey(QWidget* focus, QKeyEvent* key)
{
    // Shift is allowed, so Shift+Tab goes back; Ctrl or Alt leaves the key to Qt.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || mods != Qt::NoModifier)
        return false;
    QWidget* screen = screenWidget(focus);
    QWidget* panel = screen ? openPanel(screen) : nullptr;
    if (!panel)
        return false;
    const QList<QWidget*> stops = viewStops(panel);
    if (stops.isEmpty())
        return false;
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    const qsizetype at = stopIndex(stops, focus);
    // Wraps around: with 4 stops, going back from 0 gives ((0-1)%4+4)%4 = 3; from outside, the
    // first or the last stop.
    qsizetype next = 0;
    if (at < 0)
        next = back ? stops.size() - 1 : 0;
    else
        next = ((at + (back ? -1 : 1)) % stops.size() + stops.size()) % stops.size();
    key->accept();
    stops[next]->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

// A Tab that lands outside the open panel's view is sent to the view's first stop, or its last for
// Backtab.
void focusCameIn(QWidget* control, QEvent* focusIn)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(focusIn)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return;
    QWidget* screen = screenWidget(control);
    QWidget* panel = screen ? openPanel(screen) : nullptr;
    if (!panel || inView(panel, control))
        return;
    const QList<QWidget*> stops = viewStops(panel);
    if (!stops.isEmpty())
        (reason == Qt::BacktabFocusReason ? stops.last() : stops.first())->setFocus(reason);
}

void focusMoved(QWidget* old, QWidget* now)
{
    FocusState& st = state();
    // A screen control that lost the focus while disabled is recorded with the focus's new holder;
    // any other move away from that holder clears the record.
    if (old && !old->isEnabled() && screenWidget(old)) {
        st.disabledOwner = old;
        st.heldBy = now;
        return;
    }
    if (now != st.heldBy) {
        st.disabledOwner = nullptr;
        st.heldBy = nullptr;
    }
}

} // namespace Forms
