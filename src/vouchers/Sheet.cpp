#include "vouchers/Sheet.h"

#include "platform/draw/Fit.h"
#include "shell/Formats.h"

#include <algorithm>
#include <cmath>

namespace Vouchers {

namespace {

constexpr double TwipsPerMm = 1440 / 25.4;
// A layout line's width is in screen pixels; paper gets the same width.
constexpr double TwipsPerLinePixel = 15;

PageLabel labelFrom(const QString& text, double left, double top, const QString& fontName, double size, bool bold)
{
    PageLabel l;
    l.tag = text;
    l.text = text;
    l.left = left;
    l.top = top;
    l.font = Draw::Font{fontName, size > 0 ? size : 9, bold};
    l.visible = true;
    return l;
}

// Prints a text with its top-left corner at (x, y); further lines of a
// text with line breaks start at x too.
void printAt(Draw::Surface& s, double x, double y, const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList parts = t.split(QLatin1Char('\n'));
    const double step = parts.size() > 1 ? s.TextHeight(QStringLiteral("高")) : 0;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        s.setCurrentX(x);
        s.setCurrentY(y + step * i);
        // With a line end: the position after the text is not needed, and
        // only a text that stays on its line is measured.
        s.Print(parts[i]);
    }
}

// Tags of the data fields that hold numbers (dates, numbers, counts, the
// amount in capitals): they shrink and are never cut.
bool numberField(const QString& tag)
{
    static const QStringList numbers{QStringLiteral("凭证日期"), QStringLiteral("凭证编号"),
                                     QStringLiteral("报销单号"), QStringLiteral("附件张数"),
                                     QStringLiteral("打印日期"), QStringLiteral("合计(大写)")};
    return numbers.contains(tag);
}

// A text with a line break prints as it stands; others are fitted into
// their room, at `size` when given (their column's).
void printFittedAt(Draw::Surface& s, double x, double y, const QString& text, double room, Draw::Fit fit,
                   double size = 0)
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        printAt(s, x, y, text);
    else
        Draw::printFitted(s, x, y, Draw::fitValue(s, text, room, fit, size));
}

} // namespace

Draw::Font VoucherSheet::pageFont()
{
    return Draw::Font{QStringLiteral("宋体"), 9, false};
}

double VoucherSheet::pageTextWidth(const QString& text)
{
    return Draw::textWidthTwips(pageFont(), text) / TwipsPerMm;
}

double VoucherSheet::pageTextHeight()
{
    return Draw::textHeightTwips(pageFont(), QStringLiteral("高")) / TwipsPerMm;
}

void VoucherSheet::load(const Layout& layout)
{
    pageWidth = layout.width;
    pageHeight = layout.height;
    lines = layout.lines;
    fixedTexts.clear();
    for (const LayoutText& t : layout.texts) {
        PageLabel l = labelFrom(t.text, t.left, t.top, t.fontName, t.fontSize, t.bold);
        if (variant_ == Variant::Receipt)
            l.tag.clear();
        fixedTexts.push_back(l);
    }
    fields.clear();
    for (const LayoutField& f : layout.fields) {
        PageLabel l = labelFrom(f.name, f.left, f.top, f.fontName, f.fontSize, f.bold);
        l.width = f.width;
        fields.push_back(l);
    }
    geometry = tableGeometry(lines);
    for (PageLabel& l : totals)
        l.font = pageFont();
    for (PageLabel& l : approval)
        l.font = pageFont();
    for (PageLabel* l :
         {&payeeCash1, &payeeCash2, &payeeUnit[0], &payeeUnit[1], &payeeUnit[2], &wholeTotals[0], &wholeTotals[1]})
        l->font = pageFont();
    loaded_ = true;
}

std::array<int, 3> VoucherSheet::amountColumns() const
{
    if (variant_ == Variant::Receipt)
        return {DebitCol, CreditCol, TotalCol};
    return {DebitCol, TaxCol, TotalCol};
}

bool VoucherSheet::hasEdges(int column, int row) const
{
    if (!geometry.hasColumn(column) || !geometry.hasRowEdge(row + 1))
        return false;
    // A row is usable only when its lower rule (its top for the last) is
    // not below the top of the capitals field: one reaching into the
    // totals band would print over the totals and the approvals.
    const double lower = geometry.Y(geometry.hasRowEdge(row + 2) ? row + 2 : row + 1);
    for (const PageLabel& f : fields)
        if (f.tag == QStringLiteral("合计(大写)") && lower > f.top)
            return false;
    return true;
}

