/*
 * Merges the styles part of a generated workbook into a target's styles part. parseStyles splits
 * each document into its root tag and six known sections, keeping each section's tag positions and
 * the raw text of its direct children. merge adds the generated number formats, fonts, fills,
 * borders and cellXfs that the target lacks, deduplicating byte for byte and pointing each added
 * cellXf's font, fill, border and number format at the target's indexes, then splices the
 * additions into the target text in section order, updating or writing count. Its xfMap turns
 * generated cellXfs indexes into target indexes; identityMap gives the mapping that keeps each
 * index.
 */
#include "platform/xlsx/Styles.h"

#include "platform/xlsx/Error.h"
#include "platform/xlsx/XmlScan.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>

namespace Xlsx::Styles {

namespace {

using Xml::Tag;

QByteArray withColon(const QByteArray& prefix)
{
    // For prefix "x" this gives "x:"; an empty prefix stays empty.
    return prefix.isEmpty() ? prefix : prefix + ':';
}

// The order here is the order in which merge splices sections, and where it places a section the
// target lacks.
const char* const StyleSections[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs"};

struct Section {
    bool present = false;
    Tag open;                  // its start (or empty) tag
    // For an empty section tag both offsets are the end of that tag.
    qsizetype closeBegin = -1; // start of its end tag
    qsizetype closeEnd = -1;
    // Each child is its full text, nested elements included.
    QList<QByteArray> children; // raw direct children
};

struct Styles {
    QByteArray xml;
    Tag root;
    std::map<QByteArray, Section> sections;
};

// Only depth 1 (the root), depth 2 (known sections) and depth 3 (their children) are looked at;
// deeper tags are kept inside the span of their depth-3 ancestor, which is recorded from its start
// tag to its end tag.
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
            // operator[] creates the entry on first sight; later lookups of an absent section also
            // create one with present false.
            Section& sec = s.sections[local];
            if (t.isOpen()) {
                sec.present = true;
                sec.open = t;
                if (t.kind == Tag::Empty) {
                    // An empty section has no children, and its tag end is where content can later
                    // go.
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
    // Without a prefix the element is returned as it is.
    if (prefix.isEmpty())
        return raw;
    Xml::Scanner sc(raw);
    Xml::Splicer sp;
    Tag t;
    while (sc.next(t)) {
        if (t.kind == Tag::Other || !t.prefix().isEmpty())
            continue;
        // The prefix goes right after '<' or "</", so with prefix "x" `<font>` becomes `<x:font>`;
        // tags already prefixed and non-element markup are left alone.
        sp.insert(t.begin + (t.kind == Tag::End ? 2 : 1), prefix + ':');
    }
    return sp.apply(raw);
}

// Rewrites numeric attributes of the element's first tag through maps.
QByteArray remapAttributes(const QByteArray& raw, const std::map<QByteArray, std::function<QString(int)>>& maps)
{
    Xml::Scanner sc(raw);
    Tag t;
    // Only the first tag's attributes are rewritten; nested tags keep theirs.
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

// Number formats: the generated custom ids (164 and up) get the target's id
// of the same code, or a new id with the format added to `added`. Returns
// the map of generated ids to the target's.
std::map<int, int> mergeNumberFormats(Styles& target, Styles& gen, const QByteArray& prefix, QList<QByteArray>& added)
{
    std::map<int, int> numFmtMap;
    Section& tsec = target.sections["numFmts"];
    // Starting at 163 makes the first added id 164 when the target has no higher custom id.
    int maxId = 163;
    std::map<QString, int> byCode;
    for (const QByteArray& c : tsec.children) {
        Xml::Scanner sc(c);
        Tag t;
        if (sc.next(t)) {
            int id = Xml::attribute(c, t, "numFmtId").value_or(QString()).toInt();
            maxId = std::max(maxId, id);
            // emplace keeps the first id seen for a repeated code.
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
        // A generated format whose code the target already has takes the target's id and adds
        // nothing.
        if (it != byCode.end()) {
            numFmtMap[id] = it->second;
            continue;
        }
        // With a target maximum of 170, the next new format gets 171.
        int newId = ++maxId;
        numFmtMap[id] = newId;
        byCode.emplace(code, newId);
        added.append(
            withPrefix(remapAttributes(c, {{"numFmtId", [newId](int) { return QString::number(newId); }}}), prefix));
    }
    return numFmtMap;
}

} // namespace

Merge merge(const QByteArray& targetXml, const QByteArray& generatedXml)
{
    Styles target = parseStyles(targetXml);
    Styles gen = parseStyles(generatedXml);
    // A target with no root start tag cannot be merged and throws Error.
    if (!target.root.isOpen())
        throw Error(QStringLiteral("文件已损坏"));
    // Added elements take the target root's prefix so they match the rest of the document.
    QByteArray prefix = target.root.prefix();
    Xml::Splicer sp;
    Merge result;

    // Appends the generated children of a section that the target lacks
    // (a child equal byte for byte to one of the target's is shared);
    // returns the index map.
    std::map<QByteArray, QList<QByteArray>> additions;
    auto appendSection = [&](const char* name, const std::function<QByteArray(const QByteArray&)>& adapt) {
        Section& tsec = target.sections[name];
        const Section& gsec = gen.sections[name];
        // Comparison is made after adapt and prefixing, so repeats within the generated section
        // are also shared.
        QHash<QByteArray, int> existing;
        for (int i = 0; i < tsec.children.size(); ++i)
            existing.insert(tsec.children[i], i);
        std::vector<int> map;
        // New children are numbered after the target's: with 3 target fonts, two new distinct
        // fonts map to 3 and 4.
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

    // Number formats, fonts, fills and borders are merged first because the cellXfs adapter
    // rewrites through their maps.
    std::map<int, int> numFmtMap = mergeNumberFormats(target, gen, prefix, additions["numFmts"]);
    auto same = [](const QByteArray& c) { return c; };
    std::vector<int> fontMap = appendSection("fonts", same);
    std::vector<int> fillMap = appendSection("fills", same);
    std::vector<int> borderMap = appendSection("borders", same);
    auto through = [](const std::vector<int>& m) {
        // An index outside the map is kept as is.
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
                // A section the target lacks is written whole, with count set to the number of
                // additions.
                sp.insert(after, "<" + qn + " count=\"" + QByteArray::number(total) + "\">" + body + "</" + qn + ">");
            } else if (sec.open.kind == Tag::Empty) {
                Xml::Splicer inner;
                // An empty tag ends in "/>", so the text before the slash, trimmed of trailing
                // spaces, reopens it as a start tag around the body.
                qsizetype slash = sec.open.end - 2;
                QByteArray open = targetXml.mid(sec.open.begin, slash - sec.open.begin);
                while (open.endsWith(' '))
                    open.chop(1);
                QByteArray rebuilt = open + ">" + body + "</" + sec.open.qname + ">";
                // The count of the rebuilt tag.
                Xml::Scanner sc(rebuilt);
                Tag t;
                sc.next(t);
                // count is added or replaced on the rebuilt tag.
                Xml::setAttribute(inner, rebuilt, t, "count", QString::number(total));
                sp.replace(sec.open.begin, sec.open.end, inner.apply(rebuilt));
            } else {
                // An existing count is updated to the new total; a section without one is left
                // without one, and the body goes before its end tag.
                if (Xml::attribute(targetXml, sec.open, "count"))
                    Xml::setAttribute(sp, targetXml, sec.open, "count", QString::number(total));
                sp.insert(sec.closeBegin, body);
            }
        }
        // Later missing sections go after the last present one.
        if (sec.present)
            after = sec.closeEnd;
    }
    // All splices refer to offsets in the original target text and are applied together here.
    result.xml = sp.apply(targetXml);
    return result;
}

// When there is no merge, each generated cellXfs index keeps its own number, one entry per child.
std::vector<int> identityMap(const QByteArray& generatedXml)
{
    Styles g = parseStyles(generatedXml);
    std::vector<int> map;
    for (int i = 0; i < g.sections["cellXfs"].children.size(); ++i)
        map.push_back(i);
    return map;
}

} // namespace Xlsx::Styles
