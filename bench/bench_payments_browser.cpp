// The record browser's list of every record without a date range, from
// 10,000 confirmation records with 100,000 lines paying 100,000
// reimbursements.
//
// BM_IterateRecordQuery only runs the list query and reads every value;
// BM_FillRecordList runs the browser's refresh, filling its list, each
// refresh paired with one such iteration. Its counter x_iterate is its time
// over that of only iterating (goal: at most 1.5). BENCH_PAYMENT_SCALE
// divides the amounts (the suite's short run).

#include "BenchPair.h"
#include "payments/ConfirmationBrowserScreen.h"
#include "payments/ConfirmationRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Payments;

namespace {

// BENCH_PAYMENT_SCALE unset, non-numeric, zero or negative reads as 1, so records() never divides
// by zero.
int scale()
{
    const int s = qEnvironmentVariableIntValue("BENCH_PAYMENT_SCALE");
    return s > 0 ? s : 1;
}

// The number of confirmation records. With scale 10 it is 1,000, and the fill's check expects
// exactly this many list entries.
int records()
{
    return 10000 / scale();
}

// Builds the in-memory database once per process, because both benchmarks call it and the static
// flag stops a rebuild. The database exists only through the connection installed as shared here.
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
    // Ten reimbursements are made per record, so n = 1,000 gives 10,000 reimbursements spread over
    // D1 to D3 by i % 3 + 1.
    const int n = records();
    Db::Transaction tx(*c);
    Db::execute(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES"
                               " ('D1', '华庭物业管理处'), ('D2', '翠湖物业管理处'), ('D3', '东城物业管理处')"));
    // Ten lines per record, each paying its own reimbursement.
    Db::execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                               " INSERT INTO 报销单表 (报销单ID, 报销单编号, 部门代号, 凭证编号)"
                               " SELECT i, 'BX' || i, 'D' || (i % 3 + 1), 'o' || (100000000000 + i) FROM n"),
                n * 10);
    // One confirmation per record, with the payment kind cycling on i % 3 and times 37 minutes
    // apart. For example, i = 2 gives '网上银行-2024-2', paid 74 minutes after 2024-01-01 00:00.
    Db::execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                       " INSERT INTO 报销支付确认单 (报销支付单编号, 流水号, 支付日期, 确认人, 支付方式, 金额)"
                       " SELECT CASE i % 3 WHEN 0 THEN '现金' WHEN 1 THEN '支票' ELSE '网上银行' END || '-2024-' || i,"
                       " i, datetime('2024-01-01', '+' || (i * 37) || ' minutes'), '李娜',"
                       " CASE i % 3 WHEN 0 THEN '现金' WHEN 1 THEN '支票' ELSE '网上银行' END, 100 FROM n"),
        n);
    // Each reimbursement joins the record whose ID is (报销单ID - 1) / 10 + 1, so reimbursements 1 to
    // 10 go to record 1 and 11 to 20 to record 2. That is ten lines per record.
    Db::execute(
        QStringLiteral("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 银行, 卡号, 姓名, 单位, 金额)"
                       " SELECT h.报销支付单编号, b.凭证编号, '招商银行', '3100' || b.报销单ID, '员工', '某公司', 10"
                       " FROM 报销单表 b INNER JOIN 报销支付确认单 h ON h.ID = (b.报销单ID - 1) / 10 + 1"));
    tx.commit();
}

// With byDate false the query takes no date range; every other field keeps its default.
RecordQuery everyRecord()
{
    RecordQuery q;
    q.byDate = false;
    return q;
}

// Binds recordListValues in order and reads the first three columns as text. Summing their lengths
// makes the result depend on every value read.
size_t iterateQuery()
{
    const RecordQuery q = everyRecord();
    Db::Query r(recordListSql(q));
    for (const QVariant& v : recordListValues(q))
        r.bind(v);
    r.exec();
    size_t chars = 0;
    while (r.next())
        chars += size_t(r.text(0).size() + r.text(1).size() + r.text(2).size());
    return chars;
}

// Returns its own elapsed nanoseconds. BM_IterateRecordQuery discards this, since the benchmark
// loop does its own timing.
double iterateOnce()
{
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(iterateQuery());
    return double(t.nsecsElapsed());
}

void BM_IterateRecordQuery(benchmark::State& state)
{
    database();
    for (auto _ : state)
        iterateOnce();
}

void BM_FillRecordList(benchmark::State& state)
{
    database();
    frm报销支付确认单 browser;
    browser.Option1[3]->setChecked(true);
    browser.Check1[0]->setChecked(false);
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(iterateOnce, [&] { browser.ShouNotesToList(); });
    // Checked after the loop, the last refresh must have listed one entry per record (1,000 at
    // scale 10), or the run is marked as an error.
    if (browser.List1->count() != records())
        state.SkipWithError("the list did not get every record");
    state.counters["records"] = browser.List1->count();
    pair.report("x_iterate");
}

} // namespace

BENCHMARK(BM_IterateRecordQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRecordList)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_FillRecordList", "x_iterate", "confirmation browser, every record", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Swapping in an unopened connection drops the in-memory database before the application
    // object is destroyed.
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
