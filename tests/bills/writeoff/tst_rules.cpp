// The write-off rules: the book list, the number proposal and the
// confirmation with its all-or-nothing write, over small fixtures.

#include "ScreenTestCase.h"
#include "WriteOffFixture.h"
#include "bills/writeoff/WriteOff.h"

#include <QSqlRecord>
#include <QThread>
#include <QtTest>
#include <atomic>

using namespace TestSupport;
using namespace WriteOff;
using WriteOffFixture::addBook;
using Book = WriteOffFixture::Book;

namespace {

QString figures(const IssuedBook& b)
{
    // Order matters: bookList_data's expected strings such as "A|7|4|2|1|1|1|6.00|1.50" read as
    // name, count, written, voided, unused, unpaid, written off, written amount and unpaid amount,
    // the amounts with two decimals; for A, 4 written + 2 voided + 1 unused make its 7 bills.
    return QStringList{b.book,
                       b.count.text(),
                       QString::number(b.written),
                       QString::number(b.voided),
                       QString::number(b.unused),
                       QString::number(b.unpaid),
                       QString::number(b.writtenOff),
                       b.writtenAmount.text(2),
                       b.unpaidAmount.text(2)}
        .join('|');
}

// Copies the listed figures unchanged, so the TickedBook carries what the list showed at listing
// time; changedMeanwhile relies on these figures going stale when the database changes afterwards.
TickedBook ticked(const IssuedBook& b)
{
    TickedBook t;
    t.lineId = b.lineId;
    t.book = b.book;
    t.count = b.count;
    t.written = b.written;
    t.voided = b.voided;
    t.unused = b.unused;
    t.writtenAmount = b.writtenAmount;
    t.unpaid = b.unpaid;
    t.unpaidAmount = b.unpaidAmount;
    t.writtenOff = b.writtenOff;
    return t;
}

// Every listed book of D1, all types and used or not.
std::vector<TickedBook> listedBooks(Db::DbConnection& conn = Db::shared(), const QString& dept = "D1")
{
    std::vector<TickedBook> out;
    // An empty type and usedUp false is the filter of bookList's "every type" row, so every type
    // and every book with or without unused bills comes back.
    for (const IssuedBook& b : issuedBooks({dept, QString(), false}, conn))
        out.push_back(ticked(b));
    return out;
}

// These header values are what confirmOptions reads back from 票据核销记录 as
// "11|HX00001|D1|2024-06-30|…|U1|1|HX|已用完"; the default number and serial agree with the HX
// prefix, as HX00001 with serial 1.
Confirmation confirmation(std::vector<TickedBook> books, const QString& number = "HX00001", qint64 serial = 1)
{
    Confirmation c;
    c.groupId = 11;
    c.deptCode = "D1";
    c.date = QDate(2024, 6, 30);
    c.reason = "已用完";
    c.user = "U1";
    c.number = number;
    c.serial = serial;
    c.prefix = "HX";
    c.books = std::move(books);
    return c;
}

// Gives each thread of the concurrent tests its own connection to the fixture's SQLite file, owned
// by the caller through the returned pointer, so the two confirmations run as separate database
// clients.
std::unique_ptr<Db::DbConnection> fileConnection(const QString& path)
{
    auto c = std::make_unique<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = path;
    c->Open();
    return c;
}

// Columns whose value differs between two snapshots of one table's rows.
QStringList changedColumns(const QString& table, const QStringList& before)
{
    // Rows are paired with the snapshot by position in ID order, so the table must hold the same
    // rows in both reads; a row past the snapshot meets empty old values and all its non-empty
    // columns count as changed.
    Db::Query q("SELECT * FROM " + table + " ORDER BY ID");
    q.exec();
    QStringList changed;
    int row = 0;
    while (q.next()) {
        // QStringList::value returns an empty string past the end, so a missing snapshot row or
        // column compares as empty rather than failing.
        const QStringList old = before.value(row++).split('|');
        for (int i = 0; i < q.columnCount(); ++i) {
            // A Null is written as "NULL", the form column() gives a Null in the expected lists,
            // so an unchanged Null compares equal to its snapshot.
            const QString now = q.isNull(i) ? "NULL" : q.text(i);
            const QString name = q.raw().record().fieldName(i);
            if (now != old.value(i) && !changed.contains(name))
                changed << name;
        }
    }
    // Sorted so the result can be compared with the fixed lists of confirmOptions_data whatever
    // order the table's columns come in.
    changed.sort();
    return changed;
}

} // namespace

