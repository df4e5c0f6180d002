// The bill statistics' queries and pivots over small fixtures: the stock by
// state and type, the open issue lines per department, the books a
// department holds and one bill's usage report.

#include "TestSupport.h"
#include "bills/stats/Stats.h"
#include "platform/db/Db.h"

#include <QtTest>

using namespace BillStats;

namespace {

// Exercises the BillStats read and shaping functions over rows built by hand, with no screen. book
// inserts a stock book of 50 bills numbered 0001 to 0050, issue inserts an issue record with its
// one line, and types inserts bill types named 类型 plus the code. All three bind their values, so
// codes with quotes go in as they are, and joined flattens result rows to '|'-joined strings. init
// and cleanup give each slot its own TestSupport::Fixture. The slots pass what the read functions
// return to stockRows, summaryRows and usageReport and compare the whole output.
void book(const QString& number, const QString& type, const QString& state, const QVariant& taxCancelled = {},
          const QString& stockedIn = QStringLiteral("2024-01-10 09:00:00"))
{
    Db::execute(QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间,"
                               " 状态, 税务注销日期) VALUES (?, ?, 50, '0001', '0050', ?, ?, ?)"),
                number, type, stockedIn, state, taxCancelled);
}

// An issue record of one book to a department, with its line.
void issue(const QString& record, const QString& department, const QString& day, const QString& bookNumber,
           const QVariant& writtenOff = {}, const QVariant& returned = {})
{
    Db::execute(QStringLiteral("INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号) VALUES (?, ?, ?)"),
                record, day, department);
    // The line has neither a write-off nor a return date unless one is given; summary and
    // heldBooks show that a line with either no longer counts as open or held.
    Db::execute(QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期)"
                               " VALUES (?, ?, ?, ?)"),
                record, bookNumber, writtenOff, returned);
}

void types(const QStringList& codes)
{
    for (const QString& c : codes)
        Db::execute(QStringLiteral("INSERT INTO 票据类型 (票据类型代号, 票据类型, 税控) VALUES (?, ?, 0)"), c,
                    QStringLiteral("类型") + c);
}

QStringList joined(const std::vector<QStringList>& rows)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r.join(QLatin1Char('|'));
    return out;
}

} // namespace

class TestRules : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::Fixture> f;

