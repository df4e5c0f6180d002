#pragma once
// The four layout tables as text, row by row, for comparing what a save
// stored.

#include "ScreenTestCase.h"

#include <QString>
#include <QStringList>

namespace LayoutTables {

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
