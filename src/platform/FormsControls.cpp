#include "platform/FormsControls.h"
#include "platform/FormsCaptions.h"

#include "platform/FigureBox.h"
#include "platform/Forms.h"
#include "platform/KeptPictures.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"
#include "platform/grid/ColumnWidths.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Forms {

namespace {

template <class W> W* made(W* w, const QString& name, const QRect& twips)
{
    if (!name.isEmpty())
        w->setObjectName(name);
    place(w, twips);
    return w;
}

// Enter on a button that has the focus presses it, as Space does. A key
// handler a screen installs on the button later runs first and may take
// Enter itself. Held down, Enter presses once.
struct EnterPressesButton : QObject {
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* b = static_cast<QAbstractButton*>(watched);
        if (!b->isEnabled())
            return false;
        if (!k->isAutoRepeat())
            b->click();
        return true;
    }
};

QObject* enterPressesButton()
{
    static auto* filter = new EnterPressesButton;
    return filter;
}

// Items painted as the delegate paints them, kept as pictures over their
// view's ground: a list shown again, scrolled back or reopened copies what it
// drew before instead of laying out and drawing its text. A plain item of
// text is kept; `decorated`, a tree's node with its picture and tick box
// too. A chosen node (over its row's highlight), an alternate row or an item
// with a ground of its own is drawn as it is.
class KeptItems : public QStyledItemDelegate {
public:
    KeptItems(QObject* parent, bool decorated) : QStyledItemDelegate(parent), decorated_(decorated) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem look = option;
        initStyleOption(&look, index);
        const auto* view = qobject_cast<const QAbstractItemView*>(look.widget);
        const QWidget* port = view ? view->viewport() : nullptr;
        const QBrush ground = port ? port->palette().brush(port->backgroundRole()) : QBrush();
        const QStyleOptionViewItem::ViewItemFeatures ownLook = decorated_ ? QStyleOptionViewItem::Alternate
                                                                          : QStyleOptionViewItem::HasCheckIndicator |
                                                                                QStyleOptionViewItem::HasDecoration |
                                                                                QStyleOptionViewItem::Alternate;
        const bool plain =
            port && port->autoFillBackground() && ground.style() == Qt::SolidPattern && ground.isOpaque() &&
            !(look.features & ownLook) && !(decorated_ && (look.state & QStyle::State_Selected)) &&
            look.backgroundBrush.style() == Qt::NoBrush && !look.rect.isEmpty() && Platform::keepsPictures(p);
        if (!plain) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QString key;
        key.reserve(160 + look.text.size());
        key.append(QLatin1String("kitem:"));
        for (qint64 n : {qint64(look.rect.width()), qint64(look.rect.height()), qint64(look.state),
                         qint64(look.features), qint64(look.displayAlignment), qint64(look.textElideMode),
                         qint64(look.direction), qint64(look.palette.cacheKey()), qint64(ground.color().rgba())})
            key.append(QString::number(n)).append(QLatin1Char(','));
        if (decorated_)
            for (qint64 n : {qint64(look.icon.cacheKey()), qint64(look.decorationSize.width()),
                             qint64(look.decorationSize.height()), qint64(look.decorationPosition),
                             qint64(look.decorationAlignment), qint64(look.checkState), qint64(look.viewItemPosition)})
                key.append(QString::number(n)).append(QLatin1Char(','));
        key.append(Platform::fontCode(look.font)).append(look.text);
        Platform::paintKept(p, look.rect, std::move(key), [&](QPainter& to, const QRect& at) {
            to.fillRect(at, ground.color());
            QStyleOptionViewItem there = option;
            there.rect = at;
            QStyledItemDelegate::paint(&to, there, index);
        });
    }

private:
    bool decorated_;
};

