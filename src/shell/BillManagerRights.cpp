/*
 * Builds the SQL for a post's bill rights. rightColumn names the member flag column, and
 * grantingMembers wraps it in a condition with one '?' for the post code. The two readers splice
 * that condition into joins from the member rows to the groups or to the served departments. Both
 * readers order their rows by member ID and bind only the post code.
 */
#include "shell/BillManagerRights.h"

#include "platform/db/Columns.h"
#include "platform/db/Db.h"

namespace BillsSettings {

QString rightColumn(Right right)
{
    switch (right) {
    case Right::StockIn:
        return QStringLiteral("入库");
    case Right::Issue:
        return QStringLiteral("领用");
    case Right::WriteOff:
        return QStringLiteral("核销");
    case Right::Audit:
        // Audit breaks out of the switch, so the return after it gives 凭证审核 both for Audit and for
        // any value outside the four.
        break;
    }
    return QStringLiteral("凭证审核");
}

QString grantingMembers(Right right)
{
    QString c = QStringLiteral("m.岗位 = ? AND m.%1 = 1").arg(rightColumn(right));
    // Only stock-in and issue need the member row to be unended. For WriteOff the condition is
    // just "m.岗位 = ? AND m.核销 = 1".
    if (right == Right::StockIn || right == Right::Issue)
        c += QStringLiteral(" AND m.结束日期 IS NULL");
    return c;
}

std::vector<ManagerGroup> groupsOfPost(const QString& postCode, Right right)
{
    static const Db::Columns<ManagerGroup> columns{
        Db::column("g.管理人ID", &ManagerGroup::id),
        Db::column("g.名称", &ManagerGroup::name),
    };
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 票据管理人员 m"
                                             " INNER JOIN 票据管理人组 g ON m.管理人ID = g.管理人ID"
                                             " WHERE %1 ORDER BY m.ID")
                                  .arg(grantingMembers(right)),
                          {postCode}, columns);
}

QStringList departmentCodesOfPost(const QString& postCode, Right right)
{
    // One row comes back per pair of granting member row and department, so a department served
    // through two granting rows appears twice.
    return Db::readRows(QStringLiteral("SELECT d.部门 FROM 票据管理人员 m"
                                       " INNER JOIN 票据管理人管理部门 d ON m.管理人ID = d.管理人ID"
                                       " WHERE %1 ORDER BY m.ID, d.ID")
                            .arg(grantingMembers(right)),
                        {postCode}, [](const Db::Query& q) { return q.text(0); });
}

} // namespace BillsSettings
