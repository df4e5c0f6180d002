#include "bills/issue/IssueSlip.h"

#include "platform/draw/Fit.h"
#include "platform/draw/Printer.h"
#include "shell/Formats.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace BillsIssue {

namespace {

const QString Title = QStringLiteral("票据领用清单");
// The issue screen's print, and the record browser's print and preview.
const Draw::PrintKind IssuePrint{QStringLiteral("领用清单（领用打印）")};
const Draw::PrintKind RecordPrint{QStringLiteral("领用清单（记录打印）")};
const QString LabelLine =
    QStringLiteral("领用部门：                                领用人：         领用日期：               编号：");
const QString PersonLabelEnd = QStringLiteral("领用部门：                                领用人：");
const QString DateLabelEnd = QStringLiteral("领用部门：                                领用人：         领用日期：");
constexpr int RowsPerPage = 50;

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Words joined by the given numbers of blanks.
QString spaced(const QStringList& words, const std::vector<int>& gaps)
{
    QString s = words.value(0);
    for (int i = 1; i < words.size(); ++i)
        s += blanks(gaps[i - 1]) + words[i];
    return s;
}

const QStringList HeadingWords{QStringLiteral("序"),
                               QStringLiteral("票据类型"),
                               QStringLiteral("入库编号"),
                               QStringLiteral("入库时间"),
                               QStringLiteral("编号范围"),
                               QStringLiteral("份数"),
                               QStringLiteral("可用票据起始号"),
                               QStringLiteral("金额")};

// A print's layout: its heading line, and each measure a leading part of it.
SlipLayout printLayout(double top, const std::vector<int>& gaps)
{
    SlipLayout l;
    l.titleTop = top;
    l.heading = spaced(HeadingWords, gaps);
    auto upTo = [&](int word) { return spaced(HeadingWords.mid(0, word), gaps) + blanks(gaps[word - 1]); };
    l.measures = {upTo(1), upTo(2), upTo(3), upTo(4), spaced(HeadingWords.mid(0, 6), gaps), upTo(6), l.heading};
    l.totalMeasure = l.heading;
    l.headingMeasures = true;
    return l;
}

using Draw::Align;
using Draw::Fit;
using Columns = std::array<Draw::Column, 8>;

// The columns of the rows [first, end) on one page, each at one size:
// columns start at their measures, 份数 and 金额 end at theirs, and a left
// column shares the span up to its measure with the right-aligned one
// after it. 票据类型 is a name; every other cell a number or a date.
Columns pageColumns(const Draw::Surface& s, const std::vector<double>& m, const std::vector<SlipRow>& rows,
                    size_t first, size_t end)
{
    std::array<QStringList, 8> texts;
    for (size_t i = first; i < end; ++i)
        for (int c = 0; c < 8; ++c)
            texts[size_t(c)] << rows[i].cell(c);
    const double gap = Draw::fitGap(s);
    // The book numbers, too wide for their room even at the least size,
    // take room from 票据类型 before them: a name, which gives way down to
    // its heading's width (and is then cut).
    const double bookNeed = Draw::widestText(s, texts[2]) * Draw::leastFitSize(s) / s.FontSize() + gap;
    const double bookStart = std::min(m[1], std::max(m[2] - bookNeed, m[0] + s.TextWidth(HeadingWords[1]) + gap));
    const double countStart =
        Draw::sharedBoundary(m[3], m[4], Draw::widestText(s, texts[4]), Draw::widestText(s, texts[5]), gap);
    const double amountStart =
        Draw::sharedBoundary(m[5], m[6], Draw::widestText(s, texts[6]), Draw::widestText(s, texts[7]), gap);
    Columns cols{{{0, m[0]},
                  {m[0], bookStart, Align::Left, Fit::Name},
                  {bookStart, m[2]},
                  {m[2], m[3]},
                  {m[3], countStart},
                  {m[4], countStart, Align::Right},
                  {m[5], amountStart},
                  {m[6], amountStart, Align::Right}}};
    for (size_t c = 0; c < cols.size(); ++c)
        Draw::fitColumn(s, cols[c], texts[c]);
    return cols;
}

// The widest text of column c.
double widest(const Draw::Surface& s, const std::vector<SlipRow>& rows, int c)
{
    QStringList texts;
    for (const SlipRow& r : rows)
        texts << r.cell(c);
    return Draw::widestText(s, texts);
}

// On a page wider than the heading line, the numbers that would print
// smaller than the list's size take the spare width, as much of it as they
// lack: the book numbers, 入库时间, the range with 份数, and the first bill
// with the amount. The measures after each move right by what it took.
std::vector<double> spreadColumns(const Draw::Surface& s, std::vector<double> m, const std::vector<SlipRow>& rows)
{
    const double gap = Draw::fitGap(s);
    const double lack[] = {std::max(0.0, widest(s, rows, 2) + gap - (m[2] - m[1])),
                           std::max(0.0, widest(s, rows, 3) + gap - (m[3] - m[2])),
                           std::max(0.0, widest(s, rows, 4) + widest(s, rows, 5) + 2 * gap - (m[4] - m[3])),
                           std::max(0.0, widest(s, rows, 6) + widest(s, rows, 7) + 2 * gap - (m[6] - m[5]))};
    const double spare = s.ScaleWidth() - m[6];
    const double lacking = lack[0] + lack[1] + lack[2] + lack[3];
    if (spare <= 0 || lacking <= 0)
        return m;
    const double share = std::min(1.0, spare / lacking);
    double moved = lack[0] * share;
    m[2] += moved;
    moved += lack[1] * share;
    m[3] += moved;
    moved += lack[2] * share;
    m[4] += moved;
    m[5] += moved;
    m[6] += moved + lack[3] * share;
    return m;
}

// Where a row goes: its top, and whether a page starts before it (it
// would pass the bottom) or after it (the page holds its most rows).
struct RowPlace {
    double top = 0;
    bool pageBefore = false, pageAfter = false;
};

// The rows below `pen`, each H/4 below the one before; on pages of
// `height` (none: one page) a row that would pass the bottom starts the
// next page H/4 below its top.
std::vector<RowPlace> placeRows(double pen, double h, size_t count, double height)
{
    std::vector<RowPlace> places;
    int onPage = 0;
    for (size_t i = 0; i < count; ++i) {
        RowPlace p{Draw::roundHalfEven(pen + h / 4)};
        if (height > 0 && pen > 0 && p.top + h > height) {
            p.pageBefore = true;
            p.top = Draw::roundHalfEven(h / 4);
            onPage = 0;
        }
        p.pageAfter = height > 0 && ++onPage == RowsPerPage;
        if (p.pageAfter)
            onPage = 0;
        pen = p.pageAfter ? 0 : p.top + h;
        places.push_back(p);
    }
    return places;
}

// The size the slip's lines print at: that of the surface's font, or
// smaller on a page narrower than the heading line, or than the label line
// with the record number after it at the least size, so that both keep to
// the page's width.
double bodySize(const Draw::Surface& s, const SlipLayout& layout, const SlipHeader& header)
{
    const double w = s.ScaleWidth();
    const double size = s.FontSize();
    const double numberAtLeast = s.TextWidth(header.number) * Draw::leastFitSize(s) / size + Draw::fitGap(s);
    const double scale = std::min({1.0, w / s.TextWidth(layout.heading), (w - numberAtLeast) / s.TextWidth(LabelLine)});
    // Whole quarter points, as the fitted values take, never below the
    // least size.
    return scale < 1 ? std::max(std::floor(size * scale * 4) / 4, Draw::leastFitSize(s)) : size;
}

} // namespace

