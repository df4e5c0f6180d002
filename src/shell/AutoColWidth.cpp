#include "shell/Helpers.h"

#include "platform/App.h"
#include "platform/grid/FlexGrid.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace Connection {

void AutoColWidth(FlexGrid& grid, QWidget* form)
{
    // Texts are measured as the form would print them: its font, in twips.
    QFontMetricsF metrics(form ? form->font() : QApplication::font());
    const int cols = grid.Cols();
    const int rows = grid.Rows();
    for (int c = 0; c < cols; ++c) {
        double width = 0;
        if (grid.FixedAlignment(c) != flexAlignGeneral) {
            for (int r = 0; r < rows; ++r) {
                double w = metrics.horizontalAdvance(grid.TextMatrix(r, c)) * Platform::TwipsPerPixel + 90;
                width = std::max(width, w);
            }
        }
        if (width != 0)
            grid.setColWidth(c, static_cast<int>(std::lround(width)));
    }
}

} // namespace Connection
