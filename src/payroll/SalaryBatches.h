#pragma once
// Storing a salary payment batch: the numbered header, the card and cash
// rows and the marks on the paid sheets, as one transaction.

#include "payroll/SalaryLists.h"

namespace Payroll {

// "YYYYMM-": the batch number's prefix for a day; the serial (eight
// digits) runs on across months and years.
QString batchPrefix(const QDate& day);

struct PayResult {
    enum Kind {
        Done,
        Taken,      // a sheet was paid, or its approval withdrawn, meanwhile
        Failed,     // a database error
        BadAmount,  // a row whose amount is missing or unreadable
        OutOfRange, // the total is past the money range
        Unknown,    // the commit got no answer: saved or not, nobody knows
    } kind = Done;
    QString number;              // Done: the batch number
    std::vector<qint64> cardIds; // Done: the new rows' IDs, list order
    std::vector<qint64> cashIds;
    QString sheet; // Taken: its 工资单编号
    QString error; // Failed: the driver's text; BadAmount: the amount as stored

    // The message the screen shows when it is not Done.
    QString message() const;
};

// Stores the lists as one batch paid on `today`
// by `user` and marks exactly `sheets` paid. Nothing is left behind unless
// it is Done.
PayResult paySalaryBatch(const SalaryLists& lists, const QStringList& sheets, const QDate& today, const QString& user,
                         Db::DbConnection& conn = Db::shared());

} // namespace Payroll
