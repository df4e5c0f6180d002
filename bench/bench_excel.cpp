// Exporting a long list to a workbook, each export paired with raw
// libxlsxwriter writing the same cells with the same formats into a new
// file; x_raw is the export's time over the raw write's. Into a new file
// (goal: at most 1.1), into an existing workbook with a sheet added (goal:
// at most 1.5), and with the export's sheet replaced. Peak memory is the
// growth of the resident set during the benchmark.
//
// BENCH_EXCEL_ROWS sets the number of data rows (default 100000).

#include "BenchPair.h"
#include "XlsxFixture.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Ten columns, matching the ten titles of header() and the ten texts of row(); rawWrite also
// merges its three title rows across columns 0 to Cols - 1.
constexpr int Cols = 10;

int dataRows()
{
    bool ok = false;
    int n = qEnvironmentVariableIntValue("BENCH_EXCEL_ROWS", &ok);
    // A missing, non-numeric, zero or negative BENCH_EXCEL_ROWS falls back to 100000 rows.
    return ok && n > 0 ? n : 100000;
}

// Resident-set figures of this process in kB.
long statusKb(const char* field)
{
    // Returns the number after the first line starting with field, such as 123456 from "VmRSS:\t
    // 123456 kB" (std::stol skips the blanks and stops at " kB"); 0 when the field or the file is
    // missing.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size() + 1));
    return 0;
}

// Starts measuring the peak from the current resident set (freed memory
// given back first, so that reusing it counts).
long resetPeak()
{
    // malloc_trim(0) hands free heap pages back to the system, so the baseline read below does not
    // include memory a later run would simply reuse.
    malloc_trim(0);
    // Writing 5 to clear_refs resets VmHWM, the peak resident set, to the current one, so a later
    // VmHWM holds only this benchmark's peak.
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKb("VmRSS:");
}

void reportPeak(benchmark::State& state, long baseKb, const QString& file)
{
    // Peak growth in MiB: a VmHWM of 300000 kB over a base of 200000 kB gives 97.66. file_MB is
    // the size of the file the last iteration left.
    state.counters["peak_MB"] = double(statusKb("VmHWM:") - baseKb) / 1024.0;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["rows"] = dataRows();
}

QStringList header()
{
    return {"票据编号", "日期", "部门", "票据类型", "起始号码", "终止号码", "数量", "金额", "经办人", "备注"};
}

