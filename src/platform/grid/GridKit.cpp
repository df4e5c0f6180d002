/*
 * Creates a grid under parent, names it only when a name is given, applies an optional grid font,
 * then places it in twips.
 */
#include "platform/grid/GridKit.h"

#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"

namespace Forms {

FlexGrid* flexGrid(QWidget* parent, const QString& name, const QRect& twips, const std::optional<QFont>& font)
{
    auto* g = new FlexGrid(parent);
    if (!name.isEmpty())
        g->setObjectName(name);
    if (font)
        g->setGridFont(*font);
    place(g, twips);
    return g;
}

} // namespace Forms
