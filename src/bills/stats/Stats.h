#pragma once
// What the bill statistics read: the stock of books by state and type, the
// open issue lines per department and type, the books a department holds
// and one bill's usage. Everything is read only; database functions run on
// the shared connection and throw Db::DbError. The pivots and texts are
// pure functions of the rows read.

#include "platform/db/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace Db {
class DbConnection;
class Query;
} // namespace Db

namespace BillStats {

// ---- Statements ----

// The texts of the queries below, with their '?' values in the order the
// functions bind them (for plans and timings).
QString stockCountSql();  // the three states
QString openIssuesSql();  // "领用"
QString heldBooksSql();   // department code, "领用"
QString usageBlocksSql(); // bill number, book number
QString invoicingSql();   // bill number, book number

// ---- Bill types ----

struct BillType {
    QString code;
    QString name;
    bool taxControlled = false;
};
// Every bill type by the length of its code, then its code ("2" before "10").
QList<BillType> readTypesByLength();
// Every bill type by its code.
QList<BillType> readTypesByCode();

// Codes compare as the database compares them: case and trailing blanks
// ignored. The key of a code in the count tables below.
QString codeKey(const QString& code);

// Counts by a row key (state or department code) and a type key (codeKey).
using Counts = QHash<QString, QHash<QString, qint64>>;

// ---- Stock by state and type ----

// "在库", "领用", "核销": the rows of the stock table, in this order.
const QStringList& stockStates();
// Books of a known type without a tax-cancellation date, by state and type,
// in one grouped query. The row key is the state as stockStates() spells it.
Counts countStock();
// The table rows: per state "n", the state and a count per type ("0" where
// none), then "", "合计" and each type's sum.
std::vector<QStringList> stockRows(const QStringList& typeCodes, const Counts& counts);

// ---- Open issue lines per department ----

// Issue lines neither written off nor returned, of books in state "领用", by
// the issue record's department (codeKey) and the book's type (codeKey),
// whatever the type; one grouped query.
Counts countOpenIssues();

struct SummaryDepartment {
    QString code;
    QString name;
};
// The summary rows: per department "n", its name and per type the count,
// "0" where none, or "-" throughout when the department holds no open line
// at all; then, when there is a department, "", "合计：" and each column's
// sum with the "-" cells left out.
std::vector<QStringList> summaryRows(const std::vector<SummaryDepartment>& departments, const QStringList& typeCodes,
                                     const Counts& counts);

// ---- Books a department holds ----

// The departments to choose from are BillsSettings::issuingDepartments.

// One held book: type name, book number, stock-in and issue day, its first
// and last bill number and the number of bills (none when not stored).
struct HeldBook {
    QString typeName;
    QString book;
    QDate stockedIn;
    QDate issued;
    QString first, last;
    std::optional<StoredCount> copies; // none when not stored
};

// The department's open issue lines of books in state "领用" and of a known
// type, by type code, then book number.
QList<HeldBook> readHeldBooks(const QString& departmentCode);

// ---- One bill's usage ----

// One distinct (state, type, issue department) of the bill's book.
struct UsageBlock {
    QString typeName;
    QString state;
    QString departmentCode; // empty: never issued, or to an unknown department
    QString departmentName;
};
struct Invoicing {
    bool written = false; // an invoicing date or department is stored
    QString departmentCode;
    QString departmentName;
    QString date;   // the shared short date (with the time when it has one)
    QString amount; // plain number text
    QString clerk;
};
// The blocks of the bill (book number, bill number), by department code
// (never-issued first); empty when no such bill of a known type exists.
QList<UsageBlock> readUsageBlocks(const QString& book, const QString& bill);
Invoicing readInvoicing(const QString& book, const QString& bill);

// The same two lookups with their statements prepared once and kept for
// the shared connection of the moment (prepared again when it changes).
class UsageLookup {
public:
    UsageLookup();
    ~UsageLookup();
    UsageLookup(const UsageLookup&) = delete;
    UsageLookup& operator=(const UsageLookup&) = delete;
    QList<UsageBlock> blocks(const QString& book, const QString& bill);
    Invoicing invoicing(const QString& book, const QString& bill);

private:
    void prepare();
    std::shared_ptr<Db::DbConnection> connection_;
    int generation_ = 0; // of connection_ when the statements were prepared
    std::unique_ptr<Db::Query> blocks_;
    std::unique_ptr<Db::Query> invoicing_;
};

// The report's pieces, lines joined by CR LF: the heading, one block (with
// its trailing empty lines) and the invoicing lines.
QString usageHeading();
QString usageBlockText(const UsageBlock& block);
QString invoicingText(const Invoicing& invoicing);
// The whole report.
QString usageReport(const QList<UsageBlock>& blocks, const Invoicing& invoicing);

} // namespace BillStats