TableCell& VoucherSheet::cellAt(int column, int row)
{
    std::vector<TableCell>& rows = cells_[column];
    if (static_cast<int>(rows.size()) < row)
        rows.resize(static_cast<size_t>(row));
    return rows[static_cast<size_t>(row - 1)];
}

const TableCell* VoucherSheet::cell(int column, int row) const
{
    auto it = cells_.find(column);
    if (it == cells_.end() || row < 1 || row > static_cast<int>(it->second.size()))
        return nullptr;
    return &it->second[static_cast<size_t>(row - 1)];
}

int VoucherSheet::cellRows(int column) const
{
    auto it = cells_.find(column);
    return it == cells_.end() ? 0 : static_cast<int>(it->second.size());
}

bool VoucherSheet::placeTextCell(int column, int row, const QString& text, double fieldSize)
{
    if (!hasEdges(column, row))
        return false;
    TableCell& c = cellAt(column, row);
    const double x = geometry.X(column);
    const double w = geometry.W(column);
    const double y = geometry.Y(row + 1);
    c.text = text;
    c.left = x + 1;
    c.width = w - 1.25;
    // The receipt measures its account codes with "款", a character of the
    // same width.
    const QString probe =
        variant_ == Variant::Receipt && column == AccountCodeCol ? QStringLiteral("款") : QStringLiteral("宽");
    const double h = pageTextHeight();
    c.twoLine = pageTextWidth(probe + text) > w;
    if (c.twoLine) {
        c.top = y + (variant_ == Variant::Receipt && column == AccountNameCol ? 0.3 : 0.5);
        c.height = 2 * h;
        c.fontSize = 9;
    } else {
        c.top = y + 2;
        c.height = h;
        c.fontSize = fieldSize > 0 ? fieldSize : 9;
    }
    c.visible = !text.trimmed().isEmpty();
    return true;
}

bool VoucherSheet::placeAmountCell(int column, int row, const QString& text, double fieldSize)
{
    if (!hasEdges(column, row))
        return false;
    TableCell& c = cellAt(column, row);
    c.text = text;
    c.left = geometry.X(column) + 1;
    c.top = geometry.Y(row + 1) + 2.25;
    c.width = geometry.W(column) - 1;
    c.height = pageTextHeight();
    c.fontSize = fieldSize > 0 ? fieldSize : 9;
    c.visible = true;
    return true;
}

bool VoucherSheet::placeTotal(int index, const QString& text, double top, double fieldSize)
{
    const int column = amountColumns()[static_cast<size_t>(index)];
    PageLabel& l = totals[static_cast<size_t>(index)];
    if (!geometry.hasColumn(column)) {
        l.visible = false;
        return false;
    }
    l.text = text;
    l.left = geometry.X(column) + 1;
    l.top = top;
    l.width = geometry.W(column) - 1;
    l.font = pageFont();
    l.font.size = fieldSize > 0 ? fieldSize : 9;
    l.visible = true;
    return true;
}

void VoucherSheet::clearCells()
{
    for (auto& [column, rows] : cells_)
        for (TableCell& c : rows)
            c.text.clear();
}

double VoucherSheet::labelRoom(const PageLabel& l) const
{
    const auto bottomOf = [](const PageLabel& o) { return o.top + Draw::lineHeightTwips(o.font) / TwipsPerMm; };
    const double bottom = bottomOf(l);
    double end = pageWidth;
    auto consider = [&](const PageLabel& o) {
        if (&o != &l && o.visible && o.left > l.left && o.top < bottom && l.top < bottomOf(o))
            end = std::min(end, o.left);
    };
    for (const std::vector<PageLabel>* labels : {&fixedTexts, &fields})
        for (const PageLabel& o : *labels)
            consider(o);
    for (const auto* labels : {&totals, &approval, &payeeUnit})
        for (const PageLabel& o : *labels)
            consider(o);
    for (const PageLabel* o : {&payeeCash1, &payeeCash2, &wholeTotals[0], &wholeTotals[1]})
        consider(*o);
    for (const LayoutLine& line : lines)
        if (line.x1 == line.x2 && line.x1 > l.left && std::min(line.y1, line.y2) < bottom &&
            l.top < std::max(line.y1, line.y2))
            end = std::min(end, line.x1);
    return end - l.left;
}

