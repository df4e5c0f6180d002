#include "reports/GridReport.h"

#include "platform/Dialogs.h"
#include "platform/draw/Fit.h"
#include "platform/draw/Printer.h"
#include "shell/LoginRecord.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using Reports::GridPrinted;

namespace {

const QString HeadingFont = QStringLiteral("宋体");
const QString Zhong = QStringLiteral("中"); // heights of the heading and footer
const QString De = QStringLiteral("的");    // heights for centring texts

// A cell's text starts (a right-aligned one ends) this far from its rule.
constexpr double CellInset = 45;

// A grid report prints every cell whole, however small it must print.
const Draw::PrintKind ReportPrint{QStringLiteral("网格报表"), true};

double printTitleWith(const QString& firstLine, const QString& title, const QString& subtitle, const QString& fontName,
                      float fontSize, const Draw::GridSnapshot& grid, int skipCols, float leftX)
{
    Draw::Printer& prn = Draw::printer();
    prn.setFontSize(16);
    prn.setFontName(HeadingFont);
    prn.setFontBold(true);
    prn.setCurrentX((prn.ScaleWidth() - prn.TextWidth(firstLine)) / 2);
    prn.setCurrentY(0);
    prn.Print(firstLine);

    prn.setFontBold(false);
    prn.setCurrentX((prn.ScaleWidth() - prn.TextWidth(title)) / 2);
    prn.setCurrentY(prn.CurrentY() + prn.TextHeight(Zhong) / 2);
    prn.Print(title);
    prn.Print();

    prn.setFontSize(fontSize);
    prn.setFontName(fontName);
    const double hd = prn.TextHeight(De);
    const double r = grid.rowHeights.at(0);
    if (!subtitle.isEmpty()) {
        prn.setCurrentX((prn.ScaleWidth() - prn.TextWidth(subtitle)) / 2);
        prn.Print(subtitle);
    }

    const double top = prn.CurrentY() + prn.TextHeight(Zhong);
    const int last = grid.cols() - skipCols - 1;
    double x0 = 0;
    for (int i = 0; i <= last; ++i) {
        const QString& text = grid.text(0, i);
        const double w = grid.columns[static_cast<size_t>(i)].width;
        prn.Line(leftX + x0, top, leftX + x0 + w, top);
        if (i == last)
            prn.Line(leftX + x0 + w, top, leftX + x0 + w, top + r);
        prn.Line(leftX + x0, top, leftX + x0, top + r);
        // Centred, with the gap on either side.
        const Draw::Fitted shown = Draw::fitValue(prn, text, w - Draw::fitGap(prn), Draw::Fit::Whole);
        Draw::printFitted(prn, leftX + x0 + (w - Draw::fittedWidth(prn, shown)) / 2, top + (r - hd) / 2, shown);
        x0 += w;
    }
    return top + r;
}

// The printed columns and the table's place across the page.
struct ColumnLayout {
    int last = -1; // the last printed column
    std::vector<double> widths;
    std::vector<bool> rightAligned, merged;
    double width = 0; // the table's width
    double left = 0;  // its left edge, centred; negative on too narrow paper
};

ColumnLayout layOutColumns(const Draw::GridSnapshot& grid, int skipCols, double pageWidth)
{
    ColumnLayout cols;
    cols.last = grid.cols() - skipCols - 1;
    for (int j = 0; j <= cols.last; ++j) {
        const Draw::GridSnapshot::Column& c = grid.columns[static_cast<size_t>(j)];
        cols.widths.push_back(c.width);
        cols.rightAligned.push_back(c.alignment == Draw::GridSnapshot::RightCenter);
        cols.merged.push_back(c.merged);
        cols.width += cols.widths.back();
    }
    cols.left = (pageWidth - cols.width) / 2;
    return cols;
}

// The rows down a page: every row as high as the header row, and as many
// row heights (each with 45 twips to spare, one of them the header's) as the
// page holds below the heading and above the footer, four text lines kept
// free. A capacity under 2 leaves no room for a data row.
struct RowLayout {
    QString fontName;
    float fontSize = 0;
    double height = 0;     // of every row
    double textHeight = 0; // of a line of the grid font, for centring
    int capacity = 0;      // row heights a page offers
    int pages = 0;
};

RowLayout layOutRows(const Draw::GridSnapshot& grid, const QString& subtitle, bool signatureLine, double pageHeight,
                     int dataRows)
{
    Draw::Printer& prn = Draw::printer();
    RowLayout rows;
    rows.fontName = grid.fontName;
    rows.fontSize = grid.fontSize;
    rows.height = grid.rowHeights.at(0);
    const float titleHeight = Module1::TitleHeight(!subtitle.isEmpty(), rows.fontName, rows.fontSize);
    const float footerHeight = Module1::FooterHeight(signatureLine, rows.fontName, rows.fontSize);
    prn.setFontName(rows.fontName);
    prn.setFontSize(rows.fontSize);
    rows.textHeight = prn.TextHeight(De);
    rows.capacity = static_cast<int>(std::floor(
        Draw::roundHalfEven(pageHeight - titleHeight - footerHeight - 4 * rows.textHeight) / (rows.height + 45)));
    const int perPage = rows.capacity - 1;
    if (perPage > 0)
        rows.pages = dataRows <= perPage ? 1 : (dataRows + perPage - 1) / perPage;
    return rows;
}

using Heading = std::function<double(const QString& title, const QString& subtitle, const QString& fontName,
                                     float fontSize, const Draw::GridSnapshot& grid, int skipCols, float leftX)>;

// What a report prints besides the grid.
struct ReportTexts {
    const Heading& heading;
    const QString& title;
    const QString& subtitle;
    bool signatureLine;
    int skipCols;
};

// Prints the data rows page after page, each page under its heading and
// above its footer. A flagged column draws equal non-empty texts of
// neighbouring rows as one block, cut at each page end.
void printPages(const Draw::GridSnapshot& grid, const ReportTexts& texts, const ColumnLayout& cols,
                const RowLayout& rows, GridPrinted& printed)
{
    Draw::Printer& prn = Draw::printer();
    const int n = grid.rows() - 1;
    const double r = rows.height;
    const float leftX = static_cast<float>(cols.left);
    const float width = static_cast<float>(cols.width);
    std::vector<bool> runOpen(cols.widths.size(), false);
    std::vector<int> runStart(cols.widths.size(), 0);
    std::vector<double> sizes(cols.widths.size(), rows.fontSize);
    int page = 0;
    int k = 0;
    double bodyTop = 0;

    // The block of page positions s..e in printed column j, its text
    // centred over it.
    auto drawBlock = [&](int j, double x0, int s, int e, const QString& text) {
        const double top = bodyTop + r * (s - 1);
        const double bottom = bodyTop + r * e;
        const double w = cols.widths[j];
        prn.Line(x0, top, x0 + w, top);
        prn.Line(x0, top, x0, bottom);
        if (j == cols.last)
            prn.Line(x0 + w, top, x0 + w, bottom);
        // Whole, on one line, at its column's size on this page.
        const Draw::Fitted shown = Draw::fitValue(prn, text, w - CellInset, Draw::Fit::Whole, sizes[j]);
        const double y = top + (r * (e - s + 1) - rows.textHeight) / 2;
        if (cols.rightAligned[j])
            Draw::printFitted(prn, x0 + w - CellInset, y, shown, Draw::Align::Right);
        else
            Draw::printFitted(prn, x0 + CellInset, y, shown);
    };
    // One size per column on a page: the one its widest text there needs.
    auto pageSizes = [&](int first) {
        const int last = std::min(n, first + rows.capacity - 2);
        for (int j = 0; j <= cols.last; ++j) {
            QStringList texts;
            for (int i = first; i <= last; ++i)
                texts << grid.text(i, j);
            sizes[j] = Draw::columnSize(prn, texts, cols.widths[j] - CellInset, Draw::Fit::Whole);
        }
    };

    for (int i = 1; i <= n; ++i) {
        if (i == 1 || k == rows.capacity) {
            ++page;
            bodyTop =
                texts.heading(texts.title, texts.subtitle, rows.fontName, rows.fontSize, grid, texts.skipCols, leftX);
            printed.headed = true;
            k = 1;
            std::fill(runOpen.begin(), runOpen.end(), false);
            pageSizes(i);
        }
        const bool pageLastRow = k + 1 >= rows.capacity;
        double x0 = cols.left;
        for (int j = 0; j <= cols.last; ++j) {
            const QString& text = grid.text(i, j);
            if (!cols.merged[j]) {
                drawBlock(j, x0, k, k, text);
            } else if (i == n) {
                drawBlock(j, x0, runOpen[j] ? runStart[j] : k, k, text);
                runOpen[j] = false;
            } else if (!text.isEmpty() && text == grid.text(i + 1, j)) {
                if (!runOpen[j]) {
                    runOpen[j] = true;
                    runStart[j] = k;
                }
                if (pageLastRow) {
                    drawBlock(j, x0, runStart[j], k, text);
                    runOpen[j] = false;
                }
            } else {
                drawBlock(j, x0, runOpen[j] ? runStart[j] : k, k, text);
                runOpen[j] = false;
            }
            x0 += cols.widths[j];
        }
        ++k;
        if (k == rows.capacity) {
            Module1::PrintFooter(width, leftX, texts.signatureLine, page, rows.pages,
                                 static_cast<float>(bodyTop + r * (rows.capacity - 1)));
            if (i < n)
                prn.NewPage();
        }
    }
    if (k != rows.capacity)
        Module1::PrintFooter(width, leftX, texts.signatureLine, page, rows.pages,
                             static_cast<float>(bodyTop + r * (k - 1)));
}

GridPrinted printGridWith(const Heading& heading, const Draw::GridSnapshot& grid, int scaleMode, const QString& title,
                          const QString& subtitle, bool signatureLine, int skipCols)
{
    GridPrinted printed;
    // The layout takes the grid's twips as page coordinates.
    if (scaleMode != Draw::vbTwips || skipCols < 0) {
        MsgBox(QStringLiteral("报表打印的参数不正确：只能按缇打印，且不打印的列数不能为负数。"), vbExclamation);
        return printed;
    }
    const int n = grid.rows() - 1; // data rows
    if (n < 1) {
        MsgBox(QStringLiteral("没有可以打印的数据。"), vbInformation);
        return printed;
    }

    Draw::runPrintJob([&] {
        Draw::Printer& prn = Draw::printer();
        prn.declarePrint(ReportPrint);
        prn.setScaleMode(scaleMode);
        const ColumnLayout cols = layOutColumns(grid, skipCols, prn.ScaleWidth());
        if (cols.left < 0) {
            int answer = MsgBox(
                QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\r\n是否要修改打印设置？"), vbYesNo);
            if (answer == vbYes)
                return;
        }
        const RowLayout rows = layOutRows(grid, subtitle, signatureLine, prn.ScaleHeight(), n);
        if (rows.capacity < 2) {
            MsgBox(QStringLiteral("纸张高度不够，每页放不下表头和两行数据，请设置更长的纸张或把纸张改成纵向打印。"),
                   vbExclamation);
            return;
        }
        prn.setDocumentName(title);
        printPages(grid, ReportTexts{heading, title, subtitle, signatureLine, skipCols}, cols, rows, printed);
        prn.EndDoc();
        printed.ended = true;
    });
    return printed;
}

} // namespace

namespace Module1 {

float TitleHeight(bool hasSubtitle, const QString& fontName, float fontSize)
{
    Draw::Printer& prn = Draw::printer();
    prn.setFontName(HeadingFont);
    prn.setFontSize(16);
    prn.setFontBold(true);
    const float bold = static_cast<float>(prn.TextHeight(Zhong));
    prn.setFontBold(false);
    const float regular = static_cast<float>(prn.TextHeight(Zhong));
    float height = bold + bold / 2 + regular;
    if (hasSubtitle) {
        prn.setFontName(fontName);
        prn.setFontSize(fontSize);
        height += 2 * static_cast<float>(prn.TextHeight(Zhong));
    }
    return height;
}

float FooterHeight(bool signatureLine, const QString& fontName, float fontSize)
{
    Draw::Printer& prn = Draw::printer();
    prn.setFontName(fontName);
    prn.setFontSize(fontSize);
    return static_cast<float>(prn.TextHeight(Zhong)) * (signatureLine ? 3 : 2);
}

double PrintTitle(const QString& title, const QString& subtitle, const QString& fontName, float fontSize,
                  const Draw::GridSnapshot& grid, int skipCols, float leftX)
{
    return printTitleWith(Module1::CompanyName, title, subtitle, fontName, fontSize, grid, skipCols, leftX);
}

void PrintFooter(float tableWidth, float leftX, bool signatureLine, int page, int pages, float tableBottomY)
{
    Draw::Printer& prn = Draw::printer();
    prn.Line(leftX, tableBottomY, leftX + tableWidth, tableBottomY);

    const QString date = QStringLiteral("打印日期 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString signature =
        QStringLiteral("审核") + QString(16, QLatin1Char(' ')) + QStringLiteral("制单") + QString(14, QLatin1Char(' '));
    // 2.5, not 2: the signature line stands left of the centre.
    const double signatureX = (prn.ScaleWidth() - prn.TextWidth(signature)) / 2.5;
    // The date ends with the table; under a table narrower than the
    // signature line it starts a gap after the line's last word instead.
    double dateX = leftX + tableWidth - prn.TextWidth(date);
    if (signatureLine)
        dateX = std::max(dateX, signatureX + prn.TextWidth(signature.trimmed()) + Draw::fitGap(prn));
    prn.setCurrentX(dateX);
    prn.setCurrentY(tableBottomY + prn.TextHeight(De));
    prn.PrintNoLineEnd(date);

    if (signatureLine) {
        prn.setCurrentX(signatureX);
        prn.setCurrentY(tableBottomY + prn.TextHeight(De));
        prn.Print(signature);
    }

    const QString pageText = QStringLiteral("第%1页 共%2页").arg(page).arg(pages);
    prn.setCurrentX((prn.ScaleWidth() - prn.TextWidth(pageText)) / 2);
    prn.setCurrentY(prn.ScaleHeight() - prn.TextHeight(De));
    prn.Print(pageText);
}

GridPrinted PrintGrid(const Draw::GridSnapshot& grid, int scaleMode, const QString& title, const QString& subtitle,
                      bool signatureLine, int skipCols)
{
    return printGridWith(Module1::PrintTitle, grid, scaleMode, title, subtitle, signatureLine, skipCols);
}

} // namespace Module1

namespace basDBUtility {

double PrintTitle(const QString& title, const QString& subtitle, const QString& fontName, float fontSize,
                  const Draw::GridSnapshot& grid, int skipCols, float leftX)
{
    return printTitleWith(FirmName, title, subtitle, fontName, fontSize, grid, skipCols, leftX);
}

GridPrinted PrintGrid(const Draw::GridSnapshot& grid, int scaleMode, const QString& title, const QString& subtitle,
                      bool signatureLine, int skipCols)
{
    return printGridWith(basDBUtility::PrintTitle, grid, scaleMode, title, subtitle, signatureLine, skipCols);
}

} // namespace basDBUtility
