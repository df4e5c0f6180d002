/*
 * Merges a generated workbook's worksheets into a target .xlsx and writes the result to a separate
 * file, editing the target's XML by splicing text at tag offsets rather than rebuilding it. open
 * reads a package's content types, root and workbook relationships and sheet list. merge then
 * pairs the generated worksheets with same-named target ones, plans the styles, names the output
 * parts, gathers the edits to the workbook part, its relationships and the content types, and
 * streams the output. The edited parts and merged styles are checked as well-formed before the
 * output is opened; every failure is thrown as Xlsx::Error.
 */
#include "platform/xlsx/Package.h"

#include "platform/xlsx/Error.h"
#include "platform/xlsx/SheetRewriter.h"
#include "platform/xlsx/Styles.h"
#include "platform/xlsx/XmlScan.h"
#include "platform/xlsx/Zip.h"

#include <QFile>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace Xlsx::Package {

namespace {

using Xml::Tag;

const QString NotWorkbook = QStringLiteral("不是Excel工作簿(.xlsx)文件");
const QString Damaged = QStringLiteral("文件已损坏");

const QString WorksheetType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet");
const QString WorksheetContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");

// Compares only the type's last segment, whatever namespace comes before it:
// ".../relationships/worksheet" matches "worksheet".
bool endsWithType(const QString& type, const char* last)
{
    return type.endsWith(QLatin1Char('/') + QLatin1String(last));
}

// Attribute values as written, empty where absent; the tag is kept so the relationship can be
// spliced out later.
struct Rel {
    QString id, type, target, mode;
    Tag tag;
};

// The tag is kept so attributes such as state can be removed from the workbook text in place.
struct Sheet {
    QString name;
    qlonglong sheetId = 0;
    QString rid;
    Tag tag;
    QString type;    // relationship type of its part
    QByteArray part; // zip entry name of its part

    bool isWorksheet() const { return endsWithType(type, "worksheet"); }
};

// Checks that the part is well-formed XML.
void checkXml(const QByteArray& xml)
{
    // Malformed input is only reported once every token has been read, so the reader runs to the
    // end.
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    if (r.hasError())
        throw Error(Damaged + QStringLiteral("（XML格式错误）"));
}

QByteArray dirOf(const QByteArray& part)
{
    // "xl/workbook.xml" gives "xl/"; a part at the package root gives an empty directory.
    qsizetype slash = part.lastIndexOf('/');
    return slash < 0 ? QByteArray() : part.left(slash + 1);
}

QByteArray relsOf(const QByteArray& part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    qsizetype slash = part.lastIndexOf('/');
    return dirOf(part) + "_rels/" + part.mid(slash + 1) + ".rels";
}

// The zip entry name a relationship target points at.
QByteArray resolve(const QByteArray& baseDir, const QString& target)
{
    // Targets are percent-decoded; a leading slash means the package root, otherwise the target is
    // relative to baseDir. ".." drops the last segment but never climbs above the root, and "."
    // and empty segments vanish: base "xl/" with "../docProps/app.xml" gives "docProps/app.xml".
    QByteArray t = QUrl::fromPercentEncoding(target.toUtf8()).toUtf8();
    QByteArray full = t.startsWith('/') ? t.mid(1) : baseDir + t;
    QList<QByteArray> out;
    for (const QByteArray& seg : full.split('/')) {
        if (seg == "..") {
            if (!out.isEmpty())
                out.removeLast();
        } else if (seg != "." && !seg.isEmpty()) {
            out.append(seg);
        }
    }
    return out.join('/');
}

QList<Rel> parseRels(const QByteArray& xml)
{
    QList<Rel> rels;
    Xml::Scanner sc(xml);
    Tag t;
    while (sc.next(t)) {
        // Only opening Relationship tags count; any other element is ignored.
        if (!t.isOpen() || t.local() != "Relationship")
            continue;
        Rel r;
        r.id = Xml::attribute(xml, t, "Id").value_or(QString());
        r.type = Xml::attribute(xml, t, "Type").value_or(QString());
        r.target = Xml::attribute(xml, t, "Target").value_or(QString());
        r.mode = Xml::attribute(xml, t, "TargetMode").value_or(QString());
        r.tag = t;
        rels.append(r);
    }
    return rels;
}

// The closing tag of the root element.
Tag rootEnd(const QByteArray& xml)
{
    Xml::Scanner sc(xml);
    Tag t, last;
    bool found = false;
    // The root's end tag is the only end tag at depth 1; inserted entries go at its begin, just
    // inside the root.
    while (sc.next(t))
        if (t.kind == Tag::End && t.depth == 1) {
            last = t;
            found = true;
        }
    if (!found)
        throw Error(Damaged);
    return last;
}

Tag rootStart(const QByteArray& xml)
{
    Xml::Scanner sc(xml);
    Tag t;
    // The root's prefix is what new elements must use to land in the same namespace.
    while (sc.next(t))
        if (t.isOpen() && t.depth == 1)
            return t;
    throw Error(Damaged);
}

QByteArray withColon(const QByteArray& prefix)
{
    // "x" becomes "x:"; an empty prefix stays empty, giving unprefixed names.
    return prefix.isEmpty() ? prefix : prefix + ':';
}

// The content types' Override tags of a part, in order.
QList<Tag> overridesOf(const QByteArray& ct, const QByteArray& part)
{
    QList<Tag> found;
    Xml::Scanner sc(ct);
    Tag t;
    // PartName is resolved, which drops its leading slash, and compared ignoring case, so
    // "/XL/Workbook.xml" matches "xl/workbook.xml".
    while (sc.next(t))
        if (t.isOpen() && t.local() == "Override" &&
            resolve(QByteArray(), Xml::attribute(ct, t, "PartName").value_or(QString()))
                    .compare(part, Qt::CaseInsensitive) == 0)
            found.append(t);
    return found;
}

// An opened package: the workbook part, its relationships and its sheets.
struct Opened {
    // The reader stays open for later reads and raw copies into the output.
    std::unique_ptr<ZipReader> zip;
    QByteArray wbPart, wbRelsPart;
    QByteArray wb, wbRels, ct;
    QList<Rel> rels;
    QList<Sheet> sheets;
    // The end of the sheets element, where new sheet entries are inserted.
    Tag sheetsEnd;