double VoucherSheet::capitalsRoom(const PageLabel& l) const
{
    if (l.width <= 0)
        return labelRoom(l);
    double end = l.left + l.width;
    const int first = amountColumns()[0];
    if (geometry.hasColumn(first) && geometry.X(first) > l.left)
        end = std::min(end, geometry.X(first));
    return end - l.left;
}

void VoucherSheet::printLabel(Draw::Surface& s, const PageLabel& l, LabelFit fit) const
{
    s.setFont(l.font);
    if (!l.visible)
        return;
    if (fit == LabelFit::AsDrawn) {
        printAt(s, l.left, l.top, l.text);
        return;
    }
    const double room = l.tag == QStringLiteral("合计(大写)") ? capitalsRoom(l) : labelRoom(l);
    printFittedAt(s, l.left, l.top, l.text, room, fit == LabelFit::Number ? Draw::Fit::Number : Draw::Fit::Name);
}

void VoucherSheet::renderTextCells(Draw::Surface& s) const
{
    // Text cells in their own font; one too wide for its column on this
    // device is split after k characters, the rest a line lower. Account
    // codes are numbers; the other texts names. The one-line cells of a
    // column, and its second lines, each print at one size.
    struct Line {
        QString text;
        double left = 0, top = 0, size = 0;
        enum Kind { Whole, First, Second } kind = Whole;
    };
    for (int column : {SummaryCol, AccountCodeCol, AccountNameCol}) {
        auto it = cells_.find(column);
        if (it == cells_.end())
            continue;
        const Draw::Fit fit = column == AccountCodeCol ? Draw::Fit::Number : Draw::Fit::Name;
        const double w = geometry.W(column);
        const double end = geometry.X(column) + w;
        std::vector<Line> printed;
        std::map<double, QStringList> oneLine, seconds; // by size
        for (size_t i = 0; i < it->second.size(); ++i) {
            const TableCell& c = it->second[i];
            const int row = static_cast<int>(i) + 1;
            if (!c.visible || c.text.isEmpty())
                continue;
            Draw::Font f = pageFont();
            f.size = c.fontSize;
            s.setFont(f);
            // Too wide from where it starts to the column's end.
            if (s.TextWidth(c.text) <= end - c.left) {
                printed.push_back({c.text, c.left, c.top, c.fontSize});
                oneLine[c.fontSize] << c.text;
                continue;
            }
            f.size = 9;
            s.setFont(f);
            const double average = s.TextWidth(c.text) / static_cast<double>(c.text.size());
            const qsizetype k = std::max<qsizetype>(1, static_cast<qsizetype>(Draw::roundHalfEven(w / average - 1)));
            double top = c.top + 0.5;
            double step = s.TextHeight(QStringLiteral("高"));
            if (geometry.hasRowEdge(row + 2)) {
                // The lines one em apart, their em squares centred in the
                // row with a quarter em free to its rules: the face's own
                // line height would take the second line over the lower
                // rule, and a row too low for two lines of size 9 takes
                // them smaller.
                const double rowTop = geometry.Y(row + 1);
                const double rowHeight = geometry.Y(row + 2) - rowTop;
                const double fits = rowHeight / 2.5 * TwipsPerMm / 20;
                f.size = std::clamp(std::floor(fits * 4) / 4, Draw::SmallestFitSize, 9.0);
                s.setFont(f);
                const double em = f.size * 20 / TwipsPerMm;
                step = em;
                top = rowTop + (rowHeight - 2 * em) / 2 + 0.88 * em - Draw::ascentTwips(f) / TwipsPerMm;
            }
            // The first line keeps its gap to the column's end; what it
            // cannot hold of its k characters moves to the second.
            const QString first = s.FittingText(c.text.left(k), end - c.left - Draw::fitGap(s));
            printed.push_back({first, c.left, top, f.size, Line::First});
            if (first.size() < c.text.size()) {
                printed.push_back({c.text.mid(first.size()), c.left, top + step, f.size, Line::Second});
                seconds[f.size] << printed.back().text;
            }
        }
        const double room = end - (geometry.X(column) + 1);
        auto sizesOf = [&](const std::map<double, QStringList>& lines) {
            std::map<double, double> sizes;
            for (const auto& [size, texts] : lines) {
                Draw::Font f = pageFont();
                f.size = size;
                s.setFont(f);
                sizes[size] = Draw::columnSize(s, texts, room, fit);
            }
            return sizes;
        };
        const std::map<double, double> oneLineSizes = sizesOf(oneLine), secondSizes = sizesOf(seconds);
        for (const Line& l : printed) {
            Draw::Font f = pageFont();
            f.size = l.size;
            s.setFont(f);
            // A split's first line fits as it is.
            const double size = l.kind == Line::First    ? l.size
                                : l.kind == Line::Second ? secondSizes.at(l.size)
                                                         : oneLineSizes.at(l.size);
            printFittedAt(s, l.left, l.top, l.text, room, fit, size);
        }
    }
}

