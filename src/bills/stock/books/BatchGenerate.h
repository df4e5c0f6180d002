#pragma once
// Batch generation of bill books: the checks of the batch form, the numbers
// of every book and bill of a batch, and the writing of a whole batch in one
// transaction. Database functions run on the shared connection and throw
// Db::DbError unless they say otherwise.

#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace BillBooks {

// A whole number in a pattern of `width` "0" places: 5 in "0000" is
// "0005", -5 is "-0005".
QString formatSerial(qint64 value, int width);

// ---- The form's values ----

enum class BookRule {
    Serial,    // 按流水号生成
    FirstBill, // 按每本首张票据编号为编号
};

// The batch as checked: every value a book and its bills need.
struct Batch {
    QString prefix; // put before every book number
    BookRule rule = BookRule::Serial;
    qint64 firstSerial = 0; // serial rule
    int serialWidth = 8;    // "0" places of the serial rule's format
    qint64 perBook = 0;     // bills per book, > 0
    QString firstBill;      // digits; its length is the width of every bill number
    qint64 books = 0;       // > 0
};

// One book of a batch.
struct BatchBook {
    QString number;
    QString firstBill;
    QString lastBill;
};

// The limits of one batch, checked before anything is computed.
constexpr qint64 MaxBillsPerBatchBook = 10000;
constexpr qint64 MaxBatchBooks = 100000;
constexpr qint64 MaxBatchBills = 1000000;

// Book `index` (from 0) of the batch: bills run without gap from the first
// bill number, each book holding `perBook` of them, numbered on their
// digits as a single book's bills are. Books are computed one at a time,
// never all held at once.
BatchBook batchBook(const Batch& b, qint64 index);

// The bill numbers of one book, first to last.
QStringList billsOf(const BatchBook& book, const Batch& b);

// The last bill of the batch as the form proposes it when the number of
// books changes: books × per book + first − 1, zero-filled to the first
// number's length. Texts that are not numbers count by their leading digits
// (none: 0). Empty when the first number is blank.
QString proposedLastBill(const QString& firstBill, const QString& perBook, const QString& books);

// The first book serial proposed for a chosen type: the leading digits of
// the greatest stored book number (compared as text) plus one; "1" when no
// book is stored or the greatest has no leading digit.
QString serialAfter(const QString& greatestBookNumber);
QString proposedFirstSerial();

// What the form holds when 确定 is pressed.
struct BatchForm {
    bool typeChosen = false;
    bool taxControlled = false;
    bool machineChosen = false;
    QString perBook;   // Text2
    QString firstBill; // Text4
    QString lastBill;  // Text3
    QString books;     // Text5
    std::optional<BookRule> rule;
    QString firstSerial; // Text1(0)
    QString format;      // Text1(1)
    QString prefix;      // Text6
};

// A refused input: the message, the control that takes the focus (empty:
// none), and whether the box has the information icon and the program's
// name as title (else a plain box).
struct Refusal {
    QString message;
    QString focus;
    bool information = false;
};

// The checks of the form in their order; the first that fails is returned.
// After the count checks come the batch limits: more than 10,000 bills per
// book, more than 100,000 books or more than 1,000,000 bills are refused.
std::variant<Refusal, Batch> checkForm(const BatchForm& form);

// ---- Storage ----

// The given book numbers that are stored, looked up in bound IN lists of
// the data layer's slices.
QStringList storedBookNumbers(const QStringList& numbers, Db::DbConnection& conn = Db::shared());
// The book numbers of the batch from book `from` (from 0) on that are
// stored, computed and looked up a slice at a time.
QStringList storedBatchNumbers(const Batch& b, qint64 from = 0, Db::DbConnection& conn = Db::shared());

// What the batch writes besides the numbers.
struct BatchTarget {
    int groupId = 0;
    QString typeCode;
    Money faceValue; // 0 for a type without one
    QString machine; // empty: no machine
    QDate stockInDate;
};

struct GenerateResult {
    // Unknown: the commit got no answer, saved or not.
    enum Outcome { Generated, Duplicates, Failed, Unknown } outcome = Generated;
    QStringList duplicates; // Duplicates: the numbers stored elsewhere
    QString errorText;      // Failed: the database's text
};

struct GenerateHooks {
    // Before each book (1-based), outside any message: progress.
    std::function<void(int book)> progress;
    // Inside the transaction, before the book's rows are written (tests).
    std::function<void(int book)> beforeBook;
};

// Writes every book of the batch with all its bills, or none: the
// duplicate test and all inserts are one transaction. A number stored by
// someone else comes back as Duplicates, any other failure as Failed; both
// leave nothing written. Never throws Db::DbError.
GenerateResult generateBatch(const Batch& b, const BatchTarget& t, const GenerateHooks& hooks = {},
                             Db::DbConnection& conn = Db::shared());

} // namespace BillBooks
