#pragma once
// Write-off of issued bill books: the books a department holds with their
// bills counted, the proposal of the next record number, and the
// confirmation that stores a write-off record with its lines and marks the
// bills, issue lines and books in one transaction.

#include "platform/db/Db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace WriteOff {

// One issued, unreturned book of a department with its bills counted.
struct IssuedBook {
    qint64 lineId = 0; // 票据领用清单.ID
    QString book;      // 入库单编号
    QString typeCode;
    QString typeName;
    QString issued;    // 领用日期 as "YYYY/MM/DD"
    QString first;     // 起始编号
    QString last;      // 终止编号
    StoredCount count; // 份数
    int written = 0;   // written out, not voided
    int voided = 0;
    int unused = 0; // neither written out nor voided
    StoredMoney writtenAmount;
    int unpaid = 0; // pre-issued, written out, not voided, not paid
    StoredMoney unpaidAmount;
    int writtenOff = 0; // bills carrying a write-off date
};

struct BookFilter {
    QString deptCode;
    // A type name; empty for every type. A receipt format with the same
    // name as a bill type matches both.
    QString typeName;
    // Only books whose bills are all written out or voided.
    bool usedUpOnly = true;
};

// The department's books in the state '领用' whose issue line is not
// returned and that have bills, one per issue line, by type code then book
// number.
std::vector<IssuedBook> issuedBooks(const BookFilter& filter, Db::DbConnection& conn = Db::shared());
// The statement issuedBooks runs and its values (benchmarks, plans).
QString issuedBooksSql(const BookFilter& filter, Db::Dialect dialect);
QVariantList issuedBooksValues(const BookFilter& filter);

// A record number as prefix and serial: prefix + the serial zero-padded to
// five digits (a larger serial keeps all its digits).
QString recordNumber(const QString& prefix, qint64 serial);

struct Proposal {
    QString prefix;
    qint64 serial = 1;
    QString number() const { return recordNumber(prefix, serial); }
};
// The next number of a record table with the columns 字 and 流水号: the
// prefix of the record with the latest date (ties: largest 流水号), with
// that prefix's largest 流水号 plus one (Null counting as 0). Null when the
// table holds no record. `table` and `dateColumn` are fixed names.
std::optional<Proposal> proposeNumber(const QString& table, const QString& dateColumn,
                                      Db::DbConnection& conn = Db::shared());

// A ticked book as the screen shows it.
struct TickedBook {
    qint64 lineId = 0;
    QString book;
    StoredCount count;
    int written = 0;
    int voided = 0;
    int unused = 0;
    StoredMoney writtenAmount;
    int unpaid = 0;
    StoredMoney unpaidAmount;
    int writtenOff = 0;
};

struct Confirmation {
    int groupId = 0;
    QString deptCode;
    QDate date;
    QString reason; // 核销说明
    QString user;   // 核销人
    // The number shown, its serial and the prefix the serial goes with.
    QString number;
    qint64 serial = 0;
    QString prefix;
    bool voidBlank = false;  // void the bills neither written out nor voided
    bool voidUnpaid = false; // void the unpaid pre-issued bills
    bool returnBooks = true; // return the books into stock
    std::vector<TickedBook> books;
};

struct ConfirmResult {
    enum Status {
        Done,
        Changed,   // a book was written off, returned or changed meanwhile
        Failed,    // a database error; nothing written
        BadAmount, // a ticked book's amount is unreadable; nothing written
        Unknown,   // the commit got no answer: saved or not, nobody knows
    };
    Status status = Done;
    QString number; // Done: the number stored
    qint64 serial = 0;
    QString book;  // Changed: the book
    QString error; // Failed: the error's text; BadAmount: the message
};

// The first book with unpaid pre-issued bills, or -1.
int firstUnpaid(const std::vector<TickedBook>& books);

// The bills a line counts as written off: written + voided, plus the
// unused ones when they are voided now.
int writtenOffCount(const TickedBook& b, bool voidBlank);

// Stores the write-off in one transaction: the shown number when free,
// else the next free serial after the shown one with the prefix (a number
// empty after trimming: the shown serial itself when free); the
// ticked lines read again under update locks and compared with the screen
// (a returned line, a book no longer '领用' or other figures roll all back
// as Changed); the header with the sums of the lines (a sum past the money
// range, or a count's past the server's int, refused as Failed); per book
// the bills voided and marked as asked, the return, and the line. Any
// database error rolls everything back as Failed. An unreadable amount of
// a ticked book refuses it as BadAmount before anything is written.
ConfirmResult confirm(const Confirmation& c, Db::DbConnection& conn = Db::shared());

} // namespace WriteOff
