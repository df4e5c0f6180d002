#pragma once
// Payment confirmation and voucher numbering: the writes behind the
// workbench's 支付确认 and 财务凭证打印 buttons, without the screen. Each
// runs as one transaction on the given connection and reports what
// happened; nothing is left behind when it does not succeed.

#include "payments/PendingLists.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace Payments {

// One pay-ticked row of a list.
struct PayRow {
    qint64 id = 0;
    QString number; // 报销单编号
    QString type;   // 报销单类型
    QString voucher;
    StoredMoney total; // 合计金额
    // 报销人 (cash) or 对方单位名称 (cheque, online).
    QString payee;
    // The payee's bank and card or account: 发卡银行 and 银行卡号 (cash),
    // 对方银行 and 对方帐号 (online); not listed for cheques.
    QString bank, account;
};

// A confirmation's dates, as its mode takes them (modeInfo).
int serialYear(Mode m, const ConfirmDates& d);
int numberYear(Mode m, const ConfirmDates& d);
QDateTime paymentDate(Mode m, const ConfirmDates& d);

struct WriteResult {
    enum Kind {
        Done,
        Taken,      // a reimbursement was changed, paid, returned or numbered meanwhile
        Failed,     // a database error
        OutOfRange, // the sum of the totals exceeds the money range
        BadAmount,  // a total is unreadable
        Unknown,    // the commit got no answer: saved or not, nobody knows
    } kind = Done;
    QString number;               // Done (confirmation): the record's number
    std::vector<QString> numbers; // Done (numbering): one per row
    QString reimbursement;        // Taken: its 报销单编号
    QString error;                // Failed: the text to show
    QString amount;               // BadAmount: the amount as stored
};

// The message the workbench shows when a confirmation is not Done.
QString confirmationMessage(const WriteResult& r);

// A list row as its confirmation writes it: the total as listed, the
// payee with the bank and account of the mode.
PayRow payRow(Mode m, const PendingRow& r);

// Writes one confirmation record for the rows (grid order): the number
// (mode word-year-serial, the serial counted per mode within the serial
// year, taken numbers passed over), the header with the sum of the lines,
// one line per row with the mode's Null rules, the contract, pay and
// allocation-children stamps. A row no longer approved, or already paid or
// returned, ends it as Taken; a sum past the money range as OutOfRange;
// an unreadable total, before anything is written, as BadAmount.
WriteResult confirmPayment(Mode m, const std::vector<PayRow>& rows, const ConfirmDates& dates, const QString& user,
                           Db::DbConnection& conn = Db::shared());

// Gives each reimbursement (ID, 报销单编号; grid order) a voucher number
// "o" + yyyyMM of `now` + the serial: the first after the largest stored
// 凭证流水号, each next after the previous, a number that exists passed
// over. A row numbered meanwhile ends it as Taken.
WriteResult numberVouchers(const std::vector<std::pair<qint64, QString>>& rows, const QDateTime& now,
                           const QString& printer, Db::DbConnection& conn = Db::shared());

} // namespace Payments
