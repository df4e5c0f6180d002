// Payment vouchers of a 200-reimbursement hand-off (15 lines and 5
// approvals each, on a layout with 16 row edges): every sheet read, bound
// and drawn through the sheet engine's render routine as one page of a
// single PDF, paired with the raw cost of the same queries (prepared once,
// every value read) plus drawing the same operations as 200 pages on one
// QPdfWriter. x_raw is the engine's time over the raw one's (goal: at most
// 2).

#include "BenchPair.h"
#include "platform/Desktop.h"
#include "platform/draw/QtPrinter.h"
#include "platform/draw/Recorder.h"
#include "shell/Connection.h"
#include "vouchers/ReimbursementVoucher.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Vouchers;

namespace {

// Number of reimbursements seeded by database() and printed per hand-off; the seed SQL hard-codes
// the same 200, so both must change together.
constexpr int Sheets = 200;
// Points at the QTemporaryDir owned by main(); it is set before any benchmark runs, and RawHandOff
// builds its PDF path from it.
QTemporaryDir* tmp = nullptr;

// Builds an in-memory SQLite database from the schema, seeds 200 reimbursements with their lines,
// attachments and approvals, and installs it as the shared connection used by every query below.
void database()
{
    auto c = std::make_shared<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = QStringLiteral(":memory:");
    c->Open();
    Db::setShared(c);
    QFile schema(QStringLiteral(KARSODEL_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    Db::executeScript(*c, QString::fromUtf8(schema.readAll()));
    // All seeding runs in one transaction committed at the end, so the inserts are written in a
    // single commit instead of one per statement.
    Db::Transaction tx(*c);
    Db::executeScript(
        *c,
        QStringLiteral(
            "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D1', '华庭物业管理处'), ('D2', '财务部');"
            "INSERT INTO 员工档案 (工号, 姓名) VALUES ('E1', '张伟'), ('E2', '李娜'), ('E3', '王芳'), ('E4', '刘洋'),"
            " ('E5', '陈静');"
            "INSERT INTO 岗位员工new (员工代号, 岗位代号, 入岗日期) VALUES ('E1', 'P1', '2015-01-01'),"
            " ('E2', 'P2', '2015-01-01'), ('E3', 'P3', '2015-01-01'), ('E4', 'P4', '2015-01-01'),"
            " ('E5', 'P5', '2015-01-01');"
            "INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('6602', '管理费用-办公费');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
            " INSERT INTO 报销单表 (报销单ID, 报销单编号, 部门代号, 付款方式, 报销日期, 报销人, 制单人, 对方单位名称,"
            " 对方帐号, 对方银行, 凭证编号, 打印人)"
            " SELECT i, 'BX' || i, 'D1', '银行-网上银行', '2024-05-06', '员工' || i, '王芳', '上海恒信建材有限公司',"
            " '3100' || i, '招商银行', 'o202405' || (100000 + i), 'E2 李娜' FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
            " INSERT INTO 报销单明细 (报销单ID, 摘要, 金额, 税额, 科目代号)"
            " SELECT (i - 1) / 15 + 1, '办公用品采购第' || i || '批', (i % 5000) / 7.0 + 1, (i % 90) / 10.0, '6602'"
            " FROM n;"
            "INSERT INTO 报销附件 (报销单明细ID, 附件数量) SELECT ID, 2 FROM 报销单明细 WHERE ID % 5 = 0;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
            " INSERT INTO 报销单审批 (报销单ID, 审批环节序号, 部门代号, 岗位代号, 审批人, 审批日期, 审批意见)"
            " SELECT (i - 1) / 5 + 1, (i - 1) % 5 + 1, CASE WHEN i % 2 = 0 THEN 'D1' ELSE 'D2' END,"
            " 'P' || ((i - 1) % 5 + 1), '审批人', '2024-05-0' || ((i - 1) % 5 + 1) || ' 10:00:00', '同意' FROM n;"));
    // The demo layout with the table stretched to 16 row edges.
    QFile demo(QStringLiteral(KARSODEL_SOURCE_DIR "/db/demo.sql"));
    if (!demo.open(QIODevice::ReadOnly))
        qFatal("cannot read the demo data");
    const QString all = QString::fromUtf8(demo.readAll());
    // Only the slice from the layout insert up to the marker comment is executed, so the rest of
    // the demo script is not loaded.
    const qsizetype from = all.indexOf(QStringLiteral("INSERT INTO 凭证自定义格式 "));
    const qsizetype to = all.indexOf(QStringLiteral("-- Post holders"));
    Db::executeScript(*c, all.mid(from, to - from));
    // Horizontal lines below y = 45 are replaced by 15 evenly spaced ones at 45 + 6i (51 to 135),
    // and the sheet height becomes 200 so they fit.
    Db::executeScript(*c, QStringLiteral("DELETE FROM 凭证自定义格式线 WHERE Y1 = Y2 AND Y1 > 45;"
                                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 15)"
                                         " INSERT INTO 凭证自定义格式线 (格式ID, X1, Y1, X2, Y2, W)"
                                         " SELECT 1, 5, 45 + 6 * i, 195, 45 + 6 * i, 1 FROM n;"
                                         "UPDATE 凭证自定义格式 SET 高 = 200;"));
    tx.commit();
}

// One hand-off through the engine: bind and draw every sheet.
void printHandOff(Draw::Printer& printer, const Layout& layout)
{
    // One sheet object is loaded once and reused for all 200 vouchers, so the layout cost is paid
    // once per hand-off.
    VoucherSheet sheet(Variant::Reimbursement);
    sheet.load(layout);
    // A fixed date keeps the data read for each sheet the same on every run.
    const QDate today(2024, 5, 8);
    for (int id = 1; id <= Sheets; ++id) {
        // A new page goes before every sheet but the first, and EndDoc is called once, so the
        // hand-off becomes a single 200-page document.
        if (id > 1)
            printer.NewPage();
        // Cells are cleared first so values bound for the previous voucher do not carry over into
        // this one.
        sheet.clearCells();
        bindReimbursement(sheet, readSheetData(id, today));
        sheet.render(printer);
    }
    printer.EndDoc();
}

// The statements of one sheet, prepared once and run for every sheet, with
// every value read.
struct RawQueries {
    QSqlQuery header, attachments, lines, approvals, dept, holder;
    explicit RawQueries(QSqlDatabase& db) : header(db), attachments(db), lines(db), approvals(db), dept(db), holder(db)
    {
        header.prepare(QStringLiteral(
            "SELECT 报销单表.报销单ID, 报销单表.报销单编号, 报销单表.付款方式, 报销单表.报销日期, "
            "职能部门new.职能部门名称, 报销单表.制单人, 报销单表.报销人, 报销单表.银行卡号, 报销单表.对方单位名称, "
            "报销单表.对方帐号, 报销单表.对方银行, 报销单表.凭证编号, 报销单表.打印人 "
            "FROM 报销单表 INNER JOIN 职能部门new ON 报销单表.部门代号 = 职能部门new.职能部门编号 "
            "WHERE 报销单表.报销单ID = ?"));
        attachments.prepare(
            QStringLiteral("SELECT 报销单明细.ID, SUM(报销附件.附件数量) FROM 报销附件 "
                           "INNER JOIN 报销单明细 ON 报销附件.报销单明细ID = 报销单明细.ID "
                           "WHERE 报销单明细.报销单ID = ? GROUP BY 报销单明细.ID ORDER BY 报销单明细.ID"));
        lines.prepare(QStringLiteral(
            "SELECT 报销单明细.摘要, 报销单明细.科目代号, 财务科目.科目名称, 报销单明细.金额, 报销单明细.税额 "
            "FROM 报销单明细 INNER JOIN 财务科目 ON 报销单明细.科目代号 = 财务科目.科目代号 "
            "WHERE 报销单明细.报销单ID = ? ORDER BY 报销单明细.ID"));
        approvals.prepare(QStringLiteral("SELECT 审批环节序号, 部门代号, 岗位代号, 审批人, 审批日期, 审批意见 "
                                         "FROM 报销单审批 WHERE 报销单ID = ? AND 审批日期 IS NOT NULL "
                                         "ORDER BY 审批环节序号, ID"));
        dept.prepare(QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = ?"));
        holder.prepare(QStringLiteral("SELECT 员工档案.姓名 FROM 岗位员工new "
                                      "INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号 "
                                      "WHERE 岗位员工new.岗位代号 = ? AND (岗位员工new.入岗日期 < ?) AND "
                                      "(岗位员工new.离岗日期 IS NULL OR 岗位员工new.离岗日期 >= ?) "
                                      "ORDER BY 岗位员工new.入岗日期, 岗位员工new.ID"));
    }
    // Executes the already bound statement and counts the valid values in all rows and columns;
    // the count is accumulated so the reads cannot be skipped.
    static qint64 readAll(QSqlQuery& q)
    {
        q.exec();
        qint64 n = 0;
        const int cols = q.record().count();
        while (q.next())
            for (int c = 0; c < cols; ++c)
                n += q.value(c).isValid();
        return n;
    }
    // Mirrors one sheet's reads: header, attachments and lines by id, then the approvals, then one
    // department lookup and one post-holder lookup per approval. With the seed data that is five
    // pairs of lookups per sheet.
    qint64 run(int id)
    {
        qint64 n = 0;
        for (QSqlQuery* q : {&header, &attachments, &lines}) {
            q->bindValue(0, id);
            n += readAll(*q);
        }
        approvals.bindValue(0, id);
        approvals.exec();
        // Approval codes are copied out before the nested lookups run, so the approvals result is
        // fully read first.
        std::vector<std::pair<QString, QString>> codes;
        while (approvals.next())
            codes.emplace_back(approvals.value(1).toString(), approvals.value(2).toString());
        for (const auto& [d, p] : codes) {
            dept.bindValue(0, d);
            n += readAll(dept);
            holder.bindValue(0, p);
            // The holder must have started before the first date and not left before the second,
            // matching the window bound here for every approval.
            holder.bindValue(1, QStringLiteral("2024-05-07 00:00:00"));
            holder.bindValue(2, QStringLiteral("2024-05-06 00:00:00"));
            n += readAll(holder);
        }
        return n;
    }
};

// The bare run: the operations of the 200 pages, recorded once, in device
// units, drawn on one QPdfWriter, each page after its sheet's queries.
struct RawHandOff {
    struct Item {
        bool isText;
        QLineF line;
        double width;
        QPointF at;
        QString text;
        QFont font;
    };
    std::vector<std::vector<Item>> pages;
    RawQueries queries{Db::sharedPointer()->db()};
    const QString path = QDir(tmp->path()).filePath(QStringLiteral("raw.pdf"));
    qint64 values = 0;

    // Runs the engine once against the recorder to capture the exact operations of all 200 pages,
    // then converts them to device units so run() only issues QPainter calls.
    RawHandOff()
    {
        Draw::Recorder& rec = Draw::useRecorder();
        printHandOff(rec, *readFirstLayout(Children::All));
        const auto pagesOps = rec.documents().back().pages;
        // Clears the installed printer after recording; BM_VoucherHandOffToPdf builds this object
        // before installing its QtPrinter so this reset does not remove it.
        Draw::setPrinter(nullptr);
        // Recorded widths are in twips: at 1200 dpi one twip is 1200 / 1440 ≈ 0.833 dots.
        const double dpt = 1200 / 1440.0;
        // Recorded coordinates are in millimetres: 1440 / 25.4 twips per mm times 0.833 gives
        // about 47.24 dots per mm, so 10 mm becomes about 472 dots.
        const double mm = 1440 / 25.4 * dpt;
        for (const auto& page : pagesOps) {
            std::vector<Item> items;
            for (const Draw::Op& op : page.ops) {
                if (op.kind == Draw::Op::Line)
                    items.push_back({false,
                                     QLineF(op.x1 * mm, op.y1 * mm, op.x2 * mm, op.y2 * mm),
                                     op.lineWidthTwips * dpt,
                                     {},
                                     {},
                                     {}});
                else
                    items.push_back({true,
                                     {},
                                     0,
                                     QPointF(op.x1 * mm, op.y1 * mm + Draw::ascentTwips(op.font) * dpt),
                                     op.text,
                                     Draw::deviceFont(op.font)});
            }
            pages.push_back(std::move(items));
        }
    }
    ~RawHandOff() { QFile::remove(path); }

    void run()
    {
        // The writer matches the conversion above: 1200 dpi, A4 portrait, 18 mm margins.
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18)));
        QPainter p(&writer);
        QFont current;
        for (int id = 1; id <= Sheets; ++id) {
            // Each page is drawn after its sheet's queries run, as in the engine loop, so the
            // database reads are inside the timed run.
            values += queries.run(id);
            if (id > 1)
                writer.newPage();
            for (const Item& it : pages[static_cast<size_t>(id - 1)]) {
                if (!it.isText) {
                    p.setPen(QPen(Qt::black, it.width));
                    p.drawLine(it.line);
                    continue;
                }
                // The font is set only when it differs from the last one used, keeping repeated
                // setFont calls out of the bare cost.
                if (!(it.font == current)) {
                    p.setFont(it.font);
                    current = it.font;
                }
                p.drawText(it.at, it.text);
            }
        }
        p.end();
        // values grows across iterations and is passed to DoNotOptimize so the counted reads stay
        // in the measured work.
        benchmark::DoNotOptimize(values);
    }
};

