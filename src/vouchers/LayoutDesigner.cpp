/*
 * Backs the voucher layout designer. The lines, texts and fields of one layout are edited as grid
 * rows whose columns are described by DesignColumn tables, and each numeric cell is kept as an
 * EnteredNumber holding the typed text, its leading value and whether a save may write it. Stored
 * rows turn into designed items through designedItem, and designed items into drawn ones through
 * drawnItem. Every write first compares a snapshot of all layout table rows (StoredRows) inside a
 * transaction, and the caller's snapshot is then brought up to what the write left.
 */
#include "vouchers/LayoutDesigner.h"

#include "platform/db/Db.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace Vouchers {

namespace {

// Written as 格式代号 on every layout row when the size is written, and into a newly inserted layout
// row.
const QString LayoutCode = QStringLiteral("CWPZ");
const QString LayoutName = QStringLiteral("财务凭证");

bool isBoldCell(const QString& cell)
{
    return cell == QStringLiteral("是");
}

} // namespace

double leadingNumber(const QString& text)
{
    // Reads the longest number at the start of the trimmed text: "12.5mm" gives 12.5, "abc" gives
    // 0, and "1e999" gives 0 because its value is not finite.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QString t = text.trimmed();
    const auto m = number.match(t);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(0).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

double pageSizeOf(const QString& text)
{
    // A negative leading number clamps to 0, so "-3" gives 0.
    return std::max(0.0, leadingNumber(text));
}

QString shortestNumber(double value)
{
    QString asDouble = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A value a single-precision column gave back reads best in its own
    // shortest form (10.58, not 10.579999923706055).
    const float f = static_cast<float>(value);
    // Only values a float holds exactly qualify; the double 0.1 does not, so it keeps its double
    // form.
    if (static_cast<double>(f) == value) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, f);
        if (r.ec == std::errc()) {
            const QString asFloat = QString::fromLatin1(buf, r.ptr - buf);
            bool ok = false;
            const double back = asFloat.toDouble(&ok);
            // The float form replaces the double form only when it is shorter, has no exponent and
            // reads back to the same float, as "10.58" does for the float 10.58.
            if (ok && asFloat.size() < asDouble.size() && !asFloat.contains(QLatin1Char('e')) &&
                static_cast<float>(back) == f)
                asDouble = asFloat;
        }
    }
    return asDouble;
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

bool isNumber(const QString& cell)
{
    // Unlike leadingNumber, the whole trimmed cell must be a plain decimal: no leading '+', no
    // exponent, no trailing text; "5." and ".5" pass.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(cell.trimmed()).hasMatch();
}

bool isWholeNumber(const QString& cell)
{
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    return whole.match(cell.trimmed()).hasMatch();
}

QString fieldPlaceholder()
{
    return QStringLiteral("请选择凭证内容");
}

QString textPlaceholder()
{
    return QStringLiteral("请输入文本");
}

QString boldCell(bool bold)
{
    return bold ? QStringLiteral("是") : QStringLiteral("否");
}

double captionWidth(const Draw::Font& font, const QString& caption)
{
    // The text width is measured in twips and divided by TwipsPerMillimetre.
    return Draw::textWidthTwips(font, caption) / TwipsPerMillimetre;
}

double DesignLabel::shownWidth() const
{
    // An auto-sized label is as wide as its caption in its own font; any other label uses its
    // stored width.
    return autoSize ? captionWidth(font, caption) : width;
}

double DesignLabel::height() const
{
    return Draw::textHeightTwips(font, caption) / TwipsPerMillimetre;
}

EnteredNumber EnteredNumber::parse(const QString& text, NumberRule rule)
{
    EnteredNumber n;
    n.text = text;
    n.value = leadingNumber(text);
    // A whole number must also fit in an int, so "3000000000" matches the pattern but is not
    // savable, and "1.0" is refused by the pattern itself. The Positive rule also refuses 0 and
    // negatives.
    if (rule == NumberRule::Whole)
        n.savable = isWholeNumber(text) && n.value >= INT_MIN && n.value <= INT_MAX;
    else
        n.savable = isNumber(text) && (rule != NumberRule::Positive || n.value > 0);
    return n;
}