QStringList row(int r)
{
    // Texts that depend only on r; for r = 7 they are FP00000007, 2023/8/8, 物业管理7部, 收款收据,
    // 00000351, 00000400, 50, 7.07, 张三7 and, as 7 % 5 is not 0, an empty remark.
    return {QStringLiteral("FP%1").arg(r, 8, 10, QLatin1Char('0')),
            QStringLiteral("2023/%1/%2").arg(r % 12 + 1).arg(r % 28 + 1),
            QStringLiteral("物业管理%1部").arg(r % 17),
            r % 3 ? QStringLiteral("收款收据") : QStringLiteral("增值税普通发票"),
            QStringLiteral("%1").arg(r * 50 + 1, 8, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(r * 50 + 50, 8, 10, QLatin1Char('0')),
            QString::number(50),
            QStringLiteral("%1.%2").arg(r % 100000).arg(r % 100, 2, 10, QLatin1Char('0')),
            QStringLiteral("张三%1").arg(r % 9),
            r % 5 ? QString() : QStringLiteral("补领")};
}

// Fixture shared by every benchmark through data(): the grid with the header and all data rows,
// the temporary directory every output file goes into, and the workbook copied for the add and
// replace runs.
struct Data {
    std::unique_ptr<FlexGrid> grid;
    QTemporaryDir dir;
    QString existing; // a workbook of two sheets, one with formulas

    Data()
    {
        grid = std::make_unique<FlexGrid>();
        grid->setCols(Cols);
        grid->setRows(1);
        grid->setFixedRows(1);
        grid->setFixedCols(0);
        // The header and the data rows reach the grid in one setRowTexts call starting at row 0,
        // the row setFixedRows(1) made fixed.
        std::vector<QStringList> rows;
        rows.reserve(size_t(dataRows()) + 1);
        rows.push_back(header());
        for (int r = 1; r <= dataRows(); ++r)
            rows.push_back(row(r));
        grid->setRowTexts(0, rows);
        // Widths 1200 to 2100; rawWrite divides them by 100, so column 3 is 15 wide there.
        for (int c = 0; c < Cols; ++c)
            grid->setColWidth(c, 1200 + 100 * c);
        existing = dir.filePath(QStringLiteral("existing.xlsx"));
        // QTemporaryDir deletes the directory and everything in it when Data is destroyed.
        XlsxFixture::writeExcelLike(existing);
    }
};

Data& data()
{
    // Built on the first call, so the grid and the workbook fixture are made once, before any
    // timed loop that reaches them.
    static Data d;
    return d;
}

// Each benchmark takes the dialog from here and then puts its target path into Text1[0].
frmToExcel* dialog()
{
    auto* d = Screens::load<frmToExcel>();
    d->Config(data().grid.get(), QStringLiteral("票据清单"), QStringLiteral("票据清单"));
    d->Check1->setChecked(false);
    return d;
}

// The same cells and formats through libxlsxwriter alone: texts from a list
// made beforehand, numbers where the export writes numbers.
struct RawCell {
    std::string text;
    double number = 0;
    // -1 keeps the cell as text; 0 or more marks a number and picks its format in rawWrite, with 3
    // or more sharing the two-decimal one.
    int decimals = -1; // -1: text
};

// Converted once, on the first call; each benchmark calls rawCells() before its loop so the
// conversion stays out of the times and the peak memory.
const std::vector<std::vector<RawCell>>& rawCells()
{
    static std::vector<std::vector<RawCell>> cells = [] {
        std::vector<std::vector<RawCell>> out;
        FlexGrid& g = *data().grid;
        for (int r = 0; r < g.Rows(); ++r) {
            std::vector<RawCell> line;
            for (int c = 0; c < Cols; ++c) {
                QString t = g.TextMatrix(r, c);
                RawCell cell;
                bool ok = false;
                double v = t.toDouble(&ok);
                // A text with a leading zero not followed by a point stays text and keeps its
                // zeros: "00000351" stays text, while "0.5" and "0" become numbers (the test needs
                // at least two characters).
                bool leadingZero = t.size() > 1 && t[0] == QLatin1Char('0') && t[1] != QLatin1Char('.');
                if (r > 0 && ok && !leadingZero && !t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
                    cell.number = v;
                    qsizetype dot = t.indexOf(QLatin1Char('.'));
                    // "7.07" has its point at index 1 of 4 characters, giving 4 - 1 - 1 = 2
                    // decimals; "50" has no point and gets 0.
                    cell.decimals = dot < 0 ? 0 : int(t.size() - dot - 1);
                } else {
                    // Empty texts are kept and later written as blanks carrying the border format.
                    cell.text = t.toStdString();
                }
                line.push_back(std::move(cell));
            }
            out.push_back(std::move(line));
        }
        return out;
    }();
    return cells;
}

// Writes into path, replacing it; in constant_memory mode rows must be written in ascending order,
// which the title rows 0 to 3 followed by the data from row 3 on keep.
void rawWrite(const std::string& path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Kept in a local so the pointer handed to options stays valid for the whole function.
    QByteArray tmpdir = QFile::encodeName(data().dir.path());
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    // Two sheets: an empty Sheet1 first, then the list sheet, made the active one.
    workbook_add_worksheet(wb, "Sheet1");
    lxw_worksheet* ws = workbook_add_worksheet(wb, "票据清单");
    worksheet_activate(ws);
    // Font size 0 keeps the default size and alignment 0 sets none; the vertical alignment is only
    // added together with a horizontal one.
    auto fmt = [wb](double size, uint8_t h, bool border, const char* num) {
        lxw_format* f = workbook_add_format(wb);
        if (size > 0)
            format_set_font_size(f, size);
        if (h) {
            format_set_align(f, h);
            format_set_align(f, LXW_ALIGN_VERTICAL_DISTRIBUTED);
        }
        if (border)
            format_set_border(f, LXW_BORDER_THIN);
        if (num)
            format_set_num_format(f, num);
        return f;
    };
    lxw_format* title = fmt(14, LXW_ALIGN_CENTER, false, nullptr);
    lxw_format* tag = fmt(10, LXW_ALIGN_CENTER, false, nullptr);
    lxw_format* date = fmt(10, LXW_ALIGN_RIGHT, false, nullptr);
    lxw_format* headerRow = fmt(0, LXW_ALIGN_CENTER, false, nullptr);
    lxw_format* head = fmt(10.5, LXW_ALIGN_CENTER, true, nullptr);
    lxw_format* body = fmt(10.5, 0, true, nullptr);
    // Indexed by a cell's decimals capped at 2: "50" takes "0", "7.07" takes "0.00".
    lxw_format* numbers[3] = {fmt(10.5, 0, true, "0"), fmt(10.5, 0, true, "0.0"), fmt(10.5, 0, true, "0.00")};
    FlexGrid& g = *data().grid;
    for (int c = 0; c < Cols; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), g.ColWidth(c) / 100.0, nullptr);
    // Rows 0 to 2 are the title, an empty row and a fixed print-date line, each merged across all
    // ten columns; row 3 gets only a row format and then the header cells.
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, title);
    worksheet_merge_range(ws, 0, 0, 0, Cols - 1, "票据清单", title);
    worksheet_set_row(ws, 1, LXW_DEF_ROW_HEIGHT, tag);
    worksheet_merge_range(ws, 1, 0, 1, Cols - 1, "", tag);
    worksheet_set_row(ws, 2, LXW_DEF_ROW_HEIGHT, date);
    worksheet_merge_range(ws, 2, 0, 2, Cols - 1, "打印日期：2023年03月13日", date);
    worksheet_set_row(ws, 3, LXW_DEF_ROW_HEIGHT, headerRow);
    const auto& cells = rawCells();
    for (size_t r = 0; r < cells.size(); ++r)
        for (int c = 0; c < Cols; ++c) {
            const RawCell& cell = cells[r][size_t(c)];
            // Grid row r lands three rows down: the header (r = 0) on sheet row 3, data row 1 on
            // sheet row 4.
            lxw_row_t sr = lxw_row_t(r + 3);
            if (cell.decimals >= 0)
                worksheet_write_number(ws, sr, lxw_col_t(c), cell.number, numbers[std::min(cell.decimals, 2)]);
            else if (cell.text.empty())
                worksheet_write_blank(ws, sr, lxw_col_t(c), r == 0 ? head : body);
            else
                worksheet_write_string(ws, sr, lxw_col_t(c), cell.text.c_str(), r == 0 ? head : body);
        }
    workbook_close(wb);
}

