#pragma once
// The paid reimbursement lists: a person's paid cash reimbursements and a
// department's paid online-bank reimbursements in a date range, with their
// line sums, first-line summaries and contract numbers, read in one or two
// queries; the department tree and the persons of a department.

#include "platform/ListColumn.h"
#include "platform/db/Money.h"
#include "shell/DeptTree.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace PaidLists {

// The payment modes of the two pages.
inline const QString CashMode = QStringLiteral("现金");
inline const QString BankMode = QStringLiteral("银行-网上银行");

// Departments in use, each under its current parent, siblings by display
// position, as DeptTree builds them.
std::vector<DeptTree::Node> departmentNodes();

// The department's posts by post code: "工号 姓名" (an employee with two
// posts twice).
QStringList personItems(const QString& deptCode);

// The code of a node text ("code name"): up to its first blank.
QString codeOfNodeText(const QString& text);
// The name of a person item ("工号 name"): all after its first blank.
QString nameOfPersonItem(const QString& text);

// One paid form of the cash page.
struct CashRow {
    qint64 id = 0;
    QString voucherNo;
    bool hasLines = false;
    StoredMoney lineSum; // Null line amounts count 0; shown empty when unreadable
    QString preparer;
    QString date;    // 报销日期 "yyyy-MM-dd"
    QString summary; // 摘要 of the line with the lowest ID
    QString paidDate;
    QString payee;
    QString card;
};
// The person's paid, approved, unvoided cash forms of the department dated
// within from..to (whole days), by date and then ID. One query.
QList<CashRow> cashRows(const QString& deptCode, const QString& person, const QDate& from, const QDate& to);

// One paid form of the bank page.
struct BankRow {
    qint64 id = 0;
    QString voucherNo;
    QString counterparty;
    bool hasLines = false;
    StoredMoney amount; // its lines, each once; shown empty when unreadable
    QString preparer;
    QString contracts; // the contract numbers of its lines' records, by number, joined by ","
    QString paidDate;
};
// The department's paid, approved, unvoided online-bank forms dated within
// from..to, by date and then ID. Two queries: the forms with their line
// sums, and the contract numbers of all of them.
QList<BankRow> bankRows(const QString& deptCode, const QDate& from, const QDate& to);

// The statements of the two pages (their values: department, mode, the two
// day bounds, and for the cash page the person), for the query plans.
QString cashSql();
QString bankFormsSql();
QString bankContractsSql();

// A page's columns, each declared once: its caption as the grid's format
// string has it (alignment mark, header, the blanks that give its starting
// width) and its cell from the row and its number in the list; a column
// without a cell is never shown.
const Forms::ListColumns<CashRow>& cashColumns();
const Forms::ListColumns<BankRow>& bankColumns();

// The grid texts of a row (columns 0 to CashLastCol cash, 0 to BankLastCol
// bank). The cash grid has one more column after them, never shown.
constexpr int CashLastCol = 8;
constexpr int CashHiddenCol = 9;
constexpr int BankLastCol = 6;
// The total row widens the columns up to this one.
constexpr int TotalRowLastCol = 6;
QStringList cashTexts(int number, const CashRow& r);
QStringList bankTexts(int number, const BankRow& r);

// A page's list as its grid shows it: the rows' texts, and the 总计 row
// under them, whose total adds the amounts as the rows show them.
struct Listing {
    std::vector<QStringList> rows;
    QStringList totalRow;
    bool totalInRange = true;
};
Listing cashListing(const QList<CashRow>& rows);
Listing bankListing(const QList<BankRow>& rows);

} // namespace PaidLists
