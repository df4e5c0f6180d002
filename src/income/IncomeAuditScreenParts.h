#pragma once
// What the income voucher audit's files share: colours, grid columns and
// the keys of the tree's nodes.

#include <QColor>
#include <QString>

class QTreeWidgetItem;

namespace IncomeAudit {

const QColor ShownVoucherColor(0, 192, 192);
const QColor ChosenBillColor(208, 255, 253);
const QColor AccountCellColor(230, 210, 240);

// The hidden sheet store: the voucher number, then per line slot (1..7)
// the summary, account code, account name, credit and debit, seven
// columns apart.
constexpr int SheetNumber = 0;
constexpr int SheetSummary = 0;
constexpr int SheetAccountCode = 7;
constexpr int SheetAccountName = 14;
constexpr int SheetCredit = 21;
constexpr int SheetDebit = 28;
constexpr int SheetCols = 37;
constexpr int LinesPerSheet = 7;

// The attached bills (MSFlexGrid1); the row's ID is in the last column.
constexpr int BillSerial = 0;
constexpr int BillBook = 1;
constexpr int BillNumber = 2;
constexpr int BillPayer = 3;
constexpr int BillItem = 4;
constexpr int BillSummary = 5;
constexpr int BillIssued = 6;
constexpr int BillAmount = 7;
constexpr int BillTax = 8;
constexpr int BillIncome = 9;
constexpr int BillIssuer = 10;
constexpr int BillPayee = 11;
constexpr int BillReceived = 12;
constexpr int BillCols = 14;

// A bill's invoicing lines (MSFlexGrid3); column 7 is an empty spacer.
constexpr int LineItem = 0;
constexpr int LineSummary = 1;
constexpr int LineUnit = 2;
constexpr int LineQuantity = 3;
constexpr int LinePrice = 4;
constexpr int LineAmount = 5;
constexpr int LineTax = 6;
constexpr int LineSpacer = 7;
constexpr int LineAccount = 8;
constexpr int LineCols = 9;

// Node keys: "L" + department name, "X" + voucher ID.
QString departmentKey(const QString& name);
QString voucherKey(qint64 id);
bool isDepartmentNode(const QTreeWidgetItem* node);
// The department name of a department node.
QString departmentNameOf(const QTreeWidgetItem* node);
// The voucher ID of a voucher node.
qint64 voucherIdOf(const QTreeWidgetItem* node);

} // namespace IncomeAudit
