#pragma once
// The one rule every print fits its values by. A value's room runs from
// where it starts (right-aligned: ends) to the next value or ruled line,
// never past the page's printable edge, and the value keeps a gap of a
// quarter of its font's em free before that. A value that does not fit prints smaller, always on its one line:
// numbers (record, book, bill, voucher and card numbers, amounts, dates)
// stay whole; a name shrinks to two-thirds of its size and is then cut,
// ending in "…". No value prints below the readable size: a layout makes
// room for its values first. Only a print whose layout keeps every value
// whole however small (it declares so, PrintKind: the grid reports, the
// voucher sheets) shrinks them as far as they need. The values of one
// column on one page print at one size, the size its widest value needs.

#include "platform/draw/Surface.h"

namespace Draw {

enum class Fit {
    Number, // whole, as small as it needs down to the least size
    Name,   // down to two-thirds of its size, then cut with "…"
    Whole,  // any value, a name too, whole, down to the least size
};

// The smallest size a value of a print that keeps its values whole however
// small shrinks to, points: a value as wide as this still does not fit a
// room of (almost) nothing.
constexpr double SmallestFitSize = 0.01;
// Below this size, points, a printed value is hard to read: no fitted value
// prints smaller (a font already smaller keeps its size), unless its print
// keeps every value whole however small.
constexpr double ReadableSize = 5;

// The least size a value fitted on the surface prints at, points.
double leastFitSize(const Surface& s);

// The gap a value keeps before what follows: a quarter of the em of the
// surface's current font, in the surface's units.
double fitGap(const Surface& s);

// The size at which every one of a column's texts fits `room` less the
// gap, starting from the surface's current font (its size when all fit),
// in whole quarter points (below a point, in hundredths), never below the
// least size; a name column stops at two-thirds of the size.
double columnSize(const Surface& s, const QStringList& texts, double room, Fit fit);

// A value as it prints.
struct Fitted {
    QString text;    // whole; only a name too wide at its size is cut
                     // (a value too wide at the least size passes its room)
    double size = 0; // points
};

// One value fitted into `room`: at `size` when given (its column's size),
// else at the size it needs alone.
Fitted fitValue(const Surface& s, const QString& text, double room, Fit fit, double size = 0);

// A fitted value's width in the surface's units.
double fittedWidth(const Surface& s, const Fitted& value);

enum class Align { Left, Right };

// Prints a fitted value with its left end (right end) at x, on the line
// whose top is y in the surface's current font: a smaller text keeps that
// font's baseline. The current font size is kept.
void printFitted(Surface& s, double x, double y, const Fitted& value, Align align = Align::Left);

// Fits one value into `room` and prints it. The room ends at the page's
// printable edges (a right-aligned value ends at its right edge at the
// latest), as it does for a column's values.
void printWithin(Surface& s, double x, double y, const QString& text, double room, Fit fit, Align align = Align::Left);

// One column of a printed table: its values start at x (right-aligned:
// end there) and have their room up to `limit` on their other side.
struct Column {
    double x = 0;
    double limit = 0;
    Align align = Align::Left;
    Fit fit = Fit::Number;
    double size = 0; // the values' size on the page, from fitColumn
    double room() const { return align == Align::Right ? x - limit : limit - x; }
};

// Gives the column the size of its values on one page.
void fitColumn(const Surface& s, Column& column, const QStringList& texts);
// Prints one of the column's values on the line whose top is y.
void printInColumn(Surface& s, const Column& column, double y, const QString& text);

// The width of the widest text, in the surface's units.
double widestText(const Surface& s, const QStringList& texts);

// Where two neighbouring columns part that share the span from `left`
// (where the first one's values start) to `right` (where the second one's,
// right-aligned, end): the second keeps what its widest value and the gap
// need and the first the rest. When the span cannot hold both whole, the
// one that needs less keeps its need and the other takes the shrink, down
// to half the span.
double sharedBoundary(double left, double right, double widestLeft, double widestRight, double gap);

} // namespace Draw
