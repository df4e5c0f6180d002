// Bonus payment of 50 slips covering 5,000 employees (100 lines each, every
// employee on one slip; most employees with one card, some with two).
//
// Each benchmark pairs every iteration with a bare run and reports x_raw,
// its time over the bare run's. BM_List builds the payment list; its bare run only
// runs and iterates the list's two queries, its sums with their unreadable
// amounts as the list reads them (goal: at most 1.5). BM_Confirm
// confirms the list; its bare run writes the batch's rows with prepared
// statements in one transaction straight on the driver (goal: at most 2).
// BM_SheetIntoWorkbook writes 10,000 rows of "清单" into an existing
// workbook; its bare run writes them with libxlsxwriter into a new file (goal:
// at most 3).

#include "BenchPair.h"
#include "XlsxFixture.h"
#include "payroll/BonusSlips.h"
#include "payroll/BonusWorkbooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

// Slips × PerSlip = 50 × 100 gives the 5,000 employees that BM_List checks the list against.
// SheetRows stands apart: it is the row count of the bank sheet.
constexpr int Slips = 50;
constexpr int PerSlip = 100;
constexpr int SheetRows = 10000;

// One temporary folder per process holds the database file and both workbooks. As a function-local
// static, it is made on first use and removed at exit.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Slip numbers run B001 to B050, each padded to three digits with zeros, so 7 gives "B007". The
// fixture, the bare runs and the work all rebuild this same list, so they agree on which slips are
// meant.
QStringList slipNumbers()
{
    QStringList out;
    for (int s = 1; s <= Slips; ++s)
        out << QStringLiteral("B%1").arg(s, 3, 10, QLatin1Char('0'));
    return out;
}

// Builds the database once per process for all three benchmarks. `done` is set before the work, so
// the next benchmark never repeats the set-up.
void openDatabase()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Opening the path for writing leaves an empty file, which SQLite opens as an empty database.
    QFile(folder().filePath(QStringLiteral("bench.db"))).open(QIODevice::WriteOnly);
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = folder().filePath(QStringLiteral("bench.db"));
    c->Open();
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    Db::executeScript(*c, QString::fromUtf8(schema.readAll()));
    // The connection is made shared here, before the Transaction and Query objects below, none of
    // which is handed the connection.
    Db::setShared(c);
    // All 50 slips, 5,000 lines and 5,500 cards are written in one transaction.
    Db::Transaction t;
    Db::Query slip(
        QStringLiteral("INSERT INTO 奖金单 (编号, 标题, 制单部门, 退回, 同意, 审批日期) VALUES (?, '奖', 'D1', 0,"
                       " 1, '2024-03-01')"));
    Db::Query line(QStringLiteral("INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 姓名, 金额) VALUES (?, ?, ?, ?)"));
    Db::Query card(QStringLiteral("INSERT INTO 银行卡设置 (员工编号, 银行, 卡号) VALUES (?, ?, ?)"));
    // e counts employees across all slips, so each employee has one line on exactly one slip. For
    // example, the first line of B002 is E00101.
    int e = 0;
    for (const QString& s : slipNumbers()) {
        slip.run(s);
        for (int i = 0; i < PerSlip; ++i) {
            ++e;
            const QString emp = QStringLiteral("E%1").arg(e, 5, 10, QLatin1Char('0'));
            // Amounts cycle from 500 to 799: e = 299 gives 799, and e = 300 gives 500.
            line.run(s, emp, QStringLiteral("员工%1").arg(e), Money::fromInt(500 + e % 300));
            // Each card number is a prefix plus e padded to 11 digits, so numbers differ for every
            // employee and bank.
            card.run(emp, QStringLiteral("工商银行"), QStringLiteral("62220202%1").arg(e, 11, 10, QLatin1Char('0')));
            // Every tenth employee (E00010, E00020, ...) gets a second card, 500 in all. It is
            // inserted after the first card, so it has the larger ID.
            if (e % 10 == 0)
                card.run(emp, QStringLiteral("农业银行"),
                         QStringLiteral("62284800%1").arg(e, 11, 10, QLatin1Char('0')));
        }
    }
    t.commit();
}

