#include "bills/writeoff/WriteOffSheet.h"

#include "platform/draw/Fit.h"
#include "platform/draw/Printer.h"
#include "shell/Formats.h"

#include <algorithm>
#include <array>
#include <vector>

namespace WriteOff {

namespace {

const QString Title = QStringLiteral("票据核销清单");
const QString LastCaption = QStringLiteral("未收款金额合计");
const QString NumberCaption = QStringLiteral("  序 ");

// Nothing on the sheet is cut: every value shrinks as far as it needs.
using Draw::Fit;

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
        right_ = std::min(x_[11] + p_.TextWidth(LastCaption), p_.ScaleWidth());
        h_ = p_.TextHeight(headerText());
        hWhole_ = Draw::roundHalfEven(h_);
        indent_ = p_.TextWidth(QStringLiteral("  "));

        // Each header value ends before the next label starts.
        const QString header = headerText();
        auto widthUpTo = [&](const QString& label) { return p_.TextWidth(header.left(header.indexOf(label))); };
        at(0, y0, header);
        const double deptX = p_.TextWidth(QStringLiteral("  核销部门："));
        const double dateX = widthUpTo(QStringLiteral("日期：")) + p_.TextWidth(QStringLiteral("日期："));
        const double numberX = p_.TextWidth(header);
        Draw::printWithin(p_, deptX, y0, d_.department, widthUpTo(QStringLiteral("日期：")) - deptX, Fit::Whole);
        Draw::printWithin(p_, dateX, y0, d_.date.toString(QStringLiteral("yyyy/MM/dd")),
                          widthUpTo(QStringLiteral("编号：")) - dateX, Fit::Whole);
        Draw::printWithin(p_, numberX, y0, d_.number, p_.ScaleWidth() - numberX, Fit::Whole);
        p_.setCurrentY(y0 + h_);
        rule(p_.CurrentY() + h_ / 3);
        captions();

        // The body lines' tops and where pages break, laid out before they
        // print: one column on one page prints at one size.
        const double captionsHeight = 2 * (hWhole_ / 3) + h_;
        std::vector<double> tops;
        std::vector<size_t> pageStarts{0};
        for (double pen = p_.CurrentY(); tops.size() < d_.rows.size(); pen = tops.back() + h_) {
            double y = Draw::roundHalfEven(pen + h_ / 4);
            if (y + h_ > p_.ScaleHeight()) {
                if (!tops.empty())
                    pageStarts.push_back(tops.size());
                y = Draw::roundHalfEven(captionsHeight + h_ / 4);
            }
            tops.push_back(y);
        }
        Columns columns;
        for (size_t r = 0, page = 0; r < d_.rows.size(); ++r) {
            if (page < pageStarts.size() && pageStarts[page] == r) {
                if (page > 0) {
                    p_.NewPage();
                    captions();
                }
                const size_t end = page + 1 < pageStarts.size() ? pageStarts[page + 1] : d_.rows.size();
                columns = bodyColumns(r, end);
                ++page;
            }
            for (size_t c = 0; c < columns.size(); ++c)
                Draw::printInColumn(p_, columns[c], tops[r], c == 0 ? numberText(r) : d_.rows[r].value(int(c) - 1));
            p_.setCurrentY(tops[r] + h_);
        }

        room(h_ / 3);
        rule(p_.CurrentY() + h_ / 3);
        room(h_ / 4 + h_);
        const double yT = Draw::roundHalfEven(p_.CurrentY() + h_ / 4);
        for (int i = 6; i < 12; ++i)
            Draw::printWithin(p_, end(i), yT, d_.totals[i - 6], end(i) - end(i - 1), Fit::Whole, Draw::Align::Right);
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
    // The caption line and the rule under it. A caption wider than its
    // column, or than the page left for it, prints smaller.
    void captions()
    {
        const double yC = p_.CurrentY() + hWhole_ / 3;
        at(0, yC, NumberCaption);
        for (int i = 0; i < 12; ++i)
            Draw::printFitted(p_, x_[i], yC, caption(i));
        p_.setCurrentY(yC + h_);
        rule(p_.CurrentY() + hWhole_ / 3);
    }
    Draw::Fitted caption(int i) const
    {
        const double limit = std::min(i < 11 ? x_[i + 1] : p_.ScaleWidth(), p_.ScaleWidth());
        return Draw::fitValue(p_, d_.captions[i], limit - x_[i], Fit::Whole);
    }

    // Where the values under a right-aligned caption end: at the caption's
    // end as it prints.
    double end(int i) const { return x_[i] + Draw::fittedWidth(p_, caption(i)); }
    QString numberText(size_t row) const { return QStringLiteral(" ") + QString::number(row + 1); }

    // The numbering column and the twelve columns of the body lines
    // [first, end) on one page, each at one size: the first five start at
    // their captions, the others end with theirs; 份数 shares the span up
    // to its caption's end with the column before it.
    using Columns = std::array<Draw::Column, 13>;
    Columns bodyColumns(size_t first, size_t last) const
    {
        std::array<QStringList, 13> texts;
        for (size_t r = first; r < last; ++r) {
            texts[0] << numberText(r);
            for (int i = 0; i < 12; ++i)
                texts[size_t(i) + 1] << d_.rows[r].value(i);
        }
        Columns cols;
        cols[0] = {p_.TextWidth(QStringLiteral(" ")), x_[0], Draw::Align::Left, Fit::Whole};
        const double countStart = Draw::sharedBoundary(x_[4], end(5), Draw::widestText(p_, texts[5]),
                                                       Draw::widestText(p_, texts[6]), Draw::fitGap(p_));
        for (int i = 0; i < 12; ++i) {
            Draw::Column& c = cols[size_t(i) + 1];
            c.fit = Fit::Whole;
            if (i < 5) {
                c.x = x_[i];
                c.limit = i < 4 ? x_[i + 1] : countStart;
            } else {
                c.align = Draw::Align::Right;
                c.x = end(i);
                c.limit = i == 5 ? countStart : end(i - 1);
            }
        }
        for (size_t c = 0; c < cols.size(); ++c)
            Draw::fitColumn(p_, cols[c], texts[c]);
        return cols;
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
