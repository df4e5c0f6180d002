/*
 * Keeps a running count of ticked book rows and recomputes each sum box from the ticked cells.
 * Single clicks reach activated() through the screen's handler, while range clicks arrive through
 * the signal connected in the constructor. Both update count_ through add() and then refresh the
 * boxes with show(). count_ changes only by these steps, so setAll rebuilds it and reset zeroes
 * it.
 */
#include "bills/writeoff/Ticks.h"

#include "platform/grid/FlexGrid.h"

#include <QLineEdit>
#include <algorithm>
#include <utility>

namespace WriteOff {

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
      toggleBefore_(toggleBefore), moveToTick_(moveToTick), clicks_(std::make_unique<Forms::TickClicks>(grid))
{
    // The range signal is wired here, so a range click ticks rows without the screen handling it.
    QObject::connect(clicks_.get(), &Forms::TickClicks::rangeClicked, clicks_.get(),
                     [this](int from, int to) { range(from, to); });
}

TickList::~TickList() = default;

bool TickList::isBookRow(int row) const
{
    return row >= grid_->FixedRows() && row < grid_->Rows();
}

bool TickList::activated(int row, int col)
{
    // Header and off-grid rows return true, so the caller treats the click as handled and does
    // nothing.
    if (!isBookRow(row))
        return true;
    // Space ticks from any cell; Enter or a click only in a toggling one.
    const bool byKey = grid_->input().kind == FlexGrid::Input::Key;
    const bool space = byKey && grid_->input().key == Qt::Key_Space;
    if (toggleBefore_ >= 0 && col >= toggleBefore_ && !space)
        return false;
    add(row, column_.toggle(row) ? 1 : -1);
    show();
    // The keys keep their cell, so Down then Space ticks the next row.
    if (moveToTick_ && !byKey)
        grid_->setCol(column_.column());
    return true;
}

void TickList::range(int from, int to)
{
    // Clamps to the last row: a range ending at 10 on a grid of 8 rows stops at 7. Only newly
    // ticked rows come back, so rows already ticked are not counted twice.
    const int end = std::min(to, grid_->Rows() - 1);
    const std::vector<int> added = column_.tickRange(from, end, true);
    // The current row moves to the end of the range.
    if (end > from)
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
    if (countBox_)
        countBox_->clear();
    for (const Sum& s : sums_)
        s.box->clear();
}

// The row is ignored; only the sign moves the count.
void TickList::add(int, int sign)
{
    count_ += sign;
}

MoneyTotal TickList::total(size_t i) const
{
    // Each call sums every ticked row anew, so the boxes follow the cells rather than a running
    // figure.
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
