// Every sum of amounts the client reads from the database, compares or
// stores, over amounts whose sum the embedded file makes in doubles: at
// 10^12 with cents a double is off in the fourth decimal, yet each sum
// reads as the amount it stands for, and the payment file's check still
// finds a record that really differs.

#include "ScreenTestCase.h"
#include "TestSupport.h"
#include "attachments/PaidLists.h"
#include "bills/issue/IssueBooks.h"
#include "bills/writeoff/WriteOff.h"
#include "income/AttachedBills.h"
#include "payments/PaymentFiles.h"
#include "payments/PendingLists.h"
#include "payroll/BonusSlips.h"

#include <QtTest>

using TestSupport::column;
using TestSupport::Fixture;

namespace {

// The amounts as SQL literals, each in its own copy of `row`, whose '%1' is
// the amount and '%2' the copy's number (from 1).
QString rows(const QStringList& amounts, QString row)
{
    QStringList out;
    for (int i = 0; i < amounts.size(); ++i)
        out << QString(row)
                   .replace(QStringLiteral("%2"), QString::number(i + 1))
                   .replace(QStringLiteral("%1"), amounts[i]);
    return out.join(QStringLiteral(", "));
}

// An amount as read, to the ten-thousandth: exact, not only as shown.
QString text(const StoredMoney& m)
{
    return m.readable() ? m.text(4) : QStringLiteral("unreadable");
}

// Sums of 10^12 with cents, each with its amounts; the sum to the
// ten-thousandth.
void sums()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("sum");
    QTest::newRow("large with cents") << QStringList{"6913628383494.00", "1000.01"} << "6913628384494.0100";
    QTest::newRow("tenths") << QStringList{"0.10", "0.20"} << "0.3000";
    QTest::newRow("three large lines") << QStringList{"99999999999.99", "99999999999.99", "99999999999.99"}
                                       << "299999999999.9700";
    QTest::newRow("signs") << QStringList{"999999999999.99", "-0.01", "0.03"} << "1000000000000.0100";
}

} // namespace

