// Payment confirmation, voucher numbering and the payment files, without
// the screen: the rows written per mode, the record and voucher numbers,
// failures that leave nothing behind, two workstations at once, and the
// files byte for byte against golden copies.

#include "ScreenTestCase.h"
#include "payments/ConfirmationBrowserScreen.h"
#include "payments/Confirmations.h"
#include "payments/PaymentFileOpening.h"
#include "platform/App.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/db/Db.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <atomic>

using namespace Payments;
using TestSupport::column;
using TestSupport::Fixture;

// These three types become QTest data columns and are read back with QFETCH.
Q_DECLARE_METATYPE(Payments::Mode)
Q_DECLARE_METATYPE(Payments::ConfirmDates)
Q_DECLARE_METATYPE(Payments::FileKind)

namespace {

// A fixed moment, so numbers, stamps and file names do not follow the clock.
const QDateTime now(QDate(2024, 3, 15), QTime(10, 0));
// The per-mode moments. As confirmWritesEveryRow expects, the cash record is stamped with the
// second, the cheque record with now and the online record with the fourth.
const ConfirmDates dates{now, QDateTime(QDate(2024, 3, 14), QTime(9, 0)), QDateTime(QDate(2024, 3, 13), QTime(8, 0)),
                         QDateTime(QDate(2024, 3, 12), QTime(7, 0))};

// Three departments; a contract payment (1), an allocation (2) with two
// generated shares (3, 4), two ordinary rows (5, 6).
const char* payFixture = R"(
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 帐号) VALUES ('D1', '一部', '3100111'), ('D2', '二部', NULL), ('D3', '三部', '');
INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过, 出纳退回, 凭证编号) VALUES
 (1, 'BXA', '合同付款', 'D1', '现金', '2024-03-01', '2024-03-02', 1, 0, 'oA'),
 (2, 'BXB', '分摊', 'D1', '现金', '2024-03-01', '2024-03-02', 1, 0, 'oB'),
 (3, 'BXC1', '分摊自动生成', 'D2', '现金', '2024-03-01', '2024-03-02', 1, 0, NULL),
 (4, 'BXC2', '分摊自动生成', 'D3', '现金', '2024-03-01', '2024-03-02', 1, 0, NULL),
 (5, 'BXE', '日常', 'D1', '现金', '2024-03-01', '2024-03-02', 1, 0, 'oE'),
 (6, 'BXF', '日常', 'D1', '现金', '2024-03-01', '2024-03-02', 1, 0, 'oF');
INSERT INTO 合同付款记录 (合同编号, 凭证编号) VALUES ('HT1', 'BXA'), ('HT1', 'BXA'), ('HT2', 'BXE');
INSERT INTO 分摊单表 (分摊单编号, 报销单ID, 分摊方式) VALUES ('FT1', 2, '按比例分摊');
INSERT INTO 分摊单明细表 (分摊单编号, 部门编号, 分摊比例, 分摊金额, 报销单编号) VALUES
 ('FT1', 'D2', 60, 14.07, 'BXC1'), ('FT1', 'D3', 40, 9.38, 'BXC2');
)";

// The first row's card (cash) or account (online) as the mode's list shows it.
std::vector<PayRow> twoRows(Mode m = Mode::Cash)
{
    // BXA for 100.00 and BXB for 23.45, so a record of both totals 123.45. The second row's name,
    // bank and card are empty strings.
    return {{1, "BXA", "合同付款", "oA", Money::parse("100.00").value(), "X11", "工行",
             m == Mode::Online ? "3101" : "6222"},
            {2, "BXB", "分摊", "oB", Money::parse("23.45").value(), "", "", ""}};
}

// An ordinary row whose number and voucher come from the id: plainRow(5) is BX5 with voucher o5,
// for 1.00.
PayRow plainRow(qint64 id)
{
    return {id,
            QStringLiteral("BX%1").arg(id),
            "日常",
            QStringLiteral("o%1").arg(id),
            Money::parse("1.00").value(),
            "某",
            "",
            ""};
}

// A connection of its own to the fixture's file, as each thread below needs.
std::unique_ptr<Db::DbConnection> sqliteConnection(const QString& path)
{
    auto c = std::make_unique<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = path;
    c->Open();
    return c;
}

// An unreadable or missing file gives empty bytes, which never equal a non-empty golden copy.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestConfirm : public QObject {
    Q_OBJECT

