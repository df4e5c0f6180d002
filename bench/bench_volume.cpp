// Every list screen opened on a database the size of a large firm's
// (VolumeData: 1,000,000 bills in 2,000 books, 200,000 reimbursements with
// 188,000 confirmation lines in about 21,771 records, 21,600 salary sheets,
// ...), through its menu command and the steps that show its list, paired
// with the bare run of the statements it ran (ListOpenings). Once on the
// file as generated, without the optimizer's statistics, as a client's file
// has them, once after the client's end has gathered them
// (Connection::endSession), and once on the firm's organisation without its
// data ("empty"), where each list opens on no row: its opening is the
// window's fixed cost, at most 10 ms (ms_open; no cold openings there).
// The small lists whose statements take under 1 ms (the salary and bonus
// trees, the tax cancellation records) have their fill measured besides
// (BM_Fill): each iteration opens the list on the file and on the firm's
// organisation without data, in turn; the fill, the first's time less the
// second's, takes at most 5 ms (ms_fill).
// The record browsers are opened besides on a file whose books go round
// twice as often ("doubled", as made and "doubled_stats" analysed): twice
// the issue and write-off records.
//
// Warm openings (BM_Open): a list of more than 1,000 rows, or whose bare
// run takes 50 ms or more, fills at most 1.5 times its bare run (counter
// x_fill: the opening less the same opening on the organisation without
// data, the window's own cost, which has its goal apart; x_bare, the whole
// opening over the bare run, beside it), with no opening after the first
// over 500 ms (ms_warm, the slowest); a
// list of up to 1,000 rows under 150 ms besides (ms_open), one of more
// whatever its time. Which applies is decided by a first opening and bare
// run of each list before the benchmarks run.
// Cold openings (BM_Cold): each iteration opens the list first thing in a
// fresh process and runs its statements first thing in another (its bare
// cold run); the opening takes at most 1 s (ms_cold), or at most twice its
// bare cold run where that alone takes 500 ms or more (x_bare_cold).
//
// The generated file is kept beside the benchmark (BENCH_VOLUME_CACHE names
// another folder) and made again when the schema or the generator change.
// BENCH_VOLUME_DIVISOR makes the data smaller (a quick look);
// BENCH_VOLUME_ITERATIONS sets the pairs of each warm benchmark (default 6),
// BENCH_VOLUME_COLD_ITERATIONS those of each cold one (default 3; 0 runs
// none); BENCH_VOLUME_LISTS and BENCH_VOLUME_VARIANTS choose lists and
// variants (ids separated by commas);
// BENCH_VOLUME_PLANS=1 prints each list's statements with their plans and
// times.

#include "BenchPair.h"
#include "ListOpenings.h"
#include "VolumeData.h"
#include "app/Areas.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Style.h"
#include "shell/Connection.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr double BareLimitNs = 50e6;
constexpr int ManyRows = 1000;
constexpr double SmallGoalMs = 150;
// A list opened on no row: the window's own cost.
constexpr double WindowGoalMs = 10;
// A small list's fill beyond its window.
constexpr double FillGoalMs = 5;
constexpr double WarmGoalMs = 500;
constexpr double RatioGoal = 1.5;
constexpr double ColdGoalMs = 1000;
constexpr double ColdBareLimitNs = 500e6;
constexpr double ColdRatioGoal = 2;

// Set in a child process that measures one cold opening ("work") or its
// bare cold run ("bare", or "first": the one that decides the goal, which
// is not a part under callgrind) of the list BENCH_VOLUME_COLD_LIST on the
// file BENCH_VOLUME_COLD_FILE, the statements read from
// BENCH_VOLUME_COLD_EVENTS.
constexpr const char* ColdPart = "BENCH_VOLUME_COLD";
constexpr const char* ColdList = "BENCH_VOLUME_COLD_LIST";
constexpr const char* ColdFile = "BENCH_VOLUME_COLD_FILE";
constexpr const char* ColdEvents = "BENCH_VOLUME_COLD_EVENTS";

