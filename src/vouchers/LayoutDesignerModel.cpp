// The designer's items kept with their grids' rows, and every change of
// them shown in the grid and on the page.
#include "vouchers/LayoutDesignerModel.h"

#include "platform/App.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/ListColumns.h"

#include <algorithm>

namespace Vouchers {

namespace {

// Writes the items' cells into a grid cut back to its header row.
template <class Item> void writeItems(FlexGrid& grid, const std::vector<Item>& items)
{
    // With no items the grid is left as it is, which is a grid with only its header row.
    if (items.empty())
        return;
    std::vector<QStringList> texts;
    texts.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        QStringList cells;
        for (int c = 0; c < grid.Cols(); ++c)
            cells << cellOf(items[i], c, static_cast<int>(i) + 1);
        texts.push_back(cells);
    }
    // The rows are written from the first row under the fixed rows.
    grid.setRowTexts(grid.FixedRows(), texts);
}

// The template of the kept rows' kind.
const DesignedLine& templateOf(const Forms::KeptRows<DesignedLine>&)
{
    // One overload per item kind, chosen by the kept rows' type, so that add can stay one generic
    // lambda.
    return itemTemplates().line;
}

const DesignedText& templateOf(const Forms::KeptRows<DesignedText>&)
{
    return itemTemplates().text;
}

const DesignedField& templateOf(const Forms::KeptRows<DesignedField>&)
{
    return itemTemplates().field;
}

} // namespace

DesignerModel::DesignerModel(FlexGrid* lineGrid, FlexGrid* textGrid, FlexGrid* fieldGrid)
    : lines_(lineGrid, 0), texts_(textGrid, 0), fields_(fieldGrid, 0)
{
}

// Serves both const and non-const models, since Self carries the constness into `f`, and returns
// whatever `f` returns.
template <class Self, class F> decltype(auto) DesignerModel::withRows(Self& self, ItemKind kind, F&& f)
{
    switch (kind) {
    case ItemKind::Line:
        return f(self.lines_);
    case ItemKind::Text:
        return f(self.texts_);
    case ItemKind::Field:
        // Field leaves the switch, so it and any other value reach the one return after it, which
        // uses the fields.
        break;
    }
    return f(self.fields_);
}

FlexGrid* DesignerModel::grid(ItemKind kind) const
{
    return withRows(*this, kind, [](const auto& rows) { return rows.grid(); });
}

void DesignerModel::setUpGrids()
{
    for (ItemKind kind : {ItemKind::Line, ItemKind::Text, ItemKind::Field}) {
        FlexGrid* g = grid(kind);
        Forms::setHeaders(*g, designHeaders(kind));
        Forms::headerRowOnly(*g, 1);
        // Caption columns keep their header width; millimetre columns are widened for "100.00" and
        // the field-name column for the longest field name.
        for (int c = 0; c < g->Cols(); ++c) {
            switch (designColumn(kind, c).fit) {
            case ColumnFit::Caption:
                break;
            case ColumnFit::Millimetres:
                showWhole(*g, c, {QStringLiteral("100.00")});
                break;
            case ColumnFit::FieldNames:
                showWhole(*g, c, QStringList(fieldNames().begin(), fieldNames().end()));
                break;
            }
        }
        // The last column is zero wide, which hides the ID column.
        g->setColWidth(g->Cols() - 1, 0);
    }
    // Leaves every grid with no items and has the page redraw each kind.
    clear();
}

// Measures each text in both the grid's font and its grid font, takes the widest, and adds 8
// pixels in twips. The column is never narrowed: a 1500-twip column stays 1500 even when the texts
// need less.
void DesignerModel::showWhole(FlexGrid& grid, int column, const QStringList& texts)
{
    int twips = 0;
    for (const QString& text : texts)
        twips = std::max({twips, GridWidths::textTwips(grid.font(), text, GridWidths::Measure::WholePixels),
                          GridWidths::textTwips(grid.gridFont(), text, GridWidths::Measure::WholePixels)});
    twips += Platform::toTwips(8);
    grid.setColWidth(column, std::max(grid.ColWidth(column), twips));
}

int DesignerModel::count(ItemKind kind) const
{
    return withRows(*this, kind, [](const auto& rows) { return rows.size(); });
}

bool DesignerModel::holds(ItemKind kind, int row) const
{
    return withRows(*this, kind, [row](const auto& rows) { return rows.holds(row); });
}

qint64 DesignerModel::id(ItemKind kind, int row) const
{
    return withRows(*this, kind, [row](const auto& rows) { return rows.at(row).id; });
}

