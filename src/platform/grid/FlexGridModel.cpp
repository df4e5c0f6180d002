/*
 * Keeps a grid's cell texts in one UTF-16 pool, each cell holding only an offset and a length into
 * it. A text that fits its cell is rewritten in place, and a longer one is appended; either way
 * the characters left unused are counted in garbage_ until compact() rebuilds the pool. Formats
 * are interned: formatIds_ maps each distinct Format to its slot in formats_, and formatIndex_ is
 * only allocated once a cell gets a format other than the default. Row heights, merge flags and
 * row data are likewise allocated on first non-default use, and every method that adds or removes
 * rows resizes whichever of them exist so that they stay in step with rows_.
 */
#include "platform/grid/FlexGridModel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/mman.h>

namespace {
// Cell offsets and lengths are 32-bit, so the pool is held to at most this many characters.
constexpr size_t MaxPool = std::numeric_limits<std::uint32_t>::max();
// The pool is compacted once this many characters are dead and they make up
// more than half of it.
constexpr size_t CompactThreshold = 1 << 16;
} // namespace

void* flexAllocateHuge(size_t bytes)
{
    constexpr size_t page = FlexLargeAllocator<char>::HugePage;
    // aligned_alloc needs a size that is a multiple of the alignment: a request of 3 MB with 2 MB
    // pages rounds up to 4 MB.
    const size_t rounded = (bytes + page - 1) / page * page;
    void* p = std::aligned_alloc(page, rounded);
    if (!p)
        throw std::bad_alloc();
    // Only advice: where the system has no huge pages the block stays as it is.
    madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

void flexFreeHuge(void* p)
{
    // Matches std::aligned_alloc in flexAllocateHuge.
    std::free(p);
}

// Accepts an optional sign, digits with commas, an optional fraction and an optional exponent,
// ignoring spaces at either end: "1,234.5", ".5" and "-3e+2" pass, while ",5", "1e", "-" and "12a"
// fail.
bool flexLooksNumeric(QStringView t)
{
    qsizetype i = 0, n = t.size();
    while (i < n && t[i].isSpace())
        ++i;
    while (n > i && t[n - 1].isSpace())
        --n;
    if (i < n && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    int digits = 0;
    // A comma is taken only after a digit, so ",5" stops here at once and fails for lack of
    // digits.
    while (i < n && (t[i].isDigit() || (t[i] == u',' && digits > 0))) {
        if (t[i].isDigit())
            ++digits;
        ++i;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit()) {
            ++digits;
            ++i;
        }
    }
    // The digits before and after the point both count, so "5." and ".5" pass but a lone "." does
    // not.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'-' || t[i] == u'+'))
            ++i;
        int exp = 0;
        while (i < n && t[i].isDigit()) {
            ++exp;
            ++i;
        }
        if (exp == 0)
            return false;
    }
    // The trimmed text must be used up entirely; anything left after the number rejects it.
    return i == n;
}

