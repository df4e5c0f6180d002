#include "vouchers/LayoutDesigner.h"

#include "platform/db/Db.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace Vouchers {

namespace {

const QString LayoutCode = QStringLiteral("CWPZ");
const QString LayoutName = QStringLiteral("财务凭证");

bool isBoldCell(const QString& cell)
{
    return cell == QStringLiteral("是");
}

} // namespace

double leadingNumber(const QString& text)
{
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
    return std::max(0.0, leadingNumber(text));
}

QString shortestNumber(double value)
{
    QString asDouble = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A value a single-precision column gave back reads best in its own
    // shortest form (10.58, not 10.579999923706055).
    const float f = static_cast<float>(value);
    if (static_cast<double>(f) == value) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, f);
        if (r.ec == std::errc()) {
            const QString asFloat = QString::fromLatin1(buf, r.ptr - buf);
            bool ok = false;
            const double back = asFloat.toDouble(&ok);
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
    return Draw::textWidthTwips(font, caption) / TwipsPerMillimetre;
}

double DesignLabel::shownWidth() const
{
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
    if (rule == NumberRule::Whole)
        n.savable = isWholeNumber(text) && n.value >= INT_MIN && n.value <= INT_MAX;
    else
        n.savable = isNumber(text) && (rule != NumberRule::Positive || n.value > 0);
    return n;
}

namespace {

// Where a cell of an item lives in the designed layout: a number with its
// rule, a text, the bold flag or the ID; all null for the serial column.
// `L` is DesignedLayout or const DesignedLayout, so one map serves both the
// reads and the entries.
template <typename L> auto slotOf(L& layout, ItemKind kind, int index, int column)
{
    struct {
        decltype(&layout.lines[0].x1) number = nullptr;
        NumberRule rule = NumberRule::Decimal;
        decltype(&layout.texts[0].text) text = nullptr;
        decltype(&layout.texts[0].font.bold) bold = nullptr;
        decltype(&layout.lines[0].id) id = nullptr;
    } slot;
    auto number = [&slot](auto& n, NumberRule rule = NumberRule::Decimal) {
        slot.number = &n;
        slot.rule = rule;
    };
    const auto i = static_cast<size_t>(index);
    switch (kind) {
    case ItemKind::Line: {
        auto& l = layout.lines[i];
        switch (column) {
        case LineX1:
            number(l.x1);
            break;
        case LineY1:
            number(l.y1);
            break;
        case LineX2:
            number(l.x2);
            break;
        case LineY2:
            number(l.y2);
            break;
        case LineWidth:
            number(l.width, NumberRule::Whole);
            break;
        case LineId:
            slot.id = &l.id;
            break;
        }
        break;
    }
    case ItemKind::Text: {
        auto& t = layout.texts[i];
        switch (column) {
        case TextContent:
            slot.text = &t.text;
            break;
        case TextL:
            number(t.left);
            break;
        case TextT:
            number(t.top);
            break;
        case TextFont:
            slot.text = &t.font.name;
            break;
        case TextSize:
            number(t.font.size, NumberRule::Positive);
            break;
        case TextBold:
            slot.bold = &t.font.bold;
            break;
        case TextId:
            slot.id = &t.id;
            break;
        }
        break;
    }
    case ItemKind::Field: {
        auto& f = layout.fields[i];
        switch (column) {
        case FieldContent:
            slot.text = &f.name;
            break;
        case FieldL:
            number(f.left);
            break;
        case FieldT:
            number(f.top);
            break;
        case FieldW:
            number(f.width);
            break;
        case FieldRows:
            number(f.rows, NumberRule::Whole);
            break;
        case FieldFont:
            slot.text = &f.font.name;
            break;
        case FieldSize:
            number(f.font.size, NumberRule::Positive);
            break;
        case FieldBold:
            slot.bold = &f.font.bold;
            break;
        case FieldId:
            slot.id = &f.id;
            break;
        }
        break;
    }
    }
    return slot;
}

// The columns of a kind, the ID's the last.
int lastColumn(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Line:
        return LineId;
    case ItemKind::Text:
        return TextId;
    case ItemKind::Field:
        break;
    }
    return FieldId;
}

} // namespace

int DesignedLayout::count(ItemKind kind) const
{
    switch (kind) {
    case ItemKind::Line:
        return static_cast<int>(lines.size());
    case ItemKind::Text:
        return static_cast<int>(texts.size());
    case ItemKind::Field:
        break;
    }
    return static_cast<int>(fields.size());
}

qint64 DesignedLayout::id(ItemKind kind, int index) const
{
    return *slotOf(*this, kind, index, lastColumn(kind)).id;
}

const DesignedFont& DesignedLayout::font(ItemKind kind, int index) const
{
    const auto i = static_cast<size_t>(index);
    return kind == ItemKind::Text ? texts[i].font : fields[i].font;
}

int DesignedLayout::append(ItemKind kind, const QStringList& cells)
{
    switch (kind) {
    case ItemKind::Line:
        lines.emplace_back();
        break;
    case ItemKind::Text:
        texts.emplace_back();
        break;
    case ItemKind::Field:
        fields.emplace_back();
        break;
    }
    const int index = count(kind) - 1;
    for (int c = 1; c <= lastColumn(kind) && c <= cells.size(); ++c)
        enter(kind, index, c, cells[c - 1]);
    return index;
}

