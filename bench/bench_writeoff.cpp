// Write-off of a department's books among 100,000 books of 10 bills
// (1,000,000 bills): the department's 1,000 issued books filled into the
// write-off screen's grid paired with running and iterating the same query
// (BM_ListIntoGrid's x_query, goal at most 1.5), and confirming all 1,000
// books paired with raw SQLite prepared statements doing the same re-read
// and writes in one transaction (BM_Confirm's x_raw, goal at most 2). The list's
// plan is printed first: it reaches the bills through their book index.
// BENCH_WRITEOFF_SCALE divides the data (the suite's short run uses it).

#include "BenchPair.h"
#include "bills/writeoff/WriteOff.h"
#include "bills/writeoff/WriteOffScreen.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

// qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so qMax makes
// that 1. A scale of 10 gives 10,000 books, 1,000 issue records and 100 books for D0.
int scale()
{
    return qMax(1, qEnvironmentVariableIntValue("BENCH_WRITEOFF_SCALE"));
}

// Set in main before any benchmark runs; BM_Confirm opens its own raw SQLite connection on this
// file.
QString dbPath;

// Books B000001.. of 10 bills (6 written, 1 voided, 3 written off before),
// each issued once in issue records of ten books to D0 .. D99.
void createData(Db::DbConnection& c)
{
    // The schema is read from the source tree, and a missing file stops the run.
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("no schema");
    Db::executeScript(c, QString::fromUtf8(schema.readAll()));
    const int books = 100000 / scale();
    // Bills i = 0..6 get written dates and i = 6 is voided, leaving 6 written and 7..9 unused; i <
    // 3 are written off. Issue record i goes to department D(i % 100). With book IDs 1..N in
    // insertion order, IDs 1..10 go to R0 and 11..20 to R1, so D0 gets records 0, 100, 200 …,
    // 1,000 books at full scale. ANALYZE gives the planner statistics before the plan is printed.
    Db::executeScript(
        c, QStringLiteral(
               "INSERT INTO 票据类型 (票据类型代号, 票据类型, 份数) VALUES ('03', '收款收据', 10);"
               "INSERT INTO 票据管理人组 (管理人ID, 名称) VALUES (1, '票据组');"
               "INSERT INTO 票据管理人员 (岗位, 管理人ID, 核销) VALUES ('P1', 1, 1);"
               "INSERT INTO 票据管理人管理部门 (管理人ID, 部门) VALUES (1, 'D0');"
               "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D0', '零部');"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
               " INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 状态)"
               " SELECT 'B' || substr('000000' || i, -6), '03', 10, i * 10, i * 10 + 9, '领用' FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9)"
               " INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 收款日期, 预开, 作废日期, 核销日期, 核销人)"
               " SELECT k.入库单编号, k.起始编号 + n.i, 12.5,"
               " CASE WHEN n.i < 7 THEN '2024-01-05' END, CASE WHEN n.i < 7 THEN '2024-01-05' END, 0,"
               " CASE WHEN n.i = 6 THEN '2024-01-06' END, CASE WHEN n.i < 3 THEN '2024-01-07' END,"
               " CASE WHEN n.i < 3 THEN 'U0' END"
               " FROM 票据入库单 k, n ORDER BY k.ID, n.i;"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 / 10 - 1)"
               " INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号, 领用人代号)"
               " SELECT 'R' || i, '2024-01-02', 'D' || (i % 100), 'U1' FROM n;"
               "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号)"
               " SELECT 'R' || ((ID - 1) / 10), 入库单编号 FROM 票据入库单 ORDER BY ID;"
               "ANALYZE;")
               .arg(books));
}

WriteOff::BookFilter filter()
{
    // One filter is shared by the list query, the printed plan and BM_Confirm, so all three see
    // the same books.
    return {QStringLiteral("D0"), QString(), false};
}

// The list's query run and every value read; returns the rows.
qint64 runListQuery()
{
    // Static, so building the SQL is done once and only running and reading is timed.
    static const QString sql = WriteOff::issuedBooksSql(filter(), Db::shared().dialect());
    return BenchPair::readEveryValue(sql, WriteOff::issuedBooksValues(filter()), 15);
}

void BM_RunListQuery(benchmark::State& state)
{
    // The query alone, timed by the library without pairing; rows should be 1,000 at full scale.
    qint64 rows = 0;
    for (auto _ : state)
        rows = runListQuery();
    state.counters["rows"] = double(rows);
}

frm票据核销* openScreen()
{
    // P1 is the post that createData registers for group 1 with the 核销 flag.
    Module1::LoginPostCode = QStringLiteral("P1");
    auto* s = Screens::load<frm票据核销>();
    s->Combo3->setCurrentIndex(0);
    // The handler is called directly after setting the index, so what it sets up is in place
    // before the check box and the tree's first item are chosen.
    s->Combo3_Click();
    s->Check4->setChecked(false);
    s->TreeView1->setCurrentItem(s->TreeView1->topLevelItem(0));
    return s;
}

