#include "bills/writeoff/Ticks.h"

#include "platform/grid/FlexGrid.h"

#include <QLineEdit>

namespace WriteOff {

TickList::TickList(FlexGrid* grid, int tickCol, QLineEdit* countBox, std::vector<Sum> sums, int toggleBefore,
                   bool moveToTick)
    : grid_(grid), tickCol_(tickCol), countBox_(countBox), sums_(std::move(sums)), toggleBefore_(toggleBefore),
      moveToTick_(moveToTick), totals_(sums_.size())
{
}

bool TickList::isTicked(int row) const
{
    return grid_->TextMatrix(row, tickCol_) == TickMark;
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
    toggle(row);
    if (moveToTick_)
        grid_->setCol(tickCol_);
    return true;
}

void TickList::mouseUp(Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    skipClick_ = true;
    const int end = std::min(grid_->RowSel(), grid_->Rows() - 1);
    const bool redraw = grid_->Redraw();
    grid_->setRedraw(false);
    bool added = false;
    for (int row = grid_->Row() + 1; row <= end; ++row) {
        grid_->setRow(row);
        grid_->setCellBackColor(row, tickCol_, TickColour);
        if (!isTicked(row)) {
            grid_->setTextMatrix(row, tickCol_, TickMark);
            add(row, 1);
            added = true;
        }
    }
    grid_->setRedraw(redraw);
    if (added)
        show();
}

void TickList::setAll(bool on)
{
    const bool redraw = grid_->Redraw();
    grid_->setRedraw(false);
    count_ = 0;
    std::fill(totals_.begin(), totals_.end(), 0);
    for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row) {
        grid_->setTextMatrix(row, tickCol_, on ? TickMark : QString());
        if (on)
            add(row, 1);
    }
    grid_->setRedraw(redraw);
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

void TickList::toggle(int row)
{
    if (isTicked(row)) {
        grid_->setTextMatrix(row, tickCol_, QString());
        grid_->setCellBackColor(row, tickCol_, QColor());
        add(row, -1);
    } else {
        grid_->setTextMatrix(row, tickCol_, TickMark);
        grid_->setCellBackColor(row, tickCol_, TickColour);
        add(row, 1);
    }
    show();
}

void TickList::add(int row, int sign)
{
    count_ += sign;
    for (size_t i = 0; i < sums_.size(); ++i) {
        const Money v = Money::parseLeading(grid_->TextMatrix(row, sums_[i].col)).value_or(Money());
        totals_[i] += sign > 0 ? __int128(v.units()) : -__int128(v.units());
    }
}

void TickList::show()
{
    if (countBox_)
        countBox_->setText(QString::number(count_));
    for (size_t i = 0; i < sums_.size(); ++i) {
        // Past the money range the box says so rather than wrap.
        const bool fits = totals_[i] >= INT64_MIN && totals_[i] <= INT64_MAX;
        const Money total = Money::fromUnits(fits ? int64_t(totals_[i]) : 0);
        sums_[i].box->setText(!fits             ? shownTotal(std::nullopt)
                              : sums_[i].amount ? total.toString(2)
                                                : total.toPlainString());
    }
}

} // namespace WriteOff
