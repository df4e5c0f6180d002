/*
 * Lists a group's in-stock bill books that still have blank numbered bills, lists a department's
 * current staff, and writes a confirmed issue. availableBooksStatement builds a single statement
 * that uses its book filter twice, which is why the values are bound twice, and availableColumns
 * reads each result row in select order. confirmIssue refuses the issue before writing anything if
 * a listed book's amount is unreadable. Otherwise it hands the lines to BillsStock::writeIssue,
 * together with a callback that stamps the bills of fixed-value books when write-off on issue is
 * chosen.
 */
#include "bills/issue/IssueBooks.h"

#include "bills/stock/BillNumbers.h"
#include "platform/db/Columns.h"
#include "shell/Formats.h"

namespace BillsIssue {

namespace {

// A bill still blank and numbered: the ones an issue hands over. The
// embedded file indexes exactly these bills (ix_票据_剩余), so that the list
// reads them from the index alone; the condition must stay as that index
// states it.
QString remainingBill(const QString& alias)
{
    // %1 is the table alias and %2 the digits-only test on its number; the same text is used for
    // both x and y.
    return QStringLiteral("%1.开票部门编号 IS NULL AND %1.开票日期 IS NULL AND %1.作废日期 IS NULL AND %2")
        .arg(alias, Db::Sql::digitsOnly(alias + QStringLiteral(".票据编号")));
}

QString shownDate(const QVariant& v)
{
    const QDateTime t = Db::toDateTime(v);
    if (!t.isValid())
        return Db::toText(v);
    // A value that is not a date and time is shown as its raw text. A time of exactly midnight
    // counts as a date only.
    return t.time() == QTime(0, 0) ? Shell::shortDate(t.date()) : Shell::shortDateTime(t);
}

const Db::Columns<AvailableBook>& availableColumns()
{
    using B = AvailableBook;
    // The entry order must match the select list. selectedSum reads two positions, the face value
    // and the unreadable amount.
    static const Db::Columns<B> columns{
        Db::column("b.入库单编号", &B::number),
        Db::column("b.票据类型编号", &B::typeCode),
        Db::column<B>(QStringLiteral("b.入库时间"),
                      [](B& b, const Db::Query& q, int at) { b.stockInDate = shownDate(q.value(at)); }),
        Db::column("b.起始编号", &B::first),
        Db::column("b.终止编号", &B::last),
        Db::column("r.剩余份数", &B::remaining),
        Db::selectedSum(QStringLiteral("r.票面值, r.无法识别面值"), &B::amount),
        Db::column<B>(QStringLiteral("t.定额"),
                      [](B& b, const Db::Query& q, int at) { b.fixedValue = Db::readAs<int>(q, at) != 0; }),
        Db::column<B>(
            QStringLiteral("(SELECT MIN(x.票据编号) FROM 票据 x WHERE x.入库单编号 = b.入库单编号"
                           " AND %1 AND %2 = r.最短) AS 最小编号"),
            [](B& b, const Db::Query& q, int at) { b.firstRemaining = BillsStock::numericDigits(q.text(at)); }),
    };
    return columns;
}

} // namespace

Statement availableBooksStatement(const AvailableQuery& q)
{
    // The books' filter, used twice: the bills are grouped only for the
    // books being listed.
    QString filter = QStringLiteral("b.状态 = ? AND b.管理人ID = ?");
    QVariantList filterValues{BillsStock::InStock, q.groupId};
    QString order;
    // Without a bill type, only non-tax-control types are listed, ordered by book number as text.
    if (!q.typeCode) {
        filter += QStringLiteral(" AND b.票据类型编号 IN (SELECT 票据类型代号 FROM 票据类型 WHERE 税控 = 0)");
        order = QStringLiteral("b.入库单编号");
    } else {
        filter += QStringLiteral(" AND b.票据类型编号 = ?");
        filterValues << *q.typeCode;
        // A machine narrows the list only when a type is given.
        if (q.machine) {
            filter += QStringLiteral(" AND b.税控机编号 = ?");
            filterValues << *q.machine;
        }
        // Length first and then text, so that, for example, book 9 comes before book 10.
        order = Db::Sql::len(QStringLiteral("b.入库单编号")) + QStringLiteral(", b.入库单编号");
    }
    // Within a book every bill has the same zero fill, so the shortest, then
    // smallest text is the smallest number; no cast limits its length.
    const QString sql =
        (QStringLiteral("SELECT ") + availableColumns().select() +
         QStringLiteral(" FROM 票据入库单 b"
                        " INNER JOIN (SELECT y.入库单编号, COUNT(*) AS 剩余份数, %8 AS 票面值, MIN(%3) AS 最短,"
                        " %7 AS 无法识别面值"
                        " FROM 票据 y WHERE %4 AND y.入库单编号 IN (SELECT b.入库单编号 FROM 票据入库单 b WHERE %5)"
                        " GROUP BY y.入库单编号) r ON r.入库单编号 = b.入库单编号"
                        " INNER JOIN 票据类型 t ON b.票据类型编号 = t.票据类型代号"
                        " WHERE %5 ORDER BY %6"))
            .arg(remainingBill(QStringLiteral("x")), Db::Sql::len(QStringLiteral("x.票据编号")),
                 Db::Sql::len(QStringLiteral("y.票据编号")), remainingBill(QStringLiteral("y")), filter, order,
                 Db::unreadableAmount(QStringLiteral("y.金额")), Db::exactSum(QStringLiteral("y.金额")));
    // The filter's placeholders appear twice, first in the grouping subquery and then in the outer
    // WHERE, so its values are bound twice in that order.
    return {sql, filterValues + filterValues};
}

std::vector<AvailableBook> availableBooks(const AvailableQuery& query)
{
    const Statement st = availableBooksStatement(query);
    return Db::readVector(st.sql, st.values, availableColumns());
}

std::vector<StaffMember> departmentStaff(const QString& deptCode)
{
    static const Db::Columns<StaffMember> columns{
        Db::column("员工档案.工号", &StaffMember::code),
        Db::column<StaffMember>(QStringLiteral("员工档案.姓名"),
                                [](StaffMember& s, const Db::Query& q, int at) {
                                    // A Null name is shown as "None".
                                    s.name = q.isNull(at) ? QStringLiteral("None") : q.text(at);
                                }),
    };
    // Only current assignments count: entered, not left, the employee still employed and the post
    // not ended. They are ordered by assignment ID.
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 岗位员工new"
                                             " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
                                             " INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
                                             " WHERE 岗位员工new.入岗日期 IS NOT NULL AND 岗位员工new.离岗日期 IS NULL"
                                             " AND 员工档案.离职日期 IS NULL AND 岗位信息new.终止日期 IS NULL"
                                             " AND 岗位信息new.职能部门代号 = ? ORDER BY 岗位员工new.ID"),
                          {deptCode}, columns);
}

