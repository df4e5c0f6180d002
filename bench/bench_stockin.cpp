// The stock-in list: one group's books of one type (5,000 books among
// 100,000, with 200,000 issue lines) loaded into the stock-in screen's grid,
// paired with running and iterating the same query. BM_ListIntoGrid's
// counter x_query is its time over that of the bare query (goal: at most
// 1.5).
// The query plans of the list and of the bill-number search over 1,000,000
// bills are printed first: the list reads the books through the
// (管理人ID, 票据类型编号) index, the search the bills through 票据编号.
// BENCH_STOCK_SCALE divides the data (the suite's short run uses it).

#include "BenchPair.h"
#include "bills/stock/Books.h"
#include "bills/stock/StockInScreen.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Connection.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

int scale()
{
    return qMax(1, qEnvironmentVariableIntValue("BENCH_STOCK_SCALE"));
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
    Db::executeScript(
        *c, QStringLiteral("INSERT INTO 票据类型 (票据类型代号, 票据类型, 份数) VALUES ('03', '收款收据', 50),"
                           " ('05', '代收水电费收据', 50);"
                           "INSERT INTO 票据管理人组 (管理人ID, 名称) VALUES (1, '票据组');"
                           "INSERT INTO 票据管理人员 (岗位, 管理人ID, 入库) VALUES ('P1', 1, 1);"
                           "INSERT INTO 票据管理人票据类型 (管理人ID, 票据类型代号) VALUES (1, '03');"));
    const int books = 100000 / scale();
    const int records = 100000 / scale();
    Db::Transaction tx(*c);
    Db::Query book(
        *c, QStringLiteral("INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号,"
                           " 入库时间, 状态, 流水号) VALUES (?, ?, ?, 10, ?, ?, ?, ?, ?)"));
    Db::Query bill(*c, QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号) VALUES (?, ?)"));
    Db::Query record(*c, QStringLiteral("INSERT INTO 票据领用记录 (票据领用记录编号, 管理人ID, 领用日期, 领用部门代号,"
                                        " 领用人代号, 领用数量, 流水号) VALUES (?, ?, ?, 'D02', 'E1', 2, ?)"));
    Db::Query line(*c,
                   QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 领用份数, 起始编号, 核销日期)"
                                  " VALUES (?, ?, 10, ?, ?)"));
    const QDate start(2020, 1, 1);
    for (int r = 0; r < records; ++r)
        record.run(QStringLiteral("PL-%1").arg(r + 1, 8, 10, QLatin1Char('0')), r % 20 + 1,
                   QDateTime(start.addDays(r % 1500), QTime(9, 0)), r + 1);
    for (int i = 0; i < books; ++i) {
        const int group = i % 20 + 1;
        const QString number = QStringLiteral("2024-%1").arg(i + 1, 8, 10, QLatin1Char('0'));
        const QString first = QString::number(i * 10 + 1).rightJustified(8, QLatin1Char('0'));
        book.run(group, number, group == 1 ? QStringLiteral("03") : QStringLiteral("05"), first,
                 QString::number(i * 10 + 10).rightJustified(8, QLatin1Char('0')), start.addDays(i % 1000),
                 QStringLiteral("领用"), i + 1);
        for (int b = 1; b <= 10; ++b)
            bill.run(number, QString::number(i * 10 + b).rightJustified(8, QLatin1Char('0')));
        // Two issues of every book, the first written off.
        line.run(QStringLiteral("PL-%1").arg((2 * i) % records + 1, 8, 10, QLatin1Char('0')), number, first,
                 start.addDays(400));
        line.run(QStringLiteral("PL-%1").arg((2 * i + 1) % records + 1, 8, 10, QLatin1Char('0')), number, first,
                 QVariant());
    }
    tx.commit();
    Db::executeScript(*c, QStringLiteral("ANALYZE;"));
}

BillsStock::BookQuery listQuery()
{
    BillsStock::BookQuery q;
    q.groupId = 1;
    q.typeCode = QStringLiteral("03");
    q.typeName = QStringLiteral("收款收据");
    return q;
}

void printPlan(const char* title, const BillsStock::Statement& s)
{
    Db::Query q(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql);
    for (const QVariant& v : s.values)
        q.bind(v);
    q.exec();
    std::fprintf(stderr, "%s\n", title);
    while (q.next())
        std::fprintf(stderr, "  %s\n", q.text(3).toUtf8().constData());
}

// The list's query run and every value of its rows read; returns the rows.
qint64 runListQuery(const BillsStock::Statement& s)
{
    return BenchPair::readEveryValue(s.sql, s.values, 15);
}

void BM_RunListQuery(benchmark::State& state)
{
    const BillsStock::Statement s = BillsStock::bookListStatement(listQuery());
    qint64 rows = 0;
    for (auto _ : state)
        rows = runListQuery(s);
    state.counters["rows"] = double(rows);
}

void BM_ListBooks(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BillsStock::listBooks(listQuery()));
}

// Each fill of the screen's list is paired with the bare query.
void BM_ListIntoGrid(benchmark::State& state)
{
    Module1::LoginPostCode = QStringLiteral("P1");
    auto* screen = Screens::load<frm票据入库>();
    screen->TreeView1->setCurrentItem(screen->TreeView1->topLevelItem(0));
    // 查询确定 reads the query panel, made when 票据查询 first opens it.
    screen->Picture1.get();
    const BillsStock::Statement s = BillsStock::bookListStatement(listQuery());
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run([&] { runListQuery(s); }, [&] { screen->Command6_Click(); });
    state.counters["rows"] = screen->MSFlexGrid1->Rows() - 1;
    pair.report("x_query");
    Screens::unload(screen, false);
}

} // namespace

BENCHMARK(BM_RunListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBooks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListIntoGrid)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Dialogs::setScripted(true);
    QTemporaryDir dir;
    createData(dir.filePath(QStringLiteral("bench.db")));
    printPlan("book list:", BillsStock::bookListStatement(listQuery()));
    BillsStock::BookQuery search = listQuery();
    search.billNumber = QStringLiteral("00004321");
    printPlan("bill-number search:", BillsStock::bookListStatement(search));
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_ListIntoGrid", "x_query", "stock-in list, 5k books", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
