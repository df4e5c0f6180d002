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

void 调整列宽(FlexGrid& grid, int first, int last, int margin)
{
    const int cols = grid.Cols();
    first = std::max(first, 0);
    last = std::min(last, cols - 1);
    if (first > last)
        return;
    const int gridWidth = Platform::toTwips(grid.width());
    long long all = 0;
    long long others = 0;
    for (int c = 0; c < cols; ++c) {
        all += grid.ColWidth(c);
        if (c < first || c > last)
            others += grid.ColWidth(c);
    }
    if (gridWidth <= all)
        return;
    const double each = double(gridWidth - others) / (last - first + 1) - margin;
    // Halves go to the even twip, as the report layouts round.
    const int width = static_cast<int>(std::nearbyint(each));
    for (int c = first; c <= last; ++c)
        grid.setColWidth(c, std::max(width, 0));
}

} // namespace Connection
