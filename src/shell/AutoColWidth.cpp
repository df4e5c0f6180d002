#include "shell/Helpers.h"

#include "platform/grid/ColumnWidths.h"

#include <QApplication>
#include <QWidget>

namespace Connection {

void AutoColWidth(FlexGrid& grid, QWidget* form)
{
    // Texts are measured as the form would print them: its font, in twips.
    GridWidths::fitToCells(grid, form ? form->font() : QApplication::font());
}

void 调整列宽(FlexGrid& grid, int first, int last, int margin)
{
    GridWidths::stretchColumns(grid, first, last, margin);
}

} // namespace Connection
