#include "bills/writeoff/WriteOffList.h"

#include "platform/db/Money.h"
#include "platform/draw/Fit.h"
#include "platform/draw/Printer.h"
#include "shell/Formats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace WriteOff {

namespace {

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The label line with `dept` blanks after 核销部门： and `date` after
// 核销日期：.
QString labelLine(int dept = 32, int date = 15)
{
    return QStringLiteral("核销部门：") + blanks(dept) + QStringLiteral("核销人：") + blanks(9) +
           QStringLiteral("核销日期：") + blanks(date) + QStringLiteral("编号：");
}
const QString LabelLine = labelLine();
const QString Heading = QStringLiteral("序") + blanks(2) + QStringLiteral("票据类型") + blanks(7) +
                        QStringLiteral("入库编号") + blanks(3) + QStringLiteral("入库时间") + blanks(3) +
                        QStringLiteral("编号范围") + blanks(12) + QStringLiteral("核销份数") + blanks(2) +
                        QStringLiteral("开票份数") + blanks(9) + QStringLiteral("金额");
constexpr int LinesPerPage = 50;

// 票据类型 is a name; every other value of a book line a number or a date.
using Draw::Fit;

// The record browser's print of a record, and its preview.
const Draw::PrintKind ListPrint{QStringLiteral("核销记录清单")};

class ListWriter {
public:
    ListWriter(Draw::Surface& s, Draw::Printer* printer, const ListData& d) : s_(s), printer_(printer), d_(d) {}

