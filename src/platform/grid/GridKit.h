#pragma once
// What list screens do with their grids beyond the control itself.
//
// The factory, like the other controls' (platform/FormsControls.h):
//     MSFlexGrid1 = flexGrid(this, "MSFlexGrid1", {3240, 780, 11580, 4950}, screenFont);

#include <QFont>
#include <QRect>
#include <QString>
#include <optional>

class FlexGrid;
class QWidget;

namespace Forms {

// A grid, named and placed in twips; `font` becomes its grid font.
FlexGrid* flexGrid(QWidget* parent, const QString& name, const QRect& twips,
                   const std::optional<QFont>& font = std::nullopt);

} // namespace Forms
