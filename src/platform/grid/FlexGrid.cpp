#include "platform/grid/FlexGrid.h"

#include "platform/App.h"
#include "platform/grid/FlexGridModel.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QWheelEvent>
#include <algorithm>
#include <array>

using Platform::toPixels;
using Platform::toTwips;
using CellFormat = FlexGridModel::Format;

namespace {

constexpr int DefaultColPx = 64;
constexpr int Border = 1;
// A wheel notch as the desktop reports it.
constexpr int Notch = 120;

enum Region { Corner = 0, Top = 1, Left = 2, Main = 3 };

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

template <typename F, typename... A> void fire(const F& handler, A&&... args)
{
    F copy = handler; // the handler may replace itself
    if (copy)
        copy(std::forward<A>(args)...);
}

void setFlag(CellFormat& f, std::uint8_t flag, bool on)
{
    f.flags = on ? std::uint8_t(f.flags | flag) : std::uint8_t(f.flags & ~flag);
}

// A cell colour: set, or back to the grid's default when invalid.
void setColour(CellFormat& f, std::uint8_t flag, QRgb& slot, const QColor& color)
{
    setFlag(f, flag, color.isValid());
    slot = color.isValid() ? color.rgba() : 0;
}

// Sets one section's size. The headers are never shown; with their updates
// held off a resize does not look up the section's position, which would
// cost a pass over all rows after every resize.
void setSectionSize(QHeaderView* h, int index, int px)
{
    bool updates = h->updatesEnabled();
    h->setUpdatesEnabled(false);
    if (px <= 0) {
        h->setSectionHidden(index, true);
    } else {
        if (h->isSectionHidden(index))
            h->setSectionHidden(index, false);
        h->resizeSection(index, px);
    }
    h->setUpdatesEnabled(updates);
}

} // namespace

// One part of the matrix (fixed corner, fixed rows, fixed columns or the
// scrollable cells) as a table of its own.
class FlexGridRegion : public QAbstractTableModel {
public:
    FlexGridRegion(FlexGridModel* m, bool fixedRowPart, bool fixedColPart, QObject* parent)
        : QAbstractTableModel(parent), m_(m), fixedRowPart_(fixedRowPart), fixedColPart_(fixedColPart)
    {
    }
    int firstRow() const { return fixedRowPart_ ? 0 : m_->fixedRows; }
    int firstCol() const { return fixedColPart_ ? 0 : m_->fixedCols; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : (fixedRowPart_ ? m_->fixedRows : m_->rows() - m_->fixedRows);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : (fixedColPart_ ? m_->fixedCols : m_->cols() - m_->fixedCols);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return QVariant();
        return m_->text(firstRow() + index.row(), firstCol() + index.column());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginInsert(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
    void endRemove() { endRemoveRows(); }

private:
    FlexGridModel* m_;
    bool fixedRowPart_;
    bool fixedColPart_;
};

class FlexGridView;

class FlexGridDelegate : public QAbstractItemDelegate {
public:
    FlexGridDelegate(FlexGrid* grid, QObject* parent) : QAbstractItemDelegate(parent), grid_(grid) {}
    FlexGridView* view = nullptr;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(); }

private:
    FlexGrid* grid_;
};

// A view that only draws its region. It takes no input (the grid does) and
// scrolls only where the grid puts it: its offsets are the pixel positions
// of the grid's top row and left column, so rows stay aligned to the top.
class FlexGridView : public QTableView {
public:
    FlexGridView(FlexGridRegion* region, FlexGridDelegate* delegate, QWidget* parent)
        : QTableView(parent), region_(region)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerPixel);
        setSelectionMode(NoSelection);
        setEditTriggers(NoEditTriggers);
        setAutoScroll(false);
        setTabKeyNavigation(false);
        setShowGrid(false);
        setWordWrap(false);
        setCornerButtonEnabled(false);
        for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
            h->hide();
            h->setMinimumSectionSize(0);
            h->setSectionResizeMode(QHeaderView::Fixed);
            h->setHighlightSections(false);
        }
        horizontalHeader()->setDefaultSectionSize(DefaultColPx);
        setItemDelegate(delegate);
        delegate->view = this;
        setModel(region);
        viewport()->setAutoFillBackground(true);
    }

    FlexGridRegion* region() const { return region_; }

    void setOffsets(int x, int y)
    {
        offX_ = x;
        offY_ = y;
        applyOffsets();
    }

    // The grid decides what is in view.
    void scrollTo(const QModelIndex&, ScrollHint) override {}

protected:
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        applyOffsets();
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        // Merged runs centre their text in their visible part: redraw all.
        viewport()->update();
    }

