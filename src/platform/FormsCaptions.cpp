#include "platform/FormsCaptions.h"

#include "platform/Forms.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Forms {

namespace {

// A control a caption names: a box of its own, not a part of another
// control (a combo box's field, a date box's, a drop-down's list).
bool isNamedBox(const QWidget* w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")) || !w->parentWidget())
        return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || w->inherits("FlexGrid");
}

QLabel* buddyLabelOf(const QWidget* box)
{
    for (QObject* o : box->parentWidget()->children())
        if (auto* l = qobject_cast<QLabel*>(o); l && l->buddy() == box)
            return l;
    return nullptr;
}

// Set on a caption once it names a box.
const char* const LinkedCaption = "kitLinkedCaption";
// Set on a box once its caption was looked for as its screen loaded.
const char* const CaptionSought = "kitCaptionSought";

bool hasName(const QWidget* box)
{
    return !box->accessibleName().isEmpty() || buddyLabelOf(box);
}

enum class Where { Before, Above };

// Where a caption's text ends across: a label's by its alignment, a check
// box's at its right edge.
int textRight(const QWidget* caption)
{
    const QRect r = caption->geometry();
    const auto* l = qobject_cast<const QLabel*>(caption);
    if (!l || l->wordWrap() || (l->alignment() & Qt::AlignRight))
        return r.right();
    const int w = std::min(r.width(), l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin() + 2);
    if (l->alignment() & Qt::AlignHCenter)
        return r.center().x() + w / 2;
    return r.left() + w;
}

QString captionText(const QWidget* caption)
{
    if (const auto* l = qobject_cast<const QLabel*>(caption))
        return l->text().trimmed();
    QString text = static_cast<const QAbstractButton*>(caption)->text();
    return text.remove(QLatin1Char('&')).trimmed();
}

// The caption of `box` among its sibling labels not yet linked (and, on
// its line, the check boxes that switch it on): on its line, its text
// ending at most a few characters' width before the box; or above it,
// over its left part, ending at most a line's height over it. The nearest
// one.
QWidget* captionOf(const QWidget* box, Where where)
{
    const QRect b = box->geometry();
    QWidget* best = nullptr;
    int bestGap = 0;
    for (QObject* o : box->parentWidget()->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        auto* l = qobject_cast<QLabel*>(o);
        const bool check = qobject_cast<QCheckBox*>(o) && where == Where::Before;
        if ((!l && !check) || c->isHidden() || (l && (l->buddy() || l->textFormat() == Qt::RichText)) ||
            captionText(c).isEmpty() || c->objectName().startsWith(QLatin1String("qt_")) ||
            c->property(LinkedCaption).toBool())
            continue;
        const QRect r = c->geometry();
        int gap = 0;
        if (where == Where::Before) {
            // Where the text ends is measured only for a caption on the
            // box's line and left of it.
            const int overlap = std::min(r.bottom(), b.bottom()) - std::max(r.top(), b.top());
            if (overlap * 2 < std::min(r.height(), b.height()) || r.left() >= b.left())
                continue;
            gap = b.left() - textRight(c) - 1;
            if (gap < -4 || gap > 4 * c->fontMetrics().height())
                continue;
        } else {
            gap = b.top() - r.bottom() - 1;
            if (gap < -4 || gap > 2 * c->fontMetrics().height() || r.left() >= b.left() + b.width() / 2 ||
                r.right() < b.left())
                continue;
        }
        if (!best || gap < bestGap) {
            best = c;
            bestGap = gap;
        }
    }
    return best;
}

// A label becomes the box's buddy, which a screen reader follows; an item
// view, whose reader reads no buddy, and a box switched on by a check box
// take the caption's text as their name.
void link(QWidget* caption, QWidget* box)
{
    auto* l = qobject_cast<QLabel*>(caption);
    if (l && !qobject_cast<QAbstractItemView*>(box))
        l->setBuddy(box);
    else
        box->setAccessibleName(captionText(caption));
    caption->setProperty(LinkedCaption, true);
}

bool linkCaption(QWidget* box, Where where)
{
    QWidget* caption = captionOf(box, where);
    if (caption)
        link(caption, box);
    return caption;
}

// The name a box is read by: its own, else its caption's.
QString nameOf(const QWidget* box)
{
    if (!box->accessibleName().isEmpty())
        return box->accessibleName();
    const QLabel* l = buddyLabelOf(box);
    return l ? captionText(l) : QString();
}

// A picker opened from a box (a drop-down tree or list, a calendar) stands on its
// edge, under it or over it, its left edge nearest the box's: with no
// caption of its own it is read by the box's name, the caption the two
// share. A calendar serving two boxes takes the name of the one it opened
// from each time it shows.
void nameAfterItsBox(QWidget* picker)
{
    auto* tree = dynamic_cast<TreeView*>(picker);
    auto* calendar = qobject_cast<QCalendarWidget*>(picker);
    Screens::Screen* screen = Screens::screenOf(picker);
    if ((!tree || !tree->dropDown()) && !isDropDownList(picker) && !calendar)
        return;
    if (!screen)
        return;
    QWidget* root = screen->widget();
    const QRect d(picker->mapTo(root, QPoint(0, 0)), picker->size());
    QWidget* from = nullptr;
    for (QWidget* box : root->findChildren<QWidget*>()) {
        if (box == picker || picker->isAncestorOf(box) || !isNamedBox(box) || !box->isVisible() ||
            nameOf(box).isEmpty())
            continue;
        const QRect b(box->mapTo(root, QPoint(0, 0)), box->size());
        const bool across = d.left() <= b.right() && b.left() <= d.right();
        const bool onEdge = std::abs(d.top() - b.bottom() - 1) <= 2 || std::abs(b.top() - d.bottom() - 1) <= 2;
        if (across && onEdge &&
            (!from || std::abs(b.left() - d.left()) < std::abs(from->mapTo(root, QPoint(0, 0)).x() - d.left())))
            from = box;
    }
    if (!from)
        return;
    picker->setAccessibleName(nameOf(from));
    if (calendar)
        if (auto* days = calendar->findChild<QAbstractItemView*>())
            days->setAccessibleName(nameOf(from));
}

} // namespace

