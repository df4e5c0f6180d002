#include "shell/Rights.h"

#include "platform/db/Db.h"

namespace Rights {

std::vector<MenuRight> menuRightsOf(const QString& postCode)
{
    const auto rows = Db::readRows(
        QStringLiteral("SELECT DISTINCT 岗位权限设置.ID, 岗位权限设置.组代号, 岗位权限设置.岗位代号, 岗位权限设置.授权,"
                       " GroupPrivilege.FormName, GroupPrivilege.Popedom"
                       " FROM 岗位权限设置 INNER JOIN GroupPrivilege ON 岗位权限设置.组代号 = GroupPrivilege.GroupID"
                       " WHERE 岗位权限设置.授权 = 1 AND 岗位权限设置.岗位代号 = ?"
                       " ORDER BY GroupPrivilege.Popedom"),
        {postCode}, [](const Db::Query& q) {
            if (q.isNull(4) || q.isNull(5))
                throw Db::DbError(QStringLiteral("无效使用 Null"), 94);
            return MenuRight{q.text(4), q.value(5).toDouble() != 0};
        });
    return {rows.begin(), rows.end()};
}

} // namespace Rights
