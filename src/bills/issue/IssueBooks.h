#pragma once
// Issue of in-stock bill books to a department: the books a group can hand
// over with their remaining bills, a department's current staff, and the
// confirmation that writes one issue record through the stock's issue
// writer. Database functions run on the shared connection and throw
// Db::DbError.

#include "bills/stock/Issues.h"
#include "platform/db/Db.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace BillsIssue {

// What the record-number box shows while the number is taken on saving.
inline const QString AutoNumberText = QStringLiteral("<保存时自动生成>");

// Which in-stock books to list: every book of the group whose type is not
// tax-controlled (no type), or the books of one type, of one machine when
// the type is tax-controlled.
struct AvailableQuery {
    int groupId = 0;
    std::optional<QString> typeCode;
    std::optional<QString> machine;
};

// An in-stock book with its remaining bills: those without issuing
// department, issue date and void date whose number is digits only.
struct AvailableBook {
    QString number;
    QString typeCode;
    QString stockInDate; // as the list shows it
    QString first;
    QString last;
    int remaining = 0;
    QString firstRemaining; // the smallest remaining number, without leading zeros
    StoredMoney amount;     // of the remaining bills, 0 when none has one
    bool fixedValue = false;
};

// The statement of the list: fixed SQL text and its values. Books without
// a remaining bill and books of receipt formats are not listed. "All"
// orders by book number as text; one type orders shorter numbers first.
struct Statement {
    QString sql;
    QVariantList values;
};
Statement availableBooksStatement(const AvailableQuery& query);
std::vector<AvailableBook> availableBooks(const AvailableQuery& query);

// A department's current staff: employees not left with a started, not
// ended assignment to an existing post of the department, once per such
// post. A Null name reads "None".
struct StaffMember {
    QString code;
    QString name;
};
std::vector<StaffMember> departmentStaff(const QString& deptCode);

// One row of the issue list as the confirmation reads it.
struct ListedBook {
    QString typeName; // empty: the book is skipped
    QString book;
    int remaining = 0;
    QString firstRemaining;
    StoredMoney amount;
    bool fixedValue = false;
};

struct Confirmation {
    int groupId = 0;
    std::optional<QString> typedNumber; // unset: the automatic "PL-" number
    QDateTime issueDate;
    QString department;
    QString person;
    bool writeOffOnIssue = false;
    std::vector<ListedBook> books;
};

// The rows the confirmation writes: those with a type name, in list order.
std::vector<BillsStock::IssueLine> linesToWrite(const std::vector<ListedBook>& books);

// Writes the record with one line per book written, puts the books to
// '领用' and, when writing off on issue, stamps `now` and the department
// as issue and payment on the blank bills (no issue or void date) of the
// fixed-value books; all in one transaction. The record's count and total
// are those of the lines written. A book to write whose amount is
// unreadable refuses it as BadAmount, before anything is written.
BillsStock::IssueResult confirmIssue(const Confirmation& c, const QDateTime& now = QDateTime::currentDateTime());

} // namespace BillsIssue
