// The income audit's reads over 100,000 vouchers with 1,000,000 lines in
// 50 departments, 1,000 of them pending: the pending tree, one
// department's pending vouchers and the click on a 300-line voucher (read
// and cut into sheets).
//
// BM_IterateRaw runs the same three queries and reads every value;
// BM_AuditReads goes through the audit's functions, each run paired with
// one such raw read. Its counter x_iterate is its time over that of the raw
// reads (goal: at most 1.5). The query
// plans must use the declared indexes. BENCH_INCOME_SCALE divides the
// amounts (the suite's short run).

#include "BenchPair.h"
#include "income/IncomeVouchers.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Income;

namespace {

// Departments D1 to D50; scope(), inList() and the generated data all use this count.
constexpr int Departments = 50;

int scale()
{
    // Unset, non-numeric, zero or negative gives 1; a scale of 10 makes 10,000 vouchers with
    // 100,000 lines.
    const int s = qEnvironmentVariableIntValue("BENCH_INCOME_SCALE");
    return s > 0 ? s : 1;
}

TreeScope scope()
{
    TreeScope s;
    for (int d = 1; d <= Departments; ++d)
        s.deptCodes << QStringLiteral("D%1").arg(d);
    return s;
}

// Fifty "?" joined by ", ", one for each code that codes() binds, in the same order.
QString inList()
{
    QStringList marks;
    for (int d = 0; d < Departments; ++d)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The audit's three statements as the functions send them.
QString treeSql()
{
    // Pending means 交审日期 set and 审批日期 empty; DISTINCT leaves one name per department.
    return QStringLiteral("SELECT DISTINCT d.职能部门名称 FROM 收入凭证 v INNER JOIN 职能部门new d"
                          " ON v.收款部门编号 = d.职能部门编号 WHERE v.交审日期 IS NOT NULL AND v.审批日期 IS NULL"
                          " AND v.收款部门编号 IN (%1) ORDER BY d.职能部门名称")
        .arg(inList());
}

QString deptSql()
{
    // The last placeholder is the department name, bound after the fifty codes.
    return QStringLiteral("SELECT v.凭证编号, v.ID, v.金额, v.审批日期, v.审批同意 FROM 收入凭证 v INNER JOIN"
                          " 职能部门new d ON v.收款部门编号 = d.职能部门编号 WHERE v.交审日期 IS NOT NULL AND"
                          " v.审批日期 IS NULL AND v.收款部门编号 IN (%1) AND d.职能部门名称 = ?"
                          " ORDER BY v.收款部门编号, v.交审日期 DESC, v.ID DESC")
        .arg(inList());
}

QString voucherSql()
{
    // One placeholder, the voucher ID; the lines come in insertion order.
    return QStringLiteral("SELECT l.摘要, l.科目代号, l.科目名称, l.贷方金额, l.借方金额, v.凭证日期, v.收款方式,"
                          " v.交审日期, v.制单人, v.作废日期, v.审批日期, v.审批同意, v.转帐"
                          " FROM 收入凭证明细 l INNER JOIN 收入凭证 v ON l.凭证ID = v.ID"
                          " WHERE l.凭证ID = ? ORDER BY l.ID");
}

QVariantList codes()
{
    QVariantList v;
    for (const QString& c : scope().deptCodes)
        v << c;
    return v;
}

// Builds the in-memory database once and makes it the shared connection; made is set first, so any
// later call returns at once.
void database()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = QStringLiteral(":memory:");
    c->Open();
    Db::setShared(c);
    // KARSODEL_SOURCE_DIR comes from the build; without the schema the run stops through qFatal.
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    Db::executeScript(*c, QString::fromUtf8(schema.readAll()));
    const int vouchers = 100000 / scale();
    // All inserts share one transaction, committed at the end.
    Db::Transaction tx(*c);
    // Department D i is named 管理处i. In the voucher insert, each block of 100 consecutive IDs
    // shares department i / 100 % 50 + 1 and its ID with i % 100 = 1 is pending: 1 in D1, 101 in
    // D2, 5101 in D2 again, so 管理处2 holds 20 pending vouchers at full scale.
    Db::execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                       " INSERT INTO 职能部门new (职能部门编号, 职能部门名称) SELECT 'D' || i, '管理处' || i FROM n"),
        Departments);
    // One voucher in a hundred waits for audit; voucher 1 is one of them.
    Db::execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
            " INSERT INTO 收入凭证 (ID, 凭证编号, 金额, 收款部门编号, 凭证日期, 收款方式, 交审日期,"
            " 审批日期, 审批同意, 制单人, 转帐, 预算转账)"
            " SELECT i, 'SR' || i, i % 9000 + 0.5, 'D' || (i / 100 % ? + 1), date('2024-01-01', '+' || (i % 700)"
            " || ' days'), '现金', datetime('2024-01-02 08:00:00', '+' || i || ' minutes'),"
            " CASE WHEN i % 100 = 1 THEN NULL ELSE date('2024-01-03', '+' || (i % 700) || ' days') END,"
            " CASE WHEN i % 100 = 1 THEN NULL ELSE 1 END, '制单员' || (i % 97), 0, 0 FROM n"),
        vouchers, Departments);
    Db::execute(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                    " INSERT INTO 收入凭证明细 (凭证ID, 摘要, 科目代号, 科目名称, 借方金额, 贷方金额)"
                    " SELECT CASE WHEN i <= 300 THEN 1 ELSE (i - 1) % (? - 1) + 2 END, '收物业服务费第' || i || '行',"
                    " '6001.01', '物业服务费', NULL, (i % 5000) / 7.0 + 1 FROM n"),
                vouchers * 10, vouchers);
    tx.commit();
}