// A list box's items sized once per shape of their texts (digits as '0'
// where the font's digits are equally wide): a list of thousands of
// numbered, dated items is laid out from a few measured ones, not by
// measuring each text. Items with a picture, a tick box, a font or a size
// of their own are measured as before.
class ShapeSizes : public KeptItems {
public:
    explicit ShapeSizes(QObject* parent) : KeptItems(parent, false) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        for (int role : {Qt::DecorationRole, Qt::CheckStateRole, Qt::FontRole, Qt::SizeHintRole})
            if (index.data(role).isValid())
                return QStyledItemDelegate::sizeHint(option, index);
        // The font compared by its properties: a key is a text made anew.
        if (!known_ || (!option.font.isCopyOf(font_) && option.font != font_)) {
            known_ = true;
            font_ = option.font;
            sizes_ = GridWidths::ShapeTable<QSize>(GridWidths::digitsUniform(QFontMetricsF(option.font)));
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (const auto* known = sizes_.find(text))
            return known->value;
        return sizes_.insert(text, QStyledItemDelegate::sizeHint(option, index)).value;
    }

private:
    mutable GridWidths::ShapeTable<QSize> sizes_; // the size of each shape measured
    mutable bool known_ = false;                  // font_ and sizes_ set
    mutable QFont font_;
};

} // namespace

QLabel* label(QWidget* parent, const QString& name, const QString& caption, const QRect& twips, Qt::Alignment alignment)
{
    auto* l = made(new QLabel(caption, parent), name, twips);
    if (alignment) {
        if (!(alignment & Qt::AlignVertical_Mask))
            alignment |= Qt::AlignVCenter;
        l->setAlignment(alignment);
    }
    showValues(l);
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& twips)
{
    auto* b = made(new QPushButton(caption, parent), name, twips);
    // Never the default button of a dialog: Enter in a box or a list does
    // not press a button that lacks the focus.
    b->setAutoDefault(false);
    b->installEventFilter(enterPressesButton());
    return b;
}

QLineEdit* textBox(QWidget* parent, const QString& name, const QRect& twips, const QString& text)
{
    auto* box = made(new QLineEdit(text, parent), name, twips);
    showValues(box);
    return box;
}

QComboBox* comboBox(QWidget* parent, const QString& name, const QRect& twips)
{
    auto* combo = made(new QComboBox(parent), name, twips);
    showValues(combo);
    return combo;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, const QRect& twips, bool checked)
{
    auto* c = made(new QCheckBox(caption, parent), name, twips);
    c->setChecked(checked);
    return c;
}

QRadioButton* optionButton(QWidget* parent, const QString& name, const QString& caption, const QRect& twips,
                           bool checked)
{
    auto* o = made(new QRadioButton(caption, parent), name, twips);
    o->setChecked(checked);
    return o;
}

QGroupBox* groupBox(QWidget* parent, const QString& name, const QString& caption, const QRect& twips)
{
    return made(new QGroupBox(caption, parent), name, twips);
}

QFrame* panel(QWidget* parent, const QString& name, const QRect& twips, PanelLook look, bool filled)
{
    auto* f = made(new QFrame(parent), name, twips);
    switch (look) {
    case PanelLook::Flat:
        break;
    case PanelLook::Box:
        f->setFrameShape(QFrame::Box);
        break;
    case PanelLook::Raised:
        f->setFrameShape(QFrame::Panel);
        f->setFrameShadow(QFrame::Raised);
        break;
    }
    f->setAutoFillBackground(filled);
    return f;
}

QDateEdit* datePicker(QWidget* parent, const QString& name, const QRect& twips, const QString& format,
                      const QDate& date)
{
    auto* d = made(new QDateEdit(parent), name, twips);
    if (date.isValid())
        d->setDate(date);
    d->setCalendarPopup(true);
    if (!format.isEmpty())
        d->setDisplayFormat(format);
    return d;
}

TreeView* treeView(QWidget* parent, const QString& name, const QRect& twips)
{
    auto* t = made(new TreeView(parent), name, twips);
    setUpTree(t);
    // Its nodes kept as pictures: a tree of departments lays out and draws
    // each name with its picture at every showing.
    t->setItemDelegate(new KeptItems(t, true));
    return t;
}