// Codes 0 to 8 run through left, centre and right, each with top, middle and bottom; code 9
// depends on the text; any other code is left and middle.
Qt::Alignment flexQtAlignment(int code, QStringView text)
{
    switch (code) {
    case 0:
        return Qt::AlignLeft | Qt::AlignTop;
    case 1:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 2:
        return Qt::AlignLeft | Qt::AlignBottom;
    case 3:
        return Qt::AlignHCenter | Qt::AlignTop;
    case 4:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 5:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case 6:
        return Qt::AlignRight | Qt::AlignTop;
    case 7:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 8:
        return Qt::AlignRight | Qt::AlignBottom;
    case 9:
        return (flexLooksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Slot 0 is the default format, entered in both table and map, so setFormat finds id 0 for it.
FlexGridModel::FlexGridModel()
{
    formats_.push_back(Format{});
    formatIds_.emplace(Format{}, 0);
}

QString FlexGridModel::text(int r, int c) const
{
    if (!contains(r, c))
        return QString();
    const Cell& x = cell(r, c);
    if (x.len == 0)
        return QString();
    // char16_t and QChar share one 16-bit layout, so the pool's characters are copied into the
    // string directly.
    return QString(reinterpret_cast<const QChar*>(pool_.data() + x.off), qsizetype(x.len));
}

QStringView FlexGridModel::textView(int r, int c) const
{
    if (!contains(r, c))
        return QStringView();
    const Cell& x = cell(r, c);
    if (x.len == 0)
        return QStringView();
    // Points into the pool, so it dangles once the pool grows, is compacted or is cleared.
    return QStringView(pool_.data() + x.off, qsizetype(x.len));
}

bool FlexGridModel::textsEqual(int r1, int c1, int r2, int c2) const
{
    const Cell& a = cell(r1, c1);
    const Cell& b = cell(r2, c2);
    // Lengths are compared first; two empty texts are equal whatever their offsets.
    return a.len == b.len &&
           (a.len == 0 || std::memcmp(pool_.data() + a.off, pool_.data() + b.off, a.len * sizeof(char16_t)) == 0);
}

std::uint32_t FlexGridModel::appendText(QStringView text)
{
    const char16_t* src = text.utf16();
    // A text taken from the pool itself would move with it.
    if (!pool_.empty() && src >= pool_.data() && src < pool_.data() + pool_.size()) {
        QString copy = text.toString();
        return appendText(QStringView(copy));
    }
    size_t n = size_t(text.size());
    // When the pool is full, one compaction is tried before giving up with length_error.
    if (pool_.size() + n > MaxPool) {
        compact();
        if (pool_.size() + n > MaxPool)
            throw std::length_error("grid texts exceed the grid's capacity");
    }
    // The new text starts at the old end: a pool of 100 characters given 5 more returns offset 100
    // and grows to 105.
    auto off = std::uint32_t(pool_.size());
    pool_.insert(pool_.end(), src, src + n);
    return off;
}

void FlexGridModel::storeText(Cell& x, QStringView text)
{
    auto n = size_t(text.size());
    // Shrinking in place: a 10-character cell given 4 characters keeps its offset, and 6
    // characters become garbage. memmove, because the text may lie inside the pool.
    if (n <= x.len) {
        if (n)
            std::memmove(pool_.data() + x.off, text.utf16(), n * sizeof(char16_t));
        garbage_ += x.len - n;
        x.len = std::uint32_t(n);
        // Empty cells hold offset 0, as compact() leaves them.
        if (n == 0)
            x.off = 0;
        return;
    }
    garbage_ += x.len;
    // Zeroing the length first makes a compact() inside appendText drop the old text rather than
    // copy it.
    x.len = 0;
    x.off = appendText(text);
    x.len = std::uint32_t(n);
}

void FlexGridModel::setText(int r, int c, QStringView text)
{
    if (!contains(r, c))
        return;
    storeText(cell(r, c), text);
    // Compaction runs after the store, never during it, so the cell's new offset is already
    // recorded.
    compactIfWasteful();
}

void FlexGridModel::setRowTexts(int firstRow, const std::vector<QStringList>& rows)
{
    if (firstRow < 0 || rows.empty())
        return;
    size_t need = size_t(firstRow) + rows.size();
    if (need > size_t(std::numeric_limits<int>::max()))
        throw std::length_error("too many grid rows");
    // Rows past the end are added, and only the lazy per-row vectors that already exist are grown
    // with them.
    if (int(need) > rows_) {
        int add = int(need) - rows_;
        cells_.resize(need * size_t(cols_));
        if (!formatIndex_.empty())
            formatIndex_.resize(cells_.size(), 0);
        if (!rowHeights_.empty())
            rowHeights_.resize(need, -1);
        if (!mergeRows_.empty())
            mergeRows_.resize(need, 0);
        if (!rowData_.empty())
            rowData_.resize(need, 0);
        rows_ += add;
    }
    // Reserves the pool once for the whole batch; columns past cols_ are ignored. The count is an
    // upper bound, since texts that fit their cells are written in place.
    size_t chars = 0;
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size() && c < cols_; ++c)
            chars += size_t(row[c].size());
    // Past the limit, no reservation is made, and appendText compacts or throws per text.
    if (pool_.size() + chars <= MaxPool)
        pool_.reserve(pool_.size() + chars);
    int r = firstRow;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size() && c < cols_; ++c)
            storeText(cell(r, int(c)), row[c]);
        ++r;
    }
    compactIfWasteful();
}

