// Tax cancellation among 100,000 books of 10 bills (1,000,000 bills), half
// of them written off, returned and awaiting it: the eligible list filled
// into the screen's grid, each fill paired with running and iterating the
// same query (BM_ListIntoGrid's x_query, goal at most 1.5), and cancelling
// 1,000 books, each run paired with raw SQLite prepared statements doing the
// same writes in one transaction (BM_Cancel's x_raw, goal at most 2). The
// list's plan is printed first: it reaches the issue and write-off lines
// through their book indexes. BENCH_TAXCANCEL_SCALE divides the data (the
// suite's short run uses it).

#include "BenchPair.h"
#include "bills/writeoff/Records.h"
#include "bills/writeoff/TaxCancelScreen.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

int scale()
{
    return qMax(1, qEnvironmentVariableIntValue("BENCH_TAXCANCEL_SCALE"));
}

QString dbPath;

// Books B000001.. of 10 bills, each issued once in records of ten books;
// the even ones written off (records of 100 books), returned and in the
// state '核销'.
void createData(Db::DbConnection& c)
{
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("no schema");
    Db::executeScript(c, QString::fromUtf8(schema.readAll()));
    Db::executeScript(
        c, QStringLiteral(
               "INSERT INTO 票据类型 (票据类型代号, 票据类型, 份数) VALUES ('03', '收款收据', 10);"
               "INSERT INTO 员工档案 (工号, 姓名) VALUES ('U1', '领用人');"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99)"
               " INSERT INTO 职能部门new (职能部门编号, 职能部门名称) SELECT 'D' || i, '部门' || i FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
               " INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间, 状态)"
               " SELECT 'B' || substr('000000' || i, -6), '03', 10, i * 10, i * 10 + 9, '2024-01-01',"
               " CASE WHEN i % 2 = 0 THEN '核销' ELSE '领用' END FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9)"
               " INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期)"
               " SELECT k.入库单编号, k.起始编号 + n.i, 12.5, '2024-01-05' FROM 票据入库单 k, n ORDER BY k.ID, n.i;"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 / 10 - 1)"
               " INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号, 领用人代号)"
               " SELECT 'R' || i, '2024-01-02', 'D' || (i % 100), 'U1' FROM n;"
               "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 归还日期, 核销日期)"
               " SELECT 'R' || ((ID - 1) / 10), 入库单编号, CASE WHEN ID % 2 = 0 THEN '2024-03-01' END,"
               " CASE WHEN ID % 2 = 0 THEN '2024-03-01' END FROM 票据入库单 ORDER BY ID;"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 / 200)"
               " INSERT INTO 票据核销记录 (核销记录编号, 核销日期, 核销人, 核销说明)"
               " SELECT 'W' || i, '2024-03-01', 'U1', '已用完' FROM n;"
               "INSERT INTO 票据核销 (核销记录编号, 入库单编号, 核销份数)"
               " SELECT 'W' || ((ID / 2) / 100), 入库单编号, 10 FROM 票据入库单 WHERE ID % 2 = 0;"
               "ANALYZE;")
               .arg(100000 / scale()));
}

// The list's query run and every value read; gives the rows.
qint64 runListQuery()
{
    static const QString sql = WriteOff::cancellableBooksSql(false);
    return BenchPair::readEveryValue(sql, WriteOff::cancellableBooksValues(QString()), 13);
}

void BM_RunListQuery(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state)
        rows = runListQuery();
    state.counters["rows"] = double(rows);
}

// Each fill of the screen's list is paired with the bare query. One fill
// outlasts the minimum time, so the iterations are set: four, so that each
// of the two runs first as often (with one, the bare query always ran
// first, on the memory the opening had just left).
void BM_ListIntoGrid(benchmark::State& state)
{
    auto* s = Screens::load<frm票据税务注销处理>();
    s->Combo1->setCurrentIndex(0);
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(runListQuery, [&] { s->Combo1_Click(); });
    state.counters["rows"] = s->MSFlexGrid1->Rows() - 1;
    pair.report("x_query");
    Screens::unload(s, false);
}

QStringList firstBooks()
{
    QStringList books;
    for (const auto& b : WriteOff::cancellableBooks(QString())) {
        if (books.size() == 1000)
            break;
        books << b.book;
    }
    return books;
}

// The cancellation's rows taken back, so that the next run finds the books
// as before.
const char* const Restore = "UPDATE 票据入库单 SET 税务注销日期 = NULL; DELETE FROM 票据税务注销清单;"
                            " DELETE FROM 票据税务注销记录;";

