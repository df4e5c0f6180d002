#pragma once
// Ratios that hold from run to run: an operation timed against its bare
// run (the same queries only iterated, the same drawing straight on the
// writer, ...) inside the same benchmark iterations, so that both see the
// same load of the machine. Which of the two runs first alternates, so that
// neither always finds the caches warmed by the other.
//
// A benchmark using Pair is registered with UseManualTime(): its time is
// that of the measured work alone; one whose single iteration outlasts the
// minimum time sets an even number of Iterations(), else the order never
// alternates. goal() names a ratio counter with the
// operation it stands for and its goal; scripts/bench reads these from the
// benchmark's context and prints the table of every ratio against its goal.
//
// Under callgrind each half of a pair is dumped on its own ("bare" and
// "work"), so that the ratio of their instruction counts, which the load of
// the machine does not change, can be read: scripts/bench-instructions.

#include "platform/db/Db.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_PAIR_CALLGRIND 1
#endif
#include <string>
#include <type_traits>
#include <utility>

namespace BenchPair {

// The bare run of a list's query: the statement run with its values and
// `cols` values of every row read (every column when `cols` is negative);
// gives the rows.
inline qint64 readEveryValue(const QString& sql, const QVariantList& values, int cols = -1)
{
    Db::Query q(sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    qint64 rows = 0;
    while (q.next()) {
        const int n = cols < 0 ? q.columnCount() : cols;
        for (int c = 0; c < n; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

// Runs f; its time in nanoseconds is what f returns when it returns a
// double (work it timed itself, leaving set-up out), else the time of the
// whole call.
template <typename F> double timeOf(F&& f)
{
    if constexpr (std::is_same_v<std::invoke_result_t<F>, double>) {
        return std::forward<F>(f)();
    } else {
        QElapsedTimer t;
        t.start();
        std::forward<F>(f)();
        return double(t.nsecsElapsed());
    }
}

// f timed; under callgrind its instructions dumped under `part`.
template <typename F> double timePart(const char* part, F&& f)
{
#ifdef BENCH_PAIR_CALLGRIND
    if (RUNNING_ON_VALGRIND) {
        CALLGRIND_ZERO_STATS;
        const double ns = timeOf(std::forward<F>(f));
        CALLGRIND_DUMP_STATS_AT(part);
        return ns;
    }
#else
    (void)part;
#endif
    return timeOf(std::forward<F>(f));
}

// Under callgrind, a part that starts and ends inside a larger call (an
// opening whose screen is readied first and closed after): the
// instructions from beginPart() to endPart() are dumped under `part`.
inline void beginPart()
{
#ifdef BENCH_PAIR_CALLGRIND
    if (RUNNING_ON_VALGRIND)
        CALLGRIND_ZERO_STATS;
#endif
}

inline void endPart(const char* part)
{
#ifdef BENCH_PAIR_CALLGRIND
    if (RUNNING_ON_VALGRIND)
        CALLGRIND_DUMP_STATS_AT(part);
#else
    (void)part;
#endif
}

class Pair {
public:
    explicit Pair(benchmark::State& state) : state_(state) {}

    // One iteration: the bare run and the measured work, both timed.
    template <typename Bare, typename Work> void run(Bare&& bare, Work&& work)
    {
        double w = 0;
        if (count_++ % 2 == 0) {
            bareNs_ += timePart("bare", std::forward<Bare>(bare));
            w = timePart("work", std::forward<Work>(work));
        } else {
            w = timePart("work", std::forward<Work>(work));
            bareNs_ += timePart("bare", std::forward<Bare>(bare));
        }
        workNs_ += w;
        state_.SetIterationTime(w / 1e9);
    }

    // The same, the work marking its own part (beginPart, endPart("work"))
    // and timing itself.
    template <typename Bare, typename Work> void runMarked(Bare&& bare, Work&& work)
    {
        double w = 0;
        if (count_++ % 2 == 0) {
            bareNs_ += timePart("bare", std::forward<Bare>(bare));
            w = std::forward<Work>(work)();
        } else {
            w = std::forward<Work>(work)();
            bareNs_ += timePart("bare", std::forward<Bare>(bare));
        }
        workNs_ += w;
        state_.SetIterationTime(w / 1e9);
    }

    // One iteration measured elsewhere (in another process): its two times.
    void add(double bare, double work)
    {
        ++count_;
        bareNs_ += bare;
        workNs_ += work;
        state_.SetIterationTime(work / 1e9);
    }

    double bareNs() const { return bareNs_; }
    double workNs() const { return workNs_; }

    // Sets the ratio counter (work over bare) and returns it.
    double report(const std::string& counter)
    {
        const double ratio = bareNs_ > 0 ? workNs_ / bareNs_ : 0;
        state_.counters[counter] = ratio;
        return ratio;
    }

private:
    benchmark::State& state_;
    double bareNs_ = 0;
    double workNs_ = 0;
    long count_ = 0;
};

// Declares the goal of a ratio counter: benchmark (its name as run, e.g.
// "BM_FillLists"), counter, the operation in words, and the largest ratio
// that meets the goal. Call before the benchmarks run.
inline void goal(const std::string& benchmark, const std::string& counter, const std::string& operation, double most)
{
    benchmark::AddCustomContext("goal " + benchmark + " " + counter, std::to_string(most) + " " + operation);
}

} // namespace BenchPair
