// Grid reports on the recorder: pagination against the measured capacity,
// heading and footer, merged runs, alignment, left-out columns, the reports
// headed by the fixed firm name, and the refusals and failures. One report goes
// through the real printer into a PDF; with KARSODEL_PRINT_DEMO set to a
// file path, that 200-row PDF is kept there for viewing.

#include "PrintCheck.h"
#include "TestSupport.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/draw/QtPrinter.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "reports/PrintGrid.h"
#include "shell/LoginRecord.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

using namespace Draw;

namespace {

// Every measured font uses this face, so the measures agree with the printed report only while the
// grid font and the report font use the same name.
const QString Song = QStringLiteral("宋体");
// Each body row prints at this height in twips, whatever height the grid gives its own rows; the
// capacity divides by this height plus 45.
constexpr double RowHeight = 300;

using CellText = std::function<QString(int row, int col)>;

// Data cells read "r<row>c<col>", so row 12 of column 0 becomes "r12c0". This is the text rowsOn
// picks out.
QString plainCell(int row, int col)
{
    return QStringLiteral("r%1c%2").arg(row).arg(col);
}

// A grid as list screens fill it: headers in row 0, data from row 1.
std::unique_ptr<FlexGrid> makeGrid(int dataRows, int cols, const CellText& text = plainCell, int width = 1200)
{
    // Row 0 gets the header labels and rows 1..dataRows get the callback's text, so a grid with
    // dataRows = 0 holds only headers.
    auto g = std::make_unique<FlexGrid>();
    g->setCols(cols);
    g->setRows(dataRows + 1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    QFont font(Song);
    font.setPointSizeF(9);
    g->setGridFont(font);
    std::vector<QStringList> rows;
    for (int r = 0; r <= dataRows; ++r) {
        QStringList cells;
        for (int c = 0; c < cols; ++c)
            cells << (r == 0 ? QStringLiteral("列%1").arg(c) : text(r, c));
        rows.push_back(cells);
    }
    // The whole text table goes in starting at row 0, which means rows[0] becomes the header row.
    g->setRowTexts(0, rows);
    for (int c = 0; c < cols; ++c)
        g->setColWidth(c, width);
    for (int r = 0; r <= dataRows; ++r)
        g->setRowHeight(r, r == 0 ? static_cast<int>(RowHeight) : 200 + r % 3 * 50);
    return g;
}

// The measures of the report, taken on the printer as the report defines
// them: line heights, the estimated heading and footer, the capacity.
struct Measures {
    // wp and hp are the printable width and height in twips. hd is the height of one 9-point
    // character on the printer.
    double wp, hp, hd;
    // These are line heights of the bold 16-point, plain 16-point and 9-point grid fonts, from
    // which the heading positions are built.
    double h16b, h16, hg;
    // These are single precision because that is what the report's estimates return, which is why
    // positions are compared with near.
    float titleHeight, footerHeight;
    // This counts the header row plus the data rows one page holds. pagination expects at most
    // capacity - 1 data rows per page.
    int capacity;
};

Measures measure(bool subtitle, bool signature)
{
    // The scale mode is set first so that ScaleWidth and ScaleHeight come back in twips.
    Printer& p = printer();
    p.setScaleMode(vbTwips);
    Measures m{};
    m.wp = p.ScaleWidth();
    m.hp = p.ScaleHeight();
    m.h16b = lineHeightTwips({Song, 16, true});
    m.h16 = lineHeightTwips({Song, 16, false});
    m.hg = lineHeightTwips({Song, 9, false});
    m.titleHeight = Module1::TitleHeight(subtitle, Song, 9);
    m.footerHeight = Module1::FooterHeight(signature, Song, 9);
    // The font must be set on the printer before TextHeight, or the height would be taken in
    // whatever font was set last.
    p.setFontName(Song);
    p.setFontSize(9);
    m.hd = p.TextHeight(QStringLiteral("的"));
    // If hp - titleHeight - footerHeight - 4 hd rounds to 13600, then 13600 / 345 gives 39.4 and
    // the floor gives 39.
    m.capacity = static_cast<int>(
        std::floor(roundHalfEven(m.hp - m.titleHeight - m.footerHeight - 4 * m.hd) / (RowHeight + 45)));
    return m;
}

using Sheet = Recorder::Sheet;

// The data rows printed on a page (texts of column 0 of data rows).
QStringList rowsOn(const Sheet& page)
{
    // The pattern is compiled once and matches only whole column-0 data texts. Header labels and
    // the other columns' cells are skipped.
    static const QRegularExpression re(QStringLiteral("^r(\\d+)c0$"));
    QStringList rows;
    for (const QString& t : Recorder::texts(page))
        if (re.match(t).hasMatch())
            rows << t;
    return rows;
}

// Positions agree to a hundredth of a twip (the footer takes single
// precision values).
bool near(double a, double b)
{
    // The tolerance is a hundredth of a twip. Any wider gap counts as a different position.
    return std::abs(a - b) < 0.01;
}

// Vertical rules at x between y1 and y2 (either direction).
int verticalRules(const Sheet& page, double x, double y1, double y2)
{
    int n = 0;
    // Taking the min and max of y accepts rules drawn upward or downward. Every rule that matches
    // is counted, so a doubled rule gives 2.
    for (const Op& op : Recorder::lineOps(page))
        if (near(op.x1, x) && near(op.x2, x) && near(std::min(op.y1, op.y2), y1) && near(std::max(op.y1, op.y2), y2))
            ++n;
    return n;
}

// Horizontal rules at y from x1 to x2.
int horizontalRules(const Sheet& page, double y, double x1, double x2)
{
    int n = 0;
    // The x ends must match in the given order. Unlike verticalRules, a rule drawn from x2 back to
    // x1 is not counted.
    for (const Op& op : Recorder::lineOps(page))
        if (near(op.y1, y) && near(op.y2, y) && near(op.x1, x1) && near(op.x2, x2))
            ++n;
    return n;
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::Fixture> f;
    // This points at the recorder installed in init and is cleared in cleanup. Tests read the
    // printed documents through it.
    Recorder* rec = nullptr;

    const Recorder::Document& lastDocument()
    {
        // An empty document list throws instead of letting back() run on an empty container.
        if (rec->documents().empty())
            throw std::runtime_error("nothing was printed");
        return rec->documents().back();
    }

    // The body top of the pages: the header row starts at
    // H16b + 2.5 H16 + Hg (+ Hg with a subtitle) and is R high.
    static double bodyTop(const Measures& m, bool subtitle)
    {
        // If h16b and h16 are 360 and hg is 200, this gives 360 + 900 + 200 + 300 = 1760 without a
        // subtitle and 1960 with one.
        return m.h16b + 2.5 * m.h16 + m.hg * (subtitle ? 2 : 1) + RowHeight;
    }

private slots:
    void init()
    {
        // Each test gets a fresh fixture and the same company name, so the first text on every
        // page is known.
        f = std::make_unique<TestSupport::Fixture>();
        Module1::CompanyName = QStringLiteral("和风物业管理有限公司");
        // The recorder takes the place of the printer. cleanup puts setPrinter(nullptr) back after
        // each test.
        rec = &useRecorder();
    }

    void cleanup()
    {
        // Every answer a test queued must have been consumed. One left over means the report never
        // asked its question.
        QCOMPARE(Dialogs::pendingAnswers(), 0);
        setPrinter(nullptr);
        rec = nullptr;
        f.reset();
    }

    void headingMeasures()
    {
        Measures m = measure(false, true);
        // With a signature line, the heading estimate is one and a half bold lines plus a plain
        // 16-point line, and the footer is three grid lines.
        QCOMPARE(m.titleHeight, static_cast<float>(m.h16b + m.h16b / 2 + m.h16));
        QCOMPARE(m.footerHeight, static_cast<float>(3 * m.hg));
        Measures s = measure(true, false);
        // A subtitle adds two grid lines to the heading estimate. Leaving out the signature drops
        // the footer to two grid lines.
        QCOMPARE(s.titleHeight, static_cast<float>(m.h16b + m.h16b / 2 + m.h16 + 2 * m.hg));
        QCOMPARE(s.footerHeight, static_cast<float>(2 * m.hg));
        // The capacity must be well above the row counts the pagination cases subtract from it.
        QVERIFY(m.capacity > 10);
    }

    void pagination_data()
    {
        QTest::addColumn<int>("extra"); // rows relative to the capacity C
        QTest::addColumn<int>("pages");
        QTest::newRow("C-1: one full page") << -1 << 1;
        QTest::newRow("C: two pages") << 0 << 2;
        QTest::newRow("2C-1: three pages") << 1 << 3;
    }

    void pagination()
    {
        QFETCH(int, extra);
        QFETCH(int, pages);
        Measures m = measure(false, true);
        const int c = m.capacity;
        // The extra value -1 maps to C-1 rows, 0 to C, and 1 to 2C-1. With C = 40 that gives 39
        // rows on one page, 40 as 39 + 1, and 79 as 39 + 39 + 1.
        const int n = extra < 0 ? c - 1 : extra == 0 ? c : 2 * c - 1;
        auto g = makeGrid(n, 4);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("现金报销清单"), QString(), true, 0);

        QVERIFY(Dialogs::shown().empty());
        const auto& doc = lastDocument();
        QVERIFY(doc.ended);
        QCOMPARE(doc.name, QStringLiteral("现金报销清单"));
        QCOMPARE(static_cast<int>(doc.pages.size()), pages);
        // The table is centred in the printable width. Four columns of 1200 twips make it 4800
        // wide.
        const double left = (m.wp - 4 * 1200) / 2;
        const double top = bodyTop(m, false);
        const QString date = QStringLiteral("打印日期 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        int printed = 0;
        for (int p = 0; p < pages; ++p) {
            const Sheet& page = doc.pages[p];
            const QStringList rows = rowsOn(page);
            // Every page but the last holds C-1 data rows, and the last holds what remains.
            const int expected = std::min(c - 1, n - printed);
            QCOMPARE(rows.size(), expected);
            // Each page starts with the row after the last one printed on the page before, so no
            // row is repeated or skipped.
            QCOMPARE(rows.first(), QStringLiteral("r%1c0").arg(printed + 1));
            printed += expected;

            // Footer: once per page, page number at the bottom of the
            // printable area, date ending at the table's right edge one
            // line below the closing rule.
            const QString pageText = QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages);
            auto pageOps = Recorder::textOps(page, pageText);
            QCOMPARE(pageOps.size(), size_t(1));
            // The page number's line ends at the bottom of the printable height, one character
            // height below its top.
            QVERIFY(near(pageOps[0].y1, m.hp - m.hd));
            QVERIFY(near(pageOps[0].x1, (m.wp - textWidthTwips({Song, 9, false}, pageText)) / 2));
            // The closing rule sits RowHeight times the page's row count below the body top.
            const double bottom = top + RowHeight * expected;
            QCOMPARE(horizontalRules(page, bottom, left, left + 4 * 1200), 1);
            auto dateOps = Recorder::textOps(page, date);
            QCOMPARE(dateOps.size(), size_t(1));
            // The date is right-aligned, so its start plus its width meets the table's right edge.
            QVERIFY(near(dateOps[0].x1 + textWidthTwips({Song, 9, false}, date), left + 4 * 1200));
            QVERIFY(near(dateOps[0].y1, bottom + m.hd));

            // Heading on every page.
            const QStringList texts = Recorder::texts(page);
            // The first two texts drawn on each page are the company name and then the title.
            QCOMPARE(texts.mid(0, 2), QStringList({Module1::CompanyName, QStringLiteral("现金报销清单")}));
            QVERIFY(texts.contains(QStringLiteral("列3")));
        }
        QCOMPARE(printed, n);
        // The grid is left on the last data row, in the last printed column.
        QCOMPARE(g->Row(), n);
        QCOMPARE(g->Col(), 3);
    }

    void everyRowOnAPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("left");
        // This builds four cases: each row count after a portrait print and after a landscape
        // print.
        for (const int rows : {52, 120})
            for (const int left : {vbPRORPortrait, vbPRORLandscape})
                QTest::addRow("%d rows after a %s print", rows, left == vbPRORLandscape ? "landscape" : "portrait")
                    << rows << left;
    }

