// Every list screen opened on a database the size of a large firm's
// (VolumeData: 1,000,000 bills in 2,000 books, 200,000 reimbursements with
// 188,000 confirmation lines, 21,600 salary sheets, ...), through its menu
// command and the steps that show its list, paired with the bare run of the
// statements it ran (ListOpenings). Once on the file as generated, without
// the optimizer's statistics, as a client's file has them, and once after
// the client's end has gathered them (Connection::endSession).
//
// Goal of each list: at most 1.5 times its bare run where that takes 50 ms
// or more (counter x_bare), under 150 ms where it takes less (ms_open); and
// no opening after the first over 500 ms (ms_warm, the slowest). Which of
// the first two applies is decided by a first opening and bare run of each
// list before the benchmarks run.
//
// The generated file is kept beside the benchmark (BENCH_VOLUME_CACHE names
// another folder) and made again when the schema or the generator change.
// BENCH_VOLUME_DIVISOR makes the data smaller (a quick look);
// BENCH_VOLUME_ITERATIONS sets the pairs of each benchmark (default 6);
// BENCH_VOLUME_LISTS and BENCH_VOLUME_VARIANTS choose lists and variants
// (ids separated by commas);
// BENCH_VOLUME_PLANS=1 prints each list's statements with their plans and
// times.

#include "BenchPair.h"
#include "ListOpenings.h"
#include "VolumeData.h"
#include "app/Areas.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "shell/Connection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr double BareLimitNs = 50e6;
constexpr double SmallGoalMs = 150;
constexpr double WarmGoalMs = 500;
constexpr double RatioGoal = 1.5;

struct Variant {
    const char* id;
    QString path;
};

int divisor()
{
    return std::max(1, qEnvironmentVariableIntValue("BENCH_VOLUME_DIVISOR"));
}

int iterations()
{
    const int n = qEnvironmentVariableIntValue("BENCH_VOLUME_ITERATIONS");
    return n > 0 ? n : 6;
}

