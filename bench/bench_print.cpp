// A 10,000-row x 8-column grid printed as a report into a PDF, paired with
// drawing the very same texts and lines (recorded from one run of the
// report) straight onto a QPdfWriter. Pages per second for both; x_raw is
// the report's time over the raw drawing's (goal: at most 1.25).

#include "BenchPair.h"
#include "platform/Desktop.h"
#include "platform/draw/QtPrinter.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "reports/PrintGrid.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Builds one static 10,000-row grid and prints it through Module1::PrintGrid into a PDF. RawPages
// first prints it once into a Draw recorder and turns each recorded line and text into device
// coordinates. Its draw() replays them with a QPainter on a QPdfWriter. BM_PrintGridToPdf then
// alternates that replay with real prints through a QtPrinter and reports both rates. main must
// set up the temporary folder, settings and tmp before any benchmark runs.
constexpr int Rows = 10000;
constexpr int Cols = 8;

// Points at main's QTemporaryDir, so it is only valid while main runs.
QTemporaryDir* tmp = nullptr;

std::unique_ptr<FlexGrid> makeGrid()
{
    auto g = std::make_unique<FlexGrid>();
    g->setCols(Cols);
    // One extra row for the fixed header at row 0.
    g->setRows(Rows + 1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    g->setGridFont(font);
    std::vector<QStringList> rows;
    rows.reserve(Rows + 1);
    rows.push_back({QStringLiteral("序号"), QStringLiteral("部门"), QStringLiteral("单号"), QStringLiteral("姓名"),
                    QStringLiteral("日期"), QStringLiteral("金额"), QStringLiteral("摘要"), QStringLiteral("备注")});
    // Worked example for i = 3: the amount is 111.03 (3*37 = 111, 3 % 100 = 3), and i / 9 % 40
    // gives 部门0 for i = 1..8 and 部门1 for i = 9..17, so column 1 has runs of equal text for
    // setMergeCol.
    for (int i = 1; i <= Rows; ++i)
        rows.push_back({QString::number(i), QStringLiteral("部门%1").arg(i / 9 % 40),
                        QStringLiteral("BX%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i % 97),
                        QStringLiteral("2024-05-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                        QStringLiteral("%1.%2").arg(i * 37 % 100000).arg(i % 100, 2, 10, QLatin1Char('0')),
                        QStringLiteral("日常费用报销"), QString()});
    g->setRowTexts(0, rows);
    for (int c = 0; c < Cols; ++c)
        g->setColWidth(c, 1300);
    for (int r = 0; r <= Rows; ++r)
        g->setRowHeight(r, 300);
    g->setColAlignment(5, flexAlignRightCenter);
    g->setMergeCol(1, true);
    return g;
}

FlexGrid& grid()
{
    // Built on first use, which happens in RawPages() outside the timed loop; the recording and
    // every timed print then draw this same grid.
    static std::unique_ptr<FlexGrid> g = makeGrid();
    return *g;
}

void printReport()
{
    // Draws to whichever Draw printer is current: the recorder inside RawPages(), the QtPrinter
    // inside the benchmark loop.
    Module1::PrintGrid(grid(), Draw::vbTwips, QStringLiteral("报销清单"), QString(), true, 0);
}

// The report's operations, recorded from one run of it, converted to
// device coordinates beforehand.
struct RawPages {
    struct Text {
        QPointF at;
        QString text;
        QFont font;
    };
    struct Item {
        bool isText;
        QLineF line;
        Text text;
    };
    std::vector<std::vector<Item>> pages;

    RawPages()
    {
        Draw::Recorder& rec = Draw::useRecorder();
        printReport();
        // Taken by value before the printer is reset, so nothing below reads through rec.
        const auto pagesOps = rec.documents().back().pages;
        Draw::setPrinter(nullptr);
        for (const auto& page : pagesOps) {
            std::vector<Item> items;
            for (const Draw::Op& op : page.ops) {
                if (op.kind == Draw::Op::Line)
                    items.push_back({false, QLineF(op.x1 * Dpt, op.y1 * Dpt, op.x2 * Dpt, op.y2 * Dpt), {}});
                else
                    items.push_back({true,
                                     {},
                                     {QPointF(op.x1 * Dpt, (op.y1 + Draw::ascentTwips(op.font)) * Dpt), op.text,
                                      Draw::deviceFont(op.font)}});
            }
            // The y of each text gets the font's ascent added because QPainter::drawText(QPointF)
            // places the baseline, not the top. Example: a text at y1 = 600 twips with a 180-twip
            // ascent lands at 780 * Dpt = 650 dots.
            pages.push_back(std::move(items));
        }
    }

    // 1440 twips make one inch, which is 1200 dots, so a 300-twip row is 250 dots tall.
    static constexpr double Dpt = 1200 / 1440.0; // dots per twip

    // The same operations drawn with QPainter on a QPdfWriter of the same
    // page.
    void draw(const QString& path) const
    {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18)));
        QPainter p(&writer);
        p.setPen(QPen(Qt::black, 10 * Dpt));
        bool first = true;
        QFont current;
        for (const auto& items : pages) {
            if (!first)
                writer.newPage();
            first = false;
            for (const Item& it : items) {
                if (!it.isText) {
                    p.drawLine(it.line);
                    continue;
                }
                // setFont is only called when the font changes.
                if (!(it.text.font == current)) {
                    p.setFont(it.text.font);
                    current = it.text.font;
                }
                p.drawText(it.text.at, it.text.text);
            }
        }
        p.end();
    }
};

