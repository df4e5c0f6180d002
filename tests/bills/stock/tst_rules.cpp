// The bill stock's rules and storage: bill numbering on digit strings, the
// book and record number series, the states shown, the book writes and the
// issue writer with their transactions.

#include "TestSupport.h"
#include "bills/stock/BillNumbers.h"
#include "bills/stock/Books.h"
#include "bills/stock/Issues.h"
#include "platform/db/Db.h"

#include <QtTest>

using namespace BillsStock;

namespace {

// Runs the query with no bound values and turns each row into its cells joined by '|'. A SQL NULL
// cell reads as the word NULL, so a null and a stored text stay apart: a row (1, NULL) reads
// "1|NULL".
QStringList column(const QString& sql)
{
    return Db::readRows(sql, {}, [](const Db::Query& q) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("NULL") : q.text(i));
        return cells.join(QLatin1Char('|'));
    });
}

// Lists the bill numbers of one book in insertion order. The book number is bound as a value, so a
// quote in it, as in "A'1", needs no doubling.
QStringList billsOf(const QString& book)
{
    return Db::readRows(QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 入库单编号 = ? ORDER BY ID"), {book},
                        [](const Db::Query& q) { return q.text(0); });
}

// Builds a book for group 1 and type "03", stocked in on 2026-03-01. Callers set the number and
// the automatic flag themselves. entry("1", "0") has its last number below its first, so it yields
// no bills; the numbering tests use it to make books cheaply.
BookEntry entry(const QString& first, const QString& last, int count = 0)
{
    BookEntry e;
    e.groupId = 1;
    e.typeCode = QStringLiteral("03");
    e.count = count;
    e.first = first;
    e.last = last;
    e.stockInDate = QDate(2026, 3, 1);
    return e;
}

} // namespace

// Each slot runs against its own Fixture, created in init and released in cleanup.
class TestRules : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::Fixture> f;

