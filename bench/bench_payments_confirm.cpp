// Confirming 500 reimbursements (contract payments and allocations among
// them) and numbering 500 vouchers in a database of 100,000
// reimbursements, each paired with raw prepared statements doing the same
// writes in one transaction. The counter x_raw is the time over the raw
// writes' (goal: at most 2 for the confirmation, 1.5 for the numbering).
// Before each run the rows are made unpaid and unnumbered again outside the
// timing. BENCH_PAYMENT_SCALE divides the
// database (the suite's short run).

#include "BenchPair.h"
#include "payments/Confirmations.h"
#include "shell/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace Payments;

namespace {

// Reimbursements 1 to 500 form the confirmation batch and 501 to 1,000 the numbering batch.
constexpr int Batch = 500;
// One fixed time serves every confirmation date and the printing date, so each run writes the same
// values.
const QDateTime now(QDate(2024, 3, 15), QTime(10, 0));

int scale()
{
    const int s = qEnvironmentVariableIntValue("BENCH_PAYMENT_SCALE");
    return s > 0 ? s : 1;
}

void database()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = QStringLiteral(":memory:");
    c->Open();
    Db::setShared(c);
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    Db::executeScript(*c, QString::fromUtf8(schema.readAll()));
    // The count is raised to at least 1,100 so both batches exist at any scale: scale 1,000 would
    // give 100, which becomes 1,100.
    const int reimbursements = std::max(100000 / scale(), 2 * Batch + 100);
    Db::Transaction tx(*c);
    Db::execute(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '华庭物业管理处')"));
    // Rows 1..500 are the batch: every tenth a contract payment, every
    // fiftieth an allocation with two shares (rows above 100,000).
    Db::execute(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                    " INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期,"
                    " 审批通过, 出纳退回, 凭证编号, 凭证流水号, 财务支付确认日期)"
                    " SELECT i, 'BX' || i, CASE WHEN i <= 500 AND i % 50 = 0 THEN '分摊'"
                    " WHEN i <= 500 AND i % 10 = 0 THEN '合同付款' ELSE '日常报销' END, 'D1', '现金',"
                    " '2024-03-01', '2024-03-02', 1, 0, 'o2024' || (1000000 + i), i,"
                    " CASE WHEN i <= 1000 THEN NULL ELSE '2024-03-05' END FROM n"),
                reimbursements);
    // Contract records cover the batch rows divisible by 10 but not by 50. That is 50 − 10 = 40
    // rows.
    Db::execute(
        QStringLiteral("INSERT INTO 合同付款记录 (合同编号, 凭证编号) SELECT 'HT' || 报销单ID, 报销单编号 FROM 报销单表"
                       " WHERE 报销单类型 = '合同付款'"));
    // One allocation header is made per '分摊' row, the 10 batch multiples of 50.
    Db::execute(QStringLiteral(
        "INSERT INTO 分摊单表 (分摊单编号, 报销单ID, 分摊方式) SELECT 'FT' || 报销单ID, 报销单ID, '按比例分摊'"
        " FROM 报销单表 WHERE 报销单类型 = '分摊'"));
    // The cross join with k = 1, 2 gives each allocation two share rows, 20 in all.
    Db::execute(QStringLiteral("INSERT INTO 分摊单明细表 (分摊单编号, 部门编号, 分摊比例, 分摊金额, 报销单编号)"
                               " SELECT 分摊单编号, 'D1', 50, 10, 'SHARE' || 报销单ID || '-' || k.k FROM 分摊单表,"
                               " (SELECT 1 AS k UNION ALL SELECT 2) k"));
    tx.commit();
}

// Rows 1 to 500 in ID order, each given the same total of 1234.56 and the same payee and bank
// details.
std::vector<PayRow> batchRows()
{
    return Db::readVector(
        QStringLiteral(
            "SELECT 报销单ID, 报销单编号, 报销单类型, 凭证编号 FROM 报销单表 WHERE 报销单ID <= ? ORDER BY 报销单ID"),
        {Batch}, [](const Db::Query& q) {
            return PayRow{q.value(0).toLongLong(),         q.text(1), q.text(2), q.text(3),
                          Money::parse("1234.56").value(), "员工",    "工行",    "6222"};
        });
}

// Rows above 1,000 were seeded with a confirmation date but no payment number, so the WHERE leaves
// them as they are. Only the batch's payment state is cleared. The lines are deleted before their
// headers, all in one transaction.
void unpay()
{
    Db::Transaction tx;
    Db::execute(QStringLiteral(
        "UPDATE 报销单表 SET 报销支付单编号 = NULL, 财务支付确认日期 = NULL WHERE 报销支付单编号 IS NOT NULL"));
    Db::execute(QStringLiteral("UPDATE 合同付款记录 SET 支付确认单编号 = NULL"));
    Db::execute(QStringLiteral("DELETE FROM 报销支付确认清单"));
    Db::execute(QStringLiteral("DELETE FROM 报销支付确认单"));
    tx.commit();
}

// Clears the voucher number and serial of reimbursements 501 to 1,000 only. These are the rows
// rawNumber and numberVouchers write.
void unnumber()
{
    Db::execute(
        QStringLiteral("UPDATE 报销单表 SET 凭证编号 = NULL, 凭证流水号 = NULL WHERE 报销单ID > ? AND 报销单ID <= ?"),
        Batch, 2 * Batch);
}

