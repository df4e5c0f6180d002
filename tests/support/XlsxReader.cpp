/*
 * Reads a written .xlsx back through Xlsx::ZipReader and QXmlStreamReader so that tests can check
 * its contents. Book's constructor follows the package relationships. The root _rels/.rels names
 * the workbook part, and the workbook's own rels map relationship IDs to sheet parts and locate
 * the shared strings and the styles. Those two are parsed once into strings_ and xfs_. sheet()
 * parses one worksheet on demand: it turns shared-string indexes into text through strings_ and
 * copies xfs_ into the Sheet, so format lookups work without the Book. Parts are read again from
 * the file on every call, and a part that cannot be found, or XML that fails in the styles or a
 * sheet, raises Xlsx::Error.
 */
#include "XlsxReader.h"

#include "platform/xlsx/Error.h"
#include "platform/xlsx/Zip.h"

#include <QFile>
#include <QXmlStreamReader>
#include <cmath>

namespace XlsxRead {

namespace {

// Opens a fresh ZipReader on each call and matches the part name as UTF-8 bytes. A part that is
// not found throws, so callers never see an empty result for it.
QByteArray readPart(const QString& path, const QString& name)
{
    Xlsx::ZipReader zip(path);
    int i = zip.find(name.toUtf8());
    if (i < 0)
        throw Xlsx::Error(QStringLiteral("no part ") + name);
    return zip.read(i);
}

// Turns a relationship Target into a part name. A leading '/' makes the target package-absolute;
// otherwise it is joined to dir, which is empty or ends in '/'. Empty and "." segments are dropped
// and ".." removes the segment before it. For example, dir "xl/" with "worksheets/sheet1.xml"
// gives "xl/worksheets/sheet1.xml", "/xl/styles.xml" gives "xl/styles.xml", and "xl/" with
// "../docProps/app.xml" gives "docProps/app.xml".
QString resolve(const QString& dir, const QString& target)
{
    QString full = target.startsWith(QLatin1Char('/')) ? target.mid(1) : dir + target;
    QStringList out;
    for (const QString& seg : full.split(QLatin1Char('/'))) {
        if (seg == QLatin1String(".."))
            out.removeLast();
        else if (!seg.isEmpty() && seg != QLatin1String("."))
            out.append(seg);
    }
    return out.join(QLatin1Char('/'));
}

// Maps each Relationship Id to its resolved part. If an Id appears twice, the later one replaces
// the earlier, since QMap::insert overwrites.
QMap<QString, QString> relTargets(const QByteArray& xml, const QString& dir)
{
    QMap<QString, QString> m;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship"))
            m.insert(r.attributes().value(QLatin1String("Id")).toString(),
                     resolve(dir, r.attributes().value(QLatin1String("Target")).toString()));
    }
    return m;
}

// Splits a reference such as "AB12". The letters count in base 26 with A=1 and no zero digit: A→1,
// Z→26, AB→1·26+2=28. Lowercase letters are accepted through toUpper. The remainder is the row, so
// "AB12" gives row 12, and a non-numeric remainder gives row 0.
void colRow(const QString& ref, int& row, int& col)
{
    col = 0;
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    row = ref.mid(i).toInt();
}

} // namespace

// Reads every entry in archive order. Two entries with one name keep the one read last.
QMap<QString, QByteArray> parts(const QString& path)
{
    QMap<QString, QByteArray> m;
    Xlsx::ZipReader zip(path);
    for (int i = 0; i < zip.count(); ++i)
        m.insert(QString::fromUtf8(zip.name(i)), zip.read(i));
    return m;
}