// Each hand-off printed through the engine is paired with its bare run.
void BM_VoucherHandOffToPdf(benchmark::State& state)
{
    RawHandOff raw;
    const Layout layout = *readFirstLayout(Children::All);
    // The raw pointer stays usable after ownership passes to setPrinter and is used for drawing
    // and for the PDF path; it is cleared at the end.
    auto* printer = new Draw::QtPrinter();
    Draw::setPrinter(std::unique_ptr<Draw::Printer>(printer));
    BenchPair::Pair pair(state);
    for (auto _ : state) {
        // The first callable is the bare run, the second the engine run, which returns its own
        // nanoseconds measured around printHandOff only.
        pair.run([&] { raw.run(); },
                 [&] {
                     QElapsedTimer t;
                     t.start();
                     printHandOff(*printer, layout);
                     const double ns = double(t.nsecsElapsed());
                     // The engine's file is checked and deleted after timing, so later iterations
                     // do not find a stale file.
                     if (!QFile::exists(printer->pdfPath()))
                         state.SkipWithError("no PDF written");
                     QFile::remove(printer->pdfPath());
                     return ns;
                 });
    }
    // Rates use the paired times: for example, 3 iterations give 600 sheets, and 600 sheets over
    // 1.2 s of engine time give 500 sheets/s.
    const double sheets = double(state.iterations()) * Sheets;
    state.counters["sheets/s"] = sheets / (pair.workNs() / 1e9);
    state.counters["raw_sheets/s"] = sheets / (pair.bareNs() / 1e9);
    pair.report("x_raw");
    Draw::setPrinter(nullptr);
}

// UseManualTime makes the reported time come from the pair's own measurements rather than the
// loop's wall clock.
BENCHMARK(BM_VoucherHandOffToPdf)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one is already chosen, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    tmp = &dir;
    // PDFs into the temporary folder, and none of them opened.
    const QString ini = QDir(dir.path()).filePath(QStringLiteral("settings.ini"));
    {
        // The settings object is scoped so it is written to the ini file before the environment
        // variable points the program at it.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("Printer/OutputFolder"), dir.path());
    }
    qputenv("KARSODEL_SETTINGS", ini.toUtf8());
    // Every desktop request is answered as handled without starting anything.
    Desktop::setRecorder([](const Desktop::Request&) { return true; });
    database();

    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_VoucherHandOffToPdf", "x_raw", "reimbursement vouchers to one PDF", 2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The printer is cleared and the shared connection replaced before the application and
    // temporary folder are destroyed, so the in-memory database is released first.
    Draw::setPrinter(nullptr);
    Db::setShared(std::make_shared<Db::DbConnection>());
    return 0;
}
