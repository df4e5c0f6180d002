/*
 * Reads and writes the 封帐 table for the closing dialog. The department tree comes from
 * DeptTree::build with open departments, their latest parents and code order. Closings are listed
 * with the department name and the closer's name joined in, are recorded per department and day in
 * one transaction, and are looked up or deleted by ID.
 */
#include "income/PeriodClosings.h"

#include "platform/db/Columns.h"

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
    static const Db::Columns<Closing> columns{
        Db::column("c.ID", &Closing::id),
        Db::column("c.职能部门代号", &Closing::deptCode),
        Db::column("d.职能部门名称", &Closing::deptName),
        Db::column("c.封帐日期", &Closing::date),
        Db::column("e.姓名", &Closing::closer),
    };
    // The code is bound twice, once for the department's own closings and once for the subquery of
    // its direct children. Within one date, a higher ID comes first.
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 封帐 c"
                                             " INNER JOIN 员工档案 e ON c.封帐人 = e.工号"
                                             " INNER JOIN 职能部门new d ON c.职能部门代号 = d.职能部门编号"
                                             " WHERE c.职能部门代号 = ? OR c.职能部门代号 IN"
                                             " (SELECT 职能部门编号 FROM 上级部门new WHERE 上级部门编号 = ?)"
                                             " ORDER BY c.封帐日期 DESC, c.ID DESC"),
                          {deptCode, deptCode}, columns);
}

int closePeriod(const QStringList& deptCodes, const QDate& day, const QString& userCode)
{
    // 封帐年月 is the day's year and month as six digits, year first.
    const QString month = day.toString(QStringLiteral("yyyyMM"));
    // The day goes as a date (the server would read a text by the login's
    // date format); a closing stored with a time of day counts for its day.
    const QVariantList sameDay = Db::daysWithinValues(day, day);
    Db::Transaction tx;
    // Prepared once and run for each code. The NOT EXISTS guard also sees rows inserted earlier in
    // this transaction, so a code listed twice adds one row.
    Db::Query insert(QStringLiteral("INSERT INTO 封帐 (职能部门代号, 封帐年月, 封帐日期, 封帐人) SELECT ?, ?, ?, ?"
                                    " WHERE NOT EXISTS (SELECT 1 FROM 封帐 WHERE 职能部门代号 = ? AND %1)")
                         .arg(Db::daysWithin(QStringLiteral("封帐日期"))));
    int added = 0;
    for (const QString& code : deptCodes) {
        insert.run(code, month, day, userCode, code, sameDay[0], sameDay[1]);
        // A code that is passed over affects no row and adds nothing to the count.
        added += insert.numRowsAffected() > 0 ? 1 : 0;
    }
    // A throw from any run leaves the commit unreached, so a count is returned only after every
    // code has run.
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
