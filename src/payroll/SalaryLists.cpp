#include "payroll/SalaryLists.h"

#include "platform/db/Columns.h"
#include "platform/db/MoneyRounding.h"
#include "shell/Formats.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace Payroll {

namespace {

SalaryLists outOfRange(const QString& message = QStringLiteral("金额超出范围，未保存！"))
{
    SalaryLists refused;
    refused.error = message;
    return refused;
}

// A list row's amount after adding a line's part (no row yet: the part
// alone), to the cent as the list keeps it; unreadable once a part is,
// with the first one's text; nothing past the money range.
std::optional<StoredMoney> addedTo(const std::optional<StoredMoney>& row, const StoredMoney& part)
{
    MoneyTotal sum;
    if (row)
        sum += *row;
    sum += part;
    if (!sum.readable())
        return sum.stored();
    if (!sum.inRange())
        return std::nullopt;
    return StoredMoney(Db::roundedToCents(sum.orRefuse()));
}

bool isZero(const StoredMoney& m)
{
    return m.amount() && m.amount()->isZero();
}

// A list's total adds its rows as they show: a split's to the cent, a
// stored batch's in their exact text.
template <class Row> MoneyTotal listSum(const std::vector<Row>& rows)
{
    MoneyTotal sum;
    for (const Row& r : rows) {
        if (r.stored)
            sum += r.amount;
        else
            Db::addShown(sum, r.amount);
    }
    return sum;
}

// False when a total is past the money range; a total over an unreadable
// amount says so.
bool setTotals(SalaryLists& lists)
{
    const MoneyTotal card = listSum(lists.card);
    const MoneyTotal cash = listSum(lists.cash);
    if ((card.readable() && !card.inRange()) || (cash.readable() && !cash.inRange()))
        return false;
    lists.cardTotal = card.stored();
    lists.cashTotal = cash.stored();
    return true;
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
    struct Sheet {
        QString number, type, month, payDay;
    };
    static const Db::Columns<Sheet> columns{
        Db::column("s.工资单编号", &Sheet::number),
        Db::column("t.类型名称", &Sheet::type),
        Db::column("s.年月", &Sheet::month),
        Db::column("s.发放日期", &Sheet::payDay),
    };
    return Db::readVector(
        QStringLiteral("SELECT ") + columns.select() +
            QStringLiteral(" FROM 工资单 s INNER JOIN 工资单类型 t"
                           " ON s.工资单类别编号 = t.类型编号 WHERE s.审批日期 IS NOT NULL AND s.审批通过 = 1"
                           " AND s.财务处理 = 0 ORDER BY s.工资单编号"),
        {},
        [](const Db::Query& q) {
            const Sheet s = columns.read(q);
            return PayableSheet{s.number, s.type + QLatin1Char(' ') + s.number + QStringLiteral("(年月：") + s.month +
                                              QStringLiteral(" 发放日期：") + s.payDay + QStringLiteral("日)")};
        },
        conn);
}

namespace {

// Calls `each` with every line of the sheets of one slice, by employee and
// then sheet, until it returns false (the rest is read and left).
template <typename Each>
void forEachSalaryLine(const QString& marks, const QVariantList& slice, Db::DbConnection& conn, Each each)
{
    // A line whose employee has no register row is listed without a name,
    // never dropped while its sheet is marked paid.
    // Each value is read once: this runs over every line of the sheets.
    using L = SalaryLine;
    auto amount = [dialect = conn.dialect()](const char* sql, std::optional<StoredMoney> L::*member) {
        return Db::column<L>(QString::fromUtf8(sql), [dialect, member](L& l, const Db::Query& q, int at) {
            const QVariant v = q.value(at);
            if (!v.isNull())
                l.*member = Money::fromVariant(v, dialect);
        });
    };
    const Db::Columns<L> columns{
        Db::column("d.工资单编号", &L::sheet),
        Db::column("d.员工编号", &L::employee),
        amount("d.实发金额", &L::net),
        amount("d.入卡金额", &L::card),
        Db::column<L>(QStringLiteral("d.卡号"),
                      [](L& l, const Db::Query& q, int at) {
                          const QVariant cardNumber = q.value(at);
                          if (!cardNumber.isNull())
                              l.cardNumber = Db::toText(cardNumber);
                      }),
        Db::column("e.姓名", &L::name),
        Db::column("d.全部入卡", &L::allToCard),
    };
    bool more = true;
    Db::forEachRow(
        QStringLiteral("SELECT ") + columns.select() +
            QStringLiteral(" FROM 工资单明细 d LEFT JOIN 员工档案 e ON d.员工编号 = e.工号"
                           " WHERE d.工资单编号 IN (%1) ORDER BY d.员工编号, d.工资单编号")
                .arg(marks),
        slice,
        [&](const Db::Query& q) {
            if (more)
                more = each(columns.read(q));
        },
        conn);
}

// Lines split into the card and cash lists one at a time: an employee's
// lines follow each other, his card rows by card.
class Splitter {
public:
    // False when the line cannot be split; the refusal is then the result.
    bool add(const SalaryLine& l)
    {
        // An unreadable card amount is not known to be 0: the line has a
        // card part, and the rows it reaches stay unreadable.
        const bool hasCard = l.allToCard || (l.card && !isZero(*l.card));
        if (!l.net || (!l.allToCard && !l.card) || (hasCard && !l.cardNumber)) {
            refused_.emplace();
            refused_->error =
                QStringLiteral("工资单 %1 员工 %2 的金额或卡号为空，不能生成清单").arg(l.sheet, l.employee);
            return false;
        }
        const StoredMoney cardAmount = !hasCard ? Money() : l.allToCard ? *l.net : *l.card;
        StoredMoney remainder = Money();
        if (!l.allToCard) {
            MoneyTotal rest;
            rest += *l.net;
            rest -= cardAmount;
            if (rest.readable() && !rest.inRange())
                return refuse();
            remainder = rest.stored();
        }
        if (hasCard) {
            // Only the last card row is compared: cards X, Y, X give three rows.
            const bool newRow =
                card_.empty() || card_.back().employee != l.employee || card_.back().cardNumber != *l.cardNumber;
            const std::optional<StoredMoney> amount =
                addedTo(newRow ? std::nullopt : std::optional(card_.back().amount), cardAmount);
            if (!amount)
                return refuse();
            if (newRow)
                card_.push_back({l.employee, l.name, *l.cardNumber, *amount});
            else
                card_.back().amount = *amount;
        }
        if (!isZero(remainder)) {
            const bool newRow = cash_.empty() || cash_.back().employee != l.employee;
            const std::optional<StoredMoney> amount =
                addedTo(newRow ? std::nullopt : std::optional(cash_.back().amount), remainder);
            if (!amount)
                return refuse();
            if (newRow)
                cash_.push_back({l.employee, l.name, *amount});
            else
                cash_.back().amount = *amount;
        }
        return true;
    }

