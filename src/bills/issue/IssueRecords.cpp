/*
 * Builds and runs the read queries behind the issue lookups: a group's records within a day range,
 * one record's lines, and the latest issue of a bill or book. Each query's select list comes from
 * a static Db::Columns table that pairs one SQL expression with one field, so the order of the
 * selected columns and the order they are read in stay the same. The SQL text is fixed; the
 * numbers, codes and dates typed on the screen reach it only as ? values, in the order the text
 * names them.
 */
#include "bills/issue/IssueRecords.h"

#include "bills/settings/Readers.h"
#include "platform/db/Columns.h"
#include "shell/Formats.h"

namespace BillsIssue {

namespace {

const Db::Columns<IssueRecordRow>& issueRecordColumns()
{
    using R = IssueRecordRow;
    // The person falls back to the stored code through COALESCE when the LEFT JOIN finds no
    // employee; the INNER JOIN on departments leaves out a record whose department code matches
    // none.
    static const Db::Columns<R> columns{
        Db::column("r.票据领用记录编号", &R::number), Db::column("r.领用日期", &R::date),
        Db::column("d.职能部门名称", &R::department), Db::column("COALESCE(e.姓名, r.领用人代号)", &R::person),
        Db::column("r.领用数量", &R::count),          Db::column("r.领用票面金额合计", &R::amount),
    };
    return columns;
}

} // namespace

// Fills %1 with the day range on the issue date and %2 with the department test only when
// byDepartment. The ? values run: group, then the range's values, then the department, and
// issueRecordsValues must give them in that order.
QString issueRecordsSql(bool byDepartment)
{
    return (QStringLiteral("SELECT ") + issueRecordColumns().select() +
            QStringLiteral(" FROM 票据领用记录 r"
                           " LEFT JOIN 员工档案 e ON r.领用人代号 = e.工号"
                           " INNER JOIN 职能部门new d ON r.领用部门代号 = d.职能部门编号"
                           " WHERE r.管理人ID = ? AND %1%2 ORDER BY r.票据领用记录编号"))
        .arg(Db::daysWithin(QStringLiteral("r.领用日期")),
             byDepartment ? QStringLiteral(" AND r.领用部门代号 = ?") : QString());
}

// Mirrors issueRecordsSql: the department is appended exactly when it is set, which is what
// issueRecords passes as byDepartment, so the text and the values always agree.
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
                          issueRecordColumns());
}

std::vector<IssueLineRow> recordLines(const QString& recordNumber)
{
    using L = IssueLineRow;
    // Built once; the column order here is the order of the lines' fields as read.
    static const Db::Columns<L> columns{
        Db::column("t.票据类型", &L::typeName),
        Db::column("l.入库单编号", &L::book),
        Db::column<L>(QStringLiteral("b.入库时间"),
                      [](L& line, const Db::Query& q, int at) {
                          // A stock-in time at midnight shows as a short date, any other time as
                          // date and time, and a value that does not read as a date-time as its
                          // raw text.
                          const QDateTime stocked = q.dateTimeAt(at);
                          line.stockInDate = !stocked.isValid()              ? q.text(at)
                                             : stocked.time() == QTime(0, 0) ? Shell::shortDate(stocked.date())
                                                                             : Shell::shortDateTime(stocked);
                      }),
        Db::column("b.起始编号", &L::first),
        Db::column("b.终止编号", &L::last),
        Db::column("l.领用份数", &L::count),
        Db::column("l.起始编号", &L::firstIssued),
        Db::column("l.金额", &L::amount),
        Db::column("CASE WHEN l.核销日期 IS NULL AND l.归还日期 IS NULL THEN 1 ELSE 0 END", &L::open),
    };
    // The INNER JOIN to the bill-type source leaves out a line whose type code matches no type;
    // lines run by book number, then by line ID within a book.
    return Db::readVector((QStringLiteral("SELECT ") + columns.select() +
                           QStringLiteral(" FROM 票据领用清单 l"
                                          " INNER JOIN 票据入库单 b ON l.入库单编号 = b.入库单编号"
                                          " INNER JOIN (%1) t ON b.票据类型编号 = t.票据类型代号"
                                          " WHERE l.领用记录编号 = ? ORDER BY l.入库单编号, l.ID"))
                              .arg(BillsSettings::billTypeSourceSql()),
                          {recordNumber}, columns);
}

std::optional<WhoGotIt> whoGotIt(LookUp kind, const QString& number, int groupId)
{
    // By bill the bill's row is joined to the issue lines through its book number, so a bill leads
    // to the issue of the book that holds it.
    const QString from = kind == LookUp::ByBill
                             ? QStringLiteral("票据 x INNER JOIN 票据领用清单 l ON x.入库单编号 = l.入库单编号")
                             : QStringLiteral("票据领用清单 l");
    const QString where =
        kind == LookUp::ByBill ? QStringLiteral("x.票据编号 = ?") : QStringLiteral("l.入库单编号 = ?");
    // One static column set serves both kinds, since only FROM and WHERE differ.
    static const Db::Columns<WhoGotIt> columns{
        Db::column("d.职能部门名称", &WhoGotIt::department),
        Db::column("e.姓名", &WhoGotIt::person),
        Db::column("r.领用日期", &WhoGotIt::date),
    };
    // The TOP and LIMIT pieces fill %1 and %4 to cap the result at one row; the newest issue date
    // comes first, ties going to the higher line ID. The values run as the text needs them: the
    // number for %3, then the group.
    const auto rows =
        Db::readRows((QStringLiteral("SELECT %1") + columns.select() +
                      QStringLiteral(" FROM %2"
                                     " INNER JOIN 票据领用记录 r ON l.领用记录编号 = r.票据领用记录编号"
                                     " INNER JOIN 职能部门new d ON r.领用部门代号 = d.职能部门编号"
                                     " LEFT JOIN 员工档案 e ON r.领用人代号 = e.工号"
                                     " WHERE %3 AND r.管理人ID = ? ORDER BY r.领用日期 DESC, l.ID DESC%4"))
                         .arg(Db::Sql::top(1), from, where, Db::Sql::limit(1)),
                     {number, groupId}, columns);
    // No issue of that bill or book in the group gives nullopt; otherwise the first row, which is
    // the latest.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.front();
}

} // namespace BillsIssue
