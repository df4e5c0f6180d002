#include "platform/grid/FlexGridPrivate.h"

#include "platform/KeptPictures.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QVarLengthArray>
#include <utility>
#include <vector>

// The views: geometry, scrolling, header sync and painting of the cells.

bool FlexGrid::Private::rowsFit(int first, int height) const
{
    if (uniformRows())
        return qint64(rows() - first) * defaultRowPx <= height;
    qint64 sum = 0;
    for (int r = first; r < rows(); ++r)
        if ((sum += rowPx(r)) > height)
            return false;
    return true;
}

bool FlexGrid::Private::colsFit(int first, int width) const
{
    qint64 sum = 0;
    for (int c = first; c < cols(); ++c)
        if ((sum += colPx(c)) > width)
            return false;
    return true;
}

FlexGrid::Private::Geometry FlexGrid::Private::geometry() const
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

int FlexGrid::Private::lastTop(int height) const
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

int FlexGrid::Private::lastLeft(int width) const
{
    if (cols() <= FC())
        return FC();
    int t = cols() - 1;
    qint64 sum = colPx(t);
    while (t - 1 >= FC() && sum + colPx(t - 1) <= width)
        sum += colPx(--t);
    return t;
}

bool FlexGrid::Private::rowVisible(int r, int top, const Geometry& g) const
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

bool FlexGrid::Private::colVisible(int c, int left, const Geometry& g) const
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

void FlexGrid::Private::makeViews()
{
    if (viewsMade())
        return;
    for (int i = 0; i < 4; ++i)
        views[size_t(i)] = new FlexGridView(q, regions[size_t(i)], q);
    // Under the scroll bars and anything else the grid holds.
    for (int i = 3; i >= 0; --i)
        views[size_t(i)]->lower();
    layout();
}

void FlexGrid::Private::insertRows(int at, int n)
{
    if (n <= 0)
        return;
    resetAll([&] { m->insertRowsAt(at, n); });
    afterStructureChange();
}

void FlexGrid::Private::removeRows(int at, int n)
{
    if (n <= 0)
        return;
    resetAll([&] {
        m->removeRowsAt(at, n);
        m->fixedRows = std::min(m->fixedRows, m->rows());
    });
    afterStructureChange();
}

void FlexGrid::Private::afterStructureChange()
{
    auto clampTo = [](int& x, int count) { x = std::clamp(x, 0, std::max(0, count - 1)); };
    clampTo(row, rows());
    clampTo(rowSel, rows());
    clampTo(col, cols());
    clampTo(colSel, cols());
    // The current cell is a scrollable one wherever there is one: a list
    // cut to its header and filled again starts on its first row.
    if (rows() > FR()) {
        row = std::max(row, FR());
        rowSel = std::max(rowSel, FR());
    }
    if (cols() > FC()) {
        col = std::max(col, FC());
        colSel = std::max(colSel, FC());
    }
    // Other rows stand where the chosen one stood: none is chosen.
    chosenRow = -1;
    layout();
}

void FlexGrid::Private::updateViews()
{
    if (!redraw || !viewsMade())
        return;
    for (FlexGridView* v : views)
        v->update();
}

