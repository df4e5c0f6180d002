#include "platform/Screens.h"
#include "platform/grid/FlexGridPrivate.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <utility>

// Input: the current cell and selection, keys, mouse, wheel and focus.

namespace {

// A wheel notch as the desktop reports it.
constexpr int Notch = 120;

// Whole notches in a wheel turn; finer turns add up until they make one.
int takeNotches(int& acc, int delta)
{
    if ((acc > 0 && delta < 0) || (acc < 0 && delta > 0))
        acc = 0;
    acc += delta;
    int n = acc / Notch;
    acc -= n * Notch;
    return n;
}

// The control's code of a mouse button: 1 left, 2 right, 4 middle.
int buttonCode(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

// The character code a key press gives (0: none).
int keyAsciiOf(const QKeyEvent& e)
{
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    default:
        if ((e.modifiers() & Qt::ControlModifier) && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
            return e.key() - Qt::Key_A + 1;
        return e.text().isEmpty() ? 0 : e.text().at(0).unicode();
    }
}

// The input a grid answers, for the handlers' time; the one answered
// before comes back after (a handler's own event loop may answer another).
class Answering {
public:
    Answering(FlexGrid* grid, FlexGrid::Input& slot, const FlexGrid::Input& now)
        : grid_(grid), slot_(&slot), was_(std::exchange(slot, now))
    {
    }
    ~Answering()
    {
        if (grid_)
            *slot_ = was_;
    }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;

private:
    QPointer<FlexGrid> grid_;
    FlexGrid::Input* slot_;
    FlexGrid::Input was_;
};

} // namespace

void FlexGrid::Private::selection(int& r0, int& r1, int& c0, int& c1) const
{
    r0 = std::min(row, rowSel);
    r1 = std::max(row, rowSel);
    c0 = std::min(col, colSel);
    c1 = std::max(col, colSel);
    // The chosen row of a grid that chooses rows is highlighted whole while
    // its cells are gone through; a row only made current is not.
    if (selMode == flexSelectionByRow || (highlightChosen && row >= FR() && row == chosenRow && rowSel == row)) {
        c0 = 0;
        c1 = cols() - 1;
    } else if (selMode == flexSelectionByColumn) {
        r0 = 0;
        r1 = rows() - 1;
    }
}

void FlexGrid::Private::moveTo(int r, int c, int rSel, int cSel)
{
    bool cellChanges = r != row || c != col;
    row = r;
    col = c;
    rowSel = rSel;
    colSel = cSel;
    updateViews();
    if (cellChanges && QAccessible::isActive() && q->hasFocus() && r >= FR() && c >= FC() && m->contains(r, c)) {
        QAccessibleEvent moved(q, QAccessible::Focus);
        moved.setChild(r * cols() + c);
        QAccessible::updateAccessibility(&moved);
    }
}

std::pair<int, int> FlexGrid::Private::cellAt(QPoint p) const
{
    const Geometry g = geometry();
    const int x = p.x() - Border, y = p.y() - Border;
    // Past the scrolled part's room is the scroll bars' or the border's.
    const int r = y < g.fixedH + g.scrollH ? rowsIn(g).indexAt(y) : -1;
    const int c = x < g.fixedW + g.scrollW ? colsIn(g).indexAt(x) : -1;
    if (r < 0 || c < 0)
        return {-1, -1};
    return {r, c};
}

std::pair<int, int> FlexGrid::Private::trackMouse(QPointF p)
{
    auto rc = cellAt(p.toPoint());
    mouseRow = rc.first;
    mouseCol = rc.second;
    return rc;
}

// ---- events ----

bool FlexGrid::eventFilter(QObject* watched, QEvent* e)
{
    // A wheel turn over a scroll bar scrolls the grid the way a turn over
    // its cells does (and reaches the wheel hook of the grid's window).
    if (e->type() == QEvent::Wheel && (watched == d_->vbar || watched == d_->hbar)) {
        auto* we = static_cast<QWheelEvent*>(e);
        QPointF pos = static_cast<QWidget*>(watched)->mapTo(this, we->position().toPoint());
        QWheelEvent copy(pos, we->globalPosition(), we->pixelDelta(), we->angleDelta(), we->buttons(), we->modifiers(),
                         we->phase(), we->inverted(), we->source());
        QCoreApplication::sendEvent(this, &copy);
        e->accept();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

FlexGrid::Private::KeyMove FlexGrid::Private::keyMove(int key, Qt::KeyboardModifiers mods) const
{
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    auto visibleRow = [&](int r) { return rowPx(r) > 0; };
    auto visibleCol = [&](int c) { return colPx(c) > 0; };
    auto step = [&](int from, int dir, int lo, int hi, auto visible) {
        for (int i = from + dir; i >= lo && i <= hi; i += dir)
            if (visible(i))
                return i;
        return from;
    };
    auto edge = [&](int dir, int lo, int hi, int fallback, auto visible) {
        for (int i = dir > 0 ? hi : lo; i >= lo && i <= hi; i -= dir)
            if (visible(i))
                return i;
        return fallback;
    };
    const int fr = FR(), fc = FC(), lastRow = rows() - 1, lastCol = cols() - 1;
    KeyMove move;
    move.extend = shift && selMode == flexSelectionFree;
    // The moving corner: the current cell, or the far corner when extending.
    int& r = move.row;
    int& c = move.col;
    r = shift ? rowSel : row;
    c = shift ? colSel : col;
    switch (key) {
    case Qt::Key_Up:
        r = step(r, -1, fr, lastRow, visibleRow);
        break;
    case Qt::Key_Down:
        r = step(r, 1, fr, lastRow, visibleRow);
        break;
    case Qt::Key_Left:
        c = step(c, -1, fc, lastCol, visibleCol);
        break;
    case Qt::Key_Right:
        c = step(c, 1, fc, lastCol, visibleCol);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const Geometry g = geometry();
        const FlexGridSections shown = rowsIn(g);
        const int page = key == Qt::Key_PageDown ? shown.pageSize(g.scrollH) : -shown.pageSize(g.scrollH);
        r = std::clamp(r + page, std::min(fr, lastRow), lastRow);
        move.top = shown.first + page;
        break;
    }
    case Qt::Key_Home:
        c = edge(-1, fc, lastCol, c, visibleCol);
        if (ctrl)
            r = edge(-1, fr, lastRow, r, visibleRow);
        break;
    case Qt::Key_End:
        c = edge(1, fc, lastCol, c, visibleCol);
        if (ctrl)
            r = edge(1, fr, lastRow, r, visibleRow);
        break;
    default:
        move.navigation = false;
        return move;
    }
    move.navigation = true;
    move.moves = lastRow >= fr && lastCol >= fc && r >= 0 && c >= 0;
    return move;
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    QPointer<FlexGrid> alive(this);
    FlexGrid::Input key;
    key.kind = Input::Key;
    key.key = e->key();
    key.modifiers = e->modifiers();
    Answering answering(this, d_->input, key);
    emit keyDown(e->key(), e->modifiers());
    if (!alive)
        return;

    const Private::KeyMove move = d_->keyMove(e->key(), e->modifiers());
    if (move.navigation) {
        e->accept();
        if (move.top != Private::KeyMove::NoScroll) {
            setTopRow(move.top);
            if (!alive)
                return;
        }
        if (!move.moves)
            return;
        const int r = move.row, c = move.col;
        if (move.extend)
            d_->moveTo(d_->row, d_->col, r, c);
        else
            d_->moveTo(r, c, r, c);
        if (alive)
            d_->ensureVisible(r, c);
        // The row the key leaves current is chosen, unless it is the one
        // chosen already: a row that was never chosen (a one-row list) is
        // chosen by the first key.
        if (alive && d_->row >= FixedRows() && d_->row != d_->chosenRow)
            chooseCurrentRow();
        return;
    }
    d_->keyActivates(e);
}

void FlexGrid::Private::keyActivates(QKeyEvent* e)
{
    QPointer<FlexGrid> alive(q);
    int keyAscii = keyAsciiOf(*e);
    if (keyAscii == 0) {
        e->ignore();
        return;
    }
    // Enter and Space choose the current row where it was never chosen,
    // then activate its cell: the cell itself where its column is active,
    // the row's tick cell (Space), or the row (Enter).
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((keyAscii == 13 || keyAscii == ' ') && plain && q->Row() >= q->FixedRows() && q->Row() < q->Rows()) {
        const bool enter = keyAscii == 13;
        const bool once = !e->isAutoRepeat();
        keyAscii = 0;
        if (row != chosenRow && q->choosesRows()) {
            if (!q->chooseCurrentRow())
                return;
        } else if (!q->choosesRows()) {
            keyAscii = enter ? 13 : ' ';
        }
        const int r = q->Row(), c = q->Col();
        int tick = -1;
        if (!enter)
            for (int t : tickCols)
                if (t >= q->FixedCols() && t < q->Cols()) {
                    tick = t;
                    break;
                }
        if (r < q->FixedRows() || r >= q->Rows()) {
            // The choice emptied the list.
        } else if (q->isActiveColumn(c)) {
            keyAscii = 0;
            if (once && !q->activate(r, c))
                return;
        } else if (tick >= 0) {
            keyAscii = 0;
            if (once && !q->activate(r, tick, true))
                return;
        } else if (enter && q->activatesRows()) {
            keyAscii = 0;
            if (once) {
                emit q->rowActivated(r);
                if (!alive)
                    return;
            }
        }
    }
    // A key the handler swallowed goes no further; others reach the form
    // (Enter for its default button, Esc for its cancel button).
    if (keyAscii == 0)
        e->accept();
    else
        e->ignore();
}

void FlexGrid::mousePressEvent(QMouseEvent* e)
{
    QPointer<FlexGrid> alive(this);
    auto [r, c] = d_->trackMouse(e->position());
    d_->afterDoubleClick = false;
    if (e->button() == Qt::LeftButton) {
        d_->leftDown = true;
        d_->rowBeforePress = d_->row;
        d_->pressRow = r;
        d_->pressCol = c;
        const int fr = FixedRows(), fc = FixedCols();
        const bool free = d_->selMode == flexSelectionFree;
        if (r >= fr && c >= fc) {
            if (e->modifiers() & Qt::ShiftModifier && free)
                d_->moveTo(d_->row, d_->col, r, c);
            else
                d_->moveTo(r, c, r, c);
        } else if (r >= 0 && c >= 0) {
            // A fixed cell selects its column (fixed row), its row (fixed
            // column) or everything (corner), when there are cells to select.
            bool haveRows = Rows() > fr, haveCols = Cols() > fc;
            if (r < fr && c >= fc) {
                if (free && haveRows)
                    d_->moveTo(fr, c, Rows() - 1, c);
                else if (haveRows)
                    d_->moveTo(d_->row, c, d_->row, c);
            } else if (r >= fr && c < fc) {
                if (haveCols)
                    d_->moveTo(r, fc, r, free ? Cols() - 1 : fc);
            } else if (free && haveRows && haveCols) {
                d_->moveTo(fr, fc, Rows() - 1, Cols() - 1);
            }
        }
        if (!alive)
            return;
        if (r >= fr && c >= fc)
            d_->ensureVisible(r, c);
    }
    e->accept();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e)
{
    auto [r, c] = d_->trackMouse(e->position());
    if (d_->leftDown && (e->buttons() & Qt::LeftButton) && d_->selMode == flexSelectionFree && r >= FixedRows() &&
        c >= FixedCols() && (r != d_->rowSel || c != d_->colSel))
        d_->moveTo(d_->row, d_->col, r, c);
    e->accept();
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QPointer<FlexGrid> alive(this);
    d_->trackMouse(e->position());
    bool click = e->button() == Qt::LeftButton && d_->leftDown && !d_->afterDoubleClick;
    if (e->button() == Qt::LeftButton)
        d_->leftDown = false;
    d_->afterDoubleClick = false;
    Input release;
    release.kind = Input::Mouse;
    release.button = buttonCode(e->button());
    release.modifiers = e->modifiers();
    release.pressRow = e->button() == Qt::LeftButton ? d_->pressRow : -1;
    release.rowBefore = e->button() == Qt::LeftButton ? d_->rowBeforePress : -1;
    release.click = click;
    Answering answering(this, d_->input, release);
    emit mouseUp(release.button, toTwips(int(e->position().x())), toTwips(int(e->position().y())));
    // Then the row's choice, then the cell's activation, on the cell
    // pressed.
    const int row = d_->pressRow, col = d_->pressCol;
    const bool onRow = click && row >= FixedRows() && row == d_->row;
    if (alive && onRow && row < Rows() && !chooseCurrentRow())
        return;
    if (alive && onRow && row < Rows() && col >= 0 && col < Cols() && isActiveColumn(col) && !activate(row, col))
        return;
    if (alive)
        e->accept();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QPointer<FlexGrid> alive(this);
    const auto [r, c] = d_->trackMouse(e->position());
    if (e->button() == Qt::LeftButton) {
        d_->leftDown = true;
        d_->afterDoubleClick = true;
        if (r >= FixedRows() && r < Rows() && c >= 0)
            emit rowActivated(r);
    }
    if (alive)
        e->accept();
}

void FlexGrid::wheelEvent(QWheelEvent* e)
{
    QPoint delta = e->angleDelta();
    if (int n = delta.y() ? takeNotches(d_->wheelAcc, delta.y()) : 0)
        setTopRow(TopRow() - n * QApplication::wheelScrollLines());
    if (int n = delta.x() ? takeNotches(d_->hWheelAcc, delta.x()) : 0)
        setLeftCol(LeftCol() - n);
    e->accept();
}

void FlexGrid::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    d_->updateViews();
    emit gotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    d_->updateViews();
    emit lostFocus();
}

// ---- rows chosen and cells activated ----

void FlexGrid::setActiveColumns(std::vector<int> columns)
{
    d_->everyColActive = std::find(columns.begin(), columns.end(), EveryColumn) != columns.end();
    std::erase(columns, EveryColumn);
    d_->activeCols = std::move(columns);
    Screens::recordGrid(this);
}

std::vector<int> FlexGrid::activeColumns() const
{
    std::vector<int> columns = d_->activeCols;
    for (int t : d_->tickCols)
        if (std::find(columns.begin(), columns.end(), t) == columns.end())
            columns.push_back(t);
    if (d_->everyColActive)
        columns.insert(columns.begin(), EveryColumn);
    return columns;
}

bool FlexGrid::isActiveColumn(int col) const
{
    return col >= 0 && col < Cols() &&
           (d_->everyColActive ||
            std::find(d_->activeCols.begin(), d_->activeCols.end(), col) != d_->activeCols.end() ||
            std::find(d_->tickCols.begin(), d_->tickCols.end(), col) != d_->tickCols.end());
}

void FlexGrid::setTickColumns(std::vector<int> columns)
{
    d_->tickCols = std::move(columns);
    Screens::recordGrid(this);
}

std::vector<int> FlexGrid::tickColumns() const
{
    return d_->tickCols;
}

bool FlexGrid::activateCell(int row, int col)
{
    if (row < FixedRows() || row >= Rows() || !isActiveColumn(col))
        return false;
    activate(row, col);
    return true;
}

void FlexGrid::setChoosesRows(bool on)
{
    d_->highlightChosen = on;
    d_->updateViews();
    Screens::recordGrid(this);
}

bool FlexGrid::choosesRows() const
{
    return d_->highlightChosen;
}

void FlexGrid::setChosenRow(int row)
{
    d_->chosenRow = row >= FixedRows() && row < Rows() ? row : -1;
    d_->updateViews();
}

const FlexGrid::Input& FlexGrid::input() const
{
    return d_->input;
}

bool FlexGrid::activatesRows() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&FlexGrid::rowActivated));
}

