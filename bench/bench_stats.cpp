// The bill statistics on 1,000,000 bills in 20,000 books of 40 types, issued
// (most of them twice, the first issue returned) to 300 departments: each
// count and the largest department's held books through their screens,
// each run paired with running and iterating the same query (counter
// x_query, goal at most 1.5); one bill's usage lookup paired with the same
// two point queries prepared once (x_query, goal at most 2). The plans of the lookup and of
// the held books are printed first; the run fails when one scans 票据 or
// every issue line. BENCH_STATS_SCALE divides the data (the suite's short
// run uses it).

#include "BenchPair.h"
#include "bills/stats/HeldBooksScreen.h"
#include "bills/stats/IssueSummaryScreen.h"
#include "bills/stats/Stats.h"
#include "bills/stats/StockStatsScreen.h"
#include "platform/CheckTree.h"
#include "platform/Dialogs.h"
#include "platform/db/Db.h"
#include "platform/grid/FlexGrid.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int Departments = 300;
constexpr int Types = 40;
constexpr int BillsPerBook = 50;
// The department that holds the most books.
const QString Largest = QStringLiteral("D001");

int scale()
{
    return qMax(1, qEnvironmentVariableIntValue("BENCH_STATS_SCALE"));
}

int books()
{
    return 20000 / scale();
}

QString dept(int i)
{
    return QStringLiteral("D%1").arg(i + 1, 3, 10, QLatin1Char('0'));
}

QString bookNumber(int i)
{
    return QStringLiteral("2024-%1").arg(i + 1, 8, 10, QLatin1Char('0'));
}

QString billNumber(int book, int b)
{
    return QString::number(book * BillsPerBook + b + 1).rightJustified(8, QLatin1Char('0'));
}

void createData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot create the database");
    file.close();
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = path;
    c->Open();
    Db::setShared(c);
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("no schema");
    Db::executeScript(*c, QString::fromUtf8(schema.readAll()));
    Db::Transaction tx(*c);
    Db::Query department(*c,
                         QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置, 发票领用)"
                                        " VALUES (?, ?, ?, 1)"));
    Db::Query parent(*c, QStringLiteral("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期)"
                                        " VALUES (?, ?, '2010-01-01')"));
    for (int d = 0; d < Departments; ++d) {
        department.run(dept(d), QStringLiteral("部门%1").arg(d + 1), d + 1);
        // Twenty top departments, each with its sub-departments.
        if (d >= 20)
            parent.run(dept(d), dept(d % 20));
    }
    Db::Query type(*c, QStringLiteral("INSERT INTO 票据类型 (票据类型代号, 票据类型, 税控) VALUES (?, ?, ?)"));
    for (int t = 0; t < Types; ++t)
        type.run(QString::number(t + 1), QStringLiteral("类型%1").arg(t + 1), t % 4 == 0 ? 1 : 0);
    Db::Query book(*c, QStringLiteral("INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号,"
                                      " 终止编号, 入库时间, 状态, 税务注销日期) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Db::Query bill(*c, QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 开票日期, 开票部门编号, 金额, 开票人)"
                                      " VALUES (?, ?, ?, ?, ?, ?)"));
    Db::Query record(*c, QStringLiteral("INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号)"
                                        " VALUES (?, ?, ?)"));
    Db::Query line(*c, QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期)"
                                      " VALUES (?, ?, ?, ?)"));
    const QDate start(2020, 1, 1);
    int records = 0;
    auto issue = [&](int b, const QString& department, const QDate& day, const QVariant& writtenOff,
                     const QVariant& returned) {
        const QString number = QStringLiteral("PL-%1").arg(++records, 8, 10, QLatin1Char('0'));
        record.run(number, QDateTime(day, QTime(9, 0)), department);
        line.run(number, bookNumber(b), writtenOff, returned);
    };
    for (int b = 0; b < books(); ++b) {
        // 60% issued, 25% in stock, 15% written off (a third of them
        // tax-cancelled).
        const int kind = b % 20;
        const QString state = kind < 12   ? QStringLiteral("领用")
                              : kind < 17 ? QStringLiteral("在库")
                                          : QStringLiteral("核销");
        const QVariant taxCancelled = kind == 19 ? QVariant(start.addDays(900)) : QVariant();
        book.run(bookNumber(b), QString::number(b % Types + 1), BillsPerBook, billNumber(b, 0),
                 billNumber(b, BillsPerBook - 1), start.addDays(b % 700), state, taxCancelled);
        for (int i = 0; i < BillsPerBook; ++i) {
            const bool written = i < 10 && kind < 12;
            bill.run(bookNumber(b), billNumber(b, i),
                     written ? QVariant(QDateTime(start.addDays(800), QTime(10, 0))) : QVariant(),
                     written ? QVariant(dept(b % Departments)) : QVariant(), written ? QVariant(12.5) : QVariant(),
                     written ? QVariant(QStringLiteral("开票员")) : QVariant());
        }
        const QDate day = start.addDays(b % 700 + 1);
        if (kind < 12) {
            // Issued, taken back, issued again; one book in ten to the
            // largest department.
            issue(b, dept((b * 7) % Departments), day, QVariant(), day.addDays(10));
            issue(b, b % 10 == 0 ? Largest : dept(b % Departments), day.addDays(11), QVariant(), QVariant());
        } else if (kind >= 17) {
            issue(b, dept(b % Departments), day, day.addDays(200), day.addDays(200));
        }
    }
    tx.commit();
    Db::executeScript(*c, QStringLiteral("ANALYZE;"));
}

