/*
 * Writes bill-book issue records and their lines. writeIssue opens one transaction and either
 * probes a typed number or takes the next "PL-" serial. It checks the optional total, inserts the
 * record, then inserts each line and moves its book from in-stock to issued. It commits only when
 * every step succeeded. directIssue first resolves the department of the machine in service now,
 * and only then builds a single-line record and passes it to writeIssue.
 */
#include "bills/stock/Issues.h"

#include "bills/settings/Readers.h"
#include "bills/stock/BillNumbers.h"

namespace BillsStock {

namespace {

// An unset count becomes a null QVariant, so the line's column is stored as Null.
QVariant optionalValue(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// Amounts go through the same Db::amountValue conversion that the record's total uses.
QVariant optionalValue(const std::optional<Money>& v)
{
    return Db::amountValue(v);
}

} // namespace

qint64 largestIssueSerial()
{
    // The dialect's update-lock clause is appended to the MAX query. An empty table gives a null
    // result, and toLongLong turns that into 0.
    return Db::scalar(QStringLiteral("SELECT MAX(流水号) FROM 票据领用记录%1").arg(Db::Sql::updateLock())).toLongLong();
}

Db::TakenNumber takeIssueNumber()
{
    // The number is counted on from the largest stored serial, with the "PL-" prefix and eight
    // digits. Typed numbers carry serial 0, so they never move this count.
    return Db::takeRecordNumberAfter(largestIssueSerial(), QStringLiteral("票据领用记录"),
                                     QStringLiteral("票据领用记录编号"), QStringLiteral("PL-"), 8);
}

IssueResult writeIssue(const IssueRecord& rec, const std::function<void(const QString&)>& alsoInside)
{
    // Every early return below leaves without commit, so the number taken and any rows already
    // inserted are undone with the transaction.
    Db::Transaction tx;
    IssueResult r;
    // A typed number is only checked for being free. r.serial stays 0 for it.
    if (rec.typedNumber) {
        r.number = *rec.typedNumber;
        if (!Db::recordNumberFree(QStringLiteral("票据领用记录"), QStringLiteral("票据领用记录编号"), r.number)) {
            r.outcome = IssueResult::NumberExists;
            return r;
        }
    } else {
        const Db::TakenNumber taken = takeIssueNumber();
        r.number = taken.number;
        r.serial = taken.serial;
    }
    // A line without an amount (not stored) adds nothing.
    MoneyTotal total;
    for (const IssueLine& line : rec.lines)
        if (line.amount)
            total += *line.amount;
    // The sum is checked only when totals are stored. It must be in range and storable in the
    // connection's dialect, otherwise nothing is inserted and OutOfRange is returned.
    if (rec.withTotals && (!total.inRange() || !total.orRefuse().storableOn(Db::shared().dialect()))) {
        r.outcome = IssueResult::OutOfRange;
        return r;
    }
    // 领用数量 is the count of lines, not of bills. Without totals, both the total and the write-off
    // flag are written as Null.
    Db::execute(
        QStringLiteral("INSERT INTO 票据领用记录 (票据领用记录编号, 管理人ID, 领用日期, 领用部门代号, 领用人代号,"
                       " 领用数量, 领用票面金额合计, 领用时核销, 流水号) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        r.number, optionalValue(rec.groupId), rec.date, rec.department, rec.person, static_cast<int>(rec.lines.size()),
        rec.withTotals ? Db::amountValue(total.orRefuse()) : QVariant(),
        rec.withTotals ? QVariant(rec.writeOffOnIssue ? 1 : 0) : QVariant(), r.serial);
    // Both statements are prepared once and run again for each line.
    Db::Query line(QStringLiteral(
        "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 领用份数, 起始编号, 金额) VALUES (?, ?, ?, ?, ?)"));
    Db::Query book(QStringLiteral("UPDATE 票据入库单 SET 状态 = ? WHERE 入库单编号 = ? AND 状态 = ?"));
    for (const IssueLine& l : rec.lines) {
        line.run(r.number, l.book, optionalValue(l.count), l.firstBill, optionalValue(l.amount));
        // The update matches only a book still in the InStock state. Any row count other than 1
        // means that book was not in stock, so the whole issue is abandoned and that book is
        // reported.
        if (book.run(Issued, l.book, InStock).numRowsAffected() != 1) {
            r.outcome = IssueResult::BookNotInStock;
            r.book = l.book;
            return r;
        }
    }
    // The callback runs after every book has changed state and before commit, so its writes stand
    // or fall with the issue.
    if (alsoInside)
        alsoInside(r.number);
    tx.commit();
    return r;
}

QString machineDepartmentAt(const QString& machine, const QDateTime& moment)
{
    // The first machine valid at that moment whose number matches, ignoring case, gives the
    // department. No match gives an empty text.
    for (const BillsSettings::TaxMachine& m : BillsSettings::machinesValidAt(moment))
        if (m.number.compare(machine, Qt::CaseInsensitive) == 0)
            return m.deptCode;
    return {};
}

DirectIssueResult directIssue(const QString& machine, const QString& book, int count, const QString& firstBill,
                              const QDate& issueDate, const QDateTime& now)
{
    DirectIssueResult d;
    // The department is resolved before any transaction opens, so a machine without one writes
    // nothing.
    const QString dept = machineDepartmentAt(machine, now);
    if (dept.isEmpty()) {
        d.outcome = DirectIssueResult::NoDepartment;
        return d;
    }
    IssueRecord rec;
    rec.date = issueDate;
    rec.department = dept;
    rec.person = QStringLiteral("电脑自动");
    // The group is unset and totals are off, so the record's group, total and write-off flag all
    // stay Null; the single line has no amount.
    rec.lines.push_back({book, count, firstBill, std::nullopt});
    const IssueResult r = writeIssue(rec);
    d.number = r.number;
    // Every outcome other than Written is reported as NotInStock. d.number still carries whatever
    // number writeIssue set.
    if (r.outcome != IssueResult::Written)
        d.outcome = DirectIssueResult::NotInStock;
    return d;
}

} // namespace BillsStock