// Each report printed is paired with the raw drawing of the same pages.
void BM_PrintGridToPdf(benchmark::State& state)
{
    // Built before the QtPrinter is installed, because its constructor switches to the recorder
    // and then resets the printer.
    const RawPages raw;
    const QString rawPath = QDir(tmp->path()).filePath(QStringLiteral("raw.pdf"));
    // The raw pointer is kept so pdfPath() can still be read after setPrinter takes ownership.
    auto* printer = new Draw::QtPrinter();
    Draw::setPrinter(std::unique_ptr<Draw::Printer>(printer));
    BenchPair::Pair pair(state);
    for (auto _ : state) {
        pair.run([&] { raw.draw(rawPath); },
                 [&] {
                     QElapsedTimer t;
                     t.start();
                     printReport();
                     // Only printReport is timed. The existence check and the removal of the PDF
                     // stay out of the report's time.
                     const double ns = double(t.nsecsElapsed());
                     QFile file(printer->pdfPath());
                     if (!file.exists())
                         state.SkipWithError("no PDF written");
                     file.remove();
                     return ns;
                 });
    }
    const double pages = double(raw.pages.size());
    state.counters["pages"] = pages;
    // workNs and bareNs are in nanoseconds, hence the division by 1e9.
    state.counters["pages/s"] = pages * double(state.iterations()) / (pair.workNs() / 1e9);
    state.counters["raw_pages/s"] = pages * double(state.iterations()) / (pair.bareNs() / 1e9);
    pair.report("x_raw");
    Draw::setPrinter(nullptr);
    QFile::remove(rawPath);
}

BENCHMARK(BM_PrintGridToPdf)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the caller chose a platform, so the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    tmp = &dir;
    // PDFs into the temporary folder, and none of them opened.
    const QString ini = QDir(dir.path()).filePath(QStringLiteral("settings.ini"));
    {
        // The scope ends here so the settings are written before KARSODEL_SETTINGS points at the
        // file.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("Printer/OutputFolder"), dir.path());
    }
    qputenv("KARSODEL_SETTINGS", ini.toUtf8());
    Desktop::setRecorder([](const Desktop::Request&) { return true; });
    Module1::CompanyName = QStringLiteral("和风物业管理有限公司");

    benchmark::Initialize(&argc, argv);
    BenchPair::goal("BM_PrintGridToPdf", "x_raw", "grid report to PDF", 1.25);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Reset before app goes out of scope.
    Draw::setPrinter(nullptr);
    return 0;
}
