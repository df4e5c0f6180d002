// Bonus payment without the screen: the unpaid slips, the payment list with
// the employees' cards, confirmation in card and cash mode, numbering,
// failures that leave nothing, two workstations, the history queries and
// the two workbooks read back.

#include "ScreenTestCase.h"
#include "XlsxFixture.h"
#include "XlsxReader.h"
#include "payroll/BonusSlips.h"
#include "payroll/BonusWorkbooks.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace Payroll;
using TestSupport::column;
using TestSupport::Fixture;

namespace {

// Passed as BonusPayment::today; confirmation writes it into 财务发放日期 (confirmCardMode expects
// 2024-03-15 there), while payDate, 2024-03-10, goes to 发放日期, so each date can be told apart.
const QDate today(2024, 3, 15);

// Slips: B1 and B2 payable (E1 on both, E2 under two names on B2), B3
// returned, B4 not agreed, B5 not approved, B6 paid. Cards: E1 two, E2 none.
const char* slipFixture = R"(
INSERT INTO 员工档案 (工号, 姓名, 员工类别, 身份证号码) VALUES ('E1', '甲', '正式员工', '31010119850101001X'), ('007', '丙', NULL, NULL);
INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '一部');
INSERT INTO 工资项目 (项目编号, 项目名称) VALUES ('J1', '绩效奖');
INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('6602', '办公费');
INSERT INTO 奖金单 (编号, 标题, 制单部门, 日期, 退回, 同意, 审批日期, 财务发放日期) VALUES
 ('B2', '二', 'D1', '2024-03-02', 0, 1, '2024-03-05', NULL), ('B1', '一', 'D1', '2024-03-01', 0, 1, '2024-03-05', NULL),
 ('B3', '三', 'D1', '2024-03-01', 1, 1, '2024-03-05', NULL), ('B4', '四', 'D1', '2024-03-01', 0, 0, '2024-03-05', NULL),
 ('B5', '五', 'D1', '2024-03-01', 0, 1, NULL, NULL), ('B6', '六', 'D1', '2024-03-01', 0, 1, '2024-03-05', '2024-03-06');
INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 姓名, 金额) VALUES
 ('B1', 'E1', '甲', 100.5), ('B2', 'E1', '甲', 200), ('B2', 'E2', '乙', 10), ('B2', 'E2', '乙二', 20), ('B1', '007', '丙', 1200);
INSERT INTO 银行卡设置 (员工编号, 银行, 卡号) VALUES ('E1', 'b1', 'c1'), ('E1', 'b2', 'c2'), ('007', '工行', '0012345678901234567');
)";

// Flattens each row into one pipe-joined string so a whole list is checked in one QCOMPARE; cardId
// becomes 0 or 1 because only whether a card was found matters. The cards text itself holds pipes
// between cards, so E1's line "…|b1;c1|b2;c2|1|1" has one field more than the others.
QStringList listTexts(const std::vector<BonusRow>& rows)
{
    QStringList out;
    for (const BonusRow& r : rows)
        out << QStringList{r.employee,
                           r.name,
                           r.amount.text(2),
                           r.bank,
                           r.card,
                           r.cards,
                           QString::number(r.cardId != 0),
                           QString::number(r.cardMark)}
                   .join('|');
    return out;
}

// Rows come straight from readPaymentList, so tests index p.rows by its order: for B1 and B2 that
// is 007, E1, E2 乙, E2 乙二; for B2 alone it is E1, E2 乙, E2 乙二.
BonusPayment payment(const QStringList& slips, const QString& mode = QStringLiteral("银行卡"))
{
    BonusPayment p;
    p.slips = slips;
    p.rows = readPaymentList(slips);
    p.payDate = QDate(2024, 3, 10);
    p.today = today;
    p.handler = QStringLiteral("张伟");
    p.mode = mode;
    return p;
}

// A connection of its own to the fixture's file, so each thread writes like a separate workstation
// instead of sharing the test's connection.
std::unique_ptr<Db::DbConnection> sqliteConnection(const QString& path)
{
    auto c = std::make_unique<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = path;
    c->Open();
    return c;
}

} // namespace

class TestBonus : public QObject {
    Q_OBJECT

private slots:
    void unpaidSlipsAndList()
    {
        Fixture f;
        f.exec(slipFixture);
        QStringList slips;
        // Only B1 and B2 come back: B3 is returned, B4 not agreed, B5 has no approval date and B6
        // is already paid. B1 comes first though it was inserted after B2.
        for (const UnpaidSlip& s : readUnpaidSlips())
            slips << s.text + "=" + s.key;
        QCOMPARE(slips, (QStringList{"B1 [一]=B1!一!D1!2024/3/1", "B2 [二]=B2!二!D1!2024/3/2"}));
        // One row per employee and name; the first stored card by ID, all
        // of them in the hidden text; no card, no mark.
        QCOMPARE(listTexts(readPaymentList({"B1", "B2"})),
                 (QStringList{"007|丙|1200.00|工行|0012345678901234567|工行;0012345678901234567|1|1",
                              "E1|甲|300.50|b1|c1|b1;c1|b2;c2|1|1", "E2|乙|10.00||||0|0", "E2|乙二|20.00||||0|0"}));
        // No slips gives an empty list, not an error.
        QVERIFY(readPaymentList({}).empty());
    }

