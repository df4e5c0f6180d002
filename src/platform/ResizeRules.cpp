/*
 * Places a screen's controls by declared rules each time the screen is resized. Each Rule setter
 * fills in one Rule and returns it, so calls can be chained. ResizeRules is a child of the screen
 * and filters its events. On each Resize it calls apply, which runs the rules in the order they
 * were declared. For each control it works out a rectangle in twips from where the control is now.
 * Dock rules raise the running bottom for every later rule, so the order of declaration matters.
 */
#include "platform/ResizeRules.h"

#include "platform/Forms.h"

#include <QEvent>
#include <algorithm>

namespace Forms {

ResizeRules::Rule& ResizeRules::Rule::stretchRight(int margin)
{
    across = Across::Stretch;
    rightMargin = margin;
    return *this;
}

ResizeRules::Rule& ResizeRules::Rule::pinRight(int margin)
{
    across = Across::Pin;
    rightMargin = margin;
    return *this;
}

ResizeRules::Rule& ResizeRules::Rule::fullWidth()
{
    across = Across::Full;
    return *this;
}

ResizeRules::Rule& ResizeRules::Rule::centreAcross()
{
    across = Across::Centre;
    return *this;
}

ResizeRules::Rule& ResizeRules::Rule::stretchDown(int margin, QWidget* aboveOf)
{
    down = Down::Stretch;
    bottomMargin = margin;
    above = aboveOf;
    // Records that a control was named. If that control is deleted later, `above` reads null and
    // the rule is skipped rather than measured from the bottom.
    hasAbove = aboveOf != nullptr;
    return *this;
}

ResizeRules::Rule& ResizeRules::Rule::pinBottom(int margin, QWidget* aboveOf)
{
    down = Down::Pin;
    bottomMargin = margin;
    above = aboveOf;
    hasAbove = aboveOf != nullptr;
    return *this;
}

ResizeRules::Rule& ResizeRules::Rule::atLeast(int width, int height)
{
    minWidth = width;
    minHeight = height;
    hasMinimum = true;
    return *this;
}

ResizeRules::Rule& ResizeRules::Rule::inParent()
{
    parentEdges = true;
    return *this;
}

ResizeRules::Rule& ResizeRules::Rule::guarded(Guard g)
{
    guard = g;
    return *this;
}

// As the screen's child it is deleted with the screen, and resizeRules finds it again.
ResizeRules::ResizeRules(QWidget* form) : QObject(form), form_(form)
{
    form->installEventFilter(this);
}

ResizeRules::Rule& ResizeRules::dockBottom(QWidget* control, int heightTwips)
{
    // A deque keeps this reference valid while later rules are added, so a chained call on an
    // earlier rule stays safe.
    Rule& r = rules_.emplace_back();
    r.widget = control;
    r.across = Rule::Across::Full;
    r.down = Rule::Down::Dock;
    r.dockHeight = heightTwips;
    return r;
}

ResizeRules::Rule& ResizeRules::control(QWidget* control)
{
    Rule& r = rules_.emplace_back();
    r.widget = control;
    return r;
}

void ResizeRules::then(std::function<void()> step)
{
    rules_.emplace_back().step = std::move(step);
}

void ResizeRules::onlyFrom(int widthTwips, int heightTwips)
{
    leastWidth_ = widthTwips;
    leastHeight_ = heightTwips;
}

bool ResizeRules::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form_ && event->type() == QEvent::Resize)
        apply();
    // The event is never consumed, so the screen still gets its own resize.
    return QObject::eventFilter(watched, event);
}

