#pragma once
// Bonus payment without the screen: the unpaid slips, the payment list with
// each employee's stored cards, numbered batches written in one
// transaction, and the history of paid batches.

#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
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
// lines on the ticked slips and its first stored card.
struct BonusRow {
    QString employee;
    QString name;
    Money amount;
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
    enum Kind { Done, Taken, Failed, BadCard } kind = Done;
    QString number;   // Done
    QString slip;     // Taken
    QString error;    // Failed
    int row = 0;      // BadCard: the list row (from 1)
    QString employee; // BadCard: its name
    QString message() const;
};
// The refusal of a list row (from 1) whose card is not digits only.
BonusResult badCard(const BonusRow& r, int row);
// Cards (when asked), the batch, per slip its detail row and stamp, per row
// its line: all or nothing.
BonusResult confirmBonusPayment(const BonusPayment& p, Db::DbConnection& conn = Db::shared());

// The label of a slip's budget source; Null flags count as false.
QString budgetLabel(const QVariant& budget, const QVariant& budgetDept, const QVariant& ownDeptBudget);

// The client's short date text of a date box, or an invalid date.
QDate parseShortDate(const QString& text);

// History lists: each row's cells from column 1 on (序 is the grid's).
std::vector<QStringList> readBonusBatches(const QDate& from, const QDate& to, Db::DbConnection& conn = Db::shared());
std::vector<QStringList> readBatchSlips(const QString& batch, Db::DbConnection& conn = Db::shared());
std::vector<QStringList> readSlipEmployees(const QString& slip, Db::DbConnection& conn = Db::shared());
std::vector<QStringList> readDetailedList(const QStringList& slips, Db::DbConnection& conn = Db::shared());

} // namespace Payroll
