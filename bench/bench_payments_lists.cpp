// The workbench's three pending lists for all departments, read from
// 100,000 reimbursements with 1,000,000 lines of which 3,000 wait for
// payment (1,000 per mode).
//
// BM_IterateListQueries only runs the three list queries and reads every
// value; BM_FillLists reads the same rows and fills the three grids with
// ticks, stripes and widths as the screen does, each fill paired with a
// bare iteration. Its counter x_iterate is its time over that of only
// iterating (goal: at most 1.5).
// BENCH_PAYMENT_SCALE divides the amounts (the suite's short run).

#include "BenchPair.h"
#include "payments/ListGrid.h"
#include "payments/PendingLists.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Connection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Payments;

namespace {

int scale()
{
    const int s = qEnvironmentVariableIntValue("BENCH_PAYMENT_SCALE");
    return s > 0 ? s : 1;
}

const ListFilter allDepartments{true, QString(), QDate(2030, 1, 1)};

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
    const int reimbursements = 100000 / scale();
    Db::Transaction tx(*c);
    Db::execute(
        QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES"
                       " ('D1', '华庭物业管理处', 1), ('D2', '翠湖物业管理处', 2), ('D3', '东城物业管理处', 3)"));
    // Generated in the database itself, one statement per table; three of
    // every hundred reimbursements wait for payment, one per mode.
    Db::execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
            " INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 付款方式, 报销日期, 审批日期,"
            " 审批通过, 出纳退回, 财务支付确认日期, 凭证编号, 报销人, 发卡银行, 银行卡种类, 银行卡号, 对方单位名称,"
            " 对方银行, 对方帐号)"
            " SELECT i, 'BX' || i, '日常报销', 'D' || (i % 3 + 1),"
            " CASE i % 3 WHEN 0 THEN '现金' WHEN 1 THEN '支票' ELSE '银行-网上银行' END,"
            " date('2024-01-01', '+' || (i % 700) || ' days'), date('2024-01-02', '+' || (i % 700) || ' days'),"
            " 1, 0, CASE WHEN i % 100 < 3 THEN NULL ELSE '2026-01-01' END,"
            " CASE WHEN i % 2 = 0 THEN 'o' || (100000000000 + i) END, '员工' || (i % 997), '中国工商银行',"
            " '借记卡', '62220210' || i, '上海恒信建材有限公司' || (i % 50), '招商银行', '3100' || i FROM n"),
        reimbursements);
    Db::execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                               " INSERT INTO 报销单明细 (报销单ID, 摘要, 金额, 税额, 科目代号)"
                               " SELECT (i - 1) % ? + 1, '差旅费报销第' || i || '行', (i % 50000) / 7.0 + 1,"
                               " (i % 900) / 100.0, '6602' FROM n"),
                reimbursements * 10, reimbursements);
    tx.commit();
}

// Every value of the three lists as text.
size_t iterateLists()
{
    size_t cells = 0;
    for (Mode m : AllModes) {
        Db::Query q(pendingSql(m, allDepartments));
        for (const QVariant& v : pendingValues(m, allDepartments))
            q.bind(v);
        q.exec();
        const int cols = q.columnCount();
        while (q.next())
            for (int c = 0; c < cols; ++c)
                cells += size_t(q.text(c).size());
    }
    return cells;
}

double iterateOnce()
{
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(iterateLists());
    return double(t.nsecsElapsed());
}

void BM_IterateListQueries(benchmark::State& state)
{
    database();
    for (auto _ : state)
        iterateOnce();
}

void BM_FillLists(benchmark::State& state)
{
    database();
    FlexGrid grids[3];
    const QFont font(QStringLiteral("Noto Sans CJK SC"), 9);
    for (Mode m : AllModes) {
        grids[int(m)].resize(1200, 600);
        grids[int(m)].setGridFont(font);
        setUpList(grids[int(m)], m);
    }
    int rows = 0;
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(iterateOnce, [&] {
            rows = 0;
            for (Mode m : AllModes) {
                const std::vector<PendingRow> listed = loadPending(m, allDepartments);
                fillList(grids[int(m)], m, listed, font);
                benchmark::DoNotOptimize(unpaidTotal(listed));
                rows += grids[int(m)].Rows() - 1;
            }
        });
    if (rows != 3000 / scale())
        state.SkipWithError("the lists did not get every pending row");
    state.counters["rows"] = rows;
    pair.report("x_iterate");
}

} // namespace

BENCHMARK(BM_IterateListQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillLists)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_FillLists", "x_iterate", "pending payment lists", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