    QByteArray read(const QByteArray& name) const
    {
        // A missing entry means the file is not a workbook.
        int i = zip->find(name);
        if (i < 0)
            throw Error(NotWorkbook);
        return zip->read(i);
    }
    const Rel* relOfType(const char* last) const
    {
        // The first internal relationship of the type; an External one points outside the package
        // and is passed over.
        for (const Rel& r : rels)
            if (endsWithType(r.type, last) && r.mode != QLatin1String("External"))
                return &r;
        return nullptr;
    }
};

Opened open(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法打开文件：%1").arg(f.errorString()));
    // Only the first eight bytes are read before the zip is opened: a head matching that signature
    // gets its own message, and one not starting with "PK" is refused as no workbook.
    QByteArray head = f.read(8);
    f.close();
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        throw Error(QStringLiteral("文件是Excel 97-2003工作簿(.xls)或加密的工作簿，只能输出到.xlsx工作簿"));
    if (!head.startsWith("PK"))
        throw Error(NotWorkbook);

    Opened o;
    o.zip = std::make_unique<ZipReader>(path);
    o.ct = o.read("[Content_Types].xml");
    QByteArray rootRels = o.read("_rels/.rels");
    checkXml(o.ct);
    checkXml(rootRels);
    // When several officeDocument relationships exist, the last one wins.
    for (const Rel& r : parseRels(rootRels))
        if (endsWithType(r.type, "officeDocument"))
            o.wbPart = resolve(QByteArray(), r.target);
    if (o.wbPart.isEmpty() || o.zip->find(o.wbPart) < 0)
        throw Error(NotWorkbook);
    // Replaced by the entry's name as the zip stores it, so the exact comparisons in writePackage
    // match.
    o.wbPart = o.zip->name(o.zip->find(o.wbPart));
    // A document of another kind (text, slides) is no workbook.
    bool spreadsheet = false;
    // Each Override of the workbook part sets the flag in turn, so the last one decides; a part
    // with no Override is refused.
    for (const Tag& tag : overridesOf(o.ct, o.wbPart)) {
        QString type = Xml::attribute(o.ct, tag, "ContentType").value_or(QString());
        spreadsheet = type.contains(QLatin1String("spreadsheetml"), Qt::CaseInsensitive) ||
                      type.contains(QLatin1String("ms-excel"), Qt::CaseInsensitive);
    }
    if (!spreadsheet)
        throw Error(NotWorkbook);

    o.wb = o.read(o.wbPart);
    o.wbRelsPart = relsOf(o.wbPart);
    o.wbRels = o.read(o.wbRelsPart);
    // Stored as the zip spells it, for the same exact comparison as the workbook part.
    o.wbRelsPart = o.zip->name(o.zip->find(o.wbRelsPart));
    checkXml(o.wb);
    checkXml(o.wbRels);
    o.rels = parseRels(o.wbRels);

    QByteArray dir = dirOf(o.wbPart);
    Xml::Scanner sc(o.wb);
    Tag t;
    bool inSheets = false;
    bool sawSheets = false;
    // Only opening sheet tags at depth 3 inside the depth-2 sheets element become sheets.
    while (sc.next(t)) {
        if (t.depth == 2 && t.local() == "sheets") {
            if (t.kind == Tag::Start) {
                inSheets = true;
                sawSheets = true;
            } else if (t.kind == Tag::End) {
                inSheets = false;
                o.sheetsEnd = t;
            }
            continue;
        }
        if (!inSheets || t.depth != 3 || !t.isOpen() || t.local() != "sheet")
            continue;
        Sheet s;
        s.tag = t;
        // name and sheetId are matched without a prefix; the relationship id is any prefixed
        // attribute whose local name is id, whatever its prefix.
        for (const Xml::Attribute& a : Xml::attributes(o.wb, t)) {
            if (a.qname == "name")
                s.name = a.value;
            else if (a.qname == "sheetId")
                s.sheetId = a.value.toLongLong();
            else if (a.local() == "id" && a.qname.contains(':'))
                s.rid = a.value;
        }
        // Type and part come from the relationship with the sheet's id; a part the zip lacks keeps
        // its resolved name.
        for (const Rel& r : o.rels)
            if (r.id == s.rid) {
                s.type = r.type;
                s.part = resolve(dir, r.target);
                int i = o.zip->find(s.part);
                if (i >= 0)
                    s.part = o.zip->name(i);
            }
        // A sheet without a name, or with no matching relationship, makes the workbook damaged.
        if (s.name.isEmpty() || s.type.isEmpty())
            throw Error(Damaged);
        o.sheets.append(s);
    }
    // A workbook with no sheets element, or one never closed, is damaged; an empty sheets element
    // passes.
    if (!sawSheets || o.sheetsEnd.kind != Tag::End)
        throw Error(Damaged);
    return o;
}

// Whether the worksheet part is the selected tab (looks only at its head).
bool isTabSelected(const ZipReader& zip, int index)
{
    QByteArray head;
    // The part is streamed only until sheetData appears or 4 MiB (4 << 20 bytes) are read, since
    // sheetView comes before sheetData.
    zip.read(index, [&head](const char* data, qsizetype size) {
        head.append(data, size);
        return !head.contains("<sheetData") && !head.contains(":sheetData") && head.size() < (4 << 20);
    });
    qsizetype cut = head.indexOf("sheetData");
    // Cuts at the "<" opening the sheetData tag, a prefixed one included, so the scanner never
    // sees a partial tag.
    if (cut > 0)
        head.truncate(head.lastIndexOf('<', cut));
    Xml::Scanner sc(head);
    Tag t;
    // An Error raised while scanning the cut head counts as not selected.
    try {
        while (sc.next(t))
            if (t.isOpen() && t.local() == "sheetView")
                return Xml::attribute(head, t, "tabSelected").value_or(QString()) == QLatin1String("1") ||
                       Xml::attribute(head, t, "tabSelected").value_or(QString()) == QLatin1String("true");
    } catch (const Error&) {
    }
    return false;
}

QByteArray relationship(const QByteArray& prefix, const QString& id, const QString& type, const QString& target)
{
    return "<" + withColon(prefix) + "Relationship Id=\"" + Xml::escape(id) + "\" Type=\"" + Xml::escape(type) +
           "\" Target=\"" + Xml::escape(target) + "\"/>";
}

QString freeRelId(const QList<Rel>& rels, int& next)
{
    // Counts up from `next` past every id the target uses; `next` lives in Edits, so later calls
    // never repeat an id: with rId1 and rId2 taken and next at 1, the call gives rId3 and leaves
    // next at 4.
    for (;;) {
        QString id = QStringLiteral("rId%1").arg(next++);
        bool used = false;
        for (const Rel& r : rels)
            used = used || r.id == id;
        if (!used)
            return id;
    }
}

// What becomes of each generated worksheet.
struct Placed {
    // The generated sheet, the target sheet it replaces (null when added), its output part and
    // whether its tab is selected.
    const Sheet* gen;
    const Sheet* replaces = nullptr; // or null: added
    QByteArray part;                 // its part in the output
    bool selected = false;
};

// Pairs each generated worksheet with the target's worksheet of the same
// name, which it replaces, or with none: it is added. A name that differs
// from a target's sheet only in letter case is refused.
std::vector<Placed> placeSheets(const Opened& target, const Opened& gen)
{
    std::vector<Placed> placed;
    for (const Sheet& g : gen.sheets) {
        // Generated sheets that are not worksheets are not carried over.
        if (!g.isWorksheet())
            continue;
        Placed p{&g, nullptr, QByteArray()};
        for (const Sheet& t : target.sheets) {
            // The first target sheet matching either way decides: an exact-named worksheet is
            // replaced, while a case variant, or a same-named sheet that is no worksheet, is
            // refused.
            if (t.name == g.name && t.isWorksheet()) {
                p.replaces = &t;
                break;
            }
            if (t.name.compare(g.name, Qt::CaseInsensitive) == 0)
                throw Error(QStringLiteral("工作簿中已有名为“%1”的工作表（名称不区分大小写），不能再添加“%2”")
                                .arg(t.name, g.name));
        }
        placed.push_back(p);
    }
    return placed;
}

// The output's styles: the target's part with the generated formats added,
// or the generated part taken over whole where the target has none.
struct StylesPlan {
    const Rel* genRel = nullptr;
    Styles::Merge merged;
    QByteArray targetPart; // the target's styles part (empty: none)
    QByteArray newPart;    // the part added when the target has none
};

StylesPlan planStyles(const Opened& target, const Opened& gen)
{
    StylesPlan plan;
    // The generated workbook must have styles; their formats are what its sheets refer to.
    plan.genRel = gen.relOfType("styles");
    if (!plan.genRel)
        throw Error(QStringLiteral("内部错误：生成的工作簿没有样式"));
    QByteArray genStyles = gen.read(resolve(dirOf(gen.wbPart), plan.genRel->target));
    const Rel* targetRel = target.relOfType("styles");
    if (!targetRel) {
        // With no target styles the generated part is taken whole and its formats map to
        // themselves.
        plan.merged.xml = genStyles;
        plan.merged.xfMap = Styles::identityMap(genStyles);
        return plan;
    }
    int i = target.zip->find(resolve(dirOf(target.wbPart), targetRel->target));
    if (i < 0)
        throw Error(Damaged);
    plan.targetPart = target.zip->name(i);
    QByteArray xml = target.zip->read(i);
    checkXml(xml);
    // The merge's xfMap goes to SheetRewriter for every generated sheet written.
    plan.merged = Styles::merge(xml, genStyles);
    return plan;
}

// Names the output part of every added sheet (and of a new styles part),
// never one the package or another added part already uses; a replacing
// sheet takes the replaced one's part and its tab selection.
void nameParts(const Opened& target, std::vector<Placed>& placed, StylesPlan& styles)
{
    const QByteArray wbDir = dirOf(target.wbPart);
    // A name is taken if the zip has it or an earlier placed part has it, ignoring case.
    auto partTaken = [&](const QByteArray& name) {
        if (target.zip->find(name) >= 0)
            return true;
        for (const Placed& p : placed)
            if (p.part.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // Numbering starts after the target's sheet count: a target with 3 sheets tries sheet4.xml
    // first, then sheet5.xml while a name is taken.
    int sheetNumber = int(target.sheets.size()) + 1;
    for (Placed& p : placed) {
        if (p.replaces) {
            p.part = p.replaces->part;
            int i = target.zip->find(p.part);
            if (i < 0)
                throw Error(Damaged);
            // The replacing sheet keeps the replaced one's tab selection.
            p.selected = isTabSelected(*target.zip, i);
            continue;
        }
        QByteArray name;
        do
            name = wbDir + "worksheets/sheet" + QByteArray::number(sheetNumber++) + ".xml";
        while (partTaken(name));
        p.part = name;
    }
    if (styles.targetPart.isEmpty()) {
        styles.newPart = wbDir + "styles.xml";
        // "styles.xml" first, then "styles2.xml", "styles3.xml" and so on while taken.
        for (int n = 2; partTaken(styles.newPart); ++n)
            styles.newPart = wbDir + "styles" + QByteArray::number(n) + ".xml";
    }
}

// The edits of the workbook part, its relationships and the content types,
// and the parts left out of the output.
struct Edits {
    // Each Splicer gathers edits against the original text, applied together in writePackage;
    // dropped names are compared ignoring case; nextRel is shared by every freeRelId call.
    Xml::Splicer wb, rels, ct;
    QList<QByteArray> dropped;
    int nextRel = 1;
};

// A worksheet's relationship type and content type as the target declares
// them (the standard ones where it has no worksheet).
std::pair<QString, QString> worksheetTypes(const Opened& target)
{
    // The first target worksheet's relationship type and the content type of its last Override, or
    // the standard type where it has no Override.
    for (const Sheet& s : target.sheets)
        if (s.isWorksheet()) {
            QString contentType = WorksheetContentType;
            for (const Tag& tag : overridesOf(target.ct, s.part))
                contentType = Xml::attribute(target.ct, tag, "ContentType").value_or(contentType);
            return {s.type, contentType};
        }
    return {WorksheetType, WorksheetContentType};
}

// Lists the added sheets (after the last one) and a new styles part; shows
// the replaced sheets again, as the export makes its sheet visible.
void addEntries(const Opened& target, const std::vector<Placed>& placed, const StylesPlan& styles, Edits& e)
{
    const QByteArray wbDir = dirOf(target.wbPart);
    // Each root's prefix, so inserted elements use the namespace prefix the part already uses.
    const QByteArray relPrefix = rootStart(target.wbRels).prefix();
    const QByteArray ctPrefix = rootStart(target.ct).prefix();
    const QByteArray wbPrefix = rootStart(target.wb).prefix();
    const auto [sheetType, sheetContentType] = worksheetTypes(target);
    // The relationship prefix and the next sheet id of the workbook part.
    QByteArray ridPrefix = "r";
    // The prefix of the last sheet's id attribute, or "r" where no sheet has one.
    for (const Sheet& s : target.sheets)
        for (const Xml::Attribute& a : Xml::attributes(target.wb, s.tag))
            if (a.local() == "id" && a.qname.contains(':'))
                ridPrefix = a.qname.left(a.qname.indexOf(':'));
    // One more than the largest sheetId: ids 1, 2 and 5 give 6.
    qlonglong nextSheetId = 1;
    for (const Sheet& s : target.sheets)
        nextSheetId = std::max(nextSheetId, s.sheetId + 1);

    auto addPart = [&](const QByteArray& part, const QString& contentType) {
        // Each Override goes just before the content types' root end, with a leading slash added
        // to the part name.
        e.ct.insert(rootEnd(target.ct).begin, "<" + withColon(ctPrefix) + "Override PartName=\"/" +
                                                  Xml::escape(QString::fromUtf8(part)) + "\" ContentType=\"" +
                                                  Xml::escape(contentType) + "\"/>");
    };
    QByteArray newSheets;
    for (const Placed& p : placed) {
        if (p.replaces) {
            // Removing state shows a hidden sheet again; a replaced sheet needs no other workbook
            // edit.
            Xml::removeAttribute(e.wb, target.wb, p.replaces->tag, "state");
            continue;
        }
        QString rid = freeRelId(target.rels, e.nextRel);
        // The target is relative to the workbook's directory: "xl/worksheets/sheet4.xml" is
        // written as "worksheets/sheet4.xml".
        e.rels.insert(rootEnd(target.wbRels).begin,
                      relationship(relPrefix, rid, sheetType, QString::fromUtf8(p.part.mid(wbDir.size()))));
        addPart(p.part, sheetContentType);
        newSheets += "<" + withColon(wbPrefix) + "sheet name=\"" + Xml::escape(p.gen->name) + "\" sheetId=\"" +
                     QByteArray::number(nextSheetId++) + "\" " + ridPrefix + ":id=\"" + Xml::escape(rid) + "\"/>";
    }
    // All new sheet entries go in one insertion at the end of sheets, in the generated order.
    if (!newSheets.isEmpty())
        e.wb.insert(target.sheetsEnd.begin, newSheets);
    // A styles relationship is added only where the target had no styles part.
    if (!styles.newPart.isEmpty()) {
        QString rid = freeRelId(target.rels, e.nextRel);
        e.rels.insert(rootEnd(target.wbRels).begin, relationship(relPrefix, rid, styles.genRel->type,
                                                                 QString::fromUtf8(styles.newPart.mid(wbDir.size()))));
        addPart(styles.newPart,
                QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"));
    }
}

// After a replacement: the replaced sheets' own relationships (drawings,
// comments) no longer apply to them, and formulas elsewhere may refer to the
// replaced cells, so the calculation chain goes and the workbook
// recalculates when opened.
void dropReplacedDependents(const Opened& target, const std::vector<Placed>& placed, Edits& e)
{
    bool anyReplaced = false;
    for (const Placed& p : placed)
        if (p.replaces) {
            anyReplaced = true;
            // The replaced sheet's relationships file is left out, so the new sheet is written
            // without the old drawings and comments.
            e.dropped.append(relsOf(p.part));
        }
    if (!anyReplaced)
        return;
    const QByteArray wbDir = dirOf(target.wbPart);
    for (const Rel& r : target.rels)
        if (endsWithType(r.type, "calcChain")) {
            QByteArray part = resolve(wbDir, r.target);
            e.dropped.append(part);
            e.rels.replace(r.tag.begin, r.tag.end, QByteArray());
            for (const Tag& tag : overridesOf(target.ct, part))
                e.ct.replace(tag.begin, tag.end, QByteArray());
        }
    Xml::Scanner sc(target.wb);
    Tag t;
    std::optional<Tag> calcPr, before;
    // Elements that follow calcPr in the workbook; a new calcPr goes before the first of them
    // found, else before the root's end.
    static const char* const After[] = {"oleSize",        "customWorkbookViews", "pivotCaches",
                                        "smartTagPr",     "smartTagTypes",       "webPublishing",
                                        "fileRecoveryPr", "webPublishObjects",   "extLst"};
    while (sc.next(t)) {
        if (t.depth != 2 || !t.isOpen())
            continue;
        if (t.local() == "calcPr")
            calcPr = t;
        for (const char* a : After)
            if (!before && t.local() == a)
                before = t;
    }
    // An existing calcPr only gets fullCalcOnLoad set.
    if (calcPr)
        Xml::setAttribute(e.wb, target.wb, *calcPr, "fullCalcOnLoad", QStringLiteral("1"));
    else
        e.wb.insert(before ? before->begin : rootEnd(target.wb).begin,
                    "<" + withColon(rootStart(target.wb).prefix()) + "calcPr fullCalcOnLoad=\"1\"/>");
}

// The first window is shown, as the export makes it visible.
void showFirstWindow(const Opened& target, Edits& e)
{
    Xml::Scanner sc(target.wb);
    Tag t;
    // Only the first workbookView is changed.
    while (sc.next(t))
        if (t.isOpen() && t.local() == "workbookView") {
            Xml::removeAttribute(e.wb, target.wb, t, "visibility");
            return;
        }
}

// Writes the output: the target's parts in order (edited, replaced, dropped
// or copied raw), then the added sheets and styles.
void writePackage(const QString& output, const Opened& target, const Opened& gen, const std::vector<Placed>& placed,
                  const StylesPlan& styles, Edits& e)
{
    // All edits are applied to the original texts and the results checked before the output file
    // is opened.
    const QByteArray newWb = e.wb.apply(target.wb);
    const QByteArray newRels = e.rels.apply(target.wbRels);
    const QByteArray newCt = e.ct.apply(target.ct);
    checkXml(newWb);
    checkXml(newRels);
    checkXml(newCt);
    checkXml(styles.merged.xml);

    // A dropped part is matched ignoring case.
    auto isDropped = [&](const QByteArray& name) {
        for (const QByteArray& d : e.dropped)
            if (d.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    auto writeSheet = [&](ZipWriter& out, const Placed& p) {
        int gi = gen.zip->find(p.gen->part);
        if (gi < 0)
            throw Error(QStringLiteral("内部错误：生成的工作表缺失"));
        out.begin(p.part);
        // The rewriter gets the style map and the tab selection and writes into the open entry as
        // each chunk is fed, so a sheet is streamed rather than read whole.
        SheetRewriter rw(styles.merged.xfMap, p.selected, out);
        gen.zip->read(gi, [&rw](const char* data, qsizetype size) {
            rw.feed(data, size);
            return true;
        });
        rw.finish();
        out.end();
    };

    ZipWriter out(output);
    for (int i = 0; i < target.zip->count(); ++i) {
        const QByteArray name = target.zip->name(i);
        if (isDropped(name))
            continue;
        // Exact comparisons suffice because open stored these names as the zip spells them.
        if (name == target.wbPart) {
            out.add(name, newWb);
        } else if (name == target.wbRelsPart) {
            out.add(name, newRels);
        } else if (name == "[Content_Types].xml") {
            out.add(name, newCt);
        } else if (!styles.targetPart.isEmpty() && name == styles.targetPart) {
            // Styles the merge left unchanged are copied raw, keeping the target's stored bytes.
            if (styles.merged.xml == target.zip->read(i))
                target.zip->copyRaw(i, out);
            else
                out.add(name, styles.merged.xml);
        } else {
            bool replaced = false;
            // A target entry a replacing sheet takes over is written from the generated sheet
            // instead.
            for (const Placed& p : placed)
                if (p.replaces && p.part == name) {
                    writeSheet(out, p);
                    replaced = true;
                }
            if (!replaced)
                target.zip->copyRaw(i, out);
        }
    }
    // Added sheets and a new styles part come after all the target's entries.
    for (const Placed& p : placed)
        if (!p.replaces)
            writeSheet(out, p);
    if (!styles.newPart.isEmpty())
        out.add(styles.newPart, styles.merged.xml);
    out.close();
}

} // namespace

QStringList worksheetNames(const QString& path)
{
    // The workbook is opened in full, so a file that fails open's checks throws here; names come
    // in workbook order, non-worksheets left out.
    Opened o = open(path);
    QStringList names;
    for (const Sheet& s : o.sheets)
        if (s.isWorksheet())
            names.append(s.name);
    return names;
}

void merge(const QString& targetPath, const QString& generatedPath, const QString& output)
{
    // Both files are only read; the result goes to `output`.
    Opened target = open(targetPath);
    Opened gen = open(generatedPath);
    std::vector<Placed> placed = placeSheets(target, gen);
    StylesPlan styles = planStyles(target, gen);
    // nameParts needs the placement and the styles plan; the edits then need the named parts.
    nameParts(target, placed, styles);
    Edits edits;
    addEntries(target, placed, styles, edits);
    dropReplacedDependents(target, placed, edits);
    showFirstWindow(target, edits);
    writePackage(output, target, gen, placed, styles, edits);
}

} // namespace Xlsx::Package
