#pragma once
// The layout the designer edits, with its three grids and what its page
// draws: each kind's items are kept with the rows of its grid (the item of
// grid row r), every change goes through enter, and the grid row and the
// page object are then drawn anew from the item.

#include "platform/grid/KeptRows.h"
#include "vouchers/LayoutDesigner.h"

#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

class FlexGrid;

namespace Vouchers {

class DesignerModel {
public:
    DesignerModel(FlexGrid* lineGrid, FlexGrid* textGrid, FlexGrid* fieldGrid);

    FlexGrid* grid(ItemKind kind) const;

    // What the page draws anew after a change: the object of a kind's grid
    // row, or with row 0 every object of the kind (rows added, removed or
    // replaced).
    std::function<void(ItemKind kind, int row)> onChanged;

    // Header rows, centred headers, the ID column hidden; no items.
    void setUpGrids();
    // Widens a column of a grid to show each of the texts whole (the field
    // names, or "100.00" in a millimetre column).
    static void showWhole(FlexGrid& grid, int column, const QStringList& texts);

    // The items, by grid row.
    int count(ItemKind kind) const;
    bool holds(ItemKind kind, int row) const;
    const DesignedLine& line(int row) const { return lines_.at(row); }
    const DesignedText& text(int row) const { return texts_.at(row); }
    const DesignedField& field(int row) const { return fields_.at(row); }
    // An item's ID, 0 while it is not stored; the font of a text or field.
    qint64 id(ItemKind kind, int row) const;
    const DesignedFont& font(ItemKind kind, int row) const;
    // The items as a save writes them.
    DesignedLayout layout() const;

    // The page objects, drawn from the items: a line, and a text's or
    // field's label with its selection border.
    DesignLine drawnLine(int row) const { return drawnItem(line(row)); }
    DesignLabel drawnLabel(ItemKind kind, int row) const;

    // Stored items in place of a kind's items (the loaders); the last row
    // is the grid's current row.
    void load(const std::vector<LayoutLine>& stored);
    void load(const std::vector<LayoutText>& stored);
    void load(const std::vector<LayoutField>& stored);
    // No items of any kind.
    void clear();
    // A new item from the kind's template at the end; its row, the grid's
    // current row.
    int add(ItemKind kind);
    // Removes an item; the rows below move up.
    void remove(ItemKind kind, int row);

    // What a cell shows, and the one way the items change: cells entered,
    // parsed into the item, its row and page object shown from it. The
    // cells are given by column (the grid's) or by what they hold (a drag,
    // the font dialog).
    QString cell(ItemKind kind, int row, int column) const;
    void enter(ItemKind kind, int row, int column, const QString& text);
    void enter(ItemKind kind, int row, std::initializer_list<std::pair<ItemPart, QString>> cells);

    // The selection borders of texts and fields: set by choosing an item in
    // its grid, kept until a click on the page takes them all off.
    void mark(ItemKind kind, int row);
    void unmarkAll();

    // Label drags, pointer in twips from the label's corner: the label's
    // row becomes its grid's current row, and each move enters L and T
    // ("0.00"); false while no label drag is under way.
    void startLabelDrag(ItemKind kind, int row, double xTwips, double yTwips);
    bool dragLabel(double xTwips, double yTwips);
    // Handles of the selected line: left and top in mm.
    std::array<double, 2> handleLeft{};
    std::array<double, 2> handleTop{};
    // Centres both handles on the ends of the line of `row`.
    void placeHandles(int row);
    void startHandleDrag(int handle, double xMm, double yMm);
    // Moves the handle and with it that end of the line of the line grid's
    // current row, entering X1..Y2 ("0.00").
    bool dragHandle(double xMm, double yMm);
    void endDrag() { dragging_ = false; }

private:
    // Calls `f` with the kept rows of a kind (of a const model, or not).
    template <class Self, class F> static decltype(auto) withRows(Self& self, ItemKind kind, F&& f);
    template <class Item, class Stored> void load(Forms::KeptRows<Item>& rows, const std::vector<Stored>& stored);
    // Shows an item's cells in its grid row, and has the page draw it.
    void show(ItemKind kind, int row);
    void changed(ItemKind kind, int row);

    Forms::KeptRows<DesignedLine> lines_;
    Forms::KeptRows<DesignedText> texts_;
    Forms::KeptRows<DesignedField> fields_;
    std::set<std::pair<ItemKind, int>> marked_;

    bool dragging_ = false;
    ItemKind dragKind_ = ItemKind::Text;
    int dragRow_ = 0;
    int dragHandle_ = 0;
    double dragX_ = 0, dragY_ = 0;
    // Where the dragged label is, unrounded: its cells show it to 0.01 mm.
    double dragLeft_ = 0, dragTop_ = 0;
};

} // namespace Vouchers