    // A card is found for its employee whatever the case of the number's
    // letters on the slip or the card.
    void cardsWhateverTheCase()
    {
        Fixture f;
        f.exec(slipFixture);
        // 'e5' on the slip meets a card stored under 'E5', and 'E6' on the slip meets one stored
        // under 'e6'; the row keeps the slip's spelling of the code.
        f.exec("INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 姓名, 金额) VALUES ('B1', 'e5', '戊', 1), ('B1', 'E6', "
               "'己', 2);"
               " INSERT INTO 银行卡设置 (员工编号, 银行, 卡号) VALUES ('E5', 'b5', 'c5'), ('e6', 'b6', 'c6');");
        const QStringList rows = listTexts(readPaymentList({"B1"}));
        QVERIFY2(rows.contains("e5|戊|1.00|b5|c5|b5;c5|1|1"), qPrintable(rows.join('\n')));
        QVERIFY2(rows.contains("E6|己|2.00|b6|c6|b6;c6|1|1"), qPrintable(rows.join('\n')));
    }

    // More slips than one IN list takes (the server refuses more than
    // 2,100 values): read 500 slips at a time, the lists come out as one
    // statement would give them, sums added up and rows in order.
    void manySlips()
    {
        Fixture f;
        f.exec(slipFixture);
        // The S slips have no 奖金单 rows, yet their lines are still read, so the payment list does
        // not check slip status. E1 gets 600 × 1 + 300.5 = 900.50, and S600 adds one more line,
        // for E3.
        f.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
               " INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 姓名, 金额) SELECT 'S' || i, 'E1', '甲', 1 FROM n;"
               " INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 姓名, 金额) VALUES ('S600', 'E3', '丁', 5);");
        QStringList slips;
        for (int i = 1; i <= 600; ++i)
            slips << QStringLiteral("S%1").arg(i);
        slips << "B1"
              << "B2";
        // recorded is what largestInList inspects below, so it has to exist before the reads.
        Db::ValueRecorder recorded;
        QCOMPARE(listTexts(readPaymentList(slips)),
                 (QStringList{"007|丙|1200.00|工行|0012345678901234567|工行;0012345678901234567|1|1",
                              "E1|甲|900.50|b1|c1|b1;c1|b2;c2|1|1", "E2|乙|10.00||||0|0", "E2|乙二|20.00||||0|0",
                              "E3|丁|5.00||||0|0"}));
        QStringList employees;
        for (const PaidEmployee& row : readDetailedList(slips))
            employees << row.employee;
        // 606 lines = 600 S lines + E3's line + 2 on B1 + 3 on B2, each listed with no merging.
        QCOMPARE(employees.size(), 606);
        // Lines come back in the order they were inserted, across the batches: B1 E1, B2 E1, B2 E2
        // twice, B1 007, then the S lines, and E3 last.
        QCOMPARE(employees.mid(0, 6), (QStringList{"E1", "E1", "E2", "E2", "007", "E1"}));
        QCOMPARE(employees.last(), QStringLiteral("E3"));
        // 602 slips split as 500 + 102, so the largest list seen is exactly the batch size.
        QCOMPARE(TestSupport::largestInList(recorded), 500);
    }

    void confirmCardMode()
    {
        Fixture f;
        f.exec(slipFixture);
        BonusPayment p = payment({"B1", "B2"});
        // E1 changed its shown card, E2 typed a new one with a quote.
        p.rows[1].bank = "新行";
        p.rows[1].card = "c9";
        p.rows[1].cardMark = false;
        // The quotes must reach the tables unchanged; the card table and the list both expect
        // b'3/c'3.
        p.rows[2].bank = "b'3";
        p.rows[2].card = "c'3";
        // A second new card for the same employee E2 is stored too, as ID 5.
        p.rows[3].bank = "b4";
        p.rows[3].card = "c4";
        p.saveCards = true;
        const BonusResult r = confirmBonusPayment(p);
        QCOMPARE(r.kind, BonusResult::Done);
        // With no batch stored, the serial starts at 1 and is padded to eight digits after the
        // year.
        QCOMPARE(r.number, QStringLiteral("JF-2024-00000001"));
        QCOMPARE(column("SELECT ID, 员工编号, 银行, 卡号 FROM 银行卡设置 ORDER BY ID"),
                 (QStringList{"1|E1|新行|c9", "2|E1|b2|c2", "3|007|工行|0012345678901234567", "4|E2|b'3|c'3",
                              "5|E2|b4|c4"}));
        QCOMPARE(column("SELECT 发放编号, 发放日期, 经办人, 支付方式, 流水号 FROM 奖金出纳记录"),
                 QStringList{"JF-2024-00000001|2024-03-10|张伟|银行卡|1"});
        QCOMPARE(column("SELECT 奖金单编号 FROM 奖金出纳记录详细 ORDER BY ID"), (QStringList{"B1", "B2"}));
        // Both slips are stamped with today, not with the pay date of 03-10.
        QCOMPARE(column("SELECT 编号, 财务发放日期 FROM 奖金单 WHERE 编号 IN ('B1', 'B2') ORDER BY 编号"),
                 (QStringList{"B1|2024-03-15", "B2|2024-03-15"}));
        // The list carries the cards as confirmed, not the ones read at listing; 300.50 is stored
        // as the number 300.5.
        QCOMPARE(column("SELECT 员工编号, 姓名, 金额, 银行, 卡号 FROM 奖金出纳记录清单 ORDER BY ID"),
                 (QStringList{"007|丙|1200|工行|0012345678901234567", "E1|甲|300.5|新行|c9", "E2|乙|10|b'3|c'3",
                              "E2|乙二|20|b4|c4"}));
    }

    // E1's shown card changed to the other card E1 already has: paid, and
    // that card is not stored a second time.
    void cardChangedToAnotherOwnCard()
    {
        Fixture f;
        f.exec(slipFixture);
        BonusPayment p = payment({"B1"});
        // b2/c2 is E1's existing card ID 2; the expected table shows ID 1 keeps b1/c1, so the
        // earlier card is neither overwritten nor duplicated.
        p.rows[1].bank = "b2";
        p.rows[1].card = "c2";
        p.rows[1].cardMark = false;
        p.saveCards = true;
        const BonusResult r = confirmBonusPayment(p);
        QVERIFY2(r.kind == BonusResult::Done, qPrintable(r.message()));
        QCOMPARE(column("SELECT ID, 员工编号, 银行, 卡号 FROM 银行卡设置 ORDER BY ID"),
                 (QStringList{"1|E1|b1|c1", "2|E1|b2|c2", "3|007|工行|0012345678901234567"}));
        QCOMPARE(column("SELECT 卡号 FROM 奖金出纳记录清单 WHERE 员工编号 = 'E1'"), QStringList{"c2"});
    }

    void confirmWithoutSavingCards_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("card mode, No") << "银行卡";
        QTest::newRow("cash mode") << "现金";
    }

    void confirmWithoutSavingCards()
    {
        QFETCH(QString, mode);
        Fixture f;
        f.exec(slipFixture);
        // Without saveCards set, both rows of the data table must leave the card table alone.
        BonusPayment p = payment({"B2"}, mode);
        // rows[1] is E2 乙, who has no card: the typed number is paid with a NULL bank but not
        // stored. E1 keeps b1/c1 in the list even in cash mode.
        p.rows[1].card = "typed";
        p.rows[1].cardMark = false;
        QCOMPARE(confirmBonusPayment(p).kind, BonusResult::Done);
        QCOMPARE(column("SELECT COUNT(*) FROM 银行卡设置"), QStringList{"3"});
        QCOMPARE(column("SELECT 银行, 卡号 FROM 奖金出纳记录清单 ORDER BY ID"),
                 (QStringList{"b1|c1", "NULL|typed", "NULL|NULL"}));
        QCOMPARE(column("SELECT 支付方式 FROM 奖金出纳记录"), QStringList{mode});
    }

    void numbering_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("number");
        QTest::newRow("first") << ""
                               << "JF-2024-00000001";
        // The serial follows the largest stored 流水号 whatever its year, so 41 from 2021 gives 42 in
        // 2024.
        QTest::newRow("after 41 of another year") << "('JF-2021-00000041', 41)"
                                                  << "JF-2024-00000042";
        // JF-2024-00000042 is already stored without a serial, so the next free number, 43, is
        // used.
        QTest::newRow("a taken number is skipped") << "('JF-2023-00000041', 41), ('JF-2024-00000042', NULL)"
                                                   << "JF-2024-00000043";
    }

    void numbering()
    {
        QFETCH(QString, stored);
        QFETCH(QString, number);
        Fixture f;
        f.exec(slipFixture);
        // The empty row means no batch is stored before paying.
        if (!stored.isEmpty())
            f.exec("INSERT INTO 奖金出纳记录 (发放编号, 流水号) VALUES " + stored);
        const BonusResult r = confirmBonusPayment(payment({"B1"}, "现金"));
        QCOMPARE(r.number, number);
    }

    void failuresLeaveNothing()
    {
        Fixture f;
        f.exec(slipFixture);
        BonusPayment p = payment({"B1", "B2"});
        // rows[2] is E2 乙; a new card to save makes a half-written payment visible in the card
        // table.
        p.rows[2].card = "new";
        p.rows[2].cardMark = false;
        p.saveCards = true;
        // B2 paid elsewhere after the list was read: refused as Taken, before anything is written.
        f.exec("UPDATE 奖金单 SET 财务发放日期 = '2024-03-14' WHERE 编号 = 'B2'");
        const BonusResult taken = confirmBonusPayment(p);
        QCOMPARE(taken.kind, BonusResult::Taken);
        QCOMPARE(taken.message(), QStringLiteral("奖金单 B2 已被退回或支付，本次支付未保存"));
        // The trigger aborts on the last list line, 乙二, after the batch, its slips and the earlier
        // lines have been inserted in the same confirmation, so the counts below prove those are
        // undone too.
        f.exec("UPDATE 奖金单 SET 财务发放日期 = NULL WHERE 编号 = 'B2';"
               "CREATE TRIGGER boom BEFORE INSERT ON 奖金出纳记录清单 WHEN NEW.姓名 = '乙二'"
               " BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
        const BonusResult failed = confirmBonusPayment(p);
        QCOMPARE(failed.kind, BonusResult::Failed);
        QVERIFY(failed.message().startsWith(QStringLiteral("支付失败，本次支付未保存：")));
        for (const char* table : {"奖金出纳记录", "奖金出纳记录详细", "奖金出纳记录清单"})
            QCOMPARE(column(QString("SELECT COUNT(*) FROM ") + table), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 银行卡设置"), QStringList{"3"});
        // Only B6, paid in the fixture, has a pay date; B1 was not stamped either.
        QCOMPARE(column("SELECT COUNT(*) FROM 奖金单 WHERE 财务发放日期 IS NOT NULL"), QStringList{"1"});
    }

    // A line whose stored amount is no amount (only another program writes
    // one into the embedded file) leaves its row's amount empty, never 0,
    // and the payment is refused before anything is written.
    void unreadableAmountRefused()
    {
        Fixture f;
        f.exec(slipFixture);
        // SQLite keeps text that does not read as a number in a numeric column, so the line can
        // hold 'abc'.
        f.exec("UPDATE 奖金单详细 SET 金额 = 'abc' WHERE 奖金单编号 = 'B2' AND 员工编号 = 'E1'");
        BonusPayment p = payment({"B1", "B2"});
        // E1's amount stays empty rather than 100.50: the unreadable 200 is not dropped from the
        // sum.
        QCOMPARE(listTexts(p.rows).at(1), QStringLiteral("E1|甲||b1|c1|b1;c1|b2;c2|1|1"));
        p.saveCards = true;
        p.rows[2].card = "new";
        p.rows[2].cardMark = false;
        // Refused as BadAmount even with a card to save, and the message quotes the stored text.
        const BonusResult r = confirmBonusPayment(p);
        QCOMPARE(r.kind, BonusResult::BadAmount);
        QCOMPARE(r.message(), QStringLiteral("金额“abc”无法识别，本次支付未保存"));
        for (const char* table : {"奖金出纳记录", "奖金出纳记录详细", "奖金出纳记录清单"})
            QCOMPARE(column(QString("SELECT COUNT(*) FROM ") + table), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 银行卡设置"), QStringList{"3"});
        QCOMPARE(column("SELECT COUNT(*) FROM 奖金单 WHERE 财务发放日期 IS NOT NULL"), QStringList{"1"});
    }

    // A slip returned, disagreed or unapproved after it was listed is not
    // paid: the whole payment is refused and nothing is written.
    void withdrawnSinceListing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("returned") << "UPDATE 奖金单 SET 退回 = 1 WHERE 编号 = 'B2'";
        QTest::newRow("no longer agreed") << "UPDATE 奖金单 SET 同意 = 0 WHERE 编号 = 'B2'";
        QTest::newRow("approval withdrawn") << "UPDATE 奖金单 SET 审批日期 = NULL WHERE 编号 = 'B2'";
        QTest::newRow("paid") << "UPDATE 奖金单 SET 财务发放日期 = '2024-03-14' WHERE 编号 = 'B2'";
    }
    void withdrawnSinceListing()
    {
        QFETCH(QString, change);
        Fixture f;
        f.exec(slipFixture);
        // The list is read while B2 is still payable; each data row's change comes only
        // afterwards.
        BonusPayment p = payment({"B1", "B2"});
        p.rows[2].card = "new";
        p.rows[2].cardMark = false;
        p.saveCards = true;
        f.exec(change);
        const BonusResult r = confirmBonusPayment(p);
        QCOMPARE(r.kind, BonusResult::Taken);
        QCOMPARE(r.message(), QStringLiteral("奖金单 B2 已被退回或支付，本次支付未保存"));
        for (const char* table : {"奖金出纳记录", "奖金出纳记录详细", "奖金出纳记录清单"})
            QCOMPARE(column(QString("SELECT COUNT(*) FROM ") + table), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 银行卡设置"), QStringList{"3"});
        // B1 was fine but is not stamped either: the whole payment is refused, not only B2.
        QCOMPARE(column("SELECT 编号 FROM 奖金单 WHERE 财务发放日期 = '2024-03-15'"), QStringList{});
    }

    // Two payments at once remembering the same new card for an employee
    // (E1 is on both slips): the card is stored once, and both are paid.
    void sameNewCardOnce()
    {
        Fixture f;
        f.exec(slipFixture);
        // Ten rounds give the two threads several chances to interleave.
        for (int round = 0; round < 10; ++round) {
            // Each round removes the card and the batches from the last one and reopens both
            // slips.
            f.exec("DELETE FROM 银行卡设置 WHERE 卡号 = 'c7'; DELETE FROM 奖金出纳记录; DELETE FROM 奖金出纳记录详细;"
                   "DELETE FROM 奖金出纳记录清单; UPDATE 奖金单 SET 财务发放日期 = NULL WHERE 编号 IN ('B1', 'B2')");
            std::vector<BonusPayment> payments{payment({"B1"}), payment({"B2"})};
            for (BonusPayment& p : payments) {
                for (BonusRow& r : p.rows)
                    if (r.employee == "E1") {
                        r.bank = "b7";
                        r.card = "c7";
                        // cardId 0 with cardMark cleared makes both payments treat c7 as a card
                        // not yet stored, so both try to insert it.
                        r.cardId = 0;
                        r.cardMark = false;
                    }
                p.saveCards = true;
            }
            BonusResult results[2];
            auto work = [&](int i) {
                auto conn = sqliteConnection(f.dbPath());
                results[i] = confirmBonusPayment(payments[i], *conn);
            };
            QThread* t1 = QThread::create(work, 0);
            QThread* t2 = QThread::create(work, 1);
            t1->start();
            t2->start();
            // A 60 s limit turns a lock that never clears into a failure instead of a hung run;
            // the threads are deleted only after they have finished.
            QVERIFY(t1->wait(60000) && t2->wait(60000));
            delete t1;
            delete t2;
            // The first result shows its error text if it failed.
            QVERIFY2(results[0].kind == BonusResult::Done, qPrintable(results[0].error));
            QCOMPARE(results[1].kind, BonusResult::Done);
            // One row: the card was stored once although both payments saved it.
            QCOMPARE(column("SELECT 员工编号, 银行 FROM 银行卡设置 WHERE 卡号 = 'c7'"), QStringList{"E1|b7"});
        }
        // The schema holds it too.
        QVERIFY_THROWS_EXCEPTION(Db::DbError,
                                 Db::execute("INSERT INTO 银行卡设置 (员工编号, 银行, 卡号) VALUES ('e1', 'x', 'c7')"));
    }

    void twoWorkstations()
    {
        Fixture f;
        f.exec(slipFixture);
        for (int round = 0; round < 50; ++round) {
            f.exec("DELETE FROM 奖金出纳记录; DELETE FROM 奖金出纳记录详细; DELETE FROM 奖金出纳记录清单;"
                   "UPDATE 奖金单 SET 财务发放日期 = NULL WHERE 编号 = 'B1'");
            // One const payment shared by both threads, which only read it.
            const BonusPayment p = payment({"B1"}, "现金");
            BonusResult ra, rb;
            auto work = [&](BonusResult* r) {
                auto conn = sqliteConnection(f.dbPath());
                *r = confirmBonusPayment(p, *conn);
            };
            QThread* t1 = QThread::create(work, &ra);
            QThread* t2 = QThread::create(work, &rb);
            t1->start();
            t2->start();
            QVERIFY(t1->wait(60000) && t2->wait(60000));
            delete t1;
            delete t2;
            // Both threads pay B1: exactly one must succeed.
            QCOMPARE(int(ra.kind == BonusResult::Done) + int(rb.kind == BonusResult::Done), 1);
            QCOMPARE((ra.kind == BonusResult::Done ? rb : ra).kind, BonusResult::Taken);
            QCOMPARE(column("SELECT COUNT(*) FROM 奖金出纳记录"), QStringList{"1"});
            // Two lines, B1's E1 and 007, from the single winning payment.
            QCOMPARE(column("SELECT COUNT(*) FROM 奖金出纳记录清单"), QStringList{"2"});
        }
    }

    void budgetLabels_data()
    {
        QTest::addColumn<QVariant>("budget");
        QTest::addColumn<QVariant>("dept");
        QTest::addColumn<QVariant>("own");
        QTest::addColumn<QString>("label");
        // A default QVariant is null, standing for an empty database field.
        const QVariant null;
        // With a budget, a named department wins over the own flag.
        QTest::newRow("named department") << QVariant(1) << QVariant("D1") << QVariant(0) << "指定部门预算";
        QTest::newRow("employee's department") << QVariant(1) << null << QVariant(1) << "员工所在部门预算";
        QTest::newRow("issuing department") << QVariant(1) << null << QVariant(0) << "制单部门预算";
        // An own flag that is null reads as 0, giving the issuing department.
        QTest::newRow("own flag Null") << QVariant(1) << null << null << "制单部门预算";
        QTest::newRow("no budget") << QVariant(0) << QVariant("D1") << QVariant(1) << "非预算";
        // A null budget flag reads as no budget, whatever the other two fields hold.
        QTest::newRow("budget Null") << null << QVariant("D1") << QVariant(1) << "非预算";
    }

    void budgetLabels()
    {
        QFETCH(QVariant, budget);
        QFETCH(QVariant, dept);
        QFETCH(QVariant, own);
        QFETCH(QString, label);
        QCOMPARE(budgetLabel(budget, dept, own), label);
    }

    // Batches of an inclusive range; a batch's slips with missing
    // department and item rows; the employees and the detailed list.
    void history()
    {
        Fixture f;
        f.exec(slipFixture);
        // B7 names department D9 and item J9, which are in no table, so its row shows them empty,
        // while account 6602 resolves to 办公费. The batch times make the range ends testable.
        f.exec(
            "INSERT INTO 奖金单 (编号, 标题, 制单部门, 日期, 总金额, 总人数, 奖金项目, 额度, 基数, 预算, 预算科目, "
            "同意,"
            " 审批日期, 财务发放日期) VALUES ('B7', '七', 'D9', '2024-03-01', 30, 2, 'J9', 30, NULL, 1, '6602', 1,"
            " '2024-03-05 10:30:00', '2024-03-06');"
            "INSERT INTO 奖金出纳记录 (发放编号, 发放日期, 经办人, 支付方式, 流水号) VALUES"
            " ('JF-2024-00000001', '2024-03-01', '甲', '现金', 1), ('JF-2024-00000002', '2024-03-05 16:00:00', '乙',"
            " '银行卡', 2), ('JF-2024-00000003', '2024-03-06', '丙', '现金', 3);"
            "INSERT INTO 奖金出纳记录详细 (发放编号, 奖金单编号) VALUES ('JF-2024-00000002', 'B1'),"
            " ('JF-2024-00000002', 'B7');"
            "INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 姓名, 岗位编号, 岗位名称, 部门编号, 部门名称, 金额) VALUES"
            " ('B7', 'E1', '甲', 'P1', '会计', 'D1', '一部', 30)");
        auto join = [](const QStringList& cells) { return cells.join(QLatin1Char('|')); };
        auto batches = [&](const std::vector<PaidBatch>& rows) {
            QStringList out;
            for (const PaidBatch& b : rows)
                out << join({b.number, historyDate(b.paidOn), b.clerk, b.payMode});
            return out;
        };
        auto slips = [&](const std::vector<PaidSlip>& rows) {
            QStringList out;
            for (const PaidSlip& s : rows)
                out << join({s.number, s.title, s.department, historyDate(s.madeOn), historyAmount(s.total),
                             s.people ? s.people->text() : QString(), s.item, s.budget, historyAmount(s.quota),
                             historyAmount(s.base), s.taxMode, historyDate(s.approvedOn), s.account});
            return out;
        };
        auto employees = [&](const std::vector<PaidEmployee>& rows, bool detailed) {
            QStringList out;
            for (const PaidEmployee& e : rows) {
                QStringList cells{joinedCode(e.deptCode, e.deptName), joinedCode(e.postCode, e.postName)};
                if (detailed)
                    cells << e.kind;
                cells << e.employee << e.name << historyAmount(e.amount);
                if (detailed)
                    cells << e.idCard;
                out << join(cells);
            }
            return out;
        };
        // 2 to 5 March takes the batch at 5 March 16:00, so the end date counts as a whole day;
        // the time is shown because it is not midnight.
        QCOMPARE(batches(readBonusBatches(QDate(2024, 3, 2), QDate(2024, 3, 5))),
                 QStringList{"JF-2024-00000002|2024/3/5 16:00:00|乙|银行卡"});
        // A reversed range gives nothing rather than an error.
        QVERIFY(readBonusBatches(QDate(2024, 3, 6), QDate(2024, 3, 1)).empty());
        QCOMPARE(readBonusBatches(QDate(2024, 3, 1), QDate(2024, 3, 6)).size(), size_t(3));
        // B1 has no total, people, quota or base, so those cells are empty, and its null budget
        // flag gives 非预算. B7's approval time is kept because it is not midnight.
        QCOMPARE(slips(readBatchSlips("JF-2024-00000002")),
                 (QStringList{"B1|一|一部|2024/3/1||||非预算||||2024/3/5|",
                              "B7|七||2024/3/1|30.00|2||制单部门预算|30.00|||2024/3/5 10:30:00|办公费"}));
        QCOMPARE(employees(readSlipEmployees("B7"), false), QStringList{"D1 一部|P1 会计|E1|甲|30.00"});
        // E1 is paid by both slips: listed twice.
        QCOMPARE(employees(readDetailedList({"B1", "B7"}), true),
                 (QStringList{" | |正式员工|E1|甲|100.50|31010119850101001X", " | ||007|丙|1200.00|",
                              "D1 一部|P1 会计|正式员工|E1|甲|30.00|31010119850101001X"}));
        // Only the year/month/day form with slashes parses; ISO dates and words give an invalid
        // date.
        QCOMPARE(parseShortDate("2024/3/5"), QDate(2024, 3, 5));
        QVERIFY(!parseShortDate("2024-03-05").isValid());
        QVERIFY(!parseShortDate("昨天").isValid());
    }

    void paymentListWorkbook()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("清单.xlsx");
        const std::vector<QStringList> rows{
            {"甲", "6222020200011111123", "1200.00"}, {"乙", "0012345", "10.50"}, {"丙", "", "3.00"}};
        // An empty string means the sheet was written.
        QCOMPARE(writePaymentListSheet(rows, path), QString());
        XlsxRead::Book book(path);
        QCOMPARE(book.sheetNames(), QStringList{"清单"});
        const XlsxRead::Sheet s = book.sheet("清单");
        QCOMPARE(s.row(1, 3), QStringLiteral("姓名|卡号|金额"));
        QCOMPARE(s.row(2, 3), QStringLiteral("甲|6222020200011111123|1200.00"));
        QCOMPARE(s.row(3, 3), QStringLiteral("乙|0012345|10.50"));
        // Card and amount are written as text, so a 19-digit card keeps every digit and "1200.00"
        // keeps its decimals; a spreadsheet number holds only about 15 significant digits.
        QVERIFY(!s.cells.value("C2").isNumber && !s.cells.value("B2").isNumber);
        // B4 is 丙's empty card cell, which is still formatted as text.
        QCOMPARE(s.format("B4").numFormat, QStringLiteral("@"));
        QCOMPARE(s.format("A1").hAlign, QStringLiteral("center"));
        QCOMPARE(s.format("A1").vAlign, QStringLiteral("center"));
        // The corners of the header and of the last row show the font and borders cover the whole
        // table.
        for (const char* ref : {"A1", "C1", "A4", "C4"}) {
            QCOMPARE(s.format(ref).fontName, QStringLiteral("微软雅黑"));
            QCOMPARE(s.format(ref).fontSize, 9.0);
            QVERIFY(s.format(ref).allBorders());
        }
        // Only column B, the card, gets its own width.
        QCOMPARE(s.columns.size(), 1);
        QCOMPARE(s.columns[0].first, 2);
        QVERIFY(qAbs(s.columns[0].width - 20.71) < 0.1);

        // Written again, shorter: nothing of the longer list is left, one sheet.
        QCOMPARE(writePaymentListSheet({{"丁", "1", "1.00"}}, path), QString());
        const XlsxRead::Sheet again = XlsxRead::Book(path).sheet("清单");
        QCOMPARE(XlsxRead::Book(path).sheetNames(), QStringList{"清单"});
        // One header and one row: no rows of the longer list remain.
        QCOMPARE(again.maxRow, 2);
    }

    void detailedListWorkbook()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("详细.xlsx");
        const std::vector<QStringList> rows{
            {"序", "所在部门", "岗位", "员工类别", "工号", "姓名", "金额", "身份证"},
            {"1", "D1 一部", "P1 会计", "正式员工", "007", "甲", "1200.00", "31010119850101001X"},
            {"2", "D1 一部", "P1 会计", "", "E2", "乙", "10.50", "310101198501010011"}};
        QCOMPARE(writeDetailedListSheet(rows, path), QString());
        const XlsxRead::Sheet s = XlsxRead::Book(path).sheet("详细清单");
        QCOMPARE(s.row(1, 8), QStringLiteral("序|所在部门|岗位|员工类别|工号|姓名|金额|身份证"));
        // Employee code 007 keeps its leading zeros.
        QCOMPARE(s.text("E2"), QStringLiteral("007"));
        QCOMPARE(s.text("H2"), QStringLiteral("31010119850101001X"));
        QCOMPARE(s.text("H3"), QStringLiteral("310101198501010011"));
        // ID numbers are text so 18 digits survive, and a trailing X is kept.
        QVERIFY(!s.cells.value("E2").isNumber && !s.cells.value("H3").isNumber);
        // Sequence and amount are real numbers; the amount's 0.00 format still shows two decimals.
        QVERIFY(s.cells.value("A2").isNumber && s.cells.value("G2").isNumber);
        QCOMPARE(s.format("G2").numFormat, QStringLiteral("0.00"));
        // Fills on the header row and column A only.
        for (const char* ref : {"A1", "D1", "H1", "A2", "A3"}) {
            QCOMPARE(s.format(ref).fill, QStringLiteral("996633"));
            QCOMPARE(s.format(ref).fontColor, QStringLiteral("FFFFFF"));
        }
        for (const char* ref : {"B2", "H3"})
            QCOMPARE(s.format(ref).fill, QString());
        QCOMPARE(s.format("B1").hAlign, QStringLiteral("center"));
        QCOMPARE(s.format("H3").fontSize, 10.5);
        QVERIFY(s.format("H3").allBorders());
        // Column 5, the employee code, has no width of its own.
        QCOMPARE(s.widthPixels(5), -1);
    }

    // Into an existing workbook: its other sheets byte for byte, the list's
    // sheet replaced; a file that is no workbook refused and untouched.
    void existingWorkbook()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bank.xlsx");
        // Stands for a workbook saved by a spreadsheet program, with sheets of its own.
        XlsxFixture::writeExcelLike(path);
        const XlsxRead::Book before(path);
        QCOMPARE(writePaymentListSheet({{"甲", "1", "1.00"}, {"乙", "2", "2.00"}}, path), QString());
        // A header row alone is enough to create the detailed sheet.
        QCOMPARE(writeDetailedListSheet({{"序", "", "", "", "", "", "", ""}}, path), QString());
        // Rewriting the list replaces its sheet in place and keeps 详细清单 after it.
        QCOMPARE(writePaymentListSheet({{"丙", "3", "3.00"}}, path), QString());
        const XlsxRead::Book after(path);
        // The new sheets follow the existing ones, in the order they were first written.
        QCOMPARE(after.sheetNames(), (before.sheetNames() + QStringList{"清单", "详细清单"}));
        for (const QString& name : before.sheetNames())
            QCOMPARE(after.sheet(name).part, before.sheet(name).part);
        QCOMPARE(after.sheet("清单").maxRow, 2);

        const QString text = dir.filePath("note.xlsx");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
        file.close();
        // A non-empty return is the error; the file must stay as it was.
        QVERIFY(!writePaymentListSheet({}, text).isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not a workbook"));
    }

    // Opt-in (a spreadsheet program is too heavy for every run):
    // KARSODEL_TEST_LIBREOFFICE=1 with libreoffice-calc installed.
    void openedByLibreOffice()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (qEnvironmentVariable("KARSODEL_TEST_LIBREOFFICE") != QLatin1String("1") || soffice.isEmpty())
            QSKIP("set KARSODEL_TEST_LIBREOFFICE=1 with libreoffice-calc installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("bank.xlsx");
        QCOMPARE(writePaymentListSheet({{"甲", "0012345678901234567", "1200.00"}}, path), QString());
        QCOMPARE(writeDetailedListSheet(
                     {{"序", "所在部门", "岗位", "员工类别", "工号", "姓名", "金额", "身份证"},
                      {"1", "D1 一部", "P1 会计", "正式员工", "007", "甲", "1200.00", "31010119850101001X"}},
                     path),
                 QString());
        QProcess p;
        // A user profile inside the temporary directory keeps the run apart from any profile
        // already in use.
        p.start(soffice,
                {QStringLiteral("-env:UserInstallation=file://") + dir.filePath("profile"),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                 QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                 QStringLiteral("--outdir"), dir.filePath("csv"), path});
        // Up to three minutes, as a first start of LibreOffice can be slow.
        QVERIFY(p.waitForFinished(180000));
        auto csv = [&](const QString& name) {
            QFile f(QDir(dir.filePath("csv")).filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                return QStringList{"(missing " + name + ")"};
            // Splitting drops the empty piece after the final newline.
            return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        // The converter names one CSV per sheet after the file and the sheet; the card's leading
        // zeros and the amount's two decimals must survive being opened.
        QCOMPARE(csv("bank-清单.csv"), (QStringList{"姓名,卡号,金额", "甲,0012345678901234567,1200.00"}));
        QCOMPARE(csv("bank-详细清单.csv"),
                 (QStringList{"序,所在部门,岗位,员工类别,工号,姓名,金额,身份证",
                              "1,D1 一部,P1 会计,正式员工,007,甲,1200.00,31010119850101001X"}));
    }

    // Card numbers are digits; blanks go, anything else refuses the card.
    void cardDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("refused");
        QTest::newRow("digits") << "6222020200011111"
                                << "6222020200011111" << false;
        // Ordinary and ideographic spaces are both dropped, leading, trailing and inside.
        QTest::newRow("blanks") << " 6222 0202\u30000001 "
                                << "622202020001" << false;
        // Empty input gives an empty but non-null string, which is not refused.
        QTest::newRow("empty") << ""
                               << "" << false;
        QTest::newRow("letters") << "abc123"
                                 << "" << true;
        QTest::newRow("dash") << "6222-0202"
                              << "" << true;
        // A full-width digit is refused, not converted.
        QTest::newRow("full-width digit") << "\uff16222"
                                          << "" << true;
    }
    void cardDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, digits);
        QFETCH(bool, refused);
        const QString got = cardDigits(typed);
        // Refusal is told by a null string, so an empty but accepted input cannot be mistaken for
        // it.
        QCOMPARE(got.isNull(), refused);
        QCOMPARE(got, digits);
        BonusRow r;
        r.name = QStringLiteral("乙");
        // The message carries the given row number and the row's name.
        QCOMPARE(badCard(r, 2).message(), QStringLiteral("第 2 行（乙）的卡号只能由数字组成，请修改后再支付"));
    }
};

QTEST_MAIN(TestBonus)
#include "tst_bonus.moc"
