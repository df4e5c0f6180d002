#include "bills/writeoff/Ticks.h"

#include "platform/grid/FlexGrid.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <algorithm>
#include <utility>

namespace WriteOff {

namespace {

// Sees the grid's mouse presses before the grid moves its current cell,
// and its keys before the grid acts on them.
class PressWatch : public QObject {
public:
    PressWatch(FlexGrid* grid, std::function<void(const QMouseEvent&, bool doubleClick)> pressed,
               std::function<void(int key)> keyed)
        : grid_(grid), pressed_(std::move(pressed)), keyed_(std::move(keyed))
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == grid_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick))
            pressed_(*static_cast<QMouseEvent*>(e), e->type() == QEvent::MouseButtonDblClick);
        else if (watched == grid_ && e->type() == QEvent::KeyPress)
            keyed_(static_cast<QKeyEvent*>(e)->key());
        return QObject::eventFilter(watched, e);
    }

private:
    QPointer<FlexGrid> grid_;
    std::function<void(const QMouseEvent&, bool)> pressed_;
    std::function<void(int)> keyed_;
};

} // namespace

std::vector<int> columnsBefore(int end)
{
    std::vector<int> cols;
    for (int c = 0; c < end; ++c)
        cols.push_back(c);
    return cols;
}

TickList::TickList(FlexGrid* grid, int tickCol, QLineEdit* countBox, std::vector<Sum> sums, int toggleBefore,
                   bool moveToTick)
    : grid_(grid), column_(grid, tickCol, Forms::TickColumn::Look::Text), countBox_(countBox), sums_(std::move(sums)),
      toggleBefore_(toggleBefore), moveToTick_(moveToTick)
{
    pressWatch_ = std::make_unique<PressWatch>(
        grid,
        [this](const QMouseEvent& e, bool doubleClick) {
            Press p;
            p.seen = true;
            p.button = e.button();
            p.modifiers = e.modifiers();
            p.anchor = grid_->Row();
            p.doubleClick = doubleClick;
            pressed(p);
        },
        [this](int key) { keyed(key); });
    // The grid tells the row under the press once it has handled it.
    grid_->onMouseDown = [this, before = grid_->onMouseDown](int button, int x, int y) {
        if (press_.seen && !press_.rowKnown) {
            press_.row = grid_->MouseRow();
            press_.rowKnown = true;
        }
        if (before)
            before(button, x, y);
    };
}

TickList::~TickList() = default;

void TickList::pressed(const Press& press)
{
    press_ = press;
    skipClick_ = false;
    key_ = 0;
}

void TickList::keyed(int key)
{
    // A range the mouse ticked swallows only its own click.
    skipClick_ = false;
    key_ = key;
}

bool TickList::isBookRow(int row) const
{
    return row >= grid_->FixedRows() && row < grid_->Rows();
}

bool TickList::activated(int row, int col)
{
    if (skipClick_) {
        skipClick_ = false;
        return true;
    }
    if (!isBookRow(row))
        return true;
    // Space ticks from any cell; Enter or a click only in a toggling one.
    const bool space = key_ == Qt::Key_Space;
    if (toggleBefore_ >= 0 && col >= toggleBefore_ && !space)
        return false;
    add(row, column_.toggle(row) ? 1 : -1);
    show();
    // The keys keep their cell, so Down then Space ticks the next row.
    if (moveToTick_ && key_ == 0)
        grid_->setCol(column_.column());
    return true;
}

void TickList::mouseUp(Qt::KeyboardModifiers modifiers)
{
    // This release ends the press; the next release needs a press of its own.
    const Press p = std::exchange(press_, Press{});
    // The grid clicks after the release of a left button's single press.
    const bool clickFollows = !p.seen || (p.button == Qt::LeftButton && !p.doubleClick);
    if (p.seen) {
        // Pressed or released over the header or off the rows: no tick.
        const int pressRow = p.rowKnown ? p.row : grid_->MouseRow();
        if (!isBookRow(pressRow) || !isBookRow(grid_->MouseRow())) {
            skipClick_ = clickFollows;
            return;
        }
        modifiers = p.button == Qt::LeftButton ? p.modifiers : Qt::NoModifier;
    }
    if (!Forms::TickColumn::isRangeClick(modifiers))
        return;
    skipClick_ = clickFollows;
    // A click with Ctrl or Alt moved the current row to the clicked one; the
    // range starts after the row that was current before it, as with Shift.
    const int anchor = p.seen ? p.anchor : grid_->Row();
    const int end = std::min(grid_->RowSel(), grid_->Rows() - 1);
    const std::vector<int> added = column_.tickRange(anchor, end, true);
    // The current row moves to the end of the range.
    if (end > anchor)
        grid_->setRow(end);
    for (int row : added)
        add(row, 1);
    if (!added.empty())
        show();
}

void TickList::setAll(bool on)
{
    column_.setAll(on, Forms::TickColumn::Colours::Keep);
    count_ = 0;
    if (on)
        for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row)
            add(row, 1);
    show();
}

void TickList::reset()
{
    count_ = 0;
    skipClick_ = false;
    if (countBox_)
        countBox_->clear();
    for (const Sum& s : sums_)
        s.box->clear();
}

void TickList::add(int, int sign)
{
    count_ += sign;
}

MoneyTotal TickList::total(size_t i) const
{
    MoneyTotal t(sums_[i].amount ? FigureWord::Amount : FigureWord::Count);
    for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row)
        if (column_.isTicked(row))
            t += sums_[i].value(row);
    return t;
}

QString TickList::refusal() const
{
    for (size_t i = 0; i < sums_.size(); ++i)
        if (const QString r = total(i).refusal(); !r.isEmpty())
            return r;
    return QString();
}

void TickList::show()
{
    if (countBox_)
        countBox_->setText(QString::number(count_));
    for (size_t i = 0; i < sums_.size(); ++i)
        sums_[i].box->setText(total(i).text(sums_[i].amount ? 2 : 0));
}

} // namespace WriteOff