// The same writes through the SQLite C interface on a connection of its
// own, in one transaction, then taken back; gives the time of the writes.
class RawCancel {
public:
    explicit RawCancel(const QStringList& books) : books_(books) { sqlite3_open(dbPath.toUtf8().constData(), &db_); }
    ~RawCancel() { sqlite3_close(db_); }
    RawCancel(const RawCancel&) = delete;
    RawCancel& operator=(const RawCancel&) = delete;

    double operator()()
    {
        QElapsedTimer t;
        t.start();
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* exists = prepare("SELECT COUNT(*) FROM 票据税务注销记录 WHERE 注销记录编号 = ?");
        text(exists, 1, "00001");
        step(exists);
        sqlite3_stmt* header = prepare("INSERT INTO 票据税务注销记录 (注销记录编号, 注销日期, 注销数量, 注销人, 流水号,"
                                       " CzyDH, updatedate) VALUES ('00001', '2024-07-01', ?, 'U1', 1, 'U1',"
                                       " '2024-07-01')");
        sqlite3_bind_int(header, 1, int(books_.size()));
        step(header);
        sqlite3_stmt* stamp = prepare("UPDATE 票据入库单 SET 税务注销日期 = '2024-07-01' WHERE 入库单编号 = ?"
                                      " AND 税务注销日期 IS NULL AND 状态 = '核销'");
        sqlite3_stmt* line = prepare("INSERT INTO 票据税务注销清单 (注销记录编号, 入库单编号, 注销份数)"
                                     " VALUES ('00001', ?, 10)");
        for (const QString& b : books_) {
            const QByteArray k = b.toUtf8();
            text(stamp, 1, k);
            step(stamp);
            text(line, 1, k);
            step(line);
        }
        for (sqlite3_stmt* s : {exists, header, stamp, line})
            sqlite3_finalize(s);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        const double ns = double(t.nsecsElapsed());
        sqlite3_exec(db_, Restore, nullptr, nullptr, nullptr);
        return ns;
    }

private:
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db_));
        return s;
    }
    static void text(sqlite3_stmt* s, int i, const QByteArray& v)
    {
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    static void step(sqlite3_stmt* s)
    {
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_reset(s);
    }

    QStringList books_;
    sqlite3* db_ = nullptr;
};

void BM_RawCancel(benchmark::State& state)
{
    const QStringList books = firstBooks();
    RawCancel raw(books);
    for (auto _ : state)
        state.SetIterationTime(raw() / 1e9);
    state.counters["books"] = double(books.size());
}

// Each run cancels the same books, paired with the raw writes; the rows are
// put back outside the timing.
void BM_Cancel(benchmark::State& state)
{
    WriteOff::Cancellation c;
    c.number = QStringLiteral("00001");
    c.serial = 1;
    c.date = QDate(2024, 7, 1);
    c.user = QStringLiteral("U1");
    const QStringList books = firstBooks();
    for (const QString& b : books)
        c.books.push_back({b, 10});
    RawCancel raw(books);
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(raw, [&] {
            QElapsedTimer t;
            t.start();
            if (WriteOff::cancel(c).status != WriteOff::CancelResult::Done)
                state.SkipWithError("not cancelled");
            const double ns = double(t.nsecsElapsed());
            Db::executeScript(Db::shared(), QString::fromUtf8(Restore));
            return ns;
        });
    state.counters["books"] = double(c.books.size());
    pair.report("x_raw");
}

} // namespace

BENCHMARK(BM_RunListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListIntoGrid)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCancel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cancel)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Dialogs::setScripted(true);
    QTemporaryDir dir;
    dbPath = dir.filePath(QStringLiteral("bench.db"));
    QFile file(dbPath);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot create the database");
    file.close();
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = dbPath;
    c->Open();
    Db::setShared(c);
    createData(*c);
    Db::Query plan(QStringLiteral("EXPLAIN QUERY PLAN ") + WriteOff::cancellableBooksSql(false));
    for (const QVariant& v : WriteOff::cancellableBooksValues(QString()))
        plan.bind(v);
    plan.exec();
    std::fprintf(stderr, "eligible books:\n");
    while (plan.next())
        std::fprintf(stderr, "  %s\n", plan.text(3).toUtf8().constData());
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_ListIntoGrid", "x_query", "tax cancellation list", 1.5);
    BenchPair::goal("BM_Cancel", "x_raw", "tax cancellation of 1,000 books", 2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
