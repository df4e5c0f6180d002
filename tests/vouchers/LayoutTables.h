#pragma once
// The four layout tables as text, row by row, for comparing what a save
// stored, and the columns of the designer's grids that show them.

#include "ScreenTestCase.h"

#include <QString>
#include <QStringList>

namespace LayoutTables {

// The designer's grid columns by place; the last holds the row's ID.
constexpr int LineSerial = 0, LineX1 = 1, LineY1 = 2, LineX2 = 3, LineY2 = 4, LineWidth = 5, LineId = 6;
constexpr int TextSerial = 0, TextContent = 1, TextL = 2, TextT = 3, TextFont = 4, TextSize = 5, TextBold = 6,
              TextId = 7;
constexpr int FieldSerial = 0, FieldContent = 1, FieldL = 2, FieldT = 3, FieldW = 4, FieldRows = 5, FieldFont = 6,
              FieldSize = 7, FieldBold = 8, FieldId = 9;

inline const QString LinesDump =
    QStringLiteral("SELECT ID, 格式ID, X1, Y1, X2, Y2, W FROM 凭证自定义格式线 ORDER BY ID");
inline const QString TextsDump =
    QStringLiteral("SELECT ID, 格式ID, 内容, L, T, 字体, 字号, 粗体 FROM 凭证自定义格式文字 ORDER BY ID");
inline const QString FieldsDump =
    QStringLiteral("SELECT ID, 格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体 FROM 凭证自定义格式内容 ORDER BY ID");

inline QStringList allTables()
{
    using TestSupport::column;
    return column(QStringLiteral("SELECT ID, 格式代号, 格式名称, 高, 宽 FROM 凭证自定义格式 ORDER BY ID")) +
           column(LinesDump) + column(TextsDump) + column(FieldsDump);
}

} // namespace LayoutTables