EnteredNumber EnteredNumber::stored(double value, NumberRule rule)
{
    // A Whole value is written with no decimals, so 2.0 shows as "2"; any other value in its
    // shortest form. Either way the text passes through parse, as a typed cell does.
    return parse(rule == NumberRule::Whole ? QString::number(value, 'f', 0) : shortestNumber(value), rule);
}

namespace {

// Declared and never defined: used only inside decltype to take the owning class out of a member
// pointer type.
template <class C, class M> C ownerOf(M C::*);

// An item's part, reached from the item by its members in turn: the text
// font's size is Part<&DesignedText::font, &DesignedFont::size>.
template <auto First, auto... Rest> struct Part {
    using Item = decltype(ownerOf(First));
    // A fold over the member pointers, so Part<&A::b, &B::c>::of(x) is (x.*&A::b).*&B::c. It
    // returns a reference, which the take functions assign through.
    template <class I> static auto& of(I& item) { return ((item.*First).*....*Rest); }
};

template <class Item> DesignColumn<Item> column(const QString& caption, ItemPart part, CellEntry entry, ColumnFit fit)
{
    DesignColumn<Item> c;
    c.caption = caption;
    c.part = part;
    c.entry = entry;
    c.fit = fit;
    return c;
}

template <class Item> DesignColumn<Item> serialColumn(const QString& caption)
{
    DesignColumn<Item> c = column<Item>(caption, ItemPart::Serial, CellEntry::None, ColumnFit::Caption);
    // The serial cell shows the row number it is given, and typing into it changes nothing.
    c.show = [](const Item&, int n) { return QString::number(n); };
    c.take = [](Item&, const QString&) {};
    return c;
}

template <auto... Path>
auto numberColumn(const QString& caption, ItemPart part, CellEntry entry, ColumnFit fit,
                  NumberRule rule = NumberRule::Decimal)
{
    using P = Part<Path...>;
    auto c = column<typename P::Item>(caption, part, entry, fit);
    c.show = [](const auto& item, int) { return P::of(item).text; };
    // Any typed text is kept together with its value and savability under the column's rule;
    // firstBadCell refuses unsavable cells later, at save time.
    c.take = [rule](auto& item, const QString& text) { P::of(item) = EnteredNumber::parse(text, rule); };
    // Only number columns set `number`, and firstBadCellOf checks only the columns that have it.
    c.number = [](const auto& item) { return &P::of(item); };
    return c;
}

// A text's cell is the stored text.
template <auto... Path>
auto textColumn(const QString& caption, ItemPart part, CellEntry entry, ColumnFit fit = ColumnFit::Caption)
{
    using P = Part<Path...>;
    auto c = column<typename P::Item>(caption, part, entry, fit);
    c.show = [](const auto& item, int) { return P::of(item); };
    c.take = [](auto& item, const QString& text) { P::of(item) = text; };
    return c;
}

template <auto... Path> auto boldColumn(const QString& caption)
{
    using P = Part<Path...>;
    auto c = column<typename P::Item>(caption, ItemPart::Bold, CellEntry::Chosen, ColumnFit::Caption);
    c.show = [](const auto& item, int) { return boldCell(P::of(item)); };
    c.take = [](auto& item, const QString& text) { P::of(item) = isBoldCell(text); };
    return c;
}

// The hidden last column: the stored item's ID, empty until a save.
template <auto... Path> auto idColumn()
{
    using P = Part<Path...>;
    auto c = column<typename P::Item>(QString(), ItemPart::Id, CellEntry::None, ColumnFit::Caption);
    // ID 0 means not yet stored and shows as an empty cell; reading back an empty or non-numeric
    // cell gives 0.
    c.show = [](const auto& item, int) { return P::of(item) != 0 ? QString::number(P::of(item)) : QString(); };
    c.take = [](auto& item, const QString& text) { P::of(item) = text.trimmed().toLongLong(); };
    return c;
}

// A field's width: the width it is drawn at once entered.
DesignColumn<DesignedField> fieldWidthColumn()
{
    auto c = numberColumn<&DesignedField::width>(QStringLiteral("W     "), ItemPart::Width, CellEntry::TypedNumber,
                                                 ColumnFit::Millimetres);
    // Typing a width ends caption-wide sizing. drawnItem takes autoSize from captionWide, so the
    // field is drawn at the typed width from then on.
    c.take = [](DesignedField& field, const QString& text) {
        field.width = EnteredNumber::parse(text, NumberRule::Decimal);
        field.captionWide = false;
    };
    return c;
}

constexpr auto Typed = CellEntry::TypedNumber;
constexpr auto Chosen = CellEntry::Chosen;
constexpr auto Mm = ColumnFit::Millimetres;
constexpr auto AsCaption = ColumnFit::Caption;

} // namespace

