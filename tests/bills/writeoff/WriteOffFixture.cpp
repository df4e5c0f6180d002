/*
 * Builds the write-off test data and drives a FlexGrid with mouse events as a user would. `base`
 * seeds departments, bill types and two manager groups. `addBook` then adds one book with its
 * bills, its issue record and its issue line, all in one batch. `snapshot` reads five tables as
 * text so a case can compare them before and after a confirmation. The mouse helpers divide the
 * grid's own positions by 15 and add one to get widget points, and `ticks` reads column 1 of every
 * row below the header.
 */
#include "WriteOffFixture.h"

#include "ScreenTestCase.h"
#include "platform/db/Db.h"
#include "platform/grid/FlexGrid.h"

#include <QtTest>

namespace WriteOffFixture {

void base(TestSupport::Fixture& f)
{
    // Group 11 serves both departments and may write off under post P1 for types 10, 3, 2 and the
    // format Z1. Group 12 serves D1 only under the same post, with the write-off flag 0.
    f.exec(R"(
INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '一部'), ('D2', '二部');
INSERT INTO 员工档案 (工号, 姓名) VALUES ('U1', '核销员');
INSERT INTO 票据类型 (票据类型代号, 票据类型, 份数) VALUES ('10', '十号票', 50), ('3', '收据', 50), ('2', '二号票', 50);
INSERT INTO 票据自定义格式 (编号字, 格式名称, 份数, 票据管理) VALUES ('Z1', '收据', 50, 1);
INSERT INTO 票据管理人组 (管理人ID, 名称) VALUES (11, 'G1'), (12, 'G2');
INSERT INTO 票据管理人员 (岗位, 管理人ID, 核销) VALUES ('P1', 11, 1), ('P1', 12, 0);
INSERT INTO 票据管理人管理部门 (管理人ID, 部门) VALUES (11, 'D2'), (11, 'D1'), (12, 'D1');
INSERT INTO 票据管理人票据类型 (管理人ID, 票据类型代号) VALUES (11, '10'), (11, '3'), (11, 'Z1'), (11, '2');
)");
}

qint64 addBook(TestSupport::Fixture& f, const Book& b)
{
    // Without `firstBill` the bills start at 1 padded to four digits, giving 0001, 0002 and so on.
    // A `firstBill` of "0099" gives 99 at width 4, so the bills are 0099, 0100 and so on.
    const quint64 first = b.firstBill.isEmpty() ? 1 : b.firstBill.toULongLong();
    const int digits = b.firstBill.isEmpty() ? 4 : int(b.firstBill.size());
    auto billNumber = [&](int i) {
        // `rightJustified` only pads and never cuts, so a number that outgrows the width of
        // `firstBill` just gets longer.
        return QString::number(first + quint64(i)).rightJustified(digits, QLatin1Char('0'));
    };
    // The stock-in row's range runs from the first bill to the bill of the last letter, so `份数`
    // and the range always match the length of `bills`.
    QString sql = QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 状态)"
                                 " VALUES ('%1', '%2', %3, '%4', '%5', '%6');")
                      .arg(b.number, b.type)
                      .arg(b.bills.size())
                      .arg(billNumber(0), billNumber(int(b.bills.size()) - 1), b.state);
    for (int i = 0; i < b.bills.size(); ++i) {
        const QChar k = b.bills.at(i);
        // Each letter maps to four flags. w, p, P, V and o are written; w, P and o are paid; p and
        // P are pre-issued; v and V are voided. A `u` sets none of them, so its bill row is all
        // NULL with 预开 0. For "wpu" that gives 0001 written and paid, 0002 written but unpaid, and
        // 0003 blank.
        const bool written = QStringLiteral("wpPVo").contains(k);
        const bool paid = QStringLiteral("wPo").contains(k);
        const bool pre = k == QLatin1Char('p') || k == QLatin1Char('P');
        const bool voided = k == QLatin1Char('v') || k == QLatin1Char('V');
        // Turns a flag into either the quoted fixed literal or an SQL NULL, so each date and
        // reason column is filled only where its flag holds.
        auto value = [](bool on, const char* v) {
            return on ? QStringLiteral("'%1'").arg(QString::fromUtf8(v)) : QStringLiteral("NULL");
        };
        // Only an `o` letter fills the write-off date and the writer `U0`. Every written bill
        // carries the same `amount`.
        sql +=
            QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 收款日期, 预开, 作废日期, 作废原因,"
                           " 核销日期, 核销人) VALUES ('%1', '%2', %3, %4, %5, %6, %7, %8, %9, %10);")
                .arg(b.number, billNumber(i), written ? b.amount : QStringLiteral("NULL"), value(written, "2024-01-05"),
                     value(paid, "2024-01-06"), pre ? QStringLiteral("1") : QStringLiteral("0"),
                     value(voided, "2024-01-07"), value(voided, "填错"), value(k == QLatin1Char('o'), "2024-01-08"),
                     value(k == QLatin1Char('o'), "U0"));
    }
    // The issue record is named `R-` plus the book number and is issued to `dept` by U1. Its line
    // gets a return date only when `returned` is set.
    sql += QStringLiteral("INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号, 领用人代号)"
                          " VALUES ('R-%1', '2024-01-02 10:00:00', '%2', 'U1');"
                          "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 归还日期) VALUES ('R-%1', '%1', %3);")
               .arg(b.number, b.dept, b.returned ? QStringLiteral("'2024-01-03'") : QStringLiteral("NULL"));
    // All statements for the book run in one `exec` call.
    f.exec(sql);
    // The highest ID is taken to be the issue line just inserted, so this relies on IDs growing
    // with each insert.
    return Db::scalar(QStringLiteral("SELECT MAX(ID) FROM 票据领用清单")).toLongLong();
}

