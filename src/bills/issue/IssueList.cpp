/*
 * Builds the column sets of the available and issue lists, reads and sets the tick cells of the
 * available grid, and moves book rows between the two kept lists while counting them. Every tick
 * helper makes a fresh Forms::TickColumn over the grid at AvailableTick with the Mark look, so the
 * tick state is read back from the grid and nothing is kept here. Grid row 0 is the header, so
 * loops over a BookList run from 1 to size(). moveTicked and moveBack hold redrawing on both grids
 * while they rebuild rows.
 */
#include "bills/issue/IssueList.h"

#include "platform/grid/FlexGrid.h"
#include "platform/grid/TickColumn.h"

#include <vector>

namespace BillsIssue {

namespace {

// The tick column of the available list, and its ticks read only.
constexpr auto TickLook = Forms::TickColumn::Look::Mark;

// A temporary over the grid on each call; dropping it loses nothing, since the ticks are the
// grid's.
Forms::TickColumn ticksOf(FlexGrid& grid)
{
    return Forms::TickColumn(&grid, AvailableTick, TickLook);
}

// The read-only form, so that a const grid can be asked about its ticks.
Forms::TickColumn::View tickView(const FlexGrid& grid)
{
    return Forms::TickColumn::View(grid, AvailableTick, TickLook);
}

using R = const BookRow&;

// Every cell function gets the row and its 1-based place n in the list; only the 序 column uses n,
// so renumbering a list changes that column alone.
QString number(R, int n)
{
    return QString::number(n);
}
QString typeName(R r, int)
{
    return r.typeName;
}
QString book(R r, int)
{
    return r.book.number;
}
QString stockInDate(R r, int)
{
    return r.book.stockInDate;
}
QString range(R r, int)
{
    // Joins the book's first and last numbers with a hyphen, e.g. 0001 and 0050 show as 0001-0050.
    return r.book.first + QLatin1Char('-') + r.book.last;
}
QString remaining(R r, int)
{
    return QString::number(r.book.remaining);
}
QString firstRemaining(R r, int)
{
    return r.book.firstRemaining;
}
QString amount(R r, int)
{
    // Two decimals; the lists hold the amount already rounded to the cent.
    return r.book.amount.text(2);
}
QString fixedValue(R r, int)
{
    // The hidden last column carries the flag as the text 1 or 0.
    return r.book.fixedValue ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Built on the first call as a function-local static and shared after that; the last entry is the
// zero-width flag column, index 9, which is AvailableFixed.
const Forms::ListColumns<BookRow>& availableColumns()
{
    constexpr int Left = flexAlignLeftCenter;
    constexpr int Right = flexAlignRightCenter;
    const auto kept = Forms::WidthRule::kept();
    static const Forms::ListColumns<BookRow> columns = {
        {QStringLiteral("序   "), Left, kept, number},
        {QStringLiteral("选择"), flexAlignCenterCenter, kept, [](R, int) { return QString(); }},
        {QStringLiteral("票据类型              "), Left, kept, typeName},
        {QStringLiteral("票据本编号       "), Left, kept, book},
        {QStringLiteral("入库时间      "), Left, kept, stockInDate},
        {QStringLiteral("编号范围                      "), Left, kept, range},
        {QStringLiteral("份数 "), Right, kept, remaining},
        {QStringLiteral("可用票据起始号"), Left, kept, firstRemaining},
        {QStringLiteral("金额     "), Right, kept, amount},
        {QString(), flexAlignGeneral, Forms::WidthRule::fixed(0), fixedValue},
    };
    return columns;
}

// Same build-once rule; the issue set has no tick column, so its flag column sits at index 8,
// which is IssueFixed.
const Forms::ListColumns<BookRow>& issueColumns()
{
    constexpr int Left = flexAlignLeftCenter;
    constexpr int Right = flexAlignRightCenter;
    const auto kept = Forms::WidthRule::kept();
    const auto fitted = Forms::WidthRule::fitted();
    static const Forms::ListColumns<BookRow> columns = {
        {QStringLiteral("序   "), flexAlignGeneral, fitted, number},
        {QStringLiteral("票据类型         "), Left, kept, typeName},
        {QStringLiteral("票据本编号           "), Left, fitted, book},
        {QStringLiteral("入库时间     "), Left, fitted, stockInDate},
        {QStringLiteral("票据号码范围              "), Left, fitted, range},
        {QStringLiteral("份数   "), Right, fitted, remaining},
        {QStringLiteral("领用票据起始号码"), Left, fitted, firstRemaining},
        {QStringLiteral("金额      "), Right, fitted, amount},
        {QString(), flexAlignGeneral, Forms::WidthRule::fixed(0), fixedValue},
    };
    return columns;
}

void setUpTicks(FlexGrid& grid)
{
    // Constructing the tick column over the grid is the whole setup; the object is not kept.
    ticksOf(grid);
}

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

// With a modifier the anchor is kept, so further range clicks keep counting from the same row; a
// plain click gives the toggled row as the new anchor when toggle returns true and 0 otherwise.
int tickClick(FlexGrid& grid, int anchor, int row, bool withModifier)
{
    if (withModifier) {
        ticksOf(grid).tickRange(anchor, row);
        return anchor;
    }
    return ticksOf(grid).toggle(row) ? row : 0;
}

// Sums only ticked rows, reading each tick from the grid row that matches the kept row's place.
Counts tickedCounts(const BookList& available)
{
    Counts c;
    for (int r = 1; r <= available.size(); ++r)
        if (isTicked(*available.grid(), r)) {
            ++c.count;
            c.amount += available.at(r).book.amount;
        }
    return c;
}

// Every row of the issue list counts, with no ticks involved.
Counts issueCounts(const std::vector<BookRow>& issue)
{
    Counts c;
    for (const BookRow& r : issue) {
        ++c.count;
        c.amount += r.book.amount;
    }
    return c;
}

// A set, so a number met twice is held once.
QSet<QString> issueListBooks(const std::vector<BookRow>& issue)
{
    QSet<QString> books;
    for (const BookRow& r : issue)
        books.insert(r.book.number);
    return books;
}

// Splits the available rows in one pass: unticked rows are kept, ticked rows not yet listed are
// moved, and ticked rows whose number is already listed are dropped. Each moved number is added to
// listed, so a second ticked row with the same number in this pass is dropped too.
int moveTicked(BookList& available, BookList& issue)
{
    std::vector<BookRow> kept;
    std::vector<BookRow> moved;
    QSet<QString> listed = issueListBooks(issue.rows());
    bool dropped = false;
    for (int r = 1; r <= available.size(); ++r) {
        const BookRow& row = available.at(r);
        if (!isTicked(*available.grid(), r)) {
            kept.push_back(row);
        } else if (listed.contains(row.book.number)) {
            dropped = true;
        } else {
            listed.insert(row.book.number);
            moved.push_back(row);
        }
    }
    // Nothing ticked: every row stays where it was.
    if (moved.empty() && !dropped)
        return 0;
    FlexGrid::RedrawOff holdAvailable(available.grid());
    FlexGrid::RedrawOff holdIssue(issue.grid());
    // Counted before the vector is moved into the issue list.
    const int count = static_cast<int>(moved.size());
    issue.append(std::move(moved), issueColumns());
    // Refits the issue columns to the texts of all its rows, old and new, in the grid's font.
    Forms::fitColumns(*issue.grid(), issueColumns(), Forms::rowTexts(issueColumns(), issue.rows()),
                      issue.grid()->gridFont());
    // The rows left are all unticked: dropping the rows drops their cell
    // formats too.
    available.setRows(std::move(kept), availableColumns());
    // Gives the rows moved, not those dropped: three ticked rows with one already listed give 2.
    return count;
}

void moveBack(BookList& issue, int row, BookList& available)
{
    // A row the issue list does not hold, such as 0 when nothing is chosen, leaves both lists as
    // they are.
    if (!issue.holds(row))
        return;
    FlexGrid::RedrawOff holdAvailable(available.grid());
    FlexGrid::RedrawOff holdIssue(issue.grid());
    // Copied before removeRow, since at() refers to the row being removed.
    std::vector<BookRow> back{issue.at(row)};
    issue.removeRow(row);
    available.append(std::move(back), availableColumns());
}

} // namespace BillsIssue
