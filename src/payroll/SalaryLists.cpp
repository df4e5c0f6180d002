#include "payroll/SalaryLists.h"

#include "shell/Helpers.h"

namespace Payroll {

namespace {

std::optional<Money> amountOrNull(const Db::Query& q, int i)
{
    if (q.isNull(i))
        return std::nullopt;
    return q.money(i);
}

// A list cell's amount as the list keeps it: two decimals.
Money shown(Money m)
{
    return Money::fromText(m.toString(2));
}

Money columnSum(const std::vector<QStringList>& rows, int col)
{
    Money sum;
    for (const QStringList& r : rows)
        sum += Money::fromText(r.value(col));
    return sum;
}

void appendTotals(SalaryLists& lists)
{
    const Money card = columnSum(lists.card, 4);
    const Money cash = columnSum(lists.cash, 3);
    lists.card.push_back({QString(), QString(), QString(), QStringLiteral("合计"), card.toString(2), QString()});
    lists.cash.push_back({QString(), QString(), QStringLiteral("合计"), cash.toString(2), QString()});
}

Money totalOf(const std::vector<QStringList>& rows, int col)
{
    return rows.empty() ? Money() : Money::fromText(rows.back().value(col));
}

} // namespace

bool hasSalaryRight(const QString& deptCode, const QString& postCode, Db::DbConnection& conn)
{
    Db::Query q(conn,
                QStringLiteral("SELECT COUNT(*) FROM 专项审核权限表 WHERE 类型 = ? AND 部门代号 = ? AND 岗位代号 = ?"));
    q.binds(QStringLiteral("工资支付"), deptCode, postCode).exec();
    return q.next() && q.value(0).toLongLong() > 0;
}

std::vector<PayableSheet> readPayableSheets(Db::DbConnection& conn)
{
    Db::Query q(
        conn, QStringLiteral("SELECT s.工资单编号, t.类型名称, s.年月, s.发放日期 FROM 工资单 s INNER JOIN 工资单类型 t"
                             " ON s.工资单类别编号 = t.类型编号 WHERE s.审批日期 IS NOT NULL AND s.审批通过 = 1"
                             " AND s.财务处理 = 0 ORDER BY s.工资单编号"));
    q.exec();
    std::vector<PayableSheet> out;
    while (q.next()) {
        const QString number = q.text(0);
        out.push_back({number, q.text(1) + QLatin1Char(' ') + number + QStringLiteral("(年月：") + q.text(2) +
                                   QStringLiteral(" 发放日期：") + q.text(3) + QStringLiteral("日)")});
    }
    return out;
}

std::vector<SalaryLine> readSalaryLines(const QStringList& sheets, Db::DbConnection& conn)
{
    std::vector<SalaryLine> out;
    if (sheets.isEmpty())
        return out;
    QStringList marks;
    for (qsizetype i = 0; i < sheets.size(); ++i)
        marks << QStringLiteral("?");
    // A line whose employee has no register row is listed without a name,
    // never dropped while its sheet is marked paid.
    Db::Query q(conn,
                QStringLiteral("SELECT d.工资单编号, d.员工编号, d.实发金额, d.入卡金额, d.卡号, e.姓名, d.全部入卡"
                               " FROM 工资单明细 d LEFT JOIN 员工档案 e ON d.员工编号 = e.工号"
                               " WHERE d.工资单编号 IN (") +
                    marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY d.员工编号, d.工资单编号"));
    for (const QString& s : sheets)
        q.bind(s);
    q.exec();
    while (q.next()) {
        SalaryLine l;
        l.sheet = q.text(0);
        l.employee = q.text(1);
        l.net = amountOrNull(q, 2);
        l.card = amountOrNull(q, 3);
        if (!q.isNull(4))
            l.cardNumber = q.text(4);
        l.name = q.text(5);
        l.allToCard = !q.isNull(6) && Db::toBool(q.value(6));
        out.push_back(std::move(l));
    }
    return out;
}

SalaryLists splitSalaryLines(const std::vector<SalaryLine>& lines)
{
    SalaryLists lists;
    Money lastCard, lastCash;
    for (const SalaryLine& l : lines) {
        const bool hasCard = l.allToCard || (l.card && !l.card->isZero());
        if (!l.net || (!l.allToCard && !l.card) || (hasCard && !l.cardNumber)) {
            lists = SalaryLists();
            lists.error = QStringLiteral("工资单 %1 员工 %2 的金额或卡号为空，不能生成清单").arg(l.sheet, l.employee);
            return lists;
        }
        const Money cardAmount = !hasCard ? Money() : l.allToCard ? *l.net : *l.card;
        const Money remainder = l.allToCard ? Money() : *l.net - cardAmount;
        if (hasCard) {
            // Only the last card row is compared: cards X, Y, X give three rows.
            if (lists.card.empty() || lists.card.back()[1] != l.employee || lists.card.back()[3] != *l.cardNumber) {
                lastCard = shown(cardAmount);
                lists.card.push_back({QString::number(lists.card.size() + 1), l.employee, l.name, *l.cardNumber,
                                      lastCard.toString(2), QString()});
            } else {
                lastCard = shown(lastCard + cardAmount);
                lists.card.back()[4] = lastCard.toString(2);
            }
        }
        if (!remainder.isZero()) {
            if (lists.cash.empty() || lists.cash.back()[1] != l.employee) {
                lastCash = shown(remainder);
                lists.cash.push_back(
                    {QString::number(lists.cash.size() + 1), l.employee, l.name, lastCash.toString(2), QString()});
            } else {
                lastCash = shown(lastCash + remainder);
                lists.cash.back()[3] = lastCash.toString(2);
            }
        }
    }
    appendTotals(lists);
    return lists;
}

Money cardTotal(const SalaryLists& lists)
{
    return totalOf(lists.card, 4);
}

Money cashTotal(const SalaryLists& lists)
{
    return totalOf(lists.cash, 3);
}

QString batchNodeText(const QString& number, const QDate& created, const QDate& paid)
{
    return number + QStringLiteral("  (生成日期：") + Shell::shortDate(created) + QStringLiteral(" 支付日期：") +
           (paid.isValid() ? Shell::shortDate(paid) : QStringLiteral("未支付"));
}

std::vector<BatchNode> readBatchesOfYear(int year, Db::DbConnection& conn)
{
    Db::Query q(conn, QStringLiteral("SELECT 编号, 生成日期, 支付日期 FROM 工资支付表 WHERE ") +
                          Db::daysWithin(QStringLiteral("生成日期")) + QStringLiteral(" ORDER BY ID"));
    for (const QVariant& v : Db::daysWithinValues(QDate(year, 1, 1), QDate(year, 12, 31)))
        q.bind(v);
    q.exec();
    std::vector<BatchNode> out;
    while (q.next()) {
        const QString number = q.text(0);
        out.push_back({number, batchNodeText(number, q.dateAt(1), q.isNull(2) ? QDate() : q.dateAt(2))});
    }
    return out;
}

SalaryLists readStoredBatch(const QString& number, Db::DbConnection& conn)
{
    SalaryLists lists;
    auto plain = [](const Db::Query& q, int i) { return q.isNull(i) ? QString() : q.money(i).toPlainString(); };
    Db::Query card(conn, QStringLiteral("SELECT ID, 员工编号, 姓名, 入卡金额, 卡号 FROM 工资支付入卡表"
                                        " WHERE 支付表编号 = ? ORDER BY ID"));
    card.bind(number).exec();
    while (card.next())
        lists.card.push_back({QString::number(lists.card.size() + 1), card.text(1), card.text(2), card.text(4),
                              plain(card, 3), card.text(0)});
    Db::Query cash(conn, QStringLiteral("SELECT ID, 员工编号, 姓名, 金额 FROM 工资支付现金表"
                                        " WHERE 支付表编号 = ? ORDER BY ID"));
    cash.bind(number).exec();
    while (cash.next())
        lists.cash.push_back(
            {QString::number(lists.cash.size() + 1), cash.text(1), cash.text(2), plain(cash, 3), cash.text(0)});
    appendTotals(lists);
    return lists;
}

} // namespace Payroll
