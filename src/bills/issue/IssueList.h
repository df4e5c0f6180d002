#pragma once
// The two lists of the issue screen: the available books with their tick
// cells and the issue list, each a grid with the rows it was filled from,
// the moves between them and the counts the screen's boxes show. No
// database.

#include "bills/issue/IssueBooks.h"
#include "platform/db/Money.h"
#include "platform/grid/KeptRows.h"
#include "platform/grid/ListColumns.h"

#include <QSet>
#include <QString>
#include <vector>

class FlexGrid;

namespace BillsIssue {

// Available list: 序, 选择 (tick), 票据类型, 票据本编号, 入库时间, 编号范围,
// 份数, 可用票据起始号, 金额, and the hidden fixed-value flag.
constexpr int AvailableCols = 10;
constexpr int AvailableTick = 1;
constexpr int AvailableFixed = 9;
// Issue list: 序, then the available row's columns 2 to 8, and the hidden
// fixed-value flag.
constexpr int IssueFixed = 8;

// A book of either list: the available book, its amount to the cent as the
// lists show it, with its type's name.
struct BookRow {
    QString typeName;
    AvailableBook book;
};
// The lists' columns; widths: the format string's, the available list's
// widened to the fill's texts, the issue list's figures to the texts moved
// in, the fixed-value flag hidden.
const Forms::ListColumns<BookRow>& availableColumns();
const Forms::ListColumns<BookRow>& issueColumns();

// A list's grid with the rows it shows, kept beside its rows; column 0
// numbers them.
using BookList = Forms::KeptRows<BookRow>;

// Makes the available list's tick column the grid's, so that each of its
// cells reads ticked or not.
void setUpTicks(FlexGrid& grid);
bool isTicked(const FlexGrid& grid, int row);
void setTicked(FlexGrid& grid, int row, bool ticked);
void clearTicks(FlexGrid& grid);

// A click in the available list on `row` (already the clicked row); gives
// the new anchor (0: none). With a modifier the rows after the anchor up to
// `row` are ticked, counting down when `row` lies above it; a plain click
// toggles `row`.
int tickClick(FlexGrid& grid, int anchor, int row, bool withModifier);

// What the count and amount boxes show: a count and a total as "0.00".
struct Counts {
    int count = 0;
    MoneyTotal amount; // no figure past the money range or over an unreadable amount
    QString countText() const { return QString::number(count); }
    QString amountText() const { return amount.text(); }
};
Counts tickedCounts(const BookList& available);
Counts issueCounts(const std::vector<BookRow>& issue);

// The book numbers in the issue list: the available list offers none of
// them.
QSet<QString> issueListBooks(const std::vector<BookRow>& issue);

// Moves the ticked rows, in order, to the end of the issue list and
// renumbers what stays; gives the number moved. A ticked book already in
// the issue list is not moved again: it leaves the available list only.
int moveTicked(BookList& available, BookList& issue);
// Moves one issue row back to the end of the available list, unticked, and
// renumbers the issue list.
void moveBack(BookList& issue, int row, BookList& available);

} // namespace BillsIssue