    // Whatever orientation the print before left, the report takes it and
    // prints every row once, in order, inside its page, above its footer
    // (the page check sees the report in the other orientation too).
    void everyRowOnAPage()
    {
        QFETCH(int, rows);
        QFETCH(int, left);
        // The orientation an earlier print left behind is set on the recorder before the report
        // runs.
        rec->setOrientation(left);
        auto g = makeGrid(rows, 4);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("现金报销清单"), QString(), true, 0);
        const auto& doc = lastDocument();
        QVERIFY(doc.pages.size() >= 2);
        QStringList lines;
        for (int r = 1; r <= rows; ++r)
            lines << QStringLiteral("r%1c0").arg(r);
        // An empty fault list is the pass condition, and the joined faults become the failure
        // message.
        const QStringList faults = TestSupport::lineFaults(doc, lines);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        for (const Sheet& page : doc.pages)
            QCOMPARE(page.orientation, left);
    }

    void headingAndCellPlaces()
    {
        Measures m = measure(false, true);
        auto g = makeGrid(3, 2);
        // The title is an empty string, which checks that its line is still reserved.
        Module1::PrintGrid(*g, vbTwips, QString(), QString(), true, 0);
        const Sheet& page = lastDocument().pages.at(0);
        const Font bold16{Song, 16, true};
        const Font grid9{Song, 9, false};
        const double left = (m.wp - 2400) / 2;

        // The first operation drawn on the page is the bold company name, centred at y 0.
        const Op company = page.ops.at(0);
        QCOMPARE(company.text, Module1::CompanyName);
        QVERIFY(company.font.bold);
        QVERIFY(near(company.x1, (m.wp - textWidthTwips(bold16, company.text)) / 2));
        QCOMPARE(company.y1, 0.0);

        // An empty title still takes its line and the empty line after it.
        const double headerTop = m.h16b + 2.5 * m.h16 + m.hg;
        auto header = Recorder::textOps(page, QStringLiteral("列1"));
        QCOMPARE(header.size(), size_t(1));
        // Header text is centred in its column, and column 1 starts 1200 twips right of the
        // table's left edge.
        QVERIFY(near(header[0].x1, left + 1200 + (1200 - textWidthTwips(grid9, QStringLiteral("列1"))) / 2));
        // Text is centred vertically in the row: (RowHeight - hd) / 2 below the row's top.
        QVERIFY(near(header[0].y1, headerTop + (RowHeight - m.hd) / 2));
        QVERIFY(!header[0].font.bold);
        // Header cells: top and left rules, the right rule on the last one only.
        QCOMPARE(horizontalRules(page, headerTop, left, left + 1200), 1);
        // The left rule of column 0, the right rule at 2400 and the shared rule at 1200 each
        // appear exactly once, with no doubled rule between the cells.
        QCOMPARE(verticalRules(page, left, headerTop, headerTop + RowHeight), 1);
        QCOMPARE(verticalRules(page, left + 2400, headerTop, headerTop + RowHeight), 1);
        QCOMPARE(verticalRules(page, left + 1200, headerTop, headerTop + RowHeight), 1);

        // Data cells every R below the header, left-aligned 45 in, centred
        // in the row whatever the grid's own row heights.
        for (int i = 1; i <= 3; ++i) {
            auto cell = Recorder::textOps(page, plainCell(i, 0));
            QCOMPARE(cell.size(), size_t(1));
            QVERIFY(near(cell[0].x1, left + 45));
            QVERIFY(near(cell[0].y1, headerTop + RowHeight * i + (RowHeight - m.hd) / 2));
        }

        // Signature line on the date's line, left of the centre.
        const QString signature = QStringLiteral("审核                制单              ");
        auto sig = Recorder::textOps(page, signature);
        QCOMPARE(sig.size(), size_t(1));
        // The signature line is placed at (wp - width) / 2.5, which puts it left of where a
        // centred text would start.
        QVERIFY(near(sig[0].x1, (m.wp - textWidthTwips(grid9, signature)) / 2.5));
        // Its line is one character height below the closing rule of the three data rows, on the
        // same line as the date.
        QVERIFY(near(sig[0].y1, headerTop + 4 * RowHeight + m.hd));
    }

    void subtitleAndSignature_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("signature");
        QTest::newRow("subtitle, signature") << QStringLiteral("2024-05-01 至 2024-05-31") << true;
        QTest::newRow("no subtitle, no signature") << QString() << false;
    }

    void subtitleAndSignature()
    {
        QFETCH(QString, subtitle);
        QFETCH(bool, signature);
        const bool hasSubtitle = !subtitle.isEmpty();
        Measures m = measure(hasSubtitle, signature);
        // One page exactly full: the capacity follows the heading's estimate.
        auto g = makeGrid(m.capacity - 1, 3);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("网银报销清单"), subtitle, signature, 0);
        const auto& doc = lastDocument();
        QCOMPARE(doc.pages.size(), size_t(1));
        const Sheet& page = doc.pages[0];
        const QStringList texts = Recorder::texts(page);
        QCOMPARE(texts.contains(QStringLiteral("审核                制单              ")), signature);
        if (hasSubtitle) {
            auto sub = Recorder::textOps(page, subtitle);
            QCOMPARE(sub.size(), size_t(1));
            // The subtitle sits on the line above the headers, which start one grid line lower.
            QVERIFY(near(sub[0].y1, m.h16b + 2.5 * m.h16));
            QVERIFY(near(sub[0].x1, (m.wp - textWidthTwips({Song, 9, false}, subtitle)) / 2));
        } else {
            // Company, title, then straight to the headers.
            QCOMPARE(texts.at(2), QStringLiteral("列0"));
        }
        auto first = Recorder::textOps(page, plainCell(1, 0));
        QVERIFY(near(first.at(0).y1, bodyTop(m, hasSubtitle) + (RowHeight - m.hd) / 2));
    }

    void mergedRunInsideAPage()
    {
        // Column 1 merges: the same text at positions 3 to 7, others at 2 and 8.
        auto g = makeGrid(10, 3, [](int r, int c) {
            if (c == 1)
                return r >= 3 && r <= 7 ? QStringLiteral("同一部门") : QStringLiteral("部门%1").arg(r);
            return plainCell(r, c);
        });
        g->setMergeCol(1, true);
        Measures m = measure(false, true);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), true, 0);
        const Sheet& page = lastDocument().pages.at(0);
        const double left = (m.wp - 3600) / 2;
        const double x0 = left + 1200;
        const double top = bodyTop(m, false);

        auto run = Recorder::textOps(page, QStringLiteral("同一部门"));
        QCOMPARE(run.size(), size_t(1));
        // The merged text is printed once, centred vertically in the five-row block.
        QVERIFY(near(run[0].y1, top + 2 * RowHeight + (5 * RowHeight - m.hd) / 2));
        QVERIFY(near(run[0].x1, x0 + 45));
        // One block: a left rule over five rows, no rules between them.
        QCOMPARE(verticalRules(page, x0, top + 2 * RowHeight, top + 7 * RowHeight), 1);
        QCOMPARE(horizontalRules(page, top + 2 * RowHeight, x0, x0 + 1200), 1);
        for (int k = 3; k <= 6; ++k)
            QCOMPARE(horizontalRules(page, top + k * RowHeight, x0, x0 + 1200), 0);
        QCOMPARE(horizontalRules(page, top + 7 * RowHeight, x0, x0 + 1200), 1);
        // The neighbours keep every rule.
        for (int k = 0; k < 10; ++k) {
            // Columns 0 and 2 keep a top rule on each of the ten data rows.
            QCOMPARE(horizontalRules(page, top + k * RowHeight, left, left + 1200), 1);
            QCOMPARE(horizontalRules(page, top + k * RowHeight, x0 + 1200, x0 + 2400), 1);
        }
    }

    void mergedRunAcrossAPageEnd()
    {
        // Measured as printed: without the signature line.
        Measures m = measure(false, false);
        const int c = m.capacity;
        // Equal texts from page position C-3 to three rows into page 2; the
        // grid's last row closes a run and belongs to it.
        const int n = c + 2;
        auto g = makeGrid(n, 2, [c](int r, int col) {
            if (col == 1)
                return r >= c - 3 ? QStringLiteral("跨页") : QStringLiteral("单%1").arg(r);
            return plainCell(r, col);
        });
        g->setMergeCol(1, true);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), false, 0);
        const auto& doc = lastDocument();
        QCOMPARE(doc.pages.size(), size_t(2));
        const double x0 = (m.wp - 2400) / 2 + 1200;
        const double top = bodyTop(m, false);
        // Page 1: positions C-3 .. C-1, three rows.
        auto a = Recorder::textOps(doc.pages[0], QStringLiteral("跨页"));
        QCOMPARE(a.size(), size_t(1));
        // Row C-3 starts (C-4) row heights below the body top, and the block ends after row C-1 at
        // (C-1) row heights.
        QVERIFY(near(a[0].y1, top + (c - 4) * RowHeight + (3 * RowHeight - m.hd) / 2));
        QCOMPARE(verticalRules(doc.pages[0], x0, top + (c - 4) * RowHeight, top + (c - 1) * RowHeight), 1);
        // Page 2: a new block over its three rows, the text printed again.
        auto b = Recorder::textOps(doc.pages[1], QStringLiteral("跨页"));
        QCOMPARE(b.size(), size_t(1));
        // On page 2 the run starts again at the body top as a new three-row block.
        QVERIFY(near(b[0].y1, top + (3 * RowHeight - m.hd) / 2));
        QCOMPARE(verticalRules(doc.pages[1], x0, top, top + 3 * RowHeight), 1);
    }

    void emptyAndNearlyEqualCellsDoNotMerge()
    {
        // Rows 1 and 2 are empty, "a" and "A" differ in case, and "b" and "b " differ by a
        // trailing space. None of these neighbours may merge.
        const QStringList column{QString(),           QString(),           QStringLiteral("a"),
                                 QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("b ")};
        auto g = makeGrid(6, 2, [&](int r, int c) { return c == 1 ? column[r - 1] : plainCell(r, c); });
        g->setMergeCol(1, true);
        Measures m = measure(false, true);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), true, 0);
        const Sheet& page = lastDocument().pages.at(0);
        const double x0 = (m.wp - 2400) / 2 + 1200;
        const double top = bodyTop(m, false);
        for (int k = 0; k < 6; ++k)
            QCOMPARE(verticalRules(page, x0, top + k * RowHeight, top + (k + 1) * RowHeight), 1);
    }

    void onlyCodeSevenPrintsRightAligned_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("right");
        // Of the alignment codes tried, only 7 is expected to print right-aligned. Every other
        // code prints from the left inset.
        QTest::newRow("7 right centre") << 7 << true;
        QTest::newRow("6 right top") << 6 << false;
        QTest::newRow("8 right bottom") << 8 << false;
        QTest::newRow("4 centre") << 4 << false;
        QTest::newRow("9 general") << 9 << false;
    }

    void onlyCodeSevenPrintsRightAligned()
    {
        QFETCH(int, alignment);
        QFETCH(bool, right);
        // A text wider than its cell stays inside it, whole in a smaller
        // size; the other texts of its column on the page take that size.
        auto g = makeGrid(2, 2, [](int r, int c) {
            if (c == 0)
                return plainCell(r, c);
            return r == 2 ? QStringLiteral("一段比单元格宽得多的摘要文字") : QStringLiteral("1,234.50");
        });
        g->setColAlignment(1, alignment);
        Measures m = measure(false, true);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), true, 0);
        const Sheet& page = lastDocument().pages.at(0);
        const double x0 = (m.wp - 2400) / 2 + 1200;
        const QString wide = QStringLiteral("一段比单元格宽得多的摘要文字");
        for (const QString& text : {QStringLiteral("1,234.50"), wide}) {
            std::vector<Op> ops = Recorder::textOps(page, text);
            QCOMPARE(ops.size(), size_t(1));
            const Op& op = ops[0];
            // A right-aligned text ends 45 twips inside the cell's right edge. Otherwise it starts
            // 45 twips inside the left edge.
            const double expected = right ? x0 + 1200 - textWidthTwips(op.font, text) - 45 : x0 + 45;
            QVERIFY2(near(op.x1, expected), qPrintable(text));
            // Every text must fit the 1200-wide cell minus 45 on each side, which is 1110 twips.
            QVERIFY(textWidthTwips(op.font, text) <= 1200 - 90);
            QCOMPARE(op.font.size, Recorder::textOps(page, wide).at(0).font.size);
            QVERIFY(op.font.size < 9);
            // As large as the widest needs, in quarter points.
            QVERIFY(textWidthTwips({Song, op.font.size + 0.25, false}, wide) > 1200 - 90);
        }
    }

    void trailingColumnsLeftOut()
    {
        auto g = makeGrid(3, 4);
        // The last argument 1 leaves out the trailing column, whose narrower width must then not
        // count toward centring.
        g->setColWidth(3, 900);
        Measures m = measure(false, true);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), true, 1);
        const Sheet& page = lastDocument().pages.at(0);
        const QStringList texts = Recorder::texts(page);
        QVERIFY(!texts.contains(QStringLiteral("列3")));
        QVERIFY(!texts.contains(plainCell(1, 3)));
        QVERIFY(texts.contains(plainCell(1, 2)));
        // Centred on the printed columns' width; the right rule closes
        // column 2.
        const double left = (m.wp - 3600) / 2;
        const double top = bodyTop(m, false);
        QCOMPARE(verticalRules(page, left, top, top + RowHeight), 1);
        QCOMPARE(verticalRules(page, left + 3600, top, top + RowHeight), 1);
        QCOMPARE(horizontalRules(page, top + 3 * RowHeight, left, left + 3600), 1);
        // The grid cursor ends on column 2, the last one printed.
        QCOMPARE(g->Col(), 2);
    }

    void allColumnsLeftOutStillPaginates()
    {
        Measures m = measure(false, true);
        auto g = makeGrid(m.capacity, 2);
        // Both columns are left out. The C data rows still split into C-1 rows and then 1 row, so
        // two pages result.
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), true, 2);
        const auto& doc = lastDocument();
        QCOMPARE(doc.pages.size(), size_t(2));
        for (const Sheet& page : doc.pages) {
            QVERIFY(rowsOn(page).isEmpty());
            QVERIFY(!Recorder::texts(page).contains(QStringLiteral("列0")));
            QVERIFY(Recorder::texts(page).contains(Module1::CompanyName));
        }
        QVERIFY(Recorder::texts(doc.pages[1]).contains(QStringLiteral("第2页 共2页")));
    }

    void fixedFirmNameHeading()
    {
        Module1::CompanyName = QStringLiteral("设置中的公司名");
        auto g = makeGrid(5, 3);
        g->setMergeCol(0, true);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("附件清单"), QString(), true, 1);
        // This prints the same grid through the other report, which heads its pages with a fixed
        // name instead of CompanyName.
        basDBUtility::PrintGrid(*g, vbTwips, QStringLiteral("附件清单"), QString(), true, 1);
        QCOMPARE(rec->documents().size(), size_t(2));
        const auto& mine = rec->documents()[0].pages;
        const auto& fixed = rec->documents()[1].pages;
        QCOMPARE(fixed.size(), mine.size());
        QCOMPARE(fixed[0].ops.at(0).text, basDBUtility::FirmName);
        QCOMPARE(fixed[0].ops.at(0).text, QStringLiteral("Tessaly"));
        QCOMPARE(mine[0].ops.at(0).text, QStringLiteral("设置中的公司名"));
        // The fixed name is centred in bold 16 point like the company name it replaces.
        QVERIFY(near(fixed[0].ops[0].x1,
                     (measure(false, true).wp - textWidthTwips({Song, 16, true}, QStringLiteral("Tessaly"))) / 2));
        // Everything after the first line is the same.
        QCOMPARE(fixed[0].ops.size(), mine[0].ops.size());
        for (size_t i = 1; i < mine[0].ops.size(); ++i) {
            QCOMPARE(fixed[0].ops[i].text, mine[0].ops[i].text);
            // After the first operation, the positions must match exactly, not only to the
            // tolerance of near.
            QCOMPARE(fixed[0].ops[i].x1, mine[0].ops[i].x1);
            QCOMPARE(fixed[0].ops[i].y1, mine[0].ops[i].y1);
        }
    }

    void paperWidthQuestion_data()
    {
        // excess is in twips. An answer of 0 means no question is queued.
        QTest::addColumn<int>("excess"); // table width minus printable width
        QTest::addColumn<int>("answer"); // 0: not asked
        QTest::addColumn<bool>("printed");
        QTest::newRow("exactly the width: no question") << 0 << 0 << true;
        QTest::newRow("one twip more, Yes: nothing printed") << 1 << vbYes << false;
        QTest::newRow("one twip more, No: printed anyway") << 1 << vbNo << true;
    }

    void paperWidthQuestion()
    {
        QFETCH(int, excess);
        QFETCH(int, answer);
        QFETCH(bool, printed);
        const double wp = measure(false, true).wp;
        // Because wp is a whole number of twips, two integer column widths can add up to exactly
        // wp + excess.
        QCOMPARE(wp, std::floor(wp)); // whole twips on A4
        auto g = makeGrid(2, 2);
        g->setColWidth(0, 1000);
        // Column 1 takes the rest of the width, so the table is exactly the printable width when
        // excess is 0 and one twip wider when it is 1.
        g->setColWidth(1, static_cast<int>(wp) - 1000 + excess);
        const double width = g->ColWidth(0) + g->ColWidth(1);
        // An answer is queued only when a question is expected. Otherwise cleanup would find an
        // answer left over.
        if (answer)
            Dialogs::queueAnswer(answer);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), true, 0);
        if (answer) {
            QVERIFY(width > wp);
            QCOMPARE(Dialogs::shown().size(), size_t(1));
            QCOMPARE(Dialogs::shown()[0].prompt,
                     QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\r\n是否要修改打印设置？"));
            QCOMPARE(Dialogs::shown()[0].buttons, vbYesNo);
        } else {
            QVERIFY(width <= wp);
            QVERIFY(Dialogs::shown().empty());
        }
        QCOMPARE(rec->documents().size(), size_t(printed ? 1 : 0));
        // Whether or not it prints, the report must leave no document open.
        QVERIFY(!rec->documentOpen());
        if (printed && answer == vbNo) {
            // The table starts left of the printable area; the heading
            // stays centred.
            const Sheet& page = lastDocument().pages[0];
            // A table wider than the page gets a negative centred left edge, so the first cell's
            // 45-twip inset lands left of 45.
            QVERIFY(Recorder::textOps(page, plainCell(1, 0)).at(0).x1 < 45);
        }
    }

    void emptyGridPrintsNothing()
    {
        // Zero data rows leaves only the header row, and the only result should be one message.
        auto g = makeGrid(0, 3);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), true, 0);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("没有可以打印的数据。")});
        QVERIFY(rec->documents().empty());
        QVERIFY(!rec->documentOpen());
    }

    void pageTooShortIsRefused()
    {
        // A paper on which the heading, the footer and two rows do not fit.
        Measures m = measure(false, true);
        // The paper height is set so that the capacity from measure falls below 2, as the next
        // line confirms.
        rec->setPaperSizeTwips(12000, 720 + m.titleHeight + m.footerHeight + 4 * m.hd + 1.5 * (RowHeight + 45));
        QVERIFY(measure(false, true).capacity < 2);
        auto g = makeGrid(5, 3);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), true, 0);
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QVERIFY(Dialogs::shown()[0].prompt.startsWith(QStringLiteral("纸张高度不够")));
        QVERIFY(rec->documents().empty());
        QVERIFY(!rec->documentOpen());
    }

    void printerFailureAbandonsTheJob()
    {
        Measures m = measure(false, true);
        auto g = makeGrid(m.capacity + 5, 3);
        // The recorder fails at operation 200 with this message. The report must show it in one
        // critical dialog and kill the job instead of ending it.
        rec->failAtOperation(200, QStringLiteral("打印机缺纸"));
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), true, 0);
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QVERIFY(Dialogs::shown()[0].prompt.contains(QStringLiteral("打印机缺纸")));
        QCOMPARE(Dialogs::shown()[0].buttons, vbCritical);
        QCOMPARE(rec->documents().size(), size_t(1));
        QVERIFY(rec->documents()[0].killed);
        QVERIFY(!rec->documents()[0].ended);
        QVERIFY(!rec->documentOpen());
    }

    void unsupportedArgumentsAreRefused()
    {
        auto g = makeGrid(3, 3);
        // A millimetre scale mode and a negative count of left-out columns are each refused with a
        // dialog, and neither prints.
        Module1::PrintGrid(*g, vbMillimeters, QStringLiteral("清单"), QString(), true, 0);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("清单"), QString(), true, -1);
        QCOMPARE(Dialogs::shown().size(), size_t(2));
        QVERIFY(rec->documents().empty());
    }

    // Long values stay in their cells, whole, in a smaller size: a name, an
    // amount and a header; nothing overlaps, nothing passes the page. Each
    // column prints at one size on a page, the short amounts among the
    // long ones too; what prints below the readable size is named.
    void longValuesStayInTheirCells()
    {
        const QString unit = QString(36, QChar(0x4E1C)) + QStringLiteral("有限公司"); // 40 characters
        const QString wide = QStringLiteral("Wide Latin text WWWWWWWWWWWWWWWW");
        const QString header = QStringLiteral("一个比列宽更长的列标题文字");
        QStringList cells;
        auto g = makeGrid(30, 5, [&](int row, int col) {
            QString text;
            switch (col) {
            case 1:
                // Every fifth row gets the short name and the others the 40-character one, so
                // short and long texts share column 1.
                text = row % 5 ? unit : QStringLiteral("东方");
                break;
            case 2:
                // Long amounts end in row % 100 as two digits: row 1 gives "123,456,789,012.01",
                // and every fifth row gets "12.50".
                text = row % 5 ? QStringLiteral("123,456,789,012.%1").arg(row % 100, 2, 10, QLatin1Char('0'))
                               : QStringLiteral("12.50");
                break;
            case 3:
                text = wide;
                break;
            default:
                text = plainCell(row, col);
            }
            // Every data text is collected so that columnSizeFaults can check each cell against
            // what was printed.
            cells << text;
            return text;
        });
        g->setColWidth(1, 2200);
        g->setColAlignment(2, flexAlignRightCenter);
        // Column 4's header is replaced after the grid is built, to test a header wider than its
        // column.
        g->setTextMatrix(0, 4, header);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("长值"), QStringLiteral("副标题"), true, 0);
        const Recorder::Document& doc = lastDocument();
        const QStringList faults = TestSupport::columnSizeFaults(doc, cells);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const Sheet& page = doc.pages.front();
        const QStringList texts = Recorder::texts(page);
        QVERIFY(texts.contains(unit));
        // The 40-character name must shrink below two thirds of 9 points, that is, below 6 points.
        QVERIFY(Recorder::textOps(page, unit).at(0).font.size < 9 * 2 / 3.0);
        QVERIFY(texts.contains(header));
        const std::vector<Op> amount = Recorder::textOps(page, QStringLiteral("123,456,789,012.01"));
        QCOMPARE(amount.size(), size_t(1));
        QVERIFY(amount[0].font.size < 9);
        // The short amount takes the same size as the long amounts in its column.
        QCOMPARE(Recorder::textOps(page, QStringLiteral("12.50")).at(0).font.size, amount[0].font.size);
        const double left = (printer().ScaleWidth() - (4 * 1200 + 2200)) / 2;
        // The right edge of column 2 is left + 1200 + 2200 + 1200. A right-aligned amount ends 45
        // twips inside it.
        QVERIFY(near(amount[0].x1 + textWidthTwips(amount[0].font, amount[0].text), left + 1200 + 2200 + 1200 - 45));
    }

    // A 200-row report through the real printer into a PDF: the pages the
    // PDF holds are the pages the measures give.
    void demoReportToPdf()
    {
        // The output folder and company name are written into the fixture's settings before the
        // real printer is made.
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("pdf")},
                          {QStringLiteral("CompanyName/Name"), QStringLiteral("和风物业管理有限公司")}});
        QStringList openedFiles;
        // Open requests are captured instead of carried out. The hook must be cleared before
        // openedFiles goes out of scope.
        Desktop::setRecorder([&](const Desktop::Request& r) {
            openedFiles << r.target;
            return true;
        });
        // A raw pointer is kept so that pdfPath can still be read after setPrinter takes
        // ownership.
        auto* qp = new QtPrinter();
        setPrinter(std::unique_ptr<Printer>(qp));

        const QStringList depts{QStringLiteral("财务部"), QStringLiteral("工程部"), QStringLiteral("客服中心"),
                                QStringLiteral("保安部")};
        const QStringList people{QStringLiteral("张伟"), QStringLiteral("王芳"), QStringLiteral("李娜"),
                                 QStringLiteral("刘洋"), QStringLiteral("陈静")};
        const QStringList what{QStringLiteral("办公用品"), QStringLiteral("水电维修材料"), QStringLiteral("差旅费"),
                               QStringLiteral("业主活动物料"), QStringLiteral("电梯年检费")};
        const int n = 200;
        auto g = std::make_unique<FlexGrid>();
        g->setCols(8);
        g->setRows(n + 1);
        g->setFixedRows(1);
        g->setFixedCols(0);
        QFont font(Song);
        font.setPointSizeF(9);
        g->setGridFont(font);
        std::vector<QStringList> rows{{QStringLiteral("序号"), QStringLiteral("部门"), QStringLiteral("报销单号"),
                                       QStringLiteral("报销人"), QStringLiteral("报销日期"), QStringLiteral("金额"),
                                       QStringLiteral("摘要"), QStringLiteral("ID")}};
        for (int i = 1; i <= n; ++i) {
            // The date advances by one day every eight rows.
            const QDate day = QDate(2024, 5, 1).addDays((i - 1) / 8);
            // With i = 1 this gives 1250 + 7919 = 9169 cents, printed as "91.69". The values stay
            // between 1250 and 251249.
            const long cents = 1250 + (i * 7919) % 250000;
            // The department changes every seven rows, so the merged column 1 prints blocks of
            // seven.
            rows.push_back({QString::number(i), depts[((i - 1) / 7) % depts.size()],
                            QStringLiteral("BX2024%1").arg(i, 5, 10, QLatin1Char('0')), people[i % people.size()],
                            day.toString(QStringLiteral("yyyy-MM-dd")),
                            QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')),
                            what[(i * 3) % what.size()], QString::number(1000 + i)});
        }
        g->setRowTexts(0, rows);
        // The last column, ID, is the one the trailing-column argument 1 leaves out of the report.
        const int widths[] = {600, 1300, 1500, 900, 1200, 1300, 2200, 0};
        for (int c = 0; c < 8; ++c)
            g->setColWidth(c, widths[c]);
        g->setColAlignment(5, flexAlignRightCenter);
        g->setMergeCol(1, true);
        for (int r = 0; r <= n; ++r)
            g->setRowHeight(r, 300);

        Measures m = measure(true, true);
        // This is the ceiling of n / (C-1). With C = 40, (200 + 38) / 39 gives 6 pages.
        const int pages = (n + m.capacity - 2) / (m.capacity - 1);
        Module1::PrintGrid(*g, vbTwips, QStringLiteral("现金报销清单"), QStringLiteral("2024-05-01 至 2024-05-31"),
                           true, 1);
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(openedFiles.size(), 1);
        const QString path = qp->pdfPath();
        QCOMPARE(openedFiles[0], path);
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray data = pdf.readAll();
        // "[^s]" excludes "/Pages", so only single page objects are counted.
        static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
        QCOMPARE(static_cast<int>(QString::fromLatin1(data).count(pageObject)), pages);

        const QString keep = qEnvironmentVariable("KARSODEL_PRINT_DEMO");
        if (!keep.isEmpty()) {
            // The old file is removed first because QFile::copy does not overwrite an existing
            // file.
            QFile::remove(keep);
            QVERIFY(QFile::copy(path, keep));
            qInfo("demo report: %s (%d pages)", qPrintable(keep), pages);
        }
        // The hook is cleared so that later tests do not write into this test's dead openedFiles
        // list.
        Desktop::setRecorder({});
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
