#include "platform/FormsControls.h"

#include "platform/FigureBox.h"
#include "platform/Forms.h"
#include "platform/KeptPictures.h"
#include "platform/TreeView.h"
#include "platform/grid/ColumnWidths.h"

#include <QAbstractButton>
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
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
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

// A list box's items sized once per shape of their texts (digits as '0'
// where the font's digits are equally wide): a list of thousands of
// numbered, dated items is laid out from a few measured ones, not by
// measuring each text. Items with a picture, a tick box, a font or a size
// of their own are measured as before.
class ShapeSizes : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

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

    // A plain item of text is kept as a picture over the list's ground.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem look = option;
        initStyleOption(&look, index);
        const auto* view = qobject_cast<const QAbstractItemView*>(look.widget);
        const QWidget* port = view ? view->viewport() : nullptr;
        const QBrush ground = port ? port->palette().brush(port->backgroundRole()) : QBrush();
        const bool plain =
            port && port->autoFillBackground() && ground.style() == Qt::SolidPattern && ground.isOpaque() &&
            !(look.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                               QStyleOptionViewItem::Alternate)) &&
            look.backgroundBrush.style() == Qt::NoBrush && !look.rect.isEmpty() && Platform::keepsPictures(p);
        if (!plain) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QString key;
        key.reserve(96 + look.text.size());
        key.append(QLatin1String("kitem:"));
        for (qint64 n : {qint64(look.rect.width()), qint64(look.rect.height()), qint64(look.state),
                         qint64(look.features), qint64(look.displayAlignment), qint64(look.textElideMode),
                         qint64(look.direction), qint64(look.palette.cacheKey()), qint64(ground.color().rgba())})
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
    return t;
}

namespace {
// A list box whose item reached by a key (arrows, pages, Home, End, a
// letter) is clicked, as a list box's click follows the keyboard.
class ListBox : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QListWidgetItem* before = currentItem();
        QListWidget::keyPressEvent(e);
        if (currentItem() && currentItem() != before)
            emit itemClicked(currentItem());
    }
};
} // namespace

QListWidget* listBox(QWidget* parent, const QString& name, const QRect& twips)
{
    auto* list = made(new ListBox(parent), name, twips);
    list->setItemDelegate(new ShapeSizes(list));
    return list;
}

namespace {

// A push or tool button of the screen's own (not a check or option box, nor
// a part of a Qt control such as a calendar's month arrows).
bool isOwnButton(const QAbstractButton* b)
{
    return (qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b)) &&
           !b->objectName().startsWith(QLatin1String("qt_"));
}

// A close button: captioned or tipped 关闭, its blanks aside.
bool isCloseButton(const QAbstractButton* b)
{
    static const QString close = QStringLiteral("关闭");
    return isOwnButton(b) && b->isVisible() && b->isEnabled() &&
           (b->text().remove(QLatin1Char(' ')) == close || b->toolTip() == close);
}

// The visible close button among a panel's own controls, or null.
QAbstractButton* closeButtonOf(const QWidget* panel)
{
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (isCloseButton(b))
            return b;
    return nullptr;
}

} // namespace

void giveButtonsKeys(QWidget* root)
{
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!isOwnButton(b))
            continue;
        // A toolbar's picture buttons take no focus of their own: Tab
        // reaches them, a click leaves the focus where it was.
        if (!(b->focusPolicy() & Qt::TabFocus))
            b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(enterPressesButton());
    }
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
            if (QAbstractButton* close = closeButtonOf(w)) {
                close->click();
                return true;
            }
    // A panel shown over the screen (it fills its ground) while the focus
    // stayed in the list it was opened from: the one on top.
    const auto panels = screen->findChildren<QWidget*>();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        QWidget* f = *it;
        if (!f->autoFillBackground() || !f->isVisible() || f->isWindow())
            continue;
        if (QAbstractButton* close = closeButtonOf(f)) {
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
