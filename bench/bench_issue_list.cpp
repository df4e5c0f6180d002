// The issue screen's available list: one group's in-stock books of one type
// (200 books among 10,000, with 1,000,000 bills) loaded into the screen's
// grid, beside reopening the connection and running and iterating the same
// query, each fill paired with one such run. BM_ListIntoGrid's counter
// x_query is its time over that of the bare run (goal: at most 1.5). The
// query plan is printed first: the bills are read through the 入库单编号
// key, not by scanning 票据.
// BENCH_ISSUE_SCALE divides the data (the suite's short run uses it).

#include "BenchPair.h"
#include "bills/issue/IssueBooks.h"
#include "bills/issue/IssueScreen.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Connection.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

int scale()
{
    return qMax(1, qEnvironmentVariableIntValue("BENCH_ISSUE_SCALE"));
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
        *c, QStringLiteral("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 面值, 份数) VALUES"
                           " ('03', '收款收据', 0, NULL, 100), ('04', '定额发票', 1, 5, 100);"
                           "INSERT INTO 票据管理人组 (管理人ID, 名称) VALUES (1, '票据组');"
                           "INSERT INTO 票据管理人员 (岗位, 管理人ID, 领用) VALUES ('P1', 1, 1);"
                           "INSERT INTO 票据管理人票据类型 (管理人ID, 票据类型代号) VALUES (1, '03'), (1, '04');"));
    const int books = 10000 / scale();
    const int listed = 200 / scale();
    Db::Transaction tx(*c);
    Db::Query book(
        *c, QStringLiteral("INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号,"
                           " 入库时间, 状态) VALUES (?, ?, ?, 100, ?, ?, '2024-01-01', ?)"));
    Db::Query bill(*c, QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < books; ++i) {
        // The listed books come first; the rest belong to other groups,
        // other types or are issued.
        const bool mine = i < listed;
        const int group = mine ? 1 : i % 3 + 1;
        const QString type = mine ? QStringLiteral("03") : (i % 2 ? QStringLiteral("03") : QStringLiteral("04"));
        const QString state = mine || i % 3 != 0 ? QStringLiteral("在库") : QStringLiteral("领用");
        const QString number = QStringLiteral("B%1").arg(i + 1);
        book.run(group == 1 && !mine ? 2 : group, number, type,
                 QString::number(i * 100 + 1).rightJustified(8, QLatin1Char('0')),
                 QString::number(i * 100 + 100).rightJustified(8, QLatin1Char('0')), state);
        for (int b = 1; b <= 100; ++b)
            bill.run(number, QString::number(i * 100 + b).rightJustified(8, QLatin1Char('0')),
                     type == QStringLiteral("04") ? QVariant(5) : QVariant(),
                     b <= 10 ? QVariant(QStringLiteral("2024-02-01")) : QVariant());
    }
    tx.commit();
    Db::executeScript(*c, QStringLiteral("ANALYZE;"));
}

BillsIssue::AvailableQuery listQuery()
{
    return {1, QStringLiteral("03"), std::nullopt};
}

// The bare run: the connection reopened as the screen does, the same query
// run and every value read; gives the rows.
qint64 runListQuery(const BillsIssue::Statement& s)
{
    Connection::Reconnect();
    return BenchPair::readEveryValue(s.sql, s.values, 9);
}

void BM_RunListQuery(benchmark::State& state)
{
    const BillsIssue::Statement s = BillsIssue::availableBooksStatement(listQuery());
    qint64 rows = 0;
    for (auto _ : state)
        rows = runListQuery(s);
    state.counters["rows"] = double(rows);
}

// Each fill of the screen's list is paired with the bare run.
void BM_ListIntoGrid(benchmark::State& state)
{
    Module1::LoginPostCode = QStringLiteral("P1");
    auto* screen = Screens::load<frm票据领用>();
    screen->Combo1->setCurrentIndex(0);
    const BillsIssue::Statement s = BillsIssue::availableBooksStatement(listQuery());
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run([&] { runListQuery(s); }, [&] { screen->发票本列表(); });
    state.counters["rows"] = screen->MSFlexGrid1->Rows() - 1;
    pair.report("x_query");
    Screens::unload(screen, false);
}

} // namespace

BENCHMARK(BM_RunListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListIntoGrid)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Dialogs::setScripted(true);
    QTemporaryDir dir;
    createData(dir.filePath(QStringLiteral("bench.db")));
    const BillsIssue::Statement s = BillsIssue::availableBooksStatement(listQuery());
    Db::Query plan(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql);
    for (const QVariant& v : s.values)
        plan.bind(v);
    plan.exec();
    std::fprintf(stderr, "available list:\n");
    while (plan.next())
        std::fprintf(stderr, "  %s\n", plan.text(3).toUtf8().constData());
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_ListIntoGrid", "x_query", "issue screen's list of one type", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
