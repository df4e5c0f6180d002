// The issue rules on their own: the books a group can hand over, a
// department's staff, and the confirmation's writes, its refusals and its
// all-or-nothing behaviour, also against a second connection.

#include "ScreenTestCase.h"
#include "bills/issue/IssueBooks.h"
#include "bills/issue/IssueSlip.h"

#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

using namespace TestSupport;
using namespace BillsIssue;

namespace {

// Group 9 with an ordinary (T1), a fixed-value (T2) and a tax-controlled
// (TX) type and a receipt format (ZR); books in every case the list knows.
const char* const Books = R"(
INSERT INTO 票据类型 (票据类型代号, 票据类型, 类别, 无票据编号, 税控, 定额, 面值, 份数) VALUES
 ('T1', '普通', '收据', 0, 0, 0, NULL, 50), ('T2', '定额', '发票', 0, 0, 1, 5, 50),
 ('TX', '税控', '发票', 0, 1, 0, NULL, 50);
INSERT INTO 票据自定义格式 (编号字, 格式名称, 份数, 票据管理) VALUES ('ZR', '收据格式', 50, 1);
INSERT INTO 票据管理人组 (管理人ID, 名称) VALUES (9, '测试组'), (8, '别组');
INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间, 税控机编号, 状态) VALUES
 (9, '9',  'T1', 3, '0001', '0003', '2024-06-01', NULL, '在库'),
 (9, '10', 'T1', 3, '0011', '0013', '2024-06-01', NULL, '在库'),
 (9, 'N1', 'T1', 2, '1e5', '12.5', '2024-06-01', NULL, '在库'),
 (9, 'M1', 'T1', 2, '1e5', '00000007', '2024-06-01', NULL, '在库'),
 (9, 'E1', 'T1', 1, '0001', '0001', '2024-06-01', NULL, '在库'),
 (9, 'S1', 'T1', 1, '0001', '0001', '2024-06-01', NULL, '领用'),
 (9, 'R1', 'ZR', 1, '0001', '0001', '2024-06-01', NULL, '在库'),
 (9, 'L1', 'T2', 2, '12345678901234567890', '12345678901234567891', '2024-06-01', NULL, '在库'),
 (9, 'X1', 'TX', 1, '0001', '0001', '2024-06-01', 'MX', '在库'),
 (9, 'X2', 'TX', 1, '0001', '0001', '2024-06-01', 'MY', '在库'),
 (8, 'G1', 'T1', 1, '0001', '0001', '2024-06-01', NULL, '在库');
INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 作废日期, 开票部门编号) VALUES
 ('9', '0001', NULL, NULL, NULL, NULL), ('9', '0002', NULL, NULL, NULL, NULL), ('9', '0003', NULL, NULL, NULL, NULL),
 ('10', '0011', NULL, '2024-06-02', NULL, 'D02'), ('10', '0012', 1.5, NULL, NULL, NULL),
 ('10', '0013', 2, NULL, NULL, NULL),
 ('N1', '1e5', NULL, NULL, NULL, NULL), ('N1', '12.5', NULL, NULL, NULL, NULL),
 ('M1', '1e5', NULL, NULL, NULL, NULL), ('M1', '00000007', NULL, NULL, NULL, NULL),
 ('E1', '0001', NULL, NULL, '2024-06-02', NULL),
 ('S1', '0001', NULL, NULL, NULL, NULL), ('R1', '0001', NULL, NULL, NULL, NULL),
 ('L1', '12345678901234567891', 5, NULL, NULL, NULL), ('L1', '12345678901234567890', 5, NULL, NULL, NULL),
 ('X1', '0001', NULL, NULL, NULL, NULL), ('X2', '0001', NULL, NULL, NULL, NULL),
 ('G1', '0001', NULL, NULL, NULL, NULL);
)";

// Flattens each listed book into "number|remaining|first remaining|amount to two places|定额 or
// empty". For example, book 10 gives "10|2|12|3.50|": 0011 already has an issue date, so 0012
// (1.5) and 0013 (2) remain. That makes 2 bills, the first with its leading zeros dropped,
// totalling 3.50.
QStringList listed(const AvailableQuery& q)
{
    QStringList out;
    for (const AvailableBook& b : availableBooks(q))
        out << QStringList{b.number, QString::number(b.remaining), b.firstRemaining, b.amount.text(2),
                           b.fixedValue ? "定额" : ""}
                   .join('|');
    return out;
}