    void run()
    {
        s_.declarePrint(ListPrint);
        s_.setFontName(QStringLiteral("宋体"));
        s_.setFontSize(18);
        const QString title = printer_ ? QStringLiteral("票据核销清单") : QStringLiteral("票据核销记录");
        const double W = s_.ScaleWidth();
        at((W - s_.TextWidth(title)) / 2, printer_ ? 500 : 0, title);
        s_.Print();
        const double y0 = Draw::roundHalfEven(s_.CurrentY());
        s_.setFontSize(12);
        h_ = s_.TextHeight(LabelLine);
        hWhole_ = Draw::roundHalfEven(h_);
        // On paper the labels, the heading and the total start where the
        // centred rows do; the labels move left only as far as the number
        // needs to stay on the page.
        const double x0 = printer_ ? rowStart() : 0;
        const double labelX =
            std::max(0.0, std::min(x0, W - s_.TextWidth(LabelLine) - s_.TextWidth(d_.number) - Draw::fitGap(s_)));

        const QString labels = labelsFor(labelX);
        at(labelX, y0, labels);
        // Each value ends before the next label starts.
        auto labelStart = [&](const QString& label) {
            return labelX + s_.TextWidth(labels.left(labels.indexOf(label)));
        };
        const double deptX = labelX + s_.TextWidth(QStringLiteral("核销部门："));
        const double personX = labelX + widthThrough(labels, QStringLiteral("核销人："));
        const double dateX = labelX + widthThrough(labels, QStringLiteral("核销日期："));
        const double numberX = labelX + s_.TextWidth(labels);
        Draw::printWithin(s_, deptX, y0, d_.dept, labelStart(QStringLiteral("核销人：")) - deptX, Fit::Name);
        Draw::printWithin(s_, personX, y0, d_.person, labelStart(QStringLiteral("核销日期：")) - personX, Fit::Name);
        Draw::printWithin(s_, dateX, y0, d_.date, labelStart(QStringLiteral("编号：")) - dateX, Fit::Number);
        Draw::printWithin(s_, numberX, y0, d_.number, W - numberX, Fit::Number);
        s_.setCurrentY(y0 + h_);
        rule(s_.CurrentY() + h_ / 3);
        at(x0, s_.CurrentY() + hWhole_ / 3, Heading);
        rule(s_.CurrentY() + hWhole_ / 3);
        s_.Print();

        // The books of each page are laid out before they print: the
        // values of one column on one page print at one size.
        std::vector<size_t> pageStarts{0};
        double pen = s_.CurrentY();
        for (size_t i = 0; i < d_.books.size(); ++i) {
            const LinePlace at = place(pen, i);
            if (at.pageBefore && i > pageStarts.back())
                pageStarts.push_back(i);
            pen = at.pageAfter ? 0 : at.y + h_;
            if (at.pageAfter && i + 1 < d_.books.size())
                pageStarts.push_back(i + 1);
        }
        Columns columns;
        for (size_t i = 0, page = 0; i < d_.books.size(); ++i) {
            if (page < pageStarts.size() && pageStarts[page] == i) {
                const size_t end = page + 1 < pageStarts.size() ? pageStarts[page + 1] : d_.books.size();
                columns = layOutColumns(i, end);
                ++page;
            }
            const LinePlace at = place(s_.CurrentY(), i);
            if (at.pageBefore)
                printer_->NewPage();
            bookLine(columns, d_.books[i], at.y);
            s_.setCurrentY(at.y + h_);
            if (at.pageAfter) {
                printer_->NewPage();
                s_.setCurrentY(0);
            }
        }

        room(h_ / 4);
        rule(s_.CurrentY() + h_ / 4);
        room(h_ / 4 + h_);
        const QString total = QStringLiteral("合计") + blanks(13) + d_.total;
        const double yT = Draw::roundHalfEven(s_.CurrentY() + h_ / 4);
        if (printer_) {
            const double end = x0 + s_.TextWidth(Heading);
            Draw::printWithin(s_, end, yT, total, end, Fit::Number, Draw::Align::Right);
        } else {
            const double end =
                s_.TextWidth(QStringLiteral("序") + blanks(2) + QStringLiteral("票据类型") + blanks(11) +
                             QStringLiteral("入库编号") + blanks(8) + QStringLiteral("入库时间") + blanks(7) +
                             QStringLiteral("编号范围") + blanks(18) + QStringLiteral("份数") + blanks(10) +
                             QStringLiteral("开票份数") + blanks(8) + QStringLiteral("金额"));
            const double x = end - s_.TextWidth(QStringLiteral("合计") + blanks(31) + d_.total);
            Draw::printWithin(s_, x, yT, total, W - x, Fit::Number);
        }
        room(hWhole_ / 3);
        rule(s_.CurrentY() + hWhole_ / 3);
        room(h_ / 4 + h_);
        at((W - s_.TextWidth(Heading)) / 2, Draw::roundHalfEven(s_.CurrentY() + h_ / 4),
           QStringLiteral("打印日期 ") + Shell::shortDate(QDate::currentDate()) + blanks(24) +
               QStringLiteral("签字："));
        if (printer_)
            printer_->EndDoc();
    }

private:
    // The label line starting at x. The record number after it prints at
    // the readable size or larger: where it would not, the blanks after
    // 核销日期： shorten to the date's width and one blank, and where that
    // is not enough the department's, a blank at a time (the department,
    // a name, is cut sooner); 编号： and the number move left with them.
    QString labelsFor(double x) const
    {
        const double W = s_.ScaleWidth();
        auto readable = [&](const QString& labels) {
            const double room = W - (x + s_.TextWidth(labels));
            return Draw::fittedWidth(s_, Draw::fitValue(s_, d_.number, room, Fit::Number)) <= room - Draw::fitGap(s_);
        };
        if (readable(LabelLine))
            return LabelLine;
        const double blank = s_.TextWidth(QStringLiteral(" "));
        const int date = std::min(15, static_cast<int>(std::ceil(s_.TextWidth(d_.date) / blank - 1e-9)) + 1);
        QString labels = labelLine(32, date);
        for (int dept = 31; dept > 0 && !readable(labels); --dept)
            labels = labelLine(dept, date);
        return labels;
    }

    void at(double x, double y, const QString& text)
    {
        s_.setCurrentX(x);
        s_.setCurrentY(y);
        s_.Print(text);
    }
    void rule(double y) { s_.Line(0, y, s_.ScaleWidth(), y); }
    // Where a printed book line starts: the heading centred on the page.
    double rowStart() const { return (s_.ScaleWidth() - s_.TextWidth(Heading)) / 2; }
    double widthThrough(const QString& text, const QString& part) const
    {
        return s_.TextWidth(text.left(text.indexOf(part) + part.size()));
    }
    double startOf(const QString& part) const { return s_.TextWidth(Heading.left(Heading.indexOf(part))); }
    // On the printer, a new page when `needed` below the position passes
    // the bottom.
    void room(double needed)
    {
        if (printer_ && s_.CurrentY() + needed > s_.ScaleHeight()) {
            printer_->NewPage();
            s_.setCurrentY(0);
        }
    }

    // Where the next book line goes when the one before ended at `pen`
    // and `before` lines were printed: its top, and whether a page starts
    // before it (it would pass the bottom) and after it (every 50th line).
    struct LinePlace {
        double y = 0;
        bool pageBefore = false, pageAfter = false;
    };
    LinePlace place(double pen, size_t before) const
    {
        LinePlace p{Draw::roundHalfEven(pen + h_ / 4)};
        if (printer_ && p.y + h_ > s_.ScaleHeight()) {
            p.pageBefore = true;
            p.y = Draw::roundHalfEven(h_ / 4);
        }
        p.pageAfter = printer_ && (before + 1) % LinesPerPage == 0;
        return p;
    }