template <> const DesignColumns<DesignedLine>& columnsOf<DesignedLine>()
{
    using L = DesignedLine;
    using P = ItemPart;
    // The order of this list is the grid's column order: the serial column comes first and the
    // hidden ID column last.
    static const DesignColumns<L> columns = {
        serialColumn<L>(QStringLiteral("<序")),
        numberColumn<&L::x1>(QStringLiteral("<X1      "), P::X1, Typed, Mm),
        numberColumn<&L::y1>(QStringLiteral("<Y1      "), P::Y1, Typed, Mm),
        numberColumn<&L::x2>(QStringLiteral("<X2      "), P::X2, Typed, Mm),
        numberColumn<&L::y2>(QStringLiteral("<Y2      "), P::Y2, Typed, Mm),
        numberColumn<&L::width>(QStringLiteral("线宽"), P::LineWidth, Typed, AsCaption, NumberRule::Whole),
        idColumn<&L::id>(),
    };
    return columns;
}

template <> const DesignColumns<DesignedText>& columnsOf<DesignedText>()
{
    using T = DesignedText;
    using F = DesignedFont;
    using P = ItemPart;
    static const DesignColumns<T> columns = {
        serialColumn<T>(QStringLiteral("<序")),
        textColumn<&T::text>(QStringLiteral("<内容                "), P::Content, CellEntry::TypedText),
        numberColumn<&T::left>(QStringLiteral("<L      "), P::Left, Typed, Mm),
        numberColumn<&T::top>(QStringLiteral("<T      "), P::Top, Typed, Mm),
        textColumn<&T::font, &F::name>(QStringLiteral("<字体 "), P::FontName, Chosen),
        numberColumn<&T::font, &F::size>(QStringLiteral("<字号"), P::FontSize, Chosen, AsCaption, NumberRule::Positive),
        boldColumn<&T::font, &F::bold>(QStringLiteral("<粗体")),
        idColumn<&T::id>(),
    };
    return columns;
}

template <> const DesignColumns<DesignedField>& columnsOf<DesignedField>()
{
    using D = DesignedField;
    using F = DesignedFont;
    using P = ItemPart;
    static const DesignColumns<D> columns = {
        serialColumn<D>(QStringLiteral("序")),
        textColumn<&D::name>(QStringLiteral("内容         "), P::Content, Chosen, ColumnFit::FieldNames),
        numberColumn<&D::left>(QStringLiteral("L      "), P::Left, Typed, Mm),
        numberColumn<&D::top>(QStringLiteral("T      "), P::Top, Typed, Mm),
        fieldWidthColumn(),
        numberColumn<&D::rows>(QStringLiteral("行"), P::Rows, Typed, AsCaption, NumberRule::Whole),
        textColumn<&D::font, &F::name>(QStringLiteral("字体 "), P::FontName, Chosen),
        numberColumn<&D::font, &F::size>(QStringLiteral("字号"), P::FontSize, Chosen, AsCaption, NumberRule::Positive),
        boldColumn<&D::font, &F::bold>(QStringLiteral("粗体")),
        idColumn<&D::id>(),
    };
    return columns;
}

QString DesignColumnLook::header() const
{
    QString h = caption;
    // A leading '<', '^' or '>' is dropped, then the blanks that pad the caption: "<X1      "
    // gives "X1".
    if (!h.isEmpty() && (h[0] == QLatin1Char('<') || h[0] == QLatin1Char('^') || h[0] == QLatin1Char('>')))
        h.remove(0, 1);
    return h.trimmed();
}

