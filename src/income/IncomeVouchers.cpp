#include "income/IncomeVouchers.h"

#include "platform/db/Db.h"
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
        if (scope.query) {
            c = Db::daysWithin(QStringLiteral("v.交审日期")) + QStringLiteral(" AND v.预算转账 = 0");
            values += Db::daysWithinValues(scope.from, scope.to);
        } else {
            c = QStringLiteral("v.交审日期 IS NOT NULL AND v.审批日期 IS NULL");
        }
        each(c + QStringLiteral(" AND v.收款部门编号 IN (%1)").arg(marks), values + slice);
    });
}

const QString FromVoucherAndDept =
    QStringLiteral(" FROM 收入凭证 v INNER JOIN 职能部门new d ON v.收款部门编号 = d.职能部门编号 WHERE ");

} // namespace

QStringList auditDepartments(const QString& postCode)
{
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
    std::vector<Listed> listed;
    const bool query = scope.query;
    forEachScopeSlice(scope, [&](const QString& where, const QVariantList& values) {
        Db::forEachRow(
            QStringLiteral("SELECT v.凭证编号, v.ID, v.金额, v.审批日期, v.审批同意, v.收款部门编号, v.交审日期") +
                FromVoucherAndDept + where +
                QStringLiteral(" AND d.职能部门名称 = ? ORDER BY v.收款部门编号, v.交审日期 DESC, v.ID DESC"),
            values + QVariantList{deptName}, [&](const Db::Query& q) {
                VoucherNode n;
                n.id = q.value(1).toLongLong();
                n.number = q.text(0).trimmed();
                n.text =
                    query ? queryNodeText(q.text(0), q.value(3), q.value(4)) : pendingNodeText(q.text(0), q.value(2));
                listed.push_back({q.text(5), Db::toDateTime(q.value(6)), n});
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
    const QString shown = amount.isNull() ? QString() : Money::fromVariant(amount, Db::shared().dialect()).text(2);
    return number + QStringLiteral(" 【") + shown + QStringLiteral("】");
}

QString queryNodeText(const QString& number, const QVariant& auditDate, const QVariant& agreed)
{
    if (auditDate.isNull())
        return number + QStringLiteral(" 【已交审未审批】");
    const bool approved = !agreed.isNull() && Db::toBool(agreed);
    return number + QStringLiteral(" 【审批日期：") + Db::toDate(auditDate).toString(QStringLiteral("yyyy-MM-dd")) +
           (approved ? QStringLiteral(" 审批通过") : QStringLiteral(" 审批未通过")) + QStringLiteral("】");
}

QString numberOfNodeText(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return (blank < 0 ? text : text.left(blank)).trimmed();
}

std::optional<Voucher> readVoucher(qint64 id)
{
    std::optional<Voucher> v;
    Db::forEachRow(
        QStringLiteral("SELECT l.摘要, l.科目代号, l.科目名称, l.贷方金额, l.借方金额, v.凭证日期, v.收款方式,"
                       " v.交审日期, v.制单人, v.作废日期, v.审批日期, v.审批同意, v.转帐"
                       " FROM 收入凭证明细 l INNER JOIN 收入凭证 v ON l.凭证ID = v.ID"
                       " WHERE l.凭证ID = ? ORDER BY l.ID"),
        {id}, [&v](const Db::Query& q) {
            if (!v) {
                v.emplace();
                v->voucherDate = q.value(5);
                v->receivingMode = q.text(6);
                v->submitted = q.value(7);
                v->maker = q.text(8);
                v->void_ = !q.isNull(9);
                v->audited = !q.isNull(10);
                v->agreed = q.value(11);
                if (!q.isNull(12))
                    v->transfer = Db::toBool(q.value(12));
            }
            v->lines.push_back({q.text(0), q.text(1), q.text(2), q.money(3), q.money(4)});
        });
    return v;
}

QString approvalMark(const Voucher& v)
{
    if (!v.audited)
        return QString();
    const bool rejected = !v.agreed.isNull() && !Db::toBool(v.agreed);
    return rejected ? QStringLiteral("未通过审核") : QStringLiteral("通过审核");
}

bool auditable(const Voucher& v)
{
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
    for (const char* column : {"收款凭证编号", "退票凭证编号", "内换凭证编号", "税额凭证编号"}) {
        const QString c = QString::fromUtf8(column);
        Db::execute(QStringLiteral("UPDATE 票据 SET %1 = NULL WHERE %1 = ?").arg(c), number);
    }
    const QString sql = QStringLiteral("UPDATE 收入凭证 SET 审批日期 = ?, 审批同意 = 0 WHERE ID = ?") +
                        (pendingOnly ? QStringLiteral(" AND 审批日期 IS NULL") : QString());
    if (Db::execute(sql, today, id) != 1)
        return AuditResult::Changed;
    tx.commit();
    return AuditResult::Saved;
}

} // namespace Income
