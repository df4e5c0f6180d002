#pragma once
// The "√" column of the write-off and tax-cancellation lists, a tick
// column in the text look: a click toggles a row, a release with Shift,
// Ctrl or Alt ticks the rows after the current one down to the end of the
// selection (and swallows the click that follows), and the boxes below the
// list follow the ticked rows.

#include "platform/db/Money.h"
#include "platform/grid/TickColumn.h"

#include <Qt>
#include <functional>
#include <vector>

class FlexGrid;
class QLineEdit;

namespace WriteOff {

class TickList {
public:
    // A figure of the list's rows summed into a box: counts show as plain
    // numbers, amounts with two decimals. `value` gives a grid row's figure
    // from the rows the list was filled from.
    struct Sum {
        QLineEdit* box = nullptr;
        bool amount = false;
        std::function<Money(int row)> value;
    };
    // `toggleBefore`: a click toggles only in a column before it (-1: in any
    // column). `moveToTick`: the current column becomes the tick column.
    TickList(FlexGrid* grid, int tickCol, QLineEdit* countBox, std::vector<Sum> sums, int toggleBefore = -1,
             bool moveToTick = false);

    bool isTicked(int row) const { return column_.isTicked(row); }
    int tickedCount() const { return count_; }
    // Whether every total of the ticked rows is inside the money range.
    bool totalsInRange() const;

    // The grid's click: false when it was swallowed or not in a toggling
    // column (the caller may act on the column then).
    bool click();
    // The grid's mouse release with the keyboard modifiers held.
    void mouseUp(Qt::KeyboardModifiers modifiers);
    // Ticks or unticks every row and counts again from the cells; the
    // cells keep their colours.
    void setAll(bool on);
    // After a refill: no totals, empty boxes.
    void reset();

private:
    void add(int row, int sign);
    void show();

    FlexGrid* grid_;
    Forms::TickColumn column_;
    QLineEdit* countBox_;
    std::vector<Sum> sums_;
    int toggleBefore_;
    bool moveToTick_;
    bool skipClick_ = false;
    int count_ = 0;
    // Units of the ticked rows' amounts, wide enough that ticking and
    // unticking never wrap; shown only while inside the money range.
    std::vector<__int128> totals_;
};

} // namespace WriteOff