// Prints the plan; false when it scans 票据 or the issue lines.
bool checkPlan(const char* title, const QString& sql, const QVariantList& values)
{
    Db::Query q(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    std::fprintf(stderr, "%s\n", title);
    bool ok = true;
    while (q.next()) {
        const QString step = q.text(3);
        std::fprintf(stderr, "  %s\n", step.toUtf8().constData());
        if (step.startsWith(QLatin1String("SCAN")) &&
            (step.contains(QLatin1String(" A")) || step.contains(QLatin1String(" L")) ||
             step.contains(QLatin1String(" D")) || step.contains(QStringLiteral("票据"))))
            ok = false;
    }
    return ok;
}

// A statistic's query with its values.
struct Statement {
    QString sql;
    QVariantList values;
};

Statement stockQuery()
{
    return {BillStats::stockCountSql(), {QStringLiteral("在库"), QStringLiteral("领用"), QStringLiteral("核销")}};
}

Statement summaryQuery()
{
    return {BillStats::openIssuesSql(), {QStringLiteral("领用")}};
}

Statement heldQuery()
{
    return {BillStats::heldBooksSql(), {Largest, QStringLiteral("领用")}};
}

// Runs and iterates a query as often as the benchmark asks.
void iterate(benchmark::State& state, const Statement& s)
{
    qint64 rows = 0;
    for (auto _ : state)
        rows = BenchPair::readEveryValue(s.sql, s.values);
    state.counters["rows"] = double(rows);
}

// Each run of `work` paired with the bare run of its query.
template <typename Work> void pairWithQuery(benchmark::State& state, const Statement& s, Work&& work)
{
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run([&] { BenchPair::readEveryValue(s.sql, s.values); }, work);
    pair.report("x_query");
}

void BM_StockQuery(benchmark::State& state)
{
    iterate(state, stockQuery());
}

void BM_StockCount(benchmark::State& state)
{
    auto* s = Screens::load<frm票据库存情况统计>();
    pairWithQuery(state, stockQuery(), [&] { s->Command4_Click(); });
    Screens::unload(s, false);
}

void BM_SummaryQuery(benchmark::State& state)
{
    iterate(state, summaryQuery());
}

void BM_SummaryCount(benchmark::State& state)
{
    auto* s = Screens::load<frm部门票据领用汇总>();
    s->Check1->setChecked(true);
    s->Check1_Click();
    s->Check2->setChecked(true);
    s->Check2_Click();
    pairWithQuery(state, summaryQuery(), [&] { s->Command4_Click(); });
    state.counters["rows"] = s->MSFlexGrid1->Rows() - 1;
    Screens::unload(s, false);
}

void BM_HeldQuery(benchmark::State& state)
{
    iterate(state, heldQuery());
}

void BM_HeldList(benchmark::State& state)
{
    auto* s = Screens::load<frm管理处现有票据查询>();
    s->Combo1->setCurrentIndex(s->Combo1->findData(Largest));
    pairWithQuery(state, heldQuery(), [&] { s->Combo1_Click(); });
    state.counters["rows"] = s->MSFlexGrid2->Rows() - 1;
    Screens::unload(s, false);
}

// The bills looked up: spread over the books.
constexpr int Lookups = 200;
QPair<QString, QString> lookup(int i)
{
    const int b = (i * 7919) % books();
    return {bookNumber(b), billNumber(b, i % BillsPerBook)};
}

// The same two point queries prepared once, run for every bill looked up.
class PointQueries {
public:
    void run()
    {
        for (int i = 0; i < Lookups; ++i) {
            const auto [book, bill] = lookup(i);
            blocks_.run(bill, book);
            while (blocks_.next())
                for (int c = 0; c < 4; ++c)
                    benchmark::DoNotOptimize(blocks_.value(c));
            invoicing_.run(bill, book);
            while (invoicing_.next())
                for (int c = 0; c < 5; ++c)
                    benchmark::DoNotOptimize(invoicing_.value(c));
        }
    }

private:
    Db::Query blocks_{BillStats::usageBlocksSql()};
    Db::Query invoicing_{BillStats::invoicingSql()};
};

void BM_UsagePointQueries(benchmark::State& state)
{
    PointQueries raw;
    for (auto _ : state)
        raw.run();
}

// Each round of lookups paired with the prepared point queries.
void BM_UsageLookup(benchmark::State& state)
{
    PointQueries raw;
    // As the screen looks bills up: its statements kept while it is open.
    BillStats::UsageLookup usage;
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run([&] { raw.run(); },
                 [&] {
                     for (int i = 0; i < Lookups; ++i) {
                         const auto [book, bill] = lookup(i);
                         benchmark::DoNotOptimize(
                             BillStats::usageReport(usage.blocks(book, bill), usage.invoicing(book, bill)));
                     }
                 });
    pair.report("x_query");
}

} // namespace

BENCHMARK(BM_StockQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockCount)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryCount)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldList)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsagePointQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsageLookup)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Dialogs::setScripted(true);
    QTemporaryDir dir;
    createData(dir.filePath(QStringLiteral("bench.db")));
    const auto [book, bill] = lookup(1);
    bool plansOk = checkPlan("usage blocks:", BillStats::usageBlocksSql(), {bill, book});
    plansOk = checkPlan("invoicing:", BillStats::invoicingSql(), {bill, book}) && plansOk;
    plansOk = checkPlan("held books:", BillStats::heldBooksSql(), {Largest, QStringLiteral("领用")}) && plansOk;
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_StockCount", "x_query", "stock count by type", 1.5);
    BenchPair::goal("BM_SummaryCount", "x_query", "departments' issue summary", 1.5);
    BenchPair::goal("BM_HeldList", "x_query", "largest department's held books", 1.5);
    BenchPair::goal("BM_UsageLookup", "x_query", "bill usage lookups", 2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::setShared(std::make_shared<Db::DbConnection>());
    if (!plansOk)
        std::fprintf(stderr, "a plan scans 票据 or the issue lines\n");
    return plansOk ? 0 : 1;
}
