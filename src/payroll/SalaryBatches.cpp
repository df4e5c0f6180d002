#include "payroll/SalaryBatches.h"

namespace Payroll {

namespace {

struct SheetTaken {
    QString sheet;
};

// An amount text that cannot be read.
struct BadAmount {
    QString text;
};
// A total past the money range.
struct OutOfRange {};

Money amountOf(const QString& text)
{
    const std::optional<Money> m = text.trimmed().isEmpty() ? std::nullopt : Money::parse(text);
    if (!m)
        throw BadAmount{text};
    return *m;
}

} // namespace

QString batchPrefix(const QDate& day)
{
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
        // The amounts are read, and the total checked, before anything is written.
        Money total;
        for (const auto& [rows, column] : {std::pair{&lists.card, 4}, std::pair{&lists.cash, 3}}) {
            for (size_t i = 0; i + 1 < rows->size(); ++i)
                amountOf((*rows)[i].value(column));
            const std::optional<Money> sum =
                total.checkedAdd(rows->empty() ? Money() : amountOf(rows->back().value(column)));
            if (!sum)
                throw OutOfRange{};
            total = *sum;
        }
        Db::Transaction t(conn);
        Db::Query largest(conn,
                          QStringLiteral("SELECT MAX(流水号) FROM 工资支付表") + Db::Sql::updateLock(conn.dialect()));
        const qint64 serial = Db::scalar(largest.exec()).toLongLong();
        const Db::TakenNumber taken = Db::takeRecordNumberAfter(serial, QStringLiteral("工资支付表"),
                                                                QStringLiteral("编号"), batchPrefix(today), 8, conn);

        Db::Query header(conn,
                         QStringLiteral("INSERT INTO 工资支付表 (编号, 生成日期, 支付日期, 总金额, 支付人, 流水号)"
                                        " VALUES (?, ?, ?, ?, ?, ?)"));
        header.binds(taken.number, today, today, total, user, taken.serial).exec();

        // The totals rows are not stored.
        Db::IdInsert card(conn, QStringLiteral("INSERT INTO 工资支付入卡表 (支付表编号, 员工编号, 姓名, 入卡金额, 卡号)"
                                               " VALUES (?, ?, ?, ?, ?)"));
        for (size_t i = 0; i + 1 < lists.card.size(); ++i) {
            const QStringList& r = lists.card[i];
            result.cardIds.push_back(card.run(taken.number, r[1], r[2], amountOf(r[4]), r[3]));
        }
        Db::IdInsert cash(
            conn, QStringLiteral("INSERT INTO 工资支付现金表 (支付表编号, 员工编号, 姓名, 金额) VALUES (?, ?, ?, ?)"));
        for (size_t i = 0; i + 1 < lists.cash.size(); ++i) {
            const QStringList& r = lists.cash[i];
            result.cashIds.push_back(cash.run(taken.number, r[1], r[2], amountOf(r[3])));
        }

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
        result = PayResult{};
        result.kind = PayResult::OutOfRange;
    } catch (const BadAmount& e) {
        result = PayResult{};
        result.kind = PayResult::BadAmount;
        result.error = e.text;
    } catch (const SheetTaken& e) {
        result = PayResult{};
        result.kind = PayResult::Taken;
        result.sheet = e.sheet;
    } catch (const Db::DbError& e) {
        result = PayResult{};
        result.kind = PayResult::Failed;
        result.error = Db::userMessage(e);
    }
    return result;
}

} // namespace Payroll
