/*
 * Builds the screen reader's view of the grid through Qt's accessibility framework. A factory,
 * installed once, gives each FlexGrid a table interface. That table makes one cell interface per
 * grid position on first request, registers it with QAccessible, and keeps its id in a cache until
 * the rows change or the table goes. Children are counted over the whole grid, row by row (index =
 * row × Cols + col). The table calls instead count only data rows and columns, shifted by
 * FixedRows and FixedCols. Cells read the grid again on every call, so a cached cell follows text,
 * selection and tick changes.
 */
#include "platform/grid/FlexGridPrivate.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>

// The grid as a screen reader sees it: a table whose rows and columns are
// the scrollable ones, the fixed rows giving the column headers and the
// fixed columns the row headers; every cell, header cells included, is a
// child, row by row. A cell of a tick column is checkable, checked while
// ticked, and its Toggle action ticks it as Space does.

class FlexGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit FlexGridAccessible(FlexGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Deletes every cell interface this table registered, so none outlives it.
    ~FlexGridAccessible() override { forgetCells(); }

    FlexGrid* grid() const { return static_cast<FlexGrid*>(object()); }
    const auto& d() const { return FlexGridView::inner(grid()); }

    // The interface of a grid cell, made once and kept by the accessibility
    // cache until the rows change or the grid goes.
    QAccessibleInterface* cell(int r, int c) const;
    // A cell's rectangle on the screen; empty when it is out of view.
    QRect cellRect(int r, int c) const;
    bool cellSelected(int r, int c) const
    {
        // Fixed cells never count as selected, even where the selection range reaches over them.
        int r0, r1, c0, c1;
        d().selection(r0, r1, c0, c1);
        return r >= grid()->FixedRows() && c >= grid()->FixedCols() && r >= r0 && r <= r1 && c >= c0 && c <= c1;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Every cell is a child, fixed ones included: a grid of 10 rows and 4 columns has 40 children.
    int childCount() const override { return grid()->Rows() * grid()->Cols(); }
    QAccessibleInterface* child(int index) const override
    {
        // Index to position is row-major: with Cols 4, index 9 gives row 2, column 1. A grid with
        // no columns has no children, so the range check returns before dividing.
        const int cols = grid()->Cols();
        if (index < 0 || index >= childCount())
            return nullptr;
        return cell(index / cols, index % cols);
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The screen point is mapped into the grid's own coordinates; a negative row from cellAt
        // means no cell is under it.
        const auto [r, c] = d().cellAt(grid()->mapFromGlobal(QPoint(x, y)));
        return r < 0 ? nullptr : cell(r, c);
    }
    // The current cell, where it is a data cell.
    QAccessibleInterface* focusChild() const override
    {
        // Header cells, and a current position beyond the grid's size, give no focus child.
        const int r = grid()->Row(), c = grid()->Col();
        if (r < grid()->FixedRows() || c < grid()->FixedCols() || r >= grid()->Rows() || c >= grid()->Cols())
            return nullptr;
        return cell(r, c);
    }

    // ---- the table ----
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Table coordinates skip the fixed parts: with one fixed row and one fixed column,
        // cellAt(0, 0) is grid cell (1, 1).
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        return cell(grid()->FixedRows() + row, grid()->FixedCols() + column);
    }
    int rowCount() const override { return grid()->Rows() - grid()->FixedRows(); }
    int columnCount() const override { return grid()->Cols() - grid()->FixedCols(); }
    // The header texts of the fixed rows over a column (of the fixed
    // columns before a row), the non-empty ones joined by blanks.
    QString columnDescription(int column) const override
    {
        // The column is a table index: with FixedCols 1, column 0 reads grid column 1 in each
        // fixed row.
        QStringList texts;
        for (int r = 0; r < grid()->FixedRows(); ++r)
            if (const QString t = grid()->TextMatrix(r, grid()->FixedCols() + column); !t.isEmpty())
                texts << t;
        return texts.join(QLatin1Char(' '));
    }
    QString rowDescription(int row) const override
    {
        QStringList texts;
        for (int c = 0; c < grid()->FixedCols(); ++c)
            if (const QString t = grid()->TextMatrix(grid()->FixedRows() + row, c); !t.isEmpty())
                texts << t;
        return texts.join(QLatin1Char(' '));
    }
    // Counts by building the whole list, making a cell interface for each selected cell.
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        // Every pairing of a selected data row with a selected data column, row by row.
        for (int r : selectedRange(true))
            for (int c : selectedRange(false))
                cells << cell(r, c);
        return cells;
    }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        // Rows count as selected only when the selection covers every data column: with Cols 5 and
        // FixedCols 1, all of columns 1 to 4 must be in it.
        if (int(selectedRange(false).size()) == columnCount())
            for (int r : selectedRange(true))
                rows << r - grid()->FixedRows();
        return rows;
    }
    QList<int> selectedColumns() const override
    {
        QList<int> cols;
        // Likewise, columns count only when every data row is selected.
        if (int(selectedRange(true).size()) == rowCount())
            for (int c : selectedRange(false))
                cols << c - grid()->FixedCols();
        return cols;
    }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
    // The selection is the user's, by the keys and the mouse.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // A change of rows or columns drops every cached cell; the next request makes fresh ones at
    // their new positions.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetCells(); }