namespace {

// Calls `f` with the columns of a kind.
template <class F> decltype(auto) withColumns(ItemKind kind, F&& f)
{
    // Field is also handled after the switch, so an ItemKind value outside the three still gets
    // the field columns and every path returns.
    switch (kind) {
    case ItemKind::Line:
        return f(columnsOf<DesignedLine>());
    case ItemKind::Text:
        return f(columnsOf<DesignedText>());
    case ItemKind::Field:
        break;
    }
    return f(columnsOf<DesignedField>());
}

// The first number of the items that a save cannot write, item by item,
// left to right.
template <class Item> std::optional<BadCell> firstBadCellOf(ItemKind kind, const std::vector<Item>& items)
{
    // Items are scanned in the outer loop, so a bad cell in item 1 wins over any in item 2. The
    // reported row is 1-based and the column 0-based: a second line whose width is "1.5" gives
    // BadCell{Line, 2, 5}.
    const DesignColumns<Item>& columns = columnsOf<Item>();
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t c = 0; c < columns.size(); ++c)
            if (const auto& number = columns[c].number; number && !number(items[i])->savable)
                return BadCell{kind, static_cast<int>(i) + 1, static_cast<int>(c)};
    return std::nullopt;
}

DesignedFont designedFont(const QString& name, double size, bool bold)
{
    // Passing through stored makes a stored size such as 10.5 show as "10.5" in its cell.
    return DesignedFont{name, EnteredNumber::stored(size, NumberRule::Positive), bold};
}

DesignedFont newFont()
{
    return DesignedFont{QStringLiteral("宋体"), EnteredNumber::parse(QStringLiteral("9"), NumberRule::Positive), false};
}

EnteredNumber position(const char* text)
{
    // Template positions are parsed from literals, so they start with both their text and their
    // value.
    return EnteredNumber::parse(QString::fromLatin1(text), NumberRule::Decimal);
}

// A stored size of 0 or less is drawn in 9 points, as the prints draw it;
// its cell keeps the value.
Draw::Font drawnFont(const DesignedFont& f)
{
    return Draw::Font{f.name, f.size.value > 0 ? f.size.value : 9, f.bold};
}

} // namespace

int columnCount(ItemKind kind)
{
    return withColumns(kind, [](const auto& columns) { return static_cast<int>(columns.size()); });
}

const DesignColumnLook& designColumn(ItemKind kind, int column)
{
    return withColumns(kind, [column](const auto& columns) -> const DesignColumnLook& {
        return columns.at(static_cast<size_t>(column));
    });
}

int columnOf(ItemKind kind, ItemPart part)
{
    return withColumns(kind, [part](const auto& columns) {
        // Returns -1 when the kind has no column for the part, for example FontName for lines.
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].part == part)
                return static_cast<int>(c);
        return -1;
    });
}

Forms::HeaderColumns designHeaders(ItemKind kind)
{
    QStringList captions;
    for (int c = 0; c < columnCount(kind); ++c)
        captions << designColumn(kind, c).caption;
    return Forms::captionedColumns(captions);
}

const ItemTemplates& itemTemplates()
{
    // Built once by an immediately invoked lambda. Each template has ID 0, meaning not yet stored.
    static const ItemTemplates templates = [] {
        ItemTemplates t;
        t.line = DesignedLine{0,
                              position("10.58"),
                              position("5.82"),
                              position("65.09"),
                              position("5.82"),
                              EnteredNumber::parse(QStringLiteral("1"), NumberRule::Whole)};
        t.text = DesignedText{0, textPlaceholder(), position("6.09"), position("4.23"), newFont()};
        // A new field starts caption-wide (its last member is true), so its drawn width follows
        // its caption until a width is typed.
        t.field = DesignedField{0,
                                fieldPlaceholder(),
                                position("5.82"),
                                position("4.23"),
                                position("10.05"),
                                EnteredNumber::parse(QStringLiteral("1"), NumberRule::Whole),
                                newFont(),
                                true};
        return t;
    }();
    return templates;
}

