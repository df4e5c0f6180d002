#include "platform/grid/FlexGridPrivate.h"

#include "platform/KeptPictures.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QVarLengthArray>
#include <optional>
#include <utility>
#include <vector>

// The views: the four parts, what a cell looks like and how it is drawn,
// and the grid's own events of showing, sizing and painting.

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
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent reset(q, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    }
}

void FlexGrid::Private::updateViews()
{
    if (!redraw || !viewsMade())
        return;
    for (FlexGridView* v : views)
        v->update();
}

namespace {

// A cell's key, made on the stack: a list's window shows hundreds of cells.
using CellKey = QVarLengthArray<QChar, 128>;

// The key of a kept cell picture: every input of drawGround and drawText.
void makeCellKey(CellKey& key, const CellFace& face, const QFont& font, QStringView text)
{
    const auto add = [&key](QStringView part) { key.append(part.data(), part.size()); };
    add(u"c:");
    add(QStringView(reinterpret_cast<const QChar*>(&face), qsizetype(sizeof(CellFace) / sizeof(QChar))));
    add(Platform::fontCode(font));
    add(text);
}

void drawGround(QPainter* to, const QRect& at, const CellFace& face)
{
    to->fillRect(at, QColor::fromRgba(face.back));
    // The rules as filled strips, the same pixels as drawn lines at less
    // cost.
    const QColor rule = QColor::fromRgba(face.rule);
    if (face.rightRule)
        to->fillRect(QRect(at.right(), at.top(), 1, at.height()), rule);
    if (face.bottomRule)
        to->fillRect(QRect(at.left(), at.bottom(), at.width(), 1), rule);
}

void drawText(QPainter* to, const QRect& at, const CellFace& face, const QFont& gridFont, QStringView text)
{
    if (text.isEmpty())
        return;
    const Qt::Alignment a = Qt::Alignment(face.alignment);
    QFont font = gridFont;
    if (face.bold)
        font.setBold(true);
    to->setFont(font);
    to->setPen(QColor::fromRgba(face.fore));
    QRect textRect = at.adjusted(FlexGrid::TextMarginLeft, 1, -FlexGrid::TextMarginRight, -2);
    QString shown = text.toString();
    // A left-aligned text too long for its cell says so at its end; one
    // aligned otherwise is drawn smaller rather than lose its start, and
    // a centred one too long even so (a caption) keeps its start too.
    if (!face.wordWrap && !shown.contains(QLatin1Char('\n'))) {
        if (!(a & (Qt::AlignRight | Qt::AlignHCenter))) {
            const QFontMetrics metrics(font);
            if (metrics.horizontalAdvance(shown) > textRect.width())
                shown = metrics.elidedText(shown, Qt::ElideRight, textRect.width());
        } else {
            const QFont smaller = figureFont(font, shown, textRect.width());
            to->setFont(smaller);
            const QFontMetrics metrics(smaller);
            if ((a & Qt::AlignHCenter) && metrics.horizontalAdvance(shown) > textRect.width())
                shown = metrics.elidedText(shown, Qt::ElideRight, textRect.width());
        }
    }
    to->drawText(textRect, int(a | (face.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine)), shown);
}

} // namespace

std::optional<CellLook> FlexGrid::Private::lookOf(const FlexGridView* v, const QRect& rect, int r, int c) const
{
    if (!m->contains(r, c))
        return std::nullopt;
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
    CellLook look;
    look.single = s.firstRow == s.lastRow && s.firstCol == s.lastCol;
    look.run = rect;
    if (!look.single) {
        int y0 = v->rowViewportPosition(s.firstRow - ro);
        int y1 = v->rowViewportPosition(s.lastRow - ro) + v->rowHeight(s.lastRow - ro);
        int x0 = v->columnViewportPosition(s.firstCol - co);
        int x1 = v->columnViewportPosition(s.lastCol - co) + v->columnWidth(s.lastCol - co);
        look.run = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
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
    look.text = m->textView(s.firstRow, s.firstCol);
    look.font = q->font();
    CellFace& face = look.face;
    face.width = rect.width();
    face.height = rect.height();
    face.back = bg.rgba();
    face.fore = fg.rgba();
    face.rule = (fixed ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0)).rgba();
    face.alignment =
        look.text.isEmpty() ? 0 : qint32(flexQtAlignment(m->alignmentCode(s.firstRow, s.firstCol), look.text));
    face.bold = (f.flags & FlexGridModel::Format::Bold) ? 1 : 0;
    face.wordWrap = wordWrap ? 1 : 0;
    face.rightRule = c >= s.lastCol ? 1 : 0;
    face.bottomRule = r >= s.lastRow ? 1 : 0;
    look.picture = f.picture;
    look.image = f.image ? &m->image(f.image) : nullptr;
    look.focus = current && !fixed && q->hasFocus();
    look.focusPen = highlight ? fg.rgba() : QColor(Qt::black).rgba();
    return look;
}

