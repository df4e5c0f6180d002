#include "platform/draw/Fit.h"

#include <algorithm>
#include <cmath>

namespace Draw {

namespace {

const QString Ellipsis = QStringLiteral("…");

double unitOf(const Surface& s)
{
    return twipsPerUnit(s.ScaleMode());
}

// A text's width at a size, in the surface's units.
double widthAt(const Surface& s, const QString& text, double size)
{
    Font f = s.font();
    f.size = size;
    return textWidthTwips(f, text) / unitOf(s);
}

// The size at which a text `width` wide at `size` fits `room` (both in
// the surface's units), in whole quarter points, below a point in
// hundredths; `size` when it fits.
double sizeFor(double width, double size, double room)
{
    if (width <= room)
        return size;
    if (room <= 0)
        return SmallestFitSize;
    const double exact = size * room / width;
    const double steps = exact >= 1 ? 4 : 100;
    return std::max(SmallestFitSize, std::floor(exact * steps + 1e-9) / steps);
}

// The longest beginning of a text that, with "…" after it, fits `room` at
// `size`; blanks before the mark are dropped. Only "…" when no character
// fits with it, nothing when not even the mark does.
QString cutName(const Surface& s, const QString& text, double room, double size)
{
    const double mark = widthAt(s, Ellipsis, size);
    if (mark > room)
        return QString();
    qsizetype fits = 0, over = text.size();
    while (over - fits > 1) {
        const qsizetype mid = (fits + over) / 2;
        if (widthAt(s, text.left(mid), size) + mark <= room)
            fits = mid;
        else
            over = mid;
    }
    return text.left(fits).trimmed() + Ellipsis;
}

// A value's room ends at the printable edges: a right-aligned value ends
// at the right edge at the latest and starts at the left edge at the
// earliest, a left-aligned one ends at the right edge.
Column onPage(const Surface& s, Column c)
{
    const double width = s.ScaleWidth();
    if (c.align == Align::Right) {
        c.x = std::min(c.x, width);
        c.limit = std::max(c.limit, 0.0);
    } else {
        c.limit = std::min(c.limit, width);
    }
    return c;
}

} // namespace

double fitGap(const Surface& s)
{
    return s.FontSize() * 20 / 4 / unitOf(s);
}

double leastFitSize(const Surface& s)
{
    if (s.declaredPrint().wholeHoweverSmall)
        return SmallestFitSize;
    return std::min(s.FontSize(), ReadableSize);
}

double columnSize(const Surface& s, const QStringList& texts, double room, Fit fit)
{
    const double size = s.FontSize();
    const double free = room - fitGap(s);
    double smallest = size;
    for (const QString& t : texts)
        if (!t.isEmpty())
            smallest = std::min(smallest, sizeFor(s.TextWidth(t), size, free));
    if (fit == Fit::Name)
        smallest = std::max(smallest, size * 2 / 3);
    return std::max(smallest, leastFitSize(s));
}

Fitted fitValue(const Surface& s, const QString& text, double room, Fit fit, double size)
{
    Fitted v{text, size > 0 ? size : columnSize(s, {text}, room, fit)};
    if (fit == Fit::Name && widthAt(s, text, v.size) > room - fitGap(s))
        v.text = cutName(s, text, room - fitGap(s), v.size);
    return v;
}

double fittedWidth(const Surface& s, const Fitted& value)
{
    return widthAt(s, value.text, value.size);
}

void printFitted(Surface& s, double x, double y, const Fitted& value, Align align)
{
    const double size = s.FontSize();
    const Font full = s.font();
    s.setFontSize(value.size);
    // A smaller text keeps the line's baseline.
    const double lower = (ascentTwips(full) - ascentTwips(s.font())) / unitOf(s);
    s.setCurrentX(align == Align::Right ? x - s.TextWidth(value.text) : x);
    s.setCurrentY(y + lower);
    s.Print(value.text);
    s.setFontSize(size);
}

void printWithin(Surface& s, double x, double y, const QString& text, double room, Fit fit, Align align)
{
    const Column c = onPage(s, {x, align == Align::Right ? x - room : x + room, align, fit});
    printFitted(s, c.x, y, fitValue(s, text, c.room(), fit), align);
}

void fitColumn(const Surface& s, Column& column, const QStringList& texts)
{
    column.size = columnSize(s, texts, onPage(s, column).room(), column.fit);
}

void printInColumn(Surface& s, const Column& column, double y, const QString& text)
{
    const Column c = onPage(s, column);
    printFitted(s, c.x, y, fitValue(s, text, c.room(), c.fit, c.size), c.align);
}

double widestText(const Surface& s, const QStringList& texts)
{
    double widest = 0;
    for (const QString& t : texts)
        widest = std::max(widest, s.TextWidth(t));
    return widest;
}

double sharedBoundary(double left, double right, double widestLeft, double widestRight, double gap)
{
    const double span = right - left;
    const double needLeft = widestLeft + gap, needRight = widestRight + gap;
    if (needLeft + needRight <= span || span <= 0)
        return right - needRight;
    // The shorter keeps its size; the wider takes the shrink, and never
    // less room than the shorter.
    if (needRight <= needLeft)
        return right - std::min(needRight, span / 2);
    return left + std::min(needLeft, span / 2);
}

} // namespace Draw