// The braces fill ListedBook in the order type name, book, remaining, first remaining, amount,
// fixed-value. The amount is given as text and parsed into Money. HT-11 passes an empty type name
// to check that such a row is skipped.
ListedBook listedBook(const QString& book, int remaining, const QString& first, const char* amount, bool fixed,
                      const QString& typeName = QStringLiteral("类型"))
{
    return {typeName, book, remaining, first, Money::parse(QString::fromUtf8(amount)).value(), fixed};
}

// Every confirmation shares this header: group 2, issue moment 09:30 on the day shown, department
// D02 and person E004. These values reappear verbatim in the record row that
// confirmWritesRecordLinesAndBooks reads back.
Confirmation confirmation(std::vector<ListedBook> books, bool writeOff = false)
{
    Confirmation c;
    c.groupId = 2;
    c.issueDate = QDateTime(QDate(2024, 7, 1), QTime(9, 30));
    c.department = QStringLiteral("D02");
    c.person = QStringLiteral("E004");
    c.writeOffOnIssue = writeOff;
    c.books = std::move(books);
    return c;
}

} // namespace

// Registering the struct lets QTest::addColumn and QFETCH carry an AvailableQuery in data rows.
Q_DECLARE_METATYPE(BillsIssue::AvailableQuery)

class TestIssueRules : public ScreenTestCase {
    Q_OBJECT

public:
    TestIssueRules() : ScreenTestCase({}) {}

private slots:
    void availableList_data()
    {
        QTest::addColumn<AvailableQuery>("query");
        QTest::addColumn<QStringList>("rows");
        // Book numbers as text under "all" (10 before 9); one type: shorter
        // first. Not listed: no remaining bill (E1), numbers that are not
        // digits only (N1), a receipt format (R1), issued (S1), another group.
        QTest::newRow("all") << AvailableQuery{9, std::nullopt, std::nullopt}
                             << QStringList{"10|2|12|3.50|", "9|3|1|0.00|", "L1|2|12345678901234567890|10.00|定额",
                                            "M1|1|7|0.00|"};
        QTest::newRow("one type") << AvailableQuery{9, QStringLiteral("T1"), std::nullopt}
                                  << QStringList{"9|3|1|0.00|", "10|2|12|3.50|", "M1|1|7|0.00|"};
        // X1 and X2 are both TX books; only X1 carries machine MX, so the machine filters between
        // them. Neither appears under "all", so tax-controlled books show only when type and
        // machine are given.
        QTest::newRow("tax type by machine")
            << AvailableQuery{9, QStringLiteral("TX"), QStringLiteral("MX")} << QStringList{"X1|1|1|0.00|"};
        // R1 is in stock and has a remaining bill, yet a receipt-format type yields an empty list.
        QTest::newRow("receipt format") << AvailableQuery{9, QStringLiteral("ZR"), std::nullopt} << QStringList{};
        // Group 7 owns no stock-in book in the fixture, so the list is empty rather than an error.
        QTest::newRow("other group") << AvailableQuery{7, std::nullopt, std::nullopt} << QStringList{};
    }

    // The fixture is inserted once per data row, so each row queries the same books.
    void availableList()
    {
        QFETCH(AvailableQuery, query);
        QFETCH(QStringList, rows);
        f->exec(Books);
        QCOMPARE(listed(query), rows);
    }

    // Group 2 type 04 comes from the base data, not the fixture. Its one book keeps all 50 bills,
    // the first number loses its leading zeros (101), and the stock-in date is formatted
    // year/month/day without zero padding.
    void demoBookOfFiftyWithLeadingZeros()
    {
        const auto books = availableBooks({2, QStringLiteral("04"), std::nullopt});
        QCOMPARE(books.size(), size_t(1));
        QCOMPARE(books[0].number, QStringLiteral("HT-10"));
        QCOMPARE(books[0].remaining, 50);
        QCOMPARE(books[0].firstRemaining, QStringLiteral("101"));
        QCOMPARE(books[0].amount.text(2), QStringLiteral("250.00"));
        QCOMPARE(books[0].stockInDate, QStringLiteral("2024/6/10"));
    }