    SalaryLists result()
    {
        if (refused_)
            return *refused_;
        SalaryLists lists;
        lists.card = std::move(card_);
        lists.cash = std::move(cash_);
        if (!setTotals(lists))
            return outOfRange();
        return lists;
    }

private:
    bool refuse()
    {
        refused_ = outOfRange();
        return false;
    }

    std::vector<CardRow> card_;
    std::vector<CashRow> cash_;
    std::optional<SalaryLists> refused_;
};

} // namespace

std::deque<SalaryLine> readSalaryLines(const QStringList& sheets, Db::DbConnection& conn)
{
    if (sheets.isEmpty())
        return {};
    std::deque<SalaryLine> lines;
    // The few sheet numbers, each text kept once for all their lines.
    QHash<QString, QString> sheetTexts;
    auto shared = [](QHash<QString, QString>& texts, const QString& text) {
        const auto it = texts.constFind(text);
        return it != texts.constEnd() ? *it : *texts.insert(text, text);
    };
    Db::forEachSlice(QVariantList(sheets.begin(), sheets.end()), [&](const QString& marks, const QVariantList& slice) {
        forEachSalaryLine(marks, slice, conn, [&](SalaryLine&& l) {
            l.sheet = shared(sheetTexts, l.sheet);
            // An employee's lines follow each other: they share the
            // employee's texts rather than keep a copy each.
            if (!lines.empty() && lines.back().employee == l.employee) {
                const SalaryLine& previous = lines.back();
                l.employee = previous.employee;
                if (previous.name == l.name)
                    l.name = previous.name;
                if (previous.cardNumber && l.cardNumber && *previous.cardNumber == *l.cardNumber)
                    l.cardNumber = previous.cardNumber;
            }
            lines.push_back(std::move(l));
            return true;
        });
    });
    // Lines of several slices are put back in order.
    if (sheets.size() > Db::InListSlice)
        std::stable_sort(lines.begin(), lines.end(), [](const SalaryLine& a, const SalaryLine& b) {
            const int byEmployee = Db::compareText(a.employee, b.employee);
            return byEmployee != 0 ? byEmployee < 0 : Db::compareText(a.sheet, b.sheet) < 0;
        });
    return lines;
}

SalaryLists splitSalaryLines(const std::deque<SalaryLine>& lines)
{
    Splitter split;
    for (const SalaryLine& l : lines)
        if (!split.add(l))
            break;
    return split.result();
}

SalaryLists readSalarySplit(const QStringList& sheets, Db::DbConnection& conn)
{
    // Sheets read in several slices come back in order only once all are
    // read.
    if (sheets.size() > Db::InListSlice)
        return splitSalaryLines(readSalaryLines(sheets, conn));
    Splitter split;
    if (!sheets.isEmpty())
        forEachSalaryLine(Db::marks(sheets.size()), QVariantList(sheets.begin(), sheets.end()), conn,
                          [&](SalaryLine&& l) { return split.add(l); });
    return split.result();
}

QString listAmountText(const StoredMoney& amount, bool stored)
{
    return stored ? amount.plainText() : amount.text(2);
}

QString batchNodeText(const QString& number, const QDate& created, const QDate& paid)
{
    return number + QStringLiteral("  (生成日期：") + Shell::shortDate(created) + QStringLiteral(" 支付日期：") +
           (paid.isValid() ? Shell::shortDate(paid) : QStringLiteral("未支付"));
}

std::vector<BatchNode> readBatchesOfYear(int year, Db::DbConnection& conn)
{
    struct Batch {
        QString number;
        QDate created, paid; // paid: invalid while Null
    };
    static const Db::Columns<Batch> columns{
        Db::column("编号", &Batch::number),
        Db::column("生成日期", &Batch::created),
        Db::column("支付日期", &Batch::paid),
    };
    return Db::readVector(
        QStringLiteral("SELECT ") + columns.select() + QStringLiteral(" FROM 工资支付表 WHERE ") +
            Db::daysWithin(QStringLiteral("生成日期")) + QStringLiteral(" ORDER BY ID"),
        Db::yearValues(year),
        [](const Db::Query& q) {
            const Batch b = columns.read(q);
            return BatchNode{b.number, batchNodeText(b.number, b.created, b.paid)};
        },
        conn);
}

SalaryLists readStoredBatch(const QString& number, Db::DbConnection& conn)
{
    SalaryLists lists;
    // A stored amount that is Null is unreadable: the list's total is not
    // known.
    auto amount = []<typename Row>(const char* sql, StoredMoney Row::*member) {
        return Db::column<Row>(QString::fromUtf8(sql), [member](Row& r, const Db::Query& q, int at) {
            r.*member = q.isNull(at) ? StoredMoney::unreadable(QString()) : q.money(at);
        });
    };
    static const Db::Columns<CardRow> cardColumns{
        Db::column("ID", &CardRow::id),           Db::column("员工编号", &CardRow::employee),
        Db::column("姓名", &CardRow::name),       amount("入卡金额", &CardRow::amount),
        Db::column("卡号", &CardRow::cardNumber),
    };
    static const Db::Columns<CashRow> cashColumns{
        Db::column("ID", &CashRow::id),
        Db::column("员工编号", &CashRow::employee),
        Db::column("姓名", &CashRow::name),
        amount("金额", &CashRow::amount),
    };
    Db::forEachRow(
        QStringLiteral("SELECT ") + cardColumns.select() +
            QStringLiteral(" FROM 工资支付入卡表 WHERE 支付表编号 = ? ORDER BY ID"),
        {number},
        [&](const Db::Query& q) {
            lists.card.push_back(cardColumns.read(q));
            lists.card.back().stored = true;
        },
        conn);
    Db::forEachRow(
        QStringLiteral("SELECT ") + cashColumns.select() +
            QStringLiteral(" FROM 工资支付现金表 WHERE 支付表编号 = ? ORDER BY ID"),
        {number},
        [&](const Db::Query& q) {
            lists.cash.push_back(cashColumns.read(q));
            lists.cash.back().stored = true;
        },
        conn);
    if (!setTotals(lists))
        return outOfRange(QStringLiteral("金额超出范围，无法合计！"));
    return lists;
}

} // namespace Payroll
