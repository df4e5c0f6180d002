// The pending lists' rules and storage: which reimbursements each list
// holds, how a row reads, the ticked totals, the department tree and the
// cashier's return, over small fixtures.

#include "ScreenTestCase.h"
#include "payments/PendingLists.h"
#include "payments/ReimbursementDetail.h"
#include "platform/db/Db.h"

#include <QtTest>

using namespace Payments;
using TestSupport::Fixture;

// Registers Payments::Mode as a meta-type so that the _data tables can carry it as a column.
Q_DECLARE_METATYPE(Payments::Mode)

namespace {

// Two departments (D2 under D1) and one row per case, all pending unless
// the case says otherwise. The cut-off day is 2024-03-10.
const char* pendingFixture = R"(
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D1', '一部', 1), ('D2', '二部', 2);
INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D2', 'D1', '2020-01-01');
INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过, 出纳退回, 财务支付确认日期) VALUES
 (1, 'cash-ok', '日常', 'D1', '现金', '2024-03-01', '2024-03-02', 1, 0, NULL),
 (2, 'cheque-ok', '日常', 'D1', '支票', '2024-03-02', '2024-03-02', 1, 0, NULL),
 (3, 'online-ok', '日常', 'D1', '银行-网上银行', '2024-03-03', '2024-03-03', 1, 0, NULL),
 (4, 'paid', '日常', 'D1', '现金', '2024-03-01', '2024-03-02', 1, 0, '2024-03-05'),
 (5, 'unapproved', '日常', 'D1', '现金', '2024-03-01', NULL, 1, 0, NULL),
 (6, 'refused', '日常', 'D1', '现金', '2024-03-01', '2024-03-02', 0, 0, NULL),
 (7, 'returned', '日常', 'D1', '现金', '2024-03-01', '2024-03-02', 1, 1, NULL),
 (8, 'return-null', '日常', 'D1', '现金', '2024-03-01', '2024-03-02', 1, NULL, NULL),
 (9, 'type-null', NULL, 'D1', '现金', '2024-03-01', '2024-03-02', 1, 0, NULL),
 (10, 'share', '分摊自动生成', 'D1', '现金', '2024-03-01', '2024-03-02', 1, 0, NULL),
 (11, 'no-dept', '日常', 'DX', '现金', '2024-03-01', '2024-03-02', 1, 0, NULL),
 (12, 'cash-nolines', '日常', 'D1', '现金', '2024-02-28', '2024-03-02', 1, 0, NULL),
 (13, 'cheque-nolines', '日常', 'D1', '支票', '2024-03-01', '2024-03-02', 1, 0, NULL),
 (14, 'online-nolines', '日常', 'D1', '银行-网上银行', '2024-03-01', '2024-03-02', 1, 0, NULL),
 (15, 'cash-cutoff-time', '日常', 'D1', '现金', '2024-03-10 15:20:00', '2024-03-02', 1, 0, NULL),
 (16, 'cash-next-day', '日常', 'D1', '现金', '2024-03-11', '2024-03-02', 1, 0, NULL),
 (17, 'online-next-day', '日常', 'D1', '银行-网上银行', '2024-03-11', '2024-03-02', 1, 0, NULL),
 (18, 'cheque-late', '日常', 'D1', '支票', '2024-04-01', '2024-03-02', 1, 0, NULL),
 (19, 'sub-cash', '日常', 'D2', '现金', '2024-03-04', '2024-03-05', 1, 0, NULL),
 (20, 'allocation', '分摊', 'D1', '支票', '2024-03-05', '2024-03-05', 1, 0, NULL),
 (21, 'wrong-mode', '日常', 'D1', '银行-汇款', '2024-03-01', '2024-03-02', 1, 0, NULL);
INSERT INTO 报销单明细 (报销单ID, 摘要, 金额, 税额) SELECT 报销单ID, 'x', 1, 0 FROM 报销单表
 WHERE 报销单编号 NOT LIKE '%nolines';
)";

// Keeps the numbers in the order loadPending returned them, so pendingCondition checks the order
// as well as which rows appear.
QStringList numbers(const std::vector<PendingRow>& rows)
{
    QStringList n;
    for (const PendingRow& r : rows)
        n << r.number;
    return n;
}

} // namespace

