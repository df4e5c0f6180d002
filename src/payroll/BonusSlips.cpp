/*
 * Reads and writes the data behind bonus payment: the approved, unpaid slips; the payment list,
 * which sums each employee's lines over the chosen slips and adds the cards that employee has; the
 * numbered batch a payment stores in one transaction; and the history of paid batches, their slips
 * and their employees. Slip lists go to the server through Db::forEachSlice, so a reader whose
 * list can span several slices merges or reorders what the slices return. confirmBonusPayment uses
 * each row's cardMark and cardId as readPaymentList set them to decide which cards to store. The
 * date, amount and code formatters are also used by the history lists' columns.
 */
#include "payroll/BonusSlips.h"

#include "platform/db/Columns.h"
#include "platform/db/MoneyRounding.h"
#include "shell/Formats.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace Payroll {

namespace {

// An empty text becomes a null QString-typed QVariant, so an empty bank or card is stored as SQL
// NULL rather than as an empty string.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// A figure that may be Null (none), as the history lists show it.
std::optional<Money> amountAt(const Db::Query& q, int at)
{
    // A NULL column gives no figure, so the history lists show a blank cell rather than a zero.
    return q.isNull(at) ? std::nullopt : q.money(at).amount();
}

// A column of such a figure.
template <typename Row>
typename Db::Columns<Row>::Column optionalAmount(const char* sql, std::optional<Money> Row::*member)
{
    // Builds a reader column that stores the optional figure through the given member pointer, so
    // several PaidSlip figures can share one definition.
    return Db::column<Row>(QString::fromUtf8(sql),
                           [member](Row& r, const Db::Query& q, int at) { r.*member = amountAt(q, at); });
}

// Thrown from inside the payment transaction when a slip can no longer be stamped; it leaves the
// steps before commit and carries that slip's number into the result.
struct SlipTaken {
    QString slip;
};

} // namespace

std::vector<UnpaidSlip> readUnpaidSlips(Db::DbConnection& conn)
{
    // Holds the selected columns until they are turned into the UnpaidSlip.
    struct Stored {
        QString number, title, dept;
        QDateTime madeOn;
    };
    // Static, so the column list is built once and reused by every call.
    static const Db::Columns<Stored> columns{
        Db::column("编号", &Stored::number),
        Db::column("标题", &Stored::title),
        Db::column("制单部门", &Stored::dept),
        Db::column("日期", &Stored::madeOn),
    };
    // Only slips that are agreed, approved, not returned and not yet paid are listed, ordered by
    // number.
    return Db::readVector(
        QStringLiteral("SELECT ") + columns.select() +
            QStringLiteral(" FROM 奖金单 WHERE 财务发放日期 IS NULL AND 退回 = 0"
                           " AND 同意 = 1 AND 审批日期 IS NOT NULL ORDER BY 编号"),
        {},
        [](const Db::Query& q) {
            const Stored s = columns.read(q);
            // The UnpaidSlip gets the number, a label such as "number [title]", and number, title,
            // department and date joined by '!'.
            return UnpaidSlip{s.number, s.number + QStringLiteral(" [") + s.title + QLatin1Char(']'),
                              QStringList{s.number, s.title, s.dept, historyDate(s.madeOn)}.join(QLatin1Char('!'))};
        },
        conn);
}

namespace {

// An employee number as the cards are found by, whatever its letters' case;
// most hold no letter that upper case changes and are taken as they are.
QString employeeKey(const QString& employee)
{
    // QChar::toUpper works one UTF-16 unit at a time, so any surrogate sends the whole string
    // through QString::toUpper instead.
    for (QChar c : employee)
        if (c.isSurrogate() || c.toUpper() != c)
            return employee.toUpper();
    // Without letters that change, the text is returned unchanged, avoiding a new upper-case copy.
    return employee;
}

// Employee numbers are short: hashing them needs no more than a pass over
// their characters.
struct ShortKeyHash {
    size_t operator()(const QString& key) const noexcept
    {
        // FNV-1a over the UTF-16 code units.
        quint64 h = 14695981039346656037ULL;
        for (QChar c : key)
            h = (h ^ c.unicode()) * 1099511628211ULL;
        return size_t(h);
    }
};

} // namespace

