#include "bills/writeoff/WriteOffList.h"

#include "platform/db/Money.h"
#include "platform/draw/Printer.h"
#include "shell/Helpers.h"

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

        at(0, y0, LabelLine);
        at(s_.TextWidth(QStringLiteral("核销部门：")), y0, d_.dept);
        at(widthThrough(LabelLine, QStringLiteral("核销人：")), y0, d_.person);
        at(widthThrough(LabelLine, QStringLiteral("核销日期：")), y0, d_.date);
        at(s_.TextWidth(LabelLine), y0, d_.number);
        s_.setCurrentY(y0 + h_);
        rule(s_.CurrentY() + h_ / 3);
        at(0, s_.CurrentY() + hWhole_ / 3, Heading);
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
            at(s_.TextWidth(Heading) - s_.TextWidth(total), yT, total);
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

    void bookLine(const QStringList& b, double y)
    {
        const QString amount = Money::parseLeading(b.value(7)).value_or(Money()).toString(2);
        if (printer_) {
            const double x0 = (s_.ScaleWidth() - s_.TextWidth(Heading)) / 2;
            at(x0, y, b.value(0));
            at(x0 + startOf(QStringLiteral("票据类型")), y, b.value(1));
            at(x0 + startOf(QStringLiteral("入库编号")), y, b.value(2));
            at(x0 + startOf(QStringLiteral("入库时间")), y, b.value(3));
            at(x0 + startOf(QStringLiteral("编号范围")), y, b.value(4));
            at(x0 + widthThrough(Heading, QStringLiteral("核销份数")) - s_.TextWidth(b.value(5)), y, b.value(5));
            at(x0 + startOf(QStringLiteral("开票份数")), y, b.value(6));
            at(x0 + s_.TextWidth(Heading) - s_.TextWidth(amount), y, amount);
            return;
        }
        const QString c2 = QStringLiteral("序") + blanks(2) + QStringLiteral("票据类型") + blanks(10);
        const QString c3 = c2 + QStringLiteral("入库编号") + blanks(8);
        const QString c4 = c3 + QStringLiteral("入库时间") + blanks(6);
        const QString edge = c3 + QStringLiteral("入库时间") + blanks(7) + QStringLiteral("编号范围") + blanks(18) +
                             QStringLiteral("核销份数") + blanks(1);
        const QString c6 = edge.chopped(1) + blanks(3) + QStringLiteral("开票份数");
        const QString c11 = c6 + blanks(10) + QStringLiteral("金额");
        at(0, y, b.value(0));
        at(s_.TextWidth(QStringLiteral("序") + blanks(2)), y, b.value(1));
        at(s_.TextWidth(c2), y, b.value(2));
        at(s_.TextWidth(c3), y, b.value(3));
        at(s_.TextWidth(c4), y, b.value(4));
        at(s_.TextWidth(edge) - s_.TextWidth(b.value(5)), y, b.value(5));
        at(s_.TextWidth(c6), y, b.value(6));
        at(s_.TextWidth(c11), y, amount);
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
