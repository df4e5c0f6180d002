// The bill-manager settings: the grids of the departments and bill types a
// group manages, their cell editors and pickers.

#include "bills/settings/BillManagerScreen.h"

#include "bills/settings/BillManagerScreenParts.h"
#include "bills/settings/ManagerGroups.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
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
    return which == frm票据管理人员设置::DeptSide ? Side::Departments : Side::BillTypes;
}

} // namespace

// ---- Managed departments and bill types ------------------------------------

void frm票据管理人员设置::prepareGrid(FlexGrid* grid, const QString& header)
{
    grid->setGridFont(font());
    grid->setCols(GridCols);
    grid->setFixedCols(1);
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setTextMatrix(0, ColNumber, QStringLiteral("序 "));
    grid->setTextMatrix(0, ColText, header);
    // The blanks of the header make the display column as wide as the grid
    // beside the number column and a scroll bar.
    const auto whole = GridWidths::Measure::WholePixels;
    int number = GridWidths::textTwips(font(), QStringLiteral("序 "), whole) + 240;
    int scrollBar = toTwips(grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    grid->setColWidth(ColNumber, number);
    grid->setColWidth(ColText, std::max(GridWidths::textTwips(font(), header, whole) + 120,
                                        toTwips(grid->width()) - number - scrollBar - 60));
    grid->setColWidth(ColId, 0);
    grid->setColAlignment(ColText, flexAlignLeftCenter);
    grid->setFixedAlignment(ColNumber, flexAlignCenterCenter);
    grid->setFixedAlignment(ColText, flexAlignCenterCenter);
}

void frm票据管理人员设置::管理部门列表(int group)
{
    loadGrid(DeptSide, group);
}

void frm票据管理人员设置::管理票据类型列表(int group)
{
    loadGrid(TypeSide, group);
}

void frm票据管理人员设置::loadGrid(int which, int group)
{
    FlexGrid* g = sides_[static_cast<size_t>(which)].grid;
    std::vector<ManagedRow> rows = loadManagedRows(tableSide(which), group);
    FlexGrid::RedrawOff off(g);
    g->setRows(1);
    std::vector<QStringList> texts;
    texts.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        texts.push_back({QString::number(i + 1), rows[i].text(), QString::number(rows[i].id)});
    if (!texts.empty()) {
        g->setRowTexts(1, texts);
        g->setRow(static_cast<int>(texts.size()));
    }
}

void frm票据管理人员设置::cutGrids()
{
    for (const GridSide& s : sides_) {
        s.grid->setRows(1);
        s.editor->hide();
        s.picker->hide();
        s.remove->setEnabled(false);
    }
    List3->hide();
    TreeView1->hide();
}

void frm票据管理人员设置::openEditor(int which)
{
    const GridSide& s = sides_[static_cast<size_t>(which)];
    FlexGrid* g = s.grid;
    if (g->Rows() <= 1)
        return;
    g->setCol(ColText);
    QRect grid = twipsRect(g);
    QRect cell(g->CellLeft(), g->CellTop(), g->CellWidth(), g->CellHeight());
    place(s.editor, QRect(grid.left() + cell.left(), grid.top() + cell.top(), cell.width(), cell.height()));
    s.editor->setText(g->TextMatrix(g->Row(), ColText));
    QRect editor = twipsRect(s.editor);
    place(s.picker, editor.left() + editor.width() + 30, editor.top() + 30, toTwips(s.picker->width()),
          toTwips(s.picker->height()));
    TreeView1->hide();
    List2->hide();
    s.editor->show();
    s.picker->show();
    s.editor->raise();
    s.picker->raise();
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
    const GridSide& s = sides_[static_cast<size_t>(which)];
    FlexGrid* g = s.grid;
    if (g->Rows() <= 1 || !g->TextMatrix(g->Rows() - 1, ColText).isEmpty())
        g->setRows(g->Rows() + 1);
    g->setRow(g->Rows() - 1);
    g->setCol(ColText);
    openEditor(which);
    s.remove->setEnabled(false);
}

void frm票据管理人员设置::Command4_Click()
{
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
    int width = editor.left() + editor.width() - grid.left();
    if (which == DeptSide) {
        if (TreeView1->isVisible()) {
            TreeView1->hide();
            return;
        }
        place(TreeView1, grid.left(), grid.top(), width, grid.height());
        treeServes = TreeServes::Grid;
        TreeView1->popUp();
    } else {
        if (List3->isVisible()) {
            List3->hide();
            return;
        }
        // The list shows whole items only; it is centred on the grid.
        int rowHeight = List3->sizeHintForRow(0) > 0 ? toTwips(List3->sizeHintForRow(0)) : 300;
        int frame = toTwips(2 * List3->frameWidth());
        int height = grid.height() - (grid.height() - frame) % rowHeight;
        place(List3, grid.left(), grid.top() + (grid.height() - height) / 2, width, height);
        List3->show();
        List3->raise();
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
    FlexGrid* g = sides_[static_cast<size_t>(which)].grid;
    if (g->Rows() <= 1)
        return;
    g->setTextMatrix(g->Row(), ColText, text);
    addRow(which);
}

void frm票据管理人员设置::List3_Click()
{
    QListWidgetItem* item = List3->currentItem();
    List3->hide();
    if (!item)
        return;
    Text4->setText(item->text());
    pick(TypeSide, Text4->text());
}

void frm票据管理人员设置::deleteRow(int which)
{
    FlexGrid* g = sides_[static_cast<size_t>(which)].grid;
    if (g->Rows() <= 1)
        return;
    int row = g->Row();
    QString text = g->TextMatrix(row, ColText);
    QString question = which == DeptSide ? QStringLiteral("确认要删除 ") + text + QStringLiteral(" 这个部门")
                                         : QStringLiteral("确认要删除") + text + QStringLiteral(" 这个票据类型");
    if (MsgBox(question, vbYesNo) != vbYes)
        return;
    QString id = g->TextMatrix(row, ColId);
    if (!id.isEmpty()) {
        try {
            deleteManagedRow(tableSide(which), loadedGroup_, id.toLongLong());
        } catch (const Db::DbError& e) {
            showDbError(e);
            return;
        }
    }
    if (g->Rows() < 3) {
        g->setRows(1);
    } else {
        g->RemoveItem(row);
        for (int r = std::min(row, g->Rows() - 1); r < g->Rows(); ++r)
            g->setTextMatrix(r, ColNumber, QString::number(r));
    }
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
    if (!group || group != loadedGroup_)
        return;
    FlexGrid* g = sides_[static_cast<size_t>(which)].grid;
    std::vector<GridRow> rows;
    for (int r = 1; r < g->Rows(); ++r)
        rows.push_back({g->TextMatrix(r, ColId), g->TextMatrix(r, ColText)});
    bool any = false;
    for (const GridRow& r : rows)
        any = any || !r.id.isEmpty() || !r.text.isEmpty();
    if (!any)
        return;
    try {
        Connection::Reconnect();
        ManagedSave saved = saveManagedRows(tableSide(which), group, rows);
        if (!saved.duplicate.isEmpty()) {
            MsgBox(saved.duplicate + QStringLiteral(" 重复列出，每个组只能列出一次"));
            return;
        }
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
