// Books that went round: the statements of the stock-in list and of the tax
// cancellation list over the same 2,000 written-off books, each issued,
// written off and returned 8 times in one file and 16 times in another.
// The lists show the same rows from both; each statement is timed on the
// file with twice the lines (work) beside the file with half (bare), and
// its counter x_lines is that ratio: a statement that reads each book's
// lines a fixed number of times stays within 2.4 (twice the lines, a
// little over for the larger file), one that pairs a book's lines with
// each other takes about 4. BENCH_CYCLES_SCALE divides the books (the
// suite's short run uses it).

#include "BenchPair.h"
#include "bills/stock/Books.h"
#include "bills/writeoff/Records.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr double GrowthGoal = 2.4;
constexpr int FewCycles = 8;
constexpr int ManyCycles = 16;

int books()
{
    return 2000 / qMax(1, qEnvironmentVariableIntValue("BENCH_CYCLES_SCALE"));
}

std::shared_ptr<Db::DbConnection> few;
std::shared_ptr<Db::DbConnection> many;

// Books K0000001.. of type 03 in group 1, written off and returned, each
// issued on the 1st of a month and written off on the 25th, `cycles`
// times, a record holding the books of two departments' runs.
std::shared_ptr<Db::DbConnection> createData(const QString& path, int cycles)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot create the database");
    file.close();
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = path;
    c->Open();
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("no schema");
    Db::executeScript(*c, QString::fromUtf8(schema.readAll()));
    const QString n =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) ");
    const QString cycle = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1),"
        " k(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM k WHERE k < %2 - 1),"
        " x AS (SELECT i, k, date('2020-01-01', '+' || (k + i / 50) || ' months') AS day FROM n CROSS JOIN k) ");
    Db::executeScript(
        *c,
        QStringLiteral("BEGIN;"
                       "INSERT INTO 票据类型 (票据类型代号, 票据类型, 份数) VALUES ('03', '收款收据', 50);"
                       "INSERT INTO 员工档案 (工号, 姓名) VALUES ('U1', '领用人');") +
            n.arg(20) +
            QStringLiteral(
                "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) SELECT 'D' || i, '部门' || i FROM n;") +
            n.arg(books()) +
            QStringLiteral(
                "INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间,"
                " 状态, 使用, 流水号) SELECT 1, printf('K%07d', i + 1), '03', 50, printf('%08d', i * 50 + 1),"
                " printf('%08d', i * 50 + 50), '2019-12-01', '核销', 1, i + 1 FROM n;") +
            cycle.arg(books()).arg(cycles) +
            QStringLiteral("INSERT INTO 票据领用记录 (票据领用记录编号, 管理人ID, 领用日期, 领用部门代号, 领用人代号)"
                           " SELECT printf('LY-%d-%d', i / 2, k), 1, day || ' 10:30:00', 'D' || (i / 2 % 20),"
                           " 'U1' FROM x WHERE i % 2 = 0;") +
            cycle.arg(books()).arg(cycles) +
            QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 领用份数, 核销日期, 归还日期)"
                           " SELECT printf('LY-%d-%d', i / 2, k), printf('K%07d', i + 1), 50,"
                           " date(day, '+24 days'), date(day, '+24 days') FROM x ORDER BY day, i;") +
            cycle.arg(books()).arg(cycles) +
            QStringLiteral("INSERT INTO 票据核销记录 (管理人ID, 核销记录编号, 核销日期, 核销人, 核销说明)"
                           " SELECT 1, printf('HX-%d-%d', i / 4, k), date(day, '+24 days'), 'U1', '按期核销'"
                           " FROM x WHERE i % 4 = 0;") +
            cycle.arg(books()).arg(cycles) +
            QStringLiteral("INSERT INTO 票据核销 (核销记录编号, 入库单编号, 核销份数)"
                           " SELECT printf('HX-%d-%d', i / 4, k), printf('K%07d', i + 1), 50 FROM x"
                           " ORDER BY day, i;"
                           "COMMIT;"));
    return c;
}

// A list's statement run on a file and every value read; gives the rows.
qint64 runOn(const std::shared_ptr<Db::DbConnection>& c, const QString& sql, const QVariantList& values)
{
    Db::setShared(c);
    return BenchPair::readEveryValue(sql, values);
}

struct List {
    const char* id;
    const char* name;
    QString sql;
    QVariantList values;
};

void growth(benchmark::State& state, const List& list)
{
    BenchPair::Pair pair(state);
    qint64 rowsFew = 0, rowsMany = 0;
    for (auto _ : state)
        pair.run([&] { rowsFew = runOn(few, list.sql, list.values); },
                 [&] { rowsMany = runOn(many, list.sql, list.values); });
    state.counters["rows"] = double(rowsMany);
    pair.report("x_lines");
    if (rowsFew != rowsMany || rowsMany == 0)
        state.SkipWithError("the two files list different rows");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Dialogs::setScripted(true);
    QTemporaryDir dir;
    few = createData(dir.filePath(QStringLiteral("few.db")), FewCycles);
    many = createData(dir.filePath(QStringLiteral("many.db")), ManyCycles);
    Db::setShared(few);
    BillsStock::BookQuery query;
    query.groupId = 1;
    query.typeCode = QStringLiteral("03");
    const BillsStock::Statement stockIn = BillsStock::bookListStatement(query);
    static const List lists[] = {
        {"stockin", "stock-in list", stockIn.sql, stockIn.values},
        {"taxcancel", "tax cancellation list", WriteOff::cancellableBooksSql(false),
         WriteOff::cancellableBooksValues(QString())},
    };
    benchmark::Initialize(&argc, argv);
    for (const List& l : lists) {
        const std::string name = std::string("BM_Growth/") + l.id;
        BenchPair::goal(name, "x_lines", std::string(l.name) + ": a book's lines x2, statement time (same rows)",
                        GrowthGoal);
        benchmark::RegisterBenchmark(name.c_str(), [&l](benchmark::State& s) { growth(s, l); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::setShared(std::make_shared<Db::DbConnection>());
    few.reset();
    many.reset();
    return 0;
}
