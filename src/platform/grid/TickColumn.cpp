#include "platform/grid/TickColumn.h"

#include "platform/grid/FlexGrid.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

namespace Forms {

namespace {

// Space and Enter on a grid's cells as clicks on them.
class KeyClicks : public QObject {
public:
    KeyClicks(FlexGrid* grid, TickColumn::KeyCells cells, std::function<void(TickColumn::ClickBy)> click)
        : QObject(grid), grid_(grid), cells_(std::move(cells)), click_(std::move(click))
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != grid_ || e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        const auto* key = static_cast<QKeyEvent*>(e);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const bool space = key->key() == Qt::Key_Space;
        const std::vector<int>* cols = space                                                         ? &cells_.tickCols
                                       : key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? &cells_.openCols
                                                                                                     : nullptr;
        if (!cols || cols->empty() || grid_->Row() < grid_->FixedRows() || grid_->Row() >= grid_->Rows())
            return false;
        const bool onCell = std::find(cols->begin(), cols->end(), grid_->Col()) != cols->end();
        // Space ticks the row from any of its cells (its first tick cell);
        // Enter opens only where a click opens.
        if (!onCell && !space)
            return false;
        const int at = onCell ? grid_->Col() : cols->front();
        if (at >= grid_->Cols())
            return false;
        // A key held down clicks once.
        if (!key->isAutoRepeat())
            clickHere(at);
        e->accept();
        return true;
    }

private:
    // Clicks the current row's cell in column `at`.
    void clickHere(int at)
    {
        QPointer<FlexGrid> alive(grid_);
        const int row = grid_->Row(), col = grid_->Col(), rowSel = grid_->RowSel(), colSel = grid_->ColSel();
        if (at != col)
            grid_->setCol(at);
        // The handler may refill or close the list; a copy stays valid.
        if (auto click = click_)
            click(TickColumn::ClickBy::Keys);
        if (!alive || row >= grid_->Rows() || col >= grid_->Cols() || rowSel >= grid_->Rows() ||
            colSel >= grid_->Cols())
            return;
        if (grid_->Row() == row && grid_->Col() == col && grid_->RowSel() == rowSel && grid_->ColSel() == colSel)
            return;
        grid_->setRow(row);
        grid_->setCol(col);
        grid_->setRowSel(rowSel);
        grid_->setColSel(colSel);
    }

    FlexGrid* grid_;
    TickColumn::KeyCells cells_;
    std::function<void(TickColumn::ClickBy)> click_;
};

} // namespace

void TickColumn::clickByKeys(FlexGrid* grid, KeyCells cells, std::function<void(ClickBy by)> click)
{
    new KeyClicks(grid, std::move(cells), std::move(click));
}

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
    FlexGrid::RedrawOff off(grid_);
    for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row) {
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
    if (to == anchor || (downOnly && to < anchor))
        return added;
    FlexGrid::RedrawOff off(grid_);
    const int step = to < anchor ? -1 : 1;
    for (int row = anchor + step; step > 0 ? row <= to : row >= to; row += step) {
        if (row < grid_->FixedRows() || row >= grid_->Rows())
            continue;
        if (!isTicked(row)) {
            mark(row, true);
            added.push_back(row);
        }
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

} // namespace Forms