    // The remaining bills are read by book from their own index alone,
    // never by scanning 票据.
    void listReadsBillsByBook()
    {
        // The plan is checked both without a type filter and with type 03, since the filter can
        // change the SQL.
        for (const AvailableQuery& q :
             {AvailableQuery{2, std::nullopt, std::nullopt}, AvailableQuery{2, QStringLiteral("03"), std::nullopt}}) {
            const Statement st = availableBooksStatement(q);
            // The exact SQL and bound values that availableBooks runs are explained, so the plan
            // matches the real query.
            Db::Query plan("EXPLAIN QUERY PLAN " + st.sql);
            for (const QVariant& v : st.values)
                plan.bind(v);
            plan.exec();
            QStringList details;
            // In SQLite's EXPLAIN QUERY PLAN output, column 3 holds the human-readable detail
            // text.
            while (plan.next())
                details << plan.text(3);
            const QString all = details.join('\n');
            // The word boundary rejects a full scan of alias x or y. Both aliases must instead
            // search the covering index by 入库单编号.
            QVERIFY2(!all.contains(QRegularExpression("SCAN [xy]\\b")), qPrintable(all));
            QVERIFY2(all.contains("SEARCH y USING COVERING INDEX ix_票据_剩余 (入库单编号=?)"), qPrintable(all));
            QVERIFY2(all.contains("SEARCH x USING COVERING INDEX ix_票据_剩余 (入库单编号=?)"), qPrintable(all));
        }
    }

    // The printed slip's total says when the sum leaves the money range,
    // never a wrapped figure, and when an amount is unreadable, never a
    // partial sum; a row without an amount adds nothing.
    void totalsPastTheRange()
    {
        // One row of 900000000000000 stays in range. Two such rows sum to 1800000000000000, which
        // printedTotal reports as out of range instead of a figure.
        SlipRow row{QStringList(7), StoredMoney(Money::fromInt(900000000000000))};
        QCOMPARE(printedTotal({row, row}).text(), QStringLiteral("金额超出范围"));
        QCOMPARE(printedTotal({row}).value(), std::optional<Money>(Money::fromInt(900000000000000)));
        const SlipRow none{QStringList(7), std::nullopt};
        // A row whose amount is absent adds nothing; the total equals the single valued row.
        QCOMPARE(printedTotal({row, none}).value(), std::optional<Money>(Money::fromInt(900000000000000)));
        // An unreadable amount keeps its original text, which the refusal message quotes back.
        const SlipRow bad{QStringList(7), StoredMoney::unreadable(QStringLiteral("12,3a"))};
        QCOMPARE(printedTotal({row, bad}).text(), QStringLiteral("金额无法识别"));
        QCOMPARE(printedTotal({row, bad}).refusal(), QStringLiteral("金额“12,3a”无法识别"));
        // The unreadable row's cell 7 comes out as an empty string.
        QCOMPARE(bad.cell(7), QString());
    }

    // Of the Z staff, only Z1 qualifies. Z2 has left, Z3 has no start date on the post, Z4 left
    // the post, and Z5's post Q3 has ended. E001 holds both Q1 and Q2 in D04, so it is listed
    // twice without deduplication, and Z1's NULL name shows as "None".
    void staff()
    {
        f->exec("INSERT INTO 员工档案 (工号, 姓名, 离职日期) VALUES ('Z1', NULL, NULL), ('Z2', '离职', '2024-01-01'),"
                " ('Z3', '未入岗', NULL), ('Z4', '离岗', NULL), ('Z5', '撤岗', NULL);"
                "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 终止日期) VALUES"
                " ('Q1', '甲', 'D04', NULL), ('Q2', '乙', 'D04', NULL), ('Q3', '丙', 'D04', '2024-01-01');"
                "INSERT INTO 岗位员工new (员工代号, 岗位代号, 入岗日期, 离岗日期) VALUES"
                " ('Z1', 'Q1', '2024-01-01', NULL), ('Z2', 'Q1', '2020-01-01', NULL), ('Z3', 'Q1', NULL, NULL),"
                " ('Z4', 'Q1', '2020-01-01', '2023-01-01'), ('Z5', 'Q3', '2020-01-01', NULL),"
                " ('E001', 'Q1', '2020-01-01', NULL), ('E001', 'Q2', '2020-01-01', NULL);");
        QStringList got;
        for (const StaffMember& m : departmentStaff("D04"))
            got << m.code + "|" + m.name;
        QCOMPARE(got, QStringList({"Z1|None", "E001|张伟", "E001|张伟"}));
        // D0102 comes from the base data, which holds exactly one current staff member there.
        QVERIFY(departmentStaff("D0102").size() == 1);
    }

    void confirmWritesRecordLinesAndBooks_data()
    {
        QTest::addColumn<bool>("writeOff");
        QTest::newRow("write off on issue") << true;
        QTest::newRow("no write-off") << false;
    }

