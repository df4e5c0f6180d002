#pragma once
// The reimbursements waiting for payment, by payment mode: which rows are
// pending, how one list is read and how its rows read in the grid, the
// department tree of the workbench and the cashier's return. Database
// functions run on the shared connection and throw Db::DbError.

#include "payments/PaymentFiles.h"
#include "platform/ListColumn.h"
#include "platform/db/Db.h"
#include "shell/DeptTree.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace Payments {

enum class Mode { Cash = 0, Cheque = 1, Online = 2 };
constexpr Mode AllModes[] = {Mode::Cash, Mode::Cheque, Mode::Online};

// Which rows a list shows.
struct ListFilter {
    bool allDepartments = false;
    QString deptCode;
    QDate cutOff;
};

// The pending condition over 报销单表 (alias b) joined to 职能部门new (alias
// d), with '?' for the values of pendingValues in order.
QString pendingCondition(Mode m, const ListFilter& f);
QVariantList pendingValues(Mode m, const ListFilter& f);
// The list's whole query (rows in 报销日期 order, then by key).
QString pendingSql(Mode m, const ListFilter& f);

// One pending reimbursement as its list shows it.
struct PendingRow {
    qint64 id = 0;
    QString number; // 报销单编号
    QString type;   // 报销单类型
    QString voucher;
    QString summary; // 摘要 of the line with the smallest ID
    QVariant reimbursedOn, approvedOn;
    StoredMoney amount, tax; // sums of the lines'
    QString deptName;
    // cash
    QString person, cardBank, cardKind, cardNo;
    // cheque and online
    QString payee, payeeBank, payeeAccount;
    // The reimbursement's one figure, column 9: the amounts' sum to the
    // cent plus the taxes' sum to the cent (Db::documentFigure). What the
    // unpaid and ticked totals add and a confirmation stores; unreadable
    // when either sum is, out of range past the money range.
    StoredMoney listedTotal() const;
};
// The dates a confirmation reads; `now` is read once per press.
struct ConfirmDates {
    QDateTime now;
    QDateTime cashPicker, chequePicker, onlinePicker; // DTPicker1..3
};

// What differs between the three modes, each decided here once.
struct ModeInfo {
    QString payMode;    // 报销单表.付款方式
    QString tabCaption; // "现金支付", ...
    QString listError;  // first line of a load error
    QString excelTitle;
    int detailCol;      // the 查看 column
    int cols;           // columns with the three hidden keys
    bool linesRequired; // a row without lines is not listed
    bool cutOff;        // 报销日期 limited by the cut-off day
    // The workbench: the ticked total box's alignment and its text after a
    // confirmation, and the refusal of a pay tick on a row without a voucher.
    Qt::Alignment totalAlignment;
    QString clearedTotal;
    QString noVoucher;
    // A confirmation: its 支付方式, also its number's prefix word; the
    // payee with the bank and account as a row lists them (nullptr: none
    // written); the payee in the line's 姓名 (else in its 单位), an empty one
    // stored as Null or as it is.
    QString word;
    QString PendingRow::*payee;
    QString PendingRow::*bank;
    QString PendingRow::*account;
    bool payeeIsPerson;
    bool emptyPayeeNull;
    // Its dates: the mode's picker gives the serial's year; 支付日期 is the
    // picker's (else the press's moment); the number's year the picker's
    // (else the press's).
    QDateTime ConfirmDates::*picker;
    bool paidOnPicker;
    bool numberYearOfPicker;
    // The mode the voucher print is given, and the payment file's kind.
    QString printMode;
    FileKind fileKind;
};
const ModeInfo& modeInfo(Mode m);

// A list's columns, in the grid's order: the eleven every list shares (序,
// the two ticks, whose pictures are cell states, 凭证编号 to 报销部门), the
// mode's payee block, 查看 and the three hidden keys (报销单编号, 报销单类型,
// 报销单ID). Every shown column is fitted to its texts.
const Forms::ListColumns<PendingRow>& pendingColumns(Mode m);

std::vector<PendingRow> loadPending(Mode m, const ListFilter& f);
// The same into `rows`, which keeps the rows read before an error (the
// DbError is thrown after them).
void loadPending(Mode m, const ListFilter& f, std::vector<PendingRow>& rows);

// The columns of a row's texts, shared by the three lists.
enum Column : int {
    ColNumber = 0,
    ColPayTick = 1,
    ColPrintTick = 2,
    ColVoucher = 3,
    ColSummary = 4,
    ColReimbursed = 5,
    ColApproved = 6,
    ColAmount = 7,
    ColTax = 8,
    ColTotal = 9,
    ColDept = 10,
    // The payee's columns: 报销人 (cash) or 对方单位名称, then 发卡银行 and
    // 银行卡种类 with 银行卡号 (cash), or 对方银行 and 对方帐号 (online).
    ColPayee = 11,
    ColBank = 12,
    ColCardKind = 13,
    ColAccount = 13,
    ColCardNumber = 14,
};

// The sum of the rows' column 9 as shown: unreadable when one of them is,
// out of range past the money range.
MoneyTotal unpaidTotal(const std::vector<PendingRow>& rows);
// "合计未支付金额：" + the total (or that it left the money range or is
// over an unreadable amount).
QString unpaidLabel(const MoneyTotal& total);

// The pay-tick total box after a tick (add) or untick: the box's typed
// number (Money::typedValue, 0 when it has none) plus or minus the row
// total as shown, "0.00"; nullopt when the box or the result is beyond the
// money range. While a ticked row's total has no figure the box says so
// ("金额无法识别"); once that changes (such a row ticked or unticked, or the
// box showing it) the box is the total (a MoneyTotal) of `tickedAfter()`,
// the totals of the rows ticked after the click.
std::optional<QString> tickedTotal(const QString& box, const StoredMoney& rowTotal, bool add,
                                   const std::function<std::vector<StoredMoney>()>& tickedAfter);

// The workbench's department tree: departments not ended, each under the
// parent of its latest start date, in display order.
DeptTree::Options workbenchTreeOptions();

// The cashier's return of one reimbursement.
enum class ReturnResult {
    Returned,
    Taken, // paid or returned meanwhile by another workstation
};
ReturnResult returnReimbursement(qint64 id, const QString& reason, const QString& cashier, const QDate& today);

} // namespace Payments