std::vector<BillsStock::IssueLine> linesToWrite(const std::vector<ListedBook>& books)
{
    std::vector<BillsStock::IssueLine> lines;
    for (const ListedBook& b : books)
        if (!b.typeName.isEmpty())
            lines.push_back({b.book, b.remaining, b.firstRemaining, b.amount.amount()});
    return lines;
}

BillsStock::IssueResult confirmIssue(const Confirmation& c, const QDateTime& now)
{
    BillsStock::IssueRecord rec;
    rec.typedNumber = c.typedNumber;
    rec.groupId = c.groupId;
    rec.date = c.issueDate;
    rec.department = c.department;
    rec.person = c.person;
    rec.withTotals = true;
    rec.writeOffOnIssue = c.writeOffOnIssue;
    for (const ListedBook& b : c.books)
        if (!b.typeName.isEmpty() && !b.amount.readable()) {
            BillsStock::IssueResult refused;
            refused.outcome =
                b.amount.isOutOfRange() ? BillsStock::IssueResult::OutOfRange : BillsStock::IssueResult::BadAmount;
            refused.amount = b.amount.storedText();
            return refused;
        }
    rec.lines = linesToWrite(c.books);
    QStringList fixedValueBooks;
    for (const ListedBook& b : c.books)
        if (!b.typeName.isEmpty() && b.fixedValue)
            fixedValueBooks << b.book;
    return BillsStock::writeIssue(rec, [&](const QString&) {
        // Without write-off on issue, or with no fixed-value book, nothing is stamped.
        if (!c.writeOffOnIssue || fixedValueBooks.isEmpty())
            return;
        Db::Query stamp(QStringLiteral("UPDATE 票据 SET 开票日期 = ?, 收款日期 = ?, 开票部门编号 = ?"
                                       " WHERE 入库单编号 = ? AND 开票日期 IS NULL AND 作废日期 IS NULL"));
        for (const QString& book : fixedValueBooks)
            stamp.run(now, now, c.department, book);
    });
}

} // namespace BillsIssue
