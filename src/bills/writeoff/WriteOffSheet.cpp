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
const Draw::PrintKind SheetPrint{QStringLiteral("核销处理单")};

// The sheet's columns: the first five left-aligned, the others right-aligned
// under their captions; 票据类型 is the one name.
constexpr int Columns = 12;
constexpr int TypeColumn = 1;
constexpr int FirstRight = 5;

using Draw::Fit;

QString headerText()
{
    return QStringLiteral("  核销部门：") + QString(76, QLatin1Char(' ')) + QStringLiteral("日期：") +
           QString(34, QLatin1Char(' ')) + QStringLiteral("编号：");
}

// The columns [first, last] printed side by side on the sheet's pages,
// moved `shift` twips left of their places on the sheet.
struct ColumnRun {
    int first = 0, last = Columns - 1;
    double shift = 0;
    bool holds(int i) const { return i >= first && i <= last; }
};

class SheetWriter {
public:
    SheetWriter(Draw::Printer& p, const SheetData& d) : p_(p), d_(d)
    {
        for (int i = 0; i < Columns; ++i)
            x_[i] = d.columnLefts[i] + 100 + 95 * i;
    }

    void run()
    {
        p_.declarePrint(SheetPrint);
        p_.setOrientation(Draw::vbPRORLandscape);
        p_.setScaleMode(Draw::vbTwips);
        p_.setFontName(QStringLiteral("宋体"));
        p_.setFontSize(9);
        h_ = p_.TextHeight(headerText());
        hWhole_ = Draw::roundHalfEven(h_);
        indent_ = p_.TextWidth(QStringLiteral("  "));
        layOut();

        p_.setFontSize(18);
        const ColumnRun& first = runs_.front();
        const double tableEnd =
            x_[first.last] + p_.TextWidth(first.last == Columns - 1 ? LastCaption : d_.captions[first.last]);
        p_.setCurrentX((tableEnd - p_.TextWidth(Title)) / 2);
        p_.setCurrentY(0);
        p_.Print(Title);
        p_.Print();
        const double y0 = Draw::roundHalfEven(p_.CurrentY());
        p_.setFontSize(9);

        // Each header value ends before the next label starts.
        const QString header = headerText();
        auto widthUpTo = [&](const QString& label) { return p_.TextWidth(header.left(header.indexOf(label))); };
        at(0, y0, header);
        const double deptX = p_.TextWidth(QStringLiteral("  核销部门："));
        const double dateX = widthUpTo(QStringLiteral("日期：")) + p_.TextWidth(QStringLiteral("日期："));
        const double numberX = p_.TextWidth(header);
        Draw::printWithin(p_, deptX, y0, d_.department, widthUpTo(QStringLiteral("日期：")) - deptX, Fit::Name);
        Draw::printWithin(p_, dateX, y0, d_.date.toString(QStringLiteral("yyyy/MM/dd")),
                          widthUpTo(QStringLiteral("编号：")) - dateX, Fit::Number);
        Draw::printWithin(p_, numberX, y0, d_.number, p_.ScaleWidth() - numberX, Fit::Number);
        p_.setCurrentY(y0 + h_);

        for (size_t k = 0; k < runs_.size(); ++k) {
            run_ = runs_[k];
            if (k > 0)
                p_.NewPage();
            else
                rule(p_.CurrentY() + h_ / 3);
            table();
        }
        room(h_ / 4 + h_);
        const double yF = Draw::roundHalfEven(p_.CurrentY() + h_ / 4);
        at((p_.ScaleWidth() - p_.TextWidth(NumberCaption)) / 2, yF,
           QStringLiteral("打印日期 ") + Shell::shortDate(d_.printed) + QString(24, QLatin1Char(' ')) +
               QStringLiteral("签字："));
        p_.EndDoc();
    }

private:
    // Where the columns print. Only where the sheet is wider than its page
    // does 票据类型 give way to the figures after it, down to the room its
    // caption needs (its names then shrink to two-thirds and are cut); the
    // columns that still pass the page continue on pages of their own,
    // each run starting where the first column does, the numbers of the
    // lines repeated. A column stays on the page where its caption does at
    // two-thirds of its size and its values at the readable size.
    void layOut()
    {
        const double W = p_.ScaleWidth();
        const double gap = Draw::fitGap(p_);
        const double least = Draw::ReadableSize / p_.FontSize();
        double values[Columns];
        for (int i = 0; i < Columns; ++i) {
            QStringList texts;
            for (const QStringList& r : d_.rows)
                texts << r.value(i);
            values[i] = Draw::widestText(p_, texts);
            widest_[i] = std::max(values[i], p_.TextWidth(d_.captions[i]));
        }
        const double excess = x_[Columns - 1] + p_.TextWidth(LastCaption) - W;
        if (excess > 0) {
            const double typeRoom = x_[TypeColumn + 1] - x_[TypeColumn];
            const double give = std::min(excess, typeRoom - p_.TextWidth(d_.captions[TypeColumn]) - gap);
            if (give > 0) {
                for (int i = TypeColumn + 1; i < Columns; ++i)
                    x_[i] -= give;
                typeGivesWay_ = true;
            }
        }
        // A column's reach: a left-aligned one from its start over its
        // widest text, a right-aligned one back from its caption's end; and
        // the least it needs on a page.
        auto start = [&](int i) { return i < FirstRight ? x_[i] : captionEnd(i) - widest_[i] - gap; };
        auto leastEnd = [&](int i) {
            const double caption = x_[i] + p_.TextWidth(d_.captions[i]) * 2 / 3;
            return i < FirstRight ? std::max(caption, x_[i] + values[i] * least + gap) : caption;
        };
        for (int first = 0; first < Columns;) {
            ColumnRun r;
            r.first = first;
            r.shift = first == 0 ? 0 : start(first) - x_[0];
            r.last = first;
            while (r.last + 1 < Columns && leastEnd(r.last + 1) - r.shift <= W)
                ++r.last;
            runs_.push_back(r);
            first = r.last + 1;
        }
    }
    double captionEnd(int i) const { return x_[i] + p_.TextWidth(d_.captions[i]); }

