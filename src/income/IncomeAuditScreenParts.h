#pragma once
// What the income voucher audit's files share: colours, the grids' columns
// and the keys of the tree's nodes.

#include "income/AttachedBills.h"
#include "platform/grid/ListColumns.h"

#include <QColor>
#include <QString>
#include <QStringList>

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

// The attached bills (MSFlexGrid1), in column order; the row's ID is in
// the hidden last column.
enum BillCol {
    BillSerial,
    BillBook,
    BillNumber,
    BillPayer,
    BillItem,
    BillSummary,
    BillIssued,
    BillAmount,
    BillTax,
    BillIncome,
    BillIssuer,
    BillPayee,
    BillReceived,
    BillId,
    BillCols
};
// Their columns: each header as the grid's format string writes it (its
// blanks size the column), the texts widen the columns but the ID's.
const Forms::ListColumns<Income::AttachedRow>& billColumns();

// A bill's invoicing lines (MSFlexGrid3), in column order; the spacer
// column stays empty.
enum LineCol {
    LineItem,
    LineSummary,
    LineUnit,
    LineQuantity,
    LinePrice,
    LineAmount,
    LineTax,
    LineSpacer,
    LineAccount,
    LineCols
};
// Their columns, headers written as for the bills; the texts widen the
// columns but the spacer.
const Forms::ListColumns<Income::BillItem>& lineColumns();

// Node keys: "L" + department name, "X" + voucher ID.
QString departmentKey(const QString& name);
QString voucherKey(qint64 id);
bool isDepartmentNode(const QTreeWidgetItem* node);
// The department name of a department node.
QString departmentNameOf(const QTreeWidgetItem* node);
// The voucher ID of a voucher node.
qint64 voucherIdOf(const QTreeWidgetItem* node);

} // namespace IncomeAudit