namespace {

bool plainKey(const QKeyEvent* e)
{
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A list box whose item reached by a key (arrows, pages, Home, End, a
// letter) is clicked, as a list box's click follows the keyboard; or, as a
// drop-down, one whose keys only move until Enter or Space takes the item.
class ListBox : public QListWidget {
public:
    explicit ListBox(QWidget* parent, bool dropDown) : QListWidget(parent), dropDown_(dropDown)
    {
        // A click takes the item: nothing to put back.
        connect(this, &QListWidget::itemClicked, this, [this] { moved_ = false; });
    }

    bool dropDown() const { return dropDown_; }
    // A drop-down opened with no current item lights its first; left
    // without taking, none is current again.
    void lightFirst()
    {
        if (!dropDown_ || currentItem() || count() == 0)
            return;
        setCurrentRow(0);
        if (!moved_) {
            moved_ = true;
            untaken_ = -1;
        }
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QListWidgetItem* before = currentItem();
        if (!dropDown_) {
            QListWidget::keyPressEvent(e);
            if (currentItem() && currentItem() != before)
                emit itemClicked(currentItem());
            return;
        }
        const bool take = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
        if (plainKey(e) && take && currentItem()) {
            e->accept();
            moved_ = false;
            if (!e->isAutoRepeat())
                emit itemClicked(currentItem());
            return;
        }
        if (plainKey(e) && e->key() == Qt::Key_Escape) {
            e->accept();
            hide();
            return;
        }
        QListWidget::keyPressEvent(e);
        if (currentItem() != before && !moved_) {
            moved_ = true;
            untaken_ = before ? row(before) : -1;
        }
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        // Another window coming to the front leaves the moves as they are.
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            restoreUntaken();
        QListWidget::focusOutEvent(e);
    }
    void hideEvent(QHideEvent* e) override
    {
        restoreUntaken();
        QListWidget::hideEvent(e);
    }

private:
    void restoreUntaken()
    {
        if (!moved_)
            return;
        moved_ = false;
        if (untaken_ >= 0 && untaken_ < count()) {
            setCurrentRow(untaken_);
        } else {
            setCurrentItem(nullptr);
            clearSelection();
        }
    }

    bool dropDown_;
    bool moved_ = false; // moved by the keys since it last took an item
    int untaken_ = -1;   // the row current before the first move
};

} // namespace

QListWidget* listBox(QWidget* parent, const QString& name, const QRect& twips)
{
    auto* list = made(new ListBox(parent, false), name, twips);
    list->setItemDelegate(new ShapeSizes(list));
    return list;
}

QListWidget* dropDownList(QWidget* parent, const QString& name, const QRect& twips)
{
    auto* list = made(new ListBox(parent, true), name, twips);
    list->setItemDelegate(new ShapeSizes(list));
    return list;
}

bool isDropDownList(const QWidget* w)
{
    const auto* list = dynamic_cast<const ListBox*>(w);
    return list && list->dropDown();
}

void popUp(QWidget* dropDown)
{
    if (auto* tree = dynamic_cast<TreeView*>(dropDown)) {
        tree->popUp();
        if (QTreeWidgetItem* current = tree->currentItem())
            tree->scrollToItem(current);
        return;
    }
    if (auto* list = dynamic_cast<ListBox*>(dropDown))
        list->lightFirst();
    dropDown->show();
    dropDown->raise();
    dropDown->setFocus(Qt::OtherFocusReason);
    if (auto* list = qobject_cast<QListWidget*>(dropDown); list && list->currentItem()) {
        list->currentItem()->setSelected(true);
        list->scrollToItem(list->currentItem());
    }
}

namespace {

// A push or tool button of the screen's own (not a check or option box, nor
// a part of a Qt control such as a calendar's month arrows or a tab strip's
// scroll arrows).
bool isOwnButton(const QAbstractButton* b)
{
    const QWidget* parent = b->parentWidget();
    return (qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b)) &&
           !b->objectName().startsWith(QLatin1String("qt_")) && !qobject_cast<const QTabBar*>(parent) &&
           !qobject_cast<const QAbstractSpinBox*>(parent);
}

// What the screen named to close a panel shown over it, kept with the panel.
class PanelClose : public QObject {
public:
    explicit PanelClose(QWidget* panel) : QObject(panel) {}
    bool named = false;
    QPointer<QAbstractButton> button;
};

PanelClose* panelCloseOf(const QWidget* panel)
{
    for (QObject* child : panel->children())
        if (auto* c = dynamic_cast<PanelClose*>(child))
            return c;
    return nullptr;
}

// The close button of a panel shown over its screen, when it can be
// pressed now; null otherwise.
QAbstractButton* pressableClose(const QWidget* panel)
{
    const PanelClose* c = panelCloseOf(panel);
    QAbstractButton* b = c ? c->button.data() : nullptr;
    return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

// A line edit that is part of another control (a combo box's, a date
// box's).
bool isInnerBox(const QLineEdit* box)
{
    const QWidget* parent = box->parentWidget();
    return box->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QComboBox*>(parent) ||
           qobject_cast<const QAbstractSpinBox*>(parent);
}

// A read-only box only shows a value: no Tab stop, until it takes input
// again.
void readOnlyNoStop(QLineEdit* box)
{
    static const char* const kept = "kitTabFocusPolicy";
    const QVariant was = box->property(kept);
    if (box->isReadOnly()) {
        if (!was.isValid() && (box->focusPolicy() & Qt::TabFocus)) {
            box->setProperty(kept, int(box->focusPolicy()));
            box->setFocusPolicy(Qt::ClickFocus);
        }
    } else if (was.isValid()) {
        box->setFocusPolicy(Qt::FocusPolicy(was.toInt()));
        box->setProperty(kept, QVariant());
    }
}

} // namespace

QFrame* overlayPanel(QWidget* parent, const QString& name, const QRect& twips, PanelLook look)
{
    QFrame* f = panel(parent, name, twips, look, true);
    new PanelClose(f);
    f->hide();
    Screens::recordPanel(f);
    return f;
}

void setCloseButton(QWidget* panel, QAbstractButton* close)
{
    PanelClose* c = panelCloseOf(panel);
    if (!c)
        c = new PanelClose(panel);
    c->named = true;
    c->button = close;
    Screens::recordPanel(panel);
}

CloseButton closeButtonOf(const QWidget* panel)
{
    const PanelClose* c = panelCloseOf(panel);
    return c ? CloseButton{c->named, c->button.data()} : CloseButton{};
}

bool isOverlayPanel(const QWidget* panel)
{
    return panelCloseOf(panel) != nullptr;
}

QToolButton* clickableLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& twips)
{
    auto* b = made(new QToolButton(parent), name, twips);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::StrongFocus);
    b->installEventFilter(enterPressesButton());
    return b;
}

