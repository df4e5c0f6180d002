// Loading a long list into the grid control and drawing it.
//
// BM_IterateQuery reads every value of a 100,000-row x 12-column query as
// text; BM_FillGridFromQuery does the same and fills a grid with the texts
// (in one pass, each row as it is read, after cutting the grid back to its
// header row). Its counter
// x_iterate is its time over that of only iterating, each fill paired with an
// iteration (goal: at most 1.2), and bytes_per_cell the memory of the grid's
// cells (about 19; tests/platform holds it). BM_FirstFillFromQuery is the
// first fill of a fresh process, timed before anything else touched a grid
// (what a user waits for on opening a list): each iteration starts this
// program anew to make one, paired with the best of three bare iterations
// that follow it in that process; its x_iterate is their ratio (goal: at
// most 1.5), and scripts/bench-instructions counts the instructions of the
// fill and of one such iteration. BM_RenderAtTopRow draws a
// 1,000 / 10,000 / 100,000-row grid at its first, middle and last top row:
// the time stays the same whatever the row count, since only the rows in
// view are drawn. BM_AddItemRows fills row by row, as many screens do; its
// time per row stays flat.

#include "BenchPair.h"
#include "LongList.h"
#include "platform/db/Db.h"
#include "platform/grid/FlexGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// BENCH_GRID_ROWS sets the rows of the list (the suite's short run).
const int QueryRows = [] {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("BENCH_GRID_ROWS", &ok);
    return ok && n > 0 ? n : 100000;
}();
constexpr int QueryCols = LongList::Cols;

Db::DbConnection& database()
{
    static std::unique_ptr<Db::DbConnection> conn = [] {
        auto c = std::make_unique<Db::DbConnection>();
        c->target.kind = Db::Target::SqliteFile;
        c->target.sqlitePath = QStringLiteral(":memory:");
        c->Open();
        LongList::create(*c, QueryRows);
        return c;
    }();
    return *conn;
}

// Reads every value of the list as text; `row` receives each row's texts.
template <typename F> void readList(F&& row)
{
    Db::Query q(database(), QString::fromUtf8(LongList::Sql));
    q.exec();
    while (q.next()) {
        QStringList texts;
        texts.reserve(QueryCols);
        for (int c = 0; c < QueryCols; ++c)
            texts.append(q.text(c));
        row(std::move(texts));
    }
}

double iterateOnce()
{
    QElapsedTimer t;
    t.start();
    size_t n = 0;
    readList([&](QStringList&& texts) { n += size_t(texts.size()); });
    benchmark::DoNotOptimize(n);
    return double(t.nsecsElapsed());
}

void BM_IterateQuery(benchmark::State& state)
{
    database();
    for (auto _ : state)
        iterateOnce();
    state.counters["rows"] = QueryRows;
}

// One fill of the grid from the list, as a list screen does it; returns its
// time in nanoseconds.
double fillOnce(FlexGrid& grid)
{
    QElapsedTimer t;
    t.start();
    LongList::fill(grid, database());
    return double(t.nsecsElapsed());
}

// Set when this process only measures a first fill for its parent.
constexpr const char* FirstFillOnly = "BENCH_FIRST_FILL_ONLY";

// The first fill of this process and the best of three bare iterations
// after it, printed as "<fill ns> <iterate ns>". Under callgrind the fill
// and the first iteration are counted as the pair's two parts.
int firstFillOnly()
{
    // The database is set up first: a screen finds it open.
    database();
    double fillNs = 0;
    {
        FlexGrid grid;
        grid.resize(1000, 600);
        grid.setCols(QueryCols);
        grid.setFixedCols(0);
        fillNs = BenchPair::timePart("work", [&] { return fillOnce(grid); });
    }
    double iterateNs = BenchPair::timePart("bare", iterateOnce);
    for (int i = 0; i < 2; ++i)
        iterateNs = std::min(iterateNs, iterateOnce());
    std::printf("%.0f %.0f\n", fillNs, iterateNs);
    return 0;
}

// Each iteration is a fresh process's first fill paired with the bare
// iterations that follow it there.
void BM_FirstFillFromQuery(benchmark::State& state)
{
    BenchPair::Pair pair(state);
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(FirstFillOnly), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the first-fill process failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 2) {
            state.SkipWithError("the first-fill process printed no figures");
            return;
        }
        pair.add(figures[1].toDouble(), figures[0].toDouble());
    }
    pair.report("x_iterate");
}

void BM_FillGridFromQuery(benchmark::State& state)
{
    database();
    FlexGrid grid;
    grid.resize(1000, 600);
    grid.setCols(QueryCols);
    grid.setFixedCols(0);
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run([] { return iterateOnce(); }, [&] { return fillOnce(grid); });
    if (grid.Rows() != QueryRows + 1)
        state.SkipWithError("the grid did not get every row");
    pair.report("x_iterate");
    state.counters["bytes_per_cell"] = double(grid.modelBytes()) / (double(grid.Rows()) * grid.Cols());
}

std::unique_ptr<FlexGrid> longGrid(int rows)
{
    auto grid = std::make_unique<FlexGrid>();
    grid->resize(1000, 600);
    grid->setCols(QueryCols);
    grid->setFixedCols(1);
    std::vector<QStringList> texts;
    texts.reserve(size_t(rows));
    for (int r = 1; r <= rows; ++r) {
        QStringList row;
        row << QString::number(r) << QStringLiteral("BX%1").arg(r, 8, 10, QLatin1Char('0'))
            << QStringLiteral("财务部%1").arg(r / 7 % 23) << QStringLiteral("员工%1").arg(r % 997)
            << QStringLiteral("差旅费报销") << QStringLiteral("2024-05-%1").arg(r % 28 + 1)
            << QStringLiteral("%1.00").arg(r * 7 % 50000) << QStringLiteral("%1.06").arg(r % 900)
            << QStringLiteral("%1.50").arg(r % 5000) << QString::number(r % 12) << QStringLiteral("已确认")
            << QString::number(r);
        texts.push_back(row);
    }
    grid->setRowTexts(1, texts);
    grid->setMergeCells(flexMergeRestrictColumns);
    grid->setMergeCol(2, true);
    grid->setColAlignment(6, flexAlignRightCenter);
    for (int r = 3; r <= rows; r += 3)
        grid->setCellTick(r, 10, true);
    grid->setColWidth(11, 0);
    return grid;
}

void BM_RenderAtTopRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    auto grid = longGrid(rows);
    const int position = int(state.range(1));
    int top = position == 0 ? 1 : position == 1 ? rows / 2 : rows;
    grid->setTopRow(top);
    grid->setRow(grid->TopRow() + 3);
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // One scroll step and the redraw it needs.
        grid->setTopRow(grid->TopRow() == top ? top - 1 : top);
        grid->render(&image);
    }
    state.counters["top_row"] = grid->TopRow();
}

void BM_AddItemRows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        FlexGrid grid;
        grid.resize(1000, 600);
        grid.setCols(6);
        grid.setRows(1);
        for (int r = 0; r < rows; ++r)
            grid.AddItem(QStringLiteral("%1\tBX%1\t财务部\t员工\t100.00\t已确认").arg(r));
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["per_row"] = benchmark::Counter(double(rows) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_IterateQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFillFromQuery)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGridFromQuery)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderAtTopRow)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2}})
    ->ArgNames({"rows", "at"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddItemRows)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(FirstFillOnly))
        return firstFillOnly();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPair::goal("BM_FillGridFromQuery", "x_iterate", "grid fill 100k x 12, repeated", 1.2);
    BenchPair::goal("BM_FirstFillFromQuery", "x_iterate", "grid first fill", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