std::vector<BonusRow> readPaymentList(const QStringList& slips, Db::DbConnection& conn)
{
    // With no slips there is nothing to sum and no query is run.
    if (slips.isEmpty())
        return {};
    // Both queries below slice this same list, so slice n of the sums and slice n of the cards
    // cover the same slips.
    const QVariantList slipValues(slips.begin(), slips.end());
    // Each slice of slips sums its own lines: an employee's sums are added
    // up over the slices and the rows put back in order.
    std::vector<BonusRow> rows;
    // Only sums of several slices are looked up to be added up.
    const bool sliced = slips.size() > Db::InListSlice;
    // Maps (employee, name) to the row index in rows; filled only when sliced.
    QHash<QPair<QString, QString>, size_t> rowOf;
    const Db::Columns<BonusRow> sums{
        Db::column("员工编号", &BonusRow::employee),
        Db::column("姓名", &BonusRow::name),
        Db::sum(QStringLiteral("金额"), &BonusRow::amount, conn.dialect()),
    };
    // Each slice runs one GROUP BY query, so within a slice an employee and name pair appears
    // once.
    Db::forEachSlice(slipValues, [&](const QString& marks, const QVariantList& slice) {
        Db::forEachRow(
            QStringLiteral("SELECT %1 FROM 奖金单详细 WHERE 奖金单编号 IN (%2)"
                           " GROUP BY 员工编号, 姓名 ORDER BY 员工编号, 姓名")
                .arg(sums.select(), marks),
            slice,
            [&](const Db::Query& q) {
                BonusRow row = sums.read(q);
                // A single slice already gives one row per pair in server order, so it is taken as
                // it comes.
                if (!sliced) {
                    rows.push_back(std::move(row));
                    return;
                }
                // Example: an employee with 100 in the first slice and 50 in the second ends with
                // one row of 150; the second row is not appended.
                const auto at = rowOf.constFind({row.employee, row.name});
                if (at != rowOf.constEnd()) {
                    // The slices' sums added as one total.
                    MoneyTotal sum;
                    sum += rows[*at].amount;
                    sum += row.amount;
                    rows[*at].amount = sum.stored();
                    return;
                }
                // A pair seen for the first time is appended and its index remembered for later
                // slices.
                rowOf.insert({row.employee, row.name}, rows.size());
                rows.push_back(std::move(row));
            },
            conn);
    });
    // Rows appended slice by slice are no longer in one order; they are sorted by Db::compareText
    // on employee, then name, and stable_sort keeps equal keys in the order they arrived.
    if (sliced)
        std::stable_sort(rows.begin(), rows.end(), [](const BonusRow& a, const BonusRow& b) {
            const int byEmployee = Db::compareText(a.employee, b.employee);
            return byEmployee != 0 ? byEmployee < 0 : Db::compareText(a.name, b.name) < 0;
        });

    // The cards of the slips' employees, found through the slips (a list of
    // employees could exceed what the server takes as bound values).
    // Each slice lists all cards of its employees: an employee's cards are
    // taken from the first slice that lists them.
    struct Cards {
        // The employee's first card by ID, which the list shows.
        QString bank, card;
        qint64 id = 0;
        // Every "bank;card" of the employee, joined by '|'.
        QString pairs;
        // The number of the slice these cards came from; 0 means none yet, so counting starts at
        // 1.
        int slice = 0;
    };
    // Keyed by employeeKey, so a card stored with a different letter case still finds its
    // employee.
    std::unordered_map<QString, Cards, ShortKeyHash> byEmployee;
    byEmployee.reserve(rows.size());
    struct StoredCard {
        QString employee, bank, card;
        qint64 id = 0;
    };
    static const Db::Columns<StoredCard> cardColumns{
        Db::column("员工编号", &StoredCard::employee),
        Db::column("银行", &StoredCard::bank),
        Db::column("卡号", &StoredCard::card),
        Db::column("ID", &StoredCard::id),
    };
    int slice = 0;
    // The same slicing as the sums: an employee whose lines are in several slices is listed by
    // each of them.
    Db::forEachSlice(slipValues, [&](const QString& marks, const QVariantList& values) {
        ++slice;
        Db::forEachRow(
            QStringLiteral("SELECT %1 FROM 银行卡设置 WHERE 员工编号 IN"
                           " (SELECT 员工编号 FROM 奖金单详细 WHERE 奖金单编号 IN (%2)) ORDER BY 员工编号, ID")
                .arg(cardColumns.select(), marks),
            values,
            [&byEmployee, slice](const Db::Query& q) {
                const StoredCard stored = cardColumns.read(q);
                // The default entry has slice 0, so the first slice to list an employee claims it
                // and rows from any other slice are dropped.
                Cards& c = byEmployee[employeeKey(stored.employee)];
                if (c.slice == 0)
                    c.slice = slice;
                else if (c.slice != slice)
                    return;
                const QString& bank = stored.bank;
                const QString& card = stored.card;
                // The first card seen, lowest ID by the ORDER BY, becomes the shown bank, card and
                // ID.
                if (c.pairs.isEmpty()) {
                    c.bank = bank;
                    c.card = card;
                    c.id = stored.id;
                }
                // Pairs build up as "bank;card|bank;card" in ID order.
                if (!c.pairs.isEmpty())
                    c.pairs += QLatin1Char('|');
                c.pairs += bank;
                c.pairs += QLatin1Char(';');
                c.pairs += card;
            },
            conn);
    });
    // Rows with no card found keep an empty bank and card, a cardId of 0 and cardMark false.
    for (BonusRow& r : rows) {
        auto it = byEmployee.find(employeeKey(r.employee));
        if (it == byEmployee.end())
            continue;
        r.bank = it->second.bank;
        r.card = it->second.card;
        r.cardId = it->second.id;
        r.cards = it->second.pairs;
        // cardMark says the shown card came from the store, which confirmBonusPayment uses to skip
        // saving it.
        r.cardMark = true;
    }
    return rows;
}

