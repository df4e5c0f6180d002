#pragma once
// Books, bills and issue lines for the write-off tests, written in a few
// letters: one letter per bill.

#include "TestSupport.h"

#include <QString>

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

} // namespace WriteOffFixture
