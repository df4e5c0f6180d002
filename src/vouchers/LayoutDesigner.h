#pragma once
// The layout designer's rules and storage: the editing model that keeps the
// three object grids and the page objects in step (grid row n is page
// object n), the numbers in its cells, and the reads and writes of the
// layout tables. Database functions run on the shared connection and throw
// Db::DbError.

#include "platform/draw/Surface.h"
#include "vouchers/Layouts.h"

#include <QString>
#include <array>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

class FlexGrid;

namespace Vouchers {

constexpr double TwipsPerMillimetre = 1440 / 25.4;
// A label follows the pointer by 1 mm for every 48.6 twips it travels.
constexpr double DragTwipsPerMm = 48.6;
// The two line handles are 85 twips square.
constexpr double HandleMm = 85 / TwipsPerMillimetre;

// The number at the start of a text (blanks ignored), 0 when there is none.
double leadingNumber(const QString& text);
// A page size from its box: the leading number, a negative one as 0.
double pageSizeOf(const QString& text);
// A stored number in its shortest decimal form (10.58, 297.5, 10.5).
QString shortestNumber(double value);
// The "0.00" form of a position.
QString twoDecimals(double value);
// Whether a cell holds a decimal number ("-3", "10.5", ".5"), and a whole one.
bool isNumber(const QString& cell);
bool isWholeNumber(const QString& cell);

enum class ItemKind { Line, Text, Field };

// Grid columns of the three kinds; the last one holds the row's ID.
constexpr int LineSerial = 0, LineX1 = 1, LineY1 = 2, LineX2 = 3, LineY2 = 4, LineWidth = 5, LineId = 6;
constexpr int TextSerial = 0, TextContent = 1, TextL = 2, TextT = 3, TextFont = 4, TextSize = 5, TextBold = 6,
              TextId = 7;
constexpr int FieldSerial = 0, FieldContent = 1, FieldL = 2, FieldT = 3, FieldW = 4, FieldRows = 5, FieldFont = 6,
              FieldSize = 7, FieldBold = 8, FieldId = 9;

// What a new field shows until a name is chosen; it matches no binding.
QString fieldPlaceholder();
// What a new fixed text shows.
QString textPlaceholder();
// The bold cell: "是" or "否".
QString boldCell(bool bold);

struct DesignLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 1;
};

// A fixed text or data field on the page.
struct DesignLabel {
    QString caption;
    double left = 0, top = 0;
    double width = 0; // used while autoSize is off
    Draw::Font font;
    bool autoSize = true;
    bool border = false;
    // The width drawn: the caption's in its font while autoSize is on.
    double shownWidth() const;
    double height() const;
};

// Width of a caption in a font, mm.
double captionWidth(const Draw::Font& font, const QString& caption);

// A cell that keeps a save from being written.
struct BadCell {
    ItemKind kind;
    int row;
    int column;
};

class DesignerModel {
public:
    DesignerModel(FlexGrid* lineGrid, FlexGrid* textGrid, FlexGrid* fieldGrid);

    FlexGrid* grid(ItemKind kind) const;
    // Objects of a kind on the page (element 0, the template, not counted);
    // always the grid's rows below its header.
    int count(ItemKind kind) const;

    // Page objects; element 0 is the template new items are made from.
    std::vector<DesignLine> lines;
    std::vector<DesignLabel> texts;
    std::vector<DesignLabel> fields;
    std::vector<DesignLabel>& labels(ItemKind kind) { return kind == ItemKind::Text ? texts : fields; }

    // Header rows, centred headers, the ID column hidden.
    void setUpGrids();
    // Widens the given columns of a grid to show each of the texts whole
    // (the field names), or "100.00" (the millimetre columns).
    static void showWhole(FlexGrid& grid, std::initializer_list<int> columns, const QStringList& texts);
    static void fitMillimetres(FlexGrid& grid, std::initializer_list<int> columns);
    // Removes every page object but the templates; the grids stay.
    void clearObjects();
    // Cuts every grid back to its header row.
    void clearGrids();

    // Appends one stored item to its grid and the page (the loaders).
    void appendLine(const LayoutLine& l);
    void appendText(const LayoutText& t);
    void appendField(const LayoutField& f);
    // New items from the templates; each returns its row.
    int addLine();
    int addText();
    int addField();