const DesignedFont& DesignerModel::font(ItemKind kind, int row) const
{
    // Text reads the texts; every other kind reads the fields.
    return kind == ItemKind::Text ? text(row).font : field(row).font;
}

DesignedLayout DesignerModel::layout() const
{
    return DesignedLayout{lines_.rows(), texts_.rows(), fields_.rows()};
}

DesignLabel DesignerModel::drawnLabel(ItemKind kind, int row) const
{
    // The border shows only while the (kind, row) pair is in marked_.
    DesignLabel l = kind == ItemKind::Text ? drawnItem(text(row)) : drawnItem(field(row));
    l.border = marked_.count({kind, row}) != 0;
    return l;
}

// Converts each stored record to an item, replaces the kept rows, and has writeItems refill the
// grid under its header.
template <class Item, class Stored>
void DesignerModel::load(Forms::KeptRows<Item>& rows, const std::vector<Stored>& stored)
{
    std::vector<Item> items;
    items.reserve(stored.size());
    for (const Stored& s : stored)
        items.push_back(designedItem(s));
    rows.setRows(std::move(items), writeItems<Item>);
    // Rows() - 1 is the last grid row, which holds the last item.
    if (!rows.empty())
        rows.grid()->setRow(rows.grid()->Rows() - 1);
}

void DesignerModel::load(const std::vector<LayoutLine>& stored)
{
    load(lines_, stored);
    // Row 0 has the page redraw every line.
    changed(ItemKind::Line, 0);
}

void DesignerModel::load(const std::vector<LayoutText>& stored)
{
    // Marks of the replaced kind point at rows that no longer hold the same items, so they go.
    // Lines are never marked, so the lines' loader has none to drop.
    std::erase_if(marked_, [](const auto& m) { return m.first == ItemKind::Text; });
    load(texts_, stored);
    changed(ItemKind::Text, 0);
}

void DesignerModel::load(const std::vector<LayoutField>& stored)
{
    std::erase_if(marked_, [](const auto& m) { return m.first == ItemKind::Field; });
    load(fields_, stored);
    changed(ItemKind::Field, 0);
}

void DesignerModel::clear()
{
    // Marks are cleared before the rows, so none of the redraws that follow shows a border.
    marked_.clear();
    for (ItemKind kind : {ItemKind::Line, ItemKind::Text, ItemKind::Field}) {
        withRows(*this, kind, [](auto& rows) { rows.clear(); });
        changed(kind, 0);
    }
}

int DesignerModel::add(ItemKind kind)
{
    // Appends a copy of the kind's template and returns its grid row.
    const int row = withRows(*this, kind, [](auto& rows) { return rows.append(templateOf(rows)); });
    grid(kind)->setRow(row);
    show(kind, row);
    // show redraws the new object alone; the row-0 change then has the whole kind redrawn.
    changed(kind, 0);
    return row;
}

void DesignerModel::remove(ItemKind kind, int row)
{
    // A row outside the items is ignored.
    if (!holds(kind, row))
        return;
    withRows(*this, kind, [row](auto& rows) { rows.removeRow(row); });
    // The marks below move up with their rows.
    std::set<std::pair<ItemKind, int>> marks;
    // For example, removing row 2 of a kind marked at rows 1, 2 and 3 keeps 1, drops 2 and turns 3
    // into 2. Marks of the other kinds are unchanged.
    for (const auto& [k, r] : marked_)
        if (k != kind || r < row)
            marks.insert({k, r});
        else if (r > row)
            marks.insert({k, r - 1});
    marked_ = std::move(marks);
    changed(kind, 0);
}

QString DesignerModel::cell(ItemKind kind, int row, int column) const
{
    return withRows(*this, kind, [row, column](const auto& rows) {
        // Rows outside the items show an empty string.
        return rows.holds(row) ? cellOf(rows.at(row), column, row) : QString();
    });
}

void DesignerModel::enter(ItemKind kind, int row, int column, const QString& text)
{
    if (!holds(kind, row))
        return;
    // The text is parsed into the item, and show then rewrites the whole row from the item, so the
    // cell shows the parsed value and not the typed text.
    withRows(*this, kind, [&](auto& rows) { enterInto(rows.at(row), column, text); });
    show(kind, row);
}

void DesignerModel::enter(ItemKind kind, int row, std::initializer_list<std::pair<ItemPart, QString>> cells)
{
    if (!holds(kind, row))
        return;
    withRows(*this, kind, [&](auto& rows) {
        for (const auto& [part, text] : cells)
            enterInto(rows.at(row), columnOf(kind, part), text);
    });
    show(kind, row);
}