size_t readAll(Db::Query& q)
{
    size_t chars = 0;
    // Every value is read as text and its length summed, so each column is converted.
    const int cols = q.columnCount();
    while (q.next())
        for (int c = 0; c < cols; ++c)
            chars += size_t(q.text(c).size());
    return chars;
}

size_t iterateRaw()
{
    size_t chars = 0;
    // Binds follow the placeholders in order: the fifty codes, then, for the department statement,
    // the name.
    Db::Query tree(treeSql());
    for (const QVariant& v : codes())
        tree.bind(v);
    tree.exec();
    chars += readAll(tree);
    Db::Query dept(deptSql());
    for (const QVariant& v : codes())
        dept.bind(v);
    dept.bind(QStringLiteral("管理处2"));
    dept.exec();
    chars += readAll(dept);
    Db::Query voucher(voucherSql());
    // bind returns the query, so exec chains on it.
    voucher.bind(qint64(1)).exec();
    chars += readAll(voucher);
    return chars;
}

double iterateOnce()
{
    QElapsedTimer t;
    t.start();
    // DoNotOptimize keeps the read from being dropped as unused.
    benchmark::DoNotOptimize(iterateRaw());
    return double(t.nsecsElapsed());
}

// The plan of a statement, every detail line joined.
QString plan(const QString& sql, const QVariantList& values)
{
    // Column 3 of SQLite's EXPLAIN QUERY PLAN rows is the detail text; binding the same values
    // gives the plan the timed statements run with.
    Db::Query q(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    QStringList lines;
    while (q.next())
        lines << q.text(3);
    return lines.join(QStringLiteral("; "));
}

void BM_IterateRaw(benchmark::State& state)
{
    database();
    for (auto _ : state)
        iterateOnce();
}

void BM_AuditReads(benchmark::State& state)
{
    database();
    const TreeScope s = scope();
    size_t names = 0, nodes = 0, sheets = 0;
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(iterateOnce, [&] {
            names = departmentNames(s).size();
            nodes = departmentVouchers(s, QStringLiteral("管理处2")).size();
            const std::optional<Voucher> v = readVoucher(1);
            sheets = v ? Shell::sheetsOfSeven(v->lines).size() : 0;
        });
    // After the loop: every department has a pending voucher, 管理处2 has some, and voucher 1's 300
    // lines make 42 full sheets of seven and one of six, 300 / 7 + 1 = 43.
    if (names != size_t(Departments) || nodes == 0 || sheets != 300 / 7 + 1)
        state.SkipWithError("the reads did not give the generated vouchers");
    QVariantList deptValues = codes();
    deptValues << QStringLiteral("管理处2");
    const QString plans[] = {plan(treeSql(), codes()), plan(deptSql(), deptValues), plan(voucherSql(), {qint64(1)})};
    // A plan passes if it names an index or the integer primary key; the voucher's lines must also
    // go through their own index.
    for (const QString& p : plans)
        if (!p.contains(QStringLiteral("USING INDEX")) && !p.contains(QStringLiteral("USING INTEGER PRIMARY KEY")))
            state.SkipWithError(qPrintable(QStringLiteral("a plan scans a table: ") + p));
    if (!plans[2].contains(QStringLiteral("ix_收入凭证明细_凭证")))
        state.SkipWithError("the voucher's lines are not read through their index");
    state.counters["nodes"] = double(nodes);
    pair.report("x_iterate");
}

} // namespace

BENCHMARK(BM_IterateRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditReads)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_AuditReads", "x_iterate", "income audit tree, department and voucher", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Replacing the shared connection with a new, unopened one releases the in-memory database
    // before the QCoreApplication goes away.
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
