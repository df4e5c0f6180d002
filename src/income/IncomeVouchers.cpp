/*
 * Reads and writes income vouchers for the audit screen: the departments and vouchers in the tree,
 * the node texts, a voucher with its lines, and the approval or rejection. Department codes are
 * split into slices by Db::forEachSlice, so one scope can run several queries. When the codes fill
 * more than one slice, the results are merged and sorted again in code to match the single query's
 * ORDER BY. The scope picks pending vouchers (submitted, not yet audited) or query mode (submitted
 * within the chosen days and with 预算转账 = 0). Approve and reject each write inside a
 * Db::Transaction and commit only when the voucher row was updated.
 */
#include "income/IncomeVouchers.h"

#include "platform/db/Columns.h"
#include "shell/BillManagerRights.h"
#include "shell/Formats.h"

#include <QDateTime>
#include <algorithm>

namespace Income {

namespace {

// Calls `each(condition, values)` for each slice of the scope's
// departments with the scope's condition on `v` (收入凭证) for that slice.
template <typename F> void forEachScopeSlice(const TreeScope& scope, F each)
{
    const QVariantList codes(scope.deptCodes.begin(), scope.deptCodes.end());
    Db::forEachSlice(codes, [&](const QString& marks, const QVariantList& slice) {
        QString c;
        QVariantList values;
        // Query mode filters on the submit day range and leaves out budget transfers. Pending mode
        // takes every submitted voucher that has no audit date.
        if (scope.query) {
            c = Db::daysWithin(QStringLiteral("v.交审日期")) + QStringLiteral(" AND v.预算转账 = 0");
            values += Db::daysWithinValues(scope.from, scope.to);
        } else {
            c = QStringLiteral("v.交审日期 IS NOT NULL AND v.审批日期 IS NULL");
        }
        // The condition's values come before the slice's codes because the condition's
        // placeholders come before the IN list's marks in the text.
        each(c + QStringLiteral(" AND v.收款部门编号 IN (%1)").arg(marks), values + slice);
    });
}

const QString FromVoucherAndDept =
    QStringLiteral(" FROM 收入凭证 v INNER JOIN 职能部门new d ON v.收款部门编号 = d.职能部门编号 WHERE ");

} // namespace

QStringList auditDepartments(const QString& postCode)
{
    // removeDuplicates keeps each code's first occurrence, so the codes stay in the order the
    // rights lookup returned them.
    QStringList codes = BillsSettings::departmentCodesOfPost(postCode, BillsSettings::Right::Audit);
    codes.removeDuplicates();
    return codes;
}

QStringList departmentNames(const TreeScope& scope)
{
    QStringList names;
    forEachScopeSlice(scope, [&names](const QString& where, const QVariantList& values) {
        names += Db::readRows(QStringLiteral("SELECT DISTINCT d.职能部门名称") + FromVoucherAndDept + where +
                                  QStringLiteral(" ORDER BY d.职能部门名称"),
                              values, [](const Db::Query& q) { return q.text(0); });
    });
    // Names of several slices are put back in order, each once.
    if (scope.deptCodes.size() > Db::InListSlice) {
        auto before = [](const QString& a, const QString& b) { return Db::compareText(a, b) < 0; };
        std::stable_sort(names.begin(), names.end(), before);
        names.erase(std::unique(names.begin(), names.end(),
                                [](const QString& a, const QString& b) { return Db::compareText(a, b) == 0; }),
                    names.end());
    }
    return names;
}

std::vector<VoucherNode> departmentVouchers(const TreeScope& scope, const QString& deptName)
{
    struct Listed {
        QString dept;
        QDateTime submitted;
        VoucherNode node;
    };
    struct Stored {
        QString number;
        qint64 id = 0;
        QVariant amount, auditDate, agreed;
        QString dept;
        QDateTime submitted;
    };
    static const Db::Columns<Stored> columns{
        Db::column("v.凭证编号", &Stored::number),    Db::column("v.ID", &Stored::id),
        Db::column("v.金额", &Stored::amount),        Db::column("v.审批日期", &Stored::auditDate),
        Db::column("v.审批同意", &Stored::agreed),    Db::column("v.收款部门编号", &Stored::dept),
        Db::column("v.交审日期", &Stored::submitted),
    };
    std::vector<Listed> listed;
    const bool query = scope.query;
    // Each slice's rows are appended in turn, so with several slices the list is not yet ordered
    // as a whole.
    forEachScopeSlice(scope, [&](const QString& where, const QVariantList& values) {
        Db::forEachRow(
            QStringLiteral("SELECT ") + columns.select() + FromVoucherAndDept + where +
                QStringLiteral(" AND d.职能部门名称 = ? ORDER BY v.收款部门编号, v.交审日期 DESC, v.ID DESC"),
            values + QVariantList{deptName}, [&](const Db::Query& q) {
                const Stored v = columns.read(q);
                VoucherNode n;
                n.id = v.id;
                // The node's number is trimmed, while the node text is built from the number as
                // stored.
                n.number = v.number.trimmed();
                n.text = query ? queryNodeText(v.number, v.auditDate, v.agreed) : pendingNodeText(v.number, v.amount);
                listed.push_back({v.dept, v.submitted, n});
            });
    });
    // Vouchers of several slices are put back in order.
    if (scope.deptCodes.size() > Db::InListSlice)
        std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
            if (const int byDept = Db::compareText(a.dept, b.dept))
                return byDept < 0;
            if (a.submitted != b.submitted)
                return a.submitted > b.submitted;
            return a.node.id > b.node.id;
        });
    std::vector<VoucherNode> nodes;
    nodes.reserve(listed.size());
    for (const Listed& l : listed)
        nodes.push_back(l.node);
    return nodes;
}

