/*
 * Reads and writes a grid column's ticks, keeping each tick in the cell itself as a picture or the
 * tick text, so the grid is the only record and View reads it back by the same look. TickColumn's
 * writers go through mark for the cell's content, and setTicked adds the tick colour for the Mark
 * and Text looks. The whole-column and range writers turn redrawing off while they walk the rows
 * below the fixed ones. TickClicks listens to the grid's mouse release and cell activation and
 * turns them into activated, rangeClicked and rightClicked, from the press row, mouse row and
 * modifiers the grid records.
 */
#include "platform/grid/TickColumn.h"

#include "platform/grid/FlexGrid.h"

#include <algorithm>

namespace Forms {

TickColumn::TickColumn(FlexGrid* grid, int col, Look look) : grid_(grid), col_(col), look_(look) {}

bool TickColumn::View::isTicked(int row) const
{
    switch (look_) {
    case Look::Mark:
        return grid_->CellPicture(row, col_) == Draw::Picture::Tick;
    case Look::Text:
        return grid_->TextMatrix(row, col_) == TickText;
    case Look::Box:
        return grid_->CellPicture(row, col_) == Draw::Picture::TickedBox;
    case Look::Printer:
        return grid_->CellPicture(row, col_) == Draw::Picture::Printer;
    }
    // Reached only for a look value outside the enum.
    return false;
}

void TickColumn::mark(int row, bool ticked)
{
    switch (look_) {
    case Look::Mark:
        grid_->setCellPicture(row, col_, ticked ? Draw::Picture::Tick : Draw::Picture::None);
        break;
    case Look::Text:
        grid_->setTextMatrix(row, col_, ticked ? TickText : QString());
        break;
    case Look::Box:
        // The Box look shows an empty box on an unticked row rather than clearing the cell.
        grid_->setCellPicture(row, col_, ticked ? Draw::Picture::TickedBox : Draw::Picture::EmptyBox);
        break;
    case Look::Printer:
        grid_->setCellPicture(row, col_, ticked ? Draw::Picture::Printer : Draw::Picture::None);
        break;
    }
}

void TickColumn::setTicked(int row, bool ticked)
{
    mark(row, ticked);
    // The Box and Printer looks leave the cell's background alone.
    if (coloured())
        grid_->setCellBackColor(row, col_, ticked ? TickColour : QColor());
}

bool TickColumn::toggle(int row)
{
    const bool ticked = !isTicked(row);
    setTicked(row, ticked);
    return ticked;
}

void TickColumn::setAll(bool ticked, Colours colours)
{
    // Redrawing stays off until `off` goes out of scope at the end of the loop.
    FlexGrid::RedrawOff off(grid_);
    for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row) {
        // Keep changes only the marks, so a colour set earlier, ticked or not, stays.
        if (colours == Colours::Keep)
            mark(row, ticked);
        else
            setTicked(row, ticked);
    }
}

void TickColumn::clear()
{
    FlexGrid::RedrawOff off(grid_);
    for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row)
        if (isTicked(row))
            setTicked(row, false);
}

std::vector<int> TickColumn::tickRange(int anchor, int to, bool downOnly)
{
    std::vector<int> added;
    // Nothing is ticked when the anchor itself is clicked again, or for an upward range under
    // downOnly: anchor 5, to 2 with downOnly gives an empty list.
    if (to == anchor || (downOnly && to < anchor))
        return added;
    FlexGrid::RedrawOff off(grid_);
    const int step = to < anchor ? -1 : 1;
    // The anchor is skipped and `to` included: anchor 3, to 6 visits 4, 5, 6; anchor 6, to 3
    // visits 5, 4, 3.
    for (int row = anchor + step; step > 0 ? row <= to : row >= to; row += step) {
        // Rows outside the scrollable ones are skipped rather than ending the loop, so a range
        // that starts in the header still reaches the data rows.
        if (row < grid_->FixedRows() || row >= grid_->Rows())
            continue;
        if (!isTicked(row)) {
            mark(row, true);
            added.push_back(row);
        }
        // A row already ticked is recoloured but not returned, so a caller adding the returned
        // rows to totals counts each row once.
        if (coloured())
            grid_->setCellBackColor(row, col_, TickColour);
    }
    return added;
}

int TickColumn::View::count() const
{
    int n = 0;
    for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row)
        n += isTicked(row) ? 1 : 0;
    return n;
}

std::vector<int> TickColumn::View::tickedRows() const
{
    std::vector<int> rows;
    for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row)
        if (isTicked(row))
            rows.push_back(row);
    return rows;
}

TickClicks::TickClicks(FlexGrid* grid, QObject* parent) : QObject(parent), grid_(grid)
{
    connect(grid, &FlexGrid::mouseUp, this, [this](int button) { released(button); });
    connect(grid, &FlexGrid::cellActivated, this, &TickClicks::cellActivated);
}

bool TickClicks::onRows(int row) const
{
    return row >= grid_->FixedRows() && row < grid_->Rows();
}

bool TickClicks::offRows() const
{
    // Both the row the press landed on and the row under the mouse at release must be data rows.
    return !onRows(grid_->input().pressRow) || !onRows(grid_->MouseRow());
}

void TickClicks::released(int button)
{
    const FlexGrid::Input& click = grid_->input();
    // Button 2 is reported for any data row, whatever keys are held.
    if (button == 2 && onRows(grid_->MouseRow())) {
        emit rightClicked(grid_->MouseRow());
        return;
    }
    // Only a release of button 1 with Shift, Ctrl or Alt, pressed and released on data rows, is a
    // range click; rowBefore is the row current before the press, RowSel the row the selection
    // ends on.
    if (button != 1 || offRows() || !TickColumn::isRangeClick(click.modifiers))
        return;
    emit rangeClicked(click.rowBefore, grid_->RowSel(), click.modifiers);
}

void TickClicks::cellActivated(int row, int col)
{
    const FlexGrid::Input& input = grid_->input();
    // A mouse activation off the rows, or with range keys held, is swallowed, because released has
    // answered it; a key activation always passes with its key, a mouse one with 0.
    if (input.kind == FlexGrid::Input::Mouse && (offRows() || TickColumn::isRangeClick(input.modifiers)))
        return;
    emit activated(row, col, input.kind == FlexGrid::Input::Key ? input.key : 0);
}

} // namespace Forms