DesignedLine designedItem(const LayoutLine& l)
{
    auto n = [](double v) { return EnteredNumber::stored(v, NumberRule::Decimal); };
    return DesignedLine{l.id, n(l.x1), n(l.y1), n(l.x2), n(l.y2), EnteredNumber::stored(l.width, NumberRule::Whole)};
}

DesignedText designedItem(const LayoutText& t)
{
    auto n = [](double v) { return EnteredNumber::stored(v, NumberRule::Decimal); };
    return DesignedText{t.id, t.text, n(t.left), n(t.top), designedFont(t.fontName, t.fontSize, t.bold)};
}

DesignedField designedItem(const LayoutField& f)
{
    auto n = [](double v) { return EnteredNumber::stored(v, NumberRule::Decimal); };
    // Stored fields come back with captionWide false and are drawn at their stored width.
    return DesignedField{f.id,
                         f.name,
                         n(f.left),
                         n(f.top),
                         n(f.width),
                         EnteredNumber::stored(f.rows, NumberRule::Whole),
                         designedFont(f.fontName, f.fontSize, f.bold),
                         false};
}

DesignLine drawnItem(const DesignedLine& l)
{
    // The width is rounded to the nearest whole number: 1.5 gives 2.
    return DesignLine{l.x1.value, l.y1.value, l.x2.value, l.y2.value, static_cast<int>(std::lround(l.width.value))};
}

DesignLabel drawnItem(const DesignedText& t)
{
    DesignLabel l;
    l.caption = t.text;
    l.left = t.left.value;
    l.top = t.top.value;
    l.font = drawnFont(t.font);
    return l;
}

DesignLabel drawnItem(const DesignedField& f)
{
    DesignLabel l;
    l.caption = f.name;
    l.left = f.left.value;
    l.top = f.top.value;
    l.font = drawnFont(f.font);
    l.autoSize = f.captionWide;
    l.width = f.width.value;
    return l;
}

DesignedLayout designedLayout(const Layout& stored)
{
    DesignedLayout d;
    for (const LayoutLine& l : stored.lines)
        d.lines.push_back(designedItem(l));
    for (const LayoutText& t : stored.texts)
        d.texts.push_back(designedItem(t));
    for (const LayoutField& f : stored.fields)
        d.fields.push_back(designedItem(f));
    return d;
}

std::optional<BadCell> firstBadCell(const DesignedLayout& layout)
{
    // Lines are checked first, then texts, then fields, so a bad line is reported before any bad
    // text or field.
    if (auto bad = firstBadCellOf(ItemKind::Line, layout.lines))
        return bad;
    if (auto bad = firstBadCellOf(ItemKind::Text, layout.texts))
        return bad;
    return firstBadCellOf(ItemKind::Field, layout.fields);
}

namespace {

// The layout tables, in the order StoredRows numbers them.
const char* const LayoutTables[] = {"凭证自定义格式", "凭证自定义格式线", "凭证自定义格式文字", "凭证自定义格式内容"};
// The index of the layout row table in LayoutTables; the three item tables follow as 1 to 3.
constexpr int LayoutTable = 0;

// The stored rows of every layout table, or of one; inside a save the rows
// read are held until it ends (the server's update locks).
void readStoredRows(StoredRows& into, std::optional<int> onlyTable = std::nullopt)
{
    for (int t = 0; t < int(std::size(LayoutTables)); ++t) {
        if (onlyTable && t != *onlyTable)
            continue;
        // updateLock() follows the table name, so within a transaction the rows read stay locked;
        // ORDER BY ID keeps each table's rows in the same order.
        Db::Query q(QStringLiteral("SELECT * FROM %1%2 ORDER BY ID")
                        .arg(QString::fromUtf8(LayoutTables[t]), Db::Sql::updateLock()));
        q.exec();
        const int columns = q.columnCount();
        Db::forEachRow(q, [&into, t, columns](const Db::Query& row) {
            QStringList values;
            for (int c = 0; c < columns; ++c)
                values << (row.isNull(c) ? QStringLiteral("<null>") : row.text(c));
            into.rows[{t, row.value(QStringLiteral("ID")).toLongLong()}] = values.join(QChar(0x1f));
        });
    }
}

StoredRows readStoredRows()
{
    StoredRows r;
    readStoredRows(r);
    return r;
}

void writeSizeOnEveryRow(double height, double width)
{
    // There is no WHERE: every layout row gets the size and the code LayoutCode.
    Db::execute(QStringLiteral("UPDATE 凭证自定义格式 SET 高 = ?, 宽 = ?, 格式代号 = ?"), QVariant(height),
                QVariant(width), LayoutCode);
}

} // namespace

