// Ticking 全部 on the salary payment screen with 1,200 sheets waiting,
// the screen shown, until the event loop has laid out and repainted what
// the tick changed (what the clerk waits for), paired with setting the
// same 1,200 check states one by one on the same items of a plain tree of
// the same size, shown, whose column does not follow its texts, its view
// told once, and its repaint. BM_TickAll's counter x_bare is its time over
// the bare run (goal: at most 1.5); each iteration ticks all or clears
// all, in turn, on both.

#include "BenchPair.h"
#include "payroll/SalaryPaymentScreen.h"
#include "platform/CheckTree.h"
#include "platform/Dialogs.h"
#include "platform/Style.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Sheets = 1200;

void database(const QString& path)
{
    QFile(path).open(QIODevice::WriteOnly);
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = path;
    c->Open();
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    Db::executeScript(*c, QString::fromUtf8(schema.readAll()));
    Db::setShared(c);
    Db::executeScript(*c, QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES"
                                         " ('工资支付', 'D01', 'P01');"
                                         "INSERT INTO 工资单类型 VALUES ('01', '月度工资');"));
    Db::execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                               " INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 审批通过, 审批日期,"
                               " 财务处理) SELECT 'GZ2024' || printf('%04d', i), '01', '2024-05', 15, 1,"
                               " '2024-05-20', 0 FROM n"),
                Sheets);
}

// The event loop's pass after an input: posted events (deferred layouts,
// the tree's item changes) and the repaints they ask for.
void settle()
{
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void BM_TickAll(benchmark::State& state)
{
    Module1::LoginDeptCode = QStringLiteral("D01");
    Module1::LoginPostCode = QStringLiteral("P01");
    auto* screen = Screens::show<frm工资财务处理>();
    settle();
    // The bare tree: the same items in a plain tree of the same size,
    // shown, its column left alone.
    QTreeWidget bare;
    bare.setHeaderHidden(true);
    bare.resize(screen->TreeView1->size());
    for (const QString& key : screen->TreeView1->keys()) {
        auto* item = new QTreeWidgetItem(&bare, QStringList(screen->TreeView1->nodeText(key)));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    bare.show();
    settle();
    bool on = false;
    BenchPair::Pair pair(state);
    for (auto _ : state) {
        on = !on;
        pair.run(
            [&] {
                {
                    // The states alone, the view told once.
                    const QSignalBlocker quiet(bare.model());
                    for (int i = 0; i < bare.topLevelItemCount(); ++i)
                        bare.topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
                }
                bare.viewport()->update();
                settle();
            },
            [&] {
                screen->Check1->click();
                settle();
            });
    }
    state.counters["sheets"] = double(screen->TreeView1->keys().size());
    if (screen->TreeView1->keys().size() != Sheets)
        state.SkipWithError("the screen did not list every sheet");
    pair.report("x_bare");
    Screens::unload(screen, false);
}

} // namespace

BENCHMARK(BM_TickAll)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Platform::installStyle();
    Dialogs::setScripted(true);
    QTemporaryDir dir;
    database(dir.filePath(QStringLiteral("bench.db")));
    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_TickAll", "x_bare", "ticking 全部 on 1,200 salary sheets", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
