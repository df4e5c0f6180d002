/*
 * Implements FlexGrid's properties over a FlexGridModel, which holds texts, column and row
 * settings and cell formats, and a Private part, which holds the current cell, selection, scroll
 * position, the drawing views and the scroll bars. Setters write the model, then ask Private to
 * repaint (updateViews) or to re-lay out (layout). Changes to the row or column structure run
 * inside resetAll with a lambda and are followed by afterStructureChange. Writing data rows also
 * widens right-aligned columns to their figures through GridWidths::ColumnFitter, never narrowing
 * them. Sizes are exchanged in twips, converted from pixels with toTwips.
 */
#include "platform/grid/FlexGrid.h"

#include "platform/TextRow.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGridPrivate.h"

#include <QPainter>
#include <QStyle>

namespace {

// The cast back to uint8 is needed because | and & promote to int.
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

} // namespace

// ---------------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent)
    : QWidget(parent), model_(std::make_unique<FlexGridModel>()), d_(std::make_unique<Private>(this, model_.get()))
{
    // A new grid has 2 rows and 2 columns with one fixed of each; the rows exist before fixedRows
    // is set.
    model_->insertRowsAt(0, 2);
    model_->setColCount(2);
    model_->fixedRows = 1;
    model_->fixedCols = 1;

    installAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Four regions, one for each combination of the two flags FlexGridRegion takes.
    const bool parts[4][2] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (int i = 0; i < 4; ++i)
        d_->regions[size_t(i)] = new FlexGridRegion(model_.get(), parts[i][0], parts[i][1]);

    d_->vbar = new QScrollBar(Qt::Vertical, this);
    d_->hbar = new QScrollBar(Qt::Horizontal, this);
    // The bars take no focus, so keys stay with the grid; they stay hidden until layout shows
    // them, and report their events to the grid's filter.
    for (QScrollBar* bar : {d_->vbar, d_->hbar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        bar->installEventFilter(this);
    }
    // While syncingBars is set, a bar's change is not fed back into scrollTo; the other axis keeps
    // its first row or column.
    connect(d_->vbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!d_->syncingBars)
            d_->scrollTo(v, d_->colAxis.first);
    });
    connect(d_->hbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!d_->syncingBars)
            d_->scrollTo(d_->rowAxis.first, v);
    });

    // The default row height is the font's line height plus 4 pixels; RowHeight reports it in
    // twips.
    d_->rowAxis.defaultSize = QFontMetrics(font()).height() + 4;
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
    for (FlexGridRegion*& r : d_->regions) {
        delete r;
        r = nullptr;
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

// Growing appends rows. Shrinking removes rows from the end, and when fewer than FixedRows remain,
// it first lowers fixedRows to the new count: with 1 fixed row, setRows(0) leaves 0 fixed and 0
// rows.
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

// Unlike rows, every column change goes through resetAll; fixedCols is lowered to the new count
// when it would exceed it.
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

// n is clamped to 0..Rows. The current row and the selection move below the fixed rows only while
// a scrollable row remains: with 10 rows, setFixedRows(3) moves row 1 to row 3. The first scrolled
// row moves likewise.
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
    d_->rowAxis.first = std::max(d_->rowAxis.first, n);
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
    d_->colAxis.first = std::max(d_->colAxis.first, n);
    d_->afterStructureChange();
}

// ---- texts ----

QString FlexGrid::TextMatrix(int row, int col) const
{
    return model_->text(row, col);
}

// An out-of-range cell only warns. Only data rows widen, and only the view holding the cell is
// repainted, and only when redraw is on, the grid is visible and the views exist.
void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (!model_->contains(row, col)) {
        qWarning("FlexGrid: no cell (%d, %d) in a grid of %d x %d", row, col, Rows(), Cols());
        return;
    }
    model_->setText(row, col, text);
    // A figure written on its own widens its column as a fill does.
    if (row >= FixedRows())
        d_->widenToFigure(row, col);
    if (d_->redraw && isVisible() && d_->viewsMade())
        d_->viewOfCell(row, col)->update();
}

QString FlexGrid::Text() const
{
    return TextMatrix(d_->row, d_->col);
}

void FlexGrid::setText(const QString& text)
{
    setTextMatrix(d_->row, d_->col, text);
}

// An index of −1 appends. Texts beyond the column count are dropped: "a\tb\tc" in a 2-column grid
// writes a and b. Unlike setTextMatrix and the fills, this does not widen columns.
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

// A negative first row or no rows does nothing; otherwise the written rows widen their figure
// columns.
void FlexGrid::setRowTexts(int firstRow, const std::vector<QStringList>& rows)
{
    if (firstRow < 0 || rows.empty())
        return;
    d_->resetAll([&] { model_->setRowTexts(firstRow, rows); });
    d_->afterStructureChange();
    d_->widenToFigures(firstRow, firstRow + int(rows.size()) - 1);
}

