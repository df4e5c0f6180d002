/*
 * Measures one axis of a grid in pixels from the model's row heights or column widths, with the
 * fixed sections first and the scrolled ones counted from `first`. size feeds distance, and
 * distance feeds positionOf and fixedLength. The searches (indexAt, lastFirst, fits, shown,
 * firstShowing, pageSize, placesIn) walk the same sizes. While uniform() holds, several of them
 * multiply or divide by defaultSize instead of looping.
 */
#include "platform/grid/FlexGridSections.h"

#include "platform/App.h"
#include "platform/grid/FlexGridModel.h"

#include <algorithm>

int FlexGridSections::count() const
{
    return axis_ == Rows ? m_->rows() : m_->cols();
}

int FlexGridSections::fixedCount() const
{
    return axis_ == Rows ? m_->fixedRows : m_->fixedCols;
}

int FlexGridSections::size(int index) const
{
    if (index < 0 || index >= count())
        return 0;
    const int tw = axis_ == Rows ? m_->rowHeightTwips(index) : m_->column(index).widthTwips;
    // A negative stored length means the section has none of its own, so defaultSize stands. A
    // converted length below zero is held at 0.
    return tw < 0 ? defaultSize : std::max(0, Platform::toPixels(tw));
}

bool FlexGridSections::uniform() const
{
    // Only rows can be uniform, so columns always take the summing paths.
    return axis_ == Rows && !m_->hasCustomRowHeights() && defaultSize > 0;
}

int FlexGridSections::fixedLength() const
{
    return distance(0, fixedCount());
}

int FlexGridSections::distance(int from, int to) const
{
    if (uniform())
        return (to - from) * defaultSize;
    // The sum is kept in 64 bits while many sections are added. At most one of the two loops runs:
    // the second only when `to` comes first, giving a negative result.
    qint64 d = 0;
    for (int i = from; i < to; ++i)
        d += size(i);
    for (int i = to; i < from; ++i)
        d -= size(i);
    return int(d);
}

int FlexGridSections::positionOf(int index) const
{
    const int fixed = fixedCount();
    if (index < fixed)
        return distance(0, index);
    // With 1 fixed row and 20px rows, first=5 puts index 7 at 20+40=60, and index 3 at 20-40=-20.
    return fixedLength() + distance(std::max(first, fixed), index);
}

int FlexGridSections::indexAt(int pixel) const
{
    if (pixel < 0)
        return -1;
    const int fixed = fixedCount(), n = count();
    const int fixedEnd = fixedLength();
    int from = 0, end = fixed;
    // Pixels past the fixed part count from the first scrolled section shown, so sections before
    // `first` are skipped.
    if (pixel >= fixedEnd) {
        pixel -= fixedEnd;
        from = std::max(first, fixed);
        end = n;
    }
    if (uniform()) {
        // For example, with 20px rows, 45px past the fixed part and from=5, the result is 5+2=7.
        const qint64 i = from + qint64(pixel / defaultSize);
        return i < end ? int(i) : -1;
    }
    qint64 at = 0;
    for (int i = from; i < end; ++i)
        if (pixel < (at += size(i)))
            return i;
    return -1;
}

int FlexGridSections::lastFirst(int room) const
{
    const int fixed = fixedCount(), n = count();
    if (n <= fixed)
        return fixed;
    if (uniform())
        return std::max(fixed, n - std::max(1, room / defaultSize));
    int t = n - 1;
    qint64 sum = size(t);
    // Walks back from the last section while the one before still fits. The last section counts
    // even when it alone is wider than room.
    while (t - 1 >= fixed && sum + size(t - 1) <= room)
        sum += size(--t);
    return t;
}

int FlexGridSections::clampFirst(int index, int room) const
{
    const int fixed = fixedCount();
    return std::clamp(index, fixed, std::max(fixed, lastFirst(room)));
}

FlexGridSections FlexGridSections::inRoom(int room) const
{
    FlexGridSections s = *this;
    s.first = clampFirst(first, room);
    return s;
}

bool FlexGridSections::fits(int from, int room) const
{
    const int n = count();
    if (uniform())
        return qint64(n - from) * defaultSize <= room;
    qint64 sum = 0;
    for (int i = from; i < n; ++i)
        if ((sum += size(i)) > room)
            return false;
    return true;
}

bool FlexGridSections::shown(int index, int room) const
{
    if (index < 0 || index >= count())
        return false;
    if (index < fixedCount())
        return true;
    if (index < first)
        return false;
    if (uniform())
        return qint64(index - first + 1) * defaultSize <= room;
    qint64 sum = 0;
    for (int i = first; i <= index; ++i)
        if ((sum += size(i)) > room)
            return false;
    return true;
}

int FlexGridSections::firstShowing(int index, int room) const
{
    const int fixed = fixedCount();
    // A fixed or out-of-range index needs no scrolling.
    if (index < fixed || index >= count())
        return first;
    // Scrolling back to the index puts it first.
    if (index < first)
        return index;
    if (shown(index, room))
        return first;
    // Otherwise the index is made the last one shown, walking back as lastFirst does.
    int t = index;
    qint64 sum = size(index);
    while (t - 1 >= fixed && sum + size(t - 1) <= room)
        sum += size(--t);
    return t;
}

int FlexGridSections::pageSize(int room) const
{
    int page = 0, sum = 0;
    // Stops at the first section that does not fully fit. Sections of size 0 still add to the
    // count.
    for (int i = first; i < count() && (sum += size(i)) <= room; ++i)
        ++page;
    return std::max(1, page);
}

std::vector<FlexGridSections::Place> FlexGridSections::placesIn(int begin, int end, int from, int to, int& length) const
{
    std::vector<Place> places;
    length = 0;
    // With 20px sections, from=30 and to=50, sections 1 and 2 are placed at 20 and 40, and length
    // ends at 60.
    for (int i = begin; i < end && length <= to; ++i) {
        const int px = size(i);
        if (px > 0 && length + px > from)
            places.push_back({i, length, px});
        length += px;
    }
    return places;
}