private:
    void applyOffsets()
    {
        QScrollBar* v = verticalScrollBar();
        if (v->maximum() < offY_)
            v->setMaximum(offY_);
        v->setValue(offY_);
        if (verticalHeader()->offset() != offY_)
            verticalHeader()->setOffset(offY_);
        QScrollBar* h = horizontalScrollBar();
        if (h->maximum() < offX_)
            h->setMaximum(offX_);
        h->setValue(offX_);
        if (horizontalHeader()->offset() != offX_)
            horizontalHeader()->setOffset(offX_);
        viewport()->update();
    }

    FlexGridRegion* region_;
    int offX_ = 0;
    int offY_ = 0;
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
    bool layoutPending = false;
    bool syncingBars = false;
    int mouseRow = -1, mouseCol = -1;
    int wheelAcc = 0, hWheelAcc = 0;
    bool leftDown = false;
    bool afterDoubleClick = false;
    int defaultRowPx = 18;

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
    bool rowsFit(int first, int height) const
    {
        if (uniformRows())
            return qint64(rows() - first) * defaultRowPx <= height;
        qint64 sum = 0;
        for (int r = first; r < rows(); ++r)
            if ((sum += rowPx(r)) > height)
                return false;
        return true;
    }
    bool colsFit(int first, int width) const
    {
        qint64 sum = 0;
        for (int c = first; c < cols(); ++c)
            if ((sum += colPx(c)) > width)
                return false;
        return true;
    }

    Geometry geometry() const
    {
        Geometry g;
        g.innerW = std::max(0, q->width() - 2 * Border);
        g.innerH = std::max(0, q->height() - 2 * Border);
        for (int r = 0; r < FR(); ++r)
            g.fixedH += rowPx(r);
        for (int c = 0; c < FC(); ++c)
            g.fixedW += colPx(c);
        int ext = q->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, q);
        bool vb = false, hb = false;
        for (int pass = 0; pass < 3; ++pass) {
            bool nvb = !rowsFit(FR(), g.innerH - g.fixedH - (hb ? ext : 0));
            bool nhb = !colsFit(FC(), g.innerW - g.fixedW - (nvb ? ext : 0));
            if (nvb == vb && nhb == hb)
                break;
            vb = nvb;
            hb = nhb;
        }
        g.vbar = vb;
        g.hbar = hb;
        g.scrollH = std::max(0, g.innerH - g.fixedH - (hb ? ext : 0));
        g.scrollW = std::max(0, g.innerW - g.fixedW - (vb ? ext : 0));
        g.maxTop = lastTop(g.scrollH);
        g.maxLeft = lastLeft(g.scrollW);
        return g;
    }

    // The top row at which the last row is fully in view.
    int lastTop(int height) const
    {
        if (rows() <= FR())
            return FR();
        if (uniformRows()) {
            int fit = defaultRowPx > 0 ? std::max(1, height / defaultRowPx) : rows();
            return std::max(FR(), rows() - fit);
        }
        int t = rows() - 1;
        qint64 sum = rowPx(t);
        while (t - 1 >= FR() && sum + rowPx(t - 1) <= height)
            sum += rowPx(--t);
        return t;
    }
    int lastLeft(int width) const
    {
        if (cols() <= FC())
            return FC();
        int t = cols() - 1;
        qint64 sum = colPx(t);
        while (t - 1 >= FC() && sum + colPx(t - 1) <= width)
            sum += colPx(--t);
        return t;
    }

    int clampTop(int t, const Geometry& g) const { return std::clamp(t, FR(), std::max(FR(), g.maxTop)); }
    int clampLeft(int l, const Geometry& g) const { return std::clamp(l, FC(), std::max(FC(), g.maxLeft)); }
    int effectiveTop() const { return clampTop(topRow, geometry()); }
    int effectiveLeft() const { return clampLeft(leftCol, geometry()); }

    bool rowVisible(int r, int top, const Geometry& g) const
    {
        if (r < 0 || r >= rows())
            return false;
        if (r < FR())
            return true;
        if (r < top)
            return false;
        if (uniformRows())
            return qint64(r - top + 1) * defaultRowPx <= g.scrollH;
        qint64 sum = 0;
        for (int i = top; i <= r; ++i)
            if ((sum += rowPx(i)) > g.scrollH)
                return false;
        return true;
    }
    bool colVisible(int c, int left, const Geometry& g) const
    {
        if (c < 0 || c >= cols())
            return false;
        if (c < FC())
            return true;
        if (c < left)
            return false;
        qint64 sum = 0;
        for (int i = left; i <= c; ++i)
            if ((sum += colPx(i)) > g.scrollW)
                return false;
        return true;
    }

    // ---- merging ----
    bool mergingActive() const { return mergeCells != flexMergeNever && (m->anyMergeRow() || m->anyMergeCol()); }
    bool sameRowPart(int a, int b) const { return (a < FR()) == (b < FR()); }
    bool sameColPart(int a, int b) const { return (a < FC()) == (b < FC()); }
    bool baseH(int r, int c) const
    {
        return c + 1 < cols() && m->mergeRow(r) && sameColPart(c, c + 1) && !m->textEmpty(r, c) &&
               m->textsEqual(r, c, r, c + 1);
    }
    bool baseV(int r, int c) const
    {
        return r + 1 < rows() && m->column(c).merge && sameRowPart(r, r + 1) && !m->textEmpty(r, c) &&
               m->textsEqual(r, c, r + 1, c);
    }
    // Cells (r, c) and (r, c + 1) draw as one.
    bool mergesH(int r, int c) const
    {
        if (mergeCells == flexMergeNever)
            return false;
        bool restricted = mergeCells == flexMergeRestrictRows || mergeCells == flexMergeRestrictAll;
        int partStart = r < FR() ? 0 : FR();
        for (;;) {
            if (!baseH(r, c))
                return false;
            if (!restricted || r - 1 < partStart || !m->mergeRow(r - 1))
                return true;
            --r;
        }
    }
    // Cells (r, c) and (r + 1, c) draw as one.
    bool mergesV(int r, int c) const
    {
        if (mergeCells == flexMergeNever)
            return false;
        bool restricted = mergeCells == flexMergeRestrictColumns || mergeCells == flexMergeRestrictAll;
        int partStart = c < FC() ? 0 : FC();
        for (;;) {
            if (!baseV(r, c))
                return false;
            if (!restricted || c - 1 < partStart || !m->column(c - 1).merge)
                return true;
            --c;
        }
    }
    std::pair<int, int> hRun(int r, int c, int cLo, int cHi) const
    {
        int a = c, b = c;
        while (a - 1 >= cLo && mergesH(r, a - 1))
            --a;
        while (b + 1 <= cHi && mergesH(r, b))
            ++b;
        return {a, b};
    }
    bool hSingle(int r, int c) const { return !(c > 0 && mergesH(r, c - 1)) && !mergesH(r, c); }

    // The merged run of a cell, looked for within the given rows and columns.
    // A run is either a horizontal run (stacked with identical runs above and
    // below into a block) or a vertical run of horizontally single cells.
    Span span(int r, int c, int rLo, int rHi, int cLo, int cHi) const
    {
        Span s{r, r, c, c};
        if (!mergingActive())
            return s;
        auto [a, b] = hRun(r, c, cLo, cHi);
        if (b > a) {
            s.firstCol = a;
            s.lastCol = b;
            auto joinsNext = [&](int rr) {
                auto run = hRun(rr + 1, a, cLo, cHi);
                if (run.first != a || run.second != b)
                    return false;
                for (int cc = a; cc <= b; ++cc)
                    if (!mergesV(rr, cc))
                        return false;
                return true;
            };
            while (s.firstRow - 1 >= rLo && joinsNext(s.firstRow - 1))
                --s.firstRow;
            while (s.lastRow + 1 <= rHi && joinsNext(s.lastRow))
                ++s.lastRow;
            return s;
        }
        while (s.firstRow - 1 >= rLo && mergesV(s.firstRow - 1, c) && hSingle(s.firstRow - 1, c))
            --s.firstRow;
        while (s.lastRow + 1 <= rHi && mergesV(s.lastRow, c) && hSingle(s.lastRow + 1, c))
            ++s.lastRow;
        return s;
    }

    // ---- selection ----
    void selection(int& r0, int& r1, int& c0, int& c1) const
    {
        r0 = std::min(row, rowSel);
        r1 = std::max(row, rowSel);
        c0 = std::min(col, colSel);
        c1 = std::max(col, colSel);
        if (selMode == flexSelectionByRow) {
            c0 = 0;
            c1 = cols() - 1;
        } else if (selMode == flexSelectionByColumn) {
            r0 = 0;
            r1 = rows() - 1;
        }
    }

    // ---- views ----
    FlexGridView* viewOfCell(int r, int c) const { return views[(r < FR() ? 0 : 2) + (c < FC() ? 0 : 1)]; }

    void syncColumns(FlexGridView* v)
    {
        QHeaderView* h = v->horizontalHeader();
        int c0 = v->region()->firstCol();
        int n = v->region()->columnCount();
        for (int i = 0; i < n; ++i)
            setSectionSize(h, i, colPx(c0 + i));
    }
    void syncRows(FlexGridView* v, bool defaults)
    {
        QHeaderView* h = v->verticalHeader();
        if (defaults)
            h->setDefaultSectionSize(defaultRowPx);
        if (uniformRows())
            return;
        int r0 = v->region()->firstRow();
        int n = v->region()->rowCount();
        for (int i = 0; i < n; ++i)
            if (m->rowHeightTwips(r0 + i) >= 0)
                setSectionSize(h, i, rowPx(r0 + i));
    }
    void syncHeaders(bool defaults)
    {
        for (FlexGridView* v : views) {
            syncColumns(v);
            syncRows(v, defaults);
        }
    }

    template <typename F> void resetAll(F&& change)
    {
        for (FlexGridRegion* r : regions)
            r->beginReset();
        change();
        for (FlexGridRegion* r : regions)
            r->endReset();
        syncHeaders(false);
    }

    void insertRows(int at, int n)
    {
        if (n <= 0)
            return;
        if (at >= FR()) {
            for (int i : {Left, Main})
                regions[i]->beginInsert(at - FR(), at - FR() + n - 1);
            m->insertRowsAt(at, n);
            for (int i : {Left, Main})
                regions[i]->endInsert();
        } else {
            resetAll([&] { m->insertRowsAt(at, n); });
        }
        afterStructureChange();
    }

    void removeRows(int at, int n)
    {
        if (n <= 0)
            return;
        if (at >= FR()) {
            for (int i : {Left, Main})
                regions[i]->beginRemove(at - FR(), at - FR() + n - 1);
            m->removeRowsAt(at, n);
            for (int i : {Left, Main})
                regions[i]->endRemove();
        } else {
            resetAll([&] {
                m->removeRowsAt(at, n);
                m->fixedRows = std::min(m->fixedRows, m->rows());
            });
        }
        afterStructureChange();
    }

    void afterStructureChange()
    {
        auto clampTo = [](int& x, int count) { x = std::clamp(x, 0, std::max(0, count - 1)); };
        clampTo(row, rows());
        clampTo(rowSel, rows());
        clampTo(col, cols());
        clampTo(colSel, cols());
        layout();
    }

    void updateViews()
    {
        if (!redraw)
            return;
        for (FlexGridView* v : views)
            v->viewport()->update();
    }

    // Places the views and scroll bars and scrolls the views to the top row
    // and left column.
    void layout()
    {
        if (!redraw) {
            layoutPending = true;
            return;
        }
        layoutPending = false;
        Geometry g = geometry();
        topRow = clampTop(topRow, g);
        leftCol = clampLeft(leftCol, g);
        int fw = std::min(g.fixedW, g.innerW);
        int fh = std::min(g.fixedH, g.innerH);
        const QRect rects[4] = {
            QRect(Border, Border, fw, fh),
            QRect(Border + fw, Border, g.scrollW, fh),
            QRect(Border, Border + fh, fw, g.scrollH),
            QRect(Border + fw, Border + fh, g.scrollW, g.scrollH),
        };
        for (int i = 0; i < 4; ++i) {
            views[i]->setGeometry(rects[i]);
            bool show = !rects[i].isEmpty() && regions[i]->rowCount() > 0 && regions[i]->columnCount() > 0;
            if (views[i]->isHidden() == show)
                views[i]->setVisible(show);
        }
        int ext = q->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, q);
        vbar->setGeometry(Border + g.innerW - ext, Border, ext, g.innerH - (g.hbar ? ext : 0));
        hbar->setGeometry(Border, Border + g.innerH - ext, g.innerW - (g.vbar ? ext : 0), ext);
        if (vbar->isHidden() == g.vbar)
            vbar->setVisible(g.vbar);
        if (hbar->isHidden() == g.hbar)
            hbar->setVisible(g.hbar);
        syncBars(g);
        applyScroll();
        q->update();
    }

    void syncBars(const Geometry& g)
    {
        syncingBars = true;
        vbar->setRange(FR(), std::max(FR(), g.maxTop));
        vbar->setPageStep(std::max(1, uniformRows() && defaultRowPx > 0 ? g.scrollH / defaultRowPx : 1));
        vbar->setValue(topRow);
        hbar->setRange(FC(), std::max(FC(), g.maxLeft));
        hbar->setPageStep(1);
        hbar->setValue(leftCol);
        syncingBars = false;
    }

    void applyScroll()
    {
        FlexGridView* main = views[Main];
        int y = 0, x = 0;
        if (topRow > FR() && topRow - FR() < main->verticalHeader()->count())
            y = main->verticalHeader()->sectionPosition(topRow - FR());
        if (leftCol > FC() && leftCol - FC() < main->horizontalHeader()->count())
            x = main->horizontalHeader()->sectionPosition(leftCol - FC());
        views[Corner]->setOffsets(0, 0);
        views[Top]->setOffsets(x, 0);
        views[Left]->setOffsets(0, y);
        views[Main]->setOffsets(x, y);
    }

    // Scrolls to a top row / left column (clamped); fires Scroll on a change.
    void scrollTo(int top, int left)
    {
        Geometry g = geometry();
        int t = clampTop(top, g);
        int l = clampLeft(left, g);
        bool changed = t != clampTop(topRow, g) || l != clampLeft(leftCol, g);
        topRow = t;
        leftCol = l;
        if (!changed)
            return;
        if (redraw) {
            syncBars(g);
            applyScroll();
        } else {
            layoutPending = true;
        }
        fire(q->onScroll);
    }

    // Brings a cell fully into view where it can be.
    void ensureVisible(int r, int c)
    {
        Geometry g = geometry();
        int top = clampTop(topRow, g);
        int left = clampLeft(leftCol, g);
        if (r >= FR() && r < rows()) {
            if (r < top) {
                top = r;
            } else if (!rowVisible(r, top, g)) {
                int t = r;
                qint64 sum = rowPx(r);
                while (t - 1 >= FR() && sum + rowPx(t - 1) <= g.scrollH)
                    sum += rowPx(--t);
                top = t;
            }
        }
        if (c >= FC() && c < cols()) {
            if (c < left) {
                left = c;
            } else if (!colVisible(c, left, g)) {
                int t = c;
                qint64 sum = colPx(c);
                while (t - 1 >= FC() && sum + colPx(t - 1) <= g.scrollW)
                    sum += colPx(--t);
                left = t;
            }
        }
        scrollTo(top, left);
    }

    // Moves the current cell (collapsing the selection) or, extending, the
    // far corner of the selection, with the events of the control.
    void moveTo(int r, int c, int rSel, int cSel)
    {
        bool cellChanges = r != row || c != col;
        bool selChanges = cellChanges || rSel != rowSel || cSel != colSel;
        if (cellChanges)
            fire(q->onLeaveCell);
        row = r;
        col = c;
        rowSel = rSel;
        colSel = cSel;
        updateViews();
        if (cellChanges) {
            fire(q->onEnterCell);
            fire(q->onRowColChange);
        }
        if (selChanges)
            fire(q->onSelChange);
    }

    // The cell under a point of the grid: (-1, -1) parts outside the cells.
    std::pair<int, int> cellAt(QPoint p) const
    {
        Geometry g = geometry();
        int x = p.x() - Border, y = p.y() - Border;
        int r = -1, c = -1;
        if (y >= 0 && y < g.fixedH) {
            for (int i = 0, sum = 0; i < FR(); ++i)
                if (y < (sum += rowPx(i))) {
                    r = i;
                    break;
                }
        } else if (y >= g.fixedH && y < g.fixedH + g.scrollH) {
            int yy = y - g.fixedH;
            qint64 sum = 0;
            for (int i = clampTop(topRow, g); i < rows(); ++i)
                if (yy < (sum += rowPx(i))) {
                    r = i;
                    break;
                }
        }
        if (x >= 0 && x < g.fixedW) {
            for (int i = 0, sum = 0; i < FC(); ++i)
                if (x < (sum += colPx(i))) {
                    c = i;
                    break;
                }
        } else if (x >= g.fixedW && x < g.fixedW + g.scrollW) {
            int xx = x - g.fixedW;
            qint64 sum = 0;
            for (int i = clampLeft(leftCol, g); i < cols(); ++i)
                if (xx < (sum += colPx(i))) {
                    c = i;
                    break;
                }
        }
        if (r < 0 || c < 0)
            return {-1, -1};
        return {r, c};
    }
    // The cell under the pointer, kept for MouseRow/MouseCol.
    std::pair<int, int> trackMouse(QPointF p)
    {
        auto rc = cellAt(p.toPoint());
        mouseRow = rc.first;
        mouseCol = rc.second;
        return rc;
    }

    // The current cell's rectangle in the grid's pixels (after scrolling it
    // into view).
    QRect currentCellRect()
    {
        ensureVisible(row, col);
        Geometry g = geometry();
        int x = Border, y = Border;
        if (col < FC()) {
            for (int i = 0; i < col; ++i)
                x += colPx(i);
        } else {
            x += g.fixedW;
            for (int i = clampLeft(leftCol, g); i < col; ++i)
                x += colPx(i);
        }
        if (row < FR()) {
            for (int i = 0; i < row; ++i)
                y += rowPx(i);
        } else {
            y += g.fixedH;
            for (int i = clampTop(topRow, g); i < row; ++i)
                y += rowPx(i);
        }
        if (!m->contains(row, col))
            return QRect(x, y, 0, 0);
        return QRect(x, y, colPx(col), rowPx(row));
    }

    void updateDefaultRowHeight()
    {
        int px = QFontMetrics(q->font()).height() + 4;
        if (px == defaultRowPx)
            return;
        defaultRowPx = px;
        syncHeaders(true);
        layout();
    }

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