void FlexGrid::Private::layout()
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
    for (int i = 0; i < 4 && viewsMade(); ++i) {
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

void FlexGrid::Private::syncBars(const Geometry& g)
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

void FlexGrid::Private::applyScroll()
{
    if (!viewsMade())
        return;
    const int top = topRow > FR() && topRow - FR() < regions[Main]->rowCount() ? topRow - FR() : 0;
    const int left = leftCol > FC() && leftCol - FC() < regions[Main]->columnCount() ? leftCol - FC() : 0;
    views[Corner]->setFirst(0, 0);
    views[Top]->setFirst(0, left);
    views[Left]->setFirst(top, 0);
    views[Main]->setFirst(top, left);
}

void FlexGrid::Private::scrollTo(int top, int left)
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

void FlexGrid::Private::ensureVisible(int r, int c)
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

QRect FlexGrid::Private::currentCellRect()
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

void FlexGrid::Private::updateDefaultRowHeight()
{
    int px = QFontMetrics(q->font()).height() + 4;
    if (px == defaultRowPx)
        return;
    defaultRowPx = px;
    updateViews();
    layout();
}

namespace {

// What a plain cell's picture depends on besides its text, in the key of
// the kept pictures.
struct CellLook {
    qint32 width, height;
    QRgb back, fore, rule;
    qint32 flags; // alignment, bold, word wrap, rules
};
static_assert(sizeof(CellLook) == 24, "a look with no padding");

// A cell's key, made on the stack: a list's window shows hundreds of cells.
using CellKey = QVarLengthArray<QChar, 128>;

void makeCellKey(CellKey& key, const CellLook& look, const QFont& font, QStringView text)
{
    const auto add = [&key](QStringView part) { key.append(part.data(), part.size()); };
    add(u"c:");
    add(QStringView(reinterpret_cast<const QChar*>(&look), qsizetype(sizeof(CellLook) / sizeof(QChar))));
    add(Platform::fontCode(font));
    add(text);
}

} // namespace

void FlexGrid::Private::paintCell(QPainter* p, FlexGridView* v, const QRect& rect, int r, int c) const
{
    if (!m->contains(r, c))
        return;
    const int ro = v->region()->firstRow(), co = v->region()->firstCol();
    const bool fixed = r < FR() || c < FC();

    Span s{r, r, c, c};
    if (mergingActive()) {
        // Only the part of a run in view matters for drawing.
        int vh = v->height(), vw = v->width();
        int rLo = v->rowAt(0), rHi = v->rowAt(vh - 1);
        int cLo = v->columnAt(0), cHi = v->columnAt(vw - 1);
        rLo = rLo < 0 ? ro : ro + rLo;
        rHi = rHi < 0 ? ro + v->region()->rowCount() - 1 : ro + rHi;
        cLo = cLo < 0 ? co : co + cLo;
        cHi = cHi < 0 ? co + v->region()->columnCount() - 1 : co + cHi;
        s = span(r, c, std::min(rLo, r), std::max(rHi, r), std::min(cLo, c), std::max(cHi, c));
    }
    const bool single = s.firstRow == s.lastRow && s.firstCol == s.lastCol;
    QRect spanRect = rect;
    if (!single) {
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

    QColor bg = (f.flags & FlexGridModel::Format::BackSet) ? QColor::fromRgba(f.back)
                : fixed                                    ? fixedBackColor()
                                                           : QColor(Qt::white);
    QColor fg = (f.flags & FlexGridModel::Format::ForeSet) ? QColor::fromRgba(f.fore) : QColor(Qt::black);
    if (highlight) {
        const QPalette& pal = q->palette();
        bg = pal.color(QPalette::Active, QPalette::Highlight);
        fg = pal.color(QPalette::Active, QPalette::HighlightedText);
    }
    const QColor rule = fixed ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0);
    const bool rightRule = c >= s.lastCol, bottomRule = r >= s.lastRow;
    QStringView text = m->textView(s.firstRow, s.firstCol);
    const Qt::Alignment a =
        text.isEmpty() ? Qt::Alignment() : flexQtAlignment(m->alignmentCode(s.firstRow, s.firstCol), text);
    const bool bold = f.flags & FlexGridModel::Format::Bold;

    const auto drawGround = [&](QPainter* to, const QRect& at) {
        to->fillRect(at, bg);
        // The rules as filled strips, the same pixels as drawn lines at less
        // cost.
        if (rightRule)
            to->fillRect(QRect(at.right(), at.top(), 1, at.height()), rule);
        if (bottomRule)
            to->fillRect(QRect(at.left(), at.bottom(), at.width(), 1), rule);
    };
    const auto drawText = [&](QPainter* to, const QRect& at) {
        if (text.isEmpty())
            return;
        QFont font = q->font();
        if (bold)
            font.setBold(true);
        to->setFont(font);
        to->setPen(fg);
        QRect textRect = at.adjusted(TextMarginLeft, 1, -TextMarginRight, -2);
        QString shown = text.toString();
        // A left-aligned text too long for its cell says so at its end; one
        // aligned otherwise is drawn smaller rather than lose its start.
        if (!wordWrap && !shown.contains(QLatin1Char('\n'))) {
            if (!(a & (Qt::AlignRight | Qt::AlignHCenter))) {
                const QFontMetrics metrics(font);
                if (metrics.horizontalAdvance(shown) > textRect.width())
                    shown = metrics.elidedText(shown, Qt::ElideRight, textRect.width());
            } else {
                to->setFont(figureFont(font, shown, textRect.width()));
            }
        }
        to->drawText(textRect, int(a | (wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine)), shown);
    };
    const auto drawFocus = [&] {
        if (current && !fixed && q->hasFocus()) {
            QPen pen(highlight ? fg : QColor(Qt::black));
            pen.setStyle(Qt::DotLine);
            p->setPen(pen);
            p->drawRect(spanRect.adjusted(1, 1, -2, -2));
        }
    };

    // A plain cell of text is kept as a picture.
    if (single && !f.picture && !f.image && !text.isEmpty() && Platform::keepsPictures(p)) {
        CellLook look{};
        look.width = rect.width();
        look.height = rect.height();
        look.back = bg.rgba();
        look.fore = fg.rgba();
        look.rule = rule.rgba();
        look.flags = int(a) | (bold ? 1 << 20 : 0) | (wordWrap ? 1 << 21 : 0) | (rightRule ? 1 << 22 : 0) |
                     (bottomRule ? 1 << 23 : 0);
        CellKey key;
        makeCellKey(key, look, q->font(), text);
        Platform::paintKept(p, rect, QStringView(key.constData(), key.size()), [&](QPainter& to, const QRect& at) {
            drawGround(&to, at);
            drawText(&to, at);
        });
        drawFocus();
    } else {
        p->save();
        p->setClipRect(rect);
        drawGround(p, rect);
        if (f.picture)
            Draw::paintPicture(*p, QRectF(spanRect), Draw::Picture(f.picture), fg);
        if (f.image) {
            const QImage& img = m->image(f.image);
            QSize size = img.size();
            if (size.width() > spanRect.width() || size.height() > spanRect.height())
                size.scale(spanRect.size(), Qt::KeepAspectRatio);
            QRect target(QPoint(0, 0), size);
            target.moveCenter(spanRect.center());
            p->drawImage(target, img);
        }
        drawText(p, spanRect);
        drawFocus();
        p->restore();
    }
}

FlexGridView::FlexGridView(FlexGrid* grid, FlexGridRegion* region, QWidget* parent)
    : QWidget(parent), grid_(grid), region_(region)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The cells and the ground beyond them fill all it covers.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FlexGridView::setFirst(int row, int col)
{
    firstRow_ = row;
    firstCol_ = col;
    update();
}

int FlexGridView::rowHeight(int row) const
{
    return std::max(0, grid_->d_->rowPx(region_->firstRow() + row));
}

int FlexGridView::columnWidth(int col) const
{
    return std::max(0, grid_->d_->colPx(region_->firstCol() + col));
}

namespace {

// How far section `to` starts from section `first`, the sections `size`
// long: negative when `to` comes first.
template <class Size> int distance(int first, int to, Size size)
{
    int d = 0;
    for (int i = first; i < to; ++i)
        d += size(i);
    for (int i = to; i < first; ++i)
        d -= size(i);
    return d;
}

} // namespace

int FlexGridView::rowViewportPosition(int row) const
{
    const FlexGrid::Private* d = grid_->d_.get();
    if (d->uniformRows())
        return (row - firstRow_) * d->defaultRowPx;
    return distance(firstRow_, row, [this](int r) { return rowHeight(r); });
}

int FlexGridView::columnViewportPosition(int col) const
{
    return distance(firstCol_, col, [this](int c) { return columnWidth(c); });
}

int FlexGridView::rowAt(int y) const
{
    const FlexGrid::Private* d = grid_->d_.get();
    const int n = region_->rowCount();
    if (y < 0)
        return -1;
    if (d->uniformRows() && d->defaultRowPx > 0) {
        const qint64 r = firstRow_ + qint64(y / d->defaultRowPx);
        return r < n ? int(r) : -1;
    }
    qint64 end = 0;
    for (int r = firstRow_; r < n; ++r)
        if (y < (end += rowHeight(r)))
            return r;
    return -1;
}

int FlexGridView::columnAt(int x) const
{
    const int n = region_->columnCount();
    if (x < 0)
        return -1;
    qint64 end = 0;
    for (int c = firstCol_; c < n; ++c)
        if (x < (end += columnWidth(c)))
            return c;
    return -1;
}

void FlexGridView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRegion& region = e->region();
    const QRect area = region.boundingRect();
    // The columns and rows in the region, their places found once; the
    // cells end where the last column and row do, or go on past the region.
    struct Place {
        int index, at, size;
    };
    const auto placesIn = [](int first, int count, int from, int to, auto size, int& end) {
        std::vector<Place> places;
        end = 0;
        for (int i = first; i < count && end <= to; ++i) {
            const int px = size(i);
            if (px > 0 && end + px > from)
                places.push_back({i, end, px});
            end += px;
        }
        return places;
    };
    int cellsW = 0, cellsH = 0;
    const std::vector<Place> columns = placesIn(
        firstCol_, region_->columnCount(), area.left(), area.right(), [this](int c) { return columnWidth(c); }, cellsW);
    const std::vector<Place> rows = placesIn(
        firstRow_, region_->rowCount(), area.top(), area.bottom(), [this](int r) { return rowHeight(r); }, cellsH);
    // The ground beyond the last row and column, once: under the cells it
    // would only be drawn over.
    const QColor grey(0xA0, 0xA0, 0xA0);
    for (const QRect& r : region - QRect(0, 0, cellsW, cellsH))
        p.fillRect(r, grey);
    const bool oneRect = region.rectCount() == 1;
    const FlexGrid::Private* d = grid_->d_.get();
    const int r0 = region_->firstRow(), c0 = region_->firstCol();
    for (const Place& r : rows)
        for (const Place& c : columns) {
            const QRect rect(c.at, r.at, c.size, r.size);
            if (oneRect || region.intersects(rect))
                d->paintCell(&p, this, rect, r0 + r.index, c0 + c.index);
        }
}

void FlexGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xA0, 0xA0, 0xA0));
    if (d_->vbar->isVisible() && d_->hbar->isVisible())
        p.fillRect(QRect(d_->vbar->x(), d_->hbar->y(), d_->vbar->width(), d_->hbar->height()),
                   palette().color(QPalette::Window));
    // The border as four filled strips: a drawn line of a window's height is
    // blended row by row.
    const QColor border(0x64, 0x64, 0x64);
    const QRect r = rect();
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), border);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), border);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), border);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), border);
}

// A grid on a page not yet opened makes its views when it is first shown;
// any other grid when its window is shown or drawn.
bool FlexGrid::event(QEvent* e)
{
    if (e->type() == QEvent::Polish && !d_->viewsMade()) {
        bool onHiddenPage = false;
        for (const QWidget* w = this; w && !onHiddenPage; w = w->isWindow() ? nullptr : w->parentWidget())
            onHiddenPage = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (!onHiddenPage)
            d_->makeViews();
    }
    return QWidget::event(e);
}

void FlexGrid::showEvent(QShowEvent* e)
{
    d_->makeViews();
    QWidget::showEvent(e);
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