void FlexGridModel::appendEmptyRow()
{
    if (rows_ == std::numeric_limits<int>::max())
        throw std::length_error("too many grid rows");
    const size_t first = cells_.size();
    cells_.resize(first + size_t(cols_));
    if (!formatIndex_.empty())
        formatIndex_.resize(cells_.size(), 0);
    if (!rowHeights_.empty())
        rowHeights_.push_back(-1);
    if (!mergeRows_.empty())
        mergeRows_.push_back(0);
    if (!rowData_.empty())
        rowData_.push_back(0);
    ++rows_;
}

void FlexGridModel::trimCapacity()
{
    // A copy of the cells and texts, only when an eighth or more is spare.
    auto trim = [](auto& v) {
        // For example, 800 used in a capacity of 1000 leaves 200 spare, more than 100, so the
        // vector is shrunk.
        if (v.capacity() - v.size() > v.size() / 8)
            v.shrink_to_fit();
    };
    trim(cells_);
    trim(pool_);
    trim(formatIndex_);
}

void FlexGridModel::insertRowsAt(int at, int n)
{
    // at may equal rows_, which appends; the new rows are empty, unformatted and of default
    // height.
    if (n <= 0 || at < 0 || at > rows_)
        return;
    auto pos = size_t(at) * size_t(cols_);
    cells_.insert(cells_.begin() + std::ptrdiff_t(pos), size_t(n) * size_t(cols_), Cell{});
    if (!formatIndex_.empty())
        formatIndex_.insert(formatIndex_.begin() + std::ptrdiff_t(pos), size_t(n) * size_t(cols_), 0u);
    if (!rowHeights_.empty())
        rowHeights_.insert(rowHeights_.begin() + at, size_t(n), -1);
    if (!mergeRows_.empty())
        mergeRows_.insert(mergeRows_.begin() + at, size_t(n), 0);
    if (!rowData_.empty())
        rowData_.insert(rowData_.begin() + at, size_t(n), 0);
    rows_ += n;
}

void FlexGridModel::removeRowsAt(int at, int n)
{
    if (n <= 0 || at < 0 || at + n > rows_)
        return;
    auto first = size_t(at) * size_t(cols_);
    auto last = size_t(at + n) * size_t(cols_);
    // The removed cells' texts stay in the pool as garbage until compaction.
    for (size_t i = first; i < last; ++i)
        garbage_ += cells_[i].len;
    cells_.erase(cells_.begin() + std::ptrdiff_t(first), cells_.begin() + std::ptrdiff_t(last));
    if (!formatIndex_.empty())
        formatIndex_.erase(formatIndex_.begin() + std::ptrdiff_t(first), formatIndex_.begin() + std::ptrdiff_t(last));
    if (!rowHeights_.empty()) {
        // The counters behind hasCustomRowHeights and anyMergeRow drop for each removed row that
        // was set.
        for (int r = at; r < at + n; ++r)
            if (rowHeights_[r] >= 0)
                --customHeights_;
        rowHeights_.erase(rowHeights_.begin() + at, rowHeights_.begin() + at + n);
    }
    if (!mergeRows_.empty()) {
        for (int r = at; r < at + n; ++r)
            if (mergeRows_[r])
                --mergeRowCount_;
        mergeRows_.erase(mergeRows_.begin() + at, mergeRows_.begin() + at + n);
    }
    if (!rowData_.empty())
        rowData_.erase(rowData_.begin() + at, rowData_.begin() + at + n);
    rows_ -= n;
    // With no rows left, no cell refers to the pool or an image, so both are dropped outright.
    if (rows_ == 0) {
        pool_.clear();
        garbage_ = 0;
        images_.clear();
    }
    compactIfWasteful();
}