void FlexGrid::Private::paintCell(QPainter* p, FlexGridView* v, const QRect& rect, int r, int c) const
{
    if (!m->contains(r, c))
        return;
    const int ro = v->region()->firstRow(), co = v->region()->firstCol();
    const bool fixed = r < FR() || c < FC();

    Span s{r, r, c, c};
    if (mergingActive()) {
        // Only the part of a run in view matters for drawing.
        int vh = v->viewport()->height(), vw = v->viewport()->width();
        int rLo = v->rowAt(0), rHi = v->rowAt(vh - 1);
        int cLo = v->columnAt(0), cHi = v->columnAt(vw - 1);
        rLo = rLo < 0 ? ro : ro + rLo;
        rHi = rHi < 0 ? ro + v->region()->rowCount() - 1 : ro + rHi;
        cLo = cLo < 0 ? co : co + cLo;
        cHi = cHi < 0 ? co + v->region()->columnCount() - 1 : co + cHi;
        s = span(r, c, std::min(rLo, r), std::max(rHi, r), std::min(cLo, c), std::max(cHi, c));
    }
    QRect spanRect = rect;
    if (s.firstRow != s.lastRow || s.firstCol != s.lastCol) {
        int y0 = v->rowViewportPosition(s.firstRow - ro);
        int y1 = v->rowViewportPosition(s.lastRow - ro) + v->rowHeight(s.lastRow - ro);
        int x0 = v->columnViewportPosition(s.firstCol - co);
        int x1 = v->columnViewportPosition(s.lastCol - co) + v->columnWidth(s.lastCol - co);
        spanRect = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
    }

    const FlexGridModel::Format& f = m->format(s.firstRow, s.firstCol);
    int r0, r1, c0, c1;
    selection(r0, r1, c0, c1);
    bool selected = !fixed && s.firstRow <= r1 && s.lastRow >= r0 && s.firstCol <= c1 && s.lastCol >= c0;
    bool current = row >= s.firstRow && row <= s.lastRow && col >= s.firstCol && col <= s.lastCol;
    bool highlight = selected && !(current && selMode == flexSelectionFree);

    QPalette pal = q->palette();
    QColor bg = (f.flags & FlexGridModel::Format::BackSet) ? QColor::fromRgba(f.back)
                : fixed                                    ? fixedBackColor()
                                                           : QColor(Qt::white);
    QColor fg = (f.flags & FlexGridModel::Format::ForeSet) ? QColor::fromRgba(f.fore) : QColor(Qt::black);
    if (highlight) {
        bg = pal.color(QPalette::Active, QPalette::Highlight);
        fg = pal.color(QPalette::Active, QPalette::HighlightedText);
    }
    p->fillRect(rect, bg);

    p->setPen(fixed ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0));
    if (c >= s.lastCol)
        p->drawLine(rect.topRight(), rect.bottomRight());
    if (r >= s.lastRow)
        p->drawLine(rect.bottomLeft(), rect.bottomRight());

    p->save();
    p->setClipRect(rect);
    if (f.flags & FlexGridModel::Format::Tick) {
        int side = std::max(6, std::min(spanRect.width(), spanRect.height()) * 6 / 10);
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(spanRect).center());
        QPainterPath tick;
        tick.moveTo(box.left() + side * 0.08, box.top() + side * 0.52);
        tick.lineTo(box.left() + side * 0.38, box.top() + side * 0.82);
        tick.lineTo(box.left() + side * 0.92, box.top() + side * 0.18);
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(fg, std::max(1.5, side / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->drawPath(tick);
        p->setRenderHint(QPainter::Antialiasing, false);
    }
    QStringView text = m->textView(s.firstRow, s.firstCol);
    if (!text.isEmpty()) {
        QFont font = q->font();
        if (f.flags & FlexGridModel::Format::Bold)
            font.setBold(true);
        p->setFont(font);
        p->setPen(fg);
        QRect textRect = spanRect.adjusted(3, 1, -4, -2);
        Qt::Alignment a = flexQtAlignment(m->alignmentCode(s.firstRow, s.firstCol), text);
        p->drawText(textRect, int(a | Qt::TextSingleLine), text.toString());
    }
    if (current && !fixed && q->hasFocus()) {
        QPen pen(highlight ? fg : QColor(Qt::black));
        pen.setStyle(Qt::DotLine);
        p->setPen(pen);
        p->drawRect(spanRect.adjusted(1, 1, -2, -2));
    }
    p->restore();
}

void FlexGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!view || !index.isValid())
        return;
    grid_->d_->paintCell(p, view, option.rect, view->region()->firstRow() + index.row(),
                         view->region()->firstCol() + index.column());
}

// ---------------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent)
    : QWidget(parent), model_(std::make_unique<FlexGridModel>()), d_(std::make_unique<Private>())
{
    d_->q = this;
    d_->m = model_.get();
    model_->insertRowsAt(0, 2);
    model_->setColCount(2);
    model_->fixedRows = 1;
    model_->fixedCols = 1;

    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    const bool parts[4][2] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (int i = 0; i < 4; ++i) {
        d_->regions[i] = new FlexGridRegion(model_.get(), parts[i][0], parts[i][1], this);
        auto* delegate = new FlexGridDelegate(this, this);
        d_->views[i] = new FlexGridView(d_->regions[i], delegate, this);
        QPalette pal = d_->views[i]->viewport()->palette();
        pal.setColor(QPalette::Base, QColor(0xA0, 0xA0, 0xA0));
        pal.setColor(QPalette::Window, QColor(0xA0, 0xA0, 0xA0));
        d_->views[i]->viewport()->setPalette(pal);
    }

    d_->vbar = new QScrollBar(Qt::Vertical, this);
    d_->hbar = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {d_->vbar, d_->hbar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        bar->installEventFilter(this);
    }
    connect(d_->vbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!d_->syncingBars)
            d_->scrollTo(v, d_->leftCol);
    });
    connect(d_->hbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!d_->syncingBars)
            d_->scrollTo(d_->topRow, v);
    });

    d_->defaultRowPx = QFontMetrics(font()).height() + 4;
    d_->syncHeaders(true);
    d_->layout();
}

