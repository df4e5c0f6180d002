#pragma once
// The long values every print is tried with: what a real office reaches at
// the edges, and what made printed values run into each other or lose
// characters.

#include "platform/grid/FlexGrid.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace TestSupport::LongValues {

// A 40-character department name.
inline QString department()
{
    return QString(36, QChar(0x534E)) + QStringLiteral("物业公司");
}
// A 25-character record number.
inline const QString RecordNumber = QStringLiteral("LY20261213-HUATING-000001");
// A 12-digit amount.
inline const QString Amount = QStringLiteral("740740734075.00");
// Rows of a long list.
constexpr int Rows = 30;

// Puts 30 rows of long values into a list grid under its header row, as
// the list's own query would: right-aligned columns get 12-digit amounts,
// the first column the row number, the others in turn the 40-character
// name and the 25-character number. The columns keep their widths.
inline void fillGrid(FlexGrid& g)
{
    std::vector<QStringList> rows;
    for (int r = 1; r <= Rows; ++r) {
        QStringList cells;
        for (int c = 0; c < g.Cols(); ++c)
            cells << (c == 0                                      ? QString::number(r)
                      : g.ColAlignment(c) == flexAlignRightCenter ? Amount
                      : c % 2                                     ? department()
                                                                  : RecordNumber);
        rows.push_back(cells);
    }
    g.setRows(Rows + 1);
    g.setRowTexts(1, rows);
}

} // namespace TestSupport::LongValues
