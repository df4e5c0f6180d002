// Refreshing the online-bank page of the paid lists for a department with
// 20,000 paid forms, 60,000 lines and 30,000 attachment records.
//
// BM_BankRefresh is the screen's refresh: its two queries, the rows, the
// total and the column widths. Its x_bare is its time over only running the
// same two queries and reading every value (goal: at most 1.5), each
// refresh paired with one such run. BM_QueryPerForm reads the forms and then
// runs one contract query per form, as a list built form by form would;
// reported beside the refresh.

#include "BenchPair.h"
#include "attachments/PaidListScreen.h"
#include "attachments/PaidLists.h"
#include "platform/db/Db.h"
#include "platform/grid/FlexGrid.h"
#include "shell/DeptTree.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int Forms = 20000;
const QDate From(2024, 1, 1);
const QDate To(2024, 12, 31);

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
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
    Db::execute(
        QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D9', '华庭', 1),"
                       " ('D8', '翠湖', 2)"));
    Db::Transaction tx;
    Db::Query form(QStringLiteral("INSERT INTO 报销单表 (报销单ID, 部门代号, 付款方式, 报销日期, 审批日期, 审批通过, "
                                  "金额, 报销人, 制单人, 对方单位名称, "
                                  "凭证编号, 财务支付确认日期) VALUES (?, ?, ?, ?, ?, 1, ?, '刘洋', '王芳', ?, ?, ?)"));
    Db::Query line(QStringLiteral("INSERT INTO 报销单明细 (ID, 报销单ID, 摘要, 金额) VALUES (?, ?, '维修', ?)"));
    Db::Query record(QStringLiteral("INSERT INTO 报销附件 (报销单明细ID, 金额, 合同编号) VALUES (?, 1, ?)"));
    qint64 lineId = 0;
    // The department's paid forms, and as many of another department.
    for (int i = 1; i <= 2 * Forms; ++i) {
        const bool ours = i <= Forms;
        const QDate day = From.addDays(i % 365);
        form.run(i, ours ? QStringLiteral("D9") : QStringLiteral("D8"), QStringLiteral("银行-网上银行"), day, day,
                 Money::fromInt(300), QStringLiteral("供应商%1").arg(i % 97), QStringLiteral("V%1").arg(i),
                 day.addDays(2));
        if (!ours)
            continue;
        for (int k = 0; k < 3; ++k) {
            ++lineId;
            line.run(lineId, i, Money::fromInt(100));
            if (lineId % 2 == 0)
                record.run(lineId, QStringLiteral("HT-%1").arg(i % 500));
        }
    }
    tx.commit();
}

frm报销清单* screen()
{
    auto* s = Screens::load<frm报销清单>();
    QTreeWidgetItem* node = DeptTree::findKey(s->TreeView2, QStringLiteral("$D9"));
    s->TreeView2->setCurrentItem(node);
    node->setSelected(true);
    s->DTPicker3->setDate(From);
    s->DTPicker4->setDate(To);
    return s;
}

QVariantList values()
{
    QVariantList v{QStringLiteral("D9"), PaidLists::BankMode};
    v += Db::daysWithinValues(From, To);
    return v;
}

int readAll(const QString& sql, const QVariantList& v)
{
    Db::Query q(sql);
    for (const QVariant& x : v)
        q.bind(x);
    q.exec();
    int n = 0;
    const int cols = q.columnCount();
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            benchmark::DoNotOptimize(q.text(c));
        ++n;
    }
    return n;
}

void BM_BankRefresh(benchmark::State& state)
{
    openDatabase();
    auto* s = screen();
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(
            [] {
                benchmark::DoNotOptimize(readAll(PaidLists::bankFormsSql(), values()));
                benchmark::DoNotOptimize(readAll(PaidLists::bankContractsSql(), values()));
            },
            [&] { s->Command4->click(); });
    if (s->MSFlexGrid2->Rows() != Forms + 2)
        state.SkipWithError("the list does not hold every form");
    state.counters["forms"] = Forms;
    pair.report("x_bare");
}

void BM_QueryPerForm(benchmark::State& state)
{
    openDatabase();
    for (auto _ : state) {
        // The forms are read whole first: one statement at a time on a connection.
        const std::vector<qint64> forms =
            Db::readVector(QStringLiteral("SELECT f.报销单ID FROM 报销单表 f WHERE ") +
                               QStringLiteral("f.部门代号 = ? AND f.付款方式 = ? AND ") +
                               Db::daysWithin(QStringLiteral("f.报销日期")) +
                               QStringLiteral(" AND f.作废日期 IS NULL AND f.审批日期 IS NOT NULL AND f.审批通过 = 1"
                                              " AND f.财务支付确认日期 IS NOT NULL"),
                           values(), [](const Db::Query& q) { return q.value(0).toLongLong(); });
        Db::Query groups(
            QStringLiteral("SELECT 合同编号, SUM(报销单明细.金额) AS 金额 FROM 报销单明细 LEFT JOIN 报销附件"
                           " ON 报销单明细.ID = 报销附件.报销单明细ID WHERE 报销单ID = ? GROUP BY 合同编号"));
        for (const qint64 form : forms) {
            groups.run(form);
            while (groups.next())
                benchmark::DoNotOptimize(groups.text(0));
        }
        benchmark::DoNotOptimize(forms.size());
    }
}

} // namespace

BENCHMARK(BM_BankRefresh)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryPerForm)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPair::goal("BM_BankRefresh", "x_bare", "paid lists' online-bank page, 20k forms", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Screens::unload(Screens::existing<frm报销清单>(), false);
    // Close the database before the driver layer goes away.
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