FlexGrid::~FlexGrid()
{
    // The views draw through the model and this grid, and the scroll bars
    // report to it: they go first.
    for (FlexGridView*& v : d_->views) {
        delete v;
        v = nullptr;
    }
    delete d_->vbar;
    delete d_->hbar;
    d_->vbar = d_->hbar = nullptr;
}

// ---- size ----

int FlexGrid::Rows() const
{
    return model_->rows();
}

void FlexGrid::setRows(int rows)
{
    if (rows < 0 || rows == Rows())
        return;
    if (rows > Rows()) {
        d_->insertRows(Rows(), rows - Rows());
    } else if (rows >= FixedRows()) {
        d_->removeRows(rows, Rows() - rows);
    } else {
        d_->resetAll([&] {
            model_->fixedRows = rows;
            model_->removeRowsAt(rows, Rows() - rows);
        });
        d_->afterStructureChange();
    }
}

int FlexGrid::Cols() const
{
    return model_->cols();
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0 || cols == Cols())
        return;
    d_->resetAll([&] {
        model_->setColCount(cols);
        model_->fixedCols = std::min(model_->fixedCols, cols);
    });
    d_->afterStructureChange();
}

int FlexGrid::FixedRows() const
{
    return model_->fixedRows;
}

void FlexGrid::setFixedRows(int n)
{
    n = std::clamp(n, 0, Rows());
    if (n == FixedRows())
        return;
    d_->resetAll([&] { model_->fixedRows = n; });
    if (n < Rows()) {
        d_->row = std::max(d_->row, n);
        d_->rowSel = std::max(d_->rowSel, n);
    }
    d_->topRow = std::max(d_->topRow, n);
    d_->afterStructureChange();
}