void BM_ListIntoGrid(benchmark::State& state)
{
    auto* s = openScreen();
    BenchPair::Pair pair(state);
    // Each iteration times the bare query and the screen's double-click fill side by side; report
    // compares them under x_query.
    for (auto _ : state)
        pair.run(runListQuery, [&] { s->TreeView1_DblClick(); });
    // One grid row is the header, so the data rows are Rows() minus one.
    state.counters["rows"] = s->MSFlexGrid1->Rows() - 1;
    pair.report("x_query");
    Screens::unload(s, false);
}

// The same re-read and writes through the SQLite C interface.
void rawConfirm(sqlite3* db, const std::vector<WriteOff::IssuedBook>& books, int serial)
{
    auto prepare = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db));
        return s;
    };
    auto text = [](sqlite3_stmt* s, int i, const QByteArray& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as k can be released
        // after binding.
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    auto step = [](sqlite3_stmt* s) {
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        // Reset lets a statement be stepped again with new bindings on the next book; existing
        // bindings survive it.
        sqlite3_reset(s);
    };
    // Everything runs in one write transaction that is rolled back at the end, so each run sees
    // the same 1,000 issued books. Preparing every statement inside the run keeps preparation in
    // the timed work, as in one confirmation.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const QByteArray number = QStringLiteral("R%1").arg(serial).toUtf8();
    const QByteArray date = "2024-06-30";
    const QByteArray user = "U1";
    // The duplicate-number check is stepped and its count discarded.
    sqlite3_stmt* exists = prepare("SELECT COUNT(*) FROM 票据核销记录 WHERE 核销记录编号 = ?");
    text(exists, 1, number);
    step(exists);
    sqlite3_stmt* reread = prepare(
        "SELECT SUM(CASE WHEN b.开票日期 IS NOT NULL AND b.作废日期 IS NULL THEN b.金额 END),"
        " COUNT(CASE WHEN b.开票日期 IS NOT NULL AND b.作废日期 IS NULL THEN 1 END),"
        " COUNT(CASE WHEN b.作废日期 IS NOT NULL THEN 1 END),"
        " COUNT(CASE WHEN b.开票日期 IS NULL AND b.作废日期 IS NULL THEN 1 END),"
        " COUNT(CASE WHEN b.开票日期 IS NOT NULL AND b.作废日期 IS NULL AND b.预开 = 1 AND b.收款日期 IS NULL THEN 1 "
        "END),"
        " COUNT(CASE WHEN b.核销日期 IS NOT NULL THEN 1 END),"
        " SUM(CASE WHEN b.开票日期 IS NOT NULL AND b.作废日期 IS NULL AND b.预开 = 1 AND b.收款日期 IS NULL THEN "
        "b.金额 END),"
        " l.ID, k.入库单编号, k.份数 FROM 票据领用清单 l INNER JOIN 票据入库单 k ON l.入库单编号 = k.入库单编号"
        " INNER JOIN 票据 b ON k.入库单编号 = b.入库单编号 WHERE l.ID = ? AND l.归还日期 IS NULL AND k.状态 = '领用'"
        " GROUP BY l.ID, k.入库单编号, k.份数");
    sqlite3_stmt* header = prepare("INSERT INTO 票据核销记录 (管理人ID, 核销记录编号, 核销部门代号, 核销日期, 核销数量,"
                                   " 核销人, 流水号) VALUES (1, ?, 'D0', ?, ?, ?, ?)");
    text(header, 1, number);
    text(header, 2, date);
    // The header's count is the number of books confirmed.
    sqlite3_bind_int(header, 3, int(books.size()));
    text(header, 4, user);
    sqlite3_bind_int(header, 5, serial);
    step(header);
    sqlite3_stmt* mark = prepare("UPDATE 票据 SET 核销日期 = ?, 核销人 = ? WHERE 入库单编号 = ? AND 金额 IS NOT NULL"
                                 " AND 核销日期 IS NULL AND 核销人 IS NULL AND 开票日期 IS NOT NULL");
    sqlite3_stmt* line =
        prepare("UPDATE 票据领用清单 SET 核销日期 = ?, 归还日期 = ? WHERE ID = ? AND 归还日期 IS NULL");
    sqlite3_stmt* book = prepare("UPDATE 票据入库单 SET 状态 = '在库' WHERE 入库单编号 = ? AND 状态 = '领用'");
    sqlite3_stmt* insert =
        prepare("INSERT INTO 票据核销 (核销记录编号, 入库单编号, 核销份数, 开票份数, 作废份数,"
                " 未用份数, 开票金额合计, 预开份数, 预开金额合计) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // All books are re-read first, each row stepped and thrown away, before any write, so reads
    // and writes are not interleaved.
    for (const auto& b : books) {
        sqlite3_bind_int64(reread, 1, b.lineId);
        step(reread);
    }
    for (const auto& b : books) {
        const QByteArray k = b.book.toUtf8();
        text(mark, 1, date);
        text(mark, 2, user);
        text(mark, 3, k);
        step(mark);
        text(line, 1, date);
        text(line, 2, date);
        sqlite3_bind_int64(line, 3, b.lineId);
        step(line);
        text(book, 1, k);
        step(book);
        text(insert, 1, number);
        text(insert, 2, k);
        for (int i = 3; i <= 9; ++i)
            sqlite3_bind_int(insert, i, 3);
        step(insert);
    }
    for (sqlite3_stmt* s : {exists, reread, header, mark, line, book, insert})
        sqlite3_finalize(s);
    // Rollback undoes the header, marks and status changes, so the next run's R<serial> and books
    // start from the same state.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Each run confirms every listed book, then the transaction's effect is
// undone outside the timing by restoring the touched rows.
void BM_Confirm(benchmark::State& state)
{
    // The list is read once outside timing, and every issued book is ticked.
    const auto books = WriteOff::issuedBooks(filter());
    std::vector<WriteOff::TickedBook> ticked;
    for (const auto& b : books)
        ticked.push_back({b.lineId, b.book, b.count, b.written, b.voided, b.unused, b.writtenAmount, b.unpaid,
                          b.unpaidAmount, b.writtenOff});
    WriteOff::Confirmation c;
    c.groupId = 1;
    c.deptCode = QStringLiteral("D0");
    c.date = QDate(2024, 6, 30);
    c.user = QStringLiteral("U1");
    c.prefix = QStringLiteral("HX");
    c.books = ticked;
    // The bare run on a connection of its own, its writes rolled back.
    sqlite3* db = nullptr;
    // A connection of its own, so its transaction does not touch the shared one that confirm uses.
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    qint64 runs = 0;
    BenchPair::Pair pair(state);
    for (auto _ : state) {
        ++runs;
        pair.run([&] { rawConfirm(db, books, int(runs)); },
                 [&] {
                     // confirm's records are not undone by the restoring script, so each run needs
                     // a fresh number and serial.
                     c.number = WriteOff::recordNumber(c.prefix, runs);
                     c.serial = runs;
                     QElapsedTimer t;
                     t.start();
                     const auto r = WriteOff::confirm(c);
                     // Only confirm itself is timed; the returned nanoseconds leave out the
                     // restore that follows.
                     const double ns = double(t.nsecsElapsed());
                     if (r.status != WriteOff::ConfirmResult::Done)
                         state.SkipWithError("not confirmed");
                     // Each update only reverses what confirm did. The setup's earlier write-offs
                     // carry another date, setup never sets 归还日期, and it puts every book in 领用.
                     Db::executeScript(
                         Db::shared(),
                         QStringLiteral("UPDATE 票据 SET 核销日期 = NULL, 核销人 = NULL WHERE 核销日期 = '2024-06-30';"
                                        "UPDATE 票据领用清单 SET 核销日期 = NULL, 归还日期 = NULL WHERE 归还日期 IS "
                                        "NOT NULL;"
                                        "UPDATE 票据入库单 SET 状态 = '领用' WHERE 状态 = '在库';"));
                     return ns;
                 });
    }
    sqlite3_close(db);
    state.counters["books"] = double(ticked.size());
    pair.report("x_raw");
}

} // namespace

// Plain wall time for the query alone; the paired benchmarks report the times that Pair supplies.
BENCHMARK(BM_RunListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListIntoGrid)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Confirm)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A QApplication must exist before openScreen builds the screen's widgets.
    QApplication app(argc, argv);
    // Scripted dialogs keep a message from blocking an unattended run.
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
    // The write-off code and the screen reach the database through the shared connection.
    Db::setShared(c);
    createData(*c);
    // The plan uses the same SQL and the same bound values as runListQuery, so it shows the plan
    // actually timed.
    Db::Query plan(QStringLiteral("EXPLAIN QUERY PLAN ") + WriteOff::issuedBooksSql(filter(), Db::shared().dialect()));
    for (const QVariant& v : WriteOff::issuedBooksValues(filter()))
        plan.bind(v);
    plan.exec();
    std::fprintf(stderr, "book list:\n");
    while (plan.next())
        std::fprintf(stderr, "  %s\n", plan.text(3).toUtf8().constData());
    // The plan is printed before the library parses its own arguments and runs.
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_ListIntoGrid", "x_query", "write-off list", 1.5);
    BenchPair::goal("BM_Confirm", "x_raw", "write-off confirmation", 2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Dropping the shared reference leaves the local c as the last owner. It is destroyed before
    // dir, so the database closes before the temporary directory is removed.
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
