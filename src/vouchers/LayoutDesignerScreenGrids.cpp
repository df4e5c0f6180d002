// The designer's grids over its model: the layout's items shown row by
// row, the cells entered into the layout, and the page objects kept in step.
#include "vouchers/LayoutDesignerScreen.h"

#include "platform/App.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"

#include <algorithm>
#include <cmath>

namespace Vouchers {

namespace {

// The templates (element 0) new items are copied from.
DesignLine lineTemplate()
{
    // Element 0 of lines, which addLine copies, so a new line starts from (10.58, 5.82) to (65.09,
    // 5.82) mm with width 1.
    return DesignLine{10.58, 5.82, 65.09, 5.82, 1};
}

// Element 0 of texts and fields: both use 9-point 宋体, and only the field template sets a width
// (10.05 mm); addText and addField copy it and then give it a placeholder caption.
DesignLabel labelTemplate(ItemKind kind)
{
    DesignLabel l;
    if (kind == ItemKind::Text) {
        l.left = 6.09;
        l.top = 4.23;
    } else {
        l.left = 5.82;
        l.top = 4.23;
        l.width = 10.05;
    }
    l.font = Draw::Font{QStringLiteral("宋体"), 9, false};
    return l;
}

// A stored size of 0 or less is drawn in 9 points, as the prints draw it;
// its cell keeps the stored value.
Draw::Font drawnFont(const QString& name, double size, bool bold)
{
    // Example: a stored size of 0 or -1 gives 9, and a stored 12 gives 12.
    return Draw::Font{name, size > 0 ? size : 9, bold};
}

} // namespace

// The templates are pushed first, so element r of each vector belongs to grid row r and row 0
// stays the grids' fixed header.
DesignerModel::DesignerModel(FlexGrid* lineGrid, FlexGrid* textGrid, FlexGrid* fieldGrid)
    : lineGrid_(lineGrid), textGrid_(textGrid), fieldGrid_(fieldGrid)
{
    lines.push_back(lineTemplate());
    texts.push_back(labelTemplate(ItemKind::Text));
    fields.push_back(labelTemplate(ItemKind::Field));
}

// Field leaves the switch and falls to the final return, so any kind other than Line or Text gets
// the field grid.
FlexGrid* DesignerModel::grid(ItemKind kind) const
{
    switch (kind) {
    case ItemKind::Line:
        return lineGrid_;
    case ItemKind::Text:
        return textGrid_;
    case ItemKind::Field:
        break;
    }
    return fieldGrid_;
}

// Each grid keeps only its fixed header row and column, and its last column gets width 0, which
// hides it.
void DesignerModel::setUpGrids()
{
    for (ItemKind kind : {ItemKind::Line, ItemKind::Text, ItemKind::Field}) {
        FlexGrid* g = grid(kind);
        g->setFormatString(designFormatString(kind));
        g->setRows(1);
        g->setFixedRows(1);
        g->setFixedCols(1);
        for (int c = 0; c < g->Cols(); ++c)
            g->setFixedAlignment(c, flexAlignCenterCenter);
        g->setColWidth(g->Cols() - 1, 0);
    }
    layout = DesignedLayout{};
    // Caption columns keep the width from the format string; Millimetres columns widen to fit
    // "100.00" and FieldNames columns to fit every field name.
    for (ItemKind kind : {ItemKind::Line, ItemKind::Text, ItemKind::Field})
        for (int c = 0; c < columnCount(kind); ++c)
            switch (designColumn(kind, c).fit) {
            case ColumnFit::Caption:
                break;
            case ColumnFit::Millimetres:
                showWhole(*grid(kind), c, {QStringLiteral("100.00")});
                break;
            case ColumnFit::FieldNames:
                showWhole(*grid(kind), c, QStringList(fieldNames().begin(), fieldNames().end()));
                break;
            }
}

// Each text is measured in both of the grid's fonts and the larger width is kept; 8 pixels of
// padding are added, and the column only ever widens.
void DesignerModel::showWhole(FlexGrid& grid, int column, const QStringList& texts)
{
    int twips = 0;
    for (const QString& text : texts)
        twips = std::max({twips, GridWidths::textTwips(grid.font(), text, GridWidths::Measure::WholePixels),
                          GridWidths::textTwips(grid.gridFont(), text, GridWidths::Measure::WholePixels)});
    twips += Platform::toTwips(8);
    grid.setColWidth(column, std::max(grid.ColWidth(column), twips));
}

// Resizing to 1 keeps each template at element 0 and drops every page object.
void DesignerModel::clearObjects()
{
    lines.resize(1);
    texts.resize(1);
    fields.resize(1);
}

// Only the grids and the layout are reset; the page objects stay until clearObjects runs.
void DesignerModel::clearGrids()
{
    for (FlexGrid* g : {lineGrid_, textGrid_, fieldGrid_})
        g->setRows(1);
    layout = DesignedLayout{};
}

// Clears one kind in all three places at once, so its grid rows, layout entries and objects stay
// matched.
void DesignerModel::clearKind(ItemKind kind)
{
    grid(kind)->setRows(1);
    layout.clear(kind);
    if (kind == ItemKind::Line)
        lines.resize(1);
    else
        labels(kind).resize(1);
}

// Grid row r reads layout entry r-1, so the header row 0 and rows past the end return an empty
// string.
QString DesignerModel::cell(ItemKind kind, int row, int column) const
{
    if (row < 1 || row > layout.count(kind))
        return QString();
    return layout.cell(kind, row - 1, column);
}

void DesignerModel::enter(ItemKind kind, int row, int column, const QString& text)
{
    if (row < 1 || row > layout.count(kind))
        return;
    layout.enter(kind, row - 1, column, text);
    // Column 0 shows the text as given; other columns show what the layout holds after the entry.
    grid(kind)->setTextMatrix(row, column, column == 0 ? text : layout.cell(kind, row - 1, column));
}

void DesignerModel::showRow(ItemKind kind, int row)
{
    FlexGrid* g = grid(kind);
    for (int c = 0; c < g->Cols(); ++c)
        g->setTextMatrix(row, c, layout.cell(kind, row - 1, c));
}

// The layout's new index plus one is the grid row: appending to an empty kind gives index 0, row
// 1, and 2 grid rows, and the new row becomes current.
int DesignerModel::appendRow(ItemKind kind, const QStringList& cells)
{
    const int row = layout.append(kind, cells) + 1;
    FlexGrid* g = grid(kind);
    g->setRows(row + 1);
    g->setRow(row);
    showRow(kind, row);
    return row;
}

void DesignerModel::appendLine(const LayoutLine& l)
{
    appendRow(ItemKind::Line, storedCells(l));
    // The grid row and the object are added together, so element r still matches row r.
    lines.push_back(DesignLine{l.x1, l.y1, l.x2, l.y2, l.width});
}

void DesignerModel::appendText(const LayoutText& t)
{
    appendRow(ItemKind::Text, storedCells(t));
    DesignLabel l;
    l.caption = t.text;
    l.left = t.left;
    l.top = t.top;
    l.font = drawnFont(t.fontName, t.fontSize, t.bold);
    texts.push_back(l);
}

void DesignerModel::appendField(const LayoutField& f)
{
    appendRow(ItemKind::Field, storedCells(f));
    DesignLabel l;
    l.caption = f.name;
    l.left = f.left;
    l.top = f.top;
    l.font = drawnFont(f.fontName, f.fontSize, f.bold);
    // Sized once to its caption, then held at the stored width.
    l.autoSize = false;
    l.width = f.width;
    fields.push_back(l);
}

// Copies the line template, shows its coordinates with two decimals and its width as an integer,
// and leaves the last cell empty.
int DesignerModel::addLine()
{
    const DesignLine t = lines.front();
    const int row = appendRow(ItemKind::Line, {twoDecimals(t.x1), twoDecimals(t.y1), twoDecimals(t.x2),
                                               twoDecimals(t.y2), QString::number(t.width), QString()});
    lines.push_back(t);
    return row;
}

// autoSize is set so the label sizes itself to the placeholder caption.
int DesignerModel::addText()
{
    DesignLabel l = texts.front();
    l.caption = textPlaceholder();
    l.autoSize = true;
    const int row = appendRow(ItemKind::Text, {l.caption, twoDecimals(l.left), twoDecimals(l.top), l.font.name,
                                               shortestNumber(l.font.size), boldCell(l.font.bold), QString()});
    texts.push_back(l);
    return row;
}

int DesignerModel::addField()
{
    DesignLabel l = fields.front();
    l.caption = fieldPlaceholder();
    l.autoSize = true;
    // The cells are given in the field grid's column order, and the last cell is left empty as in
    // addLine and addText.
    const int row = appendRow(ItemKind::Field, {l.caption, twoDecimals(l.left), twoDecimals(l.top),
                                                twoDecimals(l.width), QStringLiteral("1"), l.font.name,
                                                shortestNumber(l.font.size), boldCell(l.font.bold), QString()});
    fields.push_back(l);
    return row;
}

// Copies the layout entry for grid row `row` into object `row`. A line's width is rounded half
// away from zero (1.5 gives 2); a text takes only its caption and position, so its font is left as
// it was.
void DesignerModel::applyEditedRow(ItemKind kind, int row)
{
    const auto i = static_cast<size_t>(row - 1);
    switch (kind) {
    case ItemKind::Line: {
        const DesignedLine& d = layout.lines[i];
        DesignLine& l = lines[static_cast<size_t>(row)];
        l.x1 = d.x1.value;
        l.y1 = d.y1.value;
        l.x2 = d.x2.value;
        l.y2 = d.y2.value;
        l.width = static_cast<int>(std::lround(d.width.value));
        break;
    }
    case ItemKind::Text: {
        const DesignedText& d = layout.texts[i];
        DesignLabel& l = texts[static_cast<size_t>(row)];
        l.caption = d.text;
        l.left = d.left.value;
        l.top = d.top.value;
        break;
    }
    case ItemKind::Field: {
        const DesignedField& d = layout.fields[i];
        DesignLabel& l = fields[static_cast<size_t>(row)];
        l.autoSize = false;
        l.left = d.left.value;
        l.top = d.top.value;
        l.width = d.width.value;
        break;
    }
    }
}

// The font comes from the layout, but a stored size of 0 or less keeps the base label's size
// instead of the 9 points drawnFont uses.
DesignLabel DesignerModel::labelFromRow(ItemKind kind, int row, const DesignLabel& base) const
{
    DesignLabel l = base;
    const auto i = static_cast<size_t>(row - 1);
    const DesignedFont& font = layout.font(kind, row - 1);
    l.font.name = font.name;
    l.font.size = font.size.value > 0 ? font.size.value : base.font.size;
    l.font.bold = font.bold;
    if (kind == ItemKind::Text) {
        const DesignedText& d = layout.texts[i];
        l.caption = d.text;
        l.left = d.left.value;
        l.top = d.top.value;
    } else {
        const DesignedField& d = layout.fields[i];
        l.caption = d.name;
        l.left = d.left.value;
        l.top = d.top.value;
        l.autoSize = false;
        l.width = d.width.value;
    }
    return l;
}

// Lines carry no font, so copying the edited values is enough for them; labels are rebuilt with
// their font.
void DesignerModel::applyWholeRow(ItemKind kind, int row)
{
    if (kind == ItemKind::Line) {
        applyEditedRow(kind, row);
        return;
    }
    std::vector<DesignLabel>& v = labels(kind);
    v[static_cast<size_t>(row)] = labelFromRow(kind, row, v[static_cast<size_t>(row)]);
}

// `rows` counts the header, so valid rows are 1 to rows-1. Example: with 3 items (rows 4),
// removing row 2 takes layout entry 1 out, redraws row 2 from the layout, leaves 3 rows, and moves
// a current row of 3 back to 2.
void DesignerModel::remove(ItemKind kind, int row)
{
    FlexGrid* g = grid(kind);
    const int rows = g->Rows();
    if (row < 1 || row >= rows)
        return;
    layout.remove(kind, row - 1);
    if (rows == 2) {
        g->setRows(1);
    } else {
        for (int r = row; r < rows - 1; ++r)
            showRow(kind, r);
        g->setRows(rows - 1);
        if (g->Row() >= rows - 1)
            g->setRow(rows - 2);
    }
    // The object of the last index goes; the moved rows are drawn anew.
    if (kind == ItemKind::Line)
        lines.pop_back();
    else
        labels(kind).pop_back();
    // After the last object is popped, each moved row is copied into its object again so that
    // element r matches row r; when the only row went, the loop does not run.
    for (int r = row; r < g->Rows(); ++r)
        applyWholeRow(kind, r);
}

// Stores the grab point in mm (twips divided by DragTwipsPerMm), and dragHandle_ -1 marks a label
// drag; the label index is used as its grid row.
void DesignerModel::startLabelDrag(ItemKind kind, int index, double xTwips, double yTwips)
{
    dragging_ = true;
    dragKind_ = kind;
    dragIndex_ = index;
    dragHandle_ = -1;
    dragX_ = xTwips / DragTwipsPerMm;
    dragY_ = yTwips / DragTwipsPerMm;
    grid(kind)->setRow(index);
}

// The new left is the old left plus the pointer's offset from the grab point. The pointer is
// measured from the label's own corner, so the grab point stays fixed as the label moves: grabbed
// at 2 mm with the pointer now at 5 mm, a left of 10 becomes 13.
bool DesignerModel::dragLabel(double xTwips, double yTwips)
{
    if (!dragging_ || dragHandle_ >= 0)
        return false;
    DesignLabel& l = labels(dragKind_)[static_cast<size_t>(dragIndex_)];
    l.left = xTwips / DragTwipsPerMm + l.left - dragX_;
    l.top = yTwips / DragTwipsPerMm + l.top - dragY_;
    const int row = grid(dragKind_)->Row();
    const bool text = dragKind_ == ItemKind::Text;
    enter(dragKind_, row, text ? TextL : FieldL, twoDecimals(l.left));
    enter(dragKind_, row, text ? TextT : FieldT, twoDecimals(l.top));
    return true;
}

// Each handle is a HandleMm square centred on its end of the line, so its corner lies half a
// handle up and left of the point.
void DesignerModel::placeHandles(int row)
{
    const DesignLine& l = lines[static_cast<size_t>(row)];
    handleLeft = {l.x1 - HandleMm / 2, l.x2 - HandleMm / 2};
    handleTop = {l.y1 - HandleMm / 2, l.y2 - HandleMm / 2};
}

// Unlike startLabelDrag, the line's row is not stored; dragHandle reads the line grid's current
// row.
void DesignerModel::startHandleDrag(int handle, double xMm, double yMm)
{
    dragging_ = true;
    dragHandle_ = handle;
    dragX_ = xMm;
    dragY_ = yMm;
}

// The handle always moves, but an out-of-range current row leaves the line untouched and still
// returns true. All four coordinate cells are entered, even though only one end changed.
bool DesignerModel::dragHandle(double xMm, double yMm)
{
    if (!dragging_ || dragHandle_ < 0)
        return false;
    const auto h = static_cast<size_t>(dragHandle_);
    handleLeft[h] += xMm - dragX_;
    handleTop[h] += yMm - dragY_;
    const int row = lineGrid_->Row();
    if (row < 1 || row >= static_cast<int>(lines.size()))
        return true;
    DesignLine& l = lines[static_cast<size_t>(row)];
    if (h == 0) {
        l.x1 = handleLeft[h] + HandleMm / 2;
        l.y1 = handleTop[h] + HandleMm / 2;
    } else {
        l.x2 = handleLeft[h] + HandleMm / 2;
        l.y2 = handleTop[h] + HandleMm / 2;
    }
    enter(ItemKind::Line, row, LineX1, twoDecimals(l.x1));
    enter(ItemKind::Line, row, LineY1, twoDecimals(l.y1));
    enter(ItemKind::Line, row, LineX2, twoDecimals(l.x2));
    enter(ItemKind::Line, row, LineY2, twoDecimals(l.y2));
    return true;
}

// ids[i] goes to grid row i+1, so each list must follow its grid's order; ids past the row count
// are dropped by enter's range check.
void DesignerModel::setIds(const std::vector<qint64>& lineIds, const std::vector<qint64>& textIds,
                           const std::vector<qint64>& fieldIds)
{
    auto write = [this](ItemKind kind, int column, const std::vector<qint64>& ids) {
        for (size_t i = 0; i < ids.size(); ++i)
            enter(kind, static_cast<int>(i) + 1, column, QString::number(ids[i]));
    };
    write(ItemKind::Line, LineId, lineIds);
    write(ItemKind::Text, TextId, textIds);
    write(ItemKind::Field, FieldId, fieldIds);
}

} // namespace Vouchers