// Skipped: hidden columns (width 0) and alignments below flexAlignRightTop; a General column
// widens only for a text that looks numeric. Default-width columns (−1) do widen. Each call builds
// a fitter, but its shape table is shared, so a shape met before is not measured again.
void FlexGrid::Private::widenToFigure(int r, int c)
{
    const FlexGridModel::Column& column = m->column(c);
    if (column.widthTwips == 0 || column.align < flexAlignRightTop)
        return;
    const QStringView text = m->textView(r, c);
    if (text.isEmpty() || (column.align == flexAlignGeneral && !flexLooksNumeric(text)))
        return;
    GridWidths::ColumnFitter fit(q, q->font());
    fit.fit(c, text);
    fit.widen();
}

// The range is clamped to the data rows; one fitter serves all columns and writes them once at the
// end.
void FlexGrid::Private::widenToFigures(int first, int last)
{
    first = std::max(first, FR());
    last = std::min(last, rows() - 1);
    if (first > last)
        return;
    GridWidths::ColumnFitter fit(q, q->font());
    for (int c = 0; c < cols(); ++c) {
        const FlexGridModel::Column& column = m->column(c);
        // Hidden columns stay hidden; a column aligned left or centred
        // holds no figure drawn aligned right.
        if (column.widthTwips == 0 || column.align < flexAlignRightTop)
            continue;
        const bool general = column.align == flexAlignGeneral;
        for (int r = first; r <= last; ++r) {
            const QStringView text = m->textView(r, c);
            if (!text.isEmpty() && (!general || flexLooksNumeric(text)))
                fit.fit(c, text);
        }
    }
    fit.widen();
}

// Adapts a QStringList producer to writeRows; the list is cleared before each call, so every row
// starts empty.
void FlexGrid::appendRows(const std::function<bool(QStringList& texts)>& next)
{
    QStringList texts;
    writeRows([&](TextRow& row) {
        texts.clear();
        if (!next(texts))
            return false;
        for (const QString& t : std::as_const(texts))
            row.add(t);
        return true;
    });
}

// An empty row is appended before each call to next; the one left when next returns false is
// removed, so a producer of n rows is called n + 1 times. Texts past the last column are dropped,
// but still advance the count.
void FlexGrid::writeRows(const std::function<bool(TextRow& row)>& next)
{
    // The row being written: each text into the next column.
    class Row final : public TextRow {
    public:
        explicit Row(FlexGridModel& m) : m_(m) {}
        void add(QStringView text) override
        {
            if (col_ < m_.cols())
                m_.setLastRowText(col_, text);
            ++col_;
        }
        void start()
        {
            m_.appendEmptyRow();
            col_ = 0;
        }

    private:
        FlexGridModel& m_;
        int col_ = 0;
    };
    const int firstNew = Rows();
    d_->resetAll([&] {
        Row row(*model_);
        for (;;) {
            row.start();
            if (!next(row)) {
                model_->removeRowsAt(model_->rows() - 1, 1);
                break;
            }
        }
        model_->trimCapacity();
    });
    d_->afterStructureChange();
    // When nothing was added, first exceeds last and nothing widens.
    d_->widenToFigures(firstNew, Rows() - 1);
}

// ---- current cell and selection ----

int FlexGrid::Row() const
{
    return d_->row;
}

// Setting the row collapses the selection onto the new current cell; an out-of-range row only
// warns.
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

// Out of range is ignored silently; the current cell stays, and only the selection's far corner
// moves.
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
    // A stored −1 means the default width, reported as DefaultColPx in twips; setColWidth stores
    // any negative width as −1, and 0 hides the column.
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
    d_->updateViews();
    d_->layout();
}

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        return 0;
    int tw = model_->rowHeightTwips(row);
    return tw < 0 ? toTwips(d_->rowAxis.defaultSize) : tw;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= Rows())
        return;
    model_->setRowHeightTwips(row, twips);
    d_->updateViews();
    d_->layout();
}

// The sum of the widths before col; a col past the end gives the total width.
int FlexGrid::ColPos(int col) const
{
    int pos = 0;
    for (int c = 0; c < col && c < Cols(); ++c)
        pos += ColWidth(c);
    return pos;
}

// row is clamped to 0..Rows. With uniform heights of 20 px, row 5 gives 5 × toTwips(20) without
// the loop.
int FlexGrid::RowPos(int row) const
{
    row = std::clamp(row, 0, Rows());
    if (d_->rowAxis.uniform())
        return row * toTwips(d_->rowAxis.defaultSize);
    int pos = 0;
    for (int r = 0; r < row; ++r)
        pos += RowHeight(r);
    return pos;
}

