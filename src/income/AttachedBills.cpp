/*
 * Reads the bills attached to an income voucher and the invoicing lines behind them, and turns
 * their stored text into what the lists show. readAttachedRows runs one UNION whose two branches,
 * single bills and dash ranges, share the entries of attachedRead. billItems picks the single or
 * the grouped form of billItemRead by a dash in the marks-free number. The text and amount helpers
 * work on values already read and run no query.
 */
#include "income/AttachedBills.h"

#include "platform/db/Columns.h"

#include <QRegularExpression>

namespace Income {

namespace {

// The number a text begins with (blanks skipped), 0 when none.
qint64 leadingNumber(const QString& text)
{
    // Takes the first digit run after blanks: " 0123-x" gives 123. Text with no leading digit
    // gives 0, and so does a run too long for toLongLong.
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = digits.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// A number's digits without its leading zeros (empty for 0).
QString withoutLeadingZeros(const QString& digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

// Months since year 0 of a month piece.
int monthIndex(const QString& piece)
{
    const QString t = piece.trimmed();
    // Counting from year 0 lets a step of one cross years: 202312 gives 2023*12+11 = 24287 and
    // 202401 gives 24288. Callers check isMonth first.
    return t.left(4).toInt() * 12 + t.mid(4, 2).toInt() - 1;
}

// The attached rows' columns, in the two branches of their query: a single
// bill with each of its lines, a range with the list's figures.
const Db::Columns<AttachedRow>& attachedRead()
{
    using A = AttachedRow;
    // Entry index 0 is the single-bill SELECT and index 1 the range SELECT; one text serves both.
    // The UNION needs both lists alike in count and order, so the range branch fills the line-only
    // places with the list's figures, NULL and 0.
    static const Db::Columns<A> columns{
        Db::column("a.ID AS 附件ID", &A::id),
        Db::column("a.票据本编号", &A::book),
        Db::column("a.票据编号", &A::bill),
        Db::column("a.付款人", &A::payer),
        Db::column("a.开票日期", &A::issued),
        Db::column("a.开票人", &A::issuer),
        Db::column("a.收款人", &A::payee),
        Db::column("a.收款日期", &A::received),
        Db::column("t.项目", &A::item),
        Db::column({"t.金额", "a.金额"}, &A::amount),
        Db::column({"t.税额", "a.税额"}, &A::tax),
        Db::column({"t.摘要", "NULL"}, &A::summary),
        Db::column({"a.金额 AS 清单金额", "0"}, &A::listAmount),
        Db::column({"a.税额 AS 清单税额", "0"}, &A::listTax),
        Db::sortKey<A>({"t.ID AS 行ID", "0"}),
    };
    return columns;
}

// A listed bill's invoicing lines: a single bill's own, or a range's
// grouped, whose quantity is its count of lines, its amount and tax sums
// and its price the grouped amount.
Db::Columns<BillItem> billItemRead(bool range)
{
    using B = BillItem;
    const auto quantity = Db::column<B>(
        range ? QStringLiteral("COUNT(ID)") : QStringLiteral("数量"),
        [](B& b, const Db::Query& q, int at) { b.quantity = q.isNull(at) ? QStringLiteral("0") : q.text(at); });
    if (!range)
        return {
            Db::column("项目", &B::item),  Db::column("摘要", &B::summary),
            Db::column("单位", &B::unit),  quantity,
            Db::column("单价", &B::price), Db::column("金额", &B::amount),
            Db::column("税额", &B::tax),   Db::column("科目代号", &B::account),
        };
    // 金额 is a GROUP BY key, so price is the amount the grouped lines share, while amount and tax
    // are sums. Three 50.00 lines of one item give quantity 3, price 50.00 and amount 150.00.
    return {
        Db::column("项目", &B::item),
        Db::column("摘要", &B::summary),
        Db::column("单位", &B::unit),
        quantity,
        Db::column("金额", &B::price),
        Db::sum(QStringLiteral("金额"), &B::amount),
        Db::sum(QStringLiteral("税额"), &B::tax),
        Db::column("科目代号", &B::account),
    };
}

} // namespace

std::vector<AttachedRow> readAttachedRows(qint64 voucherId)
{
    // Matches invoicing lines of the attached row's book whose number the position test finds in
    // the attached number. The dash position below sends single bills (0) to the first branch and
    // ranges (above 0) to the second.
    const QString contains = Db::Sql::position(QStringLiteral("t.票据编号"), QStringLiteral("a.票据编号")) +
                             QStringLiteral(" <> 0 AND a.票据本编号 = t.入库单编号");
    const QString dash = Db::Sql::position(QStringLiteral("'-'"), QStringLiteral("a.票据编号"));
    // DISTINCT leaves one row per attached range and charge item. The ORDER BY covers the whole
    // union; range rows carry 行ID 0, so they order by 项目.
    const QString sql =
        QStringLiteral("SELECT ") + attachedRead().select(0) +
        QStringLiteral(" FROM 收入凭证附件清单 a INNER JOIN 票据开票数据 t ON ") + contains +
        QStringLiteral(" WHERE ") + dash + QStringLiteral(" = 0 AND a.凭证ID = ?") +
        QStringLiteral(" UNION ALL SELECT DISTINCT ") + attachedRead().select(1) +
        QStringLiteral(
            " FROM 收入凭证附件清单 a INNER JOIN 收入凭证 v ON a.凭证ID = v.ID INNER JOIN 票据开票数据 t ON ") +
        contains + QStringLiteral(" WHERE ") + dash + QStringLiteral(" > 0 AND a.凭证ID = ?") +
        QStringLiteral(" ORDER BY 开票日期, 附件ID, 行ID, 项目");
    return Db::readVector(sql, {voucherId, voucherId}, attachedRead());
}

std::pair<StoredMoney, StoredMoney> shownAmounts(const AttachedRow& row)
{
    // Exchange and refund are tested before 预开. Example: 换票 with amount 100.00, tax 6.00 and list
    // amount 100.00 shows -100.00 and -6.00. A range row, whose list figures read 0, shows 0 and
    // 0.
    if (row.bill.contains(QStringLiteral("换票")) || row.bill.contains(QStringLiteral("退票"))) {
        auto negated = [](const StoredMoney& m) {
            const std::optional<Money>& figure = m.amount();
            // A figure that reads as none is returned unchanged rather than negated.
            return figure ? StoredMoney(-*figure) : m;
        };
        // Which figures show hangs on the list amount: without one, neither
        // shows.
        if (!row.listAmount.readable())
            return {row.listAmount, row.listAmount};
        if (!row.listAmount.orRefuse().isZero())
            return {negated(row.amount), negated(row.tax)};
        return {row.listAmount, row.listTax};
    }
    if (row.bill.contains(QStringLiteral("预开")))
        return {Money(), Money()};
    return {row.amount, row.tax};
}

StoredMoney shownIncome(const AttachedRow& row)
{
    const auto [amount, tax] = shownAmounts(row);
    MoneyTotal income;
    income += amount;
    income -= tax;
    return income.stored();
}

qint64 billCount(const QString& bill)
{
    const qsizetype dash = bill.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return 1;
    // "0001-0005" gives 5 - 1 + 1 = 5. Only the first dash splits, and a bound without leading
    // digits reads as 0.
    return leadingNumber(bill.mid(dash + 1)) - leadingNumber(bill.left(dash)) + 1;
}

bool isMonth(const QString& piece)
{
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    const QString t = piece.trimmed();
    if (!sixDigits.match(t).hasMatch())
        return false;
    // The six-digit test has passed, so mid(4, 2) is the month: "202413" is rejected and " 202403
    // " is accepted after trimming.
    const int month = t.mid(4, 2).toInt();
    return month >= 1 && month <= 12;
}

QString 合并连续月份(int& index, const QStringList& pieces)
{
    const QString first = pieces.value(index);
    if (!isMonth(first))
        return first;
    int lastAt = index;
    // Example: 202401, 202402, 202402, 202403, 房租 from index 0 give "202401-202403" and index 3.
    // The repeat moves index but not lastAt, and the caller's ++i lands on 房租.
    for (int i = index + 1; i < pieces.size(); ++i) {
        if (!isMonth(pieces[i]))
            break;
        // The next month extends the run; a repeated month is passed over.
        const int step = monthIndex(pieces[i]) - monthIndex(pieces[lastAt]);
        if (step == 1)
            lastAt = i;
        else if (step != 0)
            break;
        index = i;
    }
    const QString last = pieces[lastAt];
    // A month that is only repeated returns first alone, with index already past the repeats. The
    // pieces return as written, untrimmed.
    return monthIndex(last) == monthIndex(first) ? first : first + QLatin1Char('-') + last;
}

QString summaryText(const QVariant& summary)
{
    if (summary.isNull())
        return QString();
    const QString text = Db::toText(summary);
    if (!text.contains(QLatin1Char(',')))
        return text;
    QStringList pieces = text.split(QLatin1Char(','));
    // "202401,202402,房租," becomes "[202401-202402],[房租]"; only one trailing empty piece is
    // dropped.
    if (pieces.size() > 1 && pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    QString out;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString shown = 合并连续月份(i, pieces);
        out += (out.isEmpty() ? QStringLiteral("[") : QStringLiteral(",[")) + shown + QLatin1Char(']');
    }
    return out;
}

QString withoutMarks(const QString& bill)
{
    QString t = bill;
    // "0001换票(补)" becomes "0001换票" before the marks are chopped.
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0)
        t.truncate(paren);
    t = t.trimmed();
    // Chop order matters: "0001预开换票" loses both marks, while "0001换票预开" keeps 换票.
    for (const QString& mark : {QStringLiteral("换票"), QStringLiteral("预开")})
        if (t.endsWith(mark))
            t.chop(mark.size());
    return t.trimmed();
}

std::vector<BillItem> billItems(const QString& book, const QString& bill)
{
    const QString number = withoutMarks(bill);
    const qsizetype dash = number.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        const Db::Columns<BillItem> columns = billItemRead(false);
        return Db::readVector(
            QStringLiteral("SELECT ") + columns.select() +
                QStringLiteral(" FROM 票据开票数据 WHERE 票据编号 = ? AND 入库单编号 = ? ORDER BY ID"),
            {number, book}, columns);
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString a = number.left(dash).trimmed();
    const QString b = number.mid(dash + 1).trimmed();
    if (!digits.match(a).hasMatch() || !digits.match(b).hasMatch())
        return {};
    // Numbers of any length compared exactly, with no cast to a double:
    // leading zeros aside, a longer number is larger, and of one length the
    // text orders them. Zeros become blanks for LTRIM and back (both
    // databases), which leaves the number without its leading zeros.
    const QString stripped = QStringLiteral("REPLACE(LTRIM(REPLACE(票据编号, '0', ' ')), ' ', '0')");
    const QString length = Db::Sql::len(stripped);
    const QString from = withoutLeadingZeros(a), to = withoutLeadingZeros(b);
    const Db::Columns<BillItem> columns = billItemRead(true);
    // Example for 0098-0102 (from "98", to "102"): 0100 strips to "100", longer than 2 and as long
    // as "102" but not above it, so it is in. 0103 fails "103" <= "102". The parameters follow the
    // placeholders: book, from's length twice and its digits, then to's the same.
    return Db::readVector(
        QStringLiteral("SELECT ") + columns.select() +
            QStringLiteral(" FROM 票据开票数据"
                           " WHERE 入库单编号 = ? AND %1 AND (%2 > ? OR (%2 = ? AND %3 >= ?))"
                           " AND (%2 < ? OR (%2 = ? AND %3 <= ?))"
                           " GROUP BY 项目, 摘要, 单位, 金额, 科目代号 ORDER BY 项目, 摘要, 单位, 金额, 科目代号")
                .arg(Db::Sql::digitsOnly(QStringLiteral("票据编号")), length, stripped),
        {book, int(from.size()), int(from.size()), from, int(to.size()), int(to.size()), to}, columns);
}

} // namespace Income
