// The memory the client keeps after freeing, as its start sets it up
// (Platform::setUpApplication), each figure taken in a fresh process: after
// four 24 MB pictures are drawn and freed, with the small blocks made
// meanwhile still held, what the process keeps resident beyond what it held
// before (BM_FreedPictures, counter mb_kept; goal: at most 32 MB); after a
// list of 100,000 rows of twelve texts is built and freed, what it keeps
// for the next list (BM_FreedList: mb_list while held, mb_kept after; no
// goal: the more it keeps, the less the next list faults in).

#include "BenchPair.h"
#include "platform/App.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Set in a child process that takes one figure: "pictures" or "list".
constexpr const char* OnlyPart = "BENCH_MEMORY_ONLY";

// The resident size of the process in MB.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1 << 20) : 0;
}

// Prints "<held MB> <kept MB>".
void freedPictures()
{
    const double before = residentMb();
    std::vector<std::unique_ptr<QString>> made;
    double held = 0;
    {
        std::vector<QImage> pictures;
        for (int i = 0; i < 4; ++i) {
            QImage picture(3000, 2000, QImage::Format_ARGB32);
            picture.fill(Qt::white);
            QPainter(&picture).drawText(100, 100, QStringLiteral("票据"));
            pictures.push_back(std::move(picture));
            // What a screen makes meanwhile and keeps.
            for (int k = 0; k < 200; ++k)
                made.push_back(std::make_unique<QString>(QString::number(k).repeated(8)));
        }
        held = residentMb() - before;
    }
    std::printf("%.2f %.2f\n", held, residentMb() - before);
}

void freedList()
{
    const double before = residentMb();
    double held = 0;
    {
        std::vector<QStringList> rows;
        for (int r = 0; r < 100000; ++r) {
            QStringList row;
            for (int c = 0; c < 12; ++c)
                row << QString::number(r * 12 + c) + QStringLiteral("号");
            rows.push_back(std::move(row));
        }
        held = residentMb() - before;
    }
    std::printf("%.2f %.2f\n", held, residentMb() - before);
}

// The two figures of one child process.
bool figures(const char* part, double& held, double& kept)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(OnlyPart), QString::fromLatin1(part));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 2)
        return false;
    held = f[0].toDouble();
    kept = f[1].toDouble();
    return true;
}

void measure(benchmark::State& state, const char* part, const char* heldCounter)
{
    double held = 0, kept = 0;
    for (auto _ : state) {
        double h = 0, k = 0;
        if (!figures(part, h, k)) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        held = std::max(held, h);
        kept = std::max(kept, k);
    }
    state.counters[heldCounter] = held;
    state.counters["mb_kept"] = kept;
}

void BM_FreedPictures(benchmark::State& state)
{
    measure(state, "pictures", "mb_held");
}

void BM_FreedList(benchmark::State& state)
{
    measure(state, "list", "mb_list");
}

} // namespace

BENCHMARK(BM_FreedPictures)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreedList)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Platform::setUpApplication();
    const QByteArray only = qgetenv(OnlyPart);
    if (only == "pictures") {
        freedPictures();
        return 0;
    }
    if (only == "list") {
        freedList();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_FreedPictures", "mb_kept", "memory kept after four 24 MB pictures (MB)", 32);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
