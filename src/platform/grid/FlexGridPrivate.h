#pragma once
// The grid's inner parts, shared by its source files: the cell model, the
// sections of each axis, the four parts the views draw, a cell's look, and
// the private state with the layout, merge and input rules. Only the grid's
// own files include it.

#include "platform/App.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/FlexGridModel.h"
#include "platform/grid/FlexGridSections.h"
#include "platform/grid/FlexGridView.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <utility>

namespace FlexGridParts {

using Platform::toPixels;
using Platform::toTwips;
using CellFormat = FlexGridModel::Format;

constexpr int DefaultColPx = 64;
constexpr int Border = 1;

enum Region { Corner = 0, Top = 1, Left = 2, Main = 3 };

// The font a one-line text aligned right or centred is drawn in within
// `room` pixels: the cell's font while the text fits, else the largest
// size down to 5 points, in quarter points, at which it does (the least
// when none does). A figure so aligned would lose its start when cut.
QFont figureFont(const QFont& font, QStringView text, int room);

// Has screen readers see every grid as a table (once per program).
void installAccessibility();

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
    bool fixedRowPart() const { return fixedRowPart_; }
    bool fixedColPart() const { return fixedColPart_; }

private:
    const FlexGridModel* m_;
    bool fixedRowPart_;
    bool fixedColPart_;
};

// The face of a cell: its size, colours, alignment and rules, all but its
// text and font. Its bytes are part of a kept picture's key, so it has no
// padding.
struct CellFace {
    qint32 width = 0, height = 0;
    QRgb back = 0, fore = 0, rule = 0;
    qint32 alignment = 0;
    std::uint8_t bold = 0, wordWrap = 0, rightRule = 0, bottomRule = 0;
};
static_assert(sizeof(CellFace) == 28, "a face with no padding");

// What a cell shows, worked out from the model by Private::lookOf and drawn
// by Private::paintCell from nothing else. A plain cell of text (one cell
// of its run, no picture or image) is kept as a picture keyed by its face,
// font and text, the whole of what draws it.
struct CellLook {
    CellFace face;
    QFont font;
    QStringView text; // valid until the model changes
    // Drawn over the ground, never kept.
    bool single = true;
    QRect run; // the merged run's rectangle in the view; the cell's own when single
    std::uint8_t picture = 0;
    const QImage* image = nullptr;
    bool focus = false; // the dotted frame of the current cell
    QRgb focusPen = 0;
};

struct FlexGrid::Private {
    Private(FlexGrid* grid, FlexGridModel* model)
        : q(grid), m(model), rowAxis(model, FlexGridSections::Rows, 18),
          colAxis(model, FlexGridSections::Columns, DefaultColPx)
    {
    }

    FlexGrid* q;
    FlexGridModel* m;
    // Where each row and column sits; their `first` is TopRow and LeftCol.
    FlexGridSections rowAxis;
    FlexGridSections colAxis;
    std::array<FlexGridRegion*, 4> regions{};
    std::array<FlexGridView*, 4> views{};
    QScrollBar* vbar = nullptr;
    QScrollBar* hbar = nullptr;

    int row = 1, col = 1, rowSel = 1, colSel = 1;
    FlexSelectionMode selMode = flexSelectionFree;
    int mergeCells = flexMergeNever;
    QColor backFixed;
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
    // The click or key being answered (FlexGrid::input), and the current
    // row and keys of the last left press.
    FlexGrid::Input input;
    int rowBeforePress = -1;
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

    int rowPx(int r) const { return rowAxis.size(r); }
    int colPx(int c) const { return colAxis.size(c); }

    Geometry geometry() const;
    // The axes with the top row and left column in force in `g`.
    FlexGridSections rowsIn(const Geometry& g) const { return rowAxis.inRoom(g.scrollH); }
    FlexGridSections colsIn(const Geometry& g) const { return colAxis.inRoom(g.scrollW); }
    int effectiveTop() const { return rowsIn(geometry()).first; }
    int effectiveLeft() const { return colsIn(geometry()).first; }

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

    // Places the views and scroll bars for the grid's size, keeps the top
    // row and left column within what the room allows, and redraws.
    void layout();

    void syncBars(const Geometry& g);

    // Scrolls to a top row / left column (clamped); fires Scroll on a change.
    void scrollTo(int top, int left);

    // Brings a cell fully into view where it can be.
    void ensureVisible(int r, int c);

    // Moves the current cell (collapsing the selection) or, extending, the
    // far corner of the selection.
    void moveTo(int r, int c, int rSel, int cSel);

    // Where a key puts the cursor, worked out before anything is fired: the
    // moving corner (the current cell, or the selection's far corner when
    // extending) and the top row a page key scrolls to.
    struct KeyMove {
        static constexpr int NoScroll = INT_MIN;
        bool navigation = false; // a key that moves the cursor
        bool moves = false;      // and there is a cell to move to
        bool extend = false;     // the selection's far corner moves
        int row = 0, col = 0;
        int top = NoScroll;
    };
    KeyMove keyMove(int key, Qt::KeyboardModifiers mods) const;
    // Enter and Space: the key press event, the row's choice and the cell's
    // or row's activation; other keys go to the form.
    void keyActivates(QKeyEvent* e);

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

    // The look of cell (r, c) drawn at `rect` of view `v`; none outside the
    // grid.
    std::optional<CellLook> lookOf(const FlexGridView* v, const QRect& rect, int r, int c) const;
    static void paintCell(QPainter* p, const QRect& rect, const CellLook& look);
};
