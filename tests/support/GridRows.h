#pragma once
// A grid's rows as texts, for comparing what a list shows.

#include "platform/grid/FlexGrid.h"

#include <QList>
#include <QStringList>

namespace TestSupport {

// The first `count` columns, for gridRows.
inline QList<int> firstColumns(int count)
{
    QList<int> cols;
    for (int c = 0; c < count; ++c)
        cols << c;
    return cols;
}

// Each row of the grid from `firstRow` on as the texts of its cells in
// `cols` (every column when none is listed) joined by "|".
inline QStringList gridRows(const FlexGrid* g, const QList<int>& cols = {}, int firstRow = 1)
{
    const QList<int> read = cols.isEmpty() ? firstColumns(g->Cols()) : cols;
    QStringList rows;
    for (int r = firstRow; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c : read)
            cells << g->TextMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace TestSupport