    // The place of column i in the run being printed.
    double x(int i) const { return x_[i] - run_.shift; }
    // Where the run's table ends: its rules' right end.
    double tableEnd() const
    {
        const int i = run_.last;
        const double end = i == Columns - 1  ? x(i) + p_.TextWidth(LastCaption)
                           : i >= FirstRight ? this->end(i)
                                             : x(i) + widest_[i] + Draw::fitGap(p_);
        return std::min(end, p_.ScaleWidth());
    }

    // The captions, the body lines on as many pages as they take (the
    // captions again on each), and the totals between the closing rules.
    void table()
    {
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
        std::vector<Draw::Column> columns;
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
            Draw::printInColumn(p_, columns[0], tops[r], numberText(r));
            for (int i = run_.first; i <= run_.last; ++i)
                Draw::printInColumn(p_, columns[size_t(i - run_.first) + 1], tops[r], d_.rows[r].value(i));
            p_.setCurrentY(tops[r] + h_);
        }

        room(h_ / 3);
        rule(p_.CurrentY() + h_ / 3);
        room(h_ / 4 + h_);
        const double yT = Draw::roundHalfEven(p_.CurrentY() + h_ / 4);
        for (int i = std::max(6, run_.first); i <= run_.last; ++i)
            Draw::printWithin(p_, end(i), yT, d_.totals[size_t(i) - 6], end(i) - rightLimit(i), Fit::Number,
                              Draw::Align::Right);
        p_.setCurrentX(0);
        p_.setCurrentY(yT + h_);
        room(h_ / 3);
        rule(p_.CurrentY() + h_ / 3);
    }

    void at(double x, double y, const QString& text)
    {
        p_.setCurrentX(x);
        p_.setCurrentY(y);
        p_.Print(text);
    }
    void rule(double y) { p_.Line(indent_, y, tableEnd(), y); }
    // A new page when `needed` below the current position passes the bottom.
    void room(double needed)
    {
        if (p_.CurrentY() + needed > p_.ScaleHeight())
            p_.NewPage();
    }
    // The caption line and the rule under it. Every caption prints whole;
    // one wider than its column, or than the page left for it, smaller.
    void captions()
    {
        const double yC = p_.CurrentY() + hWhole_ / 3;
        at(0, yC, NumberCaption);
        for (int i = run_.first; i <= run_.last; ++i)
            Draw::printFitted(p_, x(i), yC, caption(i));
        p_.setCurrentY(yC + h_);
        rule(p_.CurrentY() + hWhole_ / 3);
    }
    Draw::Fitted caption(int i) const
    {
        const double limit = std::min(i < run_.last ? x(i + 1) : p_.ScaleWidth(), p_.ScaleWidth());
        return Draw::fitValue(p_, d_.captions[i], limit - x(i), Fit::Whole);
    }

    // Where the values under a right-aligned caption end: at the caption's
    // end as it prints.
    double end(int i) const { return x(i) + Draw::fittedWidth(p_, caption(i)); }
    // How far left a right-aligned column's values reach: to the end of the
    // column before it, or to where the run's columns start.
    double rightLimit(int i) const { return run_.holds(i - 1) && i - 1 >= FirstRight ? end(i - 1) : x_[0]; }
    QString numberText(size_t row) const { return QStringLiteral(" ") + QString::number(row + 1); }

    // The numbering column and the run's columns of the body lines
    // [first, end) on one page, each at one size: the left-aligned ones
    // start at their captions, the others end with theirs; 份数 shares the
    // span up to its caption's end with the column before it.
    std::vector<Draw::Column> bodyColumns(size_t first, size_t last) const
    {
        std::array<QStringList, Columns + 1> texts;
        for (size_t r = first; r < last; ++r) {
            texts[0] << numberText(r);
            for (int i = 0; i < Columns; ++i)
                texts[size_t(i) + 1] << d_.rows[r].value(i);
        }
        std::vector<Draw::Column> cols{{p_.TextWidth(QStringLiteral(" ")), x_[0], Draw::Align::Left, Fit::Number}};
        const int count = FirstRight;
        const bool shared = run_.holds(count - 1) && run_.holds(count);
        const double countStart =
            shared ? Draw::sharedBoundary(x(count - 1), end(count), Draw::widestText(p_, texts[count]),
                                          Draw::widestText(p_, texts[count + 1]), Draw::fitGap(p_))
                   : 0;
        for (int i = run_.first; i <= run_.last; ++i) {
            Draw::Column c;
            c.fit = i != TypeColumn ? Fit::Number : typeGivesWay_ ? Fit::Name : Fit::Whole;
            if (i < FirstRight) {
                c.x = x(i);
                c.limit = i == run_.last ? p_.ScaleWidth() : i + 1 == count ? countStart : x(i + 1);
            } else {
                c.align = Draw::Align::Right;
                c.x = end(i);
                c.limit = i == count && shared ? countStart : rightLimit(i);
            }
            cols.push_back(c);
        }
        for (size_t c = 0; c < cols.size(); ++c)
            Draw::fitColumn(p_, cols[c], texts[c == 0 ? 0 : size_t(run_.first) + c]);
        return cols;
    }

    Draw::Printer& p_;
    const SheetData& d_;
    double x_[Columns];
    double widest_[Columns] = {};
    bool typeGivesWay_ = false;
    std::vector<ColumnRun> runs_;
    ColumnRun run_;
    double h_ = 0, hWhole_ = 0, indent_ = 0;
};

} // namespace

void printSheet(Draw::Printer& p, const SheetData& d)
{
    SheetWriter(p, d).run();
}

} // namespace WriteOff
