#pragma once
// The grid's inner parts, shared by its source files: the table models of
// its four regions, the views that draw them, and the private state with
// the layout, merge and input rules. Only the grid's own files include it.

#include "platform/App.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/FlexGridModel.h"
#include "platform/grid/FlexGridView.h"

#include <QScrollBar>
#include <algorithm>
#include <array>
#include <utility>

namespace FlexGridParts {

using Platform::toPixels;
using Platform::toTwips;
using CellFormat = FlexGridModel::Format;

constexpr int DefaultColPx = 64;
constexpr int Border = 1;

enum Region { Corner = 0, Top = 1, Left = 2, Main = 3 };

template <typename F, typename... A> void fire(const F& handler, A&&... args)
{
    F copy = handler; // the handler may replace itself
    if (copy)
        copy(std::forward<A>(args)...);
}

// The font a one-line text aligned right or centred is drawn in within
// `room` pixels: the cell's font while the text fits, else the largest
// size down to 5 points, in quarter points, at which it does (the least
// when none does). A figure so aligned would lose its start when cut.
QFont figureFont(const QFont& font, QStringView text, int room);

} // namespace FlexGridParts

using namespace FlexGridParts;

// One part of the matrix (fixed corner, fixed rows, fixed columns or the
// scrollable cells): where it starts and how many rows and columns it holds.
class FlexGridRegion {
public:
    FlexGridRegion(const FlexGridModel* m, bool fixedRowPart, bool fixedColPart)
        : m_(m), fixedRowPart_(fixedRowPart), fixedColPart_(fixedColPart)
    {
    }
    int firstRow() const { return fixedRowPart_ ? 0 : m_->fixedRows; }
    int firstCol() const { return fixedColPart_ ? 0 : m_->fixedCols; }
    int rowCount() const { return fixedRowPart_ ? m_->fixedRows : m_->rows() - m_->fixedRows; }
    int columnCount() const { return fixedColPart_ ? m_->fixedCols : m_->cols() - m_->fixedCols; }

private:
    const FlexGridModel* m_;
    bool fixedRowPart_;
    bool fixedColPart_;
};

struct FlexGrid::Private {
    FlexGrid* q;
    FlexGridModel* m;
    std::array<FlexGridRegion*, 4> regions{};
    std::array<FlexGridView*, 4> views{};
    QScrollBar* vbar = nullptr;
    QScrollBar* hbar = nullptr;

    int row = 1, col = 1, rowSel = 1, colSel = 1;
    FlexSelectionMode selMode = flexSelectionFree;
    int mergeCells = flexMergeNever;
    QColor backFixed;
    int topRow = 1, leftCol = 1;
    bool redraw = true;
    bool wordWrap = false;
    bool layoutPending = false;
    bool syncingBars = false;
    int mouseRow = -1, mouseCol = -1;
    int wheelAcc = 0, hWheelAcc = 0;
    bool leftDown = false;
    int pressRow = -1; // the row under the last left press
    int pressCol = -1; // and its column
    bool afterDoubleClick = false;
    // What the user does with rows and cells (FlexGridInput.cpp): the row
    // chosen last (-1 after any change of the rows), the active and tick
    // columns, and whether a choice is drawn as a highlighted row.
    int chosenRow = -1;
    std::vector<int> activeCols;
    std::vector<int> tickCols;
    bool everyColActive = false;
    bool highlightChosen = false;
    int defaultRowPx = 18;
    QString formatString;

    struct Geometry {
        int innerW = 0, innerH = 0;
        int fixedW = 0, fixedH = 0;
        int scrollW = 0, scrollH = 0;
        bool vbar = false, hbar = false;
        int maxTop = 0, maxLeft = 0;
    };

    int rows() const { return m->rows(); }
    int cols() const { return m->cols(); }
    int FR() const { return m->fixedRows; }
    int FC() const { return m->fixedCols; }

    int rowPx(int r) const
    {
        int tw = m->rowHeightTwips(r);
        return tw < 0 ? defaultRowPx : toPixels(tw);
    }
    int colPx(int c) const
    {
        int tw = m->column(c).widthTwips;
        return tw < 0 ? DefaultColPx : toPixels(tw);
    }
    bool uniformRows() const { return !m->hasCustomRowHeights(); }

    // Do the rows from `first` to the last fit into `height` pixels?
    bool rowsFit(int first, int height) const;
    bool colsFit(int first, int width) const;