void FlexGridModel::setColCount(int n)
{
    if (n < 0 || n == cols_)
        return;
    // The cells are rebuilt row by row at the new width: surviving columns keep their text and
    // format, new ones start empty, and dropped columns' texts become garbage.
    decltype(cells_) cells(size_t(rows_) * size_t(n));
    std::vector<std::uint32_t> formats(formatIndex_.empty() ? 0 : cells.size(), 0u);
    int keep = std::min(n, cols_);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < cols_; ++c) {
            size_t from = size_t(r) * size_t(cols_) + size_t(c);
            if (c < keep) {
                size_t to = size_t(r) * size_t(n) + size_t(c);
                cells[to] = cells_[from];
                if (!formats.empty())
                    formats[to] = formatIndex_[from];
            } else {
                garbage_ += cells_[from].len;
            }
        }
    }
    cells_.swap(cells);
    // Swapping in an empty vector keeps an unformatted grid unformatted.
    formatIndex_.swap(formats);
    columns_.resize(size_t(n));
    cols_ = n;
    // No cell is left to show an image.
    if (cells_.empty())
        images_.clear();
    compactIfWasteful();
}

void FlexGridModel::clearCells()
{
    // Rows, columns and per-row settings stay; every text, format and image goes, and the pool's
    // memory is released.
    std::fill(cells_.begin(), cells_.end(), Cell{});
    pool_.clear();
    pool_.shrink_to_fit();
    garbage_ = 0;
    std::vector<std::uint32_t>().swap(formatIndex_);
    formats_.assign(1, Format{});
    formatIds_.clear();
    formatIds_.emplace(Format{}, 0);
    images_.clear();
}

void FlexGridModel::setRowData(int r, qint64 v)
{
    if (r < 0 || r >= rows_)
        return;
    // Setting 0 on a grid without row data needs no storage.
    if (rowData_.empty()) {
        if (v == 0)
            return;
        rowData_.assign(size_t(rows_), 0);
    }
    rowData_[size_t(r)] = v;
}

std::uint32_t FlexGridModel::addImage(const QImage& image)
{
    if (image.isNull())
        return 0;
    images_.push_back(image);
    // Ids are index plus 1, so 0 stays free to mean no image; each call appends a new entry.
    return std::uint32_t(images_.size());
}

const QImage& FlexGridModel::image(std::uint32_t id) const
{
    static const QImage none;
    // Id 0 and ids out of range give a shared null image.
    return id == 0 || id > images_.size() ? none : images_[id - 1];
}

void FlexGridModel::compactIfWasteful()
{
    // For example, a pool of 200,000 characters with 120,000 dead is compacted: 120,000 exceeds
    // 65,536, and twice it exceeds 200,000.
    if (garbage_ > CompactThreshold && garbage_ * 2 > pool_.size())
        compact();
}

void FlexGridModel::compact()
{
    decltype(pool_) pool;
    // Live texts are copied in cell order into a fresh pool, so gaps vanish and every offset is
    // rewritten. The min keeps the subtraction from wrapping.
    pool.reserve(pool_.size() - std::min(garbage_, pool_.size()));
    for (Cell& x : cells_) {
        if (x.len == 0) {
            x.off = 0;
            continue;
        }
        auto off = std::uint32_t(pool.size());
        pool.insert(pool.end(), pool_.begin() + x.off, pool_.begin() + x.off + x.len);
        x.off = off;
    }
    pool_.swap(pool);
    garbage_ = 0;
}

