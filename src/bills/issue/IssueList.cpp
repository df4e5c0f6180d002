#include "bills/issue/IssueList.h"

#include "platform/grid/FlexGrid.h"
#include "platform/grid/TickColumn.h"

#include <vector>

namespace BillsIssue {

namespace {

QStringList rowTexts(const FlexGrid& g, int row, int firstCol, int lastCol)
{
    QStringList cells;
    for (int c = firstCol; c <= lastCol; ++c)
        cells << g.TextMatrix(row, c);
    return cells;
}

// The tick column of the available list, and its ticks read only.
constexpr auto TickLook = Forms::TickColumn::Look::Mark;

Forms::TickColumn ticksOf(FlexGrid& grid)
{
    return Forms::TickColumn(&grid, AvailableTick, TickLook);
}

Forms::TickColumn::View tickView(const FlexGrid& grid)
{
    return Forms::TickColumn::View(grid, AvailableTick, TickLook);
}

} // namespace

bool isTicked(const FlexGrid& grid, int row)
{
    return tickView(grid).isTicked(row);
}

void setTicked(FlexGrid& grid, int row, bool ticked)
{
    ticksOf(grid).setTicked(row, ticked);
}

void clearTicks(FlexGrid& grid)
{
    ticksOf(grid).clear();
}

int tickClick(FlexGrid& grid, int anchor, int row, bool withModifier)
{
    if (withModifier) {
        ticksOf(grid).tickRange(anchor, row);
        return anchor;
    }
    return ticksOf(grid).toggle(row) ? row : 0;
}

Counts tickedCounts(const FlexGrid& available)
{
    Counts c;
    for (int r = 1; r < available.Rows(); ++r)
        if (isTicked(available, r)) {
            ++c.count;
            if (c.amount)
                c.amount = c.amount->checkedAdd(Money::fromText(available.TextMatrix(r, AvailableAmount)));
        }
    return c;
}

Counts issueCounts(const FlexGrid& issue)
{
    Counts c;
    for (int r = 1; r < issue.Rows(); ++r) {
        ++c.count;
        if (c.amount)
            c.amount = c.amount->checkedAdd(Money::fromText(issue.TextMatrix(r, IssueAmount)));
    }
    return c;
}

QSet<QString> issueListBooks(const FlexGrid& issue)
{
    QSet<QString> books;
    for (int r = 1; r < issue.Rows(); ++r)
        books.insert(issue.TextMatrix(r, IssueBook));
    return books;
}

int moveTicked(FlexGrid& available, FlexGrid& issue)
{
    std::vector<QStringList> kept;
    std::vector<QStringList> moved;
    QSet<QString> listed = issueListBooks(issue);
    bool dropped = false;
    for (int r = 1; r < available.Rows(); ++r) {
        if (!isTicked(available, r)) {
            kept.push_back(rowTexts(available, r, 0, AvailableFixed));
        } else if (const QString book = available.TextMatrix(r, AvailableBookNumber); listed.contains(book)) {
            dropped = true;
        } else {
            listed.insert(book);
            moved.push_back(QStringList{QString()} + rowTexts(available, r, 2, AvailableFixed));
        }
    }
    if (moved.empty() && !dropped)
        return 0;
    FlexGrid::RedrawOff holdAvailable(&available);
    FlexGrid::RedrawOff holdIssue(&issue);
    const int first = issue.Rows();
    for (size_t i = 0; i < moved.size(); ++i)
        moved[i][0] = QString::number(first + static_cast<int>(i));
    if (!moved.empty())
        issue.setRowTexts(first, moved);
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i][0] = QString::number(i + 1);
    // The rows left are all unticked: dropping the rows drops their cell
    // formats too.
    available.setRows(1);
    if (!kept.empty())
        available.setRowTexts(1, kept);
    return static_cast<int>(moved.size());
}

void moveBack(FlexGrid& issue, int row, FlexGrid& available)
{
    if (row < 1 || row >= issue.Rows())
        return;
    FlexGrid::RedrawOff holdAvailable(&available);
    FlexGrid::RedrawOff holdIssue(&issue);
    QStringList back{QString::number(available.Rows()), QString()};
    back += rowTexts(issue, row, 1, IssueFixed);
    available.setRowTexts(available.Rows(), {back});
    if (issue.Rows() == 2) {
        issue.setRows(1);
        return;
    }
    issue.RemoveItem(row);
    for (int r = row; r < issue.Rows(); ++r)
        issue.setTextMatrix(r, 0, QString::number(r));
}

} // namespace BillsIssue
