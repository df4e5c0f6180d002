// The payment workbench's reads and writes on the server route: Qt's ODBC
// driver, unixODBC and FreeTDS (TDS 7.1) against the suite's TDS test
// server, whose columns are declared as the firm's are, names and banks
// filling their varchar columns.

#include "TdsTestServer.h"
#include "TestSupport.h"
#include "payments/Confirmations.h"
#include "payments/PendingLists.h"
#include "platform/db/Db.h"

#include <QtTest>

using namespace Payments;
using TestSupport::TdsTestServer;

namespace {

const QString Person = QStringLiteral("欧阳娜娜");                      // varchar(8): 8 bytes
const QString Bank = QStringLiteral("中国工商银行朝阳支行");            // varchar(20): 20 bytes
const QString Contract = QStringLiteral("合同付款");                    // varchar(8): 8 bytes
const QString Company = QStringLiteral("北京朝阳物业管理有限责任公司"); // nvarchar(14)

// The tables the workbench reads and writes, declared as on the server.
const char* const Tables[] = {
    "CREATE TABLE 职能部门new (职能部门编号 varchar(20), 职能部门名称 nvarchar(50))",
    "CREATE TABLE 报销单表 (报销单ID int IDENTITY(1,1), 报销单编号 varchar(20), 报销单类型 varchar(8),"
    " 部门代号 varchar(20), 付款方式 nvarchar(20), 报销日期 datetime, 审批日期 datetime, 审批通过 bit,"
    " 出纳退回 bit, 财务支付确认日期 datetime, 报销人 varchar(8), 发卡银行 varchar(20), 银行卡种类 varchar(10),"
    " 银行卡号 varchar(19), 对方单位名称 nvarchar(14), 对方银行 varchar(20), 对方帐号 varchar(30),"
    " 报销支付单编号 nvarchar(30), 凭证编号 varchar(13), 凭证流水号 int, 凭证打印日期 datetime, 打印人 nvarchar(20))",
    "CREATE TABLE 报销单明细 (ID int IDENTITY(1,1), 报销单ID int, 金额 money, 税额 money, 摘要 nvarchar(20))",
    "CREATE TABLE 报销支付确认单 (ID int IDENTITY(1,1), 报销支付单编号 nvarchar(30), 流水号 int, 支付日期 datetime,"
    " 确认人 nvarchar(20), 支付方式 nvarchar(10), 金额 money)",
    "CREATE TABLE 报销支付确认清单 (ID int IDENTITY(1,1), 报销支付单编号 nvarchar(30), 凭证编号 varchar(13),"
    " 银行 varchar(20), 卡号 varchar(19), 姓名 varchar(8), 单位 nvarchar(14), 金额 money)",
    "CREATE TABLE 合同付款记录 (ID int IDENTITY(1,1), 凭证编号 varchar(20), 付款金额 money,"
    " 支付确认单编号 nvarchar(30))",
    "CREATE TABLE 分摊单表 (分摊单编号 varchar(20), 报销单ID int)",
    "CREATE TABLE 分摊单明细表 (ID int IDENTITY(1,1), 分摊单编号 varchar(20), 报销单编号 varchar(20))",
};

// A connection to the server, shared as the sign-in's is.
std::shared_ptr<Db::DbConnection> openWithTables(const TdsTestServer& server)
{
    auto conn = std::make_shared<Db::DbConnection>();
    conn->target = server.target();
    conn->Open();
    Db::setShared(conn);
    for (const char* sql : Tables)
        Db::execute(sql);
    Db::execute("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES (?, ?)", QStringLiteral("D1"),
                QStringLiteral("财务部"));
    return conn;
}

// A reimbursement approved for payment in cash; its ID.
qint64 reimbursement(const QString& number, const QString& type, const QVariant& voucher)
{
    return Db::insertReturningId(
        "INSERT INTO 报销单表 (报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过, 出纳退回,"
        " 报销人, 发卡银行, 银行卡种类, 银行卡号, 对方单位名称, 凭证编号) VALUES (?, ?, ?, ?, ?, ?, 1, 0, ?, ?, ?, ?, "
        "?, ?)",
        {number, type, QStringLiteral("D1"), QStringLiteral("现金"), QDateTime(QDate(2024, 3, 1), QTime(9, 30)),
         QDate(2024, 3, 2), Person, Bank, QStringLiteral("借记卡"), QStringLiteral("6222020200112233445"), Company,
         voucher});
}

QStringList row(const QString& sql, const QVariantList& values)
{
    return Db::readOneRow(sql, values,
                          [](const Db::Query& q) {
                              QStringList out;
                              for (int i = 0; i < q.columnCount(); ++i)
                                  out << (q.isNull(i) ? QStringLiteral("NULL") : q.text(i));
                              return out;
                          })
        .value_or(QStringList());
}

// A DbError that escapes a case fails it, not the program.
template <typename F> void routeCase(F body)
{
    try {
        body();
    } catch (const Db::DbError& e) {
        QFAIL(qPrintable(QStringLiteral("DbError %1: %2").arg(e.number()).arg(e.text())));
    }
}

ListFilter allDepartments()
{
    ListFilter all;
    all.allDepartments = true;
    all.cutOff = QDate(2024, 3, 31);
    return all;
}

} // namespace

