#include "payments/ListGrid.h"

#include "platform/App.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/ListColumns.h"
#include "platform/grid/TickColumn.h"

namespace Payments {

namespace {

const QColor stripe(208, 248, 255);

// The two tick columns: an empty or a ticked box to pay, a printer or
// nothing to print; each to tick and to read only.
constexpr auto PayLook = Forms::TickColumn::Look::Box;
constexpr auto PrintLook = Forms::TickColumn::Look::Printer;

Forms::TickColumn payTicks(FlexGrid& grid)
{
    return Forms::TickColumn(&grid, ColPayTick, PayLook);
}

Forms::TickColumn printTicks(FlexGrid& grid)
{
    return Forms::TickColumn(&grid, ColPrintTick, PrintLook);
}

Forms::TickColumn::View payTickView(const FlexGrid& grid)
{
    return Forms::TickColumn::View(grid, ColPayTick, PayLook);
}

Forms::TickColumn::View printTickView(const FlexGrid& grid)
{
    return Forms::TickColumn::View(grid, ColPrintTick, PrintLook);
}

} // namespace

void setUpList(FlexGrid& grid, Mode m)
{
    const Forms::ListColumns<PendingRow>& columns = pendingColumns(m);
    grid.setRows(1);
    grid.setCols(int(columns.size()));
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    Forms::setHeaders(grid, columns);
    // Both tick columns read ticked or not from the start.
    payTicks(grid);
    printTicks(grid);
}

// The pay cell shows a tick box, empty or ticked; the print cell a printer
// or nothing. Anything else counts as not ticked.
bool isPayTicked(const FlexGrid& grid, int row)
{
    return payTickView(grid).isTicked(row);
}

bool isPrintTicked(const FlexGrid& grid, int row)
{
    return printTickView(grid).isTicked(row);
}

void setPayTick(FlexGrid& grid, int row, bool ticked)
{
    payTicks(grid).setTicked(row, ticked);
}

void setPrintTick(FlexGrid& grid, int row, bool ticked)
{
    printTicks(grid).setTicked(row, ticked);
}

std::vector<int> payTickedRows(const FlexGrid& grid)
{
    return payTickView(grid).tickedRows();
}

std::vector<int> printTickedRows(const FlexGrid& grid)
{
    return printTickView(grid).tickedRows();
}

void fillList(FlexGrid& grid, Mode m, const std::vector<PendingRow>& rows, const QFont& font)
{
    const int detailCol = modeInfo(m).detailCol;
    FlexGrid::RedrawOff off(&grid);
    grid.setRows(1);
    Forms::appendListRows(grid, pendingColumns(m), rows, font, 1, 90, GridWidths::Measure::WholePixels);
    const int count = int(rows.size());
    // The first two rows formatted, the others as the one two above.
    for (int r = 1; r <= count; ++r) {
        if (r > 2) {
            grid.copyRowFormats(r - 2, r);
            continue;
        }
        grid.setCellAlignment(r, ColPayTick, flexAlignCenterCenter);
        grid.setCellAlignment(r, ColPrintTick, flexAlignCenterCenter);
        setPayTick(grid, r, false);
        if (r % 2 == 1)
            for (int c = ColVoucher; c <= detailCol; ++c)
                grid.setCellBackColor(r, c, stripe);
    }
    if (count > 0) {
        grid.setRow(grid.Rows() - 1);
        grid.setCol(detailCol);
    }
}

void setVoucherNumber(FlexGrid& grid, Mode m, PendingRow& r, int row, const QString& number, const QFont& font)
{
    r.voucher = number;
    grid.setTextMatrix(row, ColVoucher, number);
    const Forms::ListColumns<PendingRow>& columns = pendingColumns(m);
    Forms::fitColumns(grid, columns, {Forms::cellTexts(columns, r, row)}, font, 90, GridWidths::Measure::WholePixels);
}

} // namespace Payments
