#include "payments/ListGrid.h"

#include "platform/App.h"
#include "platform/grid/FlexGrid.h"

#include <QFontMetrics>
#include <unordered_map>

namespace Payments {

namespace {

const QColor stripe(208, 248, 255);

int textTwips(const QFontMetrics& fm, const QString& text)
{
    return Platform::toTwips(fm.horizontalAdvance(text)) + 90;
}

// Widths of long lists: each text's width estimated from its characters'
// advances (measured once per character), and only the widest text of a
// column measured as a whole.
class WidthEstimate {
public:
    explicit WidthEstimate(const QFontMetrics& fm) : fm_(fm) {}
    int operator()(const QString& text)
    {
        int w = 0;
        for (QChar ch : text) {
            auto it = advances_.find(ch.unicode());
            if (it == advances_.end())
                it = advances_.emplace(ch.unicode(), fm_.horizontalAdvance(ch)).first;
            w += it->second;
        }
        return w;
    }

private:
    const QFontMetrics& fm_;
    std::unordered_map<char16_t, int> advances_;
};

} // namespace

void applyFormatString(FlexGrid& grid, const QString& format)
{
    const QStringList cols = format.split(QLatin1Char('|'));
    grid.setRows(1);
    grid.setCols(int(cols.size()));
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    const QFontMetrics fm(grid.gridFont());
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
        grid.setColWidth(c, text.isEmpty() ? 0 : textTwips(fm, text));
    }
}

qint64 reimbursementId(const FlexGrid& grid, int row)
{
    return grid.TextMatrix(row, grid.Cols() - 1).toLongLong();
}

QString reimbursementNumber(const FlexGrid& grid, int row)
{
    return grid.TextMatrix(row, grid.Cols() - 3);
}

QString reimbursementType(const FlexGrid& grid, int row)
{
    return grid.TextMatrix(row, grid.Cols() - 2);
}

QString voucherNumber(const FlexGrid& grid, int row)
{
    return grid.TextMatrix(row, ColVoucher);
}

QString rowTotal(const FlexGrid& grid, int row)
{
    return grid.TextMatrix(row, ColTotal);
}

// The pay cell shows a tick box, empty or ticked; the print cell a printer
// or nothing. Anything else counts as not ticked.
bool isPayTicked(const FlexGrid& grid, int row)
{
    return grid.CellPicture(row, ColPayTick) == Draw::Picture::TickedBox;
}

bool isPrintTicked(const FlexGrid& grid, int row)
{
    return grid.CellPicture(row, ColPrintTick) == Draw::Picture::Printer;
}

void setPayTick(FlexGrid& grid, int row, bool ticked)
{
    grid.setCellPicture(row, ColPayTick, ticked ? Draw::Picture::TickedBox : Draw::Picture::EmptyBox);
}

void setPrintTick(FlexGrid& grid, int row, bool ticked)
{
    grid.setCellPicture(row, ColPrintTick, ticked ? Draw::Picture::Printer : Draw::Picture::None);
}

std::vector<int> payTickedRows(const FlexGrid& grid)
{
    std::vector<int> rows;
    for (int r = 1; r < grid.Rows(); ++r)
        if (isPayTicked(grid, r))
            rows.push_back(r);
    return rows;
}

std::vector<int> printTickedRows(const FlexGrid& grid)
{
    std::vector<int> rows;
    for (int r = 1; r < grid.Rows(); ++r)
        if (isPrintTicked(grid, r))
            rows.push_back(r);
    return rows;
}

std::optional<Money> fillList(FlexGrid& grid, Mode m, const std::vector<PendingRow>& rows, const QFont& font)
{
    const ModeInfo& info = modeInfo(m);
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    grid.setRows(1);
    std::vector<QStringList> texts;
    texts.reserve(rows.size());
    std::optional<Money> total = Money();
    for (size_t i = 0; i < rows.size(); ++i) {
        texts.push_back(rowCells(m, rows[i], int(i) + 1));
        if (total)
            total = total->checkedAdd(rows[i].total());
    }
    grid.setRowTexts(1, texts);
    // Widths: each visible column to its widest text.
    const QFontMetrics fm(font);
    WidthEstimate estimate(fm);
    std::vector<int> widest(info.detailCol + 1, 0);
    std::vector<const QString*> widestText(info.detailCol + 1, nullptr);
    for (const QStringList& t : texts)
        for (int c = 0; c <= info.detailCol; ++c)
            if (!t[c].isEmpty()) {
                const int w = estimate(t[c]);
                if (w > widest[c])
                    widest[c] = w, widestText[c] = &t[c];
            }
    for (int c = 0; c <= info.detailCol; ++c)
        if (widestText[c]) {
            const int w = textTwips(fm, *widestText[c]);
            if (w > grid.ColWidth(c))
                grid.setColWidth(c, w);
        }
    for (int r = 1; r <= int(rows.size()); ++r) {
        grid.setCellAlignment(r, ColPayTick, flexAlignCenterCenter);
        grid.setCellAlignment(r, ColPrintTick, flexAlignCenterCenter);
        setPayTick(grid, r, false);
        if (r % 2 == 1)
            for (int c = ColVoucher; c <= info.detailCol; ++c)
                grid.setCellBackColor(r, c, stripe);
    }
    if (!rows.empty()) {
        grid.setRow(grid.Rows() - 1);
        grid.setCol(info.detailCol);
    }
    grid.setRedraw(redraw);
    return total;
}

void widenToRow(FlexGrid& grid, int row, int lastCol, const QFont& font)
{
    const QFontMetrics fm(font);
    for (int c = 0; c <= lastCol; ++c) {
        const QString t = grid.TextMatrix(row, c);
        if (t.isEmpty() || grid.ColWidth(c) == 0)
            continue;
        int w = textTwips(fm, t);
        if (w > grid.ColWidth(c))
            grid.setColWidth(c, w);
    }
}

void removeListRow(FlexGrid& grid, int row)
{
    if (row < 1 || row >= grid.Rows())
        return;
    if (grid.Rows() <= 2) {
        grid.setRows(1);
        return;
    }
    grid.RemoveItem(row);
    for (int r = row; r < grid.Rows(); ++r)
        grid.setTextMatrix(r, ColNumber, QString::number(r));
}

} // namespace Payments
