#include "vouchers/LayoutDesigner.h"

#include "platform/App.h"
#include "platform/db/Db.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vouchers {

namespace {

const QString LayoutCode = QStringLiteral("CWPZ");
const QString LayoutName = QStringLiteral("财务凭证");

// The templates (element 0) new items are copied from.
DesignLine lineTemplate()
{
    return DesignLine{10.58, 5.82, 65.09, 5.82, 1};
}

DesignLabel labelTemplate(ItemKind kind)
{
    DesignLabel l;
    if (kind == ItemKind::Text) {
        l.left = 6.09;
        l.top = 4.23;
    } else {
        l.left = 5.82;
        l.top = 4.23;
        l.width = 10.05;
    }
    l.font = Draw::Font{QStringLiteral("宋体"), 9, false};
    return l;
}

double cellNumber(const FlexGrid* g, int row, int col)
{
    return leadingNumber(g->TextMatrix(row, col));
}

// A stored size of 0 or less is drawn in 9 points, as the prints draw it;
// its cell keeps the stored value.
Draw::Font drawnFont(const QString& name, double size, bool bold)
{
    return Draw::Font{name, size > 0 ? size : 9, bold};
}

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

DesignerModel::DesignerModel(FlexGrid* lineGrid, FlexGrid* textGrid, FlexGrid* fieldGrid)
    : lineGrid_(lineGrid), textGrid_(textGrid), fieldGrid_(fieldGrid)
{
    lines.push_back(lineTemplate());
    texts.push_back(labelTemplate(ItemKind::Text));
    fields.push_back(labelTemplate(ItemKind::Field));
}

FlexGrid* DesignerModel::grid(ItemKind kind) const
{
    switch (kind) {
    case ItemKind::Line:
        return lineGrid_;
    case ItemKind::Text:
        return textGrid_;
    case ItemKind::Field:
        break;
    }
    return fieldGrid_;
}

int DesignerModel::count(ItemKind kind) const
{
    return grid(kind)->Rows() - 1;
}

void DesignerModel::setUpGrids()
{
    lineGrid_->setFormatString(QStringLiteral("<序|<X1      |<Y1      |<X2      |<Y2      |线宽|"));
    textGrid_->setFormatString(QStringLiteral("<序|<内容                |<L      |<T      |<字体 |<字号|<粗体|"));
    fieldGrid_->setFormatString(QStringLiteral("序|内容         |L      |T      |W     |行|字体 |字号|粗体|"));
    for (FlexGrid* g : {lineGrid_, textGrid_, fieldGrid_}) {
        g->setRows(1);
        g->setFixedRows(1);
        g->setFixedCols(1);
        for (int c = 0; c < g->Cols(); ++c)
            g->setFixedAlignment(c, flexAlignCenterCenter);
        g->setColWidth(g->Cols() - 1, 0);
    }
    fitMillimetres(*lineGrid_, {1, 2, 3, 4});
    fitMillimetres(*textGrid_, {2, 3});
    fitMillimetres(*fieldGrid_, {2, 3, 4});
    showWhole(*fieldGrid_, {FieldContent}, QStringList(fieldNames().begin(), fieldNames().end()));
}

void DesignerModel::fitMillimetres(FlexGrid& grid, std::initializer_list<int> columns)
{
    showWhole(grid, columns, {QStringLiteral("100.00")});
}

void DesignerModel::showWhole(FlexGrid& grid, std::initializer_list<int> columns, const QStringList& texts)
{
    int twips = 0;
    for (const QString& text : texts)
        twips = std::max({twips, GridWidths::textTwips(grid.font(), text, GridWidths::Measure::WholePixels),
                          GridWidths::textTwips(grid.gridFont(), text, GridWidths::Measure::WholePixels)});
    twips += Platform::toTwips(8);
    for (int c : columns)
        grid.setColWidth(c, std::max(grid.ColWidth(c), twips));
}

void DesignerModel::clearObjects()
{
    lines.resize(1);
    texts.resize(1);
    fields.resize(1);
}

void DesignerModel::clearGrids()
{
    for (FlexGrid* g : {lineGrid_, textGrid_, fieldGrid_})
        g->setRows(1);
}

int DesignerModel::appendRow(ItemKind kind, const QStringList& cells)
{
    FlexGrid* g = grid(kind);
    const int row = g->Rows();
    g->setRows(row + 1);
    g->setRow(row);
    g->setTextMatrix(row, 0, QString::number(row));
    for (int c = 0; c < cells.size(); ++c)
        g->setTextMatrix(row, c + 1, cells[c]);
    return row;
}

void DesignerModel::appendLine(const LayoutLine& l)
{
    appendRow(ItemKind::Line, {shortestNumber(l.x1), shortestNumber(l.y1), shortestNumber(l.x2), shortestNumber(l.y2),
                               QString::number(l.width), QString::number(l.id)});
    lines.push_back(DesignLine{l.x1, l.y1, l.x2, l.y2, l.width});
}

void DesignerModel::appendText(const LayoutText& t)
{
    appendRow(ItemKind::Text, {t.text, shortestNumber(t.left), shortestNumber(t.top), t.fontName,
                               shortestNumber(t.fontSize), boldCell(t.bold), QString::number(t.id)});
    DesignLabel l;
    l.caption = t.text;
    l.left = t.left;
    l.top = t.top;
    l.font = drawnFont(t.fontName, t.fontSize, t.bold);
    texts.push_back(l);
}

void DesignerModel::appendField(const LayoutField& f)
{
    appendRow(ItemKind::Field,
              {f.name, shortestNumber(f.left), shortestNumber(f.top), shortestNumber(f.width), QString::number(f.rows),
               f.fontName, shortestNumber(f.fontSize), boldCell(f.bold), QString::number(f.id)});
    DesignLabel l;
    l.caption = f.name;
    l.left = f.left;
    l.top = f.top;
    l.font = drawnFont(f.fontName, f.fontSize, f.bold);
    // Sized once to its caption, then held at the stored width.
    l.autoSize = false;
    l.width = f.width;
    fields.push_back(l);
}

int DesignerModel::addLine()
{
    const DesignLine t = lines.front();
    const int row = appendRow(ItemKind::Line, {twoDecimals(t.x1), twoDecimals(t.y1), twoDecimals(t.x2),
                                               twoDecimals(t.y2), QString::number(t.width), QString()});
    lines.push_back(t);
    return row;
}

int DesignerModel::addText()
{
    DesignLabel l = texts.front();
    l.caption = textPlaceholder();
    l.autoSize = true;
    const int row = appendRow(ItemKind::Text, {l.caption, twoDecimals(l.left), twoDecimals(l.top), l.font.name,
                                               shortestNumber(l.font.size), boldCell(l.font.bold), QString()});
    texts.push_back(l);
    return row;
}

int DesignerModel::addField()
{
    DesignLabel l = fields.front();
    l.caption = fieldPlaceholder();
    l.autoSize = true;
    const int row = appendRow(ItemKind::Field, {l.caption, twoDecimals(l.left), twoDecimals(l.top),
                                                twoDecimals(l.width), QStringLiteral("1"), l.font.name,
                                                shortestNumber(l.font.size), boldCell(l.font.bold), QString()});
    fields.push_back(l);
    return row;
}

void DesignerModel::applyEditedRow(ItemKind kind, int row)
{
    FlexGrid* g = grid(kind);
    switch (kind) {
    case ItemKind::Line: {
        DesignLine& l = lines[static_cast<size_t>(row)];
        l.x1 = cellNumber(g, row, LineX1);
        l.y1 = cellNumber(g, row, LineY1);
        l.x2 = cellNumber(g, row, LineX2);
        l.y2 = cellNumber(g, row, LineY2);
        l.width = static_cast<int>(std::lround(cellNumber(g, row, LineWidth)));
        break;
    }
    case ItemKind::Text: {
        DesignLabel& l = texts[static_cast<size_t>(row)];
        l.caption = g->TextMatrix(row, TextContent);
        l.left = cellNumber(g, row, TextL);
        l.top = cellNumber(g, row, TextT);
        break;
    }
    case ItemKind::Field: {
        DesignLabel& l = fields[static_cast<size_t>(row)];
        l.autoSize = false;
        l.left = cellNumber(g, row, FieldL);
        l.top = cellNumber(g, row, FieldT);
        l.width = cellNumber(g, row, FieldW);
        break;
    }
    }
}

DesignLabel DesignerModel::labelFromRow(ItemKind kind, int row, const DesignLabel& base) const
{
    const FlexGrid* g = grid(kind);
    DesignLabel l = base;
    const bool text = kind == ItemKind::Text;
    l.caption = g->TextMatrix(row, text ? TextContent : FieldContent);
    l.left = cellNumber(g, row, text ? TextL : FieldL);
    l.top = cellNumber(g, row, text ? TextT : FieldT);
    l.font.name = g->TextMatrix(row, text ? TextFont : FieldFont);
    const double size = cellNumber(g, row, text ? TextSize : FieldSize);
    l.font.size = size > 0 ? size : base.font.size;
    l.font.bold = isBoldCell(g->TextMatrix(row, text ? TextBold : FieldBold));
    if (!text) {
        l.autoSize = false;
        l.width = cellNumber(g, row, FieldW);
    }
    return l;
}

void DesignerModel::applyWholeRow(ItemKind kind, int row)
{
    if (kind == ItemKind::Line) {
        applyEditedRow(kind, row);
        return;
    }
    std::vector<DesignLabel>& v = labels(kind);
    v[static_cast<size_t>(row)] = labelFromRow(kind, row, v[static_cast<size_t>(row)]);
}

void DesignerModel::remove(ItemKind kind, int row)
{
    FlexGrid* g = grid(kind);
    const int rows = g->Rows();
    if (row < 1 || row >= rows)
        return;
    if (rows == 2) {
        g->setRows(1);
    } else {
        for (int r = row; r < rows - 1; ++r)
            for (int c = 1; c < g->Cols(); ++c)
                g->setTextMatrix(r, c, g->TextMatrix(r + 1, c));
        g->setRows(rows - 1);
        if (g->Row() >= rows - 1)
            g->setRow(rows - 2);
    }
    // The object of the last index goes; the moved rows are drawn anew.
    switch (kind) {
    case ItemKind::Line:
        lines.pop_back();
        break;
    case ItemKind::Text:
        texts.pop_back();
        break;
    case ItemKind::Field:
        fields.pop_back();
        break;
    }
    for (int r = row; r < g->Rows(); ++r)
        applyWholeRow(kind, r);
}

void DesignerModel::startLabelDrag(ItemKind kind, int index, double xTwips, double yTwips)
{
    dragging_ = true;
    dragKind_ = kind;
    dragIndex_ = index;
    dragHandle_ = -1;
    dragX_ = xTwips / DragTwipsPerMm;
    dragY_ = yTwips / DragTwipsPerMm;
    grid(kind)->setRow(index);
}

bool DesignerModel::dragLabel(double xTwips, double yTwips)
{
    if (!dragging_ || dragHandle_ >= 0)
        return false;
    DesignLabel& l = labels(dragKind_)[static_cast<size_t>(dragIndex_)];
    l.left = xTwips / DragTwipsPerMm + l.left - dragX_;
    l.top = yTwips / DragTwipsPerMm + l.top - dragY_;
    FlexGrid* g = grid(dragKind_);
    const int row = g->Row();
    const bool text = dragKind_ == ItemKind::Text;
    g->setTextMatrix(row, text ? TextL : FieldL, twoDecimals(l.left));
    g->setTextMatrix(row, text ? TextT : FieldT, twoDecimals(l.top));
    return true;
}

void DesignerModel::placeHandles(int row)
{
    const DesignLine& l = lines[static_cast<size_t>(row)];
    handleLeft = {l.x1 - HandleMm / 2, l.x2 - HandleMm / 2};
    handleTop = {l.y1 - HandleMm / 2, l.y2 - HandleMm / 2};
}

void DesignerModel::startHandleDrag(int handle, double xMm, double yMm)
{
    dragging_ = true;
    dragHandle_ = handle;
    dragX_ = xMm;
    dragY_ = yMm;
}

bool DesignerModel::dragHandle(double xMm, double yMm)
{
    if (!dragging_ || dragHandle_ < 0)
        return false;
    const auto h = static_cast<size_t>(dragHandle_);
    handleLeft[h] += xMm - dragX_;
    handleTop[h] += yMm - dragY_;
    const int row = lineGrid_->Row();
    if (row < 1 || row >= static_cast<int>(lines.size()))
        return true;
    DesignLine& l = lines[static_cast<size_t>(row)];
    if (h == 0) {
        l.x1 = handleLeft[h] + HandleMm / 2;
        l.y1 = handleTop[h] + HandleMm / 2;
    } else {
        l.x2 = handleLeft[h] + HandleMm / 2;
        l.y2 = handleTop[h] + HandleMm / 2;
    }
    lineGrid_->setTextMatrix(row, LineX1, twoDecimals(l.x1));
    lineGrid_->setTextMatrix(row, LineY1, twoDecimals(l.y1));
    lineGrid_->setTextMatrix(row, LineX2, twoDecimals(l.x2));
    lineGrid_->setTextMatrix(row, LineY2, twoDecimals(l.y2));
    return true;
}

std::optional<BadCell> DesignerModel::firstBadCell() const
{
    enum Rule { Number, Whole, Positive };
    struct Check {
        int column;
        Rule rule;
    };
    auto scan = [](const FlexGrid* g, ItemKind kind, std::initializer_list<Check> checks) -> std::optional<BadCell> {
        for (int r = 1; r < g->Rows(); ++r)
            for (const Check& c : checks) {
                const QString cell = g->TextMatrix(r, c.column);
                bool ok = c.rule == Whole ? isWholeNumber(cell) : isNumber(cell);
                if (ok && c.rule == Positive)
                    ok = cell.trimmed().toDouble() > 0;
                if (!ok)
                    return BadCell{kind, r, c.column};
            }
        return std::nullopt;
    };
    if (auto bad = scan(lineGrid_, ItemKind::Line,
                        {{LineX1, Number}, {LineY1, Number}, {LineX2, Number}, {LineY2, Number}, {LineWidth, Whole}}))
        return bad;
    if (auto bad = scan(textGrid_, ItemKind::Text, {{TextL, Number}, {TextT, Number}, {TextSize, Positive}}))
        return bad;
    return scan(fieldGrid_, ItemKind::Field,
                {{FieldL, Number}, {FieldT, Number}, {FieldW, Number}, {FieldRows, Whole}, {FieldSize, Positive}});
}

namespace {

qint64 idCell(const FlexGrid* g, int row, int col)
{
    return g->TextMatrix(row, col).trimmed().toLongLong();
}

double cellValue(const FlexGrid* g, int row, int col)
{
    return g->TextMatrix(row, col).trimmed().toDouble();
}

} // namespace

std::vector<LayoutLine> DesignerModel::lineRows() const
{
    std::vector<LayoutLine> out;
    for (int r = 1; r < lineGrid_->Rows(); ++r) {
        LayoutLine l;
        l.id = idCell(lineGrid_, r, LineId);
        l.x1 = cellValue(lineGrid_, r, LineX1);
        l.y1 = cellValue(lineGrid_, r, LineY1);
        l.x2 = cellValue(lineGrid_, r, LineX2);
        l.y2 = cellValue(lineGrid_, r, LineY2);
        l.width = lineGrid_->TextMatrix(r, LineWidth).trimmed().toInt();
        out.push_back(l);
    }
    return out;
}

std::vector<LayoutText> DesignerModel::textRows() const
{
    std::vector<LayoutText> out;
    for (int r = 1; r < textGrid_->Rows(); ++r) {
        LayoutText t;
        t.id = idCell(textGrid_, r, TextId);
        t.text = textGrid_->TextMatrix(r, TextContent);
        t.left = cellValue(textGrid_, r, TextL);
        t.top = cellValue(textGrid_, r, TextT);
        t.fontName = textGrid_->TextMatrix(r, TextFont);
        t.fontSize = cellValue(textGrid_, r, TextSize);
        t.bold = isBoldCell(textGrid_->TextMatrix(r, TextBold));
        out.push_back(t);
    }
    return out;
}

std::vector<LayoutField> DesignerModel::fieldRows() const
{
    std::vector<LayoutField> out;
    for (int r = 1; r < fieldGrid_->Rows(); ++r) {
        LayoutField f;
        f.id = idCell(fieldGrid_, r, FieldId);
        f.name = fieldGrid_->TextMatrix(r, FieldContent);
        f.left = cellValue(fieldGrid_, r, FieldL);
        f.top = cellValue(fieldGrid_, r, FieldT);
        f.width = cellValue(fieldGrid_, r, FieldW);
        f.rows = fieldGrid_->TextMatrix(r, FieldRows).trimmed().toInt();
        f.fontName = fieldGrid_->TextMatrix(r, FieldFont);
        f.fontSize = cellValue(fieldGrid_, r, FieldSize);
        f.bold = isBoldCell(fieldGrid_->TextMatrix(r, FieldBold));
        out.push_back(f);
    }
    return out;
}

void DesignerModel::setIds(const std::vector<qint64>& lineIds, const std::vector<qint64>& textIds,
                           const std::vector<qint64>& fieldIds)
{
    auto write = [](FlexGrid* g, int col, const std::vector<qint64>& ids) {
        for (size_t i = 0; i < ids.size() && static_cast<int>(i) + 1 < g->Rows(); ++i)
            g->setTextMatrix(static_cast<int>(i) + 1, col, QString::number(ids[i]));
    };
    write(lineGrid_, LineId, lineIds);
    write(textGrid_, TextId, textIds);
    write(fieldGrid_, FieldId, fieldIds);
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
    Db::Query q(QStringLiteral("SELECT %1ID, 格式代号, 高, 宽 FROM 凭证自定义格式 ORDER BY ID DESC%2")
                    .arg(Db::Sql::top(1), Db::Sql::limit(1)));
    q.exec();
    CurrentLayout c;
    if (q.next()) {
        c.id = q.value(0).toLongLong();
        c.code = q.text(1);
        c.height = q.value(2).toDouble();
        c.width = q.value(3).toDouble();
    }
    q.finish();
    c.stored = readStoredRows();
    return c;
}

ImmediateWrite writePageSize(double height, double width, StoredRows& stored)
{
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

SavedLayout saveLayout(const CurrentLayout& opened, double height, double width, const std::vector<LayoutLine>& lines,
                       const std::vector<LayoutText>& texts, const std::vector<LayoutField>& fields)
{
    SavedLayout saved;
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
    for (const LayoutLine& l : lines) {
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
    for (const LayoutText& t : texts) {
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
    for (const LayoutField& f : fields) {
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
