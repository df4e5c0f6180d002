#pragma once
// Bill books of the stock-in screen: numbering, the book list, and the
// writes of a single book (add with its bills, edit, delete). Database
// functions run on the shared connection, one transaction per write, and
// throw Db::DbError.

#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace BillsStock {

// What the number box shows while a new book is numbered on saving; never
// stored as a number.
inline const QString AutoNumberText = QStringLiteral("<保存时自动生成>");

// The largest stored book serial (流水号), 0 when there is none.
qint64 largestBookSerial();
// The serial proposed for a typed number: largest + 1 as eight digits.
QString proposedBookSerial();
// The automatic number of a book saved on `day`: "<year>-" and the next
// free eight-digit serial, counted by the stored serials. Inside a
// transaction.
Db::TakenNumber takeBookNumber(const QDate& day);

// One book as the stock-in list shows it, with its latest issue.
struct BookRow {
    QString typeName;
    QString number;
    QString typeCode;
    std::optional<StoredCount> count; // none when not stored
    QString first;
    QString last;
    QString machine;
    bool used = false;
    QDate stockInDate;
    QDate issueDay;         // of the latest issue; invalid when never issued
    QDate lineWriteOffDate; // of that issue's line
    QString state;          // as stored
    QString remark;
    QDate taxCancelDate;
    qint64 id = 0;
};

// The list's order options.
enum class BookOrder { Number, StockInDate, IssueDate, WriteOffDate };

// What the query panel asks for. A bill number searches the group's books
// holding it, whatever the type, and ignores the other filters.
struct BookQuery {
    int groupId = 0;
    QString typeCode;
    QString typeName; // shown for every book of the type
    std::optional<QString> billNumber;
    std::optional<std::pair<QDate, QDate>> stockInDays;
    std::optional<QString> machine;
    std::optional<std::pair<QString, QString>> range; // first and last, exactly
    // The state filter: a stored state, or "税务注销" ('核销' with a tax
    // cancellation date). An empty text lists nothing.
    std::optional<QString> state;
    BookOrder order = BookOrder::Number;
};
// The statement of the list: fixed SQL text and its values.
struct Statement {
    QString sql;
    QVariantList values;
};
Statement bookListStatement(const BookQuery& query);
// A book with two lines on its latest issue date comes twice.
std::vector<BookRow> listBooks(const BookQuery& query);
// One book with its latest issue (the first such row); nullopt when gone.
std::optional<BookRow> readBook(const QString& number);

// A book as the entry panel gives it (texts already checked).
struct BookEntry {
    int groupId = 0;
    bool automaticNumber = true;
    QString number; // typed, or the book being edited
    QString typeCode;
    bool taxControlled = false;
    Money faceValue;
    int count = 0;
    QString first;
    QString last;
    QDate stockInDate;
    QString remark;  // empty: Null
    QString machine; // empty: none
};

// The most bills one book may hold.
constexpr qint64 MaxBillsPerBook = 10000;

struct SaveResult {
    enum Outcome { Saved, NumberExists, TooManyBills } outcome = Saved;
    QString number;
    qint64 serial = 0; // 0 for a typed number
    qint64 id = 0;
    bool used = false;
    qint64 bills = 0;
};
// Adds the book and its bills in one transaction; the number is taken
// or probed inside it. A face value of 0 stores the bills' amounts as Null.
// A range of more than MaxBillsPerBook bills is refused (TooManyBills)
// before anything is written.
SaveResult addBook(const BookEntry& entry, const QDate& today = QDate::currentDate());

enum class ChangeResult { Done, NotUntouched, TooManyBills };
// A book may change only while untouched: '在库', not in use, never issued.
// The edit rewrites type, count, range, date and remark; a changed type,
// count or range numbers the bills again; a tax-controlled type also stores
// the machine and 税控 1. An edit that would number more than
// MaxBillsPerBook bills is refused (TooManyBills) with nothing written.
ChangeResult updateBook(const BookEntry& entry);
// Removes the untouched book and its bills.
ChangeResult deleteBook(const QString& number);

// Writes the bills of a book from `first` to `last`, zero-filled to the
// length of `first`; a zero face value stores Null. Inside a transaction.
qint64 insertBills(const QString& book, const QString& first, const QString& last, const Money& faceValue,
                   bool nullForZero);

} // namespace BillsStock