// The raw write, as the bare run: into its own file.
struct BareRun {
    // Every bare run writes the same raw.xlsx, replacing the previous one.
    std::string path = QFile::encodeName(data().dir.filePath(QStringLiteral("raw.xlsx"))).toStdString();
    void operator()() const { rawWrite(path); }
};

// One export through the dialog, timed; `before` runs first, untimed.
template <typename Before> double exportOnce(benchmark::State& state, frmToExcel* d, Before&& before)
{
    // Runs ahead of the timer, so removing or copying the target file is not counted.
    before();
    QElapsedTimer t;
    t.start();
    // Only To_Execl is timed; on failure the benchmark is marked skipped with the dialog's
    // LastError, and the elapsed time is still returned.
    if (!d->To_Execl(d->Grid, d->Text1[1]->text(), d->Text1[2]->text()))
        state.SkipWithError(d->LastError.toStdString().c_str());
    return double(t.nsecsElapsed());
}

void BM_RawLibxlsxwriter(benchmark::State& state)
{
    rawCells();
    state.counters["grid_MB"] = double(data().grid->modelBytes()) / (1024.0 * 1024.0);
    const BareRun raw;
    // Taken after all setup, so peak_MB counts only the growth from the writes.
    long base = resetPeak();
    for (auto _ : state)
        raw();
    reportPeak(state, base, QString::fromStdString(raw.path));
}

