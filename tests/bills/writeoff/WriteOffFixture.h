#pragma once
// Books, bills and issue lines for the write-off tests, written in a few
// letters: one letter per bill.

#include "TestSupport.h"

#include <QPoint>
#include <QString>
#include <Qt>

class FlexGrid;

namespace WriteOffFixture {

// Two departments, the bill types 2, 3 and 10 and a receipt format named
// like type 3, a group G1 (11) serving both departments in which post P1 may
// write off, and a group G2 (12) in which it may not.
void base(TestSupport::Fixture& f);

// A book of `type` issued to `dept` with one bill per letter:
// w written and paid, p pre-issued and unpaid, P pre-issued and paid,
// v voided (never written out), V written out then voided, u unused,
// o written, paid and written off. Every written bill carries `amount`.
// The bills are numbered from `firstBill` (up to 20 digits), by default
// from 0001. Returns the issue line's ID.
struct Book {
    QString number;
    QString bills;
    QString dept = QStringLiteral("D1");
    QString type = QStringLiteral("3");
    QString state = QStringLiteral("领用");
    QString amount = QStringLiteral("1.5");
    bool returned = false;
    QString firstBill = QString();
};
qint64 addBook(TestSupport::Fixture& f, const Book& b);

// Every row of the five tables the confirmation touches, as text.
QStringList snapshot();

// The mouse on a book list whose first rows and columns are in view, as the
// user moves it: the centre of a cell; a click on a cell with the keys held;
// a drag along the header row from a column's right border, as one widening
// the column; a drag from the header down to a book's row; a double-click on
// the header.
QPoint cellCentre(const FlexGrid* g, int row, int col);
void clickCell(FlexGrid* g, int row, int col, Qt::KeyboardModifiers modifiers = {});
void dragHeaderBorder(FlexGrid* g, int col);
void dragFromHeader(FlexGrid* g, int col, int toRow);
void doubleClickHeader(FlexGrid* g, int col);
// The ticks of the list, one letter per book: "v" ticked, "_" not.
QString ticks(const FlexGrid* g);

} // namespace WriteOffFixture
