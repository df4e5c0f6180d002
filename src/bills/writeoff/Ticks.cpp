#include "bills/writeoff/Ticks.h"

#include "platform/grid/FlexGrid.h"

#include <QLineEdit>
#include <algorithm>

namespace WriteOff {

TickList::TickList(FlexGrid* grid, int tickCol, QLineEdit* countBox, std::vector<Sum> sums, int toggleBefore,
                   bool moveToTick)
    : grid_(grid), column_(grid, tickCol, Forms::TickColumn::Look::Text), countBox_(countBox), sums_(std::move(sums)),
      toggleBefore_(toggleBefore), moveToTick_(moveToTick), totals_(sums_.size())
{
}

bool TickList::click()
{
    if (skipClick_) {
        skipClick_ = false;
        return true;
    }
    const int row = grid_->Row();
    if (row < grid_->FixedRows() || row >= grid_->Rows())
        return true;
    if (toggleBefore_ >= 0 && grid_->Col() >= toggleBefore_)
        return false;
    add(row, column_.toggle(row) ? 1 : -1);
    show();
    if (moveToTick_)
        grid_->setCol(column_.column());
    return true;
}

void TickList::mouseUp(Qt::KeyboardModifiers modifiers)
{
    if (!Forms::TickColumn::isRangeClick(modifiers))
        return;
    skipClick_ = true;
    const int anchor = grid_->Row();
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
    std::fill(totals_.begin(), totals_.end(), 0);
    if (on)
        for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row)
            add(row, 1);
    show();
}

void TickList::reset()
{
    count_ = 0;
    std::fill(totals_.begin(), totals_.end(), 0);
    skipClick_ = false;
    if (countBox_)
        countBox_->clear();
    for (const Sum& s : sums_)
        s.box->clear();
}

void TickList::add(int row, int sign)
{
    count_ += sign;
    for (size_t i = 0; i < sums_.size(); ++i) {
        const Money v = sums_[i].value(row);
        totals_[i] += sign > 0 ? __int128(v.units()) : -__int128(v.units());
    }
}

namespace {

bool inMoneyRange(__int128 units)
{
    return units >= INT64_MIN && units <= INT64_MAX;
}

} // namespace

bool TickList::totalsInRange() const
{
    return std::all_of(totals_.begin(), totals_.end(), inMoneyRange);
}

void TickList::show()
{
    if (countBox_)
        countBox_->setText(QString::number(count_));
    for (size_t i = 0; i < sums_.size(); ++i) {
        // Past the money range the box says so rather than wrap.
        const bool fits = inMoneyRange(totals_[i]);
        const Money total = Money::fromUnits(fits ? int64_t(totals_[i]) : 0);
        sums_[i].box->setText(!fits             ? shownTotal(std::nullopt)
                              : sums_[i].amount ? total.toString(2)
                                                : total.toPlainString());
    }
}

} // namespace WriteOff