// The current cell's pixel rectangle, converted to twips.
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

// Alignment codes 0 to 9 are kept; others are ignored.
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

// Modes outside flexMergeNever..flexMergeRestrictAll are ignored.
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

// ---- colours, bold, tick ----

QColor FlexGrid::CellBackColor(int row, int col) const
{
    // Without BackSet, the colour is invalid, matching what setColour stores for an invalid
    // colour.
    const auto& f = model_->format(row, col);
    return (f.flags & FlexGridModel::Format::BackSet) ? QColor::fromRgba(f.back) : QColor();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    d_->changeFormat(row, col, [&](CellFormat& f) { setColour(f, CellFormat::BackSet, f.back, color); });
}

void FlexGrid::copyRowFormats(int from, int to)
{
    // Out-of-range rows, or a row copied onto itself, do nothing.
    if (from < 0 || to < 0 || from >= Rows() || to >= Rows() || from == to)
        return;
    model_->copyRowFormats(from, to);
    d_->updateViews();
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

Draw::Picture FlexGrid::CellPicture(int row, int col) const
{
    if (!model_->contains(row, col))
        return Draw::Picture::None;
    return Draw::Picture(model_->format(row, col).picture);
}

void FlexGrid::setCellPicture(int row, int col, Draw::Picture picture)
{
    d_->changeFormat(row, col, [&](CellFormat& f) { f.picture = std::uint8_t(picture); });
}

QImage FlexGrid::CellImage(int row, int col) const
{
    if (!model_->contains(row, col))
        return QImage();
    return model_->image(model_->format(row, col).image);
}

void FlexGrid::setCellImage(int row, int col, const QImage& image)
{
    if (!model_->contains(row, col))
        return;
    // The image goes into the model's store; the cell's format keeps only its id.
    const std::uint32_t id = model_->addImage(image);
    d_->changeFormat(row, col, [&](CellFormat& f) { f.image = id; });
}

qint64 FlexGrid::RowData(int row) const
{
    return row >= 0 && row < Rows() ? model_->rowData(row) : 0;
}

void FlexGrid::setRowData(int row, qint64 value)
{
    model_->setRowData(row, value);
}

qint64 FlexGrid::ColData(int col) const
{
    return col >= 0 && col < Cols() ? model_->column(col).data : 0;
}

void FlexGrid::setColData(int col, qint64 value)
{
    if (col >= 0 && col < Cols())
        model_->column(col).data = value;
}

// A tick is the cell's picture; clearing it removes the picture only when that picture is the
// tick, so other pictures survive.
bool FlexGrid::CellTick(int row, int col) const
{
    return CellPicture(row, col) == Draw::Picture::Tick;
}

void FlexGrid::setCellTick(int row, int col, bool ticked)
{
    if (ticked)
        setCellPicture(row, col, Draw::Picture::Tick);
    else if (CellTick(row, col))
        setCellPicture(row, col, Draw::Picture::None);
}

// ---- scrolling ----

int FlexGrid::TopRow() const
{
    return d_->effectiveTop();
}

void FlexGrid::setTopRow(int row)
{
    // The first scrolled column stays; setLeftCol likewise keeps the first scrolled row.
    d_->scrollTo(row, d_->colAxis.first);
}

int FlexGrid::LeftCol() const
{
    return d_->effectiveLeft();
}

void FlexGrid::setLeftCol(int col)
{
    d_->scrollTo(d_->rowAxis.first, col);
}

bool FlexGrid::RowIsVisible(int row) const
{
    // Recomputed from the grid's current geometry on every call.
    auto g = d_->geometry();
    return d_->rowsIn(g).shown(row, g.scrollH);
}

bool FlexGrid::ColIsVisible(int col) const
{
    auto g = d_->geometry();
    return d_->colsIn(g).shown(col, g.scrollW);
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

bool FlexGrid::WordWrap() const
{
    return d_->wordWrap;
}

void FlexGrid::setWordWrap(bool on)
{
    d_->wordWrap = on;
    d_->updateViews();
}

bool FlexGrid::Redraw() const
{
    return d_->redraw;
}

void FlexGrid::setRedraw(bool on)
{
    // Setting the same value does nothing. Turning redraw back on re-lays out and repaints
    // everything, since updates were disabled while it was off.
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
    // The grid itself is its window; const_cast lets the const getter return it.
    return const_cast<FlexGrid*>(this);
}

FlexGridView* FlexGrid::view() const
{
    // The views are made on first request, then the main one is returned.
    d_->makeViews();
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
