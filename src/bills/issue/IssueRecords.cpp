#include "bills/issue/IssueRecords.h"

#include "bills/settings/Readers.h"
#include "shell/Formats.h"

namespace BillsIssue {

QString issueRecordsSql(bool byDepartment)
{
    return QStringLiteral("SELECT r.票据领用记录编号, r.领用日期, d.职能部门名称, e.姓名, r.领用人代号, r.领用数量,"
                          " r.领用票面金额合计 FROM 票据领用记录 r"
                          " LEFT JOIN 员工档案 e ON r.领用人代号 = e.工号"
                          " INNER JOIN 职能部门new d ON r.领用部门代号 = d.职能部门编号"
                          " WHERE r.管理人ID = ? AND %1%2 ORDER BY r.票据领用记录编号")
        .arg(Db::daysWithin(QStringLiteral("r.领用日期")),
             byDepartment ? QStringLiteral(" AND r.领用部门代号 = ?") : QString());
}

QVariantList issueRecordsValues(const RecordQuery& q)
{
    QVariantList values{q.groupId};
    values += Db::daysWithinValues(q.from, q.to);
    if (q.department)
        values << *q.department;
    return values;
}

std::vector<IssueRecordRow> issueRecords(const RecordQuery& query)
{
    return Db::readVector(issueRecordsSql(query.department.has_value()), issueRecordsValues(query),
                          [](const Db::Query& r) {
                              IssueRecordRow row;
                              row.number = r.text(0);
                              row.date = r.dateAt(1);
                              row.department = r.text(2);
                              row.person = r.isNull(3) ? r.text(4) : r.text(3);
                              row.count = r.count(5);
                              row.amount = r.money(6);
                              return row;
                          });
}

std::vector<IssueLineRow> recordLines(const QString& recordNumber)
{
    const auto rows = Db::readRows(
        QStringLiteral("SELECT t.票据类型, l.入库单编号, b.入库时间, b.起始编号, b.终止编号, l.领用份数, l.起始编号,"
                       " l.金额, l.核销日期, l.归还日期 FROM 票据领用清单 l"
                       " INNER JOIN 票据入库单 b ON l.入库单编号 = b.入库单编号"
                       " INNER JOIN (%1) t ON b.票据类型编号 = t.票据类型代号"
                       " WHERE l.领用记录编号 = ? ORDER BY l.入库单编号, l.ID")
            .arg(BillsSettings::billTypeSourceSql()),
        {recordNumber}, [](const Db::Query& r) {
            IssueLineRow line;
            line.typeName = r.text(0);
            line.book = r.text(1);
            const QDateTime stocked = r.dateTimeAt(2);
            line.stockInDate = !stocked.isValid()              ? r.text(2)
                               : stocked.time() == QTime(0, 0) ? Shell::shortDate(stocked.date())
                                                               : Shell::shortDateTime(stocked);
            line.first = r.text(3);
            line.last = r.text(4);
            line.count = r.count(5);
            line.firstIssued = r.text(6);
            line.amount = r.money(7);
            line.open = r.isNull(8) && r.isNull(9);
            return line;
        });
    return std::vector<IssueLineRow>(rows.begin(), rows.end());
}

std::optional<WhoGotIt> whoGotIt(LookUp kind, const QString& number, int groupId)
{
    const QString from = kind == LookUp::ByBill
                             ? QStringLiteral("票据 x INNER JOIN 票据领用清单 l ON x.入库单编号 = l.入库单编号")
                             : QStringLiteral("票据领用清单 l");
    const QString where =
        kind == LookUp::ByBill ? QStringLiteral("x.票据编号 = ?") : QStringLiteral("l.入库单编号 = ?");
    const auto rows = Db::readRows(QStringLiteral("SELECT %1d.职能部门名称, e.姓名, r.领用日期 FROM %2"
                                                  " INNER JOIN 票据领用记录 r ON l.领用记录编号 = r.票据领用记录编号"
                                                  " INNER JOIN 职能部门new d ON r.领用部门代号 = d.职能部门编号"
                                                  " LEFT JOIN 员工档案 e ON r.领用人代号 = e.工号"
                                                  " WHERE %3 AND r.管理人ID = ? ORDER BY r.领用日期 DESC, l.ID DESC%4")
                                       .arg(Db::Sql::top(1), from, where, Db::Sql::limit(1)),
                                   {number, groupId}, [](const Db::Query& r) {
                                       return WhoGotIt{r.text(0), r.text(1), r.dateTimeAt(2)};
                                   });
    if (rows.isEmpty())
        return std::nullopt;
    return rows.front();
}

} // namespace BillsIssue