int FlexGrid::chosenRow() const
{
    return d_->chosenRow == d_->row ? d_->chosenRow : -1;
}

bool FlexGrid::chooseCurrentRow()
{
    QPointer<FlexGrid> alive(this);
    d_->chosenRow = d_->row;
    d_->updateViews();
    emit rowChosen(d_->row);
    return alive;
}

bool FlexGrid::activate(int row, int col, bool comeBack)
{
    QPointer<FlexGrid> alive(this);
    const int r = d_->row, c = d_->col, rSel = d_->rowSel, cSel = d_->colSel;
    // The handlers see the cell activated as the current cell.
    if (row != r || col != c)
        d_->moveTo(row, col, row, col);
    if (!alive)
        return false;
    emit cellActivated(row, col);
    if (!alive)
        return false;
    // A key that activated another cell of the row leaves the current cell
    // where the keys had it, unless the handler moved it or the rows went.
    if (comeBack && d_->row == row && d_->col == col && r < Rows() && c < Cols() && rSel < Rows() && cSel < Cols() &&
        (r != row || c != col))
        d_->moveTo(r, c, rSel, cSel);
    return alive;
}

void FlexGrid::connectNotify(const QMetaMethod& signal)
{
    QWidget::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&FlexGrid::rowChosen) ||
        signal == QMetaMethod::fromSignal(&FlexGrid::cellActivated) ||
        signal == QMetaMethod::fromSignal(&FlexGrid::rowActivated))
        Screens::recordGrid(this);
}
