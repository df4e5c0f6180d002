#include "platform/xlsx/Package.h"

#include "platform/xlsx/Error.h"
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

bool endsWithType(const QString& type, const char* last)
{
    return type.endsWith(QLatin1Char('/') + QLatin1String(last));
}

struct Rel {
    QString id, type, target, mode;
    Tag tag;
};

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
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    if (r.hasError())
        throw Error(Damaged + QStringLiteral("（XML格式错误）"));
}

QByteArray dirOf(const QByteArray& part)
{
    qsizetype slash = part.lastIndexOf('/');
    return slash < 0 ? QByteArray() : part.left(slash + 1);
}

QByteArray relsOf(const QByteArray& part)
{
    qsizetype slash = part.lastIndexOf('/');
    return dirOf(part) + "_rels/" + part.mid(slash + 1) + ".rels";
}

// The zip entry name a relationship target points at.
QByteArray resolve(const QByteArray& baseDir, const QString& target)
{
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
    while (sc.next(t))
        if (t.isOpen() && t.depth == 1)
            return t;
    throw Error(Damaged);
}

QByteArray withColon(const QByteArray& prefix)
{
    return prefix.isEmpty() ? prefix : prefix + ':';
}

// The content types' Override tags of a part, in order.
QList<Tag> overridesOf(const QByteArray& ct, const QByteArray& part)
{
    QList<Tag> found;
    Xml::Scanner sc(ct);
    Tag t;
    while (sc.next(t))
        if (t.isOpen() && t.local() == "Override" &&
            resolve(QByteArray(), Xml::attribute(ct, t, "PartName").value_or(QString()))
                    .compare(part, Qt::CaseInsensitive) == 0)
            found.append(t);
    return found;
}

// An opened package: the workbook part, its relationships and its sheets.
struct Opened {
    std::unique_ptr<ZipReader> zip;
    QByteArray wbPart, wbRelsPart;
    QByteArray wb, wbRels, ct;
    QList<Rel> rels;
    QList<Sheet> sheets;
    Tag sheetsEnd;

    QByteArray read(const QByteArray& name) const
    {
        int i = zip->find(name);
        if (i < 0)
            throw Error(NotWorkbook);
        return zip->read(i);
    }
    const Rel* relOfType(const char* last) const
    {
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
    for (const Rel& r : parseRels(rootRels))
        if (endsWithType(r.type, "officeDocument"))
            o.wbPart = resolve(QByteArray(), r.target);
    if (o.wbPart.isEmpty() || o.zip->find(o.wbPart) < 0)
        throw Error(NotWorkbook);
    o.wbPart = o.zip->name(o.zip->find(o.wbPart));
    // A document of another kind (text, slides) is no workbook.
    bool spreadsheet = false;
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
    o.wbRelsPart = o.zip->name(o.zip->find(o.wbRelsPart));
    checkXml(o.wb);
    checkXml(o.wbRels);
    o.rels = parseRels(o.wbRels);

    QByteArray dir = dirOf(o.wbPart);
    Xml::Scanner sc(o.wb);
    Tag t;
    bool inSheets = false;
    bool sawSheets = false;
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
        for (const Xml::Attribute& a : Xml::attributes(o.wb, t)) {
            if (a.qname == "name")
                s.name = a.value;
            else if (a.qname == "sheetId")
                s.sheetId = a.value.toLongLong();
            else if (a.local() == "id" && a.qname.contains(':'))
                s.rid = a.value;
        }
        for (const Rel& r : o.rels)
            if (r.id == s.rid) {
                s.type = r.type;
                s.part = resolve(dir, r.target);
                int i = o.zip->find(s.part);
                if (i >= 0)
                    s.part = o.zip->name(i);
            }
        if (s.name.isEmpty() || s.type.isEmpty())
            throw Error(Damaged);
        o.sheets.append(s);
    }
    if (!sawSheets || o.sheetsEnd.kind != Tag::End)
        throw Error(Damaged);
    return o;
}

// ---- styles -------------------------------------------------------------