// The same writes as a confirmation, straight through prepared statements.
void rawConfirm(const std::vector<PayRow>& rows)
{
    // One transaction wraps every write, so the per-row statements commit together.
    Db::Transaction tx;
    // A single header under a fixed payment number that every line and update below names. unpay
    // deletes it before the next run.
    Db::execute(
        QStringLiteral("INSERT INTO 报销支付确认单 (报销支付单编号, 流水号, 支付日期, 确认人, 支付方式, 金额) VALUES"
                       " ('现金-2024-00001', 1, '2024-03-14 09:00:00', 'x', '现金', 0)"));
    Db::Query line(
        QStringLiteral("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 银行, 卡号, 姓名, 单位, 金额)"
                       " VALUES ('现金-2024-00001', ?, ?, ?, ?, NULL, ?)"));
    Db::Query contract(QStringLiteral("UPDATE 合同付款记录 SET 支付确认单编号 = '现金-2024-00001' WHERE 凭证编号 = ?"));
    Db::Query pay(
        QStringLiteral("UPDATE 报销单表 SET 报销支付单编号 = '现金-2024-00001', 财务支付确认日期 = '2024-03-15'"
                       " WHERE 报销单ID = ?"));
    Db::Query children(
        QStringLiteral("UPDATE 报销单表 SET 报销支付单编号 = '现金-2024-00001', 财务支付确认日期 = '2024-03-15'"
                       " WHERE 报销单编号 IN (SELECT d.报销单编号 FROM 分摊单表 a INNER JOIN 分摊单明细表 d"
                       " ON a.分摊单编号 = d.分摊单编号 WHERE a.报销单ID = ?)"));
    // Each row gets one line, the contract update only for contract payments, and the payment
    // update by ID. The children update runs for every row and matches shares only for
    // allocations.
    for (const PayRow& r : rows) {
        line.run(r.voucher, r.bank, r.account, r.payee, *r.total.amount());
        if (r.type == QStringLiteral("合同付款"))
            contract.run(r.number);
        pay.run(r.id);
        children.run(r.id);
    }
    tx.commit();
}

// Serials start at 2,000,001, so row 501 gets 'o2024032000001' and row 1,000 gets serial
// 2,000,500.
void rawNumber(const std::vector<std::pair<qint64, QString>>& rows)
{
    Db::Transaction tx;
    Db::Query update(QStringLiteral(
        "UPDATE 报销单表 SET 凭证编号 = ?, 凭证打印日期 = ?, 打印人 = ?, 凭证流水号 = ? WHERE 报销单ID = ?"));
    qint64 serial = 2000000;
    for (const auto& [id, number] : rows) {
        ++serial;
        update.run(QStringLiteral("o202403") + QString::number(serial), now, QStringLiteral("x"), serial, id);
    }
    tx.commit();
}

// 500 pairs of ID and 'BX' number, matching the numbers the seeding gave these rows.
std::vector<std::pair<qint64, QString>> numberingRows()
{
    std::vector<std::pair<qint64, QString>> rows;
    for (int i = Batch + 1; i <= 2 * Batch; ++i)
        rows.emplace_back(i, QStringLiteral("BX%1").arg(i));
    return rows;
}

// Pairs the work with its bare run in every iteration; both start from the
// rows reset outside their timing.
template <typename Raw, typename Work, typename Reset>
void paired(benchmark::State& state, Raw raw, Work work, Reset reset)
{
    // reset runs before the timer starts, so restoring the rows never counts. The result is
    // nanoseconds for the work alone.
    auto timedAfterReset = [&](auto& f) {
        reset();
        QElapsedTimer t;
        t.start();
        f();
        return double(t.nsecsElapsed());
    };
    BenchPair::Pair pair(state);
    // The raw and library runs each reset first, so both start from the same rows whatever their
    // order.
    for (auto _ : state)
        pair.run([&] { return timedAfterReset(raw); }, [&] { return timedAfterReset(work); });
    // The final reset leaves the rows unpaid or unnumbered for the next benchmark.
    reset();
    pair.report("x_raw");
}

void BM_ConfirmPayment(benchmark::State& state)
{
    database();
    const auto rows = batchRows();
    const ConfirmDates dates{now, now, now, now};
    // ok latches false: after a result other than Done, the && skips further calls, and the run is
    // marked as an error after the loop.
    bool ok = true;
    paired(
        state, [&] { rawConfirm(rows); },
        [&] { ok = ok && confirmPayment(Mode::Cash, rows, dates, QStringLiteral("x")).kind == WriteResult::Done; },
        unpay);
    if (!ok)
        state.SkipWithError("the confirmation failed");
}

void BM_NumberVouchers(benchmark::State& state)
{
    database();
    const auto rows = numberingRows();
    bool ok = true;
    paired(
        state, [&] { rawNumber(rows); },
        [&] { ok = ok && numberVouchers(rows, now, QStringLiteral("x")).kind == WriteResult::Done; }, unnumber);
    if (!ok)
        state.SkipWithError("the numbering failed");
}

} // namespace

BENCHMARK(BM_ConfirmPayment)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberVouchers)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_ConfirmPayment", "x_raw", "payment confirmation", 2);
    BenchPair::goal("BM_NumberVouchers", "x_raw", "voucher numbering", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Swapping in an unopened connection releases the in-memory database before the program ends.
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
