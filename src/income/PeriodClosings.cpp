#include "income/PeriodClosings.h"

#include "platform/db/Db.h"

namespace Income {

std::vector<DeptTree::Node> closingDepartments()
{
    DeptTree::Options o;
    o.departments = DeptTree::Departments::Open;
    o.parents = DeptTree::Parents::Latest;
    o.order = DeptTree::SiblingOrder::Code;
    return DeptTree::build(o);
}

std::vector<Closing> closingsOf(const QString& deptCode)
{
    return Db::readVector(QStringLiteral("SELECT c.ID, c.职能部门代号, d.职能部门名称, c.封帐日期, e.姓名 FROM 封帐 c"
                                         " INNER JOIN 员工档案 e ON c.封帐人 = e.工号"
                                         " INNER JOIN 职能部门new d ON c.职能部门代号 = d.职能部门编号"
                                         " WHERE c.职能部门代号 = ? OR c.职能部门代号 IN"
                                         " (SELECT 职能部门编号 FROM 上级部门new WHERE 上级部门编号 = ?)"
                                         " ORDER BY c.封帐日期 DESC, c.ID DESC"),
                          {deptCode, deptCode}, [](const Db::Query& q) {
                              return Closing{q.value(0).toLongLong(), q.text(1), q.text(2), q.text(3), q.text(4)};
                          });
}

int closePeriod(const QStringList& deptCodes, const QDate& day, const QString& userCode)
{
    const QString month = day.toString(QStringLiteral("yyyyMM"));
    // The day goes as a date (the server would read a text by the login's
    // date format); a closing stored with a time of day counts for its day.
    const QVariantList sameDay = Db::daysWithinValues(day, day);
    Db::Transaction tx;
    Db::Query insert(QStringLiteral("INSERT INTO 封帐 (职能部门代号, 封帐年月, 封帐日期, 封帐人) SELECT ?, ?, ?, ?"
                                    " WHERE NOT EXISTS (SELECT 1 FROM 封帐 WHERE 职能部门代号 = ? AND %1)")
                         .arg(Db::daysWithin(QStringLiteral("封帐日期"))));
    int added = 0;
    for (const QString& code : deptCodes) {
        insert.run(code, month, day, userCode, code, sameDay[0], sameDay[1]);
        added += insert.numRowsAffected() > 0 ? 1 : 0;
    }
    tx.commit();
    return added;
}

QString closingDeptCode(qint64 id)
{
    return Db::toText(Db::scalar(QStringLiteral("SELECT 职能部门代号 FROM 封帐 WHERE ID = ?"), id));
}

bool removeClosing(qint64 id)
{
    return Db::execute(QStringLiteral("DELETE FROM 封帐 WHERE ID = ?"), id) == 1;
}

} // namespace Income
