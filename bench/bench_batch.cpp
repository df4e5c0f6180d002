// Batch generation of bill books: 500 books of 100 bills each.
//
// BM_RawInserts writes the same 500 book rows and 50,000 bill rows with two
// prepared statements in one transaction, straight on the driver.
// BM_GenerateBatch presses 确定 on the batch screen: the checks, the
// duplicate test, and the generation with its progress label and bar shown
// per book. Its counter x_raw is its time over that of the raw inserts,
// each press paired with one raw run (goal: at most 2).

#include "BenchPair.h"
#include "bills/stock/books/BatchGenerateScreen.h"
#include "platform/Dialogs.h"
#include "shell/Connection.h"
#include "shell/Helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Books = 500;
constexpr int PerBook = 100;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The client's tables in a database file, with one group handling one type.
void openDatabase()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // An empty file is an empty database.
    QFile(folder().filePath(QStringLiteral("bench.db"))).open(QIODevice::WriteOnly);
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = folder().filePath(QStringLiteral("bench.db"));
    c->Open();
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    Db::executeScript(*c, QString::fromUtf8(schema.readAll()));
    Db::executeScript(*c, QStringLiteral("INSERT INTO 票据类型 (票据类型代号, 票据类型, 类别, 面值, 份数) VALUES "
                                         "('03', '收款收据', '收据', 10, 100);"
                                         "INSERT INTO 票据管理人组 (管理人ID, 名称) VALUES (1, '财务部票据组');"
                                         "INSERT INTO 票据管理人票据类型 (管理人ID, 票据类型代号) VALUES (1, '03');"));
    Db::setShared(c);
}

void clearBooks()
{
    Db::execute(QStringLiteral("DELETE FROM 票据"));
    Db::execute(QStringLiteral("DELETE FROM 票据入库单"));
}

// The same rows written with two prepared statements in one transaction,
// straight on the driver, after clearing the books; gives the time of the
// writes alone.
double rawInserts()
{
    clearBooks();
    QSqlDatabase& db = Db::shared().db();
    QElapsedTimer t;
    t.start();
    QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    QSqlQuery book(db);
    book.prepare(QStringLiteral("INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号,"
                                " 入库时间, 状态, 税控机编号, 税控) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery bill(db);
    bill.prepare(QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 金额) VALUES (?, ?, ?)"));
    for (int i = 0; i < Books; ++i) {
        const QString number = QStringLiteral("A%1").arg(i + 1, 8, 10, QLatin1Char('0'));
        const int first = i * PerBook + 1;
        const QVariantList values{1,
                                  number,
                                  QStringLiteral("03"),
                                  PerBook,
                                  QStringLiteral("%1").arg(first, 8, 10, QLatin1Char('0')),
                                  QStringLiteral("%1").arg(first + PerBook - 1, 8, 10, QLatin1Char('0')),
                                  QStringLiteral("2024-03-05"),
                                  QStringLiteral("在库"),
                                  QVariant(),
                                  0};
        for (int v = 0; v < values.size(); ++v)
            book.bindValue(v, values[v]);
        book.exec();
        for (int n = first; n < first + PerBook; ++n) {
            bill.bindValue(0, number);
            bill.bindValue(1, QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')));
            bill.bindValue(2, QStringLiteral("10.0000"));
            bill.exec();
        }
    }
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    return double(t.nsecsElapsed());
}

void BM_RawInserts(benchmark::State& state)
{
    openDatabase();
    for (auto _ : state)
        state.SetIterationTime(rawInserts() / 1e9);
    state.counters["bills"] = Books * PerBook;
}

// Each press of 确定 is paired with one run of the raw inserts.
void BM_GenerateBatch(benchmark::State& state)
{
    openDatabase();
    Dialogs::setScripted(true);
    auto* s = Screens::load<frm批量生成票据>();
    s->Frame1Tag = 1;
    Screens::showModeless(s);
    s->Combo1->setCurrentIndex(0);
    emit s->Combo1->activated(0);
    s->Text6->setText(QStringLiteral("A"));
    s->Option1[0]->click();
    s->Text1[0]->setText(QStringLiteral("1"));
    s->Text2->setText(QString::number(PerBook));
    s->Text4->setText(QStringLiteral("00000001"));
    s->Text5->setText(QString::number(Books));
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(rawInserts, [&] {
            clearBooks();
            Dialogs::clearShown();
            QElapsedTimer t;
            t.start();
            s->Command2->click();
            const double ns = double(t.nsecsElapsed());
            if (Dialogs::shownPrompts().value(0) != QStringLiteral("票据生成完毕！"))
                state.SkipWithError("the batch was not generated");
            return ns;
        });
    pair.report("x_raw");
    Screens::unload(s, false);
}

} // namespace

BENCHMARK(BM_RawInserts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateBatch)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPair::goal("BM_GenerateBatch", "x_raw", "batch of 500 books of 100 bills", 2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Close the database before the driver layer goes away.
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