SlipLayout issueScreenSlip()
{
    SlipLayout l = printLayout(10, {2, 7, 3, 3, 12, 2, 11});
    l.print = IssuePrint.name;
    return l;
}

SlipLayout browserPrintSlip()
{
    SlipLayout l = printLayout(500, {2, 7, 8, 5, 12, 2, 8});
    l.print = RecordPrint.name;
    return l;
}

SlipLayout browserPreviewSlip()
{
    SlipLayout l;
    l.print = RecordPrint.name;
    l.titleTop = 0;
    l.heading = spaced(HeadingWords, {2, 7, 6, 6, 9, 5, 8});
    const SlipLayout print = issueScreenSlip();
    const QString m3 = spaced(HeadingWords.mid(0, 3), {2, 7}) + blanks(5);
    const QString m4 = spaced(HeadingWords.mid(0, 4), {2, 7, 5}) + blanks(3);
    const QString m5 = spaced(HeadingWords.mid(0, 6), {2, 7, 5, 3, 11});
    l.measures = {print.measures[0],
                  print.measures[1],
                  m3,
                  m4,
                  m5,
                  m5 + blanks(7),
                  spaced(HeadingWords, {2, 7, 5, 3, 11, 8, 11})};
    l.totalMeasure = spaced(HeadingWords, {2, 7, 5, 3, 12, 4, 11});
    return l;
}

QString SlipRow::cell(int c) const
{
    if (c == 7)
        return amount ? amount->text(2) : QString();
    return cells.value(c);
}

MoneyTotal printedTotal(const std::vector<SlipRow>& rows)
{
    MoneyTotal total;
    for (const SlipRow& r : rows)
        if (r.amount)
            total += *r.amount;
    return total;
}

