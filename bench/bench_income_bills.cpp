// The attached bills of an income voucher over 1,000,000 invoicing lines
// (1,000 books of 1,000 bills, one line each): the list of a voucher with
// 100 attached rows (90 single bills, 10 ranges) and the details of a
// 1,000-bill range.
//
// BM_IterateRaw runs the same two statements and reads every value;
// BM_BillReads goes through the area's functions (list rows with their
// amounts and summaries, the range's grouped lines), each run paired with
// one raw read. Its counter x_iterate is its time over that of the raw
// reads (goal: at most 1.5).
// Both plans must use the index on 票据开票数据 (入库单编号, 票据编号).
// BENCH_INCOME_SCALE divides the amounts (the suite's short run).

#include "BenchPair.h"
#include "income/AttachedBills.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Income;

namespace {

int scale()
{
    const int s = qEnvironmentVariableIntValue("BENCH_INCOME_SCALE");
    return s > 0 ? s : 1;
}

// 1,000 books at scale 1, 100 at scale 10.
int books()
{
    return 1000 / scale();
}

QString listSql()
{
    return QStringLiteral(
        "SELECT a.ID AS 附件ID, a.票据本编号, a.票据编号, a.付款人, a.开票日期, a.开票人, a.收款人, a.收款日期, t.项目,"
        " t.金额, t.税额, t.摘要, a.金额 AS 清单金额, a.税额 AS 清单税额, t.ID AS 行ID FROM 收入凭证附件清单 a"
        " INNER JOIN 票据开票数据 t ON INSTR(a.票据编号, t.票据编号) <> 0 AND a.票据本编号 = t.入库单编号"
        " WHERE INSTR(a.票据编号, '-') = 0 AND a.凭证ID = ?"
        " UNION ALL SELECT DISTINCT a.ID AS 附件ID, a.票据本编号, a.票据编号, a.付款人, a.开票日期, a.开票人, a.收款人,"
        " a.收款日期, t.项目, a.金额, a.税额, NULL, 0, 0, 0 FROM 收入凭证附件清单 a INNER JOIN 收入凭证 v ON a.凭证ID "
        "= v.ID"
        " INNER JOIN 票据开票数据 t ON INSTR(a.票据编号, t.票据编号) <> 0 AND a.票据本编号 = t.入库单编号"
        " WHERE INSTR(a.票据编号, '-') > 0 AND a.凭证ID = ? ORDER BY 开票日期, 附件ID, 行ID, 项目");
}

QString rangeSql()
{
    // The cast makes "00000001" compare as 1, so the bounds are bound as numbers; identical lines
    // fold into one group, so B2's 1,000 bills give one row with COUNT 1000.
    return QStringLiteral("SELECT 项目, 摘要, 单位, COUNT(ID), 金额, SUM(金额), SUM(税额), 科目代号 FROM 票据开票数据"
                          " WHERE 入库单编号 = ? AND CAST(票据编号 AS REAL) BETWEEN ? AND ?"
                          " GROUP BY 项目, 摘要, 单位, 金额, 科目代号 ORDER BY 项目, 摘要, 单位, 金额, 科目代号");
}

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
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    Db::executeScript(*c, QString::fromUtf8(schema.readAll()));
    Db::Transaction tx(*c);
    Db::execute(QStringLiteral("INSERT INTO 收入凭证 (ID, 凭证编号) VALUES (1, 'SR1')"));
    // Line i goes to book B(i / 1000 + 1) as bill i % 1000 + 1, padded by keeping the last eight
    // characters: i = 1999 is bill 00001000 of B2. The sequence starts at 0, so books() * 1000 - 1
    // is the last i.
    Db::execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
            " INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 单位, 数量, 单价, 金额, 税额, 科目代号)"
            " SELECT 'B' || (i / 1000 + 1), substr('0000000' || (i % 1000 + 1), -8), '物业服务费',"
            " '202401,202402,202403', '月', 3, 100, 300, 15, '6001.01' FROM n"),
        books() * 1000 - 1);
    // 90 single bills of book B1 and 10 ranges of 100 bills of book B3.
    Db::execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90)"
                       " INSERT INTO 收入凭证附件清单 (凭证ID, 票据本编号, 票据编号, 付款人, 开票日期, 金额, 税额)"
                       " SELECT 1, 'B1', substr('0000000' || i, -8), '业主' || i, '2024-05-01', 300, 15 FROM n"));
    // Ten B3 ranges, 00000001-00000100 to 00000901-00001000, which with the 90 singles make the
    // 100 rows the check expects.
    Db::execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9)"
                       " INSERT INTO 收入凭证附件清单 (凭证ID, 票据本编号, 票据编号, 付款人, 开票日期, 金额, 税额)"
                       " SELECT 1, 'B3', substr('0000000' || (i * 100 + 1), -8) || '-' ||"
                       " substr('0000000' || (i * 100 + 100), -8), '车位业主', '2024-05-02', 30000, 1500 FROM n"));
    tx.commit();
}

size_t readAll(Db::Query& q)
{
    size_t chars = 0;
    const int cols = q.columnCount();
    while (q.next())
        for (int c = 0; c < cols; ++c)
            chars += size_t(q.text(c).size());
    return chars;
}

size_t iterateRaw()
{
    Db::Query list(listSql());
    // binds fills both placeholders with voucher 1.
    list.binds(qint64(1), qint64(1)).exec();
    size_t chars = readAll(list);
    Db::Query range(rangeSql());
    // The bounds are doubles to match the REAL cast.
    range.binds(QStringLiteral("B2"), QVariant(1.0), QVariant(1000.0)).exec();
    return chars + readAll(range);
}

double iterateOnce()
{
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(iterateRaw());
    return double(t.nsecsElapsed());
}

QString plan(const QString& sql, const QVariantList& values)
{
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

void BM_BillReads(benchmark::State& state)
{
    database();
    size_t rows = 0;
    QString quantity;
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(iterateOnce, [&] {
            const std::vector<AttachedRow> list = readAttachedRows(1);
            size_t chars = 0;
            // Each row's shown amount, its tax and its summary are turned into texts and their
            // lengths summed, and DoNotOptimize keeps the sum, so the work cannot be dropped.
            for (const AttachedRow& r : list) {
                const auto [amount, tax] = shownAmounts(r);
                chars += size_t(summaryText(r.summary).size()) +
                         size_t(shownTotal(amount.amount()->checkedSub(*tax.amount())).size());
            }
            benchmark::DoNotOptimize(chars);
            // Same book and range as the raw read, written as a bill text; its first item's
            // quantity should be 1000.
            const std::vector<BillItem> items = billItems(QStringLiteral("B2"), QStringLiteral("00000001-00001000"));
            rows = list.size();
            quantity = items.empty() ? QString() : items.front().quantity;
        });
    if (rows != 100 || quantity != QStringLiteral("1000"))
        state.SkipWithError("the reads did not give the generated bills");
    // Both plans must name the index on the invoicing lines.
    for (const QString& p :
         {plan(listSql(), {qint64(1), qint64(1)}), plan(rangeSql(), {QStringLiteral("B2"), 1.0, 1000.0})})
        if (!p.contains(QStringLiteral("ix_票据开票数据_票据")))
            state.SkipWithError(qPrintable(QStringLiteral("a plan does not use the invoicing lines' index: ") + p));
    state.counters["rows"] = double(rows);
    pair.report("x_iterate");
}

} // namespace

BENCHMARK(BM_IterateRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillReads)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_BillReads", "x_iterate", "attached bills and a range's lines", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Replacing the shared connection with a new, unopened one releases the in-memory database
    // before the QCoreApplication goes away.
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