QString bonusPrefix(const QDate& day)
{
    // Used as the 发放编号 prefix; the year comes from the day passed, so numbering depends on that
    // day's year.
    return QStringLiteral("JF-") + QString::number(day.year()) + QLatin1Char('-');
}

QString cardDigits(const QString& text)
{
    // Spaces are dropped and digits kept; any other character gives an empty result.
    QString digits(QLatin1String(""));
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
        digits += c;
    }
    return digits;
}

// A BadCard result for the given row, naming the employee by r.name.
BonusResult badCard(const BonusRow& r, int row)
{
    BonusResult bad;
    bad.kind = BonusResult::BadCard;
    bad.row = row;
    bad.employee = r.name;
    return bad;
}

QString BonusResult::message() const
{
    switch (kind) {
    case BadCard:
        // The row number and name come from badCard.
        return QStringLiteral("第 %1 行（%2）的卡号只能由数字组成，请修改后再支付").arg(QString::number(row), employee);
    case Taken:
        return QStringLiteral("奖金单 %1 已被退回或支付，本次支付未保存").arg(slip);
    case Failed:
        return QStringLiteral("支付失败，本次支付未保存：") + error;
    case BadAmount:
        return QStringLiteral("金额“%1”无法识别，本次支付未保存").arg(error);
    case Unknown:
        // The database's own message, with no prefix.
        return error;
    case OutOfRange:
        return QStringLiteral("金额超出范围，未保存！");
    case Done:
        break;
    }
    // Done, and any kind without a case, give an empty message.
    return QString();
}