const char* const StyleSections[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs"};

struct Section {
    bool present = false;
    Tag open;                  // its start (or empty) tag
    qsizetype closeBegin = -1; // start of its end tag
    qsizetype closeEnd = -1;
    QList<QByteArray> children; // raw direct children
};

struct Styles {
    QByteArray xml;
    Tag root;
    std::map<QByteArray, Section> sections;
};

Styles parseStyles(const QByteArray& xml)
{
    Styles s;
    s.xml = xml;
    Xml::Scanner sc(xml);
    Tag t;
    Section* current = nullptr;
    qsizetype childBegin = -1;
    while (sc.next(t)) {
        if (t.depth == 1 && t.isOpen())
            s.root = t;
        if (t.depth == 2 && t.kind != Tag::Other) {
            QByteArray local = t.local();
            bool known = false;
            for (const char* n : StyleSections)
                known = known || local == n;
            if (!known)
                continue;
            Section& sec = s.sections[local];
            if (t.isOpen()) {
                sec.present = true;
                sec.open = t;
                if (t.kind == Tag::Empty) {
                    sec.closeBegin = sec.closeEnd = t.end;
                } else {
                    current = &sec;
                }
            } else {
                sec.closeBegin = t.begin;
                sec.closeEnd = t.end;
                current = nullptr;
            }
            continue;
        }
        if (current && t.depth == 3) {
            if (t.kind == Tag::Empty)
                current->children.append(xml.mid(t.begin, t.end - t.begin));
            else if (t.kind == Tag::Start)
                childBegin = t.begin;
            else if (t.kind == Tag::End && childBegin >= 0)
                current->children.append(xml.mid(childBegin, t.end - childBegin));
        }
    }
    return s;
}

// The element text with every tag of it given the prefix.
QByteArray withPrefix(const QByteArray& raw, const QByteArray& prefix)
{
    if (prefix.isEmpty())
        return raw;
    Xml::Scanner sc(raw);
    Xml::Splicer sp;
    Tag t;
    while (sc.next(t)) {
        if (t.kind == Tag::Other || !t.prefix().isEmpty())
            continue;
        sp.insert(t.begin + (t.kind == Tag::End ? 2 : 1), prefix + ':');
    }
    return sp.apply(raw);
}

// Rewrites numeric attributes of the element's first tag through maps.
QByteArray remapAttributes(const QByteArray& raw, const std::map<QByteArray, std::function<QString(int)>>& maps)
{
    Xml::Scanner sc(raw);
    Tag t;
    if (!sc.next(t))
        return raw;
    Xml::Splicer sp;
    for (const Xml::Attribute& a : Xml::attributes(raw, t)) {
        auto it = maps.find(a.qname);
        if (it != maps.end())
            sp.replace(a.valueBegin, a.valueEnd, Xml::escape(it->second(a.value.toInt())));
    }
    return sp.apply(raw);
}

struct StyleMerge {
    QByteArray xml;         // the target's new styles part
    std::vector<int> xfMap; // generated xf index -> target xf index
};

StyleMerge mergeStyles(const QByteArray& targetXml, const QByteArray& generatedXml)
{
    Styles target = parseStyles(targetXml);
    Styles gen = parseStyles(generatedXml);
    if (!target.root.isOpen())
        throw Error(Damaged);
    QByteArray prefix = target.root.prefix();
    Xml::Splicer sp;
    StyleMerge result;

    // Appends the generated children of a section that the target lacks
    // (a child equal byte for byte to one of the target's is shared);
    // returns the index map.
    std::map<QByteArray, QList<QByteArray>> additions;
    auto appendSection = [&](const char* name, const std::function<QByteArray(const QByteArray&)>& adapt) {
        Section& tsec = target.sections[name];
        const Section& gsec = gen.sections[name];
        QHash<QByteArray, int> existing;
        for (int i = 0; i < tsec.children.size(); ++i)
            existing.insert(tsec.children[i], i);
        std::vector<int> map;
        int next = int(tsec.children.size());
        for (const QByteArray& child : gsec.children) {
            QByteArray mine = withPrefix(adapt(child), prefix);
            auto it = existing.find(mine);
            if (it != existing.end()) {
                map.push_back(it.value());
                continue;
            }
            existing.insert(mine, next);
            map.push_back(next++);
            additions[name].append(mine);
        }
        return map;
    };

    // Number formats: custom ids (164 and up) get the target's id of the same
    // code or a new id.
    std::map<int, int> numFmtMap;
    {
        Section& tsec = target.sections["numFmts"];
        int maxId = 163;
        std::map<QString, int> byCode;
        for (const QByteArray& c : tsec.children) {
            Xml::Scanner sc(c);
            Tag t;
            if (sc.next(t)) {
                int id = Xml::attribute(c, t, "numFmtId").value_or(QString()).toInt();
                maxId = std::max(maxId, id);
                byCode.emplace(Xml::attribute(c, t, "formatCode").value_or(QString()), id);
            }
        }
        for (const QByteArray& c : gen.sections["numFmts"].children) {
            Xml::Scanner sc(c);
            Tag t;
            if (!sc.next(t))
                continue;
            int id = Xml::attribute(c, t, "numFmtId").value_or(QString()).toInt();
            QString code = Xml::attribute(c, t, "formatCode").value_or(QString());
            auto it = byCode.find(code);
            if (it != byCode.end()) {
                numFmtMap[id] = it->second;
                continue;
            }
            int newId = ++maxId;
            numFmtMap[id] = newId;
            byCode.emplace(code, newId);
            additions["numFmts"].append(withPrefix(
                remapAttributes(c, {{"numFmtId", [newId](int) { return QString::number(newId); }}}), prefix));
        }
    }
    auto same = [](const QByteArray& c) { return c; };
    std::vector<int> fontMap = appendSection("fonts", same);
    std::vector<int> fillMap = appendSection("fills", same);
    std::vector<int> borderMap = appendSection("borders", same);
    auto through = [](const std::vector<int>& m) {
        return [&m](int i) { return QString::number(i >= 0 && size_t(i) < m.size() ? m[size_t(i)] : i); };
    };
    result.xfMap = appendSection("cellXfs", [&](const QByteArray& xf) {
        return remapAttributes(xf, {{"fontId", through(fontMap)},
                                    {"fillId", through(fillMap)},
                                    {"borderId", through(borderMap)},
                                    {"xfId", [](int) { return QStringLiteral("0"); }},
                                    {"numFmtId", [&numFmtMap](int id) {
                                         auto it = numFmtMap.find(id);
                                         return QString::number(it == numFmtMap.end() ? id : it->second);
                                     }}});
    });

    // Splices the additions in, in the order of the sections.
    qsizetype after = target.root.end; // where a missing section goes
    for (const char* name : StyleSections) {
        Section& sec = target.sections[name];
        const QList<QByteArray>& add = additions[name];
        if (!add.isEmpty()) {
            QByteArray body = add.join(QByteArray());
            int total = int(sec.children.size() + add.size());
            QByteArray qn = withColon(prefix) + name;
            if (!sec.present) {
                sp.insert(after, "<" + qn + " count=\"" + QByteArray::number(total) + "\">" + body + "</" + qn + ">");
            } else if (sec.open.kind == Tag::Empty) {
                Xml::Splicer inner;
                qsizetype slash = sec.open.end - 2;
                QByteArray open = targetXml.mid(sec.open.begin, slash - sec.open.begin);
                while (open.endsWith(' '))
                    open.chop(1);
                QByteArray rebuilt = open + ">" + body + "</" + sec.open.qname + ">";
                // The count of the rebuilt tag.
                Xml::Scanner sc(rebuilt);
                Tag t;
                sc.next(t);
                Xml::setAttribute(inner, rebuilt, t, "count", QString::number(total));
                sp.replace(sec.open.begin, sec.open.end, inner.apply(rebuilt));
            } else {
                if (Xml::attribute(targetXml, sec.open, "count"))
                    Xml::setAttribute(sp, targetXml, sec.open, "count", QString::number(total));
                sp.insert(sec.closeBegin, body);
            }
        }
        if (sec.present)
            after = sec.closeEnd;
    }
    result.xml = sp.apply(targetXml);
    return result;
}

// ---- worksheet stream ---------------------------------------------------

// Copies a generated worksheet, giving its cells, rows and columns the
// target's format indexes and its sheet view the target's selection.
class SheetRewriter {
public:
    SheetRewriter(const std::vector<int>& xfMap, bool selected, ZipWriter& out)
        : xfMap_(xfMap), selected_(selected), out_(out)
    {
        buf_.reserve(1 << 20);
    }

    void feed(const char* p, qsizetype n)
    {
        const char* end = p + n;
        while (p < end) {
            if (!inTag_) {
                const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
                if (!lt) {
                    put(p, end - p);
                    return;
                }
                put(p, lt - p);
                inTag_ = true;
                tag_.assign(1, '<');
                p = lt + 1;
                continue;
            }
            char c = *p++;
            tag_.push_back(c);
            if (quote_) {
                if (c == quote_)
                    quote_ = 0;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '>') {
                inTag_ = false;
                processTag();
            }
        }
    }

    void finish()
    {
        if (!tag_.empty() && inTag_)
            put(tag_.data(), qsizetype(tag_.size()));
        flush();
    }

private:
    void put(const char* p, qsizetype n)
    {
        if (n <= 0)
            return;
        buf_.append(p, size_t(n));
        if (buf_.size() >= (1 << 20))
            flush();
    }
    void flush()
    {
        out_.write(buf_.data(), qsizetype(buf_.size()));
        buf_.clear();
    }

    // The value of attribute `name` in the tag: [begin, end) of its digits.
    bool findAttr(const char* name, size_t& begin, size_t& end) const
    {
        std::string key = std::string(" ") + name + "=\"";
        size_t at = tag_.find(key);
        if (at == std::string::npos)
            return false;
        begin = at + key.size();
        end = tag_.find('"', begin);
        return end != std::string::npos;
    }

    void remap(const char* name)
    {
        size_t b, e;
        if (!findAttr(name, b, e))
            return;
        int v = std::atoi(tag_.c_str() + b);
        if (v >= 0 && size_t(v) < xfMap_.size())
            tag_.replace(b, e - b, std::to_string(xfMap_[size_t(v)]));
    }

    void processTag()
    {
        // The element name.
        size_t i = 1;
        while (i < tag_.size() && tag_[i] != ' ' && tag_[i] != '>' && tag_[i] != '/')
            ++i;
        std::string_view name(tag_.data() + 1, i - 1);
        if (name == "c" || name == "row") {
            remap("s");
        } else if (name == "col") {
            remap("style");
        } else if (name == "sheetView") {
            size_t b, e;
            bool has = findAttr("tabSelected", b, e);
            if (has && !selected_)
                tag_.erase(b - std::strlen(" tabSelected=\""), e + 1 - (b - std::strlen(" tabSelected=\"")));
            else if (!has && selected_)
                tag_.insert(i, " tabSelected=\"1\"");
        }
        put(tag_.data(), qsizetype(tag_.size()));
    }

    const std::vector<int>& xfMap_;
    bool selected_;
    ZipWriter& out_;
    std::string buf_;
    std::string tag_;
    bool inTag_ = false;
    char quote_ = 0;
};

// Whether the worksheet part is the selected tab (looks only at its head).
bool isTabSelected(const ZipReader& zip, int index)
{
    QByteArray head;
    zip.read(index, [&head](const char* data, qsizetype size) {
        head.append(data, size);
        return !head.contains("<sheetData") && !head.contains(":sheetData") && head.size() < (4 << 20);
    });
    qsizetype cut = head.indexOf("sheetData");
    if (cut > 0)
        head.truncate(head.lastIndexOf('<', cut));
    Xml::Scanner sc(head);
    Tag t;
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
    for (;;) {
        QString id = QStringLiteral("rId%1").arg(next++);
        bool used = false;
        for (const Rel& r : rels)
            used = used || r.id == id;
        if (!used)
            return id;
    }
}

} // namespace