int FlexGrid::FixedCols() const
{
    return model_->fixedCols;
}

void FlexGrid::setFixedCols(int n)
{
    n = std::clamp(n, 0, Cols());
    if (n == FixedCols())
        return;
    d_->resetAll([&] { model_->fixedCols = n; });
    if (n < Cols()) {
        d_->col = std::max(d_->col, n);
        d_->colSel = std::max(d_->colSel, n);
    }
    d_->leftCol = std::max(d_->leftCol, n);
    d_->afterStructureChange();
}

// ---- texts ----

QString FlexGrid::TextMatrix(int row, int col) const
{
    return model_->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (!model_->contains(row, col)) {
        qWarning("FlexGrid: no cell (%d, %d) in a grid of %d x %d", row, col, Rows(), Cols());
        return;
    }
    model_->setText(row, col, text);
    if (d_->redraw && isVisible())
        d_->viewOfCell(row, col)->viewport()->update();
}

QString FlexGrid::Text() const
{
    return TextMatrix(d_->row, d_->col);
}

void FlexGrid::setText(const QString& text)
{
    setTextMatrix(d_->row, d_->col, text);
}

void FlexGrid::AddItem(const QString& tabSeparated, int index)
{
    int at = index < 0 ? Rows() : index;
    if (at > Rows()) {
        qWarning("FlexGrid: AddItem at %d in a grid of %d rows", at, Rows());
        return;
    }
    d_->insertRows(at, 1);
    const QStringList parts = tabSeparated.split(QLatin1Char('\t'));
    for (int c = 0; c < parts.size() && c < Cols(); ++c)
        model_->setText(at, c, parts[c]);
    d_->updateViews();
}

void FlexGrid::RemoveItem(int row)
{
    if (row < 0 || row >= Rows()) {
        qWarning("FlexGrid: RemoveItem of row %d in a grid of %d rows", row, Rows());
        return;
    }
    d_->removeRows(row, 1);
}

void FlexGrid::Clear()
{
    model_->clearCells();
    d_->updateViews();
}

void FlexGrid::setRowTexts(int firstRow, const std::vector<QStringList>& rows)
{
    if (firstRow < 0 || rows.empty())
        return;
    d_->resetAll([&] { model_->setRowTexts(firstRow, rows); });
    d_->afterStructureChange();
}

// ---- current cell and selection ----

int FlexGrid::Row() const
{
    return d_->row;
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= Rows()) {
        qWarning("FlexGrid: no row %d in a grid of %d rows", row, Rows());
        return;
    }
    d_->moveTo(row, d_->col, row, d_->col);
}

int FlexGrid::Col() const
{
    return d_->col;
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= Cols()) {
        qWarning("FlexGrid: no column %d in a grid of %d columns", col, Cols());
        return;
    }
    d_->moveTo(d_->row, col, d_->row, col);
}

int FlexGrid::RowSel() const
{
    return d_->rowSel;
}

void FlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= Rows())
        return;
    d_->moveTo(d_->row, d_->col, row, d_->colSel);
}

int FlexGrid::ColSel() const
{
    return d_->colSel;
}

