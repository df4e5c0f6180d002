#pragma once
// The "√" column of the write-off and tax-cancellation lists, a tick
// column in the text look: a click on a toggling cell, or Space on any
// cell of a row, toggles the row; a click released with Shift, Ctrl or Alt
// held ticks the rows after the one current before it down to the clicked
// row (the kit's range click, which swallows the click's own toggle), and
// the boxes below the list follow the ticked rows. A click, drag or
// double-click pressed or released over the header, or off the rows,
// ticks nothing.

#include "platform/db/Money.h"
#include "platform/grid/TickColumn.h"

#include <functional>
#include <memory>
#include <vector>

class FlexGrid;
class QLineEdit;

namespace WriteOff {

// The columns 0 to `end` - 1: the grid's tick columns, the cells whose
// click toggles the row (the keys cannot reach the fixed tick column, so
// Space on any cell activates the first scrolling one).
std::vector<int> columnsBefore(int end);

class TickList {
public:
    // A figure of the list's rows summed into a box (a MoneyTotal of the
    // ticked rows): counts show as plain numbers, amounts with two decimals.
    // `value` gives a grid row's figure from the rows the list was filled
    // from; a ticked row's value without a figure leaves the box without
    // one too, saying so.
    struct Sum {
        QLineEdit* box = nullptr;
        bool amount = false;
        std::function<StoredMoney(int row)> value;
    };
    // `toggleBefore`: a click toggles only in a column before it (-1: in any
    // column). `moveToTick`: the current column becomes the tick column.
    TickList(FlexGrid* grid, int tickCol, QLineEdit* countBox, std::vector<Sum> sums, int toggleBefore = -1,
             bool moveToTick = false);
    ~TickList();

    bool isTicked(int row) const { return column_.isTicked(row); }
    int tickedCount() const { return count_; }
    // What a print of the totals refuses over: the first total without a
    // figure (unreadable, naming the value, or past the range); empty when
    // every total has one.
    QString refusal() const;

    // The list's clicks: the screen connects their `activated` to its
    // handler, which calls activated() below; the ranges are the list's.
    Forms::TickClicks* clicks() const { return clicks_.get(); }
    // A cell of the list activated (the clicks' activated): toggles its
    // row; false when the cell is not in a toggling column and no Space
    // toggled it (the caller may act on the column then).
    bool activated(int row, int col);
    // Ticks or unticks every row and counts again from the cells; the
    // cells keep their colours.
    void setAll(bool on);
    // After a refill: no totals, empty boxes.
    void reset();

private:
    // A range click: the rows after `from` down to `to` are ticked.
    void range(int from, int to);
    bool isBookRow(int row) const;
    void add(int row, int sign);
    void show();

    FlexGrid* grid_;
    Forms::TickColumn column_;
    QLineEdit* countBox_;
    std::vector<Sum> sums_;
    int toggleBefore_;
    bool moveToTick_;
    std::unique_ptr<Forms::TickClicks> clicks_;
    int count_ = 0;
    // The total of sum `i` over the ticked rows.
    MoneyTotal total(size_t i) const;
};

} // namespace WriteOff
