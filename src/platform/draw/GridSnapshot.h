#pragma once
// A list grid as a print reads it: its cells' texts, its columns' widths,
// left edges, alignments and merge flags, its rows' heights and its font.
// A screen makes it of its grid (Forms::snapshot, grid/Snapshot.h), so that
// the prints drawn from a list stand below the screens.

#include <QString>
#include <QStringList>
#include <vector>

namespace Draw {

struct GridSnapshot {
    // The grid's alignment codes a print tells apart.
    static constexpr int RightCenter = 7;

    struct Column {
        int width = 0; // twips; 0: hidden
        int left = 0;  // twips from the grid's left edge
        int alignment = 0;
        bool merged = false; // equal texts of neighbouring rows drawn as one
    };
    std::vector<Column> columns;
    std::vector<int> rowHeights; // twips
    // By row, then by column: every cell, the fixed ones too.
    std::vector<QStringList> texts;
    // The grid's font as prints take it: its family and its size in points.
    QString fontName;
    float fontSize = 0;

    int rows() const { return static_cast<int>(texts.size()); }
    int cols() const { return static_cast<int>(columns.size()); }
    const QString& text(int row, int col) const { return texts[static_cast<size_t>(row)].at(col); }
};

} // namespace Draw
