#include "platform/TreeView.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <optional>
#include <vector>

namespace Forms {

namespace {

// The keys that take a drop-down's current node.
bool takesNode(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

// A node's text laid out once where the style lays it out three times
// (its size, its elision, its drawing): the style draws the node without
// its text, then the text is drawn as the style draws it, from one layout.
// What that does not cover (a focus frame, wrapped or several lines, right
// to left, a picture above or below) is drawn by the style as it is.
class OneLayoutNodes : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem look = option;
        initStyleOption(&look, index);
        const bool plain = !(look.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
                           !(look.features & QStyleOptionViewItem::WrapText) && look.direction == Qt::LeftToRight &&
                           look.decorationPosition == QStyleOptionViewItem::Left && !look.text.isEmpty() &&
                           !look.text.contains(QLatin1Char('\n')) && !look.text.contains(QChar::LineSeparator);
        if (!plain) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const QWidget* widget = look.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        // The node without its text: its ground, tick box and picture stand
        // where they stand with it (the text takes the room they leave).
        QStyleOptionViewItem bare = look;
        bare.text.clear();
        bare.features &= ~QStyleOptionViewItem::HasDisplay;
        style->drawControl(QStyle::CE_ItemViewItem, &bare, p, widget);

        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room =
            style->subElementRect(QStyle::SE_ItemViewItemText, &bare, widget).adjusted(margin, 0, -margin, 0);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(look.direction);
        textOption.setAlignment(QStyle::visualAlignment(look.direction, look.displayAlignment));
        QTextLayout layout(look.text, look.font);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, look.displayAlignment,
                                                 layout.boundingRect().size().toSize(), room);
        const QPointF at(room.x(), placed.top());

        p->save();
        p->setClipRect(look.rect);
        QPalette::ColorGroup group = look.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(look.state & QStyle::State_Active))
            group = QPalette::Inactive;
        p->setPen(look.palette.color(group,
                                     look.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        if (line.naturalTextWidth() > room.width()) {
            // Cut at its end as the style cuts it, laid out again.
            QTextLayout cut(QFontMetrics(look.font).elidedText(look.text, look.textElideMode, room.width()), look.font);
            cut.setTextOption(textOption);
            cut.beginLayout();
            while (true) {
                QTextLine l = cut.createLine();
                if (!l.isValid())
                    break;
                l.setLineWidth(room.width());
                l.setPosition(QPointF(0, 0));
            }
            cut.endLayout();
            cut.draw(p, at);
        } else {
            layout.draw(p, at);
        }
        p->restore();
    }
};

} // namespace

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent)
{
    setItemDelegate(new OneLayoutNodes(this));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        if (!dropDown_ || takenBy_ == TakenBy::Click)
            choose(node);
        else
            moved_ = false; // the click marks the node, as the screen reads it
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        if (dropDown_ && takenBy_ == TakenBy::DoubleClick)
            choose(node);
    });
}

void TreeView::popUp()
{
    // Opened with nothing current, the first node is lit: Enter takes it,
    // Down the one after it. Left without taking, nothing is current again.
    if (!currentItem() && topLevelItemCount() > 0) {
        const QPersistentModelIndex none;
        setCurrentItem(topLevelItem(0));
        if (!moved_) {
            moved_ = true;
            untaken_ = none;
        }
    }
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void TreeView::togglePopUp()
{
    if (isVisible())
        hide();
    else
        popUp();
}

void TreeView::choose(QTreeWidgetItem* node)
{
    moved_ = false;
    // The handler may refill the tree or clear itself; a copy stays valid.
    if (auto handler = onNodeClick)
        handler(node);
}

template <class Handling> void TreeView::followKeys(Handling handling)
{
    QTreeWidgetItem* before = currentItem();
    handling();
    QTreeWidgetItem* after = currentItem();
    if (!after || after == before)
        return;
    if (!keysOnlyMove()) {
        choose(after);
    } else if (!moved_) {
        moved_ = true;
        untaken_ = before ? QPersistentModelIndex(indexFromItem(before)) : QPersistentModelIndex();
    }
}

void TreeView::restoreUntaken()
{
    if (!moved_)
        return;
    moved_ = false;
    if (untaken_.isValid()) {
        setCurrentIndex(untaken_);
    } else {
        setCurrentItem(nullptr);
        clearSelection();
    }
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    if (keysOnlyMove() && currentItem() && takesNode(event)) {
        event->accept();
        choose(currentItem());
        return;
    }
    if (dropDown_ && event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        hide();
        return;
    }
    followKeys([&] { QTreeWidget::keyPressEvent(event); });
}

void TreeView::inputMethodEvent(QInputMethodEvent* event)
{
    // Typing through an input method searches the nodes as keys do.
    followKeys([&] { QTreeWidget::inputMethodEvent(event); });
}

void TreeView::focusOutEvent(QFocusEvent* event)
{
    // Another window coming to the front leaves the moves as they are.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        // A tree standing beside its list takes the node it shows as the
        // focus leaves it (by Tab or a click elsewhere): what is lit is
        // what the next action uses. A drop-down takes nothing it was not
        // given.
        if (!dropDown_ && moved_ && currentItem())
            choose(currentItem());
        else
            restoreUntaken();
    }
    QTreeWidget::focusOutEvent(event);
}