BonusResult confirmBonusPayment(const BonusPayment& p, Db::DbConnection& conn)
{
    BonusResult result;
    // Every amount is checked before the transaction opens, so one unreadable figure returns with
    // no query run.
    for (const BonusRow& r : p.rows)
        if (!r.amount.readable()) {
            result.kind = r.amount.isOutOfRange() ? BonusResult::OutOfRange : BonusResult::BadAmount;
            result.error = r.amount.storedText();
            return result;
        }
    try {
        Db::Transaction t(conn);
        // Only rows whose cards were not read from the store are saved: one with a cardId updates
        // that card's row, one without inserts a new row.
        if (p.saveCards) {
            // A shown card changed to another card the employee already has
            // is remembered already: that row stays as it is.
            Db::Query update(conn, QStringLiteral("UPDATE 银行卡设置 SET 银行 = ?, 卡号 = ? WHERE ID = ?"
                                                  " AND NOT EXISTS (SELECT 1 FROM 银行卡设置 AS other"
                                                  " WHERE other.员工编号 = 银行卡设置.员工编号"
                                                  " AND other.卡号 = ? AND other.ID <> ?)"));
            // A card the employee already has is not stored again (another
            // payment may have stored it since the list was read).
            Db::Query insert(conn, QStringLiteral("INSERT INTO 银行卡设置 (员工编号, 银行, 卡号) SELECT ?, ?, ?"
                                                  " WHERE NOT EXISTS (SELECT 1 FROM 银行卡设置") +
                                       Db::Sql::updateLock(conn.dialect()) +
                                       QStringLiteral(" WHERE 员工编号 = ? AND 卡号 = ?)"));
            for (const BonusRow& r : p.rows) {
                if (r.cardMark)
                    continue;
                if (r.cardId != 0)
                    update.run(r.bank, r.card, r.cardId, r.card, r.cardId);
                else
                    insert.run(r.employee, r.bank, r.card, r.employee, r.card);
            }
        }
        // The largest serial is read with the dialect's update lock before a new number is taken
        // from it.
        Db::Query largest(conn,
                          QStringLiteral("SELECT MAX(流水号) FROM 奖金出纳记录") + Db::Sql::updateLock(conn.dialect()));
        const qint64 serial = Db::scalar(largest.exec()).toLongLong();
        // takeRecordNumberAfter gives the batch's 发放编号 and the serial stored with it; both go into
        // the batch row.
        const Db::TakenNumber taken = Db::takeRecordNumberAfter(
            serial, QStringLiteral("奖金出纳记录"), QStringLiteral("发放编号"), bonusPrefix(p.today), 8, conn);
        Db::Query batch(conn, QStringLiteral("INSERT INTO 奖金出纳记录 (发放编号, 发放日期, 经办人, 支付方式, 流水号)"
                                             " VALUES (?, ?, ?, ?, ?)"));
        batch.binds(taken.number, p.payDate, p.handler, p.mode, taken.serial).exec();
        Db::Query detail(conn, QStringLiteral("INSERT INTO 奖金出纳记录详细 (发放编号, 奖金单编号) VALUES (?, ?)"));
        // A slip paid meanwhile is not paid twice, nor one returned or no
        // longer agreed since it was listed.
        Db::Query stamp(conn,
                        QStringLiteral("UPDATE 奖金单 SET 财务发放日期 = ? WHERE 编号 = ? AND 同意 = 1 AND 退回 = 0"
                                       " AND 审批日期 IS NOT NULL AND 财务发放日期 IS NULL"));
        for (const QString& slip : p.slips) {
            // The stamp must change exactly one row; zero means the slip was paid, returned or no
            // longer agreed since it was listed, and the payment stops before any later slip.
            if (stamp.run(p.today, slip).numRowsAffected() != 1)
                throw SlipTaken{slip};
            detail.run(taken.number, slip);
        }
        Db::Query line(conn, QStringLiteral("INSERT INTO 奖金出纳记录清单 (发放编号, 员工编号, 姓名, 金额, 银行, 卡号)"
                                            " VALUES (?, ?, ?, ?, ?, ?)"));
        // One line per listed employee, with the amount, bank and card as the rows hold them.
        for (const BonusRow& r : p.rows)
            line.run(taken.number, r.employee, r.name, Db::documentFigure(r.amount).orRefuse(), textOrNull(r.bank),
                     textOrNull(r.card));
        // The number is set only after commit, so no failure result carries a batch number.
        t.commit();
        result.number = taken.number;
    } catch (const SlipTaken& e) {
        // Each failure starts from a default result, leaving only its kind and detail.
        result = BonusResult{};
        result.kind = BonusResult::Taken;
        result.slip = e.slip;
    } catch (const Db::DbError& e) {
        result = BonusResult{};
        // A commit whose outcome is unknown, an amount out of range, and any other database error
        // get separate kinds and so separate messages.
        result.kind = e.kind() == Db::DbError::CommitUnknown      ? BonusResult::Unknown
                      : e.kind() == Db::DbError::AmountOutOfRange ? BonusResult::OutOfRange
                                                                  : BonusResult::Failed;
        result.error = Db::userMessage(e);
    }
    return result;
}

