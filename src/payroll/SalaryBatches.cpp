/*
 * Stores a salary batch in one transaction. Every amount and the combined total are checked before
 * the transaction opens. The transaction then takes the next number, inserts the header and the
 * card and cash rows, and marks each sheet paid. Every refusal is thrown as a local type or
 * Db::DbError and mapped to one PayResult kind, and nothing is committed unless every step
 * succeeds.
 */
#include "payroll/SalaryBatches.h"

namespace Payroll {

namespace {

struct SheetTaken {
    QString sheet;
};

// A row whose amount is missing or unreadable.
struct BadAmount {
    QString stored;
};
// A total past the money range.
struct OutOfRange {};

// Out of range is checked before readability, so an amount that is both is reported as OutOfRange.
Money amountOf(const StoredMoney& amount)
{
    if (amount.isOutOfRange())
        throw OutOfRange{};
    if (!amount.readable())
        throw BadAmount{amount.storedText()};
    return amount.orRefuse();
}

} // namespace

QString batchPrefix(const QDate& day)
{
    // A day in March gives "<year>03-".
    return day.toString(QStringLiteral("yyyyMM")) + QLatin1Char('-');
}

QString PayResult::message() const
{
    switch (kind) {
    case Taken:
        return QStringLiteral("工资单 %1 已被修改或支付，本次支付未保存").arg(sheet);
    case Failed:
        return QStringLiteral("支付失败，本次支付未保存：") + error;
    case BadAmount:
        return QStringLiteral("金额“%1”无法识别，本次支付未保存").arg(error);
    case OutOfRange:
        return QStringLiteral("金额超出范围，未保存！");
    case Unknown:
        return error;
    case Done:
        break;
    }
    return QString();
}

PayResult paySalaryBatch(const SalaryLists& lists, const QStringList& sheets, const QDate& today, const QString& user,
                         Db::DbConnection& conn)
{
    PayResult result;
    try {
        // The amounts are checked, and the total, before anything is written.
        for (const CardRow& r : lists.card)
            amountOf(r.amount);
        for (const CashRow& r : lists.cash)
            amountOf(r.amount);
        // checkedAdd gives none on overflow, so two totals that fit alone but not together are
        // still refused.
        const std::optional<Money> sum = amountOf(lists.cardTotal).checkedAdd(amountOf(lists.cashTotal));
        if (!sum)
            throw OutOfRange{};
        const Money total = *sum;
        Db::Transaction t(conn);
        // The lock on the largest serial is meant to make concurrent payments take serials one
        // after another.
        Db::Query largest(conn,
                          QStringLiteral("SELECT MAX(流水号) FROM 工资支付表") + Db::Sql::updateLock(conn.dialect()));
        // A table with no rows gives Null, which toLongLong turns into 0.
        const qint64 serial = Db::scalar(largest.exec()).toLongLong();
        const Db::TakenNumber taken = Db::takeRecordNumberAfter(serial, QStringLiteral("工资支付表"),
                                                                QStringLiteral("编号"), batchPrefix(today), 8, conn);

        Db::Query header(conn,
                         QStringLiteral("INSERT INTO 工资支付表 (编号, 生成日期, 支付日期, 总金额, 支付人, 流水号)"
                                        " VALUES (?, ?, ?, ?, ?, ?)"));
        // The generation date and the payment date are both `today`.
        header.binds(taken.number, today, today, total, user, taken.serial).exec();

        Db::IdInsert card(conn, QStringLiteral("INSERT INTO 工资支付入卡表 (支付表编号, 员工编号, 姓名, 入卡金额, 卡号)"
                                               " VALUES (?, ?, ?, ?, ?)"));
        for (const CardRow& r : lists.card)
            result.cardIds.push_back(card.run(taken.number, r.employee, r.name, amountOf(r.amount), r.cardNumber));
        Db::IdInsert cash(
            conn, QStringLiteral("INSERT INTO 工资支付现金表 (支付表编号, 员工编号, 姓名, 金额) VALUES (?, ?, ?, ?)"));
        for (const CashRow& r : lists.cash)
            result.cashIds.push_back(cash.run(taken.number, r.employee, r.name, amountOf(r.amount)));

        // A sheet paid meanwhile is not paid twice, nor one whose approval
        // was withdrawn since it was listed.
        Db::Query mark(conn, QStringLiteral("UPDATE 工资单 SET 财务处理 = 1, 财务处理日期 = ?, 支付表编号 = ?"
                                            " WHERE 工资单编号 = ? AND 审批日期 IS NOT NULL AND 审批通过 = 1"
                                            " AND 财务处理 = 0"));
        for (const QString& sheet : sheets)
            if (mark.run(today, taken.number, sheet).numRowsAffected() != 1)
                throw SheetTaken{sheet};
        t.commit();
        result.number = taken.number;
    } catch (const OutOfRange&) {
        // The result is reset so IDs gathered before the failure are not returned.
        result = PayResult{};
        result.kind = PayResult::OutOfRange;
    } catch (const BadAmount& e) {
        result = PayResult{};
        result.kind = PayResult::BadAmount;
        result.error = e.stored;
    } catch (const SheetTaken& e) {
        result = PayResult{};
        result.kind = PayResult::Taken;
        result.sheet = e.sheet;
    } catch (const Db::DbError& e) {
        result = PayResult{};
        // CommitUnknown gets its own kind because the batch may be saved. message() then shows
        // only the driver text, without saying that nothing was saved.
        result.kind = e.kind() == Db::DbError::CommitUnknown      ? PayResult::Unknown
                      : e.kind() == Db::DbError::AmountOutOfRange ? PayResult::OutOfRange
                                                                  : PayResult::Failed;
        result.error = Db::userMessage(e);
    }
    return result;
}

} // namespace Payroll
