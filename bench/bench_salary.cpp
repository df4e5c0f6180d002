// Salary payment of 20 sheets of 2,000 lines each (2,000 employees, a card
// part and a cash remainder on most lines).
//
// BM_RawLinesQuery only runs and iterates the lines' query; BM_Split reads
// the same lines and splits them into the card and cash lists, each split
// paired with one raw query (goal: at most 1.5 times the raw query, counter
// x_raw), sixteen pairs a repetition.
// BM_RawStore writes the batch's rows (header, card rows, cash rows, sheet
// marks) with prepared statements in one transaction straight on the
// driver; BM_StoreBatch stores the same split as a numbered batch, each
// paired with one such raw run (goal: at most 2 times, counter x_raw).

#include "BenchPair.h"
#include "payroll/SalaryBatches.h"
#include "payroll/SalaryLists.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Sheets = 20;
constexpr int Employees = 2000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QStringList sheetNumbers()
{
    QStringList out;
    for (int s = 1; s <= Sheets; ++s)
        out << QStringLiteral("S%1").arg(s, 3, 10, QLatin1Char('0'));
    return out;
}

void openDatabase()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFile(folder().filePath(QStringLiteral("bench.db"))).open(QIODevice::WriteOnly);
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = folder().filePath(QStringLiteral("bench.db"));
    c->Open();
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    Db::executeScript(*c, QString::fromUtf8(schema.readAll()));
    Db::setShared(c);
    Db::Transaction t;
    Db::Query emp(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES (?, ?)"));
    for (int e = 1; e <= Employees; ++e)
        emp.run(QStringLiteral("E%1").arg(e, 5, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(e));
    Db::Query sheet(QStringLiteral("INSERT INTO 工资单 (工资单编号, 工资单类别编号, 审批通过, 审批日期, 财务处理)"
                                   " VALUES (?, 'T1', 1, '2024-03-01', 0)"));
    Db::Query line(QStringLiteral("INSERT INTO 工资单明细 (工资单编号, 员工编号, 实发金额, 入卡金额, 卡号, 全部入卡)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"));
    for (const QString& s : sheetNumbers()) {
        sheet.run(s);
        for (int e = 1; e <= Employees; ++e) {
            const Money net = Money::fromUnits(int64_t(3000 + e % 700) * Money::Scale + 5000);
            const Money card = e % 5 == 0 ? Money() : Money::fromInt(2000);
            line.run(s, QStringLiteral("E%1").arg(e, 5, 10, QLatin1Char('0')), net, card,
                     QStringLiteral("62220202%1").arg(e, 8, 10, QLatin1Char('0')), e % 7 == 0);
        }
    }
    t.commit();
}

void resetPayments()
{
    Db::executeScript(Db::shared(), QStringLiteral("DELETE FROM 工资支付表; DELETE FROM 工资支付入卡表;"
                                                   " DELETE FROM 工资支付现金表; UPDATE 工资单 SET 财务处理 = 0,"
                                                   " 财务处理日期 = NULL, 支付表编号 = NULL"));
}

const QString linesSql = QStringLiteral(
    "SELECT d.工资单编号, d.员工编号, d.实发金额, d.入卡金额, d.卡号, e.姓名, d.全部入卡 FROM 工资单明细 d LEFT JOIN"
    " 员工档案 e ON d.员工编号 = e.工号 WHERE d.工资单编号 IN (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"
    " ORDER BY d.员工编号, d.工资单编号");

// The lines' query run and every value read; gives the rows.
int rawLinesQuery()
{
    QSqlQuery q(Db::shared().db());
    q.setForwardOnly(true);
    q.prepare(linesSql);
    const QStringList sheets = sheetNumbers();
    for (int i = 0; i < sheets.size(); ++i)
        q.bindValue(i, sheets[i]);
    q.exec();
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < 7; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

void BM_RawLinesQuery(benchmark::State& state)
{
    openDatabase();
    for (auto _ : state)
        if (rawLinesQuery() != Sheets * Employees)
            state.SkipWithError("wrong line count");
}

// Each split is paired with one raw run of the lines' query.
void BM_Split(benchmark::State& state)
{
    openDatabase();
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(rawLinesQuery, [&] {
            const Payroll::SalaryLists lists = Payroll::readSalarySplit(sheetNumbers());
            if (!lists.error.isEmpty() || lists.card.empty() || lists.cash.empty())
                state.SkipWithError("wrong lists");
        });
    pair.report("x_raw");
}

const Payroll::SalaryLists& theSplit()
{
    static const Payroll::SalaryLists lists = Payroll::splitSalaryLines(Payroll::readSalaryLines(sheetNumbers()));
    return lists;
}

// The batch's rows written with prepared statements in one transaction
// straight on the driver, after the payments are cleared; gives the time of
// the writes alone.
double rawStore()
{
    const Payroll::SalaryLists& lists = theSplit();
    resetPayments();
    QSqlDatabase& db = Db::shared().db();
    QElapsedTimer t;
    t.start();
    QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    QSqlQuery header(db);
    header.prepare(QStringLiteral("INSERT INTO 工资支付表 (编号, 生成日期, 支付日期, 总金额, 支付人, 流水号)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"));
    const QVariantList h{QStringLiteral("202403-00000001"), QStringLiteral("2024-03-15"), QStringLiteral("2024-03-15"),
                         QStringLiteral("1.0000"),          QStringLiteral("x"),          1};
    for (int i = 0; i < h.size(); ++i)
        header.bindValue(i, h[i]);
    header.exec();
    QSqlQuery card(db);
    card.prepare(QStringLiteral(
        "INSERT INTO 工资支付入卡表 (支付表编号, 员工编号, 姓名, 入卡金额, 卡号) VALUES (?, ?, ?, ?, ?)"));
    for (const Payroll::CardRow& r : lists.card) {
        card.bindValue(0, h[0]);
        card.bindValue(1, r.employee);
        card.bindValue(2, r.name);
        card.bindValue(3, r.amount.text(2));
        card.bindValue(4, r.cardNumber);
        card.exec();
        benchmark::DoNotOptimize(card.lastInsertId());
    }
    QSqlQuery cash(db);
    cash.prepare(QStringLiteral("INSERT INTO 工资支付现金表 (支付表编号, 员工编号, 姓名, 金额) VALUES (?, ?, ?, ?)"));
    for (const Payroll::CashRow& r : lists.cash) {
        cash.bindValue(0, h[0]);
        cash.bindValue(1, r.employee);
        cash.bindValue(2, r.name);
        cash.bindValue(3, r.amount.text(2));
        cash.exec();
        benchmark::DoNotOptimize(cash.lastInsertId());
    }
    QSqlQuery mark(db);
    mark.prepare(QStringLiteral("UPDATE 工资单 SET 财务处理 = 1, 财务处理日期 = ?, 支付表编号 = ?"
                                " WHERE 工资单编号 = ? AND 财务处理 = 0"));
    for (const QString& s : sheetNumbers()) {
        mark.bindValue(0, h[1]);
        mark.bindValue(1, h[0]);
        mark.bindValue(2, s);
        mark.exec();
    }
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    return double(t.nsecsElapsed());
}

void BM_RawStore(benchmark::State& state)
{
    openDatabase();
    for (auto _ : state)
        state.SetIterationTime(rawStore() / 1e9);
    const Payroll::SalaryLists& lists = theSplit();
    state.counters["rows"] = double(lists.card.size() + lists.cash.size());
}

// Each stored batch is paired with one raw run of the same writes.
void BM_StoreBatch(benchmark::State& state)
{
    openDatabase();
    const Payroll::SalaryLists& lists = theSplit();
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(rawStore, [&] {
            resetPayments();
            QElapsedTimer t;
            t.start();
            const Payroll::PayResult r = Payroll::paySalaryBatch(lists, sheetNumbers(), QDate(2024, 3, 15), "x");
            const double ns = double(t.nsecsElapsed());
            if (r.kind != Payroll::PayResult::Done)
                state.SkipWithError(qPrintable(r.message()));
            return ns;
        });
    pair.report("x_raw");
}

} // namespace

BENCHMARK(BM_RawLinesQuery)->Unit(benchmark::kMillisecond);
// Sixteen pairs a repetition: a split outlasts the minimum time, which
// would leave two pairs, too few for their order and the machine's load
// to even out.
BENCHMARK(BM_Split)->UseManualTime()->Iterations(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreBatch)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPair::goal("BM_Split", "x_raw", "salary split into card and cash lists", 1.5);
    BenchPair::goal("BM_StoreBatch", "x_raw", "salary batch stored", 2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