    using Columns = std::array<Draw::Column, 8>;

    static QString cellText(const QStringList& b, int c) { return b.value(c); }

    // The columns of the books [first, end) on one page, each at one size.
    // 核销份数 and, on paper, the amount end at their places; a left column
    // shares the span up to there with the right-aligned one after it.
    Columns layOutColumns(size_t first, size_t end) const
    {
        std::array<QStringList, 8> texts;
        for (size_t i = first; i < end; ++i)
            for (int c = 0; c < 8; ++c)
                texts[size_t(c)] << cellText(d_.books[i], c);
        const double gap = Draw::fitGap(s_);
        auto boundary = [&](double left, double right, int c) {
            return Draw::sharedBoundary(left, right, Draw::widestText(s_, texts[size_t(c)]),
                                        Draw::widestText(s_, texts[size_t(c + 1)]), gap);
        };
        double x[8];
        if (printer_) {
            const double x0 = rowStart();
            x[0] = x0;
            x[1] = x0 + startOf(QStringLiteral("票据类型"));
            x[2] = x0 + startOf(QStringLiteral("入库编号"));
            x[3] = x0 + startOf(QStringLiteral("入库时间"));
            x[4] = x0 + startOf(QStringLiteral("编号范围"));
            x[5] = x0 + widthThrough(Heading, QStringLiteral("核销份数"));
            x[6] = x0 + startOf(QStringLiteral("开票份数"));
            x[7] = x0 + s_.TextWidth(Heading);
        } else {
            const QString c2 = QStringLiteral("序") + blanks(2) + QStringLiteral("票据类型") + blanks(10);
            const QString c3 = c2 + QStringLiteral("入库编号") + blanks(8);
            const QString c4 = c3 + QStringLiteral("入库时间") + blanks(6);
            const QString edge = c3 + QStringLiteral("入库时间") + blanks(7) + QStringLiteral("编号范围") + blanks(18) +
                                 QStringLiteral("核销份数") + blanks(1);
            const QString c6 = edge.chopped(1) + blanks(3) + QStringLiteral("开票份数");
            const QString c11 = c6 + blanks(10) + QStringLiteral("金额");
            const QString starts[8] = {QString(), QStringLiteral("序") + blanks(2), c2, c3, c4, edge, c6, c11};
            for (int c = 0; c < 8; ++c)
                x[c] = s_.TextWidth(starts[c]);
            // The preview's own columns reach past its page, which would
            // hide the counts and amounts: they close up to fit the page.
            const double need = x[7] + Draw::widestText(s_, texts[7]) + gap;
            if (need > s_.ScaleWidth())
                for (double& v : x)
                    v *= s_.ScaleWidth() / need;
        }
        const double countStart = boundary(x[4], x[5], 4);
        const Draw::Align amountAlign = printer_ ? Draw::Align::Right : Draw::Align::Left;
        const double amountStart = printer_ ? boundary(x[6], x[7], 6) : x[7];
        Columns cols{{{x[0], x[1]},
                      {x[1], x[2], Draw::Align::Left, Fit::Name},
                      {x[2], x[3]},
                      {x[3], x[4]},
                      {x[4], countStart},
                      {x[5], countStart, Draw::Align::Right},
                      {x[6], amountStart},
                      {x[7], printer_ ? amountStart : s_.ScaleWidth(), amountAlign}}};
        for (size_t c = 0; c < cols.size(); ++c)
            Draw::fitColumn(s_, cols[c], texts[c]);
        return cols;
    }

    void bookLine(const Columns& cols, const QStringList& b, double y)
    {
        for (int c = 0; c < 8; ++c)
            Draw::printInColumn(s_, cols[size_t(c)], y, cellText(b, c));
    }

    Draw::Surface& s_;
    Draw::Printer* printer_;
    const ListData& d_;
    double h_ = 0, hWhole_ = 0;
};

} // namespace

void drawListPreview(Draw::Surface& page, const ListData& d)
{
    ListWriter(page, nullptr, d).run();
}

void printList(Draw::Printer& p, const ListData& d)
{
    p.setScaleMode(Draw::vbTwips);
    ListWriter(p, &p, d).run();
}

} // namespace WriteOff
