#pragma once
// Issue records and their lines: the "PL-" numbers and the one writer that
// the direct issue of a tax-controlled book and the issue confirmation both
// use. Database functions run on the shared connection and throw
// Db::DbError.

#include "platform/db/Db.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace BillsStock {

// The largest stored record serial, 0 when there is none.
qint64 largestIssueSerial();
// "PL-" and the next free eight-digit serial, counted by the stored serials
// (typed numbers carry 0). Inside a transaction.
Db::TakenNumber takeIssueNumber();

// One book handed over. An unset count or amount is stored as Null.
struct IssueLine {
    QString book;
    std::optional<int> count;
    QString firstBill;
    std::optional<Money> amount;
};

struct IssueRecord {
    std::optional<QString> typedNumber; // unset: the automatic number
    std::optional<int> groupId;         // unset: Null (direct issue)
    QVariant date;                      // a QDate or a QDateTime
    QString department;
    QString person;
    // With totals, 领用票面金额合计 is the sum of the lines' amounts and
    // 领用时核销 the flag; without, both stay Null.
    bool withTotals = false;
    bool writeOffOnIssue = false;
    std::vector<IssueLine> lines;
};

struct IssueResult {
    enum Outcome {
        Written,
        NumberExists,
        BookNotInStock,
        OutOfRange, // the lines' sum
        BadAmount,  // the issue confirmation: a book's amount is unreadable
    } outcome = Written;
    QString number;
    qint64 serial = 0;
    QString book;   // the book no longer in stock
    QString amount; // BadAmount: the amount as stored
};

// Writes the record, its lines and sets each book to '领用', all in one
// transaction; a book that is no longer '在库' undoes everything. The
// record's 领用数量 is the number of lines. `alsoInside` runs in the same
// transaction after the books, given the record number.
IssueResult writeIssue(const IssueRecord& record, const std::function<void(const QString& number)>& alsoInside = {});

// The department of a machine in service at the moment; empty when the
// machine is not in service or has none.
QString machineDepartmentAt(const QString& machine, const QDateTime& moment);

struct DirectIssueResult {
    enum Outcome { Issued, NoDepartment, NotInStock } outcome = Issued;
    QString number;
};
// Issues a new tax-controlled book at once to its machine's department:
// one record by "电脑自动" without group and totals, dated `issueDate`, with
// one line of the book's count and first number and no amount.
DirectIssueResult directIssue(const QString& machine, const QString& book, int count, const QString& firstBill,
                              const QDate& issueDate, const QDateTime& now = QDateTime::currentDateTime());

} // namespace BillsStock