void FlexGrid::setColSel(int col)
{
    if (col < 0 || col >= Cols())
        return;
    d_->moveTo(d_->row, d_->col, d_->rowSel, col);
}

FlexSelectionMode FlexGrid::SelectionMode() const
{
    return d_->selMode;
}

void FlexGrid::setSelectionMode(FlexSelectionMode mode)
{
    d_->selMode = mode;
    d_->updateViews();
}

// ---- widths and heights ----

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    int tw = model_->column(col).widthTwips;
    return tw < 0 ? toTwips(DefaultColPx) : tw;
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    model_->column(col).widthTwips = twips < 0 ? -1 : twips;
    bool fixed = col < FixedCols();
    for (int i : fixed ? std::array<int, 2>{Corner, Left} : std::array<int, 2>{Top, Main}) {
        QHeaderView* h = d_->views[i]->horizontalHeader();
        int idx = col - d_->regions[i]->firstCol();
        if (idx >= 0 && idx < h->count())
            setSectionSize(h, idx, d_->colPx(col));
    }
    d_->layout();
}

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        return 0;
    int tw = model_->rowHeightTwips(row);
    return tw < 0 ? toTwips(d_->defaultRowPx) : tw;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= Rows())
        return;
    model_->setRowHeightTwips(row, twips);
    bool fixed = row < FixedRows();
    for (int i : fixed ? std::array<int, 2>{Corner, Top} : std::array<int, 2>{Left, Main}) {
        QHeaderView* h = d_->views[i]->verticalHeader();
        int idx = row - d_->regions[i]->firstRow();
        if (idx >= 0 && idx < h->count())
            setSectionSize(h, idx, d_->rowPx(row));
    }
    d_->layout();
}

int FlexGrid::ColPos(int col) const
{
    int pos = 0;
    for (int c = 0; c < col && c < Cols(); ++c)
        pos += ColWidth(c);
    return pos;
}

int FlexGrid::RowPos(int row) const
{
    row = std::clamp(row, 0, Rows());
    if (d_->uniformRows())
        return row * toTwips(d_->defaultRowPx);
    int pos = 0;
    for (int r = 0; r < row; ++r)
        pos += RowHeight(r);
    return pos;
}

int FlexGrid::CellLeft()
{
    return toTwips(d_->currentCellRect().left());
}
int FlexGrid::CellTop()
{
    return toTwips(d_->currentCellRect().top());
}
int FlexGrid::CellWidth()
{
    return toTwips(d_->currentCellRect().width());
}
int FlexGrid::CellHeight()
{
    return toTwips(d_->currentCellRect().height());
}

// ---- alignments ----

int FlexGrid::ColAlignment(int col) const
{
    return col >= 0 && col < Cols() ? int(model_->column(col).align) : int(flexAlignGeneral);
}

void FlexGrid::setColAlignment(int col, int align)
{
    if (col < 0 || col >= Cols() || align < 0 || align > 9)
        return;
    model_->column(col).align = std::int8_t(align);
    d_->updateViews();
}

int FlexGrid::FixedAlignment(int col) const
{
    return col >= 0 && col < Cols() ? int(model_->column(col).fixedAlign) : int(flexAlignLeftCenter);
}

void FlexGrid::setFixedAlignment(int col, int align)
{
    if (col < 0 || col >= Cols() || align < 0 || align > 9)
        return;
    model_->column(col).fixedAlign = std::int8_t(align);
    d_->updateViews();
}

int FlexGrid::CellAlignment(int row, int col) const
{
    return model_->contains(row, col) ? model_->alignmentCode(row, col) : flexAlignGeneral;
}

void FlexGrid::setCellAlignment(int row, int col, int align)
{
    if (align < 0 || align > 9)
        return;
    d_->changeFormat(row, col, [&](CellFormat& f) { f.align = std::int8_t(align); });
}

// ---- merging ----

int FlexGrid::MergeCells() const
{
    return d_->mergeCells;
}

void FlexGrid::setMergeCells(int mode)
{
    if (mode < flexMergeNever || mode > flexMergeRestrictAll)
        return;
    d_->mergeCells = mode;
    d_->updateViews();
}

bool FlexGrid::MergeCol(int col) const
{
    return col >= 0 && col < Cols() && model_->column(col).merge;
}

void FlexGrid::setMergeCol(int col, bool merge)
{
    if (col < 0 || col >= Cols())
        return;
    model_->column(col).merge = merge;
    d_->updateViews();
}

bool FlexGrid::MergeRow(int row) const
{
    return row >= 0 && row < Rows() && model_->mergeRow(row);
}

void FlexGrid::setMergeRow(int row, bool merge)
{
    model_->setMergeRow(row, merge);
    d_->updateViews();
}

FlexGrid::Span FlexGrid::mergedSpan(int row, int col) const
{
    if (!model_->contains(row, col))
        return Span{row, row, col, col};
    return d_->span(row, col, 0, Rows() - 1, 0, Cols() - 1);
}

// ---- colours, bold, tick ----

QColor FlexGrid::CellBackColor(int row, int col) const
{
    const auto& f = model_->format(row, col);
    return (f.flags & FlexGridModel::Format::BackSet) ? QColor::fromRgba(f.back) : QColor();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    d_->changeFormat(row, col, [&](CellFormat& f) { setColour(f, CellFormat::BackSet, f.back, color); });
}

QColor FlexGrid::CellForeColor(int row, int col) const
{
    const auto& f = model_->format(row, col);
    return (f.flags & FlexGridModel::Format::ForeSet) ? QColor::fromRgba(f.fore) : QColor();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& color)
{
    d_->changeFormat(row, col, [&](CellFormat& f) { setColour(f, CellFormat::ForeSet, f.fore, color); });
}

QColor FlexGrid::BackColorFixed() const
{
    return d_->fixedBackColor();
}