// An unreadable or absent file gives empty bytes, so a test can compare it without a separate
// existence check.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The inverse of colRow's letters, in bijective base 26. For col 28, (27)%26=1 gives 'B' and c
// becomes 27/26=1; then (0)%26=0 gives 'A' and c becomes 0, so the result is "AB". A col of 0 or
// less yields the row number alone.
QString ref(int row, int col)
{
    QString letters;
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

Book::Book(const QString& path) : path_(path)
{
    // Any element whose Type ends in /officeDocument sets the workbook part; if several do, the
    // last one wins.
    QByteArray rootRels = readPart(path, QStringLiteral("_rels/.rels"));
    QXmlStreamReader r(rootRels);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() &&
            r.attributes().value(QLatin1String("Type")).endsWith(QLatin1String("/officeDocument")))
            workbookPart_ = resolve(QString(), r.attributes().value(QLatin1String("Target")).toString());
    }
    // dir is the workbook's folder with its slash, so "xl/workbook.xml" gives dir "xl/" and rels
    // name "xl/_rels/workbook.xml.rels".
    QString dir = workbookPart_.left(workbookPart_.lastIndexOf(QLatin1Char('/')) + 1);
    QString relsName = dir + QStringLiteral("_rels/") + workbookPart_.mid(dir.size()) + QStringLiteral(".rels");
    QByteArray relsXml = readPart(path, relsName);
    QMap<QString, QString> targets = relTargets(relsXml, dir);

    QXmlStreamReader w(readPart(path, workbookPart_));
    while (!w.atEnd()) {
        w.readNext();
        if (w.isStartElement() && w.name() == QLatin1String("sheet")) {
            QString rid;
            // Matches the attribute by its local name "id", so r:id is found whatever prefix binds
            // the relationships namespace. An unknown id yields an empty part, and sheet() then
            // throws for that name.
            for (const QXmlStreamAttribute& a : w.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
            sheets_.append({w.attributes().value(QLatin1String("name")).toString(), targets.value(rid)});
        }
    }

    // Shared strings and styles, when there are any.
    QXmlStreamReader rr(relsXml);
    QString sstPart, stylesPart;
    // A second pass over the same rels XML finds the shared strings and styles by the ending of
    // their relationship Type.
    while (!rr.atEnd()) {
        rr.readNext();
        if (!rr.isStartElement())
            continue;
        QString type = rr.attributes().value(QLatin1String("Type")).toString();
        QString target = resolve(dir, rr.attributes().value(QLatin1String("Target")).toString());
        if (type.endsWith(QLatin1String("/sharedStrings")))
            sstPart = target;
        else if (type.endsWith(QLatin1String("/styles")))
            stylesPart = target;
    }
    if (!sstPart.isEmpty()) {
        // Each si becomes one entry, in order, so an index into strings_ equals the shared-string
        // index a t="s" cell stores. Every t inside an si, including those of rich-text runs, is
        // concatenated into that one entry.
        QXmlStreamReader s(readPart(path, sstPart));
        QString current;
        bool inSi = false;
        while (!s.atEnd()) {
            s.readNext();
            if (s.isStartElement() && s.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (s.isEndElement() && s.name() == QLatin1String("si")) {
                inSi = false;
                strings_.append(current);
            } else if (inSi && s.isStartElement() && s.name() == QLatin1String("t")) {
                current += s.readElementText();
            }
        }
    }
    if (!stylesPart.isEmpty()) {
        QXmlStreamReader s(readPart(path, stylesPart));
        // Built-in format ids 0, 1, 2 and 49 are preset, with General as "". Any other id not
        // defined by a numFmt in the file maps to "" through value().
        QMap<int, QString> numFmts = {
            {0, QString()}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}, {49, QStringLiteral("@")}};
        struct Font {
            QString name;
            double size = 0;
            bool bold = false;
            QString color;
        };
        QList<Font> fonts;
        QStringList fills;
        QList<QStringList> borders;
        // section records which collection is being read, because font, color, b, fill and border
        // elements also occur in dxfs and cellStyleXfs. Only the fonts, fills, borders and cellXfs
        // branches record anything. section is cleared at the end tag with the same name.
        QString section, side;
        while (!s.atEnd()) {
            // Font colours and solid fills keep the last six characters of the ARGB rgb attribute
            // as RRGGBB; theme or indexed colours have no rgb and give "". A b element with no val
            // counts as bold, because an empty value is neither "0" nor "false".
            s.readNext();
            if (s.isStartElement()) {
                auto n = s.name();
                auto a = s.attributes();
                if (n == QLatin1String("fonts") || n == QLatin1String("borders") || n == QLatin1String("cellXfs") ||
                    n == QLatin1String("fills") || n == QLatin1String("cellStyleXfs") || n == QLatin1String("dxfs") ||
                    n == QLatin1String("numFmts"))
                    section = n.toString();
                else if (n == QLatin1String("numFmt"))
                    numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                   a.value(QLatin1String("formatCode")).toString());
                else if (section == QLatin1String("fonts") && n == QLatin1String("font"))
                    fonts.append(Font());
                else if (section == QLatin1String("fonts") && n == QLatin1String("color"))
                    fonts.last().color = a.value(QLatin1String("rgb")).toString().right(6);
                else if (section == QLatin1String("fills") && n == QLatin1String("fill"))
                    fills.append(QString());
                else if (section == QLatin1String("fills") && n == QLatin1String("fgColor"))
                    fills.last() = a.value(QLatin1String("rgb")).toString().right(6);
                else if (section == QLatin1String("fonts") && n == QLatin1String("sz"))
                    fonts.last().size = a.value(QLatin1String("val")).toDouble();
                else if (section == QLatin1String("fonts") && n == QLatin1String("name"))
                    fonts.last().name = a.value(QLatin1String("val")).toString();
                else if (section == QLatin1String("fonts") && n == QLatin1String("b"))
                    fonts.last().bold = a.value(QLatin1String("val")) != QLatin1String("0") &&
                                        a.value(QLatin1String("val")) != QLatin1String("false");
                else if (section == QLatin1String("borders") && n == QLatin1String("border"))
                    borders.append(QStringList{QString(), QString(), QString(), QString()});
                else if (section == QLatin1String("borders") &&
                         (n == QLatin1String("left") || n == QLatin1String("right") || n == QLatin1String("top") ||
                          n == QLatin1String("bottom"))) {
                    // The side index 0–3 is the order of CellFormat's left, right, top and bottom.
                    // Diagonal borders are not read.
                    int i = n == QLatin1String("left")    ? 0
                            : n == QLatin1String("right") ? 1
                            : n == QLatin1String("top")   ? 2
                                                          : 3;
                    borders.last()[i] = a.value(QLatin1String("style")).toString();
                } else if (section == QLatin1String("cellXfs") && n == QLatin1String("xf")) {
                    // Each cellXfs xf is flattened at once from the fonts, fills and borders read
                    // so far, so those sections must come before cellXfs in the file, as they do
                    // in Excel's order. An id out of range falls back to a default-constructed
                    // entry through value().
                    CellFormat f;
                    int font = a.value(QLatin1String("fontId")).toInt();
                    int border = a.value(QLatin1String("borderId")).toInt();
                    f.fontName = fonts.value(font).name;
                    f.fontSize = fonts.value(font).size;
                    f.bold = fonts.value(font).bold;
                    f.fontColor = fonts.value(font).color;
                    f.fill = fills.value(a.value(QLatin1String("fillId")).toInt());
                    QStringList b = borders.value(border, QStringList{QString(), QString(), QString(), QString()});
                    f.left = b[0];
                    f.right = b[1];
                    f.top = b[2];
                    f.bottom = b[3];
                    f.numFormat = numFmts.value(a.value(QLatin1String("numFmtId")).toInt());
                    xfs_.append(f);
                } else if (section == QLatin1String("cellXfs") && n == QLatin1String("alignment")) {
                    // An alignment child belongs to the xf just appended, which is why it writes
                    // xfs_.last().
                    xfs_.last().hAlign = a.value(QLatin1String("horizontal")).toString();
                    xfs_.last().vAlign = a.value(QLatin1String("vertical")).toString();
                }
            } else if (s.isEndElement() && s.name().toString() == section) {
                section.clear();
            }
        }
        // The reader reports malformed XML only through hasError after the loop; the entries
        // gathered up to the error are discarded by the throw.
        if (s.hasError())
            throw Xlsx::Error(QStringLiteral("styles: ") + s.errorString());
    }
}

