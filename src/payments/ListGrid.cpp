#include "payments/ListGrid.h"

#include "platform/App.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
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

// A row's texts on their way into the grid, each column up to the last
// shown one fitted to its text.
class FittedRow final : public TextRow {
public:
    FittedRow(TextRow& out, GridWidths::ColumnFitter& fit, int lastShown) : out_(out), fit_(fit), lastShown_(lastShown)
    {
    }
    void add(QStringView text) override
    {
        if (col_ <= lastShown_ && !text.isEmpty())
            fit_.fit(col_, text);
        ++col_;
        out_.add(text);
    }

private:
    TextRow& out_;
    GridWidths::ColumnFitter& fit_;
    int lastShown_;
    int col_ = 0;
};

} // namespace

void applyFormatString(FlexGrid& grid, const QString& format)
{
    const QStringList cols = format.split(QLatin1Char('|'));
    grid.setRows(1);
    grid.setCols(int(cols.size()));
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    const QFont font = grid.gridFont();
    for (int c = 0; c < cols.size(); ++c) {
        QString text = cols[c];
        int align = flexAlignLeftCenter;
        if (!text.isEmpty() && QStringLiteral("<>^").contains(text.front())) {
            align = text.front() == QLatin1Char('<')   ? flexAlignLeftCenter
                    : text.front() == QLatin1Char('>') ? flexAlignRightCenter
                                                       : flexAlignCenterCenter;
            text.remove(0, 1);
        }
        grid.setColAlignment(c, c == ColNumber || c == ColPayTick || c == ColPrintTick ? flexAlignCenterCenter : align);
        grid.setFixedAlignment(c, flexAlignCenterCenter);
        grid.setTextMatrix(0, c, text.trimmed());
        grid.setColWidth(c,
                         text.isEmpty() ? 0 : GridWidths::textTwips(font, text, GridWidths::Measure::WholePixels) + 90);
    }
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
    const ModeInfo& info = modeInfo(m);
    FlexGrid::RedrawOff off(&grid);
    grid.setRows(1);
    // Widths: each visible column to its widest text.
    GridWidths::ColumnFitter fit(&grid, font, 90, GridWidths::Measure::WholePixels);
    // One pass: each row's texts go into the grid as they are made.
    size_t next = 0;
    grid.writeRows([&](TextRow& row) {
        if (next == rows.size())
            return false;
        FittedRow fitted(row, fit, info.detailCol);
        addRowCells(fitted, m, rows[next], int(next) + 1);
        ++next;
        return true;
    });
    fit.widen();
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
            for (int c = ColVoucher; c <= info.detailCol; ++c)
                grid.setCellBackColor(r, c, stripe);
    }
    if (count > 0) {
        grid.setRow(grid.Rows() - 1);
        grid.setCol(info.detailCol);
    }
}

void setVoucherNumber(FlexGrid& grid, Mode m, PendingRow& r, int row, const QString& number, const QFont& font)
{
    r.voucher = number;
    grid.setTextMatrix(row, ColVoucher, number);
    // The row's texts up to the 查看 column; hidden columns stay hidden.
    const QStringList cells = rowCells(m, r, row);
    for (int c = 0; c <= modeInfo(m).detailCol; ++c)
        if (!cells[c].isEmpty() && grid.ColWidth(c) != 0)
            GridWidths::widenTo(grid, c, cells[c], font, 90, GridWidths::Measure::WholePixels);
}

} // namespace Payments