int FlexGridModel::alignmentCode(int r, int c) const
{
    // A cell's own alignment wins; -1 falls back to the column's, and fixed rows take fixedAlign.
    int a = format(r, c).align;
    if (a >= 0)
        return a;
    return r < fixedRows ? column(c).fixedAlign : column(c).align;
}

const FlexGridModel::Format& FlexGridModel::format(int r, int c) const
{
    // Unformatted grids and cells outside the grid read the default in slot 0.
    if (formatIndex_.empty() || !contains(r, c))
        return formats_[0];
    return formats_[formatIndex_[size_t(r) * size_t(cols_) + size_t(c)]];
}

void FlexGridModel::setFormat(int r, int c, const Format& f)
{
    if (!contains(r, c))
        return;
    // The first non-default format allocates the index, filled with id 0; setting the default
    // before then allocates nothing.
    if (formatIndex_.empty()) {
        if (f == formats_[0])
            return;
        formatIndex_.assign(cells_.size(), 0u);
    }
    // Equal formats share one id; entries are never removed from the table.
    auto it = formatIds_.find(f);
    std::uint32_t id;
    if (it != formatIds_.end()) {
        id = it->second;
    } else {
        id = std::uint32_t(formats_.size());
        formats_.push_back(f);
        formatIds_.emplace(f, id);
    }
    formatIndex_[size_t(r) * size_t(cols_) + size_t(c)] = id;
}

void FlexGridModel::copyRowFormats(int from, int to)
{
    // Copies one row's format ids to another, and only when both rows exist and there are columns.
    if (formatIndex_.empty() || !contains(from, 0) || !contains(to, 0))
        return;
    const auto src = formatIndex_.begin() + std::ptrdiff_t(size_t(from) * size_t(cols_));
    std::copy(src, src + cols_, formatIndex_.begin() + std::ptrdiff_t(size_t(to) * size_t(cols_)));
}

void FlexGridModel::setRowHeightTwips(int r, int twips)
{
    if (r < 0 || r >= rows_)
        return;
    if (rowHeights_.empty()) {
        if (twips < 0)
            return;
        rowHeights_.assign(size_t(rows_), -1);
    }
    int old = rowHeights_[r];
    // customHeights_ counts the rows with a height of 0 or more; any negative height is stored as
    // -1, meaning the default.
    if (old >= 0 && twips < 0)
        --customHeights_;
    else if (old < 0 && twips >= 0)
        ++customHeights_;
    rowHeights_[r] = twips < 0 ? -1 : twips;
}

void FlexGridModel::setMergeRow(int r, bool on)
{
    if (r < 0 || r >= rows_)
        return;
    if (mergeRows_.empty()) {
        if (!on)
            return;
        mergeRows_.assign(size_t(rows_), 0);
    }
    // mergeRowCount_ changes only when the flag actually flips, so repeated calls keep it
    // accurate.
    if (bool(mergeRows_[r]) != on)
        mergeRowCount_ += on ? 1 : -1;
    mergeRows_[r] = on ? 1 : 0;
}

bool FlexGridModel::anyMergeCol() const
{
    return std::any_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.merge; });
}

size_t FlexGridModel::bytes() const
{
    // An estimate: hash-map nodes are counted as a Format, two pointers and an id, plus one
    // pointer per bucket.
    return sizeof(*this) + cells_.capacity() * sizeof(Cell) + pool_.capacity() * sizeof(char16_t) +
           formatIndex_.capacity() * sizeof(std::uint32_t) + formats_.capacity() * sizeof(Format) +
           formatIds_.size() * (sizeof(Format) + 2 * sizeof(void*) + sizeof(std::uint32_t)) +
           formatIds_.bucket_count() * sizeof(void*) + rowHeights_.capacity() * sizeof(int) + mergeRows_.capacity() +
           columns_.capacity() * sizeof(Column);
}