// BENCH_VOLUME_LISTS: the lists to open (their ids, separated by commas);
// every list without it.
bool chosen(const ListOpenings::Opening& o)
{
    const QStringList ids = qEnvironmentVariable("BENCH_VOLUME_LISTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return ids.isEmpty() || ids.contains(o.id);
}

// BENCH_VOLUME_VARIANTS: "nostats", "stats" or both (the default).
bool chosen(const char* variant)
{
    const QStringList ids = qEnvironmentVariable("BENCH_VOLUME_VARIANTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return ids.isEmpty() || ids.contains(QLatin1String(variant));
}

// Makes the file the shared connection, as a sign-in does.
void useFile(const QString& path)
{
    Connection::ConnString = QStringLiteral("volume");
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = path;
    c->ConnectionString = Connection::ConnString;
    c->Open();
    Db::setShared(c);
}

// What the first opening of each list found, per variant.
struct First {
    double coldNs = 0;
    double bareNs = 0;
    int rows = 0;
};
std::map<std::string, First> firsts;

std::string benchName(const Variant& v, const ListOpenings::Opening& o)
{
    return std::string("BM_Open/") + v.id + "/" + o.id.toStdString();
}

void openList(benchmark::State& state, const Variant& v, const ListOpenings::Opening& o)
{
    useFile(v.path);
    ListOpenings::Run last = ListOpenings::run(o);
    BenchPair::Pair pair(state);
    double slowest = 0;
    for (auto _ : state)
        pair.run([&] { return ListOpenings::bare(last.events); },
                 [&] {
                     last = ListOpenings::run(o);
                     slowest = std::max(slowest, last.ns);
                     return last.ns;
                 });
    const double n = double(state.iterations());
    state.counters["rows"] = last.rows;
    state.counters["ms_bare"] = pair.bareNs() / n / 1e6;
    state.counters["ms_open"] = pair.workNs() / n / 1e6;
    state.counters["ms_warm"] = slowest / 1e6;
    pair.report("x_bare");
    if (last.rows <= 0 && o.hasRows)
        state.SkipWithError("the list shows no row");
}

// Each statement of an opening with its plan and its time alone.
void printStatements(const ListOpenings::Run& r)
{
    for (const Db::TraceEvent& e : r.events) {
        if (e.kind == Db::TraceEvent::Opened) {
            std::fprintf(stderr, "    (connection reopened)\n");
            continue;
        }
        const double ns = ListOpenings::bare({e});
        std::fprintf(stderr, "    %8.2f ms  %s\n", ns / 1e6, qPrintable(e.sql.left(160)));
        Db::Query plan(QStringLiteral("EXPLAIN QUERY PLAN ") + e.sql);
        for (const QVariant& v : e.values)
            plan.bind(v);
        plan.exec();
        while (plan.next())
            std::fprintf(stderr, "                 %s\n", qPrintable(plan.text(3)));
    }
}

// The plan check (tests/app) counts the tables VolumeData names big as
// those over 10,000 rows; the full-size file says whether they are.
void checkBigTables()
{
    QStringList big;
    for (const QString& table : Db::readRows(
             QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"),
             {}, [](const Db::Query& q) { return q.text(0); }))
        if (Db::scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong() > 10000)
            big << table;
    QStringList named = VolumeData::bigTables();
    named.sort();
    big.sort();
    if (big != named)
        qFatal("the tables over 10,000 rows are %s, not those VolumeData::bigTables names", qPrintable(big.join(", ")));
}

// The statistics a client's file has once the client has ended.
QString withStatistics(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy the volume database");
    useFile(to);
    Connection::endSession();
    return to;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Set up as the client is at its start.
    Platform::setUpApplication();
    Dialogs::setScripted(true);
    App::registerAreaCommands();
    VolumeData::signIn();

    const QString cache = qEnvironmentVariableIsSet("BENCH_VOLUME_CACHE") ? qEnvironmentVariable("BENCH_VOLUME_CACHE")
                                                                          : QCoreApplication::applicationDirPath();
    std::fprintf(stderr, "volume database: ");
    const QString generated =
        VolumeData::cached(cache, QStringLiteral(KARSODEL_SOURCE_DIR), divisor(), QDate::currentDate());
    std::fprintf(stderr, "%s\n", qPrintable(generated));
    QTemporaryDir work;
    std::vector<Variant> variants;
    if (chosen("nostats")) {
        const QString plain = work.filePath(QStringLiteral("plain.db"));
        if (!QFile::copy(generated, plain))
            qFatal("cannot copy the volume database");
        variants.push_back({"nostats", plain});
        if (divisor() == 1) {
            useFile(plain);
            checkBigTables();
        }
    }
    if (chosen("stats"))
        variants.push_back({"stats", withStatistics(generated, work.filePath(QStringLiteral("stats.db")))});

    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "%-12s %-36s %8s %8s %8s %6s\n", "variant", "list", "rows", "cold ms", "bare ms", "goal");
    for (const Variant& v : variants) {
        useFile(v.path);
        for (const ListOpenings::Opening& o : ListOpenings::all()) {
            if (!chosen(o))
                continue;
            const ListOpenings::Run r = ListOpenings::run(o);
            First f{r.ns, ListOpenings::bare(r.events), r.rows};
            const std::string name = benchName(v, o);
            firsts[name] = f;
            const std::string what = std::string("volume ") + v.id + ": " + o.name.toStdString();
            if (f.bareNs >= BareLimitNs) {
                BenchPair::goal(name, "x_bare", what, RatioGoal);
                BenchPair::goal(name, "ms_warm", what + " (warm, ms)", WarmGoalMs);
            } else {
                BenchPair::goal(name, "ms_open", what + " (ms)", SmallGoalMs);
            }
            std::fprintf(stderr, "%-12s %-36s %8d %8.1f %8.1f %6s\n", v.id, qPrintable(o.name), r.rows, r.ns / 1e6,
                         f.bareNs / 1e6, f.bareNs >= BareLimitNs ? "x1.5" : "150ms");
            if (qEnvironmentVariableIsSet("BENCH_VOLUME_PLANS"))
                printStatements(r);
            benchmark::RegisterBenchmark(name.c_str(), [v, &o](benchmark::State& s) { openList(s, v, o); })
                ->UseManualTime()
                ->Iterations(iterations())
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
