#pragma once
// One axis of a grid, its rows or its columns, as sections laid end to end
// in pixels: the fixed sections first, never scrolled, then the scrolled
// ones shown from `first` on. The mouse, the scrolling, the page keys and
// the views all place rows and columns through it, so they agree on where
// each one is.

#include <vector>

class FlexGridModel;

class FlexGridSections {
public:
    enum Axis { Rows, Columns };

    FlexGridSections(const FlexGridModel* model, Axis axis, int defaultSize)
        : defaultSize(defaultSize), m_(model), axis_(axis)
    {
    }

    // The length of a section with none of its own (a row's follows the
    // grid's font).
    int defaultSize;
    // The first scrolled section shown (TopRow, LeftCol): clamped when set,
    // and by the layout; `inRoom` gives the one in force meanwhile.
    int first = 1;

    int count() const;
    int fixedCount() const;
    // A section's length in pixels: 0 when hidden or outside the axis.
    int size(int index) const;
    // Every section is `defaultSize` long (rows none of which has a height
    // of its own): places are found by a division, at any length.
    bool uniform() const;
    // The fixed sections' length together.
    int fixedLength() const;

    // Where a section starts, in pixels from the start of the fixed ones;
    // a scrolled section before `first` starts before the scrolled part
    // does.
    int positionOf(int index) const;
    // The section shown at a pixel so counted; -1 before the start and past
    // the last section. A scrolled section before `first` is never shown.
    int indexAt(int pixel) const;

    // With `room` pixels for the scrolled sections:
    // - the first scrolled section at which the last one is fully in view;
    int lastFirst(int room) const;
    // - `first` as it is in force: between the fixed ones and lastFirst;
    int clampFirst(int index, int room) const;
    FlexGridSections inRoom(int room) const;
    // - do the sections from `from` to the last fit;
    bool fits(int from, int room) const;
    // - is a section fully in view (the fixed ones always are);
    bool shown(int index, int room) const;
    // - the first scrolled section that shows `index` fully, moving as
    //   little as it can (`first` when it is shown already);
    int firstShowing(int index, int room) const;
    // - how many sections are fully in view from `first` on (at least 1):
    //   what a page key moves by.
    int pageSize(int room) const;

    // The sections of [begin, end) that a stretch from pixel `from` to pixel
    // `to` crosses, each placed from the start of `begin`; `length` is where
    // the last one looked at ends (past `to`, or the sections' end). Hidden
    // sections are left out.
    struct Place {
        int index, at, size;
    };
    std::vector<Place> placesIn(int begin, int end, int from, int to, int& length) const;

private:
    // How far section `to` starts from section `from`: negative when `to`
    // comes first.
    int distance(int from, int to) const;

    const FlexGridModel* m_;
    Axis axis_;
};