// Tests the list functions directly, without a screen; each slot builds its own Fixture database,
// so no case sees another case's rows.
class TestLists : public QObject {
    Q_OBJECT

private slots:
    // With cut-off 2024-03-10, cash for D1 keeps cash-nolines (02-28), cash-ok (03-01) and
    // cash-cutoff-time (15:20 on the cut-off day) in date order, and drops cash-next-day. The rows
    // paid, unapproved, refused, returned, return-null, type-null, share, no-dept and wrong-mode
    // appear in no case. With all set, sub-cash (03-04) of the child D2 joins in date order.
    // Cheque keeps the 04-01 row and the 分摊 row but, like online, drops its row without lines.
    void pendingCondition_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("cash, one department")
            << Mode::Cash << false << "D1" << QStringList{"cash-nolines", "cash-ok", "cash-cutoff-time"};
        QTest::newRow("cash, all departments")
            << Mode::Cash << true << "D1" << QStringList{"cash-nolines", "cash-ok", "sub-cash", "cash-cutoff-time"};
        QTest::newRow("cash, sub-department only") << Mode::Cash << false << "D2" << QStringList{"sub-cash"};
        QTest::newRow("cheque ignores the cut-off")
            << Mode::Cheque << false << "D1" << QStringList{"cheque-ok", "allocation", "cheque-late"};
        // Online with all set and a blank department yields only online-ok; online-next-day is
        // left out, so the cut-off applies to online as well.
        QTest::newRow("online") << Mode::Online << true << "" << QStringList{"online-ok"};
    }
    void pendingCondition()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, all);
        QFETCH(QString, dept);
        QFETCH(QStringList, expected);
        Fixture f;
        f.exec(QString::fromUtf8(pendingFixture));
        // The ListFilter takes all, dept and the cut-off day, in that order.
        QCOMPARE(numbers(loadPending(mode, {all, dept, QDate(2024, 3, 10)})), expected);
    }

    // The amounts trace as 400 + 600 = 1000.00, a Null tax plus 200.5 = 200.50, and a total of
    // 1200.50. Cash and online show 报销日期 as 2024/3/1 9:05:00, while cheque shows 2024-03-01. The
    // three lists have 19, 16 and 18 cells.
    void rowCells_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("cash")
            << Mode::Cash
            << QStringList{
                   "1",      "",        "",     "o202403000001", "首行", "2024/3/1 9:05:00", "2024/03/02", "1000.00",
                   "200.50", "1200.50", "一部", "张三",          "工行", "借记卡",           "6222",       "…",
                   "BX1",    "日常",    "1"};
        QTest::newRow("cheque") << Mode::Cheque << QStringList{"1",      "",           "",           "o202403000001",
                                                               "首行",   "2024-03-01", "2024-03-02", "1000.00",
                                                               "200.50", "1200.50",    "一部",       "某公司",
                                                               "…",      "BX1",        "日常",       "1"};
        QTest::newRow("online") << Mode::Online
                                << QStringList{
                                       "1",          "",        "",       "o202403000001", "首行", "2024/3/1 9:05:00",
                                       "2024/03/02", "1000.00", "200.50", "1200.50",       "一部", "某公司",
                                       "建行",       "3100",    "…",      "BX1",           "日常", "1"};
    }
    // One reimbursement is inserted whose 付款方式 is the mode's payMode, put in by text replacement
    // for the SQL's only "?", so that the same row lands in each list; the cell count must match
    // modeInfo(mode).cols.
    void rowCells()
    {
        QFETCH(Mode, mode);
        QFETCH(QStringList, expected);
        Fixture f;
        f.exec(
            QStringLiteral(
                "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '一部');"
                "INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期, "
                "审批通过,"
                " 出纳退回, 凭证编号, 报销人, 发卡银行, 银行卡种类, 银行卡号, 对方单位名称, 对方银行, 对方帐号) VALUES"
                " (1, 'BX1', '日常', 'D1', ?, '2024-03-01 09:05:00', '2024-03-02', 1, 0, 'o202403000001', '张三', "
                "'工行',"
                " '借记卡', '6222', '某公司', '建行', '3100');"
                // The smallest line ID gives the summary, whatever the order the lines were entered in.
                "INSERT INTO 报销单明细 (ID, 报销单ID, 摘要, 金额, 税额) VALUES (9, 1, '末行', 600, 200.5), (3, 1, "
                "'首行', "
                "400, NULL);")
                .replace(QStringLiteral("?"), "'" + modeInfo(mode).payMode + "'"));
        const auto rows = loadPending(mode, {true, QString(), QDate(2024, 3, 10)});
        QCOMPARE(rows.size(), size_t(1));
        const QStringList cells = Forms::cellTexts(pendingColumns(mode), rows[0], 1);
        QCOMPARE(cells.size(), modeInfo(mode).cols);
        QCOMPARE(cells, expected);
    }

    // rows[0] is cash-nolines, the earliest D1 cash row; a row without lines shows an empty
    // summary and 0.00 for amount, tax and total rather than blanks.
    void cashWithoutLines()
    {
        Fixture f;
        f.exec(QString::fromUtf8(pendingFixture));
        const auto rows = loadPending(Mode::Cash, {false, "D1", QDate(2024, 3, 10)});
        const QStringList cells = Forms::cellTexts(pendingColumns(Mode::Cash), rows[0], 1);
        QCOMPARE(cells.mid(4, 1) + cells.mid(7, 3), (QStringList{"", "0.00", "0.00", "0.00"}));
    }

    // The box's leading number is read, so "12.5元" + 1 gives 13.50 and "abc" counts as 0; 0.1 +
    // 0.2 gives exactly 0.30. 922337203685477 + 0.58 is the largest sum that fits, while + 100.00,
    // the same step in the negative direction and a 20-digit box are all refused.
    void tickedTotals_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first tick") << "0.00"
                                    << "100.00" << true << "100.00";
        QTest::newRow("second tick") << "100.00"
                                     << "23.45" << true << "123.45";
        QTest::newRow("untick first") << "123.45"
                                      << "100.00" << false << "23.45";
        QTest::newRow("untick both") << "23.45"
                                     << "23.45" << false << "0.00";
        QTest::newRow("load value 0") << "0"
                                      << "5.5" << true << "5.50";
        QTest::newRow("typed box") << "1000"
                                   << "0.01" << true << "1000.01";
        QTest::newRow("leading number") << "12.5元"
                                        << "1" << true << "13.50";
        QTest::newRow("not a number") << "abc"
                                      << "7.25" << true << "7.25";
        QTest::newRow("exact in fixed point") << "0.1"
                                              << "0.2" << true << "0.30";
        // Beyond the money range: refused, never a wrapped negative figure.
        QTest::newRow("sum beyond the range") << "922337203685477"
                                              << "100.00" << true << "refused";
        QTest::newRow("difference beyond the range") << "-922337203685477"
                                                     << "100.00" << false << "refused";
        QTest::newRow("box beyond the range") << "99999999999999999999"
                                              << "1" << true << "refused";
        QTest::newRow("up to the largest amount") << "922337203685477"
                                                  << "0.58" << true << "922337203685477.58";
    }
    // The callback that returns the ticked rows is given an empty list here; an empty result,
    // shown as "refused", means the tick is refused.
    void tickedTotals()
    {
        QFETCH(QString, box);
        QFETCH(QString, row);
        QFETCH(bool, add);
        QFETCH(QString, expected);
        QCOMPARE(tickedTotal(box, Money::parse(row).value(), add, [] { return std::vector<StoredMoney>(); })
                     .value_or("refused"),
                 expected);
    }

    // While a ticked row's total is unreadable the box says so, never a
    // partial sum; once that row is unticked it shows the ticked rows' sum.
    // A row past the range is refused, never counted at the range's end.
    void tickedTotalOverAnUnreadableRow()
    {
        // StoredMoney::unreadable keeps the raw text 12,3a; first and second are the plain amounts
        // 10.25 and 1.
        const StoredMoney bad = StoredMoney::unreadable(QStringLiteral("12,3a"));
        const Money first = Money::parse("10.25").value(), second = Money::parse("1").value();
        // Ticking the unreadable row over a box of 10.25: the callback's list holds that row, so
        // the box turns to the label.
        QCOMPARE(tickedTotal("10.25", bad, true,
                             [&] {
                                 return std::vector<StoredMoney>{first, bad};
                             })
                     .value_or("none"),
                 QStringLiteral("金额无法识别"));
        QCOMPARE(tickedTotal("金额无法识别", second, true,
                             [&] {
                                 return std::vector<StoredMoney>{first, bad, second};
                             })
                     .value_or("none"),
                 QStringLiteral("金额无法识别"));
        // Unticking the unreadable row: the box text is itself the label, and the result 11.25 is
        // 10.25 + 1 from the callback's remaining rows, so the sum is rebuilt from the list, not
        // from the box.
        QCOMPARE(tickedTotal("金额无法识别", bad, false,
                             [&] {
                                 return std::vector<StoredMoney>{first, second};
                             })
                     .value_or("none"),
                 QStringLiteral("11.25"));
        // A row past the range makes the tick refused, so its amount is never counted at the
        // range's end.
        const StoredMoney far = StoredMoney::outOfRange(QStringLiteral("9000000000000000"));
        QCOMPARE(tickedTotal("10.25", far, true,
                             [&] {
                                 return std::vector<StoredMoney>{first, far};
                             })
                     .value_or("refused"),
                 QStringLiteral("refused"));
        // A MoneyTotal holding an unreadable value makes unpaidLabel show the label after its
        // fixed prefix.
        MoneyTotal unpaid;
        unpaid += bad;
        QCOMPARE(unpaidLabel(unpaid), QStringLiteral("合计未支付金额：金额无法识别"));
    }

    // Totals shown on the screens never wrap: past the money range they
    // say so.
    void totalsPastTheRange()
    {
        Fixture f;
        f.exec(QString::fromUtf8(pendingFixture));
        // Row 1's only line becomes 900000000000000 and a second line of the same amount is added,
        // so its lines reach 1800000000000000, past the range; row 12 has no lines in the fixture,
        // so the UPDATE changes only row 1.
        f.exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('K1', '费用');"
               "UPDATE 报销单明细 SET 金额 = 900000000000000, 科目代号 = 'K1' WHERE 报销单ID IN (1, 12);"
               "INSERT INTO 报销单明细 (报销单ID, 摘要, 金额, 税额, 科目代号) VALUES (1, 'y', 900000000000000, 0, "
               "'K1');");
        // The last detail row is the 合计: amount and total past the range, tax 0.00, while the
        // single first line still shows whole.
        const std::vector<QStringList> d = detailRows(loadDetailLines(1), {});
        QCOMPARE(d.back().mid(5, 3), (QStringList{"金额超出范围", "0.00", "金额超出范围"}));
        QCOMPARE(d.front()[7], QStringLiteral("900000000000000.00"));
        const auto rows = loadPending(Mode::Cash, {false, "D1", QDate(2024, 3, 10)});
        // Row 1 alone exceeds the range, so the D1 cash list's unpaid total is shown as the
        // out-of-range text rather than a figure.
        QCOMPARE(unpaidLabel(unpaidTotal(rows)), QStringLiteral("合计未支付金额：金额超出范围"));
        MoneyTotal shown;
        shown += Money::parse("12.5").value();
        QCOMPARE(unpaidLabel(shown), QStringLiteral("合计未支付金额：12.50"));
        // The checked product of 1 and the int64 maximum is past the range, so shownTotal gives
        // the out-of-range text.
        QCOMPARE(shownTotal(Money::fromInt(1).checkedMul(std::numeric_limits<int64_t>::max())),
                 QStringLiteral("金额超出范围"));
    }

    // Ended departments and orphans are left out with their subtrees; a
    // department with two latest parent rows stands once.
    void tree()
    {
        Fixture f;
        // B's latest parent row (2019) names A and outweighs its older Null row; C is ended and
        // takes C1 with it; O's parent ZZ does not exist and takes O1 with it; T has two parent
        // rows of the same date and is listed once, under A.
        f.exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置, 终止日期) VALUES"
                              " ('A', '总部', 2, NULL), ('B', '分部', 1, NULL), ('C', '撤销部', 3, '2020-01-01'),"
                              " ('C1', '撤销部下属', 4, NULL), ('O', '孤儿', 5, NULL), ('O1', '孤儿下属', 6, NULL), "
                              "('T', '双亲', 7, NULL);"
                              "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES"
                              " ('B', 'A', '2019-01-01'), ('B', NULL, '2010-01-01'), ('C1', 'C', '2019-01-01'),"
                              " ('O', 'ZZ', '2019-01-01'), ('O1', 'O', '2019-01-01'),"
                              " ('T', 'A', '2021-01-01'), ('T', 'B', '2021-01-01');"));
        QStringList got;
        // Each node is written as one dash per level of depth, then its key and text, so "-$B B
        // 分部" is B one level under A; B (position 1) comes before T (position 7).
        for (const DeptTree::Node& n : DeptTree::build(workbenchTreeOptions()))
            got << QString(n.depth, QLatin1Char('-')) + n.key + " " + n.text;
        QCOMPARE(got, (QStringList{"$A A 总部", "-$B B 分部", "-$T T 双亲"}));
    }

    // The list query reads the lines through their index.
    void planUsesLineIndex()
    {
        // Runs SQLite's EXPLAIN QUERY PLAN over the exact SQL and bound values that the cash list
        // uses, with no rows inserted; column 3 of each plan row is its detail text. The plan must
        // name ix_报销单明细_报销单ID and must not scan the tables aliased s and g in full.
        Fixture f;
        const ListFilter filter{true, QString(), QDate(2024, 3, 10)};
        Db::Query q(QStringLiteral("EXPLAIN QUERY PLAN ") + pendingSql(Mode::Cash, filter));
        for (const QVariant& v : pendingValues(Mode::Cash, filter))
            q.bind(v);
        q.exec();
        QStringList plan;
        while (q.next())
            plan << q.text(3);
        QVERIFY2(plan.join("\n").contains("ix_报销单明细_报销单ID"), qPrintable(plan.join("\n")));
        QVERIFY2(!plan.join("\n").contains("SCAN s") && !plan.join("\n").contains("SCAN g"),
                 qPrintable(plan.join("\n")));
    }

    // Returns row 1, then makes row 2 paid through a second connection and expects both returning
    // row 2 and returning row 1 again to come back Taken. The final count is 2: row 1 plus row 7,
    // which the fixture already marks returned; row 2 was not returned.
    void returnRules()
    {
        Fixture f;
        f.exec(QString::fromUtf8(pendingFixture));
        // A quote is stored as typed, blanks around it kept.
        QCOMPARE(returnReimbursement(1, " 发票'不符 ", "李娜", QDate(2024, 3, 12)), ReturnResult::Returned);
        QCOMPARE(
            TestSupport::column("SELECT 出纳退回, 出纳退回原因, 出纳, 出纳退回日期 FROM 报销单表 WHERE 报销单ID = 1"),
            QStringList{"1| 发票'不符 |李娜|2024-03-12"});
        // Paid by another workstation meanwhile (a second connection).
        Db::DbConnection other;
        // A second DbConnection opened on the fixture's SQLite file stands for another
        // workstation; its UPDATE runs before the next return call.
        other.target.kind = Db::Target::SqliteFile;
        other.target.sqlitePath = f.dbPath();
        other.Open();
        Db::Query(other, QStringLiteral("UPDATE 报销单表 SET 财务支付确认日期 = '2024-03-12' WHERE 报销单ID = 2"))
            .exec();
        QCOMPARE(returnReimbursement(2, "x", "李娜", QDate(2024, 3, 12)), ReturnResult::Taken);
        QCOMPARE(returnReimbursement(1, "again", "李娜", QDate(2024, 3, 12)), ReturnResult::Taken);
        QCOMPARE(TestSupport::column("SELECT COUNT(*) FROM 报销单表 WHERE 出纳退回 = 1"), QStringList{"2"});
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(TestLists)
#include "tst_lists.moc"
