/*
 * Reads a post's menu rights with one joined query: the granted 岗位权限设置 rows of the post, matched
 * to GroupPrivilege by group code. Each result row becomes a MenuRight, its control taken from
 * FormName and its flag from Popedom.
 */
#include "shell/Rights.h"

#include "platform/db/Columns.h"
#include "platform/db/Db.h"

namespace Rights {

std::vector<MenuRight> menuRightsOf(const QString& postCode)
{
    using R = MenuRight;
    // A right without its form or value is refused as a Null used.
    const auto stored = [](const Db::Query& q, int at) {
        // Checked before each value is taken, so a Null form name or value ends the whole read
        // instead of giving an empty name or a false flag.
        if (q.isNull(at))
            throw Db::DbError(QStringLiteral("无效使用 Null"), 94);
    };
    static const Db::Columns<R> columns{
        // Selected for DISTINCT: each granted row once.
        {QStringList{QStringLiteral("岗位权限设置.ID, 岗位权限设置.组代号, 岗位权限设置.岗位代号, 岗位权限设置.授权")},
         4,
         {}},
        Db::column<R>(QStringLiteral("GroupPrivilege.FormName"),
                      [stored](R& r, const Db::Query& q, int at) {
                          stored(q, at);
                          r.control = q.text(at);
                      }),
        Db::column<R>(QStringLiteral("GroupPrivilege.Popedom"),
                      [stored](R& r, const Db::Query& q, int at) {
                          stored(q, at);
                          // Any nonzero value counts as enabled: 1 or -1 give true, 0 gives false.
                          r.enabled = Db::readAs<double>(q, at) != 0;
                      }),
    };
    // The single ? takes postCode; only rows with 授权 = 1 are read at all, so an ungranted row
    // never reaches the result.
    return Db::readVector(
        QStringLiteral("SELECT DISTINCT ") + columns.select() +
            QStringLiteral(
                " FROM 岗位权限设置 INNER JOIN GroupPrivilege ON 岗位权限设置.组代号 = GroupPrivilege.GroupID"
                " WHERE 岗位权限设置.授权 = 1 AND 岗位权限设置.岗位代号 = ?"
                " ORDER BY GroupPrivilege.Popedom"),
        {postCode}, columns);
}

} // namespace Rights
