#pragma once
// Reading the stored write-off and tax-cancellation records: a group's
// write-off records of a date range with their books, the books awaiting
// tax cancellation, the cancellation records with theirs, and the date
// boxes of the record browsers.

#include "platform/db/Db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace WriteOff {

// A column's day as "YYYY-MM-DD" (empty for Null or no date).
QString isoDay(const QVariant& v);

// A date typed into a range box: yyyy/MM/dd, yyyy/M/d, yyyy-MM-dd (or
// yyyy-M-d) or yyyyMMdd; no value for anything else.
std::optional<QDate> parseDateBox(const QString& text);

struct WriteOffRecord {
    QString number;
    QDate date;
    QString deptName;
    QString userName;
    StoredCount books;  // 核销数量 as stored
    StoredMoney amount; // 开票金额
};

// The group's write-off records dated from..to (both days included), of
// one department when given, whose department and operator are known, by
// record number.
std::vector<WriteOffRecord> writeOffRecords(int groupId, const QString& deptCode, const QDate& from, const QDate& to);

struct WriteOffRecordBook {
    QString typeName;
    QString book;
    QDateTime stockedIn; // 入库时间
    QString first, last;
    StoredCount writtenOff, written, voided, unused, unpaid;
    // No value when the stored amount is Null.
    std::optional<StoredMoney> unpaidAmount, writtenAmount;
};

// The books of a record whose book and type are known, by book number.
std::vector<WriteOffRecordBook> writeOffRecordBooks(const QString& number);

// A book written off and returned that awaits tax cancellation.
struct CancellableBook {
    qint64 id = 0;
    QString book;
    QString typeName;
    QString first, last;
    StoredCount count;
    // Days as "YYYY-MM-DD", empty when Null.
    QString stockedIn;
    QString issued;
    QString deptName;
    QString recipient;
    QString returned;
    QString writtenOff;
    QString remark; // 核销说明 of the latest write-off record
};

// Books in the state '核销' without a tax-cancellation date whose latest
// issue line (latest 领用日期, then largest line ID) is returned and
// written off and that a write-off record holds (the latest by 核销日期,
// then largest record number), with a known department, recipient and
// type; of one type code when given. One row per book, by type code, then
// the length of the book number, then the book number.
std::vector<CancellableBook> cancellableBooks(const QString& typeCode, Db::DbConnection& conn = Db::shared());
// Its statement in a dialect and values (of one type code when given).
QString cancellableBooksSql(bool oneType, Db::Dialect dialect = Db::shared().dialect());
QVariantList cancellableBooksValues(const QString& typeCode);

// Every bill type as "code name", by code: the type choices of the tax
// cancellation.
QStringList billTypeChoices();

struct Cancellation {
    QString number;    // as shown
    qint64 serial = 0; // the proposal's serial
    QString prefix;    // the proposal's prefix
    QDate date;
    QString remark;
    QString user;
    struct Book {
        QString book;
        StoredCount count; // a count without a figure is refused
    };
    std::vector<Book> books;
};

struct CancelResult {
    enum Status {
        Done,
        NoNumber, // the number is empty after trimming
        Taken,    // the number is already stored
        Changed,  // a book no longer awaits cancellation
        Failed,
        Unknown, // the commit got no answer: saved or not, nobody knows
    };
    Status status = Done;
    QString number;
    qint64 serial = 0;
    QString book;
    QString error;
};

// Stores the cancellation in one transaction: an empty number and one
// already stored (typed, or a proposal taken meanwhile) are refused with
// nothing written; the header counts the lines written; each book gets its
// date only while it is '核销' without one, else all rolls back.
CancelResult cancel(const Cancellation& c, Db::DbConnection& conn = Db::shared());

struct CancellationRecord {
    QString number;
    QDate date;
    QString userName;
    StoredCount books;
};
// Cancellation records dated from..to whose canceller is known, by number.
std::vector<CancellationRecord> cancellationRecords(const QDate& from, const QDate& to);

struct CancelledBook {
    QString typeName;
    QString book;
    QDateTime stockedIn;
    QString first, last;
    StoredCount count;
};
std::vector<CancelledBook> cancelledBooks(const QString& number);

} // namespace WriteOff
