/*
 * Writes payment confirmations and voucher numbers, each inside one Db::Transaction on the given
 * connection, and reports the outcome as a WriteResult rather than letting the errors it catches
 * escape. confirmPayment checks the summed totals, takes the next record number under a lock,
 * inserts the header and one line per PayRow, and stamps each reimbursement. numberVouchers takes
 * a block of voucher numbers the same way and stamps the rows. A row changed meanwhile throws the
 * local RowTaken, which leaves the transaction uncommitted.
 */
#include "payments/Confirmations.h"

namespace Payments {

namespace {

QVariant textOrNull(const QString& s)
{
    // An empty text binds as a typed Null instead of ''.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// Thrown inside the transaction when a row was taken meanwhile.
struct RowTaken {
    QString number;
};

} // namespace

QString confirmationMessage(const WriteResult& r)
{
    switch (r.kind) {
    case WriteResult::Taken:
        return QStringLiteral("报销单%1已被其他工作站修改、支付或退回，本次支付确认未保存，请刷新！")
            .arg(r.reimbursement);
    case WriteResult::OutOfRange:
        return QStringLiteral("金额超出范围，未保存！");
    case WriteResult::BadAmount:
        return QStringLiteral("金额“%1”无法识别，本次支付确认未保存").arg(r.amount);
    case WriteResult::Failed:
        return QStringLiteral("支付确认失败，数据未保存：") + r.error;
    case WriteResult::Unknown:
        return r.error;
    case WriteResult::Done:
        break;
    }
    // Done has no message, so it gives an empty text.
    return QString();
}

PayRow payRow(Mode m, const PendingRow& r)
{
    const ModeInfo& info = modeInfo(m);
    PayRow p;
    p.id = r.id;
    p.number = r.number;
    p.type = r.type;
    p.voucher = r.voucher;
    p.total = r.listedTotal();
    // payee, bank and account are member pointers chosen per mode; a mode without bank or account
    // leaves those fields empty.
    p.payee = r.*info.payee;
    if (info.bank)
        p.bank = r.*info.bank;
    if (info.account)
        p.account = r.*info.account;
    return p;
}

int serialYear(Mode m, const ConfirmDates& d)
{
    return (d.*modeInfo(m).picker).date().year();
}

int numberYear(Mode m, const ConfirmDates& d)
{
    const ModeInfo& info = modeInfo(m);
    // The number year comes from the picker or from now, as the mode's flag says, while serialYear
    // always uses the picker.
    return (info.numberYearOfPicker ? d.*info.picker : d.now).date().year();
}

QDateTime paymentDate(Mode m, const ConfirmDates& d)
{
    const ModeInfo& info = modeInfo(m);
    return info.paidOnPicker ? d.*info.picker : d.now;
}

WriteResult confirmPayment(Mode m, const std::vector<PayRow>& rows, const ConfirmDates& dates, const QString& user,
                           Db::DbConnection& conn)
{
    WriteResult result;
    // The amounts and their sum are checked before anything is written: an
    // unreadable amount is named, one past the range refused as the sum.
    MoneyTotal total;
    for (const PayRow& r : rows)
        total += r.total;
    if (!total.readable()) {
        result.kind = WriteResult::BadAmount;
        result.amount = total.stored().storedText();
        return result;
    }
    if (!total.inRange()) {
        result.kind = WriteResult::OutOfRange;
        return result;
    }
    const Money sum = total.orRefuse();
    try {
        Db::Transaction t(conn);
        const ModeInfo& info = modeInfo(m);
        const QString& word = info.word;
        const int year = serialYear(m, dates);
        // The update lock makes a concurrent confirmation wait on this read, so two workstations
        // don't count from the same largest serial; with no record of the mode in that year, MAX
        // is NULL and counting starts after 0.
        Db::Query largest(conn, QStringLiteral("SELECT MAX(流水号) FROM 报销支付确认单") +
                                    Db::Sql::updateLock(conn.dialect()) + QStringLiteral(" WHERE 支付方式 = ? AND ") +
                                    Db::daysWithin(QStringLiteral("支付日期")));
        largest.bind(word);
        for (const QVariant& v : Db::yearValues(year))
            largest.bind(v);
        const qint64 serial = Db::scalar(largest.exec()).toLongLong();
        // The prefix year is numberYear while serials are counted within serialYear; for modes
        // whose number year comes from now, the two can differ.
        const QString prefix = word + QLatin1Char('-') + QString::number(numberYear(m, dates)) + QLatin1Char('-');
        const Db::TakenNumber taken = Db::takeRecordNumberAfter(serial, QStringLiteral("报销支付确认单"),
                                                                QStringLiteral("报销支付单编号"), prefix, 5, conn);

        Db::Query header(
            conn, QStringLiteral("INSERT INTO 报销支付确认单 (报销支付单编号, 流水号, 支付日期, 确认人, 支付方式, 金额)"
                                 " VALUES (?, ?, ?, ?, ?, ?)"));
        // The header stores the checked sum, which equals the sum of the line amounts written
        // below.
        header.binds(taken.number, taken.serial, paymentDate(m, dates), user, word, sum).exec();

        Db::Query line(
            conn, QStringLiteral("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 银行, 卡号, 姓名, 单位, 金额)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?)"));
        Db::Query contract(conn, QStringLiteral("UPDATE 合同付款记录 SET 支付确认单编号 = ? WHERE 凭证编号 = ?"));
        // The row must still be as listed: approved, not returned, not paid.
        Db::Query pay(conn, QStringLiteral("UPDATE 报销单表 SET 报销支付单编号 = ?, 财务支付确认日期 = ?"
                                           " WHERE 报销单ID = ? AND 审批日期 IS NOT NULL AND 审批通过 = 1"
                                           " AND 出纳退回 = 0 AND 财务支付确认日期 IS NULL"));
        Db::Query children(conn,
                           QStringLiteral("UPDATE 报销单表 SET 报销支付单编号 = ?, 财务支付确认日期 = ?"
                                          " WHERE 报销单编号 IN (SELECT d.报销单编号 FROM 分摊单表 a INNER JOIN"
                                          " 分摊单明细表 d ON a.分摊单编号 = d.分摊单编号 WHERE a.报销单ID = ?)"));
        const QDate today = dates.now.date();
        const QVariant null(QMetaType(QMetaType::QString));
        for (const PayRow& r : rows) {
            // Person modes put the payee in 姓名 and Null in 单位, the other modes the reverse; modes
            // without a bank or account store Null there.
            const QVariant payee = info.emptyPayeeNull ? textOrNull(r.payee) : QVariant(r.payee);
            line.binds(taken.number, textOrNull(r.voucher), info.bank ? textOrNull(r.bank) : null,
                       info.account ? textOrNull(r.account) : null, info.payeeIsPerson ? payee : null,
                       info.payeeIsPerson ? null : payee);
            // The seventh value, the amount, is bound apart; orRefuse is reached only after every
            // total was shown readable above.
            line.bind(r.total.orRefuse()).exec();
            if (r.type == QStringLiteral("合同付款"))
                contract.run(taken.number, r.number);
            // Zero rows means the reimbursement is no longer approved, was returned or is already
            // confirmed; the throw leaves without commit, so the rows written so far are not kept.
            if (pay.run(taken.number, today, r.id).numRowsAffected() == 0)
                throw RowTaken{r.number};
            // The allocation rows made from this reimbursement get the same record number and
            // date.
            children.run(taken.number, today, r.id);
        }
        t.commit();
        result.number = taken.number;
    } catch (const RowTaken& e) {
        result.kind = WriteResult::Taken;
        result.reimbursement = e.number;
    } catch (const Db::DbError& e) {
        // A column overflow reported by the database also ends as OutOfRange; an unanswered commit
        // ends as Unknown because the record may or may not exist.
        result.kind = e.kind() == Db::DbError::CommitUnknown      ? WriteResult::Unknown
                      : e.kind() == Db::DbError::AmountOutOfRange ? WriteResult::OutOfRange
                                                                  : WriteResult::Failed;
        result.error = Db::userMessage(e);
    }
    return result;
}

WriteResult numberVouchers(const std::vector<std::pair<qint64, QString>>& rows, const QDateTime& now,
                           const QString& printer, Db::DbConnection& conn)
{
    WriteResult result;
    try {
        Db::Transaction t(conn);
        Db::Query max(conn,
                      QStringLiteral("SELECT MAX(凭证流水号) FROM 报销单表") + Db::Sql::updateLock(conn.dialect()));
        // The largest serial in the whole table, read under lock, is the base;
        // takeRecordNumbersAfter returns rows.size() numbers in order, so taken[i] belongs to
        // rows[i].
        const qint64 serial = Db::scalar(max.exec()).toLongLong();
        const QString prefix = QStringLiteral("o") + now.toString(QStringLiteral("yyyyMM"));
        // Not yet numbered: Null or empty.
        Db::Query update(conn,
                         QStringLiteral("UPDATE 报销单表 SET 凭证编号 = ?, 凭证打印日期 = ?, 打印人 = ?, 凭证流水号 = ?"
                                        " WHERE 报销单ID = ? AND (凭证编号 IS NULL OR 凭证编号 = '')"));
        const std::vector<Db::TakenNumber> taken = Db::takeRecordNumbersAfter(
            serial, int(rows.size()), QStringLiteral("报销单表"), QStringLiteral("凭证编号"), prefix, 6, conn);
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& [id, number] = rows[i];
            // Only a row still without a voucher number is stamped; a row numbered meanwhile
            // affects nothing and ends the whole numbering as Taken.
            if (update.run(taken[i].number, now, printer, taken[i].serial, id).numRowsAffected() == 0)
                throw RowTaken{number};
            result.numbers.push_back(taken[i].number);
        }
        t.commit();
    } catch (const RowTaken& e) {
        // The result is reset so that numbers pushed before the failure are not reported.
        result = WriteResult{};
        result.kind = WriteResult::Taken;
        result.reimbursement = e.number;
    } catch (const Db::DbError& e) {
        result = WriteResult{};
        result.kind = e.kind() == Db::DbError::CommitUnknown ? WriteResult::Unknown : WriteResult::Failed;
        result.error = Db::userMessage(e);
    }
    return result;
}

} // namespace Payments