QStringList worksheetNames(const QString& path)
{
    Opened o = open(path);
    QStringList names;
    for (const Sheet& s : o.sheets)
        if (s.isWorksheet())
            names.append(s.name);
    return names;
}

void merge(const QString& targetPath, const QString& generatedPath, const QString& output)
{
    Opened target = open(targetPath);
    Opened gen = open(generatedPath);

    // What happens to each generated sheet.
    struct Placed {
        const Sheet* gen;
        const Sheet* replaces; // or null: added
        QByteArray part;       // its part in the output
        bool selected = false;
    };
    std::vector<Placed> placed;
    for (const Sheet& g : gen.sheets) {
        if (!g.isWorksheet())
            continue;
        Placed p{&g, nullptr, QByteArray()};
        for (const Sheet& t : target.sheets) {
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

    // Styles.
    const Rel* genStylesRel = gen.relOfType("styles");
    if (!genStylesRel)
        throw Error(QStringLiteral("内部错误：生成的工作簿没有样式"));
    QByteArray genStyles = gen.read(resolve(dirOf(gen.wbPart), genStylesRel->target));
    const Rel* targetStylesRel = target.relOfType("styles");
    QByteArray targetStylesPart;
    StyleMerge styles;
    bool newStylesPart = false;
    if (targetStylesRel) {
        targetStylesPart = resolve(dirOf(target.wbPart), targetStylesRel->target);
        int i = target.zip->find(targetStylesPart);
        if (i < 0)
            throw Error(Damaged);
        targetStylesPart = target.zip->name(i);
        QByteArray xml = target.zip->read(i);
        checkXml(xml);
        styles = mergeStyles(xml, genStyles);
    } else {
        newStylesPart = true;
        styles.xml = genStyles;
        Styles g = parseStyles(genStyles);
        for (int i = 0; i < g.sections["cellXfs"].children.size(); ++i)
            styles.xfMap.push_back(i);
    }

    // Names of the parts to add.
    QByteArray wbDir = dirOf(target.wbPart);
    QByteArray relPrefix = rootStart(target.wbRels).prefix();
    QByteArray ctPrefix = rootStart(target.ct).prefix();
    QByteArray wbPrefix = rootStart(target.wb).prefix();
    // A worksheet's relationship and content types as the target declares
    // them.
    QString sheetType = WorksheetType;
    QString sheetContentType = WorksheetContentType;
    for (const Sheet& s : target.sheets)
        if (s.isWorksheet()) {
            sheetType = s.type;
            for (const Tag& tag : overridesOf(target.ct, s.part))
                sheetContentType = Xml::attribute(target.ct, tag, "ContentType").value_or(sheetContentType);
            break;
        }
    auto partTaken = [&](const QByteArray& name) {
        if (target.zip->find(name) >= 0)
            return true;
        for (const Placed& p : placed)
            if (p.part.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    int sheetNumber = int(target.sheets.size()) + 1;
    for (Placed& p : placed) {
        if (p.replaces) {
            p.part = p.replaces->part;
            int i = target.zip->find(p.part);
            if (i < 0)
                throw Error(Damaged);
            p.selected = isTabSelected(*target.zip, i);
            continue;
        }
        QByteArray name;
        do
            name = wbDir + "worksheets/sheet" + QByteArray::number(sheetNumber++) + ".xml";
        while (partTaken(name));
        p.part = name;
    }
    QByteArray stylesPart;
    if (newStylesPart) {
        stylesPart = wbDir + "styles.xml";
        for (int n = 2; partTaken(stylesPart); ++n)
            stylesPart = wbDir + "styles" + QByteArray::number(n) + ".xml";
    }

    // The relationship prefix and the next sheet id of the workbook part.
    QByteArray ridPrefix = "r";
    for (const Sheet& s : target.sheets)
        for (const Xml::Attribute& a : Xml::attributes(target.wb, s.tag))
            if (a.local() == "id" && a.qname.contains(':'))
                ridPrefix = a.qname.left(a.qname.indexOf(':'));
    qlonglong nextSheetId = 1;
    for (const Sheet& s : target.sheets)
        nextSheetId = std::max(nextSheetId, s.sheetId + 1);

    bool anyReplaced = false;
    for (const Placed& p : placed)
        anyReplaced = anyReplaced || p.replaces;

    // The edits of the workbook part, its relationships and content types.
    Xml::Splicer wbEdit, relEdit, ctEdit;
    int nextRel = 1;
    QByteArray newSheets;
    for (const Placed& p : placed) {
        if (p.replaces) {
            // Shown again, as the export makes its sheet visible.
            Xml::removeAttribute(wbEdit, target.wb, p.replaces->tag, "state");
            continue;
        }
        QString rid = freeRelId(target.rels, nextRel);
        QString relTarget = QString::fromUtf8(p.part.mid(wbDir.size()));
        relEdit.insert(rootEnd(target.wbRels).begin, relationship(relPrefix, rid, sheetType, relTarget));
        ctEdit.insert(rootEnd(target.ct).begin, "<" + withColon(ctPrefix) + "Override PartName=\"/" +
                                                    Xml::escape(QString::fromUtf8(p.part)) + "\" ContentType=\"" +
                                                    Xml::escape(sheetContentType) + "\"/>");
        newSheets += "<" + withColon(wbPrefix) + "sheet name=\"" + Xml::escape(p.gen->name) + "\" sheetId=\"" +
                     QByteArray::number(nextSheetId++) + "\" " + ridPrefix + ":id=\"" + Xml::escape(rid) + "\"/>";
    }
    if (!newSheets.isEmpty())
        wbEdit.insert(target.sheetsEnd.begin, newSheets);
    if (newStylesPart) {
        QString rid = freeRelId(target.rels, nextRel);
        relEdit.insert(rootEnd(target.wbRels).begin, relationship(relPrefix, rid, genStylesRel->type,
                                                                  QString::fromUtf8(stylesPart.mid(wbDir.size()))));
        ctEdit.insert(
            rootEnd(target.ct).begin,
            "<" + withColon(ctPrefix) + "Override PartName=\"/" + Xml::escape(QString::fromUtf8(stylesPart)) +
                "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
    }

    // The parts left out of the output.
    QList<QByteArray> dropped;
    if (anyReplaced) {
        // The replaced sheets' own relationships (drawings, comments) no
        // longer apply to them.
        for (const Placed& p : placed)
            if (p.replaces)
                dropped.append(relsOf(p.part));
        // Formulas elsewhere may refer to the replaced cells: the calculation
        // chain goes and the workbook recalculates when opened.
        for (const Rel& r : target.rels)
            if (endsWithType(r.type, "calcChain")) {
                QByteArray part = resolve(wbDir, r.target);
                dropped.append(part);
                relEdit.replace(r.tag.begin, r.tag.end, QByteArray());
                for (const Tag& tag : overridesOf(target.ct, part))
                    ctEdit.replace(tag.begin, tag.end, QByteArray());
            }
        Xml::Scanner sc(target.wb);
        Tag t;
        std::optional<Tag> calcPr, before;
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
        if (calcPr)
            Xml::setAttribute(wbEdit, target.wb, *calcPr, "fullCalcOnLoad", QStringLiteral("1"));
        else
            wbEdit.insert(before ? before->begin : rootEnd(target.wb).begin,
                          "<" + withColon(wbPrefix) + "calcPr fullCalcOnLoad=\"1\"/>");
    }
    // The first window is shown, as the export makes it visible.
    {
        Xml::Scanner sc(target.wb);
        Tag t;
        while (sc.next(t))
            if (t.isOpen() && t.local() == "workbookView") {
                Xml::removeAttribute(wbEdit, target.wb, t, "visibility");
                break;
            }
    }

    QByteArray newWb = wbEdit.apply(target.wb);
    QByteArray newRels = relEdit.apply(target.wbRels);
    QByteArray newCt = ctEdit.apply(target.ct);
    checkXml(newWb);
    checkXml(newRels);
    checkXml(newCt);
    checkXml(styles.xml);

    auto isDropped = [&](const QByteArray& name) {
        for (const QByteArray& d : dropped)
            if (d.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    auto writeSheet = [&](ZipWriter& out, const Placed& p) {
        int gi = gen.zip->find(p.gen->part);
        if (gi < 0)
            throw Error(QStringLiteral("内部错误：生成的工作表缺失"));
        out.begin(p.part);
        SheetRewriter rw(styles.xfMap, p.selected, out);
        gen.zip->read(gi, [&rw](const char* data, qsizetype size) {
            rw.feed(data, size);
            return true;
        });
        rw.finish();
        out.end();
    };

    ZipWriter out(output);
    for (int i = 0; i < target.zip->count(); ++i) {
        QByteArray name = target.zip->name(i);
        if (isDropped(name))
            continue;
        if (name == target.wbPart) {
            out.add(name, newWb);
            continue;
        }
        if (name == target.wbRelsPart) {
            out.add(name, newRels);
            continue;
        }
        if (name == "[Content_Types].xml") {
            out.add(name, newCt);
            continue;
        }
        if (!targetStylesPart.isEmpty() && name == targetStylesPart) {
            if (styles.xml == target.zip->read(i))
                target.zip->copyRaw(i, out);
            else
                out.add(name, styles.xml);
            continue;
        }
        bool replaced = false;
        for (const Placed& p : placed)
            if (p.replaces && p.part == name) {
                writeSheet(out, p);
                replaced = true;
            }
        if (!replaced)
            target.zip->copyRaw(i, out);
    }
    for (const Placed& p : placed)
        if (!p.replaces)
            writeSheet(out, p);
    if (newStylesPart)
        out.add(stylesPart, styles.xml);
    out.close();
}

} // namespace Xlsx::Package