private slots:
    // Recorded dialogs are cleared before each test, so shownPrompts and shown see only that
    // test's dialogs.
    void init() { Dialogs::clearShown(); }

    // header and lines are the expected rows joined with '|' as column() returns them, with Null
    // spelled out.
    void confirmWritesEveryRow_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("lines");
        // Cash puts the name X11 in 姓名 beside bank and card, and stores the second row's empty
        // bank and card as Null but its empty name as ''. Cheque puts X11 in 单位 and keeps no bank
        // or card. Online keeps bank and account and puts X11 in 单位.
        QTest::newRow("cash") << Mode::Cash << "现金-2024-00001|1|2024-03-14 09:00:00|李娜|现金|123.45"
                              << QStringList{"oA|工行|6222|X11|NULL|100", "oB|NULL|NULL||NULL|23.45"};
        QTest::newRow("cheque") << Mode::Cheque << "支票-2024-00001|1|2024-03-15 10:00:00|李娜|支票|123.45"
                                << QStringList{"oA|NULL|NULL|NULL|X11|100", "oB|NULL|NULL|NULL|NULL|23.45"};
        QTest::newRow("online") << Mode::Online << "网上银行-2024-00001|1|2024-03-12 07:00:00|李娜|网上银行|123.45"
                                << QStringList{"oA|工行|3101|NULL|X11|100", "oB|NULL|NULL|NULL||23.45"};
    }
    void confirmWritesEveryRow()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, header);
        QFETCH(QStringList, lines);
        // A fresh database for each call, filled with the three departments and six
        // reimbursements.
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        const WriteResult r = confirmPayment(mode, twoRows(mode), dates, "李娜");
        QCOMPARE(r.kind, WriteResult::Done);
        const QString number = header.section('|', 0, 0);
        QCOMPARE(r.number, number);
        QCOMPARE(column("SELECT 报销支付单编号, 流水号, 支付日期, 确认人, 支付方式, 金额 FROM 报销支付确认单"),
                 QStringList{header});
        QCOMPARE(column("SELECT 凭证编号, 银行, 卡号, 姓名, 单位, 金额 FROM 报销支付确认清单 ORDER BY ID"), lines);
        // Purpose and cheque number stay Null on both lines.
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认清单 WHERE 报销支付单编号 = '" + number +
                        "' AND 用途 IS NULL AND "
                        "支票号码 IS NULL"),
                 QStringList{"2"});
        // Contract stamp only for the contract payment; the allocation's shares stamped with it.
        QCOMPARE(column("SELECT 合同编号, 支付确认单编号 FROM 合同付款记录 ORDER BY ID"),
                 (QStringList{"HT1|" + number, "HT1|" + number, "HT2|NULL"}));
        // Reimbursements 3 and 4, the allocation's generated shares, are stamped with the number
        // and now's date although only rows 1 and 2 were passed; rows 5 and 6 are untouched.
        QCOMPARE(
            column("SELECT 报销单ID, 报销支付单编号, 财务支付确认日期 FROM 报销单表 ORDER BY 报销单ID"),
            (QStringList{"1|" + number + "|2024-03-15", "2|" + number + "|2024-03-15", "3|" + number + "|2024-03-15",
                         "4|" + number + "|2024-03-15", "5|NULL|NULL", "6|NULL|NULL"}));
    }

    // Serial and number years per mode; numbers that exist are passed over.
    void recordNumbers_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("existing"); // records already stored
        QTest::addColumn<ConfirmDates>("when");
        QTest::addColumn<QString>("expected"); // number|流水号|支付日期
        const ConfirmDates lastYear{now, QDateTime(QDate(2023, 12, 30), QTime(9, 0)),
                                    QDateTime(QDate(2023, 12, 29), QTime(8, 0)),
                                    QDateTime(QDate(2023, 12, 28), QTime(7, 0))};
        // A same-mode record of the year before does not carry its serial over, so the serial
        // restarts at 1.
        QTest::newRow("first of the year") << Mode::Cash << "('现金-2023-00009', 9, '2023-12-01', '现金')" << dates
                                           << "现金-2024-00001|1|2024-03-14 09:00:00";
        // Only records dated in the stamped year count. -00002 carries serial 7 but is dated the
        // year before, so the largest serial is 1 and the next is 2; number -00002 exists, so it
        // is passed over for serial 3.
        QTest::newRow("taken number skipped")
            << Mode::Cash
            << "('现金-2024-00001', 1, '2024-01-05', '现金'), ('现金-2024-00002', 7, '2023-06-01', '现金')" << dates
            << "现金-2024-00003|3|2024-03-14 09:00:00";
        // Cash stamps the second moment, which falls last year, and counts last year's serial 5,
        // giving 6; the number's year is still now's.
        QTest::newRow("cash picker last year") << Mode::Cash << "('现金-2024-00005', 5, '2023-11-01 10:00:00', '现金')"
                                               << lastYear << "现金-2024-00006|6|2023-12-30 09:00:00";
        // Cheque stamps now, yet its serial follows last year's cheque record (4 to 5) and the
        // number carries last year; the record numbered in now's year is not counted.
        QTest::newRow("cheque picker last year")
            << Mode::Cheque
            << "('支票-2023-00004', 4, '2023-11-01', '支票'), ('支票-2024-00001', 1, '2024-01-02', '支票')" << lastYear
            << "支票-2023-00005|5|2024-03-15 10:00:00";
        // Online stamps the fourth moment, which falls last year, follows last year's serial 2 to
        // 3, and takes now's year in the number.
        QTest::newRow("online picker last year")
            << Mode::Online << "('网上银行-2023-00002', 2, '2023-12-31 23:59:59', '网上银行')" << lastYear
            << "网上银行-2024-00003|3|2023-12-28 07:00:00";
        // A cash record's serial 4 does not count for online, which starts at 1.
        QTest::newRow("other modes do not count") << Mode::Online << "('现金-2024-00004', 4, '2024-01-02', '现金')"
                                                  << dates << "网上银行-2024-00001|1|2024-03-12 07:00:00";
    }
    void recordNumbers()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, existing);
        QFETCH(ConfirmDates, when);
        QFETCH(QString, expected);
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        // existing is spliced in as the VALUES list of the header rows already stored.
        f.exec("INSERT INTO 报销支付确认单 (报销支付单编号, 流水号, 支付日期, 支付方式) VALUES " + existing);
        const WriteResult r = confirmPayment(mode, {plainRow(5)}, when, "李娜");
        QCOMPARE(r.kind, WriteResult::Done);
        QCOMPARE(r.number, expected.section('|', 0, 0));
        QCOMPARE(column("SELECT 报销支付单编号, 流水号, 支付日期 FROM 报销支付确认单 WHERE 报销支付单编号 = '" +
                        r.number + "'"),
                 QStringList{expected});
    }

    void voucherNumbers_data()
    {
        QTest::addColumn<QString>("stored"); // UPDATE of the other rows first
        QTest::addColumn<QDateTime>("when");
        // In taken number skipped, row 6 has serial 123 and number …124, and row 5 has number …125
        // with a Null serial, since CASE without ELSE gives Null. Serials 124 and 125 are both
        // taken as numbers, so 126 and 127 follow.
        QTest::addColumn<QStringList>("expected");
        // The serial continues from the largest stored, 123, giving 124 and 125. A number is o,
        // then the year and month of when, then the serial in six digits.
        QTest::newRow("after 123")
            << "UPDATE 报销单表 SET 凭证流水号 = 123, 凭证编号 = 'o202402000123' WHERE 报销单ID = 6" << now
            << QStringList{"o202403000124", "o202403000125"};
        // With no serial stored, numbering starts at 1.
        QTest::newRow("none stored") << "UPDATE 报销单表 SET 凭证流水号 = NULL" << now
                                     << QStringList{"o202403000001", "o202403000002"};
        // The serial runs on into a new month rather than restarting: after 124 come 125 and 126
        // under the new month.
        QTest::newRow("new month continues")
            << "UPDATE 报销单表 SET 凭证流水号 = 124, 凭证编号 = 'o202403000124' WHERE 报销单ID = 6"
            << QDateTime(QDate(2024, 4, 1), QTime(8, 0)) << QStringList{"o202404000125", "o202404000126"};
        // A row carries the next number under a smaller serial: passed over.
        QTest::newRow("taken number skipped")
            << "UPDATE 报销单表 SET 凭证流水号 = CASE 报销单ID WHEN 6 THEN 123 END,"
               " 凭证编号 = CASE 报销单ID WHEN 6 THEN 'o202403000124' WHEN 5 THEN 'o202403000125' END"
               " WHERE 报销单ID IN (5, 6)"
            << now << QStringList{"o202403000126", "o202403000127"};
    }
    void voucherNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, when);
        QFETCH(QStringList, expected);
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        // Not yet numbered: Null or empty alike.
        f.exec("UPDATE 报销单表 SET 凭证编号 = NULL WHERE 报销单ID = 3;"
               "UPDATE 报销单表 SET 凭证编号 = '' WHERE 报销单ID = 4;" +
               stored);
        // Only rows 3 and 4 are numbered, in the order passed, and r.numbers holds their numbers
        // in that order.
        const WriteResult r = numberVouchers({{3, "BXC1"}, {4, "BXC2"}}, when, "E002 李娜");
        QCOMPARE(r.kind, WriteResult::Done);
        QCOMPARE(QStringList(r.numbers.begin(), r.numbers.end()), expected);
        const QString stamp = when.toString("yyyy-MM-dd HH:mm:ss");
        // Each row stores its number, its serial as read from the number's last six digits
        // (…000124 gives 124), when as a stamp and the printer's text.
        auto row = [&](const QString& n) {
            return n + "|" + QString::number(n.right(6).toInt()) + "|" + stamp + "|E002 李娜";
        };
        QCOMPARE(column("SELECT 凭证编号, 凭证流水号, 凭证打印日期, 打印人 FROM 报销单表 WHERE 报销单ID IN (3, 4) "
                        "ORDER BY 报销单ID"),
                 (QStringList{row(expected[0]), row(expected[1])}));
    }

    // A database whose disk is full: the payment is refused in Chinese,
    // nothing written; a screen that shows the error's number keeps it.
    void fullDatabaseDisk()
    {
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        const QStringList before = column("SELECT * FROM 报销单表 ORDER BY 报销单ID");
        // Capping max_page_count at the current page count makes any growth of the file fail with
        // SQLite's full-disk error.
        const int pages = Db::scalar(QStringLiteral("PRAGMA page_count")).toInt();
        Db::scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        // A payee's name longer than a page: the line takes pages the file
        // cannot have.
        std::vector<PayRow> rows = twoRows();
        // A 5000-character name needs more than a page, so writing the line must grow the file.
        rows[0].payee = QString(5000, QChar(0x5F20));
        const WriteResult c = confirmPayment(Mode::Cash, rows, dates, "李娜");
        QCOMPARE(c.kind, WriteResult::Failed);
        QCOMPARE(confirmationMessage(c), QStringLiteral("支付确认失败，数据未保存：磁盘已满"));
        QCOMPARE(column("SELECT * FROM 报销单表 ORDER BY 报销单ID"), before);
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认单"), QStringList{"0"});
        // A bare insert shows the error's kind, and errorNumberAndText joins SQLite's result code
        // 13, SQLITE_FULL, to the Chinese text with the given separator.
        try {
            Db::execute(QStringLiteral("INSERT INTO 报销支付确认清单 (报销支付单编号, 姓名) VALUES (?, ?)"),
                        QStringLiteral("现金-2026-00001"), QString(5000, QChar(0x5F20)));
            QFAIL("written on a full disk");
        } catch (const Db::DbError& e) {
            QCOMPARE(e.kind(), Db::DbError::DiskFull);
            QCOMPARE(Db::errorNumberAndText(e, QStringLiteral(" ")), QStringLiteral("13 磁盘已满"));
        }
    }

    // A failure at the last write leaves nothing behind.
    void failuresRollBack()
    {
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        // Two triggers abort partway: one when reimbursement 2 is stamped with a record number,
        // one when reimbursement 4 gets a voucher number. Rows written before either abort must
        // vanish for the table to equal before.
        f.exec("CREATE TRIGGER fail_last BEFORE UPDATE OF 报销支付单编号 ON 报销单表 WHEN NEW.报销单ID = 2"
               " BEGIN SELECT RAISE(ABORT, '磁盘已满'); END;"
               "CREATE TRIGGER fail_number BEFORE UPDATE OF 凭证编号 ON 报销单表 WHEN NEW.报销单ID = 4"
               " BEGIN SELECT RAISE(ABORT, '磁盘已满'); END;");
        const QStringList before = column("SELECT * FROM 报销单表 ORDER BY 报销单ID");
        const WriteResult c = confirmPayment(Mode::Cash, twoRows(), dates, "李娜");
        QCOMPARE(c.kind, WriteResult::Failed);
        QVERIFY(c.error.contains("磁盘已满"));
        const WriteResult n = numberVouchers({{3, "BXC1"}, {4, "BXC2"}}, now, "E002 李娜");
        QCOMPARE(n.kind, WriteResult::Failed);
        // A failed numbering returns no numbers.
        QVERIFY(n.numbers.empty());
        QCOMPARE(column("SELECT * FROM 报销单表 ORDER BY 报销单ID"), before);
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认单"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认清单"), QStringList{"0"});
        // No contract record keeps a stamp either.
        QCOMPARE(column("SELECT COUNT(*) FROM 合同付款记录 WHERE 支付确认单编号 IS NOT NULL"), QStringList{"0"});
    }

    // A reimbursement changed after it was listed (approval withdrawn or
    // refused, returned, paid) ends the confirmation: nothing is written.
    void changedSinceListing_data()
    {
        QTest::addColumn<QString>("change");
        // Each change makes reimbursement 6 unpayable after it was listed.
        QTest::newRow("approval withdrawn") << "UPDATE 报销单表 SET 审批日期 = NULL WHERE 报销单ID = 6";
        QTest::newRow("approval refused") << "UPDATE 报销单表 SET 审批通过 = 0 WHERE 报销单ID = 6";
        QTest::newRow("returned") << "UPDATE 报销单表 SET 出纳退回 = 1 WHERE 报销单ID = 6";
        QTest::newRow("paid") << "UPDATE 报销单表 SET 财务支付确认日期 = '2024-03-14' WHERE 报销单ID = 6";
    }
    void changedSinceListing()
    {
        QFETCH(QString, change);
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        f.exec(change);
        const QStringList before = column("SELECT * FROM 报销单表 ORDER BY 报销单ID");
        // Rows 5 and 6 are passed; the check finds 6 and refuses the whole confirmation, so 5 is
        // not paid either, and the message names BX6.
        const WriteResult r = confirmPayment(Mode::Cash, {plainRow(5), plainRow(6)}, dates, "李娜");
        QCOMPARE(r.kind, WriteResult::Taken);
        QCOMPARE(confirmationMessage(r),
                 QStringLiteral("报销单BX6已被其他工作站修改、支付或退回，本次支付确认未保存，请刷新！"));
        QCOMPARE(column("SELECT * FROM 报销单表 ORDER BY 报销单ID"), before);
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认单"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认清单"), QStringList{"0"});
    }

    // A sum past the money range refuses the confirmation before anything
    // is written.
    void amountsRefused()
    {
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        std::vector<PayRow> rows{plainRow(5), plainRow(6)};
        // Each 900000000000000 fits the range on its own, but their sum of 1800000000000000 passes
        // the largest amount, 92233720368547758.07 fen as transferAmountInFen shows, so the header
        // total cannot be held.
        rows[0].total = Money::parse("900000000000000").value();
        rows[1].total = Money::parse("900000000000000").value();
        const QStringList before = column("SELECT * FROM 报销单表 ORDER BY 报销单ID");
        const WriteResult r = confirmPayment(Mode::Online, rows, dates, "李娜");
        QCOMPARE(r.kind, WriteResult::OutOfRange);
        QCOMPARE(confirmationMessage(r), QStringLiteral("金额超出范围，未保存！"));
        QCOMPARE(column("SELECT * FROM 报销单表 ORDER BY 报销单ID"), before);
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认单"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认清单"), QStringList{"0"});
    }

    // A line amount that is no amount (only another program writes one
    // into the embedded file): the list shows the row's amounts empty,
    // never 0, and the confirmation is refused before anything is written.
    void unreadableAmountRefused()
    {
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        // Reimbursement 5 has one detail of 10 with tax 1. Reimbursement 6 has a detail of 7 and
        // one of 'abc', both with tax 0, and 'abc' cannot be read as money.
        f.exec("INSERT INTO 报销单明细 (报销单ID, 金额, 税额) VALUES (5, 10, 1), (6, 7, 0), (6, 'abc', 0);");
        const QStringList before = column("SELECT * FROM 报销单表 ORDER BY 报销单ID");
        std::vector<PayRow> rows;
        // Only rows 5 and 6 are kept; lower ids are the fixture's other reimbursements.
        for (const PendingRow& r : loadPending(Mode::Cash, {true, QString(), QDate(2024, 3, 31)})) {
            if (r.id < 5)
                continue;
            // List row numbers start at 1, counted from the rows kept so far.
            const QStringList cells = Forms::cellTexts(pendingColumns(Mode::Cash), r, int(rows.size()) + 1);
            // The three cells from ColAmount are amount, tax and total. Row 5 shows 10.00, 1.00
            // and 11.00; row 6's amount and total show empty because one detail cannot be read,
            // while its taxes sum to 0.00.
            QCOMPARE(cells.mid(ColAmount, 3),
                     r.id == 5 ? QStringList({"10.00", "1.00", "11.00"}) : QStringList({"", "0.00", ""}));
            rows.push_back(payRow(Mode::Cash, r));
        }
        QCOMPARE(rows.size(), size_t(2));
        const WriteResult r = confirmPayment(Mode::Cash, rows, dates, "李娜");
        QCOMPARE(r.kind, WriteResult::BadAmount);
        // The message quotes the unreadable text.
        QCOMPARE(confirmationMessage(r), QStringLiteral("金额“abc”无法识别，本次支付确认未保存"));
        QCOMPARE(column("SELECT * FROM 报销单表 ORDER BY 报销单ID"), before);
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认单"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认清单"), QStringList{"0"});
    }

    // Another user's lock that outlasts the wait: both writes say the
    // database is busy, and nothing is written.
    void busyDatabase()
    {
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        f.exec("UPDATE 报销单表 SET 凭证编号 = NULL WHERE 报销单ID = 3");
        // A second connection whose CommandTimeout of 1 keeps its wait for the lock short.
        Db::DbConnection b;
        b.CommandTimeout = 1;
        b.target.kind = Db::Target::SqliteFile;
        b.target.sqlitePath = f.dbPath();
        b.Open();
        // The default connection opens a transaction and writes, holding the file's write lock
        // until commit.
        Db::Transaction holder;
        Db::execute("UPDATE 报销单表 SET 打印人 = 'x' WHERE 报销单ID = 1");
        const QString busy = QStringLiteral("数据库正被其他用户使用，请稍后再试\n");
        // Both writes go through b and meet the held lock.
        const WriteResult c = confirmPayment(Mode::Cash, {plainRow(5)}, dates, "李娜", b);
        QCOMPARE(c.kind, WriteResult::Failed);
        QVERIFY(confirmationMessage(c).startsWith(QStringLiteral("支付确认失败，数据未保存：") + busy));
        const WriteResult n = numberVouchers({{3, "BXC1"}}, now, "x", b);
        QCOMPARE(n.kind, WriteResult::Failed);
        QVERIFY(n.error.startsWith(busy));
        // Committing frees the lock. Afterwards only the holder's own change remains: no header,
        // and row 3 still has no number.
        holder.commit();
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认单"), QStringList{"0"});
        QCOMPARE(column("SELECT COUNT(*) FROM 报销单表 WHERE 凭证编号 IS NULL AND 报销单ID = 3"), QStringList{"1"});
    }

    // Two workstations tick the same reimbursement: the second is refused
    // and writes nothing, also when it comes through ODBC.
    void secondWorkstationRefused_data()
    {
        // Either the embedded SQLite file, or the same file through an ODBC SQLite3 driver.
        QTest::addColumn<bool>("odbc");
        QTest::newRow("embedded") << false;
        QTest::newRow("odbc") << true;
    }
    void secondWorkstationRefused()
    {
        QFETCH(bool, odbc);
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        Db::DbConnection b;
        if (odbc) {
            b.target.kind = Db::Target::Odbc;
            b.target.odbcConnection = QStringLiteral("DRIVER={SQLite3};Database=%1").arg(f.dbPath());
        } else {
            b.target.kind = Db::Target::SqliteFile;
            b.target.sqlitePath = f.dbPath();
        }
        b.Open();
        // The default connection pays 5 first. b then passes 6 before 5, and the refusal names BX5
        // and leaves 6 unstamped.
        QCOMPARE(confirmPayment(Mode::Cash, {plainRow(5)}, dates, "李娜").kind, WriteResult::Done);
        const WriteResult r = confirmPayment(Mode::Cash, {plainRow(6), plainRow(5)}, dates, "王芳", b);
        QCOMPARE(r.kind, WriteResult::Taken);
        QCOMPARE(r.reimbursement, QStringLiteral("BX5"));
        QCOMPARE(column("SELECT 报销支付单编号, 确认人 FROM 报销支付确认单"), QStringList{"现金-2024-00001|李娜"});
        QCOMPARE(column("SELECT COUNT(*) FROM 报销支付确认清单"), QStringList{"1"});
        QCOMPARE(column("SELECT 报销支付单编号 FROM 报销单表 WHERE 报销单ID = 6"), QStringList{"NULL"});
        // Numbering a row numbered meanwhile is refused the same way.
        f.exec("UPDATE 报销单表 SET 凭证编号 = NULL WHERE 报销单ID IN (3, 4)");
        // With rows 3 and 4 unnumbered, the default connection numbers 3 first; b's pair of 4 and
        // 3 is then refused naming BXC1, and 4 stays unnumbered.
        QCOMPARE(numberVouchers({{3, "BXC1"}}, now, "x").kind, WriteResult::Done);
        const WriteResult n = numberVouchers({{4, "BXC2"}, {3, "BXC1"}}, now, "y", b);
        QCOMPARE(n.kind, WriteResult::Taken);
        QCOMPARE(n.reimbursement, QStringLiteral("BXC1"));
        QCOMPARE(column("SELECT 凭证编号 FROM 报销单表 WHERE 报销单ID = 4"), QStringList{"NULL"});
    }

    // Two threads, each its own connection, numbering and confirming
    // overlapping rows: every reimbursement paid once, no number twice.
    void twoThreadsOverlapping()
    {
        Fixture f;
        // 220 ordinary approved cash reimbursements, ids 1 to 220, in department D1.
        f.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '一部');"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 220)"
               " INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期, "
               "审批通过, 出纳退回)"
               " SELECT i, 'BX' || i, '日常', 'D1', '现金', '2024-03-01', '2024-03-02', 1, 0 FROM n;");
        std::atomic<int> failures{0};
        // Each pair overlaps the other thread's pairs; a pair refused because
        // the other thread paid one of its rows is confirmed again with the
        // rows still unpaid, as a cashier does after refreshing. Without that
        // the first row, tried only once, stays unpaid whenever it loses.
        auto work = [&](int offset) {
            // Each thread opens its own connection. Thread 0 works the pairs (1,2) to (200,201)
            // and thread 1 the pairs (2,3) to (201,202), so every id except 1 and 202 is claimed
            // by both threads.
            auto conn = sqliteConnection(f.dbPath());
            for (int i = 0; i < 200; ++i) {
                const qint64 a = i + 1 + offset, b = i + 2 + offset;
                // Each id of the pair gets a voucher number first. Only Failed counts as a fault;
                // a refusal is expected when the other thread got there first.
                for (qint64 id : {a, b})
                    if (numberVouchers({{id, "BX"}}, now, "t", *conn).kind == WriteResult::Failed)
                        ++failures;
                for (;;) {
                    // Each round re-reads the pair's still-unpaid rows with their voucher numbers;
                    // an empty result means both are paid, by either thread.
                    const std::vector<PayRow> rows = Db::readVector(
                        "SELECT 报销单ID, 报销单编号, 凭证编号 FROM 报销单表 WHERE 报销单ID IN (?, ?)"
                        " AND 财务支付确认日期 IS NULL ORDER BY 报销单ID",
                        {a, b},
                        [](const Db::Query& q) {
                            return PayRow{q.value(0).toLongLong(),      q.text(1), "日常", q.text(2),
                                          Money::parse("1.25").value(), "某",      "",     ""};
                        },
                        *conn);
                    if (rows.empty())
                        break;
                    const WriteResult r = confirmPayment(Mode::Cash, rows, dates, "t", *conn);
                    if (r.kind == WriteResult::Failed)
                        ++failures;
                    // Leaves the loop on any outcome but Taken; Taken retries with whatever
                    // remains unpaid.
                    if (r.kind != WriteResult::Taken)
                        break;
                }
            }
        };
        QThread* t1 = QThread::create(work, 0);
        QThread* t2 = QThread::create(work, 1);
        t1->start();
        t2->start();
        // Waits up to five minutes for each thread.
        QVERIFY(t1->wait(300000) && t2->wait(300000));
        delete t1;
        delete t2;
        QCOMPARE(failures.load(), 0);
        // Ids 1 to 202 are exactly the union of the pairs, so all 202 must be paid.
        QCOMPARE(column("SELECT COUNT(*) FROM 报销单表 WHERE 报销单ID <= 202 AND 报销支付单编号 IS NOT NULL"),
                 QStringList{"202"});
        // No voucher number appears on two reimbursements.
        QCOMPARE(
            column("SELECT COUNT(*) FROM (SELECT 凭证编号 FROM 报销单表 WHERE 凭证编号 IS NOT NULL GROUP BY 凭证编号"
                   " HAVING COUNT(*) > 1)"),
            QStringList{"0"});
        // One line per paid reimbursement, in the record that stamped it.
        QCOMPARE(
            column("SELECT COUNT(*) FROM 报销单表 b WHERE b.报销支付单编号 IS NOT NULL AND 1 <> (SELECT COUNT(*) FROM"
                   " 报销支付确认清单 l WHERE l.凭证编号 = b.凭证编号 AND l.报销支付单编号 = b.报销支付单编号)"),
            QStringList{"0"});
        // Every header's amount equals the sum of its lines, 1.25 for each line it holds.
        QCOMPARE(
            column("SELECT COUNT(*) FROM 报销支付确认单 h WHERE h.金额 <> (SELECT SUM(l.金额) FROM 报销支付确认清单 l"
                   " WHERE l.报销支付单编号 = h.报销支付单编号)"),
            QStringList{"0"});
    }

    void goldenFiles_data()
    {
        QTest::addColumn<FileKind>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("golden");
        // Each row gives the file kind, the record written and its golden copy.
        QTest::newRow("cash") << FileKind::Cash << "现金-2024-00001"
                              << "cash.TXT";
        QTest::newRow("transfer") << FileKind::Transfer << "网上银行-2024-00001"
                                  << "transfer.TXT";
        QTest::newRow("cheque") << FileKind::Cheque << "支票-2024-00001"
                                << "cheque.TXT";
    }
    void goldenFiles()
    {
        QFETCH(FileKind, kind);
        QFETCH(QString, number);
        QFETCH(QString, golden);
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        // The cash record's lines of 100.10, 50.00 and 200.20 sum to its 350.30. The transfer
        // lines hold fractions of a fen, an empty account and a negative amount. The cheque lines
        // hold a long payee, a Null payee and a zero amount, summing to 12345684.40.
        f.exec(R"(
INSERT INTO 报销单表 (报销单ID, 报销单编号, 部门代号, 凭证编号) VALUES
 (11, 'R1', 'D1', 'o1'), (12, 'R2', 'D1', 'o2'), (13, 'R3', 'D2', 'o3'), (14, 'R4', 'D1', 'o4'), (15, 'R5', 'D2', 'o5'),
 (16, 'R6', 'D3', 'o6'), (17, 'R7', 'D1', 'o7'), (18, 'R8', 'D1', 'o8'), (21, 'R11', 'D1', 'o11'),
 (22, 'R12', 'D2', 'o12'), (23, 'R13', 'D1', 'o13');
INSERT INTO 报销支付确认单 (报销支付单编号, 流水号, 支付日期, 确认人, 支付方式, 金额) VALUES
 ('现金-2024-00001', 1, '2024-03-14 09:05:07', '张三', '现金', 350.30),
 ('网上银行-2024-00001', 1, '2024-03-14 09:05:07', '张三', '网上银行', 18.385),
 ('支票-2024-00001', 1, '2024-03-14 09:05:07', '张三', '支票', 12345684.40);
INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 银行, 卡号, 姓名, 单位, 金额, 用途) VALUES
 ('现金-2024-00001', 'o1', '工行', '6222001', '张三', NULL, 100.10, NULL),
 ('现金-2024-00001', 'o3', '建行', NULL, '李四', NULL, 50.00, NULL),
 ('现金-2024-00001', 'o2', '工行', '6222001', '张三', NULL, 200.20, NULL),
 ('网上银行-2024-00001', 'o4', '招行', '31001', NULL, '甲公司', 5.67, NULL),
 ('网上银行-2024-00001', 'o5', '招行', '31001', NULL, '甲公司', 5.60, NULL),
 ('网上银行-2024-00001', 'o6', '工行', '', NULL, '乙公司', 0.125, NULL),
 ('网上银行-2024-00001', 'o7', '中行', '31003', NULL, '丙公司', 9.99, NULL),
 ('网上银行-2024-00001', 'o8', '中行', '31004', NULL, '丁公司', -3.00, NULL),
 ('支票-2024-00001', 'o11', NULL, NULL, NULL, '某某物业管理有限公司华东区域上海分公司浦东办事处甲', 12345678.90, '工程款'),
 ('支票-2024-00001', 'o12', NULL, NULL, NULL, '乙公司', 5.5, NULL),
 ('支票-2024-00001', 'o13', NULL, NULL, NULL, NULL, 0, '办公');
)");
        QStringList opened;
        Desktop::setRecorder([&](const Desktop::Request& r) {
            opened << r.target;
            return true;
        });
        // The file name is the kind's prefix and the timestamp as yyyyMMddHHmmss, followed by
        // .TXT.
        const QString path =
            paymentFilePath(kind, QDateTime(QDate(2024, 3, 14), QTime(9, 5, 7)).toString("yyyyMMddHHmmss"));
        QCOMPARE(QFileInfo(path).fileName(), filePrefix(kind) + "20240314090507.TXT");
        // The file is written, must match the golden copy byte for byte and is opened once through
        // Desktop, with no dialog shown.
        writeAndOpenPaymentFile(kind, number, path);
        QCOMPARE(fileBytes(path), fileBytes(TestSupport::sourceFile("tests/payments/golden/" + golden)));
        QCOMPARE(opened, QStringList{path});
        QVERIFY(Dialogs::shown().empty());

        // The record browser writes the same lines under the payment date.
        opened.clear();
        // The browser lists every record and opens nothing while no entry is chosen. It then
        // writes the chosen record's file, named by the payment date alone.
        auto* b = Screens::show<frm报销支付确认单>();
        b->Check1[0]->setChecked(false);
        b->Command2->click();
        b->Command1->click(); // no entry chosen: nothing
        QCOMPARE(opened, QStringList{});
        const QList<QListWidgetItem*> found = b->List1->findItems(number + " [2024/03/14]", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        b->List1->setCurrentItem(found[0]);
        b->Command1->click();
        Screens::unload(b);
        Desktop::setRecorder(nullptr);
        const QString browserPath = paymentFilePath(kind, "20240314");
        QCOMPARE(QFileInfo(browserPath).fileName(), filePrefix(kind) + "20240314.TXT");
        QCOMPARE(opened, QStringList{browserPath});
        QCOMPARE(fileBytes(browserPath), fileBytes(TestSupport::sourceFile("tests/payments/golden/" + golden)));
        QVERIFY(Dialogs::shown().empty());
    }

    // The transfer file's amount in fen is exact over the whole money range.
    void transferAmountInFen_data()
    {
        QTest::addColumn<qlonglong>("units");
        QTest::addColumn<QString>("fen");
        QTest::newRow("whole") << 1234500LL << "12345";
        QTest::newRow("fraction of a fen") << 123456LL << "1234.56";
        QTest::newRow("negative") << -30000LL << "-300";
        QTest::newRow("zero") << 0LL << "0";
        // A unit is a hundredth of a fen, so 123456 units give 1234.56; this value is still
        // printed exactly.
        QTest::newRow("past the range as fen") << 9000000000000001234LL << "90000000000000012.34";
        // qint64's extremes print to the last digit, which a double could not hold.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "92233720368547758.07";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-92233720368547758.08";
    }
    void transferAmountInFen()
    {
        QFETCH(qlonglong, units);
        QFETCH(QString, fen);
        // A FileGroup with only its amount set; field 11 of the transfer line, counted from 0, is
        // the amount in fen.
        FileGroup g;
        g.amount = Money::fromUnits(units);
        QCOMPARE(transferLine(g).section('|', 11, 11), fen);
    }

    void chequeListWithoutLines()
    {
        // With no lines the list still has seven lines of text, the last a rule of 125 dashes.
        QCOMPARE(chequeList("支票-2024-00009", {}).size(), 7);
        QCOMPARE(chequeList("支票-2024-00009", {}).last(), QString(125, '-'));
    }

    void fileProblems()
    {
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        // Record 00001 has a line for oA, reimbursement 1 of department D1, and one with no
        // voucher. Record 00002's only line has a name with a character GBK cannot hold.
        f.exec("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 卡号, 姓名, 金额) VALUES"
               " ('现金-2024-00001', 'oA', '1', '张三', 10), ('现金-2024-00001', NULL, '2', '李四', 5),"
               " ('现金-2024-00002', 'oE', '3', '王😀', 1);");
        bool openResult = true;
        QStringList opened;
        Desktop::setRecorder([&](const Desktop::Request& r) {
            opened << r.target;
            return openResult;
        });
        // A line that reaches no reimbursement: the file without it, and a warning with both totals.
        const QString path = paymentFilePath(FileKind::Cash, "20240314090507");
        writeAndOpenPaymentFile(FileKind::Cash, "现金-2024-00001", path);
        // The file keeps only the oA line, GBK-encoded and ending in CRLF, carrying D1's account
        // 3100111.
        QCOMPARE(fileBytes(path),
                 QByteArray("10.00|3100111|1|\xd5\xc5\xc8\xfd|\xc9\xcf\xba\xa3\xb7\xd6\xd0\xd0|GRHH00310\r\n"));
        // The warning names the file's total of 10.00 and the record's total of 15.00.
        QVERIFY(Dialogs::shownPrompts().join("").contains("10.00"));
        QVERIFY(Dialogs::shownPrompts().join("").contains("15.00"));
        // A character GBK cannot hold: no file, the character named.
        Dialogs::clearShown();
        const QString bad = paymentFilePath(FileKind::Cash, "20240314090508");
        // The character cannot be encoded, so no file is written and the prompt names the
        // character.
        writeAndOpenPaymentFile(FileKind::Cash, "现金-2024-00002", bad);
        QVERIFY(!QFile::exists(bad));
        QVERIFY(Dialogs::shownPrompts().join("").contains("😀"));
        // An unwritable folder, and a file the desktop cannot open.
        Dialogs::clearShown();
        const QString nowhere = f.dir() + "/no/such/folder/现金_1.TXT";
        // A path into folders that do not exist; the prompt names the path.
        writeAndOpenPaymentFile(FileKind::Cash, "现金-2024-00001", nowhere);
        QVERIFY(Dialogs::shownPrompts().join("").contains(nowhere));
        Dialogs::clearShown();
        openResult = false;
        // The recorder now reports that opening failed. The file is still saved, and the single
        // prompt starts with its path followed by a CRLF.
        writeAndOpenPaymentFile(FileKind::Cheque, "现金-2024-00001", path);
        QVERIFY(Dialogs::shownPrompts().join("").contains(path));
        QCOMPARE(Dialogs::shownPrompts(), QStringList{Desktop::savedButNotOpenedText(path)});
        QVERIFY(Dialogs::shownPrompts()[0].startsWith("文件已保存到：" + path + "\r\n"));
        // No number: nothing at all.
        opened.clear();
        // An empty record number writes nothing and opens nothing.
        writeAndOpenPaymentFile(FileKind::Cash, QString(), path + "x");
        QVERIFY(opened.isEmpty() && !QFile::exists(path + "x"));
        Desktop::setRecorder(nullptr);
    }

    // Writing alone: what happened comes back, nothing is shown or opened.
    void paymentFileResults()
    {
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        f.exec("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 卡号, 姓名, 金额) VALUES"
               " ('现金-2024-00001', 'oA', '1', '张三', 10), ('现金-2024-00001', NULL, '2', '李四', 5);");
        bool opened = false;
        Desktop::setRecorder([&](const Desktop::Request&) { return opened = true; });
        const QString path = paymentFilePath(FileKind::Cash, "20240314090507");
        // writePaymentFile only writes: it returns a result instead of showing a prompt or opening
        // the file.
        PaymentFileResult r = writePaymentFile(FileKind::Cash, "现金-2024-00001", path);
        QCOMPARE(r.kind, PaymentFileResult::Written);
        QCOMPARE(r.path, path);
        // The line without a voucher makes the totals differ: 10.00 in the file against 15.00 on
        // the record.
        QVERIFY(r.totalsDiffer && QFile::exists(path));
        QCOMPARE(r.message(),
                 QStringLiteral("文件合计金额10.00与支付确认单现金-2024-00001的明细合计金额15.00不符，请核对！"));
        r = writePaymentFile(FileKind::Cash, "现金-2024-00001", f.dir() + "/no/such/folder/x.TXT");
        QCOMPARE(r.kind, PaymentFileResult::WriteFailed);
        QVERIFY(r.message().startsWith("文件“" + f.dir() + "/no/such/folder/x.TXT”未能生成："));
        // An empty number gives NoRecord.
        QCOMPARE(writePaymentFile(FileKind::Cash, QString(), path + "x").kind, PaymentFileResult::NoRecord);
        // A file whose total leaves the money range is not written at all.
        f.exec("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 卡号, 姓名, 金额) VALUES"
               " ('现金-2024-00002', 'oA', '1', '张三', 900000000000000), ('现金-2024-00002', 'oA', '2', '李四', "
               "900000000000000);");
        // Two lines of 900000000000000 sum past the range, so neither the cash nor the transfer
        // file is written.
        for (FileKind k : {FileKind::Cash, FileKind::Transfer}) {
            r = writePaymentFile(k, "现金-2024-00002", path + "z");
            QCOMPARE(r.kind, PaymentFileResult::OutOfRange);
            QCOMPARE(r.message(), QStringLiteral("金额超出范围，未保存！"));
            QVERIFY(!QFile::exists(path + "z"));
        }
        // Nor one with an amount that is no amount.
        f.exec("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 卡号, 姓名, 金额) VALUES"
               " ('现金-2024-00003', 'oA', '1', '张三', 5), ('现金-2024-00003', 'oA', '2', '李四', 'abc');");
        // One unreadable amount stops the file of every kind.
        for (FileKind k : {FileKind::Cash, FileKind::Transfer, FileKind::Cheque}) {
            r = writePaymentFile(k, "现金-2024-00003", path + "u");
            QCOMPARE(r.kind, PaymentFileResult::BadAmount);
            QCOMPARE(r.message(), QStringLiteral("金额“abc”无法识别，文件未生成"));
            QVERIFY(!QFile::exists(path + "u"));
        }
        // Dropping the lines table makes the read fail: ReadFailed, with a message, and no file.
        f.exec("DROP TABLE 报销支付确认清单");
        r = writePaymentFile(FileKind::Cash, "现金-2024-00001", path + "y");
        QCOMPARE(r.kind, PaymentFileResult::ReadFailed);
        QVERIFY(!r.message().isEmpty() && !QFile::exists(path + "y"));
        // Through all of this nothing was opened or shown.
        QVERIFY(!opened && Dialogs::shown().empty());
        Desktop::setRecorder(nullptr);
    }

    // A program folder that cannot be written: the file goes to the output
    // folder of the settings, else to the folder PDFs go to, same name.
    void paymentFileFolderFallback()
    {
        Fixture f;
        f.exec(QString::fromUtf8(payFixture));
        f.exec("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 卡号, 姓名, 金额) VALUES"
               " ('现金-2024-00001', 'oA', '1', '张三', 10);");
        QStringList opened;
        Desktop::setRecorder([&](const Desktop::Request& r) {
            opened << r.target;
            return true;
        });
        const QByteArray home = qgetenv("HOME");
        const QString blocker = f.dir() + "/blocker";
        // An empty file named blocker: no folder can be made under it, so the program folder set
        // beneath it cannot be written.
        QFile(blocker).open(QIODevice::WriteOnly);
        Platform::setProgramFolder(blocker + "/program");
        // The settings' output folder, relative to the fixture's folder, is tried next and used.
        f.writeSettings({{"Printer/OutputFolder", "out"}});
        QString path = paymentFilePath(FileKind::Cash, "20240314090507");
        QCOMPARE(path, f.dir() + "/out/现金_20240314090507.TXT");
        writeAndOpenPaymentFile(FileKind::Cash, "现金-2024-00001", path);
        QVERIFY(QFile::exists(path));
        QCOMPARE(opened, QStringList{path});
        // Neither: the documents folder's one.
        f.writeSettings({{"Printer/OutputFolder", "blocker/out"}});
        qputenv("HOME", f.dir().toUtf8() + "/home");
        path = paymentFilePath(FileKind::Cash, "20240314090507");
        qputenv("HOME", home);
        QCOMPARE(path, f.dir() + "/home/Documents/Karsodel2011/现金_20240314090507.TXT");
        // Nothing writable: the program's folder, and the write says why.
        qputenv("HOME", blocker.toUtf8());
        path = paymentFilePath(FileKind::Cash, "20240314090507");
        qputenv("HOME", home);
        QCOMPARE(path, blocker + "/program/现金_20240314090507.TXT");
        // Restores the program folder to the fixture's folder for the tests that follow.
        Platform::setProgramFolder(f.dir());
        Desktop::setRecorder(nullptr);
        QVERIFY(Dialogs::shown().empty());
    }
};

QTEST_MAIN(TestConfirm)
#include "tst_confirm.moc"