private:
    // The selected data rows (or columns) by their grid index.
    QList<int> selectedRange(bool rows) const
    {
        // The selection's span is clipped to data indexes. A row span 0..10 with FixedRows 1 and
        // Rows 6 gives 1..5, and nothing left gives an empty list.
        int r0, r1, c0, c1;
        d().selection(r0, r1, c0, c1);
        const int lo = std::max(rows ? r0 : c0, rows ? grid()->FixedRows() : grid()->FixedCols());
        const int hi = std::min(rows ? r1 : c1, (rows ? grid()->Rows() : grid()->Cols()) - 1);
        QList<int> range;
        for (int i = lo; i <= hi; ++i)
            range << i;
        return range;
    }
    void forgetCells()
    {
        // Each id was registered in cell(); deleting it through QAccessible removes it from Qt's
        // cache as well.
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    // Cell ids by position, row in the high 32 bits and column in the low. Mutable because cells
    // are made lazily from const calls.
    mutable QHash<quint64, QAccessible::Id> cells_;
};

namespace {

// One cell of the grid: a data cell, or a header cell of the fixed rows or
// columns. It reads the grid at its row and column as they are now.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    CellAccessible(FlexGrid* grid, int row, int col) : grid_(grid), row_(row), col_(col) {}

    int row() const { return row_; }
    int col() const { return col_; }

    // The grid pointer turns null when the grid is destroyed, and a grid that shrinks leaves cells
    // past its new size invalid.
    bool isValid() const override { return grid_ && row_ < grid_->Rows() && col_ < grid_->Cols(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table() ? table()->window() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return table(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        // Name and Value both give the cell's text; other kinds are empty.
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return QString();
        return grid_->TextMatrix(row_, col_);
    }
    // Cells cannot be edited through the screen reader.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return isValid() ? gridTable()->cellRect(row_, col_) : QRect(); }
    QAccessible::Role role() const override
    {
        if (isValid() && row_ < grid_->FixedRows())
            return QAccessible::ColumnHeader;
        if (isValid() && col_ < grid_->FixedCols())
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        // A zero width or height makes the cell invisible; one merely scrolled away is offscreen
        // instead.
        st.invisible = grid_->ColWidth(col_) == 0 || grid_->RowHeight(row_) == 0;
        st.offscreen = rect().isEmpty();
        // Only data cells are selectable and focusable; focused means the grid has focus and the
        // cell is the current one.
        if (role() == QAccessible::Cell) {
            st.selectable = true;
            st.focusable = true;
            st.selected = isSelected();
            st.focused = grid_->hasFocus() && grid_->Row() == row_ && grid_->Col() == col_;
        }
        // Any cell whose column has a tick callback and whose row is a data row reports checkable,
        // whatever its role.
        if (const std::optional<bool> ticked = grid_->tickState(row_, col_)) {
            st.checkable = true;
            st.checked = *ticked;
        }
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Header cells give no table-cell interface, and cells outside tick columns give no action
        // interface.
        if (t == QAccessible::TableCellInterface && role() == QAccessible::Cell)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface && isTickCell())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // ---- the action of a tick cell ----
    QStringList actionNames() const override { return isTickCell() ? QStringList{toggleAction()} : QStringList(); }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return name == toggleAction() && isTickCell() ? QStringList{QStringLiteral("Space")} : QStringList();
    }
    // The row's cell becomes current (a tick cell of the fixed columns
    // leaves the current column as it is) and takes Space, so the screen
    // ticks and counts the row as it does for the key.
    void doAction(const QString& name) override
    {
        // The QPointer turns null if the grid is destroyed during a step, and each later step
        // checks it. When setting Row did not land on the cell's row, no key is sent.
        if (name != toggleAction() || !isTickCell() || row_ < grid_->FixedRows())
            return;
        QPointer<FlexGrid> grid = grid_;
        grid->setRow(row_);
        if (grid && col_ >= grid->FixedCols())
            grid->setCol(col_);
        if (!grid || grid->Row() != row_)
            return;
        // Press and release go through the grid's own event handling synchronously, so the
        // screen's Space handling has run before this returns.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(grid, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        if (grid)
            QCoreApplication::sendEvent(grid, &release);
    }

    // ---- the table cell ----
    bool isSelected() const override { return isValid() && gridTable()->cellSelected(row_, col_); }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (int r = 0; isValid() && r < grid_->FixedRows(); ++r)
            cells << gridTable()->cell(r, col_);
        return cells;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (int c = 0; isValid() && c < grid_->FixedCols(); ++c)
            cells << gridTable()->cell(row_, c);
        return cells;
    }
    int columnIndex() const override { return grid_ ? col_ - grid_->FixedCols() : -1; }
    int rowIndex() const override { return grid_ ? row_ - grid_->FixedRows() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override
    {
        // gridTable() casts this result to FlexGridAccessible, relying on the factory below to
        // have made the grid's interface.
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }

private:
    FlexGridAccessible* gridTable() const { return static_cast<FlexGridAccessible*>(table()); }
    bool isTickCell() const { return isValid() && grid_->tickState(row_, col_).has_value(); }

    QPointer<FlexGrid> grid_;
    int row_, col_;
};

QAccessibleInterface* makeGridAccessible(const QString& className, QObject* object)
{
    // Answers only for the class name FlexGrid; any other object gets null, so Qt asks its other
    // factories.
    if (className == QLatin1String("FlexGrid") && object && object->isWidgetType())
        return new FlexGridAccessible(static_cast<FlexGrid*>(object));
    return nullptr;
}

} // namespace