QString budgetLabel(const QVariant& budget, const QVariant& budgetDept, const QVariant& ownDeptBudget)
{
    // A NULL flag counts as false.
    auto flag = [](const QVariant& v) { return !v.isNull() && Db::toBool(v); };
    // Not budgeted wins over both department columns; a named budget department wins over the
    // own-department flag.
    if (!flag(budget))
        return QStringLiteral("非预算");
    if (!budgetDept.isNull())
        return QStringLiteral("指定部门预算");
    return flag(ownDeptBudget) ? QStringLiteral("员工所在部门预算") : QStringLiteral("制单部门预算");
}

QDate parseShortDate(const QString& text)
{
    // A year/month/day text with slashes, month and day of one or two digits; other texts give an
    // invalid QDate.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy/M/d"));
    return d;
}

QString historyDate(const QDateTime& t)
{
    if (!t.isValid())
        return QString();
    // A value at exactly midnight is shown as a date alone, any other time with its time.
    return t.time() == QTime(0, 0) ? Shell::shortDate(t.date()) : Shell::shortDateTime(t);
}

QString historyAmount(const std::optional<Money>& amount)
{
    // Two decimals; no figure shows as an empty cell.
    return amount ? amount->toString(2) : QString();
}

QString joinedCode(const QString& code, const QString& name)
{
    // Code and name joined by one space; an empty code still leaves the space in front of the
    // name.
    return code + QLatin1Char(' ') + name;
}

std::vector<PaidBatch> readBonusBatches(const QDate& from, const QDate& to, Db::DbConnection& conn)
{
    using B = PaidBatch;
    static const Db::Columns<B> columns{
        Db::column("发放编号", &B::number),
        Db::column("发放日期", &B::paidOn),
        Db::column("经办人", &B::clerk),
        Db::column("支付方式", &B::payMode),
    };
    // Batches whose 发放日期 falls within from and to, as Db::daysWithin and its values define, in ID
    // order.
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() + QStringLiteral(" FROM 奖金出纳记录 WHERE ") +
                              Db::daysWithin(QStringLiteral("发放日期")) + QStringLiteral(" ORDER BY ID"),
                          Db::daysWithinValues(from, to), columns, conn);
}

std::vector<PaidSlip> readBatchSlips(const QString& batch, Db::DbConnection& conn)
{
    using S = PaidSlip;
    // Column order must match the SELECT: the budget entry reads three columns at offsets at, at+1
    // and at+2.
    static const Db::Columns<S> columns{
        Db::column("s.编号", &S::number),
        Db::column("s.标题", &S::title),
        Db::column("d.职能部门名称", &S::department),
        Db::column("s.日期", &S::madeOn),
        optionalAmount("s.总金额", &S::total),
        Db::column("s.总人数", &S::people),
        Db::column("i.项目名称", &S::item),
        // The budget source's label, from three columns.
        {{QStringLiteral("s.预算, s.预算部门, s.所在部门预算")},
         3,
         [](S& s, const Db::Query& q, int at) {
             s.budget = budgetLabel(q.value(at), q.value(at + 1), q.value(at + 2));
         }},
        optionalAmount("s.额度", &S::quota),
        optionalAmount("s.基数", &S::base),
        Db::column("s.计税方式", &S::taxMode),
        Db::column("s.审批日期", &S::approvedOn),
        Db::column("a.科目名称", &S::account),
    };
    // A slip whose department row is missing is still listed.
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 奖金出纳记录详细 r INNER JOIN 奖金单 s ON r.奖金单编号 = s.编号"
                                             " LEFT JOIN 职能部门new d ON s.制单部门 = d.职能部门编号"
                                             " LEFT JOIN 财务科目 a ON s.预算科目 = a.科目代号"
                                             " LEFT JOIN 工资项目 i ON s.奖金项目 = i.项目编号"
                                             " WHERE r.发放编号 = ? ORDER BY r.ID"),
                          {batch}, columns, conn);
}