    // HT-10 is fixed-value: with write-off its blank bills are stamped,
    // the used and the voided ones keep their dates.
    void confirmWritesRecordLinesAndBooks()
    {
        QFETCH(bool, writeOff);
        // Before issuing, 00000101 of HT-10 is marked as issued and 00000102 as voided. This lets
        // the write-off step be checked on used, voided and blank bills.
        f->exec("UPDATE 票据 SET 开票日期 = '2024-06-20 10:00:00', 开票部门编号 = 'D0201' WHERE 入库单编号 = 'HT-10'"
                " AND 票据编号 = '00000101';"
                "UPDATE 票据 SET 作废日期 = '2024-06-21' WHERE 入库单编号 = 'HT-10' AND 票据编号 = '00000102';");
        const QDateTime now(QDate(2024, 7, 2), QTime(8, 15, 30));
        // HT-11 has an empty type name, so it gets no line and stays 在库. The quantity is therefore
        // 3 books. The total 240.004 shows the HT-12 amount kept below a cent. The number
        // PL-00000005 with sequence 5 continues after the base data's records.
        const auto r = confirmIssue(
            confirmation({listedBook("HT-9", 50, "201", "0.00", false), listedBook("HT-10", 48, "103", "240.00", true),
                          listedBook("HT-11", 30, "1", "0.00", false, QString()),
                          listedBook("HT-12", 48, "253", "0.004", false)},
                         writeOff),
            now);
        QCOMPARE(r.outcome, BillsStock::IssueResult::Written);
        QCOMPARE(r.number, QStringLiteral("PL-00000005"));
        QCOMPARE(column("SELECT 管理人ID, 领用日期, 领用部门代号, 领用人代号, 领用数量, 领用票面金额合计, 领用时核销,"
                        " 流水号 FROM 票据领用记录 WHERE 票据领用记录编号 = 'PL-00000005'"),
                 QStringList{QString("2|2024-07-01 09:30:00|D02|E004|3|240.004|%1|5").arg(writeOff ? 1 : 0)});
        // Lines follow the listed order, and amounts are stored as given: 0, 240 and 0.004.
        QCOMPARE(column("SELECT 入库单编号, 领用份数, 起始编号, 金额 FROM 票据领用清单"
                        " WHERE 领用记录编号 = 'PL-00000005' ORDER BY ID"),
                 QStringList({"HT-9|50|201|0", "HT-10|48|103|240", "HT-12|48|253|0.004"}));
        QCOMPARE(column("SELECT 入库单编号, 状态 FROM 票据入库单 WHERE 入库单编号 LIKE 'HT-%' ORDER BY ID"),
                 QStringList({"HT-9|领用", "HT-10|领用", "HT-11|在库", "HT-12|领用"}));
        const QStringList stamped = column("SELECT 票据编号, 开票日期, 收款日期, 开票部门编号, 作废日期 FROM 票据"
                                           " WHERE 入库单编号 = 'HT-10' AND 票据编号 <= '00000103' ORDER BY 票据编号");
        QCOMPARE(stamped.value(0), QStringLiteral("00000101|2024-06-20 10:00:00|NULL|D0201|NULL"));
        QCOMPARE(stamped.value(1), QStringLiteral("00000102|NULL|NULL|NULL|2024-06-21"));
        // With write-off, the blank bill 00000103 gets both dates from `now`, not the
        // confirmation's issue moment, plus the department D02. Without write-off it stays
        // untouched, and 00000101 and 00000102 keep their values either way.
        QCOMPARE(stamped.value(2), writeOff
                                       ? QStringLiteral("00000103|2024-07-02 08:15:30|2024-07-02 08:15:30|D02|NULL")
                                       : QStringLiteral("00000103|NULL|NULL|NULL|NULL"));
        // Bills of books that are not fixed-value never change.
        QCOMPARE(column("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 IN ('HT-9', 'HT-12') AND 开票日期 IS NOT NULL"),
                 QStringList{"2"});
    }

    void typedNumber()
    {
        // The first attempt types a number that the base data already uses and is refused with
        // NumberExists.
        auto c = confirmation({listedBook("HT-9", 50, "201", "0", false)});
        c.typedNumber = QStringLiteral("PL-00000001");
        QCOMPARE(confirmIssue(c).outcome, BillsStock::IssueResult::NumberExists);
        c.typedNumber = QStringLiteral("手工-1");
        const auto r = confirmIssue(c);
        QCOMPARE(r.outcome, BillsStock::IssueResult::Written);
        // A typed number outside the PL- pattern is stored with sequence 0, so it does not advance
        // the automatic numbering.
        QCOMPARE(column("SELECT 流水号 FROM 票据领用记录 WHERE 票据领用记录编号 = '手工-1'"), QStringList{"0"});
    }