QStringList Book::sheetNames() const
{
    QStringList names;
    for (const auto& s : sheets_)
        names.append(s.first);
    return names;
}

QStringList Book::partNames() const
{
    Xlsx::ZipReader zip(path_);
    QStringList names;
    for (int i = 0; i < zip.count(); ++i)
        names.append(QString::fromUtf8(zip.name(i)));
    return names;
}

QByteArray Book::part(const QString& name) const
{
    return readPart(path_, name);
}

Sheet Book::sheet(const QString& name) const
{
    // Each Sheet carries its own copy of the cell formats, so format() works after the Book is
    // gone.
    Sheet sh;
    sh.xfs = xfs_;
    sh.name = name;
    // If two sheets share a name, the later one is used.
    for (const auto& s : sheets_)
        if (s.first == name)
            sh.part = s.second.toUtf8();
    if (sh.part.isEmpty())
        throw Xlsx::Error(QStringLiteral("no sheet ") + name);
    QXmlStreamReader r(readPart(path_, QString::fromUtf8(sh.part)));
    Cell cell;
    QString cellRef, cellType;
    // One element-driven pass. A c start resets the current cell; v or inline t fills its text;
    // the c end stores it. A v of a t="s" cell is looked up in strings_, and an index out of range
    // gives "". A formula's f element is skipped, so a formula cell's text is its cached v.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            auto n = r.name();
            auto a = r.attributes();
            if (n == QLatin1String("c")) {
                cellRef = a.value(QLatin1String("r")).toString();
                cellType = a.value(QLatin1String("t")).toString();
                cell = Cell();
                cell.style = a.value(QLatin1String("s")).toInt();
                // A cell counts as a number when its type is absent or "n". At the c end, a cell
                // with no text is changed to non-number unless its type is "n", so an empty styled
                // cell is not a number.
                cell.isNumber = cellType.isEmpty() || cellType == QLatin1String("n");
            } else if (n == QLatin1String("v")) {
                QString v = r.readElementText();
                cell.text = cellType == QLatin1String("s") ? strings_.value(v.toInt()) : v;
            } else if (n == QLatin1String("t") && cellType == QLatin1String("inlineStr")) {
                cell.text += r.readElementText();
            } else if (n == QLatin1String("mergeCell")) {
                sh.merges.append(a.value(QLatin1String("ref")).toString());
            } else if (n == QLatin1String("col")) {
                Column c;
                c.first = a.value(QLatin1String("min")).toInt();
                c.last = a.value(QLatin1String("max")).toInt();
                c.width = a.value(QLatin1String("width")).toDouble();
                c.hidden = a.value(QLatin1String("hidden")) == QLatin1String("1");
                c.style = a.value(QLatin1String("style")).toInt();
                sh.columns.append(c);
            } else if (n == QLatin1String("row")) {
                // Only rows with an s attribute are recorded; other rows fall back to xf 0 in
                // rowFormat.
                if (a.hasAttribute(QLatin1String("s")))
                    sh.rowStyles.insert(a.value(QLatin1String("r")).toInt(), a.value(QLatin1String("s")).toInt());
            } else if (n == QLatin1String("sheetView")) {
                // If a sheet has several sheetView elements, the last one decides.
                sh.tabSelected = a.value(QLatin1String("tabSelected")) == QLatin1String("1");
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
            if (cell.text.isEmpty() && !cellType.isEmpty() && cellType != QLatin1String("n"))
                cell.isNumber = false;
            if (cell.text.isEmpty() && cellType.isEmpty())
                cell.isNumber = false;
            sh.cells.insert(cellRef, cell);
            int row, col;
            colRow(cellRef, row, col);
            // The extent counts every c element, including empty ones that carry only a style.
            sh.maxRow = std::max(sh.maxRow, row);
            sh.maxCol = std::max(sh.maxCol, col);
        }
    }
    if (r.hasError())
        throw Xlsx::Error(QStringLiteral("sheet: ") + r.errorString());
    return sh;
}

CellFormat Sheet::format(const QString& ref) const
{
    // An absent reference gives Cell() with style 0, so it reports xf 0. An index outside xfs
    // gives a default CellFormat.
    return xfs.value(cells.value(ref).style);
}

CellFormat Sheet::rowFormat(int row) const
{
    return xfs.value(rowStyles.value(row, 0));
}

// The stored width times 7 is rounded to pixels; for example, 8.43 gives 59.01 and then 59. The
// first col range containing the column decides. A hidden column gives 0, and a column in no range
// gives -1.
int Sheet::widthPixels(int col) const
{
    for (const Column& c : columns)
        if (col >= c.first && col <= c.last)
            return c.hidden ? 0 : int(std::lround(c.width * 7));
    return -1;
}

bool Sheet::hidden(int col) const
{
    for (const Column& c : columns)
        if (col >= c.first && col <= c.last)
            return c.hidden;
    return false;
}

// For example, row(2, 3) joins A2, B2 and C2, and absent cells contribute "", as in "x||z".
QString Sheet::row(int r, int cols) const
{
    QStringList parts;
    for (int c = 1; c <= cols; ++c)
        parts.append(text(ref(r, c)));
    return parts.join(QLatin1Char('|'));
}

} // namespace XlsxRead