private slots:
    void init() { f = std::make_unique<TestSupport::Fixture>(); }
    void cleanup() { f.reset(); }

    void typeOrders()
    {
        // By length: 2 and 3 (one character), then 10 (two), then O'1 (three). By code, text order
        // puts 10 ahead of 2.
        types({"2", "10", "3", "O'1"});
        QStringList byLength, byCode;
        for (const BillType& t : readTypesByLength())
            byLength << t.code;
        for (const BillType& t : readTypesByCode())
            byCode << t.code;
        QCOMPARE(byLength, QStringList({"2", "3", "10", "O'1"}));
        QCOMPARE(byCode, QStringList({"10", "2", "3", "O'1"}));
    }

    void stock_data()
    {
        // Books as "number,type,state[,tax-cancelled]"; the four rows over
        // the columns 2, 10, 3 and O'1.
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QStringList>("rows");
        // With no book, the three state rows and the total row still come out, each count 0.
        QTest::newRow("no book: rows of 0")
            << QStringList{} << QStringList{"1|在库|0|0|0|0", "2|领用|0|0|0|0", "3|核销|0|0|0|0", "|合计|0|0|0|0"};
        // Worked row: 在库 has B1 and B2 of type 2 and B6 of type 10, hence 2|1|0|0. The total row
        // adds each column down; for type 10 that is 1 + 1 + 0 = 2.
        QTest::newRow("by state and type")
            << QStringList{"B1,2,在库", "B2,2,在库", "B3,10,领用", "B4,3,核销", "B5,O'1,领用", "B6,10,在库"}
            << QStringList{"1|在库|2|1|0|0", "2|领用|0|1|0|1", "3|核销|0|0|1|0", "|合计|2|2|1|1"};
        // Only B5 counts: B1 and B2 carry a tax-cancel date, X9 is not a listed type, and 作废 is
        // none of the three states.
        QTest::newRow("tax-cancelled, unknown type and other states counted nowhere")
            << QStringList{"B1,2,核销,2024-09-30", "B2,10,在库,2024-09-30", "B3,X9,在库", "B4,2,作废", "B5,3,领用"}
            << QStringList{"1|在库|0|0|0|0", "2|领用|0|0|1|0", "3|核销|0|0|0|0", "|合计|0|0|1|0"};
        // Lower-case o'1 lands in O'1's column, and 10 with a trailing blank lands in 10's column.
        QTest::newRow("codes as the database compares them")
            << QStringList{"B1,o'1,在库", "B2,10 ,领用"}
            << QStringList{"1|在库|0|0|0|1", "2|领用|0|1|0|0", "3|核销|0|0|0|0", "|合计|0|1|0|1"};
    }

    void stock()
    {
        QFETCH(QStringList, books);
        QFETCH(QStringList, rows);
        types({"2", "10", "3", "O'1"});
        for (const QString& b : books) {
            const QStringList p = b.split(QLatin1Char(','));
            // A fourth field, when present, is the tax-cancel date; otherwise a null goes in.
            book(p[0], p[1], p[2], p.size() > 3 ? QVariant(p[3]) : QVariant());
        }
        const QStringList codes{"2", "10", "3", "O'1"};
        // The columns follow the order of the codes passed (2, 10, 3, O'1), not text order.
        QCOMPARE(joined(stockRows(codes, countStock())), rows);
        // No type at all: the state rows and the total alone.
        QCOMPARE(joined(stockRows({}, countStock())), QStringList({"1|在库", "2|领用", "3|核销", "|合计"}));
    }

    void summary()
    {
        types({"2", "10", "3"});
        book("A1", "2", "领用");
        book("A2", "2", "领用");
        book("A3", "10", "领用");
        book("A4", "10", "领用");
        book("A5", "10", "核销");
        book("B1", "3", "领用");
        book("C1", "2", "领用");
        book("E1", "2", "领用");
        issue("R1", "D1", "2024-02-01", "A1");
        issue("R2", "D1", "2024-02-01", "A2");
        issue("R3", "D1", "2024-02-01", "A3", "2024-05-31");             // written off
        issue("R4", "D1", "2024-02-01", "A4", QVariant(), "2024-05-31"); // returned
        issue("R5", "D1", "2024-02-01", "A5");                           // book not issued any more
        issue("R6", "D'2", "2024-02-01", "B1");                          // only an unticked type
        issue("R7", "D11", "2024-02-01", "C1");                          // a sub-department
        issue("R8", "D4", "2024-02-01", "E1", "2024-05-31");             // nothing open
        const std::vector<SummaryDepartment> departments{
            {"D1", "一部"}, {"D'2", "二'部"}, {"D4", "四部"}, {"d11", "小组"}};
        // Worked: D1 has A1 and A2 open in type 2. In type 10, A3 is written off, A4 returned and
        // A5's book is 核销, giving 0. D'2's only open line is of type 3, which is not ticked, so it
        // shows 0. D4 has nothing open and shows -. d11 finds R7's D11, and D1 does not take in
        // D11's line. The type 2 total is 2 + 0 + 1 = 3.
        QCOMPARE(joined(summaryRows(departments, {"2", "10"}, countOpenIssues())),
                 QStringList({"1|一部|2|0", "2|二'部|0|0", "3|四部|-|-", "4|小组|1|0", "|合计：|3|0"}));
        // An empty department list gives no rows, not even the total.
        QCOMPARE(joined(summaryRows({}, {"2"}, countOpenIssues())), QStringList());
    }

    void heldBooks()
    {
        types({"2", "10"});
        book("K1", "2", "领用", {}, "2024-01-10 09:30:00");
        book("K2", "2", "领用");
        book("K3", "2", "领用");
        book("K4", "X9", "领用");
        book("K5", "10", "领用", {}, "2024-03-01");
        book("K6", "2", "核销");
        // Issued, taken back, issued again.
        issue("R1", "D'1", "2024-02-01 10:00:00", "K1", QVariant(), "2024-03-01");
        issue("R2", "D'1", "2024-04-01 10:00:00", "K1");
        issue("R3", "D'1", "2024-02-01", "K2", "2024-05-31");
        issue("R4", "D'1", "2024-02-01", "K3", QVariant(), "2024-05-31");
        issue("R5", "D'1", "2024-02-01", "K4");
        issue("R6", "D'1", "2024-02-02", "K5");
        issue("R7", "D'1", "2024-02-01", "K6");
        // Taken back and issued to another department.
        issue("R8", "D'1", "2024-02-01", "K3", QVariant(), "2024-06-01");
        issue("R9", "D2", "2024-07-01", "K3");
        QStringList rows;
        // Only K1 and K5 are held. K2 is written off, K3 was returned and issued to D2, K4 has the
        // unknown type X9, and K6 is in state 核销. K1 shows its latest issue, 2024-04-01. The rows
        // are ordered by type name, 类型10 before 类型2, and dates lose their time.
        for (const HeldBook& b : readHeldBooks("D'1"))
            rows << QStringList{b.typeName,
                                b.book,
                                b.stockedIn.toString(Qt::ISODate),
                                b.issued.toString(Qt::ISODate),
                                b.first,
                                b.last,
                                b.copies ? b.copies->text() : QStringLiteral("-1")}
                        .join(QLatin1Char('|'));
        QCOMPARE(rows, QStringList({"类型10|K5|2024-03-01|2024-02-02|0001|0050|50",
                                    "类型2|K1|2024-01-10|2024-04-01|0001|0050|50"}));
        // K3's later issue makes it D2's one held book; an unknown department holds none.
        QCOMPARE(readHeldBooks("D2").size(), 1);
        QCOMPARE(readHeldBooks("nobody").size(), 0);
    }

    void usage_data()
    {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("report");
        // Report lines end in \r\n, and a blank line separates each block and the invoicing part.
        const QString head = QStringLiteral("票据信息：\r\n");
        QTest::newRow("never issued, not written out")
            << "0001" << head + "票据类型：类型2\r\n状态：在库\r\n领用部门：无\r\n\r\n开票信息：\r\n未开票据";
        QTest::newRow("two departments in turn, written out")
            << "0002"
            << head + "票据类型：类型2\r\n状态：在库\r\n领用部门：D'2 二'部\r\n\r\n"
                      "\r\n票据类型：类型2\r\n状态：在库\r\n领用部门：D1 一部\r\n\r\n"
                      "开票信息：\r\n开票部门：D1 一部\r\n开票日期：2024/3/12 "
                      "10:20:00\r\n开票金额：1260.5\r\n开票人：杨帆";
        // With only the date set, the department reads as a single blank and the amount and issuer
        // as nothing, and a date without a time shows no time.
        QTest::newRow("only the invoicing day set")
            << "0003"
            << head + "票据类型：类型2\r\n状态：在库\r\n领用部门：无\r\n\r\n"
                      "开票信息：\r\n开票部门： \r\n开票日期：2024/3/1\r\n开票金额：\r\n开票人：";
    }

    void usage()
    {
        QFETCH(QString, bill);
        QFETCH(QString, report);
        types({"2"});
        f->exec(
            "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '一部'), ('D''2', '二''部');"
            "INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 状态) VALUES ('U1', '2', '在库'), ('U2', '2', '在库'),"
            " ('U3', '2', '在库'), ('U9', 'X9', '在库');"
            "INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('U1', '0001'), ('U2', '0002'), ('U3', '0003'),"
            " ('U9', '0009');"
            "UPDATE 票据 SET 开票部门编号 = 'D1', 开票日期 = '2024-03-12 10:20:00', 金额 = 1260.5, 开票人 = '杨帆'"
            " WHERE 入库单编号 = 'U2';"
            "UPDATE 票据 SET 开票日期 = '2024-03-01' WHERE 入库单编号 = 'U3';");
        // U2 went to D'2, then back, then twice to D1: one block per
        // department, by department code ("'" sorts before digits).
        issue("R1", "D'2", "2024-01-01", "U2", QVariant(), "2024-02-01");
        issue("R2", "D1", "2024-02-02", "U2");
        issue("R3", "D1", "2024-02-03", "U2", QVariant(), "2024-02-04");
        // Bill 0001 reads book U1, 0002 reads U2, and so on, from the bill number's last digit.
        const QString book = QStringLiteral("U") + bill.right(1);
        QCOMPARE(usageReport(readUsageBlocks(book, bill), readInvoicing(book, bill)), report);
    }

    void usageNotFound()
    {
        types({"2"});
        f->exec(
            "INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 状态) VALUES ('U1', '2', '在库'), ('U9', 'X9', '在库');"
            "INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('U1', '0001'), ('U9', '0009');");
        QVERIFY(readUsageBlocks("U9", "0009").isEmpty()); // unknown type
        QVERIFY(readUsageBlocks("U9", "0001").isEmpty()); // a bill of another book
        // A book number with a quote matches no book, and no block comes back.
        QVERIFY(readUsageBlocks("U1'", "0001").isEmpty());
        // The matching pair gives one block even though U1 was never issued.
        QCOMPARE(readUsageBlocks("U1", "0001").size(), 1);
    }
};

QTEST_MAIN(TestRules)
#include "tst_rules.moc"
