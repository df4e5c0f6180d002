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
    std::optional<Money> net;
    std::optional<Money> card;
    std::optional<QString> cardNumber;
    bool allToCard = false; // Null counts as not set
};
// The lines of the sheets, by employee and then sheet. A deque: tens of
// thousands of lines are read without moving those already read.
std::deque<SalaryLine> readSalaryLines(const QStringList& sheets, Db::DbConnection& conn = Db::shared());

// The two lists' rows as the grids show them, totals row last. A card row:
// 序, 员工编号, 姓名, 卡号, 金额, key; a cash row: 序, 员工编号, 姓名, 金额, key.
constexpr int CardAmountCol = 4;
constexpr int CardKeyCol = 5;
constexpr int CashAmountCol = 3;
constexpr int CashKeyCol = 4;
struct SalaryLists {
    std::vector<QStringList> card;
    std::vector<QStringList> cash;
    QString error; // not empty: the lines could not be split
};
SalaryLists splitSalaryLines(const std::deque<SalaryLine>& lines);

// The totals row's amount of each list.
Money cardTotal(const SalaryLists& lists);
Money cashTotal(const SalaryLists& lists);

// A stored batch as the batch tree lists it.
struct BatchNode {
    QString number;
    QString text;
};
QString batchNodeText(const QString& number, const QDate& created, const QDate& paid);
// The batches created in the year, by ID.
std::vector<BatchNode> readBatchesOfYear(int year, Db::DbConnection& conn = Db::shared());
// A stored batch's two lists, amounts in their shortest text, totals "0.00".
SalaryLists readStoredBatch(const QString& number, Db::DbConnection& conn = Db::shared());

} // namespace Payroll