QStringList snapshot()
{
    QStringList all;
    // Each table is read in a fixed order so that two snapshots of unchanged tables compare equal.
    // 票据核销 is ordered by record and book.
    for (const char* sql : {"SELECT * FROM 票据 ORDER BY ID", "SELECT * FROM 票据领用清单 ORDER BY ID",
                            "SELECT * FROM 票据入库单 ORDER BY ID", "SELECT * FROM 票据核销记录 ORDER BY ID",
                            "SELECT * FROM 票据核销 ORDER BY 核销记录编号, 入库单编号"})
        all << TestSupport::column(QString::fromUtf8(sql));
    return all;
}

QPoint cellCentre(const FlexGrid* g, int row, int col)
{
    // A cell's centre is its position plus half its size, divided by 15, plus one. This is done
    // for the column and for the row.
    return {1 + (g->ColPos(col) + g->ColWidth(col) / 2) / 15, 1 + (g->RowPos(row) + g->RowHeight(row) / 2) / 15};
}

void clickCell(FlexGrid* g, int row, int col, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(g, Qt::LeftButton, modifiers, cellCentre(g, row, col));
}

void dragHeaderBorder(FlexGrid* g, int col)
{
    // The press point is one point inside the column's right edge, at the height of the header
    // row's centre.
    const QPoint border(1 + (g->ColPos(col) + g->ColWidth(col)) / 15 - 1, cellCentre(g, 0, col).y());
    QTest::mousePress(g, Qt::LeftButton, {}, border);
    // Four 10-point steps up to 40 points right, so the grid sees a drag in progress rather than a
    // single jump.
    for (int dx = 10; dx <= 40; dx += 10)
        QTest::mouseMove(g, border + QPoint(dx, 0));
    QTest::mouseRelease(g, Qt::LeftButton, {}, border + QPoint(40, 0));
}

void dragFromHeader(FlexGrid* g, int col, int toRow)
{
    // The press starts on the header cell, and the move and release end in the same column at
    // `toRow`.
    QTest::mousePress(g, Qt::LeftButton, {}, cellCentre(g, 0, col));
    QTest::mouseMove(g, cellCentre(g, toRow, col));
    QTest::mouseRelease(g, Qt::LeftButton, {}, cellCentre(g, toRow, col));
}

void doubleClickHeader(FlexGrid* g, int col)
{
    QTest::mouseDClick(g, Qt::LeftButton, {}, cellCentre(g, 0, col));
}

QString ticks(const FlexGrid* g)
{
    QString t;
    // Row 0 is the header, so the string has one letter per book row. An empty column 1 counts as
    // unticked.
    for (int r = 1; r < g->Rows(); ++r)
        t += g->TextMatrix(r, 1).isEmpty() ? QLatin1Char('_') : QLatin1Char('v');
    return t;
}

} // namespace WriteOffFixture
