#pragma once
// Bonus payment without the screen: the unpaid slips, the payment list with
// each employee's stored cards, numbered batches written in one
// transaction, and the history of paid batches.

#include "platform/db/Db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace Payroll {

// An approved, agreed, unreturned and unpaid slip, as the tree lists it.
struct UnpaidSlip {
    QString number; // 编号
    QString text;   // node text: 编号 [标题]
    QString key;    // node key: 编号!标题!制单部门!日期
};
std::vector<UnpaidSlip> readUnpaidSlips(Db::DbConnection& conn = Db::shared());

// One row of the payment list: an employee (and name) with the sum of its
// lines on the ticked slips (unreadable when a line's is) and its first
// stored card.
struct BonusRow {
    QString employee;
    QString name;
    StoredMoney amount;
    QString bank;
    QString card;
    QString cards;         // every stored card: "bank;card|bank;card"
    qint64 cardId = 0;     // the stored card shown; 0 when none
    bool cardMark = false; // the row shows its stored card unchanged
};
// One query for the lines and one for the cards of the slips' employees.
std::vector<BonusRow> readPaymentList(const QStringList& slips, Db::DbConnection& conn = Db::shared());

// "JF-<year>-": the batch number's prefix; the eight-digit serial runs on
// across years.
QString bonusPrefix(const QDate& day);

struct BonusPayment {
    QStringList slips; // the ticked slips, tree order
    std::vector<BonusRow> rows;
    QDate payDate;          // 发放日期 (the picker)
    QDate today;            // 财务发放日期
    QString handler;        // 经办人
    QString mode;           // 支付方式: "银行卡" or "现金"
    bool saveCards = false; // remember the rows' changed or new cards
};

// A card number as the bank takes it: the digits of `text` with its blanks
// taken out; a null string when anything else is in it (a bank file built
// from it would fail at the bank). The screen checks every row with it
// before paying.
QString cardDigits(const QString& text);

struct BonusResult {
    // Unknown: the commit got no answer, saved or not.
    enum Kind { Done, Taken, Failed, BadCard, BadAmount, OutOfRange, Unknown } kind = Done;
    QString number;   // Done
    QString slip;     // Taken
    QString error;    // Failed; BadAmount: the amount as stored
    int row = 0;      // BadCard: the list row (from 1)
    QString employee; // BadCard: its name
    QString message() const;
};
// The refusal of a list row (from 1) whose card is not digits only.
BonusResult badCard(const BonusRow& r, int row);
// Cards (when asked), the batch, per slip its detail row and stamp, per row
// its line: all or nothing; nothing when a row's amount is unreadable or
// past the money range.
BonusResult confirmBonusPayment(const BonusPayment& p, Db::DbConnection& conn = Db::shared());

// The label of a slip's budget source; Null flags count as false.
QString budgetLabel(const QVariant& budget, const QVariant& budgetDept, const QVariant& ownDeptBudget);

// The client's short date text of a date box, or an invalid date.
QDate parseShortDate(const QString& text);

// The history lists' rows; a stored Null (or unreadable) amount stays none.
struct PaidBatch {
    QString number; // 发放编号
    QDateTime paidOn;
    QString clerk, payMode;
};
struct PaidSlip {
    QString number; // 编号
    QString title, department;
    QDateTime madeOn;
    std::optional<Money> total;
    std::optional<StoredCount> people;
    QString item;
    QString budget; // the budget source's label
    std::optional<Money> quota, base;
    QString taxMode;
    QDateTime approvedOn;
    QString account;
};
struct PaidEmployee {
    QString deptCode, deptName, postCode, postName;
    QString kind; // 员工类别 (the detailed list only)
    QString employee, name;
    std::optional<Money> amount;
    QString idCard; // the detailed list only
};
std::vector<PaidBatch> readBonusBatches(const QDate& from, const QDate& to, Db::DbConnection& conn = Db::shared());
std::vector<PaidSlip> readBatchSlips(const QString& batch, Db::DbConnection& conn = Db::shared());
std::vector<PaidEmployee> readSlipEmployees(const QString& slip, Db::DbConnection& conn = Db::shared());
std::vector<PaidEmployee> readDetailedList(const QStringList& slips, Db::DbConnection& conn = Db::shared());

// How the history lists show a day (with its time of day when it has one),
// an amount and a code with its name; the empty text for none.
QString historyDate(const QDateTime& t);
QString historyAmount(const std::optional<Money>& amount);
QString joinedCode(const QString& code, const QString& name);

} // namespace Payroll