QString pendingNodeText(const QString& number, const QVariant& amount)
{
    // A null amount leaves the brackets empty; otherwise the amount is shown with two decimals.
    const QString shown = amount.isNull() ? QString() : Money::fromVariant(amount, Db::shared().dialect()).text(2);
    return number + QStringLiteral(" 【") + shown + QStringLiteral("】");
}

QString queryNodeText(const QString& number, const QVariant& auditDate, const QVariant& agreed)
{
    // An audit date marks the voucher as audited. A null 审批同意 on an audited voucher counts as not
    // passed here.
    if (auditDate.isNull())
        return number + QStringLiteral(" 【已交审未审批】");
    const bool approved = !agreed.isNull() && Db::toBool(agreed);
    return number + QStringLiteral(" 【审批日期：") + Db::toDate(auditDate).toString(QStringLiteral("yyyy-MM-dd")) +
           (approved ? QStringLiteral(" 审批通过") : QStringLiteral(" 审批未通过")) + QStringLiteral("】");
}

// Returns the text up to the first blank, trimmed; for example, "A1 【12.00】" gives "A1". A text
// with no blank is returned whole.
QString numberOfNodeText(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return (blank < 0 ? text : text.left(blank)).trimmed();
}

// Returns one result row per line, with the voucher's columns repeated on each row. A voucher with
// no lines matches no row through the inner join, so it gives nullopt, just as an unknown ID does.
// Lines come in line-ID order.
std::optional<Voucher> readVoucher(qint64 id)
{
    // Each row a line with its voucher's columns beside it.
    struct Stored {
        Shell::IncomeVoucherLine line;
        Voucher voucher; // without its lines
    };
    using S = Stored;
    using L = Shell::IncomeVoucherLine;
    using V = Voucher;
    static const Db::Columns<S> columns{
        Db::column("l.摘要", &S::line, &L::summary),
        Db::column("l.科目代号", &S::line, &L::accountCode),
        Db::column("l.科目名称", &S::line, &L::accountName),
        Db::column("l.贷方金额", &S::line, &L::credit),
        Db::column("l.借方金额", &S::line, &L::debit),
        Db::column("v.凭证日期", &S::voucher, &V::voucherDate),
        Db::column("v.收款方式", &S::voucher, &V::receivingMode),
        Db::column("v.交审日期", &S::voucher, &V::submitted),
        Db::column("v.制单人", &S::voucher, &V::maker),
        Db::column<S>(QStringLiteral("v.作废日期"),
                      [](S& s, const Db::Query& q, int at) { s.voucher.void_ = !q.isNull(at); }),
        Db::column<S>(QStringLiteral("v.审批日期"),
                      [](S& s, const Db::Query& q, int at) { s.voucher.audited = !q.isNull(at); }),
        Db::column("v.审批同意", &S::voucher, &V::agreed),
        Db::column("v.转帐", &S::voucher, &V::transfer),
    };
    std::optional<Voucher> v;
    Db::forEachRow(QStringLiteral("SELECT ") + columns.select() +
                       QStringLiteral(" FROM 收入凭证明细 l INNER JOIN 收入凭证 v ON l.凭证ID = v.ID"
                                      " WHERE l.凭证ID = ? ORDER BY l.ID"),
                   {id}, [&v](const Db::Query& q) {
                       Stored row = columns.read(q);
                       // Only the first row fills the voucher's own fields; every row adds a line.
                       if (!v)
                           v = std::move(row.voucher);
                       v->lines.push_back(std::move(row.line));
                   });
    return v;
}

