// The bill-manager settings: the grids of the departments and bill types a
// group manages, their cell editors and pickers.

#include "bills/settings/BillManagerScreen.h"

#include "bills/settings/BillManagerScreenParts.h"
#include "bills/settings/ManagerGroups.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/CellEditor.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Connection.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

using namespace BillsSettings;
using namespace BillsSettings::ManagerParts;
using namespace Forms;
using Platform::toPixels;
using Platform::toTwips;

namespace {

Side tableSide(int which)
{
    // Only DeptSide picks the departments table; any other value, TypeSide included, picks the
    // bill types.
    return which == frm票据管理人员设置::DeptSide ? Side::Departments : Side::BillTypes;
}

// The columns of a side's grid under its header: the number, the
// department or bill type, the stored row's ID (hidden). The first two
// widths follow the grid's own width.
ListColumns<GridRow> managedColumns(const QString& header)
{
    // A row not yet stored has ID 0 and gets an empty ID cell, so only stored rows show a key in
    // the hidden column.
    return {
        {QStringLiteral("序 "), flexAlignGeneral, WidthRule::kept(),
         [](const GridRow&, int n) { return Forms::numberText(n); }},
        {header, flexAlignLeftCenter, WidthRule::kept(), [](const GridRow& r, int) { return r.text; }},
        {QString(), flexAlignGeneral, WidthRule::fixed(0),
         [](const GridRow& r, int) { return r.id ? QString::number(r.id) : QString(); }},
    };
}

} // namespace

// ---- Managed departments and bill types ------------------------------------

