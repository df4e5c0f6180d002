#pragma once
// The layout designer's rules and storage, without a widget: the layout as
// the designer edits it (every line, text and field with its numbers as
// they were entered, parsed once), the page objects drawn from it, the
// numbers in its cells, the check before a save, and the reads and writes
// of the layout tables. The designer keeps these items with its grids'
// rows (DesignerModel, LayoutDesignerModel.h). Database functions run on
// the shared connection and throw Db::DbError.

#include "platform/ListColumn.h"
#include "platform/draw/Surface.h"
#include "vouchers/Layouts.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Vouchers {

constexpr double TwipsPerMillimetre = 1440 / 25.4;
// A label follows the pointer by 1 mm for every 48.6 twips it travels.
constexpr double DragTwipsPerMm = 48.6;
// The two line handles are 85 twips square.
constexpr double HandleMm = 85 / TwipsPerMillimetre;

// The number at the start of a text (blanks ignored), 0 when there is none.
double leadingNumber(const QString& text);
// The size a page is drawn at from its box: the leading number, a negative
// one as 0 (writing refuses a negative size).
double pageSizeOf(const QString& text);
// A stored number in its shortest decimal form (10.58, 297.5, 10.5).
QString shortestNumber(double value);
// The "0.00" form of a position.
QString twoDecimals(double value);
// Whether a cell holds a decimal number ("-3", "10.5", ".5"), and a whole one.
bool isNumber(const QString& cell);
bool isWholeNumber(const QString& cell);

enum class ItemKind { Line, Text, Field };

// What a designer column holds of its item.
enum class ItemPart {
    Serial,
    X1,
    Y1,
    X2,
    Y2,
    LineWidth,
    Content,
    Left,
    Top,
    Width,
    Rows,
    FontName,
    FontSize,
    Bold,
    Id
};

// What a new field shows until a name is chosen; it matches no binding.
QString fieldPlaceholder();
// What a new fixed text shows.
QString textPlaceholder();
// The bold cell: "是" or "否".
QString boldCell(bool bold);

// The page objects the designer draws: a line, and a fixed text or data
// field.
struct DesignLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 1;
};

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

// How a number cell is checked before a save.
enum class NumberRule { Decimal, Whole, Positive };

// A number of the layout as it was entered (typed into a cell, loaded,
// dragged, chosen in the font dialog), parsed once: the text its cell
// shows, the value the page draws (the text's leading number) and whether
// a save can write it: a plain decimal number, a whole one that the column
// holds where the column is whole, above 0 for a font size.
struct EnteredNumber {
    QString text;
    double value = 0;
    bool savable = true;

    static EnteredNumber parse(const QString& text, NumberRule rule);
    // A stored value as its cell shows it: in its shortest form.
    static EnteredNumber stored(double value, NumberRule rule);
    // What a save writes into a whole-number column.
    int whole() const { return static_cast<int>(value); }
};

// A line, fixed text or data field as the designer holds it; ID 0 until a
// save stores it.
struct DesignedLine {
    qint64 id = 0;
    EnteredNumber x1, y1, x2, y2, width;
};

// The font of a text or field: name, size in points, bold.
struct DesignedFont {
    QString name;
    EnteredNumber size;
    bool bold = false;
};

struct DesignedText {
    qint64 id = 0;
    QString text;
    EnteredNumber left, top;
    DesignedFont font;
};

struct DesignedField {
    qint64 id = 0;
    QString name;
    EnteredNumber left, top, width, rows;
    DesignedFont font;
    // A field just added is drawn as wide as its caption until a width is
    // entered (typed, or given by the font dialog).
    bool captionWide = false;
};

// The items new ones are made from (the page's hidden templates): a
// horizontal line from (10.58, 5.82) to (65.09, 5.82), a text "请输入文本"
// at (6.09, 4.23) and a field "请选择凭证内容" at (5.82, 4.23), 10.05 wide,
// one row, both in 宋体 9.
struct ItemTemplates {
    DesignedLine line;
    DesignedText text;
    DesignedField field;
};
const ItemTemplates& itemTemplates();

// A stored item as the designer holds it, its numbers shown in their
// shortest form.
DesignedLine designedItem(const LayoutLine& l);
DesignedText designedItem(const LayoutText& t);
DesignedField designedItem(const LayoutField& f);

// The page object drawn for an item: the numbers' values, a font size of
// 0 or less drawn at 9 points (as the prints draw it), a line width to the
// nearest whole pixel.
DesignLine drawnItem(const DesignedLine& l);
DesignLabel drawnItem(const DesignedText& t);
DesignLabel drawnItem(const DesignedField& f);

// How a designer cell is entered: typed into the editor over it (a number,
// which takes digits only, or a text), chosen with the button in it (the
// font dialog, the field names), or not at all (the serial number, the ID).
enum class CellEntry { None, TypedNumber, TypedText, Chosen };

// How a column's width follows what it shows: as its caption's blanks
// give it, or widened to a position of three digits ("100.00") or to the
// longest field name.
enum class ColumnFit { Caption, Millimetres, FieldNames };

// What the screen needs of a designer column, whatever its item.
struct DesignColumnLook {
    // As the grid's format string has it: the alignment mark, the header
    // and the blanks that give the column's starting width.
    QString caption;
    ItemPart part = ItemPart::Serial;
    CellEntry entry = CellEntry::None;
    ColumnFit fit = ColumnFit::Caption;