QString approvalMark(const Voucher& v)
{
    // Unaudited vouchers have no mark. An audited voucher whose 审批同意 is null shows as passed,
    // unlike in queryNodeText.
    if (!v.audited)
        return QString();
    const bool rejected = !v.agreed.isNull() && !Db::toBool(v.agreed);
    return rejected ? QStringLiteral("未通过审核") : QStringLiteral("通过审核");
}

bool auditable(const Voucher& v)
{
    // Both pending and already passed vouchers count as auditable; only void or rejected ones do
    // not.
    return !v.void_ && approvalMark(v) != QStringLiteral("未通过审核");
}

QString shownDate(const QVariant& v)
{
    if (v.isNull())
        return QString();
    return Shell::shortDateTime(Db::toDateTime(v));
}

QStringList searchDepartments(const QString& text)
{
    // The key word is escaped for LIKE with '!' as the escape character, so it matches anywhere
    // inside the name as literal text.
    return Db::readRows(QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门名称 LIKE ? ESCAPE '!'"
                                       " ORDER BY 职能部门名称"),
                        {QStringLiteral("%") + Db::likeEscaped(text) + QStringLiteral("%")},
                        [](const Db::Query& q) { return q.text(0); });
}

AuditResult approve(qint64 id, bool pendingOnly, const QDateTime& now)
{
    Db::Transaction tx;
    const QString sql = QStringLiteral("UPDATE 收入凭证 SET 审批日期 = ?, 审批同意 = 1 WHERE ID = ?") +
                        (pendingOnly ? QStringLiteral(" AND 审批日期 IS NULL") : QString());
    if (Db::execute(sql, now, id) != 1)
        return AuditResult::Changed;
    tx.commit();
    return AuditResult::Saved;
}

AuditResult reject(qint64 id, const QString& number, bool pendingOnly, const QDate& today)
{
    Db::Transaction tx;
    // Clears the voucher's number from the four bill columns that can hold it. This runs in the
    // same transaction as the voucher update and is committed only with it.
    for (const char* column : {"收款凭证编号", "退票凭证编号", "内换凭证编号", "税额凭证编号"}) {
        const QString c = QString::fromUtf8(column);
        Db::execute(QStringLiteral("UPDATE 票据 SET %1 = NULL WHERE %1 = ?").arg(c), number);
    }
    const QString sql = QStringLiteral("UPDATE 收入凭证 SET 审批日期 = ?, 审批同意 = 0 WHERE ID = ?") +
                        (pendingOnly ? QStringLiteral(" AND 审批日期 IS NULL") : QString());
    // Rejection stores today's date, while approval stores the full current date and time.
    if (Db::execute(sql, today, id) != 1)
        return AuditResult::Changed;
    tx.commit();
    return AuditResult::Saved;
}

} // namespace Income