struct Variant {
    const char* id;
    QString path;
    bool empty = false;   // the organisation without data: every list opens on no row
    bool doubled = false; // the books' cycles doubled: the record browsers only
};

// The lists that read the books' cycles by record.
bool recordBrowser(const ListOpenings::Opening& o)
{
    static const QStringList ids = {QStringLiteral("issue_records"), QStringLiteral("issue_records_all"),
                                    QStringLiteral("issue_record_lines"), QStringLiteral("writeoff_records"),
                                    QStringLiteral("taxcancel_records")};
    return ids.contains(o.id);
}

int divisor()
{
    return std::max(1, qEnvironmentVariableIntValue("BENCH_VOLUME_DIVISOR"));
}

int iterations()
{
    const int n = qEnvironmentVariableIntValue("BENCH_VOLUME_ITERATIONS");
    return n > 0 ? n : 6;
}

int coldIterations()
{
    bool set = false;
    const int n = qEnvironmentVariableIntValue("BENCH_VOLUME_COLD_ITERATIONS", &set);
    return set ? std::max(0, n) : 3;
}

// BENCH_VOLUME_LISTS: the lists to open (their ids, separated by commas);
// every list without it.
bool chosen(const ListOpenings::Opening& o)
{
    const QStringList ids = qEnvironmentVariable("BENCH_VOLUME_LISTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return ids.isEmpty() || ids.contains(o.id);
}

// BENCH_VOLUME_VARIANTS: "nostats", "stats", "empty", "doubled",
// "doubled_stats" or any of them (all by default).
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

// With `window` (the organisation without data) named, each iteration
// also opens the list there, after the pair: the fill is the opening less
// that window, over the bare run (x_fill). The file is then made current
// again and its statements run once unmeasured, so that neither half of the
// next pair finds a connection colder than the other's.
void openList(benchmark::State& state, const Variant& v, const ListOpenings::Opening& o, const QString& window)
{
    useFile(v.path);
    ListOpenings::Run last = ListOpenings::run(o);
    BenchPair::Pair pair(state);
    double slowest = 0;
    double windowNs = 0;
    for (auto _ : state) {
        pair.runMarked([&] { return ListOpenings::bare(last.events); },
                       [&] {
                           last = ListOpenings::run(o, BenchPair::beginPart, [] { BenchPair::endPart("work"); });
                           slowest = std::max(slowest, last.ns);
                           return last.ns;
                       });
        if (window.isEmpty())
            continue;
        useFile(window);
        const ListOpenings::Run w = ListOpenings::run(o);
        if (w.rows > 0) {
            state.SkipWithError("the list shows rows on the file without data");
            return;
        }
        windowNs += w.ns;
        useFile(v.path);
        ListOpenings::bare(last.events);
    }
    const double n = double(state.iterations());
    state.counters["rows"] = last.rows;
    state.counters["ms_bare"] = pair.bareNs() / n / 1e6;
    state.counters["ms_open"] = pair.workNs() / n / 1e6;
    state.counters["ms_warm"] = slowest / 1e6;
    pair.report("x_bare");
    if (!window.isEmpty()) {
        state.counters["ms_window"] = windowNs / n / 1e6;
        state.counters["ms_fill"] = (pair.workNs() - windowNs) / n / 1e6;
        state.counters["x_fill"] = pair.bareNs() > 0 ? (pair.workNs() - windowNs) / pair.bareNs() : 0;
    }
    if (last.rows <= 0 && o.hasRows && !v.empty)
        state.SkipWithError("the list shows no row");
}

// The statements of an opening, kept in a file for a child process.
void writeEvents(const QString& path, const std::vector<Db::TraceEvent>& events)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QDataStream out(&f);
    out << qint32(events.size());
    for (const Db::TraceEvent& e : events)
        out << qint32(e.kind) << e.sql << QVariantList(e.values.begin(), e.values.end());
}

