#pragma once
// Salary payment lists: the payable sheets, the split of their lines into
// a card list and a cash list, this year's payment batches and a stored
// batch's lists, without the screen.

#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace Payroll {

// Whether the department's post holds the salary-payment right.
bool hasSalaryRight(const QString& deptCode, const QString& postCode, Db::DbConnection& conn = Db::shared());

// An approved, unpaid salary sheet as the tree lists it.
struct PayableSheet {
    QString number; // 工资单编号
    QString text;   // the node text
};
std::vector<PayableSheet> readPayableSheets(Db::DbConnection& conn = Db::shared());

// One line of a sheet, as read for the split. Null amounts and card numbers
// stay recognisable: the split refuses them.
struct SalaryLine {
    QString sheet;
    QString employee;
    QString name; // Null (no register row) as empty
    std::optional<StoredMoney> net;
    std::optional<StoredMoney> card;
    std::optional<QString> cardNumber;
    bool allToCard = false; // Null counts as not set
};
// The lines of the sheets, by employee and then sheet. A deque: tens of
// thousands of lines are read without moving those already read.
std::deque<SalaryLine> readSalaryLines(const QStringList& sheets, Db::DbConnection& conn = Db::shared());

// The two lists' rows. A card row: 员工编号, 姓名, 卡号, 金额; a cash row:
// 员工编号, 姓名, 金额; each with its stored row's key once it has one. A
// split's amounts are to the cent, unreadable when a line's is; a stored
// batch's are as stored (Null unreadable, with no text) and shown in their
// shortest text.
struct CardRow {
    QString employee;
    QString name;
    QString cardNumber;
    StoredMoney amount;
    qint64 id = 0; // 0 until stored
    bool stored = false;
};
struct CashRow {
    QString employee;
    QString name;
    StoredMoney amount;
    qint64 id = 0;
    bool stored = false;
};
struct SalaryLists {
    std::vector<CardRow> card;
    std::vector<CashRow> cash;
    // Each list's total: unreadable when one of its amounts is.
    StoredMoney cardTotal;
    StoredMoney cashTotal;
    QString error; // not empty: the lines could not be split
};
SalaryLists splitSalaryLines(const std::deque<SalaryLine>& lines);
// The same split of the sheets' lines, made as they are read rather than
// from every line kept.
SalaryLists readSalarySplit(const QStringList& sheets, Db::DbConnection& conn = Db::shared());

// A list amount as the list shows it: a split's with two decimals, a
// stored one's in its shortest text, an unreadable one empty.
QString listAmountText(const StoredMoney& amount, bool stored);

// A stored batch as the batch tree lists it.
struct BatchNode {
    QString number;
    QString text;
};
QString batchNodeText(const QString& number, const QDate& created, const QDate& paid);
// The batches created in the year, by ID.
std::vector<BatchNode> readBatchesOfYear(int year, Db::DbConnection& conn = Db::shared());
// A stored batch's two lists with their keys.
SalaryLists readStoredBatch(const QString& number, Db::DbConnection& conn = Db::shared());

} // namespace Payroll
