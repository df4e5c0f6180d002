#pragma once
// A grid column whose cells are ticked or not, in one of the looks the
// lists use, with the rules the tick lists share:
//
//     ticks_ = std::make_unique<Forms::TickColumn>(MSFlexGrid1, 1, Forms::TickColumn::Look::Text);
//     // a plain click toggles the row:
//     ticks_->toggle(MSFlexGrid1->Row());
//     // a click with Shift ticks the rows after the anchor up to the row clicked:
//     for (int row : ticks_->tickRange(anchor, MSFlexGrid1->RowSel())) addToTotals(row);
//     // a right click unticks every row:
//     ticks_->clear();
//
// The looks: Mark, the bare tick picture on the tick colour; Text, the
// text "√" on the tick colour; Box, a ticked or an empty box (every row
// shows one); Printer, the printer picture or nothing. Whether a row is
// ticked is read from the cell itself, never kept beside the grid; a View
// reads a column of a grid it may not change:
//
//     const Forms::TickColumn::View ticks(grid, 1, Forms::TickColumn::Look::Box);
//     for (int row : ticks.tickedRows()) ...
//
// The keys tick as clicks do through the grid's tick columns
// (FlexGrid::setTickColumns and cellActivated). The mouse's ranges and the
// right button come through a TickClicks (below).

#include "platform/draw/Pictures.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <Qt>
#include <vector>

class FlexGrid;

namespace Forms {

// The background of a ticked cell (Mark and Text looks).
inline const QColor TickColour{187, 204, 250};
// The text of a ticked cell in the Text look.
inline const QString TickText = QStringLiteral("√");

class TickColumn {
public:
    enum class Look { Mark, Text, Box, Printer };
    // What setAll does to the cells' colours.
    enum class Colours { Follow, Keep };

    // The ticks of a column, read only.
    class View {
    public:
        View(const FlexGrid& grid, int col, Look look) : grid_(&grid), col_(col), look_(look) {}

        bool isTicked(int row) const;
        int count() const;
        // The ticked rows among the scrollable ones, top down.
        std::vector<int> tickedRows() const;

    private:
        const FlexGrid* grid_;
        int col_;
        Look look_;
    };

    TickColumn(FlexGrid* grid, int col, Look look);

    int column() const { return col_; }
    Look look() const { return look_; }
    View view() const { return View(*grid_, col_, look_); }

    bool isTicked(int row) const { return view().isTicked(row); }
    // Ticks or unticks one row: its mark and (Mark, Text) its colour.
    void setTicked(int row, bool ticked);
    // Turns a row over; returns whether it is ticked now.
    bool toggle(int row);
    // Ticks or unticks every scrollable row. Colours::Keep changes the
    // marks only and leaves each cell's colour as it was.
    void setAll(bool ticked, Colours colours = Colours::Follow);
    // Unticks the ticked rows (a right click on the list).
    void clear();
    // Ticks the rows after `anchor` up to and including `to`, downwards or
    // (unless downOnly) upwards, within the scrollable rows; each gets the
    // tick colour. The rows that were not ticked before come back, in that
    // order, so the caller can add them to its totals. The current cell
    // stays.
    std::vector<int> tickRange(int anchor, int to, bool downOnly = false);

    int count() const { return view().count(); }
    std::vector<int> tickedRows() const { return view().tickedRows(); }
    // Whether a click with these keys ticks a range rather than one row.
    static bool isRangeClick(Qt::KeyboardModifiers modifiers)
    {
        return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    }

private:
    void mark(int row, bool ticked);
    bool coloured() const { return look_ == Look::Mark || look_ == Look::Text; }
    FlexGrid* grid_;
    int col_;
    Look look_;
};

// The clicks of a tick list, as the lists share them. A cell's activation
// (a click, Space or Enter) comes on as `activated`, with the key that gave
// it (0: the mouse, or code). A click pressed or released off the data rows
// (the header, a column's border, below the last row) activates nothing.
// A release of the left button with Shift, Ctrl or Alt held is a range
// click: `rangeClicked` gives the row current before its press, the row the
// selection ends on (the row clicked) and the keys, and the activation the
// click gives after it is swallowed. A release of the right button over
// the data rows is `rightClicked`.
//
//     clicks_ = new Forms::TickClicks(MSFlexGrid1, this);
//     connect(clicks_, &Forms::TickClicks::activated, this, [this](int row) { tick(row); });
//     connect(clicks_, &Forms::TickClicks::rangeClicked, this, [this](int from, int to) { tickRange(from, to); });
//
// The screen connects these instead of the grid's cellActivated.
class TickClicks : public QObject {
    Q_OBJECT
public:
    explicit TickClicks(FlexGrid* grid, QObject* parent = nullptr);
    FlexGrid* grid() const { return grid_; }

Q_SIGNALS:
    void activated(int row, int col, int key);
    void rangeClicked(int from, int to, Qt::KeyboardModifiers modifiers);
    void rightClicked(int row);

private:
    bool onRows(int row) const;
    // The click being answered was pressed or released off the data rows.
    bool offRows() const;
    void released(int button);
    void cellActivated(int row, int col);
    QPointer<FlexGrid> grid_;
};

} // namespace Forms
