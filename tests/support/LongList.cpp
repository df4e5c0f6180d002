/*
 * Builds a reimbursement table on a connection and reads it back into a grid, so create must have
 * run on that connection before fill reads it.
 */
#include "LongList.h"

#include "platform/grid/FlexGrid.h"

namespace LongList {

const char* const Sql =
    "SELECT 单号, 部门, 姓名, 摘要, 日期, 金额, 税额, 合计, 数量, 状态, 备注, ID FROM 报销清单 ORDER BY ID";

void create(Db::DbConnection& c, int rows)
{
    Db::Query(c, "CREATE TABLE 报销清单 (ID INTEGER PRIMARY KEY, 单号 TEXT, 部门 TEXT, 姓名 TEXT, 摘要 TEXT, "
                 "日期 TEXT, 金额 NUMERIC, 税额 NUMERIC, 合计 NUMERIC, 数量 INTEGER, 状态 TEXT, 备注 TEXT)")
        .exec();
    // All inserts run inside one transaction, which is committed once after the last row.
    Db::Transaction tx(c);
    Db::Query insert(c, "INSERT INTO 报销清单 VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    const QDate start(2024, 1, 1);
    for (int i = 1; i <= rows; ++i) {
        // The values are bound in the table's column order, ID first. For i = 1 the row is
        // BX00000001, 财务部1, 员工1, the date 2024-01-02, 7.01, 1.06, 8.50, 2, 已确认 and an empty note.
        // Departments repeat every 23 rows, names every 997 rows and dates every 365 rows.
        insert.run(
            i, QStringLiteral("BX%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("财务部%1").arg(i % 23),
            QStringLiteral("员工%1").arg(i % 997), QStringLiteral("差旅费报销"), start.addDays(i % 365),
            Money::parse(QStringLiteral("%1.%2").arg(i * 7 % 50000).arg(i % 100, 2, 10, QLatin1Char('0'))).value(),
            Money::parse(QStringLiteral("%1.06").arg(i % 900)).value(),
            Money::parse(QStringLiteral("%1.50").arg(i * 7 % 50000 + i % 900)).value(), i % 12 + 1,
            i % 5 ? QStringLiteral("已确认") : QStringLiteral("未确认"),
            i % 3 ? QString() : QStringLiteral("附件%1张").arg(i % 9));
    }
    tx.commit();
}

void fill(FlexGrid& grid, Db::DbConnection& c)
{
    grid.setRedraw(false);
    // Keeping only the header row means a refill replaces the earlier rows instead of adding to
    // them.
    grid.setRows(1);
    Db::Query q(c, QString::fromUtf8(Sql));
    q.exec();
    // Returning false once the query has no next row ends the append.
    grid.appendRows([&q](QStringList& texts) {
        if (!q.next())
            return false;
        // Cols matches the 12 columns Sql selects, so the last cell of each row is its ID.
        for (int col = 0; col < Cols; ++col)
            texts.append(q.text(col));
        return true;
    });
    grid.setRedraw(true);
}

} // namespace LongList
