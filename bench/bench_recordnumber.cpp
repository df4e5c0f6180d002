// Taking a record number with 200,000 stored numbers of the same prefix,
// each take paired with the bare work of one, both in a transaction:
// reading only the largest number and checking that the next one is free.
// The take's read stops at the first number from the top, so it costs about
// as much (counter x_largest, goal at most 1.5).

#include "BenchPair.h"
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

// The bare work of a take: the largest number read and the next one
// checked free, in a transaction.
void bareTake(Db::DbConnection& c)
{
    Db::Transaction tx(c);
    QString largest;
    {
        Db::Query q(c, QStringLiteral("SELECT MAX(编号) FROM 单据"));
        q.exec();
        largest = q.next() ? q.text(0) : QString();
    }
    Db::Query free(c, QStringLiteral("SELECT COUNT(*) FROM 单据 WHERE 编号 = ?"));
    free.bind(QStringLiteral("LY%1").arg(largest.mid(2).toLongLong() + 1, 8, 10, QLatin1Char('0'))).exec();
    benchmark::DoNotOptimize(free.next() ? free.value(0) : QVariant());
}

void takeRecordNumber(benchmark::State& state)
{
    QTemporaryDir dir;
    auto c = database(dir);
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run([&] { bareTake(*c); },
                 [&] {
                     Db::Transaction tx(*c);
                     benchmark::DoNotOptimize(Db::takeRecordNumber(QStringLiteral("单据"), QStringLiteral("编号"),
                                                                   QStringLiteral("LY"), 8, *c));
                 });
    pair.report("x_largest");
}
BENCHMARK(takeRecordNumber)->UseManualTime()->Unit(benchmark::kMillisecond);

void bareTakes(benchmark::State& state)
{
    QTemporaryDir dir;
    auto c = database(dir);
    for (auto _ : state)
        bareTake(*c);
}
BENCHMARK(bareTakes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("takeRecordNumber", "x_largest", "record number among 200k", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