QString DesignedLayout::cell(ItemKind kind, int index, int column) const
{
    const auto slot = slotOf(*this, kind, index, column);
    if (slot.number)
        return slot.number->text;
    if (slot.text)
        return *slot.text;
    if (slot.bold)
        return boldCell(*slot.bold);
    if (slot.id)
        return *slot.id != 0 ? QString::number(*slot.id) : QString();
    return column == 0 ? QString::number(index + 1) : QString();
}

void DesignedLayout::enter(ItemKind kind, int index, int column, const QString& text)
{
    const auto slot = slotOf(*this, kind, index, column);
    if (slot.number)
        *slot.number = EnteredNumber::parse(text, slot.rule);
    else if (slot.text)
        *slot.text = text;
    else if (slot.bold)
        *slot.bold = isBoldCell(text);
    else if (slot.id)
        *slot.id = text.trimmed().toLongLong();
}

void DesignedLayout::remove(ItemKind kind, int index)
{
    const auto at = [index](auto& v) { v.erase(v.begin() + index); };
    switch (kind) {
    case ItemKind::Line:
        at(lines);
        break;
    case ItemKind::Text:
        at(texts);
        break;
    case ItemKind::Field:
        at(fields);
        break;
    }
}

void DesignedLayout::clear(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Line:
        lines.clear();
        break;
    case ItemKind::Text:
        texts.clear();
        break;
    case ItemKind::Field:
        fields.clear();
        break;
    }
}

QStringList storedCells(const LayoutLine& l)
{
    return {shortestNumber(l.x1), shortestNumber(l.y1),     shortestNumber(l.x2),
            shortestNumber(l.y2), QString::number(l.width), QString::number(l.id)};
}

QStringList storedCells(const LayoutText& t)
{
    return {t.text,           shortestNumber(t.left), shortestNumber(t.top), t.fontName, shortestNumber(t.fontSize),
            boldCell(t.bold), QString::number(t.id)};
}

QStringList storedCells(const LayoutField& f)
{
    return {
        f.name,     shortestNumber(f.left),     shortestNumber(f.top), shortestNumber(f.width), QString::number(f.rows),
        f.fontName, shortestNumber(f.fontSize), boldCell(f.bold),      QString::number(f.id)};
}

DesignedLayout designedLayout(const Layout& stored)
{
    DesignedLayout d;
    for (const LayoutLine& l : stored.lines)
        d.append(ItemKind::Line, storedCells(l));
    for (const LayoutText& t : stored.texts)
        d.append(ItemKind::Text, storedCells(t));
    for (const LayoutField& f : stored.fields)
        d.append(ItemKind::Field, storedCells(f));
    return d;
}

std::optional<BadCell> firstBadCell(const DesignedLayout& layout)
{
    for (ItemKind kind : {ItemKind::Line, ItemKind::Text, ItemKind::Field})
        for (int i = 0; i < layout.count(kind); ++i)
            for (int c = 1; c < lastColumn(kind); ++c) {
                const auto slot = slotOf(layout, kind, i, c);
                if (slot.number && !slot.number->savable)
                    return BadCell{kind, i + 1, c};
            }
    return std::nullopt;
}

namespace {

// The layout tables, in the order StoredRows numbers them.
const char* const LayoutTables[] = {"凭证自定义格式", "凭证自定义格式线", "凭证自定义格式文字", "凭证自定义格式内容"};
constexpr int LayoutTable = 0;

// The stored rows of every layout table, or of one; inside a save the rows
// read are held until it ends (the server's update locks).
void readStoredRows(StoredRows& into, std::optional<int> onlyTable = std::nullopt)
{
    for (int t = 0; t < int(std::size(LayoutTables)); ++t) {
        if (onlyTable && t != *onlyTable)
            continue;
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
    Db::execute(QStringLiteral("UPDATE 凭证自定义格式 SET 高 = ?, 宽 = ?, 格式代号 = ?"), QVariant(height),
                QVariant(width), LayoutCode);
}

} // namespace

CurrentLayout readCurrentLayout()
{
    CurrentLayout c;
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
    if (height < 0 || width < 0)
        return ImmediateWrite::NegativeSize;
    Db::Transaction tx;
    if (readStoredRows() != stored)
        return ImmediateWrite::ChangedMeanwhile;
    writeSizeOnEveryRow(height, width);
    // The layout rows read back are this write's alone: the rest was
    // unchanged and stays locked until the commit.
    std::erase_if(stored.rows, [](const auto& row) { return row.first.first == LayoutTable; });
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
        const QVariantList values = {l.x1, l.y1, l.x2, l.y2, l.width};
        if (l.id != 0) {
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
    saved.stored = readStoredRows();
    tx.commit();
    return saved;
}

ImmediateWrite deleteItem(ItemKind kind, qint64 id, StoredRows& stored)
{
    Db::Transaction tx;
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
    stored.rows.erase({static_cast<int>(kind) + 1, id});
    return ImmediateWrite::Written;
}

} // namespace Vouchers