void VoucherSheet::render(Draw::Surface& s) const
{
    // The layout's sizes are the users' own: its values are kept whole
    // however small they must print.
    static const Draw::PrintKind Reimbursement{QStringLiteral("付款凭证"), true};
    static const Draw::PrintKind Receipt{QStringLiteral("收款凭证"), true};
    s.declarePrint(variant_ == Variant::Receipt ? Receipt : Reimbursement);
    s.setScaleMode(Draw::vbMillimeters);
    // The layout's own texts print as drawn; the values are fitted.
    for (const PageLabel& l : fixedTexts)
        printLabel(s, l, LabelFit::AsDrawn);
    for (const PageLabel& l : fields)
        printLabel(s, l, numberField(l.tag) ? LabelFit::Number : LabelFit::Name);
    if (variant_ == Variant::Reimbursement)
        for (const PageLabel& l : approval)
            printLabel(s, l, LabelFit::Name);

    renderTextCells(s);

    // Amounts in their column's room, each column at one size.
    for (int column : amountColumns()) {
        auto it = cells_.find(column);
        if (it == cells_.end())
            continue;
        QStringList texts;
        double size = 0;
        for (const TableCell& c : it->second)
            if (c.visible && !c.text.isEmpty()) {
                texts << c.text;
                size = c.fontSize;
            }
        if (texts.isEmpty())
            continue;
        Draw::Font f = pageFont();
        f.size = size;
        s.setFont(f);
        Draw::Column amounts{geometry.X(column) + 1, geometry.X(column) + geometry.W(column)};
        Draw::fitColumn(s, amounts, texts);
        for (const TableCell& c : it->second) {
            if (!c.visible || c.text.isEmpty())
                continue;
            f.size = c.fontSize;
            s.setFont(f);
            amounts.x = c.left;
            Draw::printInColumn(s, amounts, c.top, c.text);
        }
    }

    for (const LayoutLine& l : lines) {
        s.setDrawWidthTwips(l.width * TwipsPerLinePixel);
        s.Line(l.x1, l.y1, l.x2, l.y2);
    }

    if (variant_ == Variant::Reimbursement) {
        if (payeeCash1.visible) {
            printLabel(s, payeeCash1, LabelFit::Name);
            printLabel(s, payeeCash2, LabelFit::Number);
        } else {
            printLabel(s, payeeUnit[0], LabelFit::Name);
            printLabel(s, payeeUnit[1], LabelFit::Number);
            printLabel(s, payeeUnit[2], LabelFit::Name);
        }
    }
    const std::array<int, 3> columns = amountColumns();
    for (size_t i = 0; i < totals.size(); ++i) {
        const PageLabel& l = totals[i];
        s.setFont(l.font);
        if (l.visible)
            Draw::printWithin(s, l.left, l.top, l.text, geometry.X(columns[i]) + geometry.W(columns[i]) - l.left,
                              Draw::Fit::Number);
    }
    if (variant_ == Variant::Receipt) {
        printLabel(s, wholeTotals[1], LabelFit::Number);
        printLabel(s, wholeTotals[0], LabelFit::Number);
    }
    if (variant_ == Variant::Reimbursement && !rowsBelow.empty()) {
        s.setFont(rowsBelowFont);
        for (size_t r = 0; r < rowsBelow.size(); ++r) {
            QString line;
            for (const QString& cellText : rowsBelow[r])
                line += cellText + QLatin1Char('\t');
            printAt(s, 10, pageHeight + 5.0 * static_cast<double>(r + 1), line);
        }
    }
}

QString standardAmount(const Money& m)
{
    QString plain = m.toString(2);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative)
        plain.remove(0, 1);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    QString whole = plain.left(dot);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + plain.mid(dot);
}

QString standardAmount(const std::optional<Money>& m)
{
    return m ? standardAmount(*m) : shownTotal(std::nullopt);
}

QString capitalsOf(const std::optional<Money>& total)
{
    return total ? Connection::MoneyToChinese(total->toString(2)) : shownTotal(std::nullopt);
}

} // namespace Vouchers