void TreeView::hideEvent(QHideEvent* event)
{
    restoreUntaken();
    QTreeWidget::hideEvent(event);
}

void TreeView::fitColumnToTexts()
{
    // A node's place: its depth's indentation (one more with the root
    // decorated), then its picture and check box, then its text. Shaping
    // every text costs more than the rest of a fill: each text is first
    // estimated from its characters' advances (each character measured
    // once), which shaping only narrows (kerning), and the texts are
    // measured whole from the widest estimate down, until no estimate left
    // can beat the widest measured.
    const QFontMetrics metrics(font());
    const QFontMetricsF advances(font());
    // The advances met, each character in a slot found from its code (a
    // character that finds another in its slot takes it over): a tree's
    // texts use few characters, mostly the same ones.
    struct Advance {
        char32_t c = 0xFFFFFFFF;
        qreal width = 0;
    };
    std::vector<Advance> advanceOf(4096);
    const auto estimate = [&](const QString& text) -> std::optional<qreal> {
        qreal width = 0;
        for (const QChar c : text) {
            if (c.isSurrogate())
                return std::nullopt;
            Advance& a = advanceOf[(c.unicode() * 2654435761U) >> 20 & 4095];
            if (a.c != c.unicode())
                a = {c.unicode(), advances.horizontalAdvance(c)};
            width += a.width;
        }
        return width;
    };
    const int iconWidth = iconSize().width();
    const int checkWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    struct Shown {
        QTreeWidgetItem* node;
        int indent;
        int extra;      // the indentation, picture and check box
        qreal guess;    // the estimate, at least the measured width
        int width = -1; // measured: the whole place
    };
    std::vector<Shown> shown;
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
        QTreeWidgetItem* node = *it;
        int depth = rootIsDecorated() ? 1 : 0;
        bool open = true;
        for (QTreeWidgetItem* p = node->parent(); p && open; p = p->parent()) {
            open = p->isExpanded();
            ++depth;
        }
        if (!open)
            continue;
        Shown s{node, depth * indentation(), depth * indentation(), 0};
        if (!node->icon(0).isNull())
            s.extra += iconWidth;
        if (node->data(0, Qt::CheckStateRole).isValid())
            s.extra += checkWidth;
        const QString text = node->text(0);
        const QVariant font = node->data(0, Qt::FontRole);
        const std::optional<qreal> guess = font.isValid() ? std::nullopt : estimate(text);
        if (guess) {
            s.guess = s.extra + *guess;
        } else {
            s.width = s.extra + (font.isValid() ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                                                : metrics.horizontalAdvance(text));
            s.guess = s.width;
        }
        shown.push_back(s);
    }
    if (shown.empty()) {
        resizeColumnToContents(0);
        return;
    }
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.guess > b.guess; });
    const Shown* widest = nullptr;
    for (Shown& s : shown) {
        // A whole text is never wider than its rounded estimate.
        if (widest && qRound(s.guess) <= widest->width)
            break;
        if (s.width < 0)
            s.width = s.extra + metrics.horizontalAdvance(s.node->text(0));
        if (!widest || s.width > widest->width)
            widest = &s;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = indexFromItem(widest->node);
    const int contents = widest->indent + itemDelegateForIndex(index)->sizeHint(option, index).width();
    const int caption = header()->isHidden() ? 0 : header()->sectionSizeHint(0);
    header()->resizeSection(0, std::max(contents, caption));
}

} // namespace Forms