void ResizeRules::apply()
{
    const int innerW = Platform::toTwips(form_->width());
    int bottom = Platform::toTwips(form_->height());
    // Below the least size, steps do not run either.
    if (innerW < leastWidth_ || bottom < leastHeight_)
        return;
    for (const Rule& r : rules_) {
        if (r.step) {
            r.step();
            continue;
        }
        if (!r.widget || (r.hasAbove && !r.above))
            continue;
        const QRect was = twipsRect(r.widget);
        int x = was.x(), y = was.y(), w = was.width(), h = was.height();
        // The edges the rule measures from: the screen's, or the parent's.
        const QWidget* parent = r.widget->parentWidget();
        const bool ofParent = r.parentEdges && parent && parent != form_;
        const int right = ofParent ? Platform::toTwips(parent->width()) : innerW;
        const int floor = ofParent ? Platform::toTwips(parent->height()) : bottom;
        // Which measures the rule computes; only those are guarded.
        bool xSet = false, ySet = false, wSet = false, hSet = false;
        switch (r.across) {
        case Rule::Across::Keep:
            break;
        case Rule::Across::Stretch:
            // With a right edge of 9000, x of 200 and a margin of 45, the width is 8755.
            w = right - x - r.rightMargin;
            wSet = true;
            break;
        case Rule::Across::Pin:
            // With a right edge of 9000, width 1000 and margin 45, x is 7955.
            x = right - w - r.rightMargin;
            xSet = true;
            break;
        // Full and Centre set no flag, so no guard checks them.
        case Rule::Across::Full:
            x = 0;
            w = right;
            break;
        case Rule::Across::Centre:
            // With a right edge of 9000 and a width of 10000, x is (−1000)/2 = −500, which is
            // raised to 0.
            x = std::max(0, (right - w) / 2);
            break;
        }
        // The top is read where `above` is at this point in the pass, so a rule for `above`
        // declared earlier has already moved it.
        const int ref = r.hasAbove ? twipsRect(r.above).y() : floor;
        switch (r.down) {
        case Rule::Down::Keep:
            break;
        case Rule::Down::Stretch:
            h = ref - y - r.bottomMargin;
            hSet = true;
            break;
        case Rule::Down::Pin:
            y = ref - h - r.bottomMargin;
            ySet = true;
            break;
        // Without a given height, the height comes from sizeHint only if the control was never
        // resized; otherwise its present height stays. A dock always measures from the screen's
        // running bottom, even with inParent.
        case Rule::Down::Dock:
            if (r.dockHeight > 0)
                h = r.dockHeight;
            else if (!r.widget->testAttribute(Qt::WA_Resized))
                h = Platform::toTwips(r.widget->sizeHint().height());
            y = bottom - h;
            // With a screen 6000 high, a 300 status bar goes to 5700, and a 400 bar docked next
            // goes to 5300.
            bottom = y;
            break;
        }
        // Applied to both measures whichever were computed, and before the guards, so usability is
        // judged on the raised values.
        if (r.hasMinimum) {
            w = std::max(w, r.minWidth);
            h = std::max(h, r.minHeight);
        }
        // A measure must be above zero. A pinned x of exactly 0 counts as unusable, as does right
        // 900, width 1000, margin 45, which gives −145.
        const bool xOk = !xSet || x > 0, yOk = !ySet || y > 0, wOk = !wSet || w > 0, hOk = !hSet || h > 0;
        const bool usable = xOk && yOk && wOk && hOk;
        switch (r.guard) {
        case Guard::Always:
            break;
        case Guard::WhenUsable:
            if (!usable)
                continue;
            break;
        case Guard::EachWhenUsable:
            if (!xOk)
                x = was.x();
            if (!yOk)
                y = was.y();
            if (!wOk)
                w = was.width();
            if (!hOk)
                h = was.height();
            break;
        case Guard::ElseStop:
            if (!usable)
                return;
            break;
        }
        place(r.widget, x, y, w, h);
    }
}

ResizeRules& resizeRules(QWidget* form)
{
    // Only a direct child counts, so a ResizeRules made for a child widget is not taken for the
    // screen's own.
    if (auto* rules = form->findChild<ResizeRules*>(QString(), Qt::FindDirectChildrenOnly))
        return *rules;
    return *new ResizeRules(form);
}

} // namespace Forms