CurrentLayout readCurrentLayout()
{
    CurrentLayout c;
    // With no layout row, the id, code and sizes keep CurrentLayout's defaults, but the snapshot
    // is still read.
    if (const std::optional<Layout> row = readLayoutRow(LayoutRow::Last)) {
        c.id = row->id;
        c.code = row->code;
        c.height = row->height;
        c.width = row->width;
    }
    c.stored = readStoredRows();
    return c;
}

ImmediateWrite writePageSize(double height, double width, StoredRows& stored)
{
    // Refused before any database access; a size of 0 is allowed.
    if (height < 0 || width < 0)
        return ImmediateWrite::NegativeSize;
    Db::Transaction tx;
    // Compared inside the transaction, so the check and the write see the same locked rows. A
    // difference means another write since the caller's snapshot, and the function returns before
    // anything is written or committed.
    if (readStoredRows() != stored)
        return ImmediateWrite::ChangedMeanwhile;
    writeSizeOnEveryRow(height, width);
    // The layout rows read back are this write's alone: the rest was
    // unchanged and stays locked until the commit.
    std::erase_if(stored.rows, [](const auto& row) { return row.first.first == LayoutTable; });
    // Only the layout table is read again, so the caller's snapshot takes in the new sizes.
    readStoredRows(stored, LayoutTable);
    tx.commit();
    return ImmediateWrite::Written;
}

namespace {

// The items as rows to write, ID 0 for an item not yet stored; every
// number savable.
Layout rowsToWrite(const DesignedLayout& d)
{
    Layout rows;
    for (const DesignedLine& l : d.lines)
        rows.lines.push_back(LayoutLine{l.id, 0, l.x1.value, l.y1.value, l.x2.value, l.y2.value, l.width.whole()});
    for (const DesignedText& t : d.texts)
        rows.texts.push_back(
            LayoutText{t.id, 0, t.text, t.left.value, t.top.value, t.font.name, t.font.size.value, t.font.bold});
    for (const DesignedField& f : d.fields)
        rows.fields.push_back(LayoutField{f.id, 0, f.name, f.left.value, f.top.value, f.width.value, f.rows.whole(),
                                          f.font.name, f.font.size.value, f.font.bold});
    return rows;
}

} // namespace