void drawIssueSlip(Draw::Surface& s, const SlipLayout& layout, const SlipHeader& header,
                   const std::vector<SlipRow>& rows, Draw::Printer* pages, const QDate& today)
{
    const double w = s.ScaleWidth();
    auto at = [&](double x, double y, const QString& text) {
        s.setCurrentX(x);
        s.setCurrentY(y);
        s.Print(text);
    };
    auto rule = [&](double y) { s.Line(0, y, w, y); };

    s.declarePrint({layout.print});
    s.setFontName(QStringLiteral("宋体"));
    s.setFontSize(18);
    at((w - s.TextWidth(Title)) / 2, layout.titleTop, Title);
    s.Print();
    const double y1 = Draw::roundHalfEven(s.CurrentY());
    s.setFontSize(10.5);
    // A page narrower than the slip (B5 left in portrait) takes it smaller,
    // never past its edge.
    s.setFontSize(bodySize(s, layout, header));
    const double h = s.TextHeight(layout.heading);
    const double third = Draw::roundHalfEven(h) / 3;
    at(0, y1, LabelLine);
    // Each value ends before the next label starts.
    auto labelStart = [&](const QString& label) { return s.TextWidth(LabelLine.left(LabelLine.indexOf(label))); };
    const double departmentX = s.TextWidth(QStringLiteral("领用部门："));
    if (!header.department.isEmpty())
        Draw::printWithin(s, departmentX, y1, header.department, labelStart(QStringLiteral("领用人：")) - departmentX,
                          Fit::Name);
    Draw::printWithin(s, s.TextWidth(PersonLabelEnd), y1, header.person,
                      labelStart(QStringLiteral("领用日期：")) - s.TextWidth(PersonLabelEnd), Fit::Name);
    Draw::printWithin(s, s.TextWidth(DateLabelEnd), y1, header.date,
                      labelStart(QStringLiteral("编号：")) - s.TextWidth(DateLabelEnd), Fit::Number);
    Draw::printWithin(s, s.TextWidth(LabelLine), y1, header.number, w - s.TextWidth(LabelLine), Fit::Number);

    std::vector<double> m;
    for (const QString& text : layout.measures)
        m.push_back(s.TextWidth(text));
    const std::vector<double> placed = pages && layout.headingMeasures ? spreadColumns(s, m, rows) : m;

    const double rule1 = y1 + h + h / 3;
    rule(rule1);
    const double headingTop = rule1 + third;
    if (placed == m) {
        at(0, headingTop, layout.heading);
    } else {
        // Each heading word over its column as the columns moved.
        const double starts[] = {0,         placed[0],
                                 placed[1], placed[2],
                                 placed[3], placed[4] - s.TextWidth(HeadingWords[5]),
                                 placed[5], placed[6] - s.TextWidth(HeadingWords[7])};
        for (int i = 0; i < HeadingWords.size(); ++i)
            at(starts[i], headingTop, HeadingWords[i]);
    }
    double pen = headingTop + h + third;
    rule(pen);

    // Where the rows go, laid out before they print: the values of one
    // column on one page print at one size.
    const std::vector<RowPlace> place = placeRows(pen, h, rows.size(), pages ? s.ScaleHeight() : 0);
    Columns cols;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || place[i].pageBefore || place[i - 1].pageAfter) {
            size_t end = i + 1;
            while (end < rows.size() && !place[end].pageBefore && !place[end - 1].pageAfter)
                ++end;
            cols = pageColumns(s, placed, rows, i, end);
        }
        if (place[i].pageBefore)
            pages->NewPage();
        for (int c = 0; c < 8; ++c)
            Draw::printInColumn(s, cols[size_t(c)], place[i].top, rows[i].cell(c));
        pen = place[i].top + h;
        if (place[i].pageAfter) {
            pages->NewPage();
            pen = 0;
        }
    }

    // What follows the rows moves to a new page when it would pass the
    // bottom.
    auto room = [&](double needed) {
        if (pages && pen > 0 && pen + needed > s.ScaleHeight()) {
            pages->NewPage();
            pen = 0;
        }
    };
    room(h / 4);
    const double rule3 = pen + h / 4;
    rule(rule3);
    pen = rule3;
    room(h / 4 + h);
    const double totalTop = Draw::roundHalfEven(pen + h / 4);
    const QString totals = QStringLiteral("合计") + blanks(13) + printedTotal(rows).text();
    const double totalEnd = s.TextWidth(layout.totalMeasure) + placed[6] - m[6];
    Draw::printWithin(s, totalEnd, totalTop, totals, totalEnd, Fit::Number, Align::Right);
    pen = totalTop + h;
    room(third);
    const double rule4 = pen + third;
    rule(rule4);
    pen = rule4;
    room(h / 4 + h);
    at((w - s.TextWidth(layout.heading)) / 2, Draw::roundHalfEven(pen + h / 4),
       QStringLiteral("打印日期 ") + Shell::shortDate(today) + blanks(24) + QStringLiteral("签字："));
}

} // namespace BillsIssue