private slots:
    // QtTest calls init before every test function and cleanup after it, so rows written by one
    // test never reach the next.
    void init() { f = std::make_unique<TestSupport::Fixture>(); }
    void cleanup() { f.reset(); }

    void billNumbers_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("zero filled") << "00000101"
                                     << "00000103" << 8 << QStringList{"00000101", "00000102", "00000103"};
        // A width only pads numbers and never cuts them: from 99 the numbers grow to three digits
        // at 100 even though the width is 2.
        QTest::newRow("grows past the width") << "99"
                                              << "101" << 2 << QStringList{"99", "100", "101"};
        QTest::newRow("last below first") << "00000005"
                                          << "00000004" << 8 << QStringList{};
        QTest::newRow("one bill") << "7"
                                  << "7" << 1 << QStringList{"7"};
        // A width larger than the typed digits pads with zeros: "5" at width 4 comes out as
        // "0005".
        QTest::newRow("batch width") << "5"
                                     << "6" << 4 << QStringList{"0005", "0006"};
        // Thirty digits are far beyond a 64-bit integer (about 9.2×10^18), so stepping must carry
        // on the digit string. The run 898, 899, 900, 901 carries through two nines.
        QTest::newRow("30 digits") << "123456789012345678901234567898"
                                   << "123456789012345678901234567901" << 30
                                   << QStringList{"123456789012345678901234567898", "123456789012345678901234567899",
                                                  "123456789012345678901234567900", "123456789012345678901234567901"};
        // A non-digit anywhere in the first number yields no numbers at all, not a partial run.
        QTest::newRow("not digits") << "12a"
                                    << "15" << 3 << QStringList{};
    }
    void billNumbers()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, width);
        QFETCH(QStringList, expected);
        QStringList got;
        // The count returned must equal the number of callback calls, so both the return value and
        // the calls are checked against one list.
        QCOMPARE(forEachBillNumber(first, last, width, [&](const QString& n) { got << n; }), expected.size());
        QCOMPARE(got, expected);
    }

    // At width 1 the tenth number simply gains a digit: "1" through "12" gives twelve numbers
    // without padding.
    void firstToTwelve()
    {
        QStringList got;
        forEachBillNumber("1", "12", 1, [&](const QString& n) { got << n; });
        QCOMPARE(got.size(), 12);
        QCOMPARE(got.front(), QStringLiteral("1"));
        QCOMPARE(got.back(), QStringLiteral("12"));
    }

    void proposedLast_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fifty") << "50"
                               << "00000101"
                               << "00000150";
        // The last number is first + count − 1, kept at first's width. Count 0 gives 00000101 − 1
        // = 00000100, one below the first, which makes an empty range.
        QTest::newRow("count 0") << "0"
                                 << "00000101"
                                 << "00000100";
        // An empty count is treated like 0.
        QTest::newRow("empty count") << ""
                                     << "00000101"
                                     << "00000100";
        // 98 + 5 − 1 = 102, one digit wider than the first number.
        QTest::newRow("longer") << "5"
                                << "98"
                                << "102";
        // A 21-digit number of nines plus 1 carries into 22 digits, beyond any integer type.
        QTest::newRow("long number") << "2"
                                     << "999999999999999999999"
                                     << "1000000000000000000000";
        // Without a first number, and below with a count that is not all digits, no proposal is
        // made and the result is empty.
        QTest::newRow("no first") << "50"
                                  << ""
                                  << "";
        QTest::newRow("bad count") << "5x"
                                   << "1"
                                   << "";
    }
    void proposedLast()
    {
        QFETCH(QString, count);
        QFETCH(QString, first);
        QFETCH(QString, expected);
        QCOMPARE(proposedLastNumber(count, first), expected);
    }

    void states_data()
    {
        QTest::addColumn<bool>("writtenOff");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<bool>("invoiced");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("state");
        // Written off outranks everything: all four flags set still read 已核销.
        QTest::newRow("written off and voided") << true << true << true << true << "已核销";
        // Voided outranks the invoiced-but-unpaid case, which would otherwise read 预开.
        QTest::newRow("voided") << false << true << true << false << "已作废";
        QTest::newRow("blank") << false << false << false << false << "未使用";
        // Invoiced without payment reads 预开, and invoiced with payment reads 已使用.
        QTest::newRow("before payment") << false << false << true << false << "预开";
        QTest::newRow("used") << false << false << true << true << "已使用";
    }
    void states()
    {
        QFETCH(bool, writtenOff);
        QFETCH(bool, voided);
        QFETCH(bool, invoiced);
        QFETCH(bool, paid);
        QFETCH(QString, state);
        QCOMPARE(billState(writtenOff, voided, invoiced, paid), state);
    }

    void bookStates()
    {
        // The flag changes only the 核销 state, which becomes 税务注销; 在库 and 领用 pass through whatever
        // the flag.
        QCOMPARE(displayedBookState("核销", true), QStringLiteral("税务注销"));
        QCOMPARE(displayedBookState("核销", false), QStringLiteral("核销"));
        QCOMPARE(displayedBookState("在库", true), QStringLiteral("在库"));
        QCOMPARE(displayedBookState("领用", false), QStringLiteral("领用"));
    }

    // The automatic book numbers count by the stored serials: a typed
    // number never raises them, and a taken candidate is passed over.
    void bookNumbers()
    {
        // Before any book exists, the proposal is serial 1 padded to eight digits.
        QCOMPARE(proposedBookSerial(), QStringLiteral("00000001"));
        const QDate day(2026, 5, 3);
        SaveResult first = addBook(
            [] {
                BookEntry e = entry("1", "0");
                return e;
            }(),
            day);
        // An automatic number is the saving day's year, a dash and the eight-digit serial, and the
        // serial itself is stored as well.
        QCOMPARE(first.number, QStringLiteral("2026-00000001"));
        QCOMPARE(first.serial, qint64(1));
        // A typed number is stored with a NULL serial (checked below), so neither 2026-00000002
        // nor 2026-00000050 moves the series.
        BookEntry typed = entry("1", "0");
        typed.automaticNumber = false;
        typed.number = QStringLiteral("2026-00000002");
        QCOMPARE(addBook(typed).outcome, SaveResult::Saved);
        typed.number = QStringLiteral("2026-00000050");
        addBook(typed);
        // The highest stored serial is 1, so the candidate is 2. It would read 2026-00000002,
        // which the typed book already holds, so it is passed over for 3.
        SaveResult next = addBook(entry("1", "0"), day);
        QCOMPARE(next.number, QStringLiteral("2026-00000003"));
        QCOMPARE(next.serial, qint64(3));
        QCOMPARE(column("SELECT 入库单编号, 流水号 FROM 票据入库单 ORDER BY ID"),
                 QStringList({"2026-00000001|1", "2026-00000002|NULL", "2026-00000050|NULL", "2026-00000003|3"}));
        // The year is the saving day's; the serial runs on.
        QCOMPARE(addBook(entry("1", "0"), QDate(2027, 1, 2)).number, QStringLiteral("2027-00000004"));
        // After serial 4 the proposal is 5, whichever year the books carry.
        QCOMPARE(proposedBookSerial(), QStringLiteral("00000005"));
    }

    void issueNumbers()
    {
        // Builds an issue record for department D02 and person E006. Without a typed number,
        // writeIssue numbers the record itself.
        auto record = [](std::optional<QString> typed = std::nullopt) {
            IssueRecord r;
            r.typedNumber = typed;
            r.date = QDateTime(QDate(2026, 1, 5), QTime(9, 0));
            r.department = QStringLiteral("D02");
            r.person = QStringLiteral("E006");
            return r;
        };
        // Empty table.
        IssueResult r = writeIssue(record());
        // Issue numbers take the form PL- plus the eight-digit serial, and serial 1 starts an
        // empty table.
        QCOMPARE(r.number, QStringLiteral("PL-00000001"));
        QCOMPARE(r.serial, qint64(1));
        // Only typed numbers (serial 0): the series starts at 1.
        f->exec("DELETE FROM 票据领用记录; INSERT INTO 票据领用记录 (票据领用记录编号, 流水号) VALUES ('X-1', 0);");
        // A typed number carries serial 0, which does not count toward the series.
        QCOMPARE(writeIssue(record()).number, QStringLiteral("PL-00000001"));
        // Automatic up to 4 and a typed PL-00000005: 6, then 7.
        f->exec("DELETE FROM 票据领用记录; INSERT INTO 票据领用记录 (票据领用记录编号, 流水号) VALUES"
                " ('PL-00000004', 4), ('PL-00000005', 0);");
        // The highest serial is 4, so the candidate is 5. PL-00000005 already exists as a typed
        // number, so the record gets 6.
        r = writeIssue(record());
        QCOMPARE(r.number, QStringLiteral("PL-00000006"));
        QCOMPARE(r.serial, qint64(6));
        // The direct issue shares the series.
        BookEntry book = entry("1", "2", 2);
        book.automaticNumber = false;
        book.number = QStringLiteral("B1");
        addBook(book);
        // M1 has department D02 and started in 2020. directIssue needs a machine with a department
        // on the day it runs.
        f->exec("INSERT INTO 票据税控机 (税控机编号, 使用单位, 启用日期) VALUES ('M1', 'D02', '2020-01-01');");
        // The direct issue takes 7, the next number after writeIssue's 6.
        QCOMPARE(directIssue("M1", "B1", 2, "1", QDate(2026, 1, 6)).number, QStringLiteral("PL-00000007"));
        // A typed number is stored as typed, refused only when it exists.
        QCOMPARE(writeIssue(record(QStringLiteral("it's 1"))).outcome, IssueResult::Written);
        QCOMPARE(writeIssue(record(QStringLiteral("it's 1"))).outcome, IssueResult::NumberExists);
        // Typed issue numbers store serial 0, where typed book numbers store NULL. The SQL doubles
        // the quote to match "it's 1".
        QCOMPARE(column("SELECT 流水号 FROM 票据领用记录 WHERE 票据领用记录编号 = 'it''s 1'"), QStringList{"0"});
    }

    // A record whose lines' sum leaves the money range is refused and
    // writes nothing; without totals nothing is summed.
    void issueTotalOutOfRange()
    {
        // Each line holds 9×10^14; only the two together, 1.8×10^15, are summed past the range.
        const Money big = Money::fromInt(900000000000000);
        IssueRecord rec;
        rec.date = QDateTime(QDate(2026, 1, 5), QTime(9, 0));
        rec.department = QStringLiteral("D02");
        rec.person = QStringLiteral("E006");
        rec.withTotals = true;
        rec.lines = {{QStringLiteral("B1"), 1, QStringLiteral("1"), big},
                     {QStringLiteral("B2"), 1, QStringLiteral("1"), big}};
        const IssueResult r = writeIssue(rec);
        QCOMPARE(r.outcome, IssueResult::OutOfRange);
        // Neither the record table nor the lines table gains a row, so the refusal leaves nothing
        // half written.
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用记录"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用清单"), QStringList{"0"});
    }

    // A book's bills as the single stock-in writes them.
    void addedBills()
    {
        // 00000101 through 00000150 is 50 bills. The typed number holds a quote, which the book
        // insert and billsOf must both carry intact.
        BookEntry e = entry("00000101", "00000150", 50);
        e.automaticNumber = false;
        e.number = QStringLiteral("A'1");
        SaveResult r = addBook(e);
        QCOMPARE(r.bills, qint64(50));
        // A new book is not marked used, and its positive row ID is returned.
        QVERIFY(!r.used);
        QVERIFY(r.id > 0);
        const QStringList bills = billsOf("A'1");
        QCOMPARE(bills.size(), 50);
        QCOMPARE(bills.front(), QStringLiteral("00000101"));
        QCOMPARE(bills.back(), QStringLiteral("00000150"));
        // Without a face value, every bill's amount stays NULL.
        QCOMPARE(column("SELECT COUNT(*) FROM 票据 WHERE 金额 IS NULL"), QStringList{"50"});
        // A typed book stores a NULL serial. 税控 and 使用 start at 0, the state is 在库, and the
        // stock-in time is stored as the date only.
        QCOMPARE(column("SELECT 入库单编号, 份数, 状态, 流水号, 税控, 使用, 入库时间, 备注 FROM 票据入库单"),
                 QStringList{"A'1|50|在库|NULL|0|0|2026-03-01|NULL"});
        // A face value is stored on every bill.
        e = entry("1", "3", 3);
        e.typeCode = QStringLiteral("04");
        e.faceValue = Money::fromInt(5);
        SaveResult fixed = addBook(e);
        // The automatic number holds only digits and a dash, so it can be spliced into this SQL
        // without quoting.
        QCOMPARE(column("SELECT DISTINCT 金额 FROM 票据 WHERE 入库单编号 = '" + fixed.number + "'"), QStringList{"5"});
        // The same number again is refused with nothing written.
        e = entry("1", "5", 5);
        e.automaticNumber = false;
        e.number = QStringLiteral("A'1");
        QCOMPARE(addBook(e).outcome, SaveResult::NumberExists);
        // 53 bills are the 50 plus the 3 of the fixed-value book; none of the refused book's 5
        // bills were written.
        QCOMPARE(column("SELECT COUNT(*) FROM 票据"), QStringList{"53"});
    }

    // One book holds at most 10,000 bills: a new book and an edit that
    // numbers the bills again are refused before anything is written.
    void billsPerBookLimit()
    {
        // 00000001 through 00010000 is exactly 10,000 bills, which is allowed; one more exceeds
        // the limit.
        QVERIFY(!rangeExceeds("00000001", "00010000", MaxBillsPerBook));
        QVERIFY(rangeExceeds("00000001", "00010001", MaxBillsPerBook));
        // A 24-digit last number exceeds the limit without overflowing anything, since the count
        // works on the digit strings.
        QVERIFY(rangeExceeds("1", "999999999999999999999999", MaxBillsPerBook));
        // A last number below the first means no bills, so the range never exceeds the limit.
        QVERIFY(!rangeExceeds("9", "1", MaxBillsPerBook));
        // The count field says 50, but the range spans 64,400 bills. The range, not the count, is
        // what the limit checks.
        BookEntry e = entry("00000001", "00064400", 50);
        e.automaticNumber = false;
        e.number = QStringLiteral("L1");
        QCOMPARE(addBook(e).outcome, SaveResult::TooManyBills);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单"), QStringList{"0"});
        e.last = QStringLiteral("00010000");
        QCOMPARE(addBook(e).outcome, SaveResult::Saved);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据"), QStringList{"10000"});
        // An edit that would number the bills again with 10,001 bills is refused. The stored
        // 10,000 bills and the book's 终止编号 stay as they were.
        e.last = QStringLiteral("00010001");
        QCOMPARE(updateBook(e), ChangeResult::TooManyBills);
        QCOMPARE(column("SELECT COUNT(*), MAX(票据编号) FROM 票据"), QStringList{"10000|00010000"});
        QCOMPARE(column("SELECT 终止编号 FROM 票据入库单"), QStringList{"00010000"});
    }

    void failedBillsLeaveNoBook()
    {
        // The trigger aborts the insert of the fifth bill, after the book row and bills 1 to 4
        // were already sent.
        f->exec("CREATE TRIGGER fail BEFORE INSERT ON 票据 WHEN NEW.票据编号 = '00000005'"
                " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
        QVERIFY_THROWS_EXCEPTION(Db::DbError, addBook(entry("00000001", "00000010", 10)));
        // The error must undo the book row and the four bills together, so they are written in one
        // transaction.
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据"), QStringList{"0"});
    }

    void edits()
    {
        BookEntry e = entry("00000001", "00000010", 10);
        e.automaticNumber = false;
        e.number = QStringLiteral("E1");
        addBook(e);
        // Keeps the bill row IDs, to show that a remark-only edit neither deletes nor re-inserts
        // the bills.
        const QStringList ids = column("SELECT ID FROM 票据 ORDER BY ID");
        // A remark-only edit leaves the bills as they were.
        e.remark = QStringLiteral("改备注");
        QCOMPARE(updateBook(e), ChangeResult::Done);
        QCOMPARE(column("SELECT ID FROM 票据 ORDER BY ID"), ids);
        // A changed count and range number the bills again.
        e.count = 3;
        e.first = QStringLiteral("0021");
        e.last = QStringLiteral("0023");
        QCOMPARE(updateBook(e), ChangeResult::Done);
        QCOMPARE(billsOf("E1"), QStringList({"0021", "0022", "0023"}));
        // A changed type takes its face value; a tax type its machine.
        e.typeCode = QStringLiteral("04");
        // Changing to a fixed-value type rewrites every bill's amount to the face value.
        e.faceValue = Money::fromInt(5);
        QCOMPARE(updateBook(e), ChangeResult::Done);
        QCOMPARE(column("SELECT DISTINCT 金额 FROM 票据"), QStringList{"5"});
        // With type 01, tax control and a machine, and the face value emptied, the bills' amounts
        // return to NULL.
        e.typeCode = QStringLiteral("01");
        e.taxControlled = true;
        e.machine = QStringLiteral("499000101");
        e.faceValue = Money();
        updateBook(e);
        QCOMPARE(column("SELECT 票据类型编号, 份数, 起始编号, 终止编号, 税控机编号, 税控, 备注 FROM 票据入库单"),
                 QStringList{"01|3|0021|0023|499000101|1|改备注"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据 WHERE 金额 IS NULL"), QStringList{"3"});
        // An ordinary type keeps the stored machine.
        e.typeCode = QStringLiteral("03");
        e.taxControlled = false;
        e.machine.clear();
        // With an ordinary type and no machine, the stored machine and 税控 flag are left alone, not
        // cleared.
        updateBook(e);
        QCOMPARE(column("SELECT 税控机编号, 税控 FROM 票据入库单"), QStringList{"499000101|1"});
    }

    // Edit and delete change only an untouched book.
    void touchedBooks_data()
    {
        // Each row touches book T1 a different way: an issue line naming it, the 使用 flag, a state
        // other than 在库, or the book row being gone.
        QTest::addColumn<QString>("change");
        QTest::newRow("issued") << "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('PL-1', 'T1')";
        QTest::newRow("in use") << "UPDATE 票据入库单 SET 使用 = 1";
        QTest::newRow("not in stock") << "UPDATE 票据入库单 SET 状态 = '领用'";
        QTest::newRow("deleted") << "DELETE FROM 票据入库单";
    }
    void touchedBooks()
    {
        QFETCH(QString, change);
        BookEntry e = entry("1", "4", 4);
        e.automaticNumber = false;
        e.number = QStringLiteral("T1");
        addBook(e);
        f->exec(change);
        // Snapshots every row of both tables. The refused edit and delete must leave the snapshot
        // unchanged.
        const QStringList before = column("SELECT * FROM 票据入库单") + column("SELECT * FROM 票据");
        // A new count and last number would renumber the bills, so this is not a remark-only edit.
        e.count = 2;
        e.last = QStringLiteral("2");
        QCOMPARE(updateBook(e), ChangeResult::NotUntouched);
        QCOMPARE(deleteBook("T1"), ChangeResult::NotUntouched);
        QCOMPARE(column("SELECT * FROM 票据入库单") + column("SELECT * FROM 票据"), before);
    }

    void deletes()
    {
        BookEntry e = entry("1", "4", 4);
        e.automaticNumber = false;
        e.number = QStringLiteral("D1");
        addBook(e);
        // D2 reuses D1's bill range. Bill numbers may repeat across books, and delete works by
        // book number.
        e.number = QStringLiteral("D2");
        addBook(e);
        QCOMPARE(deleteBook("D1"), ChangeResult::Done);
        // Only D1's book row and bills go; D2's bills with the same numbers remain.
        QCOMPARE(column("SELECT DISTINCT 入库单编号 FROM 票据"), QStringList{"D2"});
        QCOMPARE(column("SELECT 入库单编号 FROM 票据入库单"), QStringList{"D2"});
    }

    void directIssues()
    {
        BookEntry e = entry("00000001", "00000025", 25);
        e.automaticNumber = false;
        e.number = QStringLiteral("T1");
        e.typeCode = QStringLiteral("01");
        e.taxControlled = true;
        addBook(e);
        // M1 is active with D02. M2 has no department. M3 ends on 2026-05-03, now's date. M4
        // starts that day. M9 is not in the table.
        f->exec("INSERT INTO 票据税控机 (税控机编号, 使用单位, 启用日期, 终止日期) VALUES"
                " ('M1', 'D02', '2020-01-01', NULL), ('M2', NULL, '2020-01-01', NULL),"
                " ('M3', 'D02', '2020-01-01', '2026-05-03'), ('M4', 'D02', '2026-05-03', NULL);");
        const QDateTime now(QDate(2026, 5, 3), QTime(10, 0));
        // Without a department, stopped today or not yet started: nothing.
        for (const char* m : {"M2", "M3", "M9"})
            QCOMPARE(directIssue(m, "T1", 25, "00000001", QDate(2026, 4, 1), now).outcome,
                     DirectIssueResult::NoDepartment);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用记录"), QStringList{"0"});
        // A machine starting on now's date already has its department, while M3, ending that day,
        // does not; the start day counts and the end day does not.
        QCOMPARE(machineDepartmentAt("M4", now), QStringLiteral("D02"));

        // The issue date is 2026-04-01, when M3 was still active, yet M3 was refused above, so the
        // department is looked up at now, not at the issue date.
        DirectIssueResult r = directIssue("M1", "T1", 25, "00000001", QDate(2026, 4, 1), now);
        QCOMPARE(r.outcome, DirectIssueResult::Issued);
        QCOMPARE(r.number, QStringLiteral("PL-00000001"));
        // Record fields: no 管理人ID, person 电脑自动, one book issued, NULL total and 领用时核销, serial 1.
        QCOMPARE(column("SELECT 票据领用记录编号, 管理人ID, 领用日期, 领用部门代号, 领用人代号, 领用数量,"
                        " 领用票面金额合计, 领用时核销, 流水号 FROM 票据领用记录"),
                 QStringList{"PL-00000001|NULL|2026-04-01|D02|电脑自动|1|NULL|NULL|1"});
        // The line covers all 25 bills from the first number, with a NULL amount.
        QCOMPARE(column("SELECT 领用记录编号, 入库单编号, 领用份数, 起始编号, 金额 FROM 票据领用清单"),
                 QStringList{"PL-00000001|T1|25|00000001|NULL"});
        QCOMPARE(column("SELECT 状态 FROM 票据入库单"), QStringList{"领用"});
        // Once issued, the book is no longer in stock: nothing is written.
        QCOMPARE(directIssue("M1", "T1", 25, "00000001", QDate(2026, 4, 1), now).outcome,
                 DirectIssueResult::NotInStock);
        // The refused second issue adds no record.
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用记录"), QStringList{"1"});
    }

    void failedIssueLeavesNoRecord()
    {
        BookEntry e = entry("1", "2", 2);
        e.automaticNumber = false;
        e.number = QStringLiteral("T1");
        addBook(e);
        // The trigger aborts the insert into the issue lines table, after the record row was sent.
        f->exec("INSERT INTO 票据税控机 (税控机编号, 使用单位, 启用日期) VALUES ('M1', 'D02', '2020-01-01');"
                "CREATE TRIGGER fail BEFORE INSERT ON 票据领用清单 BEGIN SELECT RAISE(ABORT, 'injected'); END;");
        QVERIFY_THROWS_EXCEPTION(Db::DbError, directIssue("M1", "T1", 2, "1", QDate(2026, 4, 1)));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据领用记录"), QStringList{"0"});
        // The record is gone and the book is still 在库, so the record, the line and the state
        // change share one transaction.
        QCOMPARE(column("SELECT 状态 FROM 票据入库单"), QStringList{"在库"});
    }

    // The list reads the group's books of a type through their index, the
    // bill-number search the bills through theirs.
    void listPlans()
    {
        // SQLite's EXPLAIN QUERY PLAN rows carry the step text in column 3. The steps are joined
        // by newlines so one contains check can search them all.
        auto plan = [](const Statement& s) {
            return Db::readRows("EXPLAIN QUERY PLAN " + s.sql, s.values, [](const Db::Query& q) { return q.text(3); })
                .join('\n');
        };
        BookQuery query;
        query.groupId = 1;
        query.typeCode = "03";
        // The index names and their column terms must match SQLite's printed plan exactly, so
        // renaming an index breaks this check.
        QVERIFY(plan(bookListStatement(query)).contains("ix_票据入库单_管理人类型 (管理人ID=? AND 票据类型编号=?)"));
        query.billNumber = "00000001";
        QVERIFY(plan(bookListStatement(query)).contains("ix_票据_票据编号 (票据编号=?)"));
    }

    // A second client holding its numbering transaction makes the first
    // wait; once it commits, the first gets the next number.
    void concurrentNumbers()
    {
        // Opens a separate connection to the fixture's database file with CommandTimeout set to 1,
        // so the blocked write below fails instead of waiting long.
        auto open = [&] {
            auto c = std::make_shared<Db::DbConnection>();
            c->target.kind = Db::Target::SqliteFile;
            c->target.sqlitePath = f->dbPath();
            c->CommandTimeout = 1;
            c->Open();
            return c;
        };
        auto a = open();
        auto b = open();
        // Db::setShared chooses which connection the stock calls use; b numbers its book inside a
        // transaction it keeps open.
        Db::setShared(b);
        auto held = std::make_unique<Db::Transaction>(*b);
        const QString bNumber = addBook(entry("1", "0")).number;
        Db::setShared(a);
        // While b's transaction holds the file, a's numbering cannot proceed and throws DbError.
        QVERIFY_THROWS_EXCEPTION(Db::DbError, addBook(entry("1", "0")));
        // After b commits, a numbers past b's stored book, so the two numbers differ and two
        // distinct books exist.
        held->commit();
        held.reset();
        const QString aNumber = addBook(entry("1", "0")).number;
        QVERIFY(aNumber != bNumber);
        QCOMPARE(column("SELECT COUNT(DISTINCT 入库单编号) FROM 票据入库单"), QStringList{"2"});
    }
};

// QTEST_MAIN supplies main. Including the .moc file is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestRules)
#include "tst_rules.moc"