QToolButton* pictureButton(QWidget* parent, const QString& name, const QIcon& picture, const QRect& twips,
                           const QString& tip)
{
    auto* b = made(new QToolButton(parent), name, twips);
    b->setIcon(picture);
    b->setToolTip(tip);
    // A screen reader reads the picture by what it does.
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->installEventFilter(enterPressesButton());
    return b;
}

void giveDefaults(QWidget* control)
{
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        if (!isOwnButton(b))
            return;
        // A toolbar's picture buttons take no focus of their own: Tab
        // reaches them, a click leaves the focus where it was.
        if (!(b->focusPolicy() & Qt::TabFocus))
            b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(enterPressesButton());
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        if (isInnerBox(box))
            return;
        showValues(box);
        readOnlyNoStop(box);
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        if (!l->objectName().startsWith(QLatin1String("qt_")))
            showValues(l);
    }
    nameAsShown(control);
}

void giveButtonsKeys(QWidget* root)
{
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        giveDefaults(b);
}

void openOnCurrentEntry(QWidget* shownWindow)
{
    auto* combo = qobject_cast<QComboBox*>(shownWindow->parentWidget());
    if (!combo || !combo->view())
        return;
    // With no current entry, the first is lit.
    const QModelIndex current =
        combo->model()->index(std::max(combo->currentIndex(), 0), combo->modelColumn(), combo->rootModelIndex());
    if (!current.isValid())
        return;
    QAbstractItemView* view = combo->view();
    view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(current);
}

