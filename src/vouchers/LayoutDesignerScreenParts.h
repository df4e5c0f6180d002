#pragma once
// What the layout designer's files share: the panel's, viewport's and
// bars' measures, millimetres on the page, and the field colours.

#include "vouchers/LayoutDesigner.h"

#include <QColor>
#include <QString>
#include <cmath>

namespace LayoutDesignerParts {

const QString SystemTitle = QStringLiteral("系统提示");
constexpr double PixelsPerMm = 96 / 25.4;
// The grids are wide enough for their columns whole beside the vertical
// scroll bar: the field grid's ten columns with the longest field name;
// the frames and the panel hold them.
constexpr int GridTwips = 5490;
constexpr int FrameTwips = GridTwips + 130;
constexpr int PanelTwips = 480 + FrameTwips + 140;
constexpr int ScrollBarTwips = 255;
constexpr int ButtonBarTwips = 600;
constexpr int CellButtonTwips = 285;
// More drawing-grid lines than pixels on any page draw nothing useful.
constexpr int MostGridLines = 4000;

const QColor FieldText(0, 0, 255);
const QColor FieldBack(0xD8, 0xE0, 0xF0);

// Millimetres on the page as pixels, and back.
inline int px(double mm)
{
    return static_cast<int>(std::lround(mm * PixelsPerMm));
}

inline double mmOf(int pixels)
{
    return pixels / PixelsPerMm;
}

// The tab of an item kind's table.
inline QString tabName(Vouchers::ItemKind kind)
{
    switch (kind) {
    case Vouchers::ItemKind::Line:
        return QStringLiteral("画线");
    case Vouchers::ItemKind::Text:
        return QStringLiteral("文字");
    case Vouchers::ItemKind::Field:
        break;
    }
    return QStringLiteral("凭证内容");
}

} // namespace LayoutDesignerParts