    Geometry geometry() const;

    // The top row at which the last row is fully in view.
    int lastTop(int height) const;
    int lastLeft(int width) const;

    int clampTop(int t, const Geometry& g) const { return std::clamp(t, FR(), std::max(FR(), g.maxTop)); }
    int clampLeft(int l, const Geometry& g) const { return std::clamp(l, FC(), std::max(FC(), g.maxLeft)); }
    int effectiveTop() const { return clampTop(topRow, geometry()); }
    int effectiveLeft() const { return clampLeft(leftCol, geometry()); }

    bool rowVisible(int r, int top, const Geometry& g) const;
    bool colVisible(int c, int left, const Geometry& g) const;

    // ---- merging ----
    bool mergingActive() const { return mergeCells != flexMergeNever && (m->anyMergeRow() || m->anyMergeCol()); }
    bool sameRowPart(int a, int b) const { return (a < FR()) == (b < FR()); }
    bool sameColPart(int a, int b) const { return (a < FC()) == (b < FC()); }
    bool baseH(int r, int c) const;
    bool baseV(int r, int c) const;
    // Cells (r, c) and (r, c + 1) draw as one.
    bool mergesH(int r, int c) const;
    // Cells (r, c) and (r + 1, c) draw as one.
    bool mergesV(int r, int c) const;
    std::pair<int, int> hRun(int r, int c, int cLo, int cHi) const;
    bool hSingle(int r, int c) const { return !(c > 0 && mergesH(r, c - 1)) && !mergesH(r, c); }

    // The merged run of a cell, looked for within the given rows and columns.
    // A run is either a horizontal run (stacked with identical runs above and
    // below into a block) or a vertical run of horizontally single cells.
    Span span(int r, int c, int rLo, int rHi, int cLo, int cHi) const;

    // ---- selection ----
    void selection(int& r0, int& r1, int& c0, int& c1) const;

    // ---- views ----
    // The views are made when the grid is first shown.
    bool viewsMade() const { return views[Main] != nullptr; }
    void makeViews();
    FlexGridView* viewOfCell(int r, int c) const { return views[(r < FR() ? 0 : 2) + (c < FC() ? 0 : 1)]; }

    // A change of the whole matrix: the views draw it afresh.
    template <typename F> void resetAll(F&& change)
    {
        change();
        updateViews();
    }

    void insertRows(int at, int n);

    void removeRows(int at, int n);

    void afterStructureChange();

    // A fill widens each shown column to the figures of rows first..last it
    // draws aligned right (its alignment right, or general and the text a
    // number), as a fitted column widens, never narrowing: a figure cut at
    // its start reads as another. What a column cannot be widened for is
    // drawn smaller (figureFont).
    void widenToFigures(int first, int last);
    // The same for one cell written on its own.
    void widenToFigure(int r, int c);

    void updateViews();

    // Places the views and scroll bars and scrolls the views to the top row
    // and left column.
    void layout();

    void syncBars(const Geometry& g);

    void applyScroll();

    // Scrolls to a top row / left column (clamped); fires Scroll on a change.
    void scrollTo(int top, int left);

    // Brings a cell fully into view where it can be.
    void ensureVisible(int r, int c);

    // Moves the current cell (collapsing the selection) or, extending, the
    // far corner of the selection, with the events of the control.
    void moveTo(int r, int c, int rSel, int cSel);

    // The cell under a point of the grid: (-1, -1) parts outside the cells.
    std::pair<int, int> cellAt(QPoint p) const;
    // The cell under the pointer, kept for MouseRow/MouseCol.
    std::pair<int, int> trackMouse(QPointF p);

    // The current cell's rectangle in the grid's pixels (after scrolling it
    // into view).
    QRect currentCellRect();

    void updateDefaultRowHeight();

    // Changes one cell's format and redraws; cells outside the grid are
    // left alone.
    template <typename F> void changeFormat(int r, int c, F&& change)
    {
        if (!m->contains(r, c))
            return;
        CellFormat f = m->format(r, c);
        change(f);
        m->setFormat(r, c, f);
        updateViews();
    }

    QColor fixedBackColor() const { return backFixed.isValid() ? backFixed : QColor(0xF0, 0xF0, 0xF0); }

    void paintCell(QPainter* p, FlexGridView* v, const QRect& rect, int r, int c) const;
};