namespace {

// The keys of a closed drop-down list box move through its entries; Enter
// or leaving chooses the one shown.
class ChoosesOnEnter : public QObject {
public:
    explicit ChoosesOnEnter(QComboBox* combo) : QObject(combo), combo_(combo)
    {
        connect(combo, &QComboBox::activated, this, [this] { moved_ = false; });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                take();
            return false;
        }
        if (e->type() != QEvent::KeyPress || combo_->view()->isVisible())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (!plainKey(k))
            return false;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (!moved_)
                return false;
            take();
            return true;
        }
        const int last = combo_->count() - 1;
        const int at = combo_->currentIndex();
        int to = at;
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            to = std::max(at - 1, 0);
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            to = std::min(at + 1, last);
            break;
        case Qt::Key_PageUp:
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_PageDown:
        case Qt::Key_End:
            to = last;
            break;
        default:
            return false;
        }
        if (last >= 0 && to != at) {
            moved_ = true;
            combo_->setCurrentIndex(to);
        }
        return true;
    }

private:
    void take()
    {
        if (!moved_)
            return;
        moved_ = false;
        if (combo_->currentIndex() >= 0)
            emit combo_->activated(combo_->currentIndex());
    }

    QComboBox* combo_;
    bool moved_ = false; // moved by the keys since it last chose
};

} // namespace

void choosesOnEnterOrLeaving(QComboBox* combo)
{
    for (QObject* child : combo->children())
        if (dynamic_cast<ChoosesOnEnter*>(child))
            return;
    combo->installEventFilter(new ChoosesOnEnter(combo));
}

bool closeByEscape(QWidget* screen)
{
    // A calendar dropped down in the screen closes first.
    for (QCalendarWidget* c : screen->findChildren<QCalendarWidget*>())
        if (c->isVisible() && !c->isWindow()) {
            c->hide();
            return true;
        }
    // The panel the focus is in, from the innermost out.
    QWidget* focus = QApplication::focusWidget();
    if (focus && screen->isAncestorOf(focus))
        for (QWidget* w = focus; w && w != screen; w = w->parentWidget())
            if (isOverlayPanel(w) && w->isVisible())
                if (QAbstractButton* close = pressableClose(w)) {
                    close->click();
                    return true;
                }
    // A panel shown over the screen while the focus stayed in the list it
    // was opened from: the one on top.
    const auto panels = screen->findChildren<QWidget*>();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        QWidget* f = *it;
        if (!f->isVisible() || f->isWindow() || !isOverlayPanel(f))
            continue;
        if (QAbstractButton* close = pressableClose(f)) {
            close->click();
            return true;
        }
    }
    return false;
}

UpdatesOff::UpdatesOff(QWidget* widget) : widget_(widget), was_(widget->updatesEnabled())
{
    widget_->setUpdatesEnabled(false);
}

namespace {
// An item view's layout left for later, done at once.
struct ViewLayout : QAbstractItemView {
    using QAbstractItemView::executeDelayedItemsLayout;
};
} // namespace

UpdatesOff::~UpdatesOff()
{
    widget_->setUpdatesEnabled(was_);
    // A view filled here lays out its items before it is drawn again, not
    // after, which would draw it twice (the second time with its scroll
    // bars).
    if (auto* view = qobject_cast<QAbstractItemView*>(widget_); view && was_ && view->isVisible())
        (view->*&ViewLayout::executeDelayedItemsLayout)();
}

} // namespace Forms