class TestExactSums : public QObject {
    Q_OBJECT

private slots:
    // The payment file's total against the record's lines: equal amounts
    // agree; a line the file leaves out (no reimbursement) really differs.
    void paymentFileCheck_data() { sums(); }
    void paymentFileCheck()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 帐号) VALUES ('D1', '一部', '3100111');"
               "INSERT INTO 报销单表 (报销单ID, 报销单编号, 部门代号, 凭证编号) VALUES (1, 'BX1', 'D1', 'o1');"
               "INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 卡号, 姓名, 金额) VALUES " +
               rows(amounts, "('现金-2026-00003', 'o1', '6222', '张三', %1)") + ";");
        for (Payments::FileKind k : {Payments::FileKind::Cash, Payments::FileKind::Transfer}) {
            const Payments::FileContent c = Payments::paymentFileContent(k, "现金-2026-00003");
            QCOMPARE(c.fileTotal.toString(4), sum);
            QCOMPARE(c.recordTotal.toString(4), sum);
            QVERIFY(!c.totalsDiffer && !c.unreadable);
        }
        const QString path = f.dir() + "/file.TXT";
        Payments::PaymentFileResult r = Payments::writePaymentFile(Payments::FileKind::Cash, "现金-2026-00003", path);
        QCOMPARE(r.kind, Payments::PaymentFileResult::Written);
        QCOMPARE(r.message(), QString());
        f.exec("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 卡号, 姓名, 金额) VALUES"
               " ('现金-2026-00003', NULL, '6222', '李四', 0.01);");
        r = Payments::writePaymentFile(Payments::FileKind::Cash, "现金-2026-00003", path);
        QVERIFY(r.totalsDiffer);
        QCOMPARE(r.fileTotal.toString(4), sum);
        QCOMPARE(r.recordTotal.toString(4), Money::parse(sum)->checkedAdd(*Money::parse("0.01"))->toString(4));
    }

    // The pending list's line sums: what its totals add and a confirmation
    // stores.
    void pendingList_data() { sums(); }
    void pendingList()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec(
            "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '一部');"
            "INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过,"
            " 出纳退回) VALUES (1, 'BX1', '日常', 'D1', '现金', '2026-03-01', '2026-03-02', 1, 0);"
            "INSERT INTO 报销单明细 (报销单ID, 金额, 税额) VALUES " +
            rows(amounts, "(1, %1, %1)") + ";");
        const std::vector<Payments::PendingRow> listed =
            Payments::loadPending(Payments::Mode::Cash, {true, QString(), QDate(2026, 3, 31)});
        QCOMPARE(listed.size(), size_t(1));
        QCOMPARE(text(listed[0].amount), sum);
        QCOMPARE(text(listed[0].tax), sum);
    }

    // A write-off's sums of the written and of the unpaid pre-issued bills:
    // what its record and lines store.
    void writeOffBook_data() { sums(); }
    void writeOffBook()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 份数) VALUES ('3', '收据', 50);"
               "INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 状态) VALUES"
               " ('B1', '3', 3, '0001', '0003', '领用');"
               "INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 预开) VALUES " +
               rows(amounts, "('B1', '000%2', %1, '2026-01-05', 1)") +
               ";"
               "INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号) VALUES ('R1', '2026-01-02', 'D1');"
               "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', 'B1');");
        const std::vector<WriteOff::IssuedBook> books = WriteOff::issuedBooks({"D1", QString(), false});
        QCOMPARE(books.size(), size_t(1));
        QCOMPARE(text(books[0].writtenAmount), sum);
        QCOMPARE(text(books[0].unpaidAmount), sum);
    }

    // The issue list's 票面值: what the issue record and its lines store.
    void issueList_data() { sums(); }
    void issueList()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 税控, 份数) VALUES ('T1', '普通', 0, 50);"
               "INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间, 状态)"
               " VALUES (9, 'B1', 'T1', 3, '0001', '0003', '2026-01-01', '在库');"
               "INSERT INTO 票据 (入库单编号, 票据编号, 金额) VALUES " +
               rows(amounts, "('B1', '000%2', %1)") + ";");
        const std::vector<BillsIssue::AvailableBook> books =
            BillsIssue::availableBooks({9, std::nullopt, std::nullopt});
        QCOMPARE(books.size(), size_t(1));
        QCOMPARE(text(books[0].amount), sum);
    }

    // A bonus row: an employee's lines over the ticked slips, what the batch
    // stores.
    void bonusRow_data() { sums(); }
    void bonusRow()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 姓名, 金额) VALUES " +
               rows(amounts, "('J%2', 'E1', '甲', %1)") + ";");
        QStringList slips;
        for (int i = 1; i <= amounts.size(); ++i)
            slips << QStringLiteral("J%1").arg(i);
        const std::vector<Payroll::BonusRow> listed = Payroll::readPaymentList(slips);
        QCOMPARE(listed.size(), size_t(1));
        QCOMPARE(text(listed[0].amount), sum);
    }

    // The paid lists' amounts of a form: the sum of its lines.
    void paidLists_data() { sums(); }
    void paidLists()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 报销单表 (报销单ID, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过, 财务支付确认日期, "
               "报销人)"
               " VALUES (1, 'D1', '现金', '2026-03-01', '2026-03-02', 1, '2026-03-03', '张三'),"
               " (2, 'D1', '银行-网上银行', '2026-03-01', '2026-03-02', 1, '2026-03-03', NULL);"
               "INSERT INTO 报销单明细 (报销单ID, 金额) VALUES " +
               rows(amounts, "(1, %1), (2, %1)") + ";");
        const QDate from(2026, 3, 1), to(2026, 3, 31);
        const QList<PaidLists::CashRow> cash = PaidLists::cashRows("D1", "张三", from, to);
        QCOMPARE(cash.size(), 1);
        QCOMPARE(text(cash[0].lineSum), sum);
        const QList<PaidLists::BankRow> bank = PaidLists::bankRows("D1", from, to);
        QCOMPARE(bank.size(), 1);
        QCOMPARE(text(bank[0].amount), sum);
    }

    // A bill range's invoicing lines of one item and amount: their taxes
    // summed.
    void attachedBillRange_data() { sums(); }
    void attachedBillRange()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, sum);
        Fixture f;
        f.exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 单位, 数量, 单价, 金额, 税额, 科目代号)"
               " VALUES " +
               rows(amounts, "('B1', '000%2', '物业费', '月费', '月', 1, 5, 5, %1, '6001')") + ";");
        const std::vector<Income::BillItem> items =
            Income::billItems("B1", QStringLiteral("0001-000%1").arg(amounts.size()));
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(text(items[0].tax), sum);
    }
};

QTEST_MAIN(TestExactSums)
#include "tst_exact_sums.moc"