namespace {

// A slip's employee as its list and the detailed list read it, with the
// line's ID (the detailed list's order).
struct ListedEmployee {
    // The id is read only by the detailed columns; a slip's own list leaves it 0.
    PaidEmployee e;
    qint64 id = 0;
};

// The columns of a slip's line `d` (奖金单详细); the detailed list's also of
// its employee `e` (员工档案).
Db::Columns<ListedEmployee> listedEmployeeColumns(bool detailed)
{
    using L = ListedEmployee;
    using E = PaidEmployee;
    // Built through a setter so a NULL amount gives no figure instead of a zero.
    const auto amount =
        Db::column<L>(QStringLiteral("d.金额"), [](L& l, const Db::Query& q, int at) { l.e.amount = amountAt(q, at); });
    std::vector<Db::Columns<L>::Column> columns{
        Db::column("d.部门编号", &L::e, &E::deptCode),
        Db::column("d.部门名称", &L::e, &E::deptName),
        Db::column("d.岗位编号", &L::e, &E::postCode),
        Db::column("d.岗位名称", &L::e, &E::postName),
        Db::column("d.员工编号", &L::e, &E::employee),
        Db::column("d.姓名", &L::e, &E::name),
        amount,
    };
    // The detailed list adds the employee's kind and ID card and the line ID, which
    // readDetailedList sorts on.
    if (detailed) {
        columns.push_back(Db::column("e.员工类别", &L::e, &E::kind));
        columns.push_back(Db::column("e.身份证号码", &L::e, &E::idCard));
        columns.push_back(Db::column("d.ID", &L::id));
    }
    return Db::Columns<L>(std::move(columns));
}

} // namespace

std::vector<PaidEmployee> readSlipEmployees(const QString& slip, Db::DbConnection& conn)
{
    // Built once on first call and reused.
    static const Db::Columns<ListedEmployee> columns = listedEmployeeColumns(false);
    return Db::readVector(
        QStringLiteral("SELECT ") + columns.select() +
            QStringLiteral(" FROM 奖金单详细 d WHERE d.奖金单编号 = ? ORDER BY d.ID"),
        {slip}, [](const Db::Query& q) { return columns.read(q).e; }, conn);
}

std::vector<PaidEmployee> readDetailedList(const QStringList& slips, Db::DbConnection& conn)
{
    static const Db::Columns<ListedEmployee> columns = listedEmployeeColumns(true);
    // Rows of several slices are put back in the order of their IDs.
    std::vector<ListedEmployee> rows;
    Db::forEachSlice(QVariantList(slips.begin(), slips.end()), [&](const QString& marks, const QVariantList& slice) {
        Db::forEachRow(
            QStringLiteral("SELECT ") + columns.select() +
                QStringLiteral(" FROM 奖金单详细 d LEFT JOIN 员工档案 e"
                               " ON d.员工编号 = e.工号 WHERE d.奖金单编号 IN (%1) ORDER BY d.ID")
                    .arg(marks),
            slice, [&rows](const Db::Query& q) { rows.push_back(columns.read(q)); }, conn);
    });
    // One slice is already ordered by d.ID; several slices are put back into one ID order.
    if (slips.size() > Db::InListSlice)
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    std::vector<PaidEmployee> out;
    out.reserve(rows.size());
    // Only the employees are returned; the IDs served only for ordering.
    for (auto& r : rows)
        out.push_back(std::move(r.e));
    return out;
}

} // namespace Payroll
