#pragma once
// One of the four parts a grid draws its cells in: the fixed corner, the
// fixed rows, the fixed columns or the scrollable cells. It only draws, from
// the grid's own cells; the grid takes the input, and its sections place the
// part's rows and columns (the scrolled ones from the top row and left
// column, so rows stay aligned to the top).

#include "platform/grid/FlexGrid.h"

#include <QWidget>

class FlexGridRegion;

class FlexGridView : public QWidget {
public:
    FlexGridView(FlexGrid* grid, FlexGridRegion* region, QWidget* parent);

    FlexGridRegion* region() const { return region_; }

    // The part's row or column at a position of the view; -1 past the last.
    int rowAt(int y) const;
    int columnAt(int x) const;
    // Where a row or column of the part starts in the view (negative above
    // or left of the first drawn).
    int rowViewportPosition(int row) const;
    int columnViewportPosition(int col) const;
    // A row's height or column's width; 0 when hidden.
    int rowHeight(int row) const;
    int columnWidth(int col) const;

    // The grid's inner state, for its parts that are not views (what a
    // screen reader is told).
    static FlexGrid::Private& inner(FlexGrid* grid);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    FlexGrid* grid_;
    FlexGridRegion* region_;
};