void BM_ExportNewFile(benchmark::State& state)
{
    rawCells();
    frmToExcel* d = dialog();
    QString path = data().dir.filePath(QStringLiteral("new.xlsx"));
    d->Text1[0]->setText(path);
    BenchPair::Pair pair(state);
    long base = resetPeak();
    // Removing the file first makes every export create a new workbook.
    for (auto _ : state)
        pair.run(BareRun(), [&] { return exportOnce(state, d, [&] { QFile::remove(path); }); });
    reportPeak(state, base, path);
    pair.report("x_raw");
}

void BM_ExportAddSheetToWorkbook(benchmark::State& state)
{
    rawCells();
    frmToExcel* d = dialog();
    QString path = data().dir.filePath(QStringLiteral("add.xlsx"));
    d->Text1[0]->setText(path);
    BenchPair::Pair pair(state);
    long base = resetPeak();
    for (auto _ : state)
        pair.run(BareRun(), [&] {
            return exportOnce(state, d, [&] {
                // QFile::copy does not overwrite an existing file, hence the removal; each export
                // then adds its sheet to a fresh copy of the two-sheet workbook.
                QFile::remove(path);
                QFile::copy(data().existing, path);
            });
        });
    reportPeak(state, base, path);
    pair.report("x_raw");
}

void BM_ExportReplaceSheetInWorkbook(benchmark::State& state)
{
    rawCells();
    frmToExcel* d = dialog();
    QString path = data().dir.filePath(QStringLiteral("replace.xlsx"));
    QFile::remove(path);
    QFile::copy(data().existing, path);
    // Gives the owner read and write on the copy, so it can be rewritten.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    d->Text1[0]->setText(path);
    // The workbook already holds the export's sheet, as long as this one.
    if (!d->To_Execl(d->Grid, d->Text1[1]->text(), d->Text1[2]->text()))
        state.SkipWithError(d->LastError.toStdString().c_str());
    BenchPair::Pair pair(state);
    long base = resetPeak();
    // Nothing runs before each export: each one replaces the sheet the previous export wrote, in
    // the same file.
    for (auto _ : state)
        pair.run(BareRun(), [&] { return exportOnce(state, d, [] {}); });
    reportPeak(state, base, path);
    pair.report("x_raw");
}

// The raw benchmark uses wall time; the others use manual time, so the library takes each
// iteration's time as set during it.
BENCHMARK(BM_RawLibxlsxwriter)->Unit(benchmark::kMillisecond)->UseRealTime();
// Two pairs a repetition: the bare run goes first in one, second in the other.
BENCHMARK(BM_ExportNewFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
// With no iteration count, the library chooses how many pairs to run.
BENCHMARK(BM_ExportAddSheetToWorkbook)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ExportReplaceSheetInWorkbook)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // The platform has to be chosen before QApplication is constructed to take effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::setScripted(true);
    benchmark::Initialize(&argc, argv);
    // Goals are set only for the new-file and add-sheet ratios; the replace case reports x_raw
    // without one.
    BenchPair::goal("BM_ExportNewFile", "x_raw", "new workbook", 1.1);
    BenchPair::goal("BM_ExportAddSheetToWorkbook", "x_raw", "sheet into an existing workbook", 1.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The dialog and the grid are released while the QApplication still exists, rather than by
    // static destruction after main returns.
    if (auto* d = Screens::existing<frmToExcel>())
        Screens::unload(d, false);
    data().grid.reset();
    return 0;
}