void FlexGrid::setBackColorFixed(const QColor& color)
{
    d_->backFixed = color;
    d_->updateViews();
}

bool FlexGrid::CellFontBold(int row, int col) const
{
    return model_->format(row, col).flags & FlexGridModel::Format::Bold;
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    d_->changeFormat(row, col, [&](CellFormat& f) { setFlag(f, CellFormat::Bold, bold); });
}

bool FlexGrid::CellTick(int row, int col) const
{
    return model_->format(row, col).flags & FlexGridModel::Format::Tick;
}

void FlexGrid::setCellTick(int row, int col, bool ticked)
{
    d_->changeFormat(row, col, [&](CellFormat& f) { setFlag(f, CellFormat::Tick, ticked); });
}

// ---- scrolling ----

int FlexGrid::TopRow() const
{
    return d_->effectiveTop();
}

void FlexGrid::setTopRow(int row)
{
    d_->scrollTo(row, d_->leftCol);
}

int FlexGrid::LeftCol() const
{
    return d_->effectiveLeft();
}

void FlexGrid::setLeftCol(int col)
{
    d_->scrollTo(d_->topRow, col);
}

bool FlexGrid::RowIsVisible(int row) const
{
    auto g = d_->geometry();
    return d_->rowVisible(row, d_->clampTop(d_->topRow, g), g);
}

bool FlexGrid::ColIsVisible(int col) const
{
    auto g = d_->geometry();
    return d_->colVisible(col, d_->clampLeft(d_->leftCol, g), g);
}

// ---- font, redraw, windows ----

QFont FlexGrid::gridFont() const
{
    return font();
}

void FlexGrid::setGridFont(const QFont& font)
{
    setFont(font);
}

bool FlexGrid::Redraw() const
{
    return d_->redraw;
}

void FlexGrid::setRedraw(bool on)
{
    if (on == d_->redraw)
        return;
    d_->redraw = on;
    setUpdatesEnabled(on);
    if (on) {
        d_->layout();
        d_->updateViews();
    }
}

QWidget* FlexGrid::hWnd() const
{
    return const_cast<FlexGrid*>(this);
}

QTableView* FlexGrid::view() const
{
    return d_->views[Main];
}

int FlexGrid::MouseRow() const
{
    return d_->mouseRow;
}

int FlexGrid::MouseCol() const
{
    return d_->mouseCol;
}

size_t FlexGrid::modelBytes() const
{
    return model_->bytes();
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

void FlexGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xA0, 0xA0, 0xA0));
    if (d_->vbar->isVisible() && d_->hbar->isVisible())
        p.fillRect(QRect(d_->vbar->x(), d_->hbar->y(), d_->vbar->width(), d_->hbar->height()),
                   palette().color(QPalette::Window));
    p.setPen(QColor(0x64, 0x64, 0x64));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FlexGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    d_->layout();
}

void FlexGrid::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        d_->updateDefaultRowHeight();
    else if (e->type() == QEvent::StyleChange)
        d_->layout();
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    QPointer<FlexGrid> alive(this);
    fire(onKeyDown, e->key(), e->modifiers());
    if (!alive)
        return;

    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    auto visibleRow = [&](int r) { return d_->rowPx(r) > 0; };
    auto visibleCol = [&](int c) { return d_->colPx(c) > 0; };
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
    const int fr = FixedRows(), fc = FixedCols(), lastRow = Rows() - 1, lastCol = Cols() - 1;
    // The moving corner: the current cell, or the far corner when extending.
    int r = shift ? d_->rowSel : d_->row;
    int c = shift ? d_->colSel : d_->col;
    bool navigation = true;
    switch (e->key()) {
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
        auto g = d_->geometry();
        int page = 0, sum = 0;
        for (int i = d_->clampTop(d_->topRow, g); i <= lastRow && (sum += d_->rowPx(i)) <= g.scrollH; ++i)
            ++page;
        page = std::max(1, page);
        r = std::clamp(r + (e->key() == Qt::Key_PageDown ? page : -page), std::min(fr, lastRow), lastRow);
        if (e->key() == Qt::Key_PageDown)
            setTopRow(TopRow() + page);
        else
            setTopRow(TopRow() - page);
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
        navigation = false;
        break;
    }
    if (navigation) {
        if (lastRow >= fr && lastCol >= fc && r >= 0 && c >= 0) {
            if (shift && d_->selMode == flexSelectionFree)
                d_->moveTo(d_->row, d_->col, r, c);
            else
                d_->moveTo(r, c, r, c);
            if (alive)
                d_->ensureVisible(r, c);
        }
        e->accept();
        return;
    }

    int keyAscii = 0;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keyAscii = 13;
        break;
    case Qt::Key_Escape:
        keyAscii = 27;
        break;
    case Qt::Key_Backspace:
        keyAscii = 8;
        break;
    default:
        if (ctrl && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
            keyAscii = e->key() - Qt::Key_A + 1;
        else if (!e->text().isEmpty())
            keyAscii = e->text().at(0).unicode();
        break;
    }
    if (keyAscii == 0) {
        e->ignore();
        return;
    }
    fire(onKeyPress, keyAscii);
    if (!alive)
        return;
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
    fire(onMouseDown, buttonCode(e->button()), toTwips(int(e->position().x())), toTwips(int(e->position().y())));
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
    fire(onMouseUp, buttonCode(e->button()), toTwips(int(e->position().x())), toTwips(int(e->position().y())));
    if (alive && click)
        fire(onClick);
    e->accept();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    d_->trackMouse(e->position());
    if (e->button() == Qt::LeftButton) {
        d_->leftDown = true;
        d_->afterDoubleClick = true;
        fire(onDblClick);
    }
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
    fire(onGotFocus);
}

void FlexGrid::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    d_->updateViews();
    fire(onLostFocus);
}