// Gives fifty "?" joined by commas, one placeholder per slip for the IN lists below.
QString marks()
{
    QStringList m;
    for (int i = 0; i < Slips; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// The list's two queries run and iterated.
void rawListQueries()
{
    // These statics are built on the first bare run and then kept, so later bare runs time only
    // running and reading the queries.
    static const QStringList slips = slipNumbers();
    // One row per employee (5,000 rows), with the amounts summed through Db::moneySum as the list
    // reads them.
    static const QString lines = QStringLiteral("SELECT 员工编号, 姓名, ") + Db::moneySum(QStringLiteral("金额")) +
                                 QStringLiteral(" FROM 奖金单详细 WHERE 奖金单编号 IN (") + marks() +
                                 QStringLiteral(") GROUP BY 员工编号, 姓名 ORDER BY 员工编号, 姓名");
    // The cards of every employee on the chosen slips, ordered so that an employee's cards are
    // adjacent and in ID order.
    static const QString cards =
        QStringLiteral("SELECT 员工编号, 银行, 卡号, ID FROM 银行卡设置 WHERE 员工编号 IN (SELECT 员工编号"
                       " FROM 奖金单详细 WHERE 奖金单编号 IN (") +
        marks() + QStringLiteral(")) ORDER BY 员工编号, ID");
    // Each statement binds positions 0 to 49 to the slips. A forward-only query does not keep the
    // rows it has passed, and every column of every row is read.
    for (const QString& sql : {lines, cards}) {
        QSqlQuery q(Db::shared().db());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (int i = 0; i < slips.size(); ++i)
            q.bindValue(i, slips[i]);
        q.exec();
        // The column count comes from the record after exec; it is 3 for the lines and 4 for the
        // cards.
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    }
}

void BM_List(benchmark::State& state)
{
    openDatabase();
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(rawListQueries, [&] {
            const auto rows = Payroll::readPaymentList(slipNumbers());
            if (rows.size() != size_t(Slips * PerSlip))
                state.SkipWithError("wrong list");
        });
    pair.report("x_raw");
}

// Empties the three payment tables and clears every slip's payment date, so each confirmation
// starts from 50 unpaid slips. The stamp in rawConfirm only touches slips whose date is NULL.
void resetPayments()
{
    Db::executeScript(Db::shared(),
                      QStringLiteral("DELETE FROM 奖金出纳记录; DELETE FROM 奖金出纳记录详细;"
                                     " DELETE FROM 奖金出纳记录清单; UPDATE 奖金单 SET 财务发放日期 = NULL"));
}

// Read once and kept, so neither half of BM_Confirm pays for building the list.
const std::vector<Payroll::BonusRow>& theList()
{
    static const std::vector<Payroll::BonusRow> rows = Payroll::readPaymentList(slipNumbers());
    return rows;
}

// The batch's rows written with prepared statements in one transaction
// straight on the driver; returns the time of the writes.
double rawConfirm()
{
    const auto& rows = theList();
    QSqlDatabase& db = Db::shared().db();
    {
        // The reset happens before the timer starts, so clearing the tables is not part of the
        // measured writes.
        resetPayments();
        QElapsedTimer t;
        t.start();
        // BEGIN IMMEDIATE takes the write lock at the start, as the transaction is going to write.
        QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
        QSqlQuery batch(db);
        batch.prepare(QStringLiteral(
            "INSERT INTO 奖金出纳记录 (发放编号, 发放日期, 经办人, 支付方式, 流水号) VALUES (?, ?, ?, ?, ?)"));
        const QString number = QStringLiteral("JF-2024-00000001");
        batch.addBindValue(number);
        batch.addBindValue(QStringLiteral("2024-03-10"));
        batch.addBindValue(QStringLiteral("x"));
        batch.addBindValue(QStringLiteral("银行卡"));
        batch.addBindValue(1);
        batch.exec();
        QSqlQuery detail(db), stamp(db), line(db);
        detail.prepare(QStringLiteral("INSERT INTO 奖金出纳记录详细 (发放编号, 奖金单编号) VALUES (?, ?)"));
        stamp.prepare(QStringLiteral("UPDATE 奖金单 SET 财务发放日期 = ? WHERE 编号 = ? AND 财务发放日期 IS NULL"));
        // For each of the 50 slips, its payment date is stamped and a detail row links it to the
        // one batch number.
        for (const QString& s : slipNumbers()) {
            stamp.bindValue(0, QStringLiteral("2024-03-15"));
            stamp.bindValue(1, s);
            stamp.exec();
            detail.bindValue(0, number);
            detail.bindValue(1, s);
            detail.exec();
        }
        line.prepare(QStringLiteral(
            "INSERT INTO 奖金出纳记录清单 (发放编号, 员工编号, 姓名, 金额, 银行, 卡号) VALUES (?, ?, ?, ?, ?, ?)"));
        // One line per row of the list: 5,000 inserts, with the amount bound as its SQL text.
        for (const Payroll::BonusRow& r : rows) {
            line.bindValue(0, number);
            line.bindValue(1, r.employee);
            line.bindValue(2, r.name);
            line.bindValue(3, r.amount.amount()->toSqlText());
            line.bindValue(4, r.bank);
            line.bindValue(5, r.card);
            line.exec();
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        return double(t.nsecsElapsed());
    }
}

void BM_Confirm(benchmark::State& state)
{
    openDatabase();
    // The payment is built once, outside the loop, from the kept list, so the timed call only
    // confirms.
    Payroll::BonusPayment p;
    p.slips = slipNumbers();
    p.rows = theList();
    p.payDate = QDate(2024, 3, 10);
    p.today = QDate(2024, 3, 15);
    p.handler = QStringLiteral("x");
    p.mode = QStringLiteral("银行卡");
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run(rawConfirm, [&] {
            // The reset runs before the timer starts, as in rawConfirm, so both halves time the
            // writes alone.
            resetPayments();
            QElapsedTimer t;
            t.start();
            const Payroll::BonusResult r = Payroll::confirmBonusPayment(p);
            const double ns = double(t.nsecsElapsed());
            // Any result other than Done fails the benchmark with the result's message; the time
            // is still returned.
            if (r.kind != Payroll::BonusResult::Done)
                state.SkipWithError(qPrintable(r.message()));
            return ns;
        });
    pair.report("x_raw");
}

// Builds 10,000 rows of name, card number and amount text; the amounts run from "500.00" to
// "799.00".
std::vector<QStringList> sheetRows()
{
    std::vector<QStringList> rows;
    for (int i = 0; i < SheetRows; ++i)
        rows.push_back({QStringLiteral("员工%1").arg(i), QStringLiteral("62220202%1").arg(i, 11, 10, QLatin1Char('0')),
                        QStringLiteral("%1.00").arg(500 + i % 300)});
    return rows;
}

// The rows written with libxlsxwriter alone into a new file.
void rawSheet(const std::vector<QStringList>& rows)
{
    const QByteArray path = folder().filePath(QStringLiteral("raw.xlsx")).toUtf8();
    {
        lxw_workbook_options options{};
        // constant_memory makes libxlsxwriter write rows out as they come instead of holding the
        // sheet in memory.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "清单");
        // Three formats sharing font, size and border: head is centred, and text adds the "@"
        // number format so card numbers stay text.
        lxw_format* head = workbook_add_format(wb);
        format_set_font_name(head, "微软雅黑");
        format_set_font_size(head, 9);
        format_set_border(head, LXW_BORDER_THIN);
        format_set_align(head, LXW_ALIGN_CENTER);
        format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* body = workbook_add_format(wb);
        format_set_font_name(body, "微软雅黑");
        format_set_font_size(body, 9);
        format_set_border(body, LXW_BORDER_THIN);
        lxw_format* text = workbook_add_format(wb);
        format_set_font_name(text, "微软雅黑");
        format_set_font_size(text, 9);
        format_set_border(text, LXW_BORDER_THIN);
        format_set_num_format(text, "@");
        // Only column 1, the card numbers, is widened, to 20.
        worksheet_set_column(ws, 1, 1, 20, nullptr);
        worksheet_write_string(ws, 0, 0, "姓名", head);
        worksheet_write_string(ws, 0, 1, "卡号", head);
        worksheet_write_string(ws, 0, 2, "金额", head);
        // Data row i goes to sheet row i + 1, below the header in row 0.
        for (size_t i = 0; i < rows.size(); ++i) {
            const lxw_row_t r = lxw_row_t(i + 1);
            worksheet_write_string(ws, r, 0, rows[i][0].toUtf8().constData(), body);
            worksheet_write_string(ws, r, 1, rows[i][1].toUtf8().constData(), text);
            worksheet_write_string(ws, r, 2, rows[i][2].toUtf8().constData(), text);
        }
        workbook_close(wb);
    }
}

void BM_SheetIntoWorkbook(benchmark::State& state)
{
    const std::vector<QStringList> rows = sheetRows();
    const QString path = folder().filePath(QStringLiteral("bank.xlsx"));
    BenchPair::Pair pair(state);
    for (auto _ : state)
        pair.run([&] { rawSheet(rows); },
                 [&] {
                     // The workbook is removed and recreated before the timer starts, so every
                     // timed write goes into the same freshly made workbook.
                     QFile::remove(path);
                     XlsxFixture::writeExcelLike(path);
                     QElapsedTimer t;
                     t.start();
                     const QString error = Payroll::writePaymentListSheet(rows, path);
                     const double ns = double(t.nsecsElapsed());
                     if (!error.isEmpty())
                         state.SkipWithError(qPrintable(error));
                     return ns;
                 });
    pair.report("x_raw");
}

} // namespace

// With manual time, each benchmark's reported time is the work half alone, as Pair sets it.
BENCHMARK(BM_List)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Confirm)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetIntoWorkbook)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A QCoreApplication is enough here: nothing in this program opens a screen.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The goals are added before the benchmarks run, so they go into the context that
    // scripts/bench reads.
    BenchPair::goal("BM_List", "x_raw", "bonus list", 1.5);
    BenchPair::goal("BM_Confirm", "x_raw", "bonus confirmation", 2);
    BenchPair::goal("BM_SheetIntoWorkbook", "x_raw", "bonus bank sheet into a workbook", 3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Replacing the shared connection with a new unopened one drops the database's connection
    // before the application object is destroyed.
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