std::vector<Db::TraceEvent> readEvents(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QDataStream in(&f);
    qint32 n = 0;
    in >> n;
    std::vector<Db::TraceEvent> events(size_t(std::max(0, n)));
    for (Db::TraceEvent& e : events) {
        qint32 kind = 0;
        QVariantList values;
        in >> kind >> e.sql >> values;
        e.kind = Db::TraceEvent::Kind(kind);
        e.values.assign(values.begin(), values.end());
    }
    return events;
}

// In a child process: the cold opening or its bare cold run, printed as
// "<ns> <rows>".
int coldChild()
{
    useFile(qEnvironmentVariable(ColdFile));
    const QString list = qEnvironmentVariable(ColdList);
    const QString part = qEnvironmentVariable(ColdPart);
    if (part != QLatin1String("work")) {
        const std::vector<Db::TraceEvent> events = readEvents(qEnvironmentVariable(ColdEvents));
        const auto bare = [&] { return ListOpenings::bare(events); };
        const double ns = part == QLatin1String("bare") ? BenchPair::timePart("bare", bare) : bare();
        std::printf("%.0f 0\n", ns);
        return 0;
    }
    for (const ListOpenings::Opening& o : ListOpenings::all())
        if (o.id == list) {
            const ListOpenings::Run r = ListOpenings::run(o, BenchPair::beginPart, [] { BenchPair::endPart("work"); });
            std::printf("%.0f %d\n", r.ns, r.rows);
            return 0;
        }
    return 1;
}

// The small lists whose fill is measured apart from their window.
bool smallList(const ListOpenings::Opening& o)
{
    static const QStringList ids = {QStringLiteral("salary"), QStringLiteral("bonus"),
                                    QStringLiteral("taxcancel_records")};
    return ids.contains(o.id);
}

// Each iteration opens the list on the file `v` and on the file without
// data `empty`, the order alternating: the fill is the difference.
void fillList(benchmark::State& state, const Variant& v, const QString& empty, const ListOpenings::Opening& o)
{
    double openNs = 0, windowNs = 0;
    int rows = 0;
    long n = 0;
    const auto onData = [&] {
        useFile(v.path);
        const ListOpenings::Run r = ListOpenings::run(o);
        rows = r.rows;
        openNs += r.ns;
        return r.ns;
    };
    const auto onNothing = [&] {
        useFile(empty);
        windowNs += ListOpenings::run(o).ns;
    };
    for (auto _ : state) {
        double ns = 0;
        if (n++ % 2 == 0) {
            onNothing();
            ns = onData();
        } else {
            ns = onData();
            onNothing();
        }
        state.SetIterationTime(ns / 1e9);
    }
    const double iterations = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["ms_open"] = openNs / iterations / 1e6;
    state.counters["ms_window"] = windowNs / iterations / 1e6;
    state.counters["ms_fill"] = (openNs - windowNs) / iterations / 1e6;
}

// One child's figures: nanoseconds and rows; nanoseconds below 0 when it
// failed.
std::pair<double, int> runCold(const char* part, const QString& file, const ListOpenings::Opening& o,
                               const QString& events)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ColdPart), QString::fromLatin1(part));
    env.insert(QString::fromLatin1(ColdList), o.id);
    env.insert(QString::fromLatin1(ColdFile), file);
    env.insert(QString::fromLatin1(ColdEvents), events);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {-1, 0};
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        return {-1, 0};
    return {figures[0].toDouble(), figures[1].toInt()};
}