SavedLayout saveLayout(const CurrentLayout& opened, double height, double width, const DesignedLayout& layout)
{
    SavedLayout saved;
    // The cheap checks come before the transaction: a negative size, then a cell that cannot be
    // saved. Either one returns with nothing written.
    saved.negativeSize = height < 0 || width < 0;
    if (saved.negativeSize)
        return saved;
    saved.badCell = firstBadCell(layout);
    if (saved.badCell)
        return saved;
    const Layout rows = rowsToWrite(layout);
    Db::Transaction tx;
    // Another designer's save since this one read the layout: nothing is
    // written over it.
    if (readStoredRows() != opened.stored) {
        saved.changedMeanwhile = true;
        return saved;
    }
    // MAX(ID) is Null only when the table is empty, and then one layout row is inserted whose ID
    // owns the new items. Otherwise the highest ID owns them and every row gets the size.
    const QVariant storedId = Db::scalar(QStringLiteral("SELECT MAX(ID) FROM 凭证自定义格式"));
    if (!storedId.isNull()) {
        saved.layoutId = storedId.toLongLong();
        writeSizeOnEveryRow(height, width);
    } else {
        saved.layoutId = Db::insertReturningId(
            QStringLiteral("INSERT INTO 凭证自定义格式 (格式代号, 格式名称, 高, 宽) VALUES (?, ?, ?, ?)"),
            {LayoutCode, LayoutName, height, width});
        saved.insertedLayout = true;
    }

    Db::Query updateLine(
        QStringLiteral("UPDATE 凭证自定义格式线 SET X1 = ?, Y1 = ?, X2 = ?, Y2 = ?, W = ? WHERE ID = ?"));
    for (const LayoutLine& l : rows.lines) {
        // Only the insert uses this list, after the layout ID.
        const QVariantList values = {l.x1, l.y1, l.x2, l.y2, l.width};
        if (l.id != 0) {
            // A stored line is updated in place and keeps its ID, while a new line gets the
            // inserted ID; lineIds thus follows the items' order.
            updateLine.run(QVariant(l.x1), QVariant(l.y1), QVariant(l.x2), QVariant(l.y2), l.width, l.id);
            saved.lineIds.push_back(l.id);
        } else {
            saved.lineIds.push_back(Db::insertReturningId(
                QStringLiteral("INSERT INTO 凭证自定义格式线 (格式ID, X1, Y1, X2, Y2, W) VALUES (?, ?, ?, ?, ?, ?)"),
                QVariantList{saved.layoutId} + values));
        }
    }

    Db::Query updateText(QStringLiteral(
        "UPDATE 凭证自定义格式文字 SET 内容 = ?, L = ?, T = ?, 字体 = ?, 字号 = ?, 粗体 = ? WHERE ID = ?"));
    for (const LayoutText& t : rows.texts) {
        // Bold is written as 1 or 0.
        const int bold = t.bold ? 1 : 0;
        if (t.id != 0) {
            updateText.run(t.text, QVariant(t.left), QVariant(t.top), t.fontName, QVariant(t.fontSize), bold, t.id);
            saved.textIds.push_back(t.id);
        } else {
            saved.textIds.push_back(Db::insertReturningId(
                QStringLiteral("INSERT INTO 凭证自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {saved.layoutId, t.text, t.left, t.top, t.fontName, t.fontSize, bold}));
        }
    }

    Db::Query updateField(
        QStringLiteral("UPDATE 凭证自定义格式内容 SET 内容 = ?, L = ?, T = ?, W = ?, 行 = ?, 字体 = ?,"
                       " 字号 = ?, 粗体 = ? WHERE ID = ?"));
    for (const LayoutField& f : rows.fields) {
        const int bold = f.bold ? 1 : 0;
        if (f.id != 0) {
            updateField.run(f.name, QVariant(f.left), QVariant(f.top), QVariant(f.width), f.rows, f.fontName,
                            QVariant(f.fontSize), bold, f.id);
            saved.fieldIds.push_back(f.id);
        } else {
            saved.fieldIds.push_back(Db::insertReturningId(
                QStringLiteral("INSERT INTO 凭证自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {saved.layoutId, f.name, f.left, f.top, f.width, f.rows, f.fontName, f.fontSize, bold}));
        }
    }
    // Read again before the commit, so the returned snapshot already holds this save's rows and
    // the next write compares against them.
    saved.stored = readStoredRows();
    tx.commit();
    return saved;
}

ImmediateWrite deleteItem(ItemKind kind, qint64 id, StoredRows& stored)
{
    Db::Transaction tx;
    // The same guard as in writePageSize: if another write happened since the snapshot, nothing is
    // deleted.
    if (readStoredRows() != stored)
        return ImmediateWrite::ChangedMeanwhile;
    switch (kind) {
    case ItemKind::Line:
        Db::execute(QStringLiteral("DELETE FROM 凭证自定义格式线 WHERE ID = ?"), id);
        break;
    case ItemKind::Text:
        Db::execute(QStringLiteral("DELETE FROM 凭证自定义格式文字 WHERE ID = ?"), id);
        break;
    case ItemKind::Field:
        Db::execute(QStringLiteral("DELETE FROM 凭证自定义格式内容 WHERE ID = ?"), id);
        break;
    }
    tx.commit();
    // Only the deleted row leaves the snapshot, keyed by kind plus 1 as its table index in
    // LayoutTables.
    stored.rows.erase({static_cast<int>(kind) + 1, id});
    return ImmediateWrite::Written;
}

} // namespace Vouchers