class TestPaymentsRoute : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Db::setShared(nullptr); }

    // The pending cash list reads a name, a bank and a type that fill
    // their varchar columns whole, and the confirmation writes them into
    // its line as read, stamps the contract payment and stores the total
    // exactly.
    void cashListAndContractConfirmation()
    {
        routeCase([&] {
            TestSupport::Fixture f;
            TdsTestServer server;
            auto conn = openWithTables(server);
            const qint64 id = reimbursement(QStringLiteral("BX24030001"), Contract, QVariant());
            Db::execute("INSERT INTO 报销单明细 (报销单ID, 金额, 税额, 摘要) VALUES (?, ?, ?, ?)", id,
                        QStringLiteral("1234.56"), QStringLiteral("0.44"), QStringLiteral("物业维修合同第二期付款"));
            Db::execute("INSERT INTO 合同付款记录 (凭证编号, 付款金额) VALUES (?, ?)", QStringLiteral("BX24030001"),
                        QStringLiteral("1235.00"));

            ListFilter all;
            all.allDepartments = true;
            all.cutOff = QDate(2024, 3, 31);
            const std::vector<PendingRow> rows = loadPending(Mode::Cash, all);
            QCOMPARE(rows.size(), size_t(1));
            const PendingRow& r = rows.front();
            QCOMPARE(r.person, Person);
            QCOMPARE(r.cardBank, Bank);
            QCOMPARE(r.type, Contract);
            QCOMPARE(r.payee, Company);
            QCOMPARE(r.deptName, QStringLiteral("财务部"));
            QCOMPARE(r.summary, QStringLiteral("物业维修合同第二期付款"));
            QCOMPARE(r.listedTotal().amount()->toString(2), QStringLiteral("1235.00"));

            const QDateTime now(QDate(2024, 3, 15), QTime(10, 0));
            const WriteResult done =
                confirmPayment(Mode::Cash, {payRow(Mode::Cash, r)}, {now, now, now, now}, QStringLiteral("李娜"));
            QVERIFY2(done.kind == WriteResult::Done, qPrintable(confirmationMessage(done)));
            QCOMPARE(done.number, QStringLiteral("现金-2024-00001"));
            QCOMPARE(row("SELECT 姓名, 银行, 卡号, 单位, 凭证编号, 金额 FROM 报销支付确认清单 WHERE 报销支付单编号 = ?",
                         {done.number}),
                     (QStringList{Person, Bank, "6222020200112233445", "NULL", "NULL", "1235"}));
            QCOMPARE(row("SELECT 支付确认单编号 FROM 合同付款记录 WHERE 凭证编号 = ?", {QStringLiteral("BX24030001")}),
                     QStringList{done.number});
            QCOMPARE(row("SELECT 报销支付单编号, 金额, 支付方式 FROM 报销支付确认单", {}),
                     (QStringList{done.number, "1235", QStringLiteral("现金")}));
            QCOMPARE(row("SELECT 报销支付单编号 FROM 报销单表 WHERE 报销单ID = ?", {id}), QStringList{done.number});
        });
    }

    // A confirmation whose COMMIT gets no answer is of unknown outcome: the
    // workbench is told so, never "not saved".
    void unansweredConfirmationIsUnknown()
    {
        routeCase([&] {
            TestSupport::Fixture f;
            TdsTestServer server;
            auto conn = openWithTables(server);
            conn->Close();
            conn->CommandTimeout = 2;
            conn->Open();
            reimbursement(QStringLiteral("BX1"), QStringLiteral("日常报销"), QVariant());
            ListFilter all;
            all.allDepartments = true;
            all.cutOff = QDate(2024, 3, 31);
            const std::vector<PendingRow> rows = loadPending(Mode::Cash, all);
            QCOMPARE(rows.size(), size_t(1));
            server.silence(QStringLiteral("COMMIT"));
            const QDateTime now(QDate(2024, 3, 15), QTime(10, 0));
            const WriteResult r = confirmPayment(Mode::Cash, {payRow(Mode::Cash, rows.front())}, {now, now, now, now},
                                                 QStringLiteral("李娜"));
            QCOMPARE(r.kind, WriteResult::Unknown);
            QVERIFY2(confirmationMessage(r).startsWith(Db::commitUnknownMessage()), qPrintable(confirmationMessage(r)));
            QVERIFY(!confirmationMessage(r).contains(QStringLiteral("未保存")));
            // The list can be read again at once.
            QVERIFY(Db::scalar("SELECT COUNT(*) FROM 报销单表").isValid());
        });
    }

    // A reimbursement not yet numbered holds Null or the empty text: both
    // are numbered.
    void nullAndEmptyVouchersAreNumbered()
    {
        routeCase([&] {
            TestSupport::Fixture f;
            TdsTestServer server;
            auto conn = openWithTables(server);
            const qint64 null = reimbursement(QStringLiteral("BX1"), QStringLiteral("日常报销"), QVariant());
            const qint64 empty = reimbursement(QStringLiteral("BX2"), QStringLiteral("日常报销"), QStringLiteral(""));
            const QDateTime now(QDate(2024, 3, 15), QTime(10, 0));
            const WriteResult r = numberVouchers({{null, QStringLiteral("BX1")}, {empty, QStringLiteral("BX2")}}, now,
                                                 QStringLiteral("李娜"));
            QVERIFY2(r.kind == WriteResult::Done, qPrintable(r.error + r.reimbursement));
            QCOMPARE(QStringList(r.numbers.begin(), r.numbers.end()), (QStringList{"o202403000001", "o202403000002"}));
            QCOMPARE(row("SELECT 凭证编号, 凭证流水号 FROM 报销单表 WHERE 报销单ID = ?", {empty}),
                     (QStringList{"o202403000002", "2"}));
        });
    }

    // The cash list whose result breaks after its first rows (another
    // user's lock outlasting the wait): the error is the server's, and the
    // rows read before it are kept for the list to show.
    void brokenListKeepsTheRowsBeforeTheError()
    {
        routeCase([&] {
            TestSupport::Fixture f;
            TdsTestServer server;
            auto conn = openWithTables(server);
            for (int n = 1; n <= 4; ++n)
                reimbursement(QStringLiteral("BX%1").arg(n), QStringLiteral("日常报销"), QVariant());
            server.breakResult(QStringLiteral("FROM 报销单表 b"), 3, QStringLiteral("1222"));
            std::vector<PendingRow> rows;
            try {
                loadPending(Mode::Cash, allDepartments(), rows);
                QFAIL("a list cut short taken for the whole list");
            } catch (const Db::DbError& e) {
                QCOMPARE(e.number(), 1222);
                QCOMPARE(e.kind(), Db::DbError::LockTimeout);
            }
            QCOMPARE(rows.size(), size_t(3));
            QCOMPARE(rows.back().number, QStringLiteral("BX3"));
            QCOMPARE(loadPending(Mode::Cash, allDepartments()).size(), size_t(4));
        });
    }

    // A confirmation whose connection breaks under the COMMIT after the
    // server committed: the outcome is unknown to the workbench (which
    // reloads), and the payment is there when it does.
    void confirmationBrokenUnderTheCommitIsUnknown()
    {
        routeCase([&] {
            TestSupport::Fixture f;
            TdsTestServer server;
            auto conn = openWithTables(server);
            reimbursement(QStringLiteral("BX1"), QStringLiteral("日常报销"), QVariant());
            const std::vector<PendingRow> rows = loadPending(Mode::Cash, allDepartments());
            QCOMPARE(rows.size(), size_t(1));
            server.closeUnderNextCommit(true);
            const QDateTime now(QDate(2024, 3, 15), QTime(10, 0));
            const WriteResult r = confirmPayment(Mode::Cash, {payRow(Mode::Cash, rows.front())}, {now, now, now, now},
                                                 QStringLiteral("李娜"));
            QCOMPARE(r.kind, WriteResult::Unknown);
            QVERIFY(!confirmationMessage(r).contains(QStringLiteral("未保存")));
            QVERIFY(loadPending(Mode::Cash, allDepartments()).empty());
            QCOMPARE(Db::scalar("SELECT COUNT(*) FROM 报销支付确认单").toInt(), 1);
        });
    }
};

QTEST_MAIN(TestPaymentsRoute)
#include "tst_payments_route.moc"
