#pragma once
// The cells of a FlexGrid: texts in one shared character pool (8 bytes of
// index per cell), cell formats deduplicated in a small table and referenced
// only once a cell is formatted, per-row and per-column settings. The grid's
// four views draw their parts of it from here, the sections of each axis
// read its heights and widths.

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The Qt alignment of a FlexAlign code for a cell text (9: numbers right,
// other texts left; always vertically centred).
Qt::Alignment flexQtAlignment(int code, QStringView text);
// Whether general alignment treats the text as a number.
bool flexLooksNumeric(QStringView text);

void* flexAllocateHuge(size_t bytes);
void flexFreeHuge(void* p);

// Allocates the grid's large arrays: a block of 2 MB or more is asked to be
// backed by huge pages, so that the first fill of a long list, which touches
// all of its memory for the first time, takes far fewer page faults.
template <typename T> struct FlexLargeAllocator {
    using value_type = T;
    static constexpr size_t HugePage = size_t(2) << 20;

    FlexLargeAllocator() = default;
    template <typename U> FlexLargeAllocator(const FlexLargeAllocator<U>&) {}

    T* allocate(size_t n)
    {
        if (n * sizeof(T) < HugePage)
            return std::allocator<T>().allocate(n);
        return static_cast<T*>(flexAllocateHuge(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        if (n * sizeof(T) < HugePage)
            std::allocator<T>().deallocate(p, n);
        else
            flexFreeHuge(p);
    }
    template <typename U> bool operator==(const FlexLargeAllocator<U>&) const { return true; }
};

class FlexGridModel {
public:
    struct Format {
        enum : std::uint8_t { BackSet = 1, ForeSet = 2, Bold = 4 };
        QRgb back = 0;
        QRgb fore = 0;
        std::uint8_t flags = 0;
        std::int8_t align = -1;   // -1: the column's alignment
        std::uint8_t picture = 0; // a Draw::Picture
        std::uint32_t image = 0;  // 0: none; else an index into images_ plus 1
        bool operator==(const Format& o) const
        {
            return back == o.back && fore == o.fore && flags == o.flags && align == o.align && picture == o.picture &&
                   image == o.image;
        }
    };

    struct Column {
        int widthTwips = -1; // -1: default width
        std::int8_t align = 9;
        std::int8_t fixedAlign = 1;
        bool merge = false;
        qint64 data = 0; // ColData
    };

    FlexGridModel();

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int fixedRows = 1;
    int fixedCols = 1;

    bool contains(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols_; }

    // Texts.
    QString text(int r, int c) const;
    QStringView textView(int r, int c) const; // valid until the next change
    bool textEmpty(int r, int c) const { return cell(r, c).len == 0; }
    bool textsEqual(int r1, int c1, int r2, int c2) const;
    void setText(int r, int c, QStringView text);
    // Texts of many rows at once; rows past the end are added.
    void setRowTexts(int firstRow, const std::vector<QStringList>& rows);
    // One more row, empty; then its cells' texts from the first column on.
    void appendEmptyRow();
    void setLastRowText(int c, QStringView text) { storeText(cells_[cells_.size() - size_t(cols_) + size_t(c)], text); }
    // Gives back what growing row by row reserved beyond the cells' needs.
    void trimCapacity();

    // Structure.
    void insertRowsAt(int at, int n);
    void removeRowsAt(int at, int n);
    void setColCount(int n);
    // Empties every cell: texts and formats.
    void clearCells();

    // The alignment code in force for a cell.
    int alignmentCode(int r, int c) const;

    // Formats.
    const Format& format(int r, int c) const;
    void setFormat(int r, int c, const Format& f);
    void copyRowFormats(int from, int to);
    bool hasFormats() const { return !formatIndex_.empty(); }

    // Per-row and per-column settings.
    int rowHeightTwips(int r) const { return rowHeights_.empty() ? -1 : rowHeights_[r]; }
    void setRowHeightTwips(int r, int twips);
    bool hasCustomRowHeights() const { return customHeights_ > 0; }
    bool mergeRow(int r) const { return !mergeRows_.empty() && mergeRows_[r]; }
    void setMergeRow(int r, bool on);
    bool anyMergeRow() const { return mergeRowCount_ > 0; }
    bool anyMergeCol() const;
    Column& column(int c) { return columns_[c]; }
    const Column& column(int c) const { return columns_[c]; }
    qint64 rowData(int r) const { return rowData_.empty() ? 0 : rowData_[size_t(r)]; }
    void setRowData(int r, qint64 v);

    // Cell images: kept once each, referred to by Format::image.
    std::uint32_t addImage(const QImage& image);
    const QImage& image(std::uint32_t id) const;

    size_t bytes() const;

private:
    struct Cell {
        std::uint32_t off = 0;
        std::uint32_t len = 0;
    };
    struct FormatHash {
        size_t operator()(const Format& f) const
        {
            return (size_t(f.back) * 1000003u) ^ (size_t(f.fore) * 7919u) ^ (size_t(f.flags) << 8) ^
                   size_t(std::uint8_t(f.align)) ^ (size_t(f.picture) << 16) ^ (size_t(f.image) << 24);
        }
    };

    const Cell& cell(int r, int c) const { return cells_[size_t(r) * size_t(cols_) + size_t(c)]; }
    Cell& cell(int r, int c) { return cells_[size_t(r) * size_t(cols_) + size_t(c)]; }
    std::uint32_t appendText(QStringView text);
    void storeText(Cell& cell, QStringView text);
    void compactIfWasteful();
    void compact();

    int rows_ = 0;
    int cols_ = 0;
    std::vector<Cell, FlexLargeAllocator<Cell>> cells_;
    std::vector<char16_t, FlexLargeAllocator<char16_t>> pool_;
    size_t garbage_ = 0;

    std::vector<std::uint32_t> formatIndex_; // empty until a cell is formatted
    std::vector<Format> formats_;            // [0] is the default
    std::unordered_map<Format, std::uint32_t, FormatHash> formatIds_;

    std::vector<int> rowHeights_; // empty: all default
    int customHeights_ = 0;
    std::vector<std::uint8_t> mergeRows_; // empty: none set
    int mergeRowCount_ = 0;
    std::vector<Column> columns_;
    std::vector<qint64> rowData_; // empty: all 0
    std::vector<QImage> images_;
};