QAccessibleInterface* FlexGridAccessible::cell(int r, int c) const
{
    // Key example: row 3, column 2 gives (3 << 32) | 2.
    const quint64 key = (quint64(quint32(r)) << 32) | quint32(c);
    // A cached id whose interface Qt has since deleted misses here, and the new cell's id replaces
    // the entry.
    if (const auto found = cells_.constFind(key); found != cells_.cend())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(*found))
            return iface;
    auto* iface = new CellAccessible(grid(), r, c);
    cells_.insert(key, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

int FlexGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* cell = dynamic_cast<const CellAccessible*>(child);
    // Only a valid cell of this table has an index, the inverse of child(): row 2, column 1 with
    // Cols 4 gives 9.
    if (!cell || child->parent() != this || !cell->isValid())
        return -1;
    return cell->row() * grid()->Cols() + cell->col();
}

QRect FlexGridAccessible::cellRect(int r, int c) const
{
    const auto& p = d();
    const auto g = p.geometry();
    const FlexGridSections rows = p.rowsIn(g), cols = p.colsIn(g);
    // A scrolled cell before the top row or left column is not placed.
    if ((r >= rows.fixedCount() && r < rows.first) || (c >= cols.fixedCount() && c < cols.first))
        return QRect();
    // Positions are offset by the border, clipped to the fixed plus scrollable area, then mapped
    // to screen coordinates. A cell partly past the edge reports only its shown part.
    const QRect placed(Border + cols.positionOf(c), Border + rows.positionOf(r), cols.size(c), rows.size(r));
    const QRect shown = placed & QRect(Border, Border, g.fixedW + g.scrollW, g.fixedH + g.scrollH);
    return shown.isEmpty() ? QRect() : QRect(grid()->mapToGlobal(shown.topLeft()), shown.size());
}

void FlexGridParts::installAccessibility()
{
    // The static's initialiser runs once, so the factory is installed once however many grids call
    // this.
    static const bool installed = [] {
        QAccessible::installFactory(makeGridAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void FlexGridParts::announceCurrentCell(FlexGrid* grid)
{
    const int r = grid->Row(), c = grid->Col();
    // Only data cells of a focused grid are announced, and only while an assistive client is
    // active.
    if (!QAccessible::isActive() || !grid->hasFocus() || r < grid->FixedRows() || c < grid->FixedCols() ||
        r >= grid->Rows() || c >= grid->Cols())
        return;
    QAccessibleEvent moved(grid, QAccessible::Focus);
    // The child index uses the same row-major numbering as child().
    moved.setChild(r * grid->Cols() + c);
    QAccessible::updateAccessibility(&moved);
}

void FlexGrid::setTickState(int col, std::function<bool(int row)> ticked)
{
    auto& states = d_->tickStates;
    // One entry per column: a later call replaces the callback in place instead of adding a
    // second.
    const auto same = std::find_if(states.begin(), states.end(), [col](const auto& s) { return s.first == col; });
    if (same != states.end())
        same->second = std::move(ticked);
    else
        states.emplace_back(col, std::move(ticked));
}

std::optional<bool> FlexGrid::tickState(int row, int col) const
{
    // Header rows and rows past the end never report a tick. The callback is asked only about data
    // rows of a column that still exists, and the first matching entry answers.
    if (row < FixedRows() || row >= Rows())
        return std::nullopt;
    for (const auto& [c, ticked] : d_->tickStates)
        if (c == col && col < Cols())
            return ticked(row);
    return std::nullopt;
}
