#pragma once
// What the bill book viewer reads: the layout of a book's type, its bills
// with their states and voucher marks, a bill's invoicing header and line
// items, and the detail list. Everything is read only; database functions
// run on the shared connection and throw Db::DbError.

#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace BillBooks {

// ---- Layout ----

// One of the eight line-item columns a bill type may carry: its name (also
// its header), the alignment of its cells and the blanks after its name
// that give its first width.
enum class ItemAlign { Left, Center, Right };
struct ItemColumn {
    QString name;
    ItemAlign alignment;
    int blanks;
};
// The eight in the order the grid shows them.
const std::array<ItemColumn, 8>& itemColumns();

struct BookLayout {
    bool fixedValue = false;         // 定额: the fixed-value card
    QString category;                // 类别 ("收据" for a receipt format)
    StoredMoney faceValue;           // shown empty when unreadable
    std::vector<ItemColumn> columns; // the flagged item columns, in order
};
// The layout of the book's type; nullopt when the book is not stored or its
// type is in neither type table.
std::optional<BookLayout> readBookLayout(const QString& bookNumber);

// ---- Filters ----

enum class BillFilter { All, Written, Unwritten, Voided, PreWritten, ByInvoiceDate };
struct FilterChoice {
    BillFilter filter = BillFilter::All;
    QDate from, to; // ByInvoiceDate: both days whole
};
// A date typed into a filter box: yyyy-MM-dd, yyyy/M/d or yyyyMMdd.
std::optional<QDate> parseFilterDate(const QString& text);

// ---- States ----

// An income voucher as a bill's join finds it.
struct Voucher {
    bool found = false;
    bool submitted = false; // 交审日期 set
    bool decided = false;   // 审批日期 set
    bool approved = false;  // 审批同意 true
};
// The mark of a used bill's collecting voucher in the bill list: none found
// "未获取凭证", not submitted "收款凭证未提交", undecided "审批中", decided "".
QString voucherMark(const Voucher& v);

enum class CellColour { Plain, WrittenOff, VoucherDone, Voided };

struct BillRow {
    qint64 id = 0;
    QString number;
    QString state;
    Voucher collecting;
    Voucher exchange;
    bool exchanged = false; // 内换日期 set
};
// The bill-number cell of the list: its text and colour.
struct BillCell {
    QString text;
    CellColour colour = CellColour::Plain;
};
BillCell billCell(const BillRow& bill);

// The bills of the book passing the filter, by bill number.
std::vector<BillRow> readBills(const QString& bookNumber, const FilterChoice& filter);

// ---- Detail list ----

struct DetailRow {
    QStringList cells; // 票据号码 … 作废日期, nine texts
    QString state;     // the state cell: " (" state, voucher ")"
};
// The state cell of the detail list.
QString detailStateText(const BillRow& bill);
std::vector<DetailRow> readDetail(const QString& bookNumber, const FilterChoice& filter);

// ---- One bill ----

struct BillItems {
    bool found = false; // a line item with a known department was found
    QString payer, invoiceDate, total, department, clerk;
    std::vector<QStringList> rows; // one text per column asked for
};
// The invoicing header and the line items of a bill, with the given item
// columns (names among the eight), in stored order.
BillItems readBillItems(qint64 billId, const std::vector<ItemColumn>& columns);

// The height of a row whose "摘要" wraps: line height × lines + half a
// line, lines being the text width over the column width rounded up; 0 when
// the text fits on one line. All in twips.
int wrappedRowHeight(int textWidth, int columnWidth, int lineHeight);

} // namespace BillBooks
