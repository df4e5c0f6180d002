#include "bills/writeoff/WriteOffList.h"

#include "platform/db/Money.h"
#include "platform/draw/Printer.h"
#include "shell/Helpers.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace WriteOff {

namespace {

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

const QString LabelLine = QStringLiteral("核销部门：") + blanks(32) + QStringLiteral("核销人：") + blanks(9) +
                          QStringLiteral("核销日期：") + blanks(15) + QStringLiteral("编号：");
const QString Heading = QStringLiteral("序") + blanks(2) + QStringLiteral("票据类型") + blanks(7) +
                        QStringLiteral("入库编号") + blanks(3) + QStringLiteral("入库时间") + blanks(3) +
                        QStringLiteral("编号范围") + blanks(12) + QStringLiteral("核销份数") + blanks(2) +
                        QStringLiteral("开票份数") + blanks(9) + QStringLiteral("金额");
constexpr int LinesPerPage = 50;

class ListWriter {
public:
    ListWriter(Draw::Surface& s, Draw::Printer* printer, const ListData& d) : s_(s), printer_(printer), d_(d) {}

    void run()
    {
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
        const double labelX = std::max(0.0, std::min(x0, W - s_.TextWidth(LabelLine) - s_.TextWidth(d_.number)));

        at(labelX, y0, LabelLine);
        // Each value ends before the next label starts.
        auto labelStart = [&](const QString& label) {
            return labelX + s_.TextWidth(LabelLine.left(LabelLine.indexOf(label)));
        };
        const double deptX = labelX + s_.TextWidth(QStringLiteral("核销部门："));
        const double personX = labelX + widthThrough(LabelLine, QStringLiteral("核销人："));
        const double dateX = labelX + widthThrough(LabelLine, QStringLiteral("核销日期："));
        const double numberX = labelX + s_.TextWidth(LabelLine);
        within(deptX, y0, d_.dept, labelStart(QStringLiteral("核销人：")) - deptX);
        within(personX, y0, d_.person, labelStart(QStringLiteral("核销日期：")) - personX);
        within(dateX, y0, d_.date, labelStart(QStringLiteral("编号：")) - dateX);
        within(numberX, y0, d_.number, W - numberX);
        s_.setCurrentY(y0 + h_);
        rule(s_.CurrentY() + h_ / 3);
        at(x0, s_.CurrentY() + hWhole_ / 3, Heading);
        rule(s_.CurrentY() + hWhole_ / 3);
        s_.Print();

        int n = 0;
        for (const QStringList& book : d_.books) {
            double y = Draw::roundHalfEven(s_.CurrentY() + h_ / 4);
            if (printer_ && y + h_ > s_.ScaleHeight()) {
                printer_->NewPage();
                y = Draw::roundHalfEven(h_ / 4);
            }
            bookLine(book, y);
            s_.setCurrentY(y + h_);
            if (printer_ && ++n % LinesPerPage == 0) {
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
            at(x0 + s_.TextWidth(Heading) - s_.TextWidth(total), yT, total);
        } else {
            const double end =
                s_.TextWidth(QStringLiteral("序") + blanks(2) + QStringLiteral("票据类型") + blanks(11) +
                             QStringLiteral("入库编号") + blanks(8) + QStringLiteral("入库时间") + blanks(7) +
                             QStringLiteral("编号范围") + blanks(18) + QStringLiteral("份数") + blanks(10) +
                             QStringLiteral("开票份数") + blanks(8) + QStringLiteral("金额"));
            at(end - s_.TextWidth(QStringLiteral("合计") + blanks(31) + d_.total), yT, total);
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
    void within(double x, double y, const QString& text, double room) { Draw::printWithin(s_, x, y, text, room); }
    // A line's cells, left to right at their places; each text ends before
    // the next cell's starts.
    void cells(double y, const std::vector<std::pair<double, QString>>& line)
    {
        for (size_t i = 0; i < line.size(); ++i) {
            const double end = i + 1 < line.size() ? line[i + 1].first : std::numeric_limits<double>::max();
            within(line[i].first, y, line[i].second, end - line[i].first);
        }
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

    void bookLine(const QStringList& b, double y)
    {
        const QString amount = Money::parseLeading(b.value(7)).value_or(Money()).toString(2);
        if (printer_) {
            const double x0 = rowStart();
            cells(y, {{x0, b.value(0)},
                      {x0 + startOf(QStringLiteral("票据类型")), b.value(1)},
                      {x0 + startOf(QStringLiteral("入库编号")), b.value(2)},
                      {x0 + startOf(QStringLiteral("入库时间")), b.value(3)},
                      {x0 + startOf(QStringLiteral("编号范围")), b.value(4)},
                      {x0 + widthThrough(Heading, QStringLiteral("核销份数")) - s_.TextWidth(b.value(5)), b.value(5)},
                      {x0 + startOf(QStringLiteral("开票份数")), b.value(6)},
                      {x0 + s_.TextWidth(Heading) - s_.TextWidth(amount), amount}});
            return;
        }
        const QString c2 = QStringLiteral("序") + blanks(2) + QStringLiteral("票据类型") + blanks(10);
        const QString c3 = c2 + QStringLiteral("入库编号") + blanks(8);
        const QString c4 = c3 + QStringLiteral("入库时间") + blanks(6);
        const QString edge = c3 + QStringLiteral("入库时间") + blanks(7) + QStringLiteral("编号范围") + blanks(18) +
                             QStringLiteral("核销份数") + blanks(1);
        const QString c6 = edge.chopped(1) + blanks(3) + QStringLiteral("开票份数");
        const QString c11 = c6 + blanks(10) + QStringLiteral("金额");
        cells(y, {{0, b.value(0)},
                  {s_.TextWidth(QStringLiteral("序") + blanks(2)), b.value(1)},
                  {s_.TextWidth(c2), b.value(2)},
                  {s_.TextWidth(c3), b.value(3)},
                  {s_.TextWidth(c4), b.value(4)},
                  {s_.TextWidth(edge) - s_.TextWidth(b.value(5)), b.value(5)},
                  {s_.TextWidth(c6), b.value(6)},
                  {s_.TextWidth(c11), amount}});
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