void FlexGrid::Private::paintCell(QPainter* p, const QRect& rect, const CellLook& look)
{
    const auto drawFocus = [&] {
        if (look.focus) {
            QPen pen{QColor::fromRgba(look.focusPen)};
            pen.setStyle(Qt::DotLine);
            p->setPen(pen);
            p->drawRect(look.run.adjusted(1, 1, -2, -2));
        }
    };
    // A plain cell of text is kept as a picture.
    if (look.single && !look.picture && !look.image && !look.text.isEmpty() && Platform::keepsPictures(p)) {
        CellKey key;
        makeCellKey(key, look.face, look.font, look.text);
        Platform::paintKept(p, rect, QStringView(key.constData(), key.size()), [&](QPainter& to, const QRect& at) {
            drawGround(&to, at, look.face);
            drawText(&to, at, look.face, look.font, look.text);
        });
        drawFocus();
        return;
    }
    p->save();
    p->setClipRect(rect);
    drawGround(p, rect, look.face);
    if (look.picture)
        Draw::paintPicture(*p, QRectF(look.run), Draw::Picture(look.picture), QColor::fromRgba(look.face.fore));
    if (look.image) {
        QSize size = look.image->size();
        if (size.width() > look.run.width() || size.height() > look.run.height())
            size.scale(look.run.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(look.run.center());
        p->drawImage(target, *look.image);
    }
    drawText(p, look.run, look.face, look.font, look.text);
    drawFocus();
    p->restore();
}

FlexGridView::FlexGridView(FlexGrid* grid, FlexGridRegion* region, QWidget* parent)
    : QWidget(parent), grid_(grid), region_(region)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The cells and the ground beyond them fill all it covers.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

FlexGrid::Private& FlexGridView::inner(FlexGrid* grid)
{
    return *grid->d_;
}

int FlexGridView::rowHeight(int row) const
{
    return grid_->d_->rowAxis.size(region_->firstRow() + row);
}

int FlexGridView::columnWidth(int col) const
{
    return grid_->d_->colAxis.size(region_->firstCol() + col);
}

namespace {

// A part's sections on one axis: the fixed ones from the start, or the
// scrolled ones from the first shown, numbered within the part.
struct PartAxis {
    const FlexGridSections& s;
    bool fixedPart;

    int start() const { return fixedPart ? 0 : s.fixedLength(); }
    int firstIndex() const { return fixedPart ? 0 : s.fixedCount(); }
    int position(int index) const { return s.positionOf(firstIndex() + index) - start(); }
    int at(int px) const
    {
        if (px < 0)
            return -1;
        const int i = s.indexAt(start() + px);
        if (i < 0 || (fixedPart && i >= s.fixedCount()))
            return -1;
        return i - firstIndex();
    }
    // The part's sections a stretch of pixels crosses, by their grid index.
    std::vector<FlexGridSections::Place> placesIn(int from, int to, int& length) const
    {
        const int begin = fixedPart ? 0 : std::max(s.first, s.fixedCount());
        const int end = fixedPart ? s.fixedCount() : s.count();
        return s.placesIn(begin, end, from, to, length);
    }
};

} // namespace

int FlexGridView::rowViewportPosition(int row) const
{
    return PartAxis{grid_->d_->rowAxis, region_->fixedRowPart()}.position(row);
}

int FlexGridView::columnViewportPosition(int col) const
{
    return PartAxis{grid_->d_->colAxis, region_->fixedColPart()}.position(col);
}

int FlexGridView::rowAt(int y) const
{
    return PartAxis{grid_->d_->rowAxis, region_->fixedRowPart()}.at(y);
}

int FlexGridView::columnAt(int x) const
{
    return PartAxis{grid_->d_->colAxis, region_->fixedColPart()}.at(x);
}

void FlexGridView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRegion& region = e->region();
    const QRect area = region.boundingRect();
    const FlexGrid::Private* d = grid_->d_.get();
    // The columns and rows in the region, their places found once; the
    // cells end where the last column and row do, or go on past the region.
    int cellsW = 0, cellsH = 0;
    const auto columns = PartAxis{d->colAxis, region_->fixedColPart()}.placesIn(area.left(), area.right(), cellsW);
    const auto rows = PartAxis{d->rowAxis, region_->fixedRowPart()}.placesIn(area.top(), area.bottom(), cellsH);
    // The ground beyond the last row and column, once: under the cells it
    // would only be drawn over.
    const QColor grey(0xA0, 0xA0, 0xA0);
    for (const QRect& r : region - QRect(0, 0, cellsW, cellsH))
        p.fillRect(r, grey);
    const bool oneRect = region.rectCount() == 1;
    for (const auto& r : rows)
        for (const auto& c : columns) {
            const QRect rect(c.at, r.at, c.size, r.size);
            if (!oneRect && !region.intersects(rect))
                continue;
            if (const std::optional<CellLook> look = d->lookOf(this, rect, r.index, c.index))
                FlexGrid::Private::paintCell(&p, rect, *look);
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