// A calendar takes its box's name each time it shows; a box made after
// its screen loaded, or hidden as it loaded, is linked to its caption as
// it shows (not while the screen is built: its load links them all at
// once).
void nameAsShown(QWidget* control)
{
    if (qobject_cast<QCalendarWidget*>(control) && control->isVisible())
        nameAfterItsBox(control);
    if (isNamedBox(control) && (control->isVisible() || !Screens::screenOf(control)) &&
        !control->property(CaptionSought).toBool() && !hasName(control))
        linkCaptions(control->parentWidget());
}

void linkCaptions(QWidget* root)
{
    QList<QWidget*> boxes;
    for (QWidget* w : root->findChildren<QWidget*>())
        // A box hidden now (a drop-down, an editor) is linked as it shows.
        if (isNamedBox(w) && !hasName(w) && w->isVisibleTo(root)) {
            boxes << w;
            w->setProperty(CaptionSought, true);
        }
    // The captions before their boxes first, so that one before a box is
    // never taken as the caption over another.
    for (Where where : {Where::Before, Where::Above})
        for (QWidget* box : std::as_const(boxes))
            if (!hasName(box))
                linkCaption(box, where);
    for (QWidget* box : std::as_const(boxes))
        if (!hasName(box))
            nameAfterItsBox(box);
}

void givePartDefaults(QWidget* part, QWidget* from)
{
    giveButtonsKeys(part);
    if (!from || hasName(part))
        return;
    const QString name = nameOf(from);
    if (name.isEmpty())
        return;
    part->setAccessibleName(name);
    if (qobject_cast<QCalendarWidget*>(part))
        if (auto* days = part->findChild<QAbstractItemView*>())
            days->setAccessibleName(name);
}

} // namespace Forms