void DesignerModel::show(ItemKind kind, int row)
{
    FlexGrid* g = grid(kind);
    for (int c = 0; c < g->Cols(); ++c)
        g->setTextMatrix(row, c, cell(kind, row, c));
    changed(kind, row);
}

void DesignerModel::changed(ItemKind kind, int row)
{
    // Without a callback, changes reach the grid but not the page.
    if (onChanged)
        onChanged(kind, row);
}

void DesignerModel::mark(ItemKind kind, int row)
{
    // Lines, rows outside the items and rows already marked cause no redraw.
    if (kind == ItemKind::Line || !holds(kind, row) || !marked_.insert({kind, row}).second)
        return;
    changed(kind, row);
}

void DesignerModel::unmarkAll()
{
    // The set is emptied before the redraws, so each one is drawn without its border.
    const std::set<std::pair<ItemKind, int>> marks = std::exchange(marked_, {});
    for (const auto& [kind, row] : marks)
        changed(kind, row);
}

void DesignerModel::startLabelDrag(ItemKind kind, int row, double xTwips, double yTwips)
{
    if (!holds(kind, row))
        return;
    dragging_ = true;
    dragKind_ = kind;
    dragRow_ = row;
    // A handle of -1 marks this drag as a label drag; dragHandle then refuses it.
    dragHandle_ = -1;
    // Twips become millimetres; the press point is kept as the reference for every move.
    dragX_ = xTwips / DragTwipsPerMm;
    dragY_ = yTwips / DragTwipsPerMm;
    const DesignLabel l = drawnLabel(kind, row);
    dragLeft_ = l.left;
    dragTop_ = l.top;
    grid(kind)->setRow(row);
}

bool DesignerModel::dragLabel(double xTwips, double yTwips)
{
    if (!dragging_ || dragHandle_ >= 0 || !holds(dragKind_, dragRow_))
        return false;
    // The pointer is measured from the label's corner, which moves with the label, so the offset
    // from the press point is the step. For example, press 10 mm in, move to 12 mm: the label
    // moves 2 mm and the pointer is again 10 mm from its corner.
    dragLeft_ += xTwips / DragTwipsPerMm - dragX_;
    dragTop_ += yTwips / DragTwipsPerMm - dragY_;
    // The cells show two decimals, but dragLeft_ and dragTop_ stay unrounded so that small steps
    // add up.
    enter(dragKind_, dragRow_, {{ItemPart::Left, twoDecimals(dragLeft_)}, {ItemPart::Top, twoDecimals(dragTop_)}});
    return true;
}

void DesignerModel::placeHandles(int row)
{
    const DesignLine l = drawnLine(row);
    // Subtracting half a handle centres each square on its end of the line.
    handleLeft = {l.x1 - HandleMm / 2, l.x2 - HandleMm / 2};
    handleTop = {l.y1 - HandleMm / 2, l.y2 - HandleMm / 2};
}

void DesignerModel::startHandleDrag(int handle, double xMm, double yMm)
{
    dragging_ = true;
    dragHandle_ = handle;
    dragX_ = xMm;
    dragY_ = yMm;
}

bool DesignerModel::dragHandle(double xMm, double yMm)
{
    // Only handle drags; a label drag has a handle of -1.
    if (!dragging_ || dragHandle_ < 0)
        return false;
    const auto h = static_cast<size_t>(dragHandle_);
    // Each move adds the pointer's offset from the press point to the handle's corner.
    handleLeft[h] += xMm - dragX_;
    handleTop[h] += yMm - dragY_;
    const int row = grid(ItemKind::Line)->Row();
    // With no line current, the handle still moves but nothing is entered.
    if (!holds(ItemKind::Line, row))
        return true;
    DesignLine l = drawnLine(row);
    (h == 0 ? l.x1 : l.x2) = handleLeft[h] + HandleMm / 2;
    (h == 0 ? l.y1 : l.y2) = handleTop[h] + HandleMm / 2;
    // All four ends are entered together, so both ends come back from the cells in their
    // two-decimal form.
    enter(ItemKind::Line, row,
          {{ItemPart::X1, twoDecimals(l.x1)},
           {ItemPart::Y1, twoDecimals(l.y1)},
           {ItemPart::X2, twoDecimals(l.x2)},
           {ItemPart::Y2, twoDecimals(l.y2)}});
    return true;
}

} // namespace Vouchers
