/*
 * Decides which neighbouring cells draw as one, finds the rectangle a cell's merge covers, and
 * fits a cell's text to its room. baseH and baseV test two equal, non-empty neighbours in the same
 * part. mergesH and mergesV add the restrict modes by also requiring the merge in the row above or
 * the column to the left. hRun and span grow a run from these tests within given limits.
 * cellTextPlace uses mergedSpan to measure the width a text gets.
 */
#include "platform/grid/FlexGridPrivate.h"

#include <QFontMetricsF>

// Merge rules: which neighbouring cells draw as one, and the run a cell
// belongs to.

bool FlexGrid::Private::baseH(int r, int c) const
{
    // A cell with empty text never merges, even with an empty neighbour.
    return c + 1 < cols() && m->mergeRow(r) && sameColPart(c, c + 1) && !m->textEmpty(r, c) &&
           m->textsEqual(r, c, r, c + 1);
}

bool FlexGrid::Private::baseV(int r, int c) const
{
    return r + 1 < rows() && m->column(c).merge && sameRowPart(r, r + 1) && !m->textEmpty(r, c) &&
           m->textsEqual(r, c, r + 1, c);
}

bool FlexGrid::Private::mergesH(int r, int c) const
{
    if (mergeCells == flexMergeNever)
        return false;
    bool restricted = mergeCells == flexMergeRestrictRows || mergeCells == flexMergeRestrictAll;
    // The check upward stops at the first row of the cell's own part.
    int partStart = r < FR() ? 0 : FR();
    for (;;) {
        if (!baseH(r, c))
            return false;
        // In a restricted mode a cell merges right only if the cell above does too, repeated up to
        // the part's start or a row that doesn't merge. For example, if row 3's cells differ, row
        // 4's equal cells stay apart.
        if (!restricted || r - 1 < partStart || !m->mergeRow(r - 1))
            return true;
        --r;
    }
}

bool FlexGrid::Private::mergesV(int r, int c) const
{
    if (mergeCells == flexMergeNever)
        return false;
    bool restricted = mergeCells == flexMergeRestrictColumns || mergeCells == flexMergeRestrictAll;
    int partStart = c < FC() ? 0 : FC();
    for (;;) {
        if (!baseV(r, c))
            return false;
        if (!restricted || c - 1 < partStart || !m->column(c - 1).merge)
            return true;
        --c;
    }
}

std::pair<int, int> FlexGrid::Private::hRun(int r, int c, int cLo, int cHi) const
{
    int a = c, b = c;
    // mergesH(r, b) tests cell b with b+1, so each step checks the pair on the edge of the run.
    while (a - 1 >= cLo && mergesH(r, a - 1))
        --a;
    while (b + 1 <= cHi && mergesH(r, b))
        ++b;
    return {a, b};
}

FlexGrid::Span FlexGrid::Private::span(int r, int c, int rLo, int rHi, int cLo, int cHi) const
{
    Span s{r, r, c, c};
    if (!mergingActive())
        return s;
    auto [a, b] = hRun(r, c, cLo, cHi);
    // Rows join a horizontal run only when their own run has the same ends and every column in it
    // merges downward.
    if (b > a) {
        s.firstCol = a;
        s.lastCol = b;
        auto joinsNext = [&](int rr) {
            auto run = hRun(rr + 1, a, cLo, cHi);
            if (run.first != a || run.second != b)
                return false;
            for (int cc = a; cc <= b; ++cc)
                if (!mergesV(rr, cc))
                    return false;
            return true;
        };
        while (s.firstRow - 1 >= rLo && joinsNext(s.firstRow - 1))
            --s.firstRow;
        while (s.lastRow + 1 <= rHi && joinsNext(s.lastRow))
            ++s.lastRow;
        return s;
    }
    // A single cell grows upward or downward only through rows where hSingle holds for that cell.
    while (s.firstRow - 1 >= rLo && mergesV(s.firstRow - 1, c) && hSingle(s.firstRow - 1, c))
        --s.firstRow;
    while (s.lastRow + 1 <= rHi && mergesV(s.lastRow, c) && hSingle(s.lastRow + 1, c))
        ++s.lastRow;
    return s;
}

FlexGrid::Span FlexGrid::mergedSpan(int row, int col) const
{
    // Inside the grid, the whole grid bounds the search.
    if (!model_->contains(row, col))
        return Span{row, row, col, col};
    return d_->span(row, col, 0, Rows() - 1, 0, Cols() - 1);
}

QFont FlexGridParts::figureFont(const QFont& font, QStringView text, int room)
{
    // Shrinks by quarter points until the text fits or the next size would fall below 5. The last
    // size set is kept even if it still does not fit.
    constexpr double Least = 5;
    QFont shown = font;
    const auto fits = [&] { return QFontMetricsF(shown).horizontalAdvance(text.toString()) <= room; };
    for (double size = font.pointSizeF() - 0.25; size >= Least && !fits(); size -= 0.25)
        shown.setPointSizeF(size);
    return shown;
}

FlexGrid::TextPlace FlexGrid::cellTextPlace(int row, int col) const
{
    TextPlace place;
    place.font = font();
    if (!model_->contains(row, col))
        return place;
    const Span s = mergedSpan(row, col);
    int width = 0;
    for (int c = s.firstCol; c <= s.lastCol; ++c)
        width += d_->colPx(c);
    // The room is the merged columns' total width less both text margins, never below 0.
    place.room = std::max(0, width - TextMarginLeft - TextMarginRight);
    place.alignment =
        flexQtAlignment(model_->alignmentCode(s.firstRow, s.firstCol), model_->textView(s.firstRow, s.firstCol)) &
        Qt::AlignHorizontal_Mask;
    if (model_->format(s.firstRow, s.firstCol).flags & FlexGridModel::Format::Bold)
        place.font.setBold(true);
    const QStringView text = model_->textView(s.firstRow, s.firstCol);
    // Only single-line, unwrapped, right- or centre-aligned text is shrunk, as drawText does when
    // it paints.
    if (!WordWrap() && (place.alignment & (Qt::AlignRight | Qt::AlignHCenter)) && !text.contains(QLatin1Char('\n')))
        place.font = figureFont(place.font, text, place.room);
    return place;
}
