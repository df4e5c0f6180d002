/*
 * Places the grid's four panes and two scroll bars inside the border, and works out scrolling
 * limits. It splits the space into a fixed corner, a fixed top strip, a fixed left strip and a
 * scrolling body. geometry() computes sizes and which bars are needed from the row and column
 * axes. layout() applies them, or only marks layoutPending while redraw is off. scrollTo and
 * ensureVisible change the first shown row and column, then sync the bars.
 */
#include "platform/grid/FlexGridPrivate.h"

#include <QStyle>

// Where the grid's parts and scroll bars go, and scrolling: the rows and
// columns themselves are placed by their sections.

FlexGrid::Private::Geometry FlexGrid::Private::geometry() const
{
    Geometry g;
    g.innerW = std::max(0, q->width() - 2 * Border);
    g.innerH = std::max(0, q->height() - 2 * Border);
    g.fixedH = rowAxis.fixedLength();
    g.fixedW = colAxis.fixedLength();
    int ext = q->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, q);
    bool vb = false, hb = false;
    // Each bar takes room from the other, so the need for each is settled over up to three passes.
    // The vertical test uses the last pass's horizontal bar, and the horizontal test uses this
    // pass's vertical bar. The loop stops early once both agree.
    for (int pass = 0; pass < 3; ++pass) {
        bool nvb = !rowAxis.fits(FR(), g.innerH - g.fixedH - (hb ? ext : 0));
        bool nhb = !colAxis.fits(FC(), g.innerW - g.fixedW - (nvb ? ext : 0));
        if (nvb == vb && nhb == hb)
            break;
        vb = nvb;
        hb = nhb;
    }
    g.vbar = vb;
    g.hbar = hb;
    // The scrolled area is what remains after the fixed part and any bar, never negative.
    g.scrollH = std::max(0, g.innerH - g.fixedH - (hb ? ext : 0));
    g.scrollW = std::max(0, g.innerW - g.fixedW - (vb ? ext : 0));
    // The largest first row or column that still fills the scrolled area; this is the bars'
    // maximum.
    g.maxTop = rowAxis.lastFirst(g.scrollH);
    g.maxLeft = colAxis.lastFirst(g.scrollW);
    return g;
}

void FlexGrid::Private::layout()
{
    if (!redraw) {
        layoutPending = true;
        return;
    }
    layoutPending = false;
    Geometry g = geometry();
    rowAxis.first = rowsIn(g).first;
    colAxis.first = colsIn(g).first;
    // The fixed part is clipped to the inner area, so the other panes never start outside it.
    int fw = std::min(g.fixedW, g.innerW);
    int fh = std::min(g.fixedH, g.innerH);
    const QRect rects[4] = {
        QRect(Border, Border, fw, fh),
        QRect(Border + fw, Border, g.scrollW, fh),
        QRect(Border, Border + fh, fw, g.scrollH),
        QRect(Border + fw, Border + fh, g.scrollW, g.scrollH),
    };
    // A pane is shown only when it has room and its region has both rows and columns. setVisible
    // runs only when the state differs.
    for (int i = 0; i < 4 && viewsMade(); ++i) {
        views[i]->setGeometry(rects[i]);
        bool show = !rects[i].isEmpty() && regions[i]->rowCount() > 0 && regions[i]->columnCount() > 0;
        if (views[i]->isHidden() == show)
            views[i]->setVisible(show);
    }
    int ext = q->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, q);
    // Each bar is shortened by the other's width when both are shown.
    vbar->setGeometry(Border + g.innerW - ext, Border, ext, g.innerH - (g.hbar ? ext : 0));
    hbar->setGeometry(Border, Border + g.innerH - ext, g.innerW - (g.vbar ? ext : 0), ext);
    if (vbar->isHidden() == g.vbar)
        vbar->setVisible(g.vbar);
    if (hbar->isHidden() == g.hbar)
        hbar->setVisible(g.hbar);
    syncBars(g);
    updateViews();
    q->update();
}

void FlexGrid::Private::syncBars(const Geometry& g)
{
    // Marks the bars' range and value changes below as coming from this sync.
    syncingBars = true;
    vbar->setRange(FR(), std::max(FR(), g.maxTop));
    // With uniform rows, one page is the number of whole rows that fit. For example, scrollH 200
    // and row size 20 give 10; otherwise the step is one row.
    vbar->setPageStep(std::max(1, rowAxis.uniform() ? g.scrollH / rowAxis.defaultSize : 1));
    vbar->setValue(rowAxis.first);
    hbar->setRange(FC(), std::max(FC(), g.maxLeft));
    hbar->setPageStep(1);
    hbar->setValue(colAxis.first);
    syncingBars = false;
}

void FlexGrid::Private::scrollTo(int top, int left)
{
    Geometry g = geometry();
    int t = rowAxis.clampFirst(top, g.scrollH);
    int l = colAxis.clampFirst(left, g.scrollW);
    // The clamped values are stored even when nothing changed.
    bool changed = t != rowsIn(g).first || l != colsIn(g).first;
    rowAxis.first = t;
    colAxis.first = l;
    if (!changed)
        return;
    if (redraw) {
        syncBars(g);
        updateViews();
    } else {
        // While redraw is off, the bars are synced by the next layout.
        layoutPending = true;
    }
}

void FlexGrid::Private::ensureVisible(int r, int c)
{
    Geometry g = geometry();
    scrollTo(rowsIn(g).firstShowing(r, g.scrollH), colsIn(g).firstShowing(c, g.scrollW));
}

QRect FlexGrid::Private::currentCellRect()
{
    ensureVisible(row, col);
    Geometry g = geometry();
    const int x = Border + colsIn(g).positionOf(col);
    const int y = Border + rowsIn(g).positionOf(row);
    // A cell outside the model gives an empty rectangle at its position.
    if (!m->contains(row, col))
        return QRect(x, y, 0, 0);
    return QRect(x, y, colPx(col), rowPx(row));
}

void FlexGrid::Private::updateDefaultRowHeight()
{
    int px = QFontMetrics(q->font()).height() + 4;
    // An unchanged height skips the repaint and relayout.
    if (px == rowAxis.defaultSize)
        return;
    rowAxis.defaultSize = px;
    updateViews();
    layout();
}
