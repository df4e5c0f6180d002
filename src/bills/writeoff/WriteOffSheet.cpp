#include "bills/writeoff/WriteOffSheet.h"

#include "platform/draw/Printer.h"
#include "shell/Helpers.h"

namespace WriteOff {

namespace {

const QString Title = QStringLiteral("票据核销清单");
const QString LastCaption = QStringLiteral("未收款金额合计");
const QString NumberCaption = QStringLiteral("  序 ");

QString headerText()
{
    return QStringLiteral("  核销部门：") + QString(76, QLatin1Char(' ')) + QStringLiteral("日期：") +
           QString(34, QLatin1Char(' ')) + QStringLiteral("编号：");
}

class SheetWriter {
public:
    SheetWriter(Draw::Printer& p, const SheetData& d) : p_(p), d_(d)
    {
        for (int i = 0; i < 12; ++i)
            x_[i] = d.columnLefts[i] + 100 + 95 * i;
    }

    void run()
    {
        p_.setOrientation(Draw::vbPRORLandscape);
        p_.setScaleMode(Draw::vbTwips);
        p_.setFontName(QStringLiteral("宋体"));
        p_.setFontSize(18);
        p_.setCurrentX((x_[11] + p_.TextWidth(LastCaption) - p_.TextWidth(Title)) / 2);
        p_.setCurrentY(0);
        p_.Print(Title);
        p_.Print();
        const double y0 = Draw::roundHalfEven(p_.CurrentY());
        p_.setFontSize(9);
        right_ = x_[11] + p_.TextWidth(LastCaption);
        h_ = p_.TextHeight(headerText());
        hWhole_ = Draw::roundHalfEven(h_);
        indent_ = p_.TextWidth(QStringLiteral("  "));

        at(0, y0, headerText());
        at(p_.TextWidth(QStringLiteral("  核销部门：")), y0, d_.department);
        const QString header = headerText();
        at(p_.TextWidth(header.left(header.indexOf(QStringLiteral("日期：")) + 3)), y0,
           d_.date.toString(QStringLiteral("yyyy/MM/dd")));
        at(p_.TextWidth(header), y0, d_.number);
        p_.setCurrentY(y0 + h_);
        rule(p_.CurrentY() + h_ / 3);
        captions();

        int n = 1;
        for (const QStringList& row : d_.rows) {
            double y = Draw::roundHalfEven(p_.CurrentY() + h_ / 4);
            if (y + h_ > p_.ScaleHeight()) {
                p_.NewPage();
                captions();
                y = Draw::roundHalfEven(p_.CurrentY() + h_ / 4);
            }
            at(p_.TextWidth(QStringLiteral(" ")), y, QStringLiteral(" ") + QString::number(n++));
            for (int i = 0; i < 12; ++i) {
                const QString t = row.value(i);
                at(i < 5 ? x_[i] : x_[i] + p_.TextWidth(d_.captions[i]) - p_.TextWidth(t), y, t);
            }
            p_.setCurrentY(y + h_);
        }

        room(h_ / 3);
        rule(p_.CurrentY() + h_ / 3);
        room(h_ / 4 + h_);
        const double yT = Draw::roundHalfEven(p_.CurrentY() + h_ / 4);
        for (int i = 6; i < 12; ++i) {
            const QString& t = d_.totals[i - 6];
            if (!t.isEmpty())
                at(x_[i] + p_.TextWidth(d_.captions[i]) - p_.TextWidth(t), yT, t);
        }
        p_.setCurrentX(0);
        p_.setCurrentY(yT + h_);
        room(h_ / 3);
        rule(p_.CurrentY() + h_ / 3);
        room(h_ / 4 + h_);
        const double yF = Draw::roundHalfEven(p_.CurrentY() + h_ / 4);
        at((p_.ScaleWidth() - p_.TextWidth(NumberCaption)) / 2, yF,
           QStringLiteral("打印日期 ") + Shell::shortDate(d_.printed) + QString(24, QLatin1Char(' ')) +
               QStringLiteral("签字："));
        p_.EndDoc();
    }

private:
    void at(double x, double y, const QString& text)
    {
        p_.setCurrentX(x);
        p_.setCurrentY(y);
        p_.Print(text);
    }
    void rule(double y) { p_.Line(indent_, y, right_, y); }
    // A new page when `needed` below the current position passes the bottom.
    void room(double needed)
    {
        if (p_.CurrentY() + needed > p_.ScaleHeight())
            p_.NewPage();
    }
    // The caption line and the rule under it.
    void captions()
    {
        const double yC = p_.CurrentY() + hWhole_ / 3;
        at(0, yC, NumberCaption);
        for (int i = 0; i < 12; ++i)
            at(x_[i], yC, d_.captions[i]);
        rule(p_.CurrentY() + hWhole_ / 3);
    }

    Draw::Printer& p_;
    const SheetData& d_;
    double x_[12];
    double right_ = 0, h_ = 0, hWhole_ = 0, indent_ = 0;
};

} // namespace

void printSheet(Draw::Printer& p, const SheetData& d)
{
    SheetWriter(p, d).run();
}

} // namespace WriteOff