    void bookIssuedMeanwhileUndoesAll()
    {
        // HT-12 is marked issued after being listed. This stands in for another user taking it
        // between listing and confirming.
        f->exec("UPDATE 票据入库单 SET 状态 = '领用' WHERE 入库单编号 = 'HT-12';");
        const auto r = confirmIssue(
            confirmation({listedBook("HT-9", 50, "201", "0", false), listedBook("HT-10", 50, "101", "250", true),
                          listedBook("HT-12", 48, "253", "0", false)},
                         true));
        // The refusal names the first book found out of stock, and everything before it is undone.
        QCOMPARE(r.outcome, BillsStock::IssueResult::BookNotInStock);
        QCOMPARE(r.book, QStringLiteral("HT-12"));
        // The fixed counts outside the TJ- numbers show that no record or line from this call
        // survives. HT-9 and HT-10 also stay in stock, and HT-10's bills are not stamped, despite
        // write-off being requested.
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用记录 WHERE 票据领用记录编号 NOT LIKE 'TJ-%'"), QStringList{"4"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用清单 WHERE 领用记录编号 NOT LIKE 'TJ-%'"), QStringList{"7"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单 WHERE 入库单编号 IN ('HT-9', 'HT-10') AND 状态 = '在库'"),
                 QStringList{"2"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = 'HT-10' AND 开票日期 IS NOT NULL"),
                 QStringList{"0"});
    }

    void failureAtLastLineLeavesNothing()
    {
        // The trigger aborts only the insert of HT-12's line, which comes after HT-9's line has
        // already been written.
        f->exec("CREATE TRIGGER fail_last BEFORE INSERT ON 票据领用清单 WHEN NEW.入库单编号 = 'HT-12'"
                " BEGIN SELECT RAISE(ABORT, 'disk gone'); END;");
        QVERIFY_THROWS_EXCEPTION(Db::DbError, confirmIssue(confirmation({listedBook("HT-9", 50, "201", "0", false),
                                                                         listedBook("HT-12", 48, "253", "0", false)})));
        // The DbError propagates out of confirmIssue. The record count and HT-9's status show that
        // the earlier writes were rolled back.
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用记录 WHERE 票据领用记录编号 NOT LIKE 'TJ-%'"), QStringList{"4"});
        QCOMPARE(column("SELECT 状态 FROM 票据入库单 WHERE 入库单编号 = 'HT-9'"), QStringList{"在库"});
    }

    // A second workstation holds the write lock while it adds PL-00000005;
    // this one waits for it and takes the next number.
    void twoConnectionsTakeDifferentNumbers()
    {
        // locked releases the main thread once the other connection holds its write transaction.
        // The catch block also sets it, so a failed open cannot leave the loop spinning forever.
        std::atomic<bool> locked{false};
        std::atomic<bool> failed{false};
        const QString path = f->dbPath();
        std::thread other([&] {
            try {
                // A separate connection to the same SQLite file acts as the second workstation.
                Db::DbConnection conn;
                conn.target.kind = Db::Target::SqliteFile;
                conn.target.sqlitePath = path;
                conn.Open();
                Db::Transaction tx(conn);
                // Inserting inside the open transaction takes SQLite's write lock and claims
                // number 5.
                Db::Query(conn, "INSERT INTO 票据领用记录 (票据领用记录编号, 流水号) VALUES ('PL-00000005', 5)").exec();
                locked = true;
                // The lock is held for 300 ms, so confirmIssue has to wait for the commit before
                // it can choose a number.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                tx.commit();
            } catch (...) {
                failed = true;
                locked = true;
            }
        });
        while (!locked)
            std::this_thread::yield();
        const auto r = confirmIssue(confirmation({listedBook("HT-9", 50, "201", "0", false)}));
        // The thread is joined before failed is read, so its final value is visible.
        other.join();
        QVERIFY(!failed);
        // Number 6 proves the number was chosen after the other commit was seen, not from a stale
        // read.
        QCOMPARE(r.number, QStringLiteral("PL-00000006"));
        QCOMPARE(column("SELECT 票据领用记录编号 FROM 票据领用记录 WHERE 流水号 >= 5 ORDER BY 流水号"),
                 QStringList({"PL-00000005", "PL-00000006"}));
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestIssueRules)
#include "tst_rules.moc"
