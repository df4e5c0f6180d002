// Taking a record number with 200,000 stored numbers of the same prefix,
// beside reading only the largest one: the read stops at the first number
// from the top, so it costs about as much.

#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Stored = 200000;

std::shared_ptr<Db::DbConnection> database(QTemporaryDir& dir)
{
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = QStringLiteral("file:%1?mode=rwc").arg(dir.filePath(QStringLiteral("numbers.db")));
    c->Open();
    Db::Query(*c, QStringLiteral("CREATE TABLE 单据 (编号 TEXT COLLATE NOCASE PRIMARY KEY)")).exec();
    Db::Transaction tx(*c);
    Db::Query insert(*c, QStringLiteral("INSERT INTO 单据 VALUES (?)"));
    for (int i = 1; i <= Stored; ++i)
        insert.run(QStringLiteral("LY%1").arg(i, 8, 10, QLatin1Char('0')));
    tx.commit();
    return c;
}

void takeRecordNumber(benchmark::State& state)
{
    QTemporaryDir dir;
    auto c = database(dir);
    for (auto _ : state) {
        Db::Transaction tx(*c);
        benchmark::DoNotOptimize(
            Db::takeRecordNumber(QStringLiteral("单据"), QStringLiteral("编号"), QStringLiteral("LY"), 8, *c));
    }
}
BENCHMARK(takeRecordNumber)->Unit(benchmark::kMillisecond);

void readLargestOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    auto c = database(dir);
    for (auto _ : state) {
        Db::Transaction tx(*c);
        Db::Query q(*c, QStringLiteral("SELECT MAX(编号) FROM 单据"));
        q.exec();
        benchmark::DoNotOptimize(q.next() ? q.value(0) : QVariant());
    }
}
BENCHMARK(readLargestOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