void openCold(benchmark::State& state, const Variant& v, const ListOpenings::Opening& o, const QString& events)
{
    BenchPair::Pair pair(state);
    int rows = 0;
    long n = 0;
    for (auto _ : state) {
        // Which of the two runs first alternates, as in a warm pair.
        std::pair<double, int> work, bare;
        if (n++ % 2 == 0) {
            bare = runCold("bare", v.path, o, events);
            work = runCold("work", v.path, o, events);
        } else {
            work = runCold("work", v.path, o, events);
            bare = runCold("bare", v.path, o, events);
        }
        if (work.first < 0 || bare.first < 0) {
            state.SkipWithError("a cold opening's process failed");
            return;
        }
        rows = work.second;
        pair.add(bare.first, work.first);
    }
    const double iterations = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["ms_bare_cold"] = pair.bareNs() / iterations / 1e6;
    state.counters["ms_cold"] = pair.workNs() / iterations / 1e6;
    pair.report("x_bare_cold");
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

// The firm's organisation, settings and accounts without a record: each
// list opens on no row, so its opening is the window's fixed cost.
QString emptied(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy the volume database");
    useFile(to);
    static const char* const data[] = {"票据入库单",
                                       "票据",
                                       "票据领用记录",
                                       "票据领用清单",
                                       "票据核销记录",
                                       "票据核销",
                                       "票据税务注销记录",
                                       "票据税务注销清单",
                                       "报销单审批",
                                       "报销附件",
                                       "报销单表",
                                       "报销单明细",
                                       "合同付款记录",
                                       "分摊单表",
                                       "分摊单明细表",
                                       "分摊单表附件",
                                       "报销支付确认单",
                                       "报销支付确认清单",
                                       "票据开票数据",
                                       "收入凭证",
                                       "收入凭证明细",
                                       "收入凭证附件清单",
                                       "封帐",
                                       "工资单",
                                       "工资单明细",
                                       "工资支付表",
                                       "工资支付入卡表",
                                       "工资支付现金表",
                                       "报销附件图片",
                                       "奖金单",
                                       "奖金单详细",
                                       "奖金出纳记录",
                                       "奖金出纳记录详细",
                                       "奖金出纳记录清单",
                                       "银行卡设置"};
    for (const char* table : data)
        Db::execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
    Db::execute(QStringLiteral("VACUUM"));
    return to;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Set up as the client is at its start.
    Platform::setUpApplication();
    Platform::installStyle();
    Dialogs::setScripted(true);
    App::registerAreaCommands();
    VolumeData::signIn();
    if (qEnvironmentVariableIsSet(ColdPart))
        return coldChild();

    const QString cache = qEnvironmentVariableIsSet("BENCH_VOLUME_CACHE") ? qEnvironmentVariable("BENCH_VOLUME_CACHE")
                                                                          : QCoreApplication::applicationDirPath();
    // The firm's file, made only for the variants that open it.
    QString generated;
    if (chosen("nostats") || chosen("stats") || chosen("empty")) {
        std::fprintf(stderr, "volume database: ");
        generated = VolumeData::cached(cache, QStringLiteral(KARSODEL_SOURCE_DIR), divisor(), QDate::currentDate());
        std::fprintf(stderr, "%s\n", qPrintable(generated));
    }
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
    QString empty;
    if (chosen("empty")) {
        empty = emptied(generated, work.filePath(QStringLiteral("empty.db")));
        variants.push_back({"empty", empty, true});
    }
    QString doubled;
    if (chosen("doubled") || chosen("doubled_stats")) {
        std::fprintf(stderr, "volume database, cycles doubled: ");
        doubled = VolumeData::cached(cache, QStringLiteral(KARSODEL_SOURCE_DIR), divisor(), QDate::currentDate(), 2);
        std::fprintf(stderr, "%s\n", qPrintable(doubled));
        if (chosen("doubled")) {
            const QString plain = work.filePath(QStringLiteral("doubled.db"));
            if (!QFile::copy(doubled, plain))
                qFatal("cannot copy the volume database");
            variants.push_back({"doubled", plain, false, true});
        }
        if (chosen("doubled_stats"))
            variants.push_back({"doubled_stats",
                                withStatistics(doubled, work.filePath(QStringLiteral("doubled-stats.db"))), false,
                                true});
    }

    // The window's cost that a large list's fill leaves out: the same
    // organisation without data, made when its variant was not chosen.
    if (empty.isEmpty() && !variants.empty())
        empty = emptied(generated.isEmpty() ? doubled : generated, work.filePath(QStringLiteral("window.db")));

    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "%-12s %-36s %8s %8s %8s %9s %8s\n", "variant", "list", "rows", "first ms", "bare ms",
                 "bare cold", "goal");
    for (const Variant& v : variants) {
        useFile(v.path);
        for (const ListOpenings::Opening& o : ListOpenings::all()) {
            if (!chosen(o) || (v.doubled && !recordBrowser(o)))
                continue;
            const ListOpenings::Run r = ListOpenings::run(o);
            First f{r.ns, ListOpenings::bare(r.events), r.rows};
            const std::string name = benchName(v, o);
            firsts[name] = f;
            const std::string what = std::string("volume ") + v.id + ": " + o.name.toStdString();
            const bool byRatio = f.bareNs >= BareLimitNs || r.rows > ManyRows;
            // A large list's fill against its statements; on the file
            // without data, where there is no fill, the whole opening.
            const QString window = byRatio && !v.empty ? empty : QString();
            if (byRatio) {
                BenchPair::goal(name, window.isEmpty() ? "x_bare" : "x_fill", what, RatioGoal);
                BenchPair::goal(name, "ms_warm", what + " (warm, ms)", WarmGoalMs);
            }
            if (v.empty)
                BenchPair::goal(name, "ms_open", what + " (window, ms)", WindowGoalMs);
            else if (r.rows <= ManyRows)
                BenchPair::goal(name, "ms_open", what + " (ms)", SmallGoalMs);
            // The cold openings' statements, and a first bare cold run that
            // says which of their goals applies.
            const QString events = work.filePath(QStringLiteral("%1-%2.events").arg(QLatin1String(v.id), o.id));
            double bareCold = 0;
            if (coldIterations() > 0 && !v.empty) {
                writeEvents(events, r.events);
                bareCold = runCold("first", v.path, o, events).first;
                const std::string cold = std::string("BM_Cold/") + v.id + "/" + o.id.toStdString();
                if (bareCold >= ColdBareLimitNs)
                    BenchPair::goal(cold, "x_bare_cold", what + " (cold)", ColdRatioGoal);
                else
                    BenchPair::goal(cold, "ms_cold", what + " (cold, ms)", ColdGoalMs);
                benchmark::RegisterBenchmark(cold.c_str(),
                                             [v, &o, events](benchmark::State& s) { openCold(s, v, o, events); })
                    ->UseManualTime()
                    ->Iterations(coldIterations())
                    ->Unit(benchmark::kMillisecond);
            }
            std::fprintf(stderr, "%-12s %-36s %8d %8.1f %8.1f %9.1f %8s\n", v.id, qPrintable(o.name), r.rows,
                         r.ns / 1e6, f.bareNs / 1e6, bareCold / 1e6,
                         !byRatio            ? "150ms"
                         : r.rows > ManyRows ? "x1.5"
                                             : "both");
            if (qEnvironmentVariableIsSet("BENCH_VOLUME_PLANS"))
                printStatements(r);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [v, &o, window](benchmark::State& s) { openList(s, v, o, window); })
                ->UseManualTime()
                ->Iterations(iterations())
                ->Unit(benchmark::kMillisecond);
            if (!v.empty && !empty.isEmpty() && smallList(o) && r.rows > 0) {
                const std::string fill = std::string("BM_Fill/") + v.id + "/" + o.id.toStdString();
                BenchPair::goal(fill, "ms_fill", what + " (fill, ms)", FillGoalMs);
                benchmark::RegisterBenchmark(fill.c_str(),
                                             [v, empty, &o](benchmark::State& s) { fillList(s, v, empty, o); })
                    ->UseManualTime()
                    ->Iterations(iterations())
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