void frm票据管理人员设置::prepareGrid(int which, const QString& header)
{
    GridSide& s = sides_[static_cast<size_t>(which)];
    FlexGrid* grid = s.grid;
    // The columns are kept on the side because later cell writes, such as the one in pick, format
    // through them.
    s.columns = managedColumns(header);
    grid->setGridFont(font());
    setHeaders(*grid, s.columns, {.width = HeaderSetUp::Width::Kept});
    headerRowOnly(*grid, 1);
    // The blanks of the header make the display column as wide as the grid
    // beside the number column and a scroll bar.
    const auto whole = GridWidths::Measure::WholePixels;
    // The number column is its header's text width plus 240 twips. The text column fills what is
    // left of the grid after the number column, a scroll bar and 60 twips, but is never narrower
    // than its header plus 120. For example, a 4000-twip grid with a 600-twip number column and a
    // 255-twip scroll bar leaves 3085.
    int number = GridWidths::textTwips(font(), s.columns[ColNumber].header, whole) + 240;
    int scrollBar = toTwips(grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    grid->setColWidth(ColNumber, number);
    grid->setColWidth(ColText, std::max(GridWidths::textTwips(font(), header, whole) + 120,
                                        toTwips(grid->width()) - number - scrollBar - 60));
}

void frm票据管理人员设置::管理部门列表(int group)
{
    loadGrid(DeptSide, group);
}

void frm票据管理人员设置::管理票据类型列表(int group)
{
    loadGrid(TypeSide, group);
}

// Replaces the side's rows with the group's stored rows and moves the current row to the last data
// row. Row 0 is the header, so with three rows that is row 3.
void frm票据管理人员设置::loadGrid(int which, int group)
{
    GridSide& s = sides_[static_cast<size_t>(which)];
    FlexGrid* g = s.grid;
    std::vector<GridRow> rows;
    for (const ManagedRow& r : loadManagedRows(tableSide(which), group))
        rows.push_back({r.id, r.text()});
    // Redraw stays off until the function returns, so the grid repaints once after all rows are
    // set.
    FlexGrid::RedrawOff off(g);
    s.rows.setRows(std::move(rows), s.columns);
    if (!s.rows.empty())
        g->setRow(s.rows.size());
}

void frm票据管理人员设置::cutGrids()
{
    for (GridSide& s : sides_) {
        s.cellEditor->close();
        s.rows.clear();
        s.editor->hide();
        s.picker->hide();
        s.remove->setEnabled(false);
    }
    hideMade({List3.built(), TreeView1.built()});
}

void frm票据管理人员设置::openEditor(int which)
{
    const GridSide& s = sides_[static_cast<size_t>(which)];
    FlexGrid* g = s.grid;
    // Only the header row is left, so there is no data cell to edit.
    if (g->Rows() <= 1)
        return;
    g->setCol(ColText);
    hideMade({TreeView1.built(), List2.built()});
    // The editor over the cell, showing its text; the picker beside it.
    s.cellEditor->open();
    QRect editor = twipsRect(s.editor);
    // The picker sits 30 twips right of the editor's right edge and 30 below its top.
    place(s.picker, editor.left() + editor.width() + 30, editor.top() + 30, toTwips(s.picker->width()),
          toTwips(s.picker->height()));
    // Delete is offered only over a cell with text. An empty trailing row cannot be removed this
    // way.
    s.remove->setEnabled(!s.editor->text().isEmpty());
}

void frm票据管理人员设置::MSFlexGrid1_Click()
{
    openEditor(DeptSide);
}

void frm票据管理人员设置::MSFlexGrid2_Click()
{
    openEditor(TypeSide);
}

void frm票据管理人员设置::addRow(int which)
{
    GridSide& s = sides_[static_cast<size_t>(which)];
    FlexGrid* g = s.grid;
    // A new row is appended only when the grid is empty or its last row has text. Repeated clicks
    // therefore reuse one blank trailing row: with rows "A" and "", nothing is appended and row 2
    // is chosen.
    if (s.rows.empty() || !s.rows.rows().back().text.isEmpty())
        s.rows.append({});
    g->setRow(g->Rows() - 1);
    g->setCol(ColText);
    openEditor(which);
    s.remove->setEnabled(false);
}

void frm票据管理人员设置::Command4_Click()
{
    // Adding needs a loaded group, because the rows are saved under it.
    if (loadedGroup_)
        addRow(DeptSide);
}

void frm票据管理人员设置::Command10_Click()
{
    if (loadedGroup_)
        addRow(TypeSide);
}

void frm票据管理人员设置::togglePicker(int which)
{
    const GridSide& s = sides_[static_cast<size_t>(which)];
    QRect grid = twipsRect(s.grid);
    QRect editor = twipsRect(s.editor);
    // The drop-down spans from the grid's left edge to the editor's right edge.
    int width = editor.left() + editor.width() - grid.left();
    if (which == DeptSide) {
        Forms::TreeView* tree = TreeView1.get();
        // A second click on the picker closes the open drop-down instead of reopening it.
        if (tree->isVisible()) {
            tree->hide();
            return;
        }
        place(tree, grid.left(), grid.top(), width, grid.height());
        // Marks the shared tree as serving the grid cell, not the member's department.
        treeServes = TreeServes::Grid;
        tree->popUp();
    } else {
        QListWidget* list = List3.get();
        if (list->isVisible()) {
            list->hide();
            return;
        }
        // The list shows whole items only; it is centred on the grid.
        int rowHeight = list->sizeHintForRow(0) > 0 ? toTwips(list->sizeHintForRow(0)) : 300;
        int frame = toTwips(2 * list->frameWidth());
        int height = grid.height() - (grid.height() - frame) % rowHeight;
        place(list, grid.left(), grid.top() + (grid.height() - height) / 2, width, height);
        popUp(list);
    }
}

void frm票据管理人员设置::Command2_Click()
{
    togglePicker(DeptSide);
}

void frm票据管理人员设置::Command12_Click()
{
    togglePicker(TypeSide);
}

void frm票据管理人员设置::pick(int which, const QString& text)
{
    GridSide& s = sides_[static_cast<size_t>(which)];
    FlexGrid* g = s.grid;
    // The row the editor stands over.
    const int at = s.cellEditor->row();
    GridRow* shown = s.rows.find(at);
    if (!shown)
        return;
    GridRow& row = *shown;
    row.text = text;
    // Only the text cell is rewritten; the number and ID cells keep their values.
    g->setTextMatrix(at, ColText, s.columns[ColText].cell(row, at));
    // Moves on to the trailing blank row, appending one if the filled row was last, ready for the
    // next entry.
    addRow(which);
}

void frm票据管理人员设置::List3_Click()
{
    QListWidgetItem* item = List3->currentItem();
    List3->hide();
    // The list closes on every click, but a pick is written only while the bill-type editor is
    // open.
    if (!item || !sides_[TypeSide].cellEditor->isOpen())
        return;
    Text4->setText(item->text());
    pick(TypeSide, Text4->text());
}

void frm票据管理人员设置::deleteRow(int which)
{
    GridSide& s = sides_[static_cast<size_t>(which)];
    // The row the editor stands over.
    const int row = s.cellEditor->row();
    if (!s.rows.holds(row))
        return;
    // The row is copied, so its text and ID remain usable after removeRow below.
    const GridRow shown = s.rows.at(row);
    const QString& text = shown.text;
    QString question = which == DeptSide ? QStringLiteral("确认要删除 ") + text + QStringLiteral(" 这个部门")
                                         : QStringLiteral("确认要删除") + text + QStringLiteral(" 这个票据类型");
    if (MsgBox(question, vbYesNo) != vbYes)
        return;
    // A row with ID 0 was never stored, so it is only dropped from the grid. If the stored delete
    // fails, the row stays.
    if (shown.id != 0) {
        try {
            deleteManagedRow(tableSide(which), loadedGroup_, shown.id);
        } catch (const Db::DbError& e) {
            showDbError(e);
            return;
        }
    }
    s.rows.removeRow(row);
    addRow(which);
}

void frm票据管理人员设置::Command7_Click()
{
    deleteRow(DeptSide);
}

void frm票据管理人员设置::Command11_Click()
{
    deleteRow(TypeSide);
}

void frm票据管理人员设置::saveGrid(int which)
{
    int group = chosenGroup();
    // The rows belong to loadedGroup_. If the chooser now shows another group, or none, nothing is
    // saved.
    if (!group || group != loadedGroup_)
        return;
    const std::vector<GridRow> rows = sides_[static_cast<size_t>(which)].rows.rows();
    bool any = false;
    // A grid holding only blank, unstored rows, such as the single trailing blank row, is not
    // saved.
    for (const GridRow& r : rows)
        any = any || r.id != 0 || !r.text.isEmpty();
    if (!any)
        return;
    try {
        Connection::Reconnect();
        ManagedSave saved = saveManagedRows(tableSide(which), group, rows);
        // On a duplicate the grid is not reloaded, so the entered rows stay on screen.
        if (!saved.duplicate.isEmpty()) {
            MsgBox(saved.duplicate + QStringLiteral(" 重复列出，每个组只能列出一次"));
            return;
        }
        // Reloading shows the stored rows with their IDs.
        loadGrid(which, group);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm票据管理人员设置::Command18_Click()
{
    saveGrid(DeptSide);
}

void frm票据管理人员设置::Command19_Click()
{
    saveGrid(TypeSide);
}