// Each test builds its own Fixture and books through addBook, then checks issuedBooks,
// proposeNumber or confirm against what lands in the tables.
class TestWriteOffRules : public QObject {
    Q_OBJECT

private slots:
    // A has an unused bill, so "used up only" drops it and keeps F and Z; the type "收据" still
    // lists all three, while "二号票" lists none; the books B, C, C2, D and E added in bookList
    // appear in no row.
    void bookList_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("usedUp");
        QTest::addColumn<QStringList>("listed");
        const QString a = "A|7|4|2|1|1|1|6.00|1.50";
        const QString f = "F|3|2|1|0|0|1|3.00|0.00";
        const QString z = "Z|2|2|0|0|0|0|0.20|0.00";
        QTest::newRow("every type") << QString() << false << QStringList{a, f, z};
        QTest::newRow("used up only") << QString() << true << QStringList{f, z};
        QTest::newRow("a name shared with a receipt format") << "收据" << false << QStringList{a, f, z};
        QTest::newRow("another type") << "二号票" << false << QStringList{};
    }
    void bookList()
    {
        QFETCH(QString, type);
        QFETCH(bool, usedUp);
        QFETCH(QStringList, listed);
        Fixture f;
        WriteOffFixture::base(f);
        addBook(f, {"A", "wwpVvuo"});
        addBook(f, {"B", "ww", "D1", "3", "领用", "1.5", true}); // returned
        // C (在库) and C2 (核销) stand in states other than 领用; neither appears in any expected list.
        addBook(f, {"C", "ww", "D1", "3", "在库"});
        addBook(f, {"C2", "ww", "D1", "3", "核销"});
        addBook(f, {"D", ""}); // no bills
        addBook(f, {"E", "ww", "D2"});
        addBook(f, {"F", "wvo"});
        // Z's two written bills at the 0.1 given here make its 0.20 written amount.
        addBook(f, {"Z", "ww", "D1", "Z1", "领用", "0.1"});
        QStringList got;
        for (const IssuedBook& b : issuedBooks({"D1", type, usedUp}))
            got << figures(b);
        QCOMPARE(got, listed);
    }

    void proposal()
    {
        Fixture f;
        // With no record yet there is nothing to propose from, so the optional is empty.
        QVERIFY(!proposeNumber("票据核销记录", "核销日期"));
        f.exec("INSERT INTO 票据核销记录 (核销记录编号, 核销日期, 流水号, 字) VALUES"
               " ('HX00009', '2024-05-01', 9, 'HX'), ('AB00002', '2024-06-01', 2, 'AB'),"
               " ('AB00003', '2024-06-01', 3, 'AB'), ('00004', '2024-06-01', 4, NULL), ('ABX', '2024-01-01', NULL, "
               "'AB');");
        // The latest date is 2024-06-01, and among its records the largest serial is 4 with a Null
        // 字, so the empty prefix is taken and its next serial gives 00005.
        std::optional<Proposal> p = proposeNumber("票据核销记录", "核销日期");
        QVERIFY(p);
        // Latest date, then the largest serial: the empty prefix.
        QCOMPARE(p->number(), QStringLiteral("00005"));
        f.exec("UPDATE 票据核销记录 SET 流水号 = 1 WHERE 核销记录编号 = '00004'");
        // With 00004 moved to serial 1, the latest record with the largest serial is AB00003; AB's
        // largest serial is 3, since ABX has none, giving AB00004.
        QCOMPARE(proposeNumber("票据核销记录", "核销日期")->number(), QStringLiteral("AB00004"));
        // The empty prefix takes a Null 字 and an empty one as one.
        f.exec("INSERT INTO 票据核销记录 (核销记录编号, 核销日期, 流水号, 字) VALUES ('00007', '2024-06-02', 7, '')");
        // 00007 on the newer date is now the latest; its empty 字 joins the Null ones, whose
        // largest serial is 7, so 00008.
        QCOMPARE(proposeNumber("票据核销记录", "核销日期")->number(), QStringLiteral("00008"));
        f.exec(
            "INSERT INTO 票据核销记录 (核销记录编号, 核销日期, 流水号, 字) VALUES ('00010', '2024-01-01', 10, NULL)");
        // The latest record is still 00007, but the prefix's largest serial is taken over every
        // date: 10 from the older 00010 gives 00011.
        QCOMPARE(proposeNumber("票据核销记录", "核销日期")->number(), QStringLiteral("00011"));
        // The serial is padded to five digits in the proposals above; a longer one is kept whole
        // after the prefix.
        QCOMPARE(recordNumber("B", 123456), QStringLiteral("B123456"));
        // The latest record comes from the index of (date, serial) as the
        // statement stands, without a sort, and each largest serial from
        // that of (字, serial), for both kinds of record and either prefix.
        f.exec("INSERT INTO 票据税务注销记录 (注销记录编号, 注销日期, 流水号, 字) VALUES ('ZX00001', '2024-06-01', 1, "
               "'ZX')");
        // Both record tables are checked, each with its own date column.
        for (const auto& [table, date] : {std::pair{"票据核销记录", "核销日期"}, {"票据税务注销记录", "注销日期"}}) {
            QStringList statements;
            Db::setTraceRecorder([&statements](const Db::TraceEvent& e) {
                if (e.kind == Db::TraceEvent::Statement)
                    statements << e.sql;
            });
            proposeNumber(QString::fromUtf8(table), QString::fromUtf8(date));
            // The recorder is cleared before the EXPLAIN queries below, so only proposeNumber's
            // own statements land in the list.
            Db::setTraceRecorder(nullptr);
            // One statement finds the latest record and at least one more finds the largest
            // serial.
            QVERIFY(statements.size() >= 2);
            // The first statement must walk the (date, serial) index, seen as "_流水号" in the plan,
            // with no temporary B-tree that a sort would add.
            const QString plan = column("EXPLAIN QUERY PLAN " + statements[0]).join('\n');
            QVERIFY2(plan.contains("_流水号") && !plan.contains("TEMP B-TREE"),
                     qPrintable(statements[0] + '\n' + plan));
            for (const QString& largest : statements.mid(1)) {
                // A prefix in place of its bound value.
                const QString plan = column("EXPLAIN QUERY PLAN " + QString(largest).replace('?', "'ZX'")).join('\n');
                QVERIFY2(plan.contains("INDEX ix_" + QString::fromUtf8(table) + "_字_流水号 (字=?)"),
                         qPrintable(largest + '\n' + plan));
            }
        }
    }

    // Which columns change, for each choice of the three options.
    void confirmOptions_data()
    {
        // bills, lines and books list the columns changed in 票据, 票据领用清单 and 票据入库单; line is the
        // expected 票据核销 row for A.
        QTest::addColumn<bool>("voidBlank");
        QTest::addColumn<bool>("voidUnpaid");
        QTest::addColumn<bool>("returnBooks");
        QTest::addColumn<QStringList>("bills");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QString>("line");
        const QStringList marked{"作废原因", "作废日期", "核销人", "核销日期"};
        const QStringList writeOff{"核销人", "核销日期"};
        const QStringList returned{"归还日期", "核销日期"};
        // 7 bills: w w p V v u o
        QTest::newRow("none") << false << false << false << writeOff << QStringList{} << QStringList{}
                              << "A|6|4|2|1|6|1|1.5";
        QTest::newRow("return") << false << false << true << writeOff << returned << QStringList{"状态"}
                                << "A|6|4|2|1|6|1|1.5";
        QTest::newRow("void blank") << true << false << false << marked << QStringList{} << QStringList{}
                                    << "A|7|4|2|1|6|1|1.5";
        QTest::newRow("all") << true << true << true << marked << returned << QStringList{"状态"}
                             << "A|7|4|2|1|6|1|1.5";
    }
    void confirmOptions()
    {
        QFETCH(bool, voidBlank);
        QFETCH(bool, voidUnpaid);
        QFETCH(bool, returnBooks);
        QFETCH(QStringList, bills);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, books);
        QFETCH(QString, line);
        Fixture f;
        WriteOffFixture::base(f);
        addBook(f, {"A", "wwpVvuo"});
        // K has written and unused bills, so any change outside A would show in the column lists.
        addBook(f, {"K", "wu"}); // not ticked: never touched
        // Snapshots are taken before listing and confirming, so changedColumns sees every column
        // that confirm touches.
        const QStringList billsBefore = column("SELECT * FROM 票据 ORDER BY ID");
        const QStringList linesBefore = column("SELECT * FROM 票据领用清单 ORDER BY ID");
        const QStringList booksBefore = column("SELECT * FROM 票据入库单 ORDER BY ID");
        std::vector<TickedBook> all = listedBooks();
        // Only A is ticked; the expected line beginning "A|" shows all[0] is A.
        Confirmation c = confirmation({all[0]});
        c.voidBlank = voidBlank;
        c.voidUnpaid = voidUnpaid;
        c.returnBooks = returnBooks;
        const ConfirmResult r = confirm(c);
        QCOMPARE(r.status, ConfirmResult::Done);
        QCOMPARE(changedColumns("票据", billsBefore), bills);
        QCOMPARE(changedColumns("票据领用清单", linesBefore), lines);
        QCOMPARE(changedColumns("票据入库单", booksBefore), books);
        QCOMPARE(
            column("SELECT 入库单编号, 核销份数, 开票份数, 作废份数, 未用份数, 开票金额合计, 预开份数, 预开金额合计"
                   " FROM 票据核销"),
            QStringList{line});
        // The earlier voided bills keep their date and reason (one written
        // out before is marked as written off always, the other when blanks
        // are voided); the bill written off before keeps its mark.
        QCOMPARE(column("SELECT 票据编号, 作废日期, 作废原因, 核销日期, 核销人 FROM 票据 WHERE 入库单编号 = 'A'"
                        " AND 票据编号 IN ('0004', '0005', '0007') ORDER BY 票据编号"),
                 (QStringList{"0004|2024-01-07|填错|2024-06-30|U1",
                              voidBlank ? "0005|2024-01-07|填错|2024-06-30|U1" : "0005|2024-01-07|填错|NULL|NULL",
                              "0007|NULL|NULL|2024-01-08|U0"}));
        // Bill 0003 is voided only when unpaid bills are, 0006 only when blanks are, each with
        // reason 核销时作废 and the confirmation's date.
        QCOMPARE(column("SELECT 作废日期, 作废原因 FROM 票据 WHERE 入库单编号 = 'A' AND 票据编号 IN ('0003', '0006')"
                        " ORDER BY 票据编号"),
                 (QStringList{voidUnpaid ? "2024-06-30|核销时作废" : "NULL|NULL",
                              voidBlank ? "2024-06-30|核销时作废" : "NULL|NULL"}));
        // The header sums the ticked books: one book, 4 written, 2 voided, 1 unused, 1 pre-issued,
        // amounts 6 and 1.5, and the two option flags as 1 or 0.
        QCOMPARE(
            column("SELECT 管理人ID, 核销记录编号, 核销部门代号, 核销日期, 核销数量, 已开数量, 作废数量, 未用数,"
                   " 预开数量, 开票金额, 预开金额, 空白作废, 预开作废, 核销人, 流水号, 字, 核销说明 FROM 票据核销记录"),
            QStringList{QString("11|HX00001|D1|2024-06-30|1|4|2|1|1|6|1.5|%1|%2|U1|1|HX|已用完")
                            .arg(voidBlank ? 1 : 0)
                            .arg(voidUnpaid ? 1 : 0)});
    }

    // 份数 50: 40 written (5 of them unpaid pre-issued), 2 voided, 8 unused.
    void countWithBothOptions()
    {
        // A has 35 + 5 = 40 written, 2 voided and 8 unused, 50 in all; B adds two written bills at
        // 0.1.
        Fixture f;
        WriteOffFixture::base(f);
        addBook(f, {"A", QString(35, 'w') + QString(5, 'p') + "vv" + QString(8, 'u')});
        addBook(f, {"B", "ww", "D1", "3", "领用", "0.1"});
        Confirmation c = confirmation(listedBooks());
        c.voidBlank = c.voidUnpaid = true;
        QCOMPARE(confirm(c).status, ConfirmResult::Done);
        // With both options every bill of A counts, so 核销份数 is its whole 50.
        QCOMPARE(column("SELECT 入库单编号, 核销份数 FROM 票据核销 ORDER BY 入库单编号"), (QStringList{"A|50", "B|2"}));
        // 42 = 40 + 2 written over both books, and 60.2 is A's 60 plus B's 0.2.
        QCOMPARE(column("SELECT 核销数量, 已开数量, 作废数量, 未用数, 预开数量, 开票金额, 预开金额 FROM 票据核销记录"),
                 QStringList{"2|42|2|8|5|60.2|7.5"});
    }

    // Header sums past the money range are refused, nothing written.
    void sumsOutOfRange()
    {
        Fixture f;
        WriteOffFixture::base(f);
        // Each book's two bills at 450000000000000 give 900000000000000 per book, asserted below;
        // the two books together make 1800000000000000 in the header.
        addBook(f, {"A", "ww", "D1", "3", "领用", "450000000000000"});
        addBook(f, {"B", "ww", "D1", "3", "领用", "450000000000000"});
        const std::vector<TickedBook> books = listedBooks();
        QCOMPARE(books.size(), size_t(2));
        QCOMPARE(books[0].writtenAmount, StoredMoney(Money::fromInt(900000000000000)));
        const QStringList before = column("SELECT * FROM 票据 ORDER BY ID");
        const ConfirmResult r = confirm(confirmation(books));
        // The refusal comes before any write: no record, no line, and every bill row unchanged.
        QCOMPARE(r.status, ConfirmResult::Failed);
        QCOMPARE(r.error, QStringLiteral("金额超出范围，未保存！"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据核销记录"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据核销"), QStringList{"0"});
        QCOMPARE(column("SELECT * FROM 票据 ORDER BY ID"), before);
    }

    // A bill amount that is no amount (only another program writes one
    // into the embedded file): the book's sums show empty, never 0, and
    // the write-off is refused before anything is written.
    void unreadableAmountRefused()
    {
        Fixture f;
        WriteOffFixture::base(f);
        addBook(f, {"A", "wwp", "D1", "3", "领用", "'abc'"});
        addBook(f, {"B", "ww"});
        // A's three bills read as all written with one unpaid, and both amounts print empty.
        QCOMPARE(figures(issuedBooks({"D1", QString(), false}).at(0)), QStringLiteral("A|3|3|0|0|1|0||"));
        const QStringList before = WriteOffFixture::snapshot();
        const ConfirmResult r = confirm(confirmation(listedBooks()));
        QCOMPARE(r.status, ConfirmResult::BadAmount);
        QCOMPARE(r.error, QStringLiteral("金额“abc”无法识别，本次核销未保存"));
        // A BadAmount refusal leaves the whole fixture as it was, B included.
        QCOMPARE(WriteOffFixture::snapshot(), before);
    }

    void numbering_data()
    {
        // stored is the written "number|serial|字"; HX00006 and HX00007 already exist before each
        // row runs.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("stored");
        QTest::newRow("free") << "HX00007"
                              << "HX"
                              << "HX00007|7|HX";
        QTest::newRow("typed and free") << "任意号"
                                        << "HX"
                                        << "任意号|7|HX";
        // HX00006 stays taken, so the record moves past HX's largest serial 7 to HX00008 with
        // serial 8.
        QTest::newRow("taken") << "HX00006"
                               << "HX"
                               << "HX00008|8|HX";
        // An empty prefix is stored as a Null 字.
        QTest::newRow("empty prefix") << "00007"
                                      << ""
                                      << "00007|7|NULL";
        QTest::newRow("Chinese prefix") << "核销00007"
                                        << "核销"
                                        << "核销00007|7|核销";
    }
    void numbering()
    {
        QFETCH(QString, shown);
        QFETCH(QString, prefix);
        QFETCH(QString, stored);
        Fixture f;
        WriteOffFixture::base(f);
        addBook(f, {"A", "ww"});
        f.exec("INSERT INTO 票据核销记录 (核销记录编号, 流水号, 字) VALUES ('HX00006', 6, 'HX'), ('HX00007', 7, 'HX')");
        // Frees the shown number, except in the "taken" row where 'x' matches nothing; "任意号" and
        // "00007" match no row either, and the "typed and free" row shows 任意号 stored with serial 7
        // beside HX00007.
        f.exec("DELETE FROM 票据核销记录 WHERE 核销记录编号 = '" + (shown == "HX00006" ? QString("x") : shown) + "'");
        Confirmation c = confirmation(listedBooks(), shown, shown == "HX00006" ? 6 : 7);
        c.prefix = prefix;
        const ConfirmResult r = confirm(c);
        QCOMPARE(r.status, ConfirmResult::Done);
        // The seeded records have no date, so this picks only the one confirm wrote.
        QCOMPARE(column("SELECT 核销记录编号, 流水号, 字 FROM 票据核销记录 WHERE 核销日期 IS NOT NULL"),
                 QStringList{stored});
        // r.number reports the number actually stored, HX00008 rather than the shown HX00006 in
        // the "taken" row.
        QCOMPARE(r.number, stored.section('|', 0, 0));
    }

    // An emptied box takes the proposal's own serial while it is free,
    // the next free one otherwise; blanks count as empty.
    void emptyNumber_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("serial");
        QTest::addColumn<QString>("stored");
        QTest::newRow("emptied, proposal free") << "" << qint64(8) << "HX00008|8|HX";
        QTest::newRow("blanks, proposal free") << "   " << qint64(8) << "HX00008|8|HX";
        // Serial 7 belongs to HX00007, so the next free serial 8 is used.
        QTest::newRow("emptied, proposal taken") << "" << qint64(7) << "HX00008|8|HX";
    }
    void emptyNumber()
    {
        QFETCH(QString, shown);
        QFETCH(qint64, serial);
        QFETCH(QString, stored);
        Fixture f;
        WriteOffFixture::base(f);
        addBook(f, {"A", "ww"});
        f.exec("INSERT INTO 票据核销记录 (核销记录编号, 流水号, 字) VALUES ('HX00006', 6, 'HX'), ('HX00007', 7, 'HX')");
        const ConfirmResult r = confirm(confirmation(listedBooks(), shown, serial));
        QCOMPARE(r.status, ConfirmResult::Done);
        QCOMPARE(column("SELECT 核销记录编号, 流水号, 字 FROM 票据核销记录 WHERE 核销日期 IS NOT NULL"),
                 QStringList{stored});
    }

    void changedMeanwhile_data()
    {
        QTest::addColumn<QString>("change");
        // Each change touches only B after it was listed: its line returned, its state, an unused
        // bill written, or its line deleted.
        QTest::newRow("returned") << "UPDATE 票据领用清单 SET 归还日期 = '2024-02-01' WHERE 入库单编号 = 'B'";
        QTest::newRow("state") << "UPDATE 票据入库单 SET 状态 = '在库' WHERE 入库单编号 = 'B'";
        QTest::newRow("bill written")
            << "UPDATE 票据 SET 开票日期 = '2024-02-01' WHERE 入库单编号 = 'B' AND 开票日期 IS NULL";
        QTest::newRow("line gone") << "DELETE FROM 票据领用清单 WHERE 入库单编号 = 'B'";
    }
    void changedMeanwhile()
    {
        QFETCH(QString, change);
        Fixture f;
        WriteOffFixture::base(f);
        addBook(f, {"A", "ww"});
        addBook(f, {"B", "wu"});
        const std::vector<TickedBook> books = listedBooks();
        // The books were listed before the change, so their ticked figures no longer match the
        // database.
        f.exec(change);
        const QStringList before = WriteOffFixture::snapshot();
        const ConfirmResult r = confirm(confirmation(books));
        QCOMPARE(r.status, ConfirmResult::Changed);
        // A is unchanged, and the refusal names only B, with nothing written.
        QCOMPARE(r.book, QStringLiteral("B"));
        QCOMPARE(WriteOffFixture::snapshot(), before);
    }

    void atomicity()
    {
        Fixture f;
        WriteOffFixture::base(f);
        for (const char* n : {"A", "B", "C", "D"})
            addBook(f, {n, "wwu"});
        // The trigger aborts the third insert into 票据核销, after two lines have already gone in
        // within the same confirmation.
        f.exec("CREATE TRIGGER third_line BEFORE INSERT ON 票据核销 WHEN (SELECT COUNT(*) FROM 票据核销) >= 2"
               " BEGIN SELECT RAISE(ABORT, '第三行写入失败'); END;");
        const std::vector<TickedBook> books = listedBooks();
        const QStringList before = WriteOffFixture::snapshot();
        Confirmation c = confirmation(books);
        c.voidBlank = true;
        const ConfirmResult r = confirm(c);
        QCOMPARE(r.status, ConfirmResult::Failed);
        QVERIFY2(r.error.contains("第三行写入失败"), qPrintable(r.error));
        // Those two lines, the header and the voided blanks are all rolled back together.
        QCOMPARE(WriteOffFixture::snapshot(), before);
        f.exec("DROP TRIGGER third_line");
        // Retrying the same Confirmation with HX00001 succeeds, so the failed attempt kept neither
        // the number nor any book's state.
        QCOMPARE(confirm(c).status, ConfirmResult::Done);
        QCOMPARE(column("SELECT COUNT(*), COUNT(DISTINCT 入库单编号) FROM 票据核销"), QStringList{"4|4"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据核销记录"), QStringList{"1"});
    }

    void thousandAndOneBooks()
    {
        Fixture f;
        WriteOffFixture::base(f);
        // Builds 1001 books K1…K1001 of two bills each, one written for 2 and paid, one blank, all
        // on the one D1 issue R.
        f.exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 份数, 状态)"
               " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001)"
               " SELECT 'K' || i, '3', 2, '领用' FROM n;"
               "INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 收款日期)"
               " SELECT 入库单编号, '1', 2, '2024-01-05', '2024-01-05' FROM 票据入库单;"
               "INSERT INTO 票据 (入库单编号, 票据编号) SELECT 入库单编号, '2' FROM 票据入库单;"
               "INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号) VALUES ('R', '2024-01-02', 'D1');"
               "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) SELECT 'R', 入库单编号 FROM 票据入库单;");
        Confirmation c = confirmation(listedBooks());
        QCOMPARE(c.books.size(), size_t(1001));
        c.voidBlank = true;
        QCOMPARE(confirm(c).status, ConfirmResult::Done);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据核销"), QStringList{"1001"});
        // 2002 = 1001 books × 2 for the written amount; with blanks voided, all 2002 bills are
        // dated as written off.
        QCOMPARE(column("SELECT 核销数量, 已开数量, 未用数, 开票金额 FROM 票据核销记录"),
                 QStringList{"1001|1001|1001|2002"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据 WHERE 核销日期 = '2024-06-30'"), QStringList{"2002"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单 WHERE 状态 = '在库'"), QStringList{"1001"});
    }

    // Two connections to one file confirming at the same moment.
    void concurrentSameBook()
    {
        Fixture f;
        WriteOffFixture::base(f);
        addBook(f, {"A", "ww"});
        const std::vector<TickedBook> books = listedBooks();
        // Counters are atomic since both threads add to them; changedBook is written only by the
        // thread that gets Changed.
        std::atomic<int> done{0}, changed{0};
        QString changedBook;
        auto work = [&] {
            auto conn = fileConnection(f.dbPath());
            const ConfirmResult r = confirm(confirmation(books), *conn);
            if (r.status == ConfirmResult::Done)
                ++done;
            if (r.status == ConfirmResult::Changed) {
                ++changed;
                changedBook = r.book;
            }
        };
        QThread* t1 = QThread::create(work);
        QThread* t2 = QThread::create(work);
        t1->start();
        t2->start();
        // The 60-second bound keeps a lock that never frees from hanging the test.
        QVERIFY(t1->wait(60000) && t2->wait(60000));
        delete t1;
        delete t2;
        // Exactly one confirmation wins; the other sees book A already taken and reports it as
        // changed.
        QCOMPARE(done.load(), 1);
        QCOMPARE(changed.load(), 1);
        QCOMPARE(changedBook, QStringLiteral("A"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据核销记录"), QStringList{"1"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据核销"), QStringList{"1"});
    }

    // Many confirmations of different books under one shown number: every
    // record gets its own number.
    void concurrentNumbers()
    {
        Fixture f;
        WriteOffFixture::base(f);
        // 200 books of one written, paid bill each, all issued to D1, so each confirmation carries
        // one book.
        f.exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 份数, 状态)"
               " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
               " SELECT 'K' || i, '3', 1, '领用' FROM n;"
               "INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 收款日期)"
               " SELECT 入库单编号, '1', 2, '2024-01-05', '2024-01-05' FROM 票据入库单;"
               "INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号) VALUES ('R', '2024-01-02', 'D1');"
               "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) SELECT 'R', 入库单编号 FROM 票据入库单;");
        const std::vector<TickedBook> books = listedBooks();
        std::atomic<int> failures{0};
        // Every confirmation shows HX00001 with serial 1, so each one after the first must find
        // its own free number while the other thread writes.
        auto work = [&](int half) {
            auto conn = fileConnection(f.dbPath());
            // half 0 takes the even indices and half 1 the odd ones, so every book is confirmed
            // exactly once.
            for (size_t i = half; i < books.size(); i += 2)
                if (confirm(confirmation({books[i]}), *conn).status != ConfirmResult::Done)
                    ++failures;
        };
        QThread* t1 = QThread::create(work, 0);
        QThread* t2 = QThread::create(work, 1);
        t1->start();
        t2->start();
        // The longer bound allows for 200 write transactions contending for one file.
        QVERIFY(t1->wait(300000) && t2->wait(300000));
        delete t1;
        delete t2;
        QCOMPARE(failures.load(), 0);
        // 200 distinct numbers running from HX00001 to HX00200 leave no number used twice.
        QCOMPARE(column("SELECT COUNT(*), COUNT(DISTINCT 核销记录编号), MIN(核销记录编号), MAX(核销记录编号)"
                        " FROM 票据核销记录"),
                 QStringList{"200|200|HX00001|HX00200"});
        QCOMPARE(column("SELECT COUNT(DISTINCT 入库单编号) FROM 票据核销"), QStringList{"200"});
    }
};

QTEST_MAIN(TestWriteOffRules)
#include "tst_rules.moc"