    // Applies the editor's cells of a row to its object (lines: ends and
    // width; texts: caption, left, top; fields: left, top, width with
    // automatic sizing off).
    void applyEditedRow(ItemKind kind, int row);
    // Applies every drawn cell of a row to its object (after rows moved).
    void applyWholeRow(ItemKind kind, int row);
    // Removes row `row` and its object; later rows and objects move up.
    void remove(ItemKind kind, int row);

    // Label drags, pointer in twips from the label's corner.
    void startLabelDrag(ItemKind kind, int index, double xTwips, double yTwips);
    // Moves the dragged label and writes L and T ("0.00") into the current
    // row of its grid; false while no drag is under way.
    bool dragLabel(double xTwips, double yTwips);
    // Handles of the selected line: left and top in mm.
    std::array<double, 2> handleLeft{};
    std::array<double, 2> handleTop{};
    // Centres both handles on the ends of the line of `row`.
    void placeHandles(int row);
    void startHandleDrag(int handle, double xMm, double yMm);
    // Moves the handle, the end of the line of the line grid's current row
    // and writes X1..Y2 ("0.00") into that row.
    bool dragHandle(double xMm, double yMm);
    void endDrag() { dragging_ = false; }
    bool dragging() const { return dragging_; }

    // The first number cell a save cannot write, looking at lines, texts
    // and fields in turn, row by row, left to right.
    std::optional<BadCell> firstBadCell() const;
    // The grids as rows to write (ID 0 for an item not yet stored); only
    // after firstBadCell() found none.
    std::vector<LayoutLine> lineRows() const;
    std::vector<LayoutText> textRows() const;
    std::vector<LayoutField> fieldRows() const;
    // Writes the IDs of a save into the ID cells.
    void setIds(const std::vector<qint64>& lineIds, const std::vector<qint64>& textIds,
                const std::vector<qint64>& fieldIds);

private:
    int appendRow(ItemKind kind, const QStringList& cells);
    DesignLabel labelFromRow(ItemKind kind, int row, const DesignLabel& base) const;

    FlexGrid* lineGrid_;
    FlexGrid* textGrid_;
    FlexGrid* fieldGrid_;
    bool dragging_ = false;
    ItemKind dragKind_ = ItemKind::Text;
    int dragIndex_ = 0;
    int dragHandle_ = 0;
    double dragX_ = 0, dragY_ = 0;
};

// Every stored row of the layout tables (layout, lines, texts, fields) as
// a designer last read or wrote them, each row's values as text by table
// and ID: a save compares them with the rows stored then, so that it never
// overwrites another designer's save.
struct StoredRows {
    std::map<std::pair<int, qint64>, QString> rows;
    bool operator==(const StoredRows&) const = default;
};

// The layout row the designer edits: the one with the highest ID; a row of
// zeros and no code when the table is empty. `stored` is read with it.
struct CurrentLayout {
    double height = 0;
    double width = 0;
    QString code;
    qint64 id = 0;
    StoredRows stored;
};
CurrentLayout readCurrentLayout();

// A write made at once (确定, a delete): done, or refused with nothing
// written because the stored rows are no longer those the designer read
// (another designer wrote meanwhile).
enum class ImmediateWrite { Written, ChangedMeanwhile };

// 确定: page size and code "CWPZ" on every layout row, if the stored rows
// are still `stored`; `stored` then takes the layout rows as written, and
// nothing another designer wrote.
ImmediateWrite writePageSize(double height, double width, StoredRows& stored);

// What a save wrote: the layout's ID (new when it inserted the row), the
// IDs of every grid row, in grid order, and the stored rows after it. When
// another save came after `opened` was read, it wrote nothing and says so.
struct SavedLayout {
    bool changedMeanwhile = false;
    qint64 layoutId = 0;
    bool insertedLayout = false;
    std::vector<qint64> lineIds, textIds, fieldIds;
    StoredRows stored;
};
// Writes the layout in one transaction, if the stored rows are still those
// of `opened`: the layout row (inserted when the table is empty, else size
// and code on every row), then every line, text and field: updated by its
// ID, or inserted with the stored layout's ID when it has none. Stored rows
// keep their 格式ID.
SavedLayout saveLayout(const CurrentLayout& opened, double height, double width, const std::vector<LayoutLine>& lines,
                       const std::vector<LayoutText>& texts, const std::vector<LayoutField>& fields);

// Deletes one stored item by its ID, if the stored rows are still
// `stored`; `stored` then no longer holds it.
ImmediateWrite deleteItem(ItemKind kind, qint64 id, StoredRows& stored);

} // namespace Vouchers