    // The header as the grid shows it.
    QString header() const;
    bool typed() const { return entry == CellEntry::TypedNumber || entry == CellEntry::TypedText; }
};

// One column of a designer grid, declared once: its look and the item's
// part its cell shows and takes: a number parsed by the column's rule, a
// text as it stands, the bold flag ("是" or "否"), the ID; the serial
// column shows the row's number `n` and takes nothing.
template <class Item> struct DesignColumn : DesignColumnLook {
    std::function<QString(const Item& item, int n)> show;
    std::function<void(Item& item, const QString& text)> take;
    // The number a save writes, for a column that holds one.
    std::function<const EnteredNumber*(const Item& item)> number;
};
template <class Item> using DesignColumns = std::vector<DesignColumn<Item>>;

// The columns of an item's grid, in the grid's order: lines 序 X1 Y1 X2 Y2
// 线宽; texts 序 内容 L T 字体 字号 粗体; fields 序 内容 L T W 行 字体 字号
// 粗体; each with the hidden ID last.
template <class Item> const DesignColumns<Item>& columnsOf();
template <> const DesignColumns<DesignedLine>& columnsOf<DesignedLine>();
template <> const DesignColumns<DesignedText>& columnsOf<DesignedText>();
template <> const DesignColumns<DesignedField>& columnsOf<DesignedField>();

// A kind's columns as the screen sees them.
int columnCount(ItemKind kind);
const DesignColumnLook& designColumn(ItemKind kind, int column);
// The column of a kind that holds `part`; -1 when it has none.
int columnOf(ItemKind kind, ItemPart part);
// A kind's grid header, from its columns' captions.
Forms::HeaderColumns designHeaders(ItemKind kind);

// What cell `column` of an item shows, `n` being its row number: the
// serial number, a number as entered, a text or font name, "是" or "否",
// the ID or nothing.
template <class Item> QString cellOf(const Item& item, int column, int n)
{
    const DesignColumns<Item>& columns = columnsOf<Item>();
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return QString();
    return columns[static_cast<size_t>(column)].show(item, n);
}

// Enters the text of a cell into an item: a number parsed by its column's
// rule, a text or font name as it stands (the stored text equals the
// cell), bold when "是", the ID. The serial column holds nothing.
template <class Item> void enterInto(Item& item, int column, const QString& text)
{
    const DesignColumns<Item>& columns = columnsOf<Item>();
    if (column >= 0 && column < static_cast<int>(columns.size()))
        columns[static_cast<size_t>(column)].take(item, text);
}

// The items of the layout as a save writes them, each kind in the order of
// its grid.
struct DesignedLayout {
    std::vector<DesignedLine> lines;
    std::vector<DesignedText> texts;
    std::vector<DesignedField> fields;
};

// A stored layout's items as the designer edits them.
DesignedLayout designedLayout(const Layout& stored);

// A cell that keeps a save from being written; `row` as the grids number
// them (item index + 1).
struct BadCell {
    ItemKind kind;
    int row;
    int column;
    bool operator==(const BadCell&) const = default;
};

// The first number a save cannot write, looking at lines, texts and fields
// in turn, item by item, left to right.
std::optional<BadCell> firstBadCell(const DesignedLayout& layout);

// Every stored row of the layout tables (layout, lines, texts, fields) as
// a designer last read or wrote them, each row's values as text by table
// and ID: a save compares them with the rows stored then, so that it never
// overwrites another designer's save.
struct StoredRows {
    std::map<std::pair<int, qint64>, QString> rows;
    bool operator==(const StoredRows&) const = default;
};

// The layout row the designer edits: the one with the highest ID; a row of
// zeros and no code when the table is empty. `stored` is read with it. The
// designer's items are every stored line, text and field, whatever their
// 格式ID (readChildren of no layout).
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
// (another designer wrote meanwhile) or, for 确定, the size is negative.
enum class ImmediateWrite { Written, ChangedMeanwhile, NegativeSize };

// 确定: page size and code "CWPZ" on every layout row, if the stored rows
// are still `stored`; `stored` then takes the layout rows as written, and
// nothing another designer wrote. A negative height or width writes
// nothing: a page cannot be drawn at it.
ImmediateWrite writePageSize(double height, double width, StoredRows& stored);

// What a save wrote: the layout's ID (new when it inserted the row), the
// IDs of every item, in grid order, and the stored rows after it. A save
// refused wrote nothing: for a negative page size, for a number it cannot
// write (`badCell`), or because another save came after `opened` was read.
struct SavedLayout {
    bool negativeSize = false;
    std::optional<BadCell> badCell;
    bool changedMeanwhile = false;
    qint64 layoutId = 0;
    bool insertedLayout = false;
    std::vector<qint64> lineIds, textIds, fieldIds;
    StoredRows stored;
};
// Checks the layout (firstBadCell) and writes it in one transaction, if
// the stored rows are still those of `opened`: the layout row (inserted
// when the table is empty, else size and code on every row), then every
// line, text and field: updated by its ID, or inserted with the stored
// layout's ID when it has none. Stored rows keep their 格式ID.
SavedLayout saveLayout(const CurrentLayout& opened, double height, double width, const DesignedLayout& layout);

// Deletes one stored item by its ID, if the stored rows are still
// `stored`; `stored` then no longer holds it.
ImmediateWrite deleteItem(ItemKind kind, qint64 id, StoredRows& stored);

} // namespace Vouchers
