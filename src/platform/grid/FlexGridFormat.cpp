/*
 * Turns a format string into the grid's captions, widths and alignments. The text before the first
 * semicolon holds column captions and the text after it holds row captions, each list split on
 * '|'. Column captions go into row 0 and set each column's width from the caption's measured text.
 * A leading '<', '^' or '>' also sets that column's alignment and its fixed alignment. Row
 * captions go into column 0, which takes the widest row caption's width; FormatString returns the
 * string as it was given.
 */
#include "platform/grid/FlexGridPrivate.h"

#include <QFontMetrics>

// The format string: captions, alignment marks and widths in one text.

namespace {

struct Caption {
    QString text; // as written, padding blanks included
    // Stays -1 when the segment has no alignment mark.
    int align = -1;
};

Caption readCaption(const QString& segment)
{
    Caption c{segment};
    if (!segment.isEmpty()) {
        switch (segment.at(0).unicode()) {
        case '<':
            c.align = flexAlignLeftCenter;
            break;
        case '^':
            c.align = flexAlignCenterCenter;
            break;
        case '>':
            c.align = flexAlignRightCenter;
            break;
        }
        if (c.align >= 0)
            c.text = segment.mid(1);
    }
    return c;
}

} // namespace

QString FlexGrid::FormatString() const
{
    return d_->formatString;
}

int FlexGrid::captionTwips(const QString& caption) const
{
    // Measures in pixels with the widget's font, adds 8 pixels of room, then converts to twips.
    return toTwips(QFontMetrics(font()).horizontalAdvance(caption) + 8);
}

void FlexGrid::setFormatString(const QString& format)
{
    d_->formatString = format;
    // An empty format is stored but leaves cells, sizes and widths as they are.
    if (format.isEmpty())
        return;
    const qsizetype semicolon = format.indexOf(QLatin1Char(';'));
    const QString colPart = semicolon < 0 ? format : format.left(semicolon);
    const QString rowPart = semicolon < 0 ? QString() : format.mid(semicolon + 1);
    const QStringList cols = colPart.isEmpty() ? QStringList() : colPart.split(QLatin1Char('|'));
    const QStringList rows = rowPart.isEmpty() ? QStringList() : rowPart.split(QLatin1Char('|'));

    // Room for every caption; the header row and column exist.
    if (Cols() < std::max<qsizetype>(cols.size(), rows.isEmpty() ? 0 : 1))
        setCols(int(std::max<qsizetype>(cols.size(), 1)));
    if (Rows() < std::max<qsizetype>(rows.size(), cols.isEmpty() ? 0 : 1))
        setRows(int(std::max<qsizetype>(rows.size(), 1)));

    auto widthOf = [this](const QString& text) { return captionTwips(text); };
    for (int c = 0; c < cols.size(); ++c) {
        const Caption cap = readCaption(cols[c]);
        setTextMatrix(0, c, cap.text.trimmed());
        // Width comes from the untrimmed text, so padding blanks widen the column even though the
        // cell shows trimmed text.
        setColWidth(c, widthOf(cap.text));
        if (cap.align >= 0) {
            setColAlignment(c, cap.align);
            setFixedAlignment(c, cap.align);
        }
    }
    if (!rows.isEmpty()) {
        int widest = 0;
        for (int r = 0; r < rows.size(); ++r) {
            // Row 0's caption goes into cell (0,0), which the first column caption also wrote, and
            // this later write is the one kept.
            setTextMatrix(r, 0, rows[r].trimmed());
            widest = std::max(widest, widthOf(rows[r]));
        }
        // This replaces any width the first column caption gave column 0.
        setColWidth(0, widest);
    }
}
