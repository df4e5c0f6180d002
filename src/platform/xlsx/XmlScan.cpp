/*
 * Scans XML as raw bytes without building a tree. Scanner::next walks the tags in order and tracks
 * nesting depth, attributes() parses one tag's attributes with their byte offsets, and Splicer
 * collects edits by offset and writes them in one pass over the original bytes. setAttribute and
 * removeAttribute queue edits into a Splicer, so every byte outside an edit is copied unchanged.
 * Malformed input throws Error with the shared Broken message.
 */
#include "platform/xlsx/XmlScan.h"

#include "platform/xlsx/Error.h"

#include <algorithm>

namespace Xlsx::Xml {

namespace {

const QString Broken = QStringLiteral("文件已损坏（XML格式错误）");

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "x:sheet" gives "sheet"; a name without a colon is returned whole.
QByteArray localOf(const QByteArray& qname)
{
    qsizetype colon = qname.indexOf(':');
    return colon < 0 ? qname : qname.mid(colon + 1);
}

// The end of the tag starting at `from` (just after the name), honouring
// quoted attribute values; the offset of '>'.
qsizetype tagClose(const QByteArray& xml, qsizetype from)
{
    char quote = 0;
    for (qsizetype i = from; i < xml.size(); ++i) {
        char c = xml[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

} // namespace

QByteArray Tag::local() const
{
    return localOf(qname);
}

QByteArray Tag::prefix() const
{
    qsizetype colon = qname.indexOf(':');
    return colon < 0 ? QByteArray() : qname.left(colon);
}

QByteArray Attribute::local() const
{
    return localOf(qname);
}

bool Scanner::next(Tag& tag)
{
    qsizetype lt = xml_.indexOf('<', pos_);
    // With no '<' left, pos_ moves to the end, so later calls also return false.
    if (lt < 0) {
        pos_ = xml_.size();
        return false;
    }
    tag = Tag();
    tag.begin = lt;
    // Returns the offset just past the terminator; a missing terminator throws.
    auto closeAt = [&](const char* terminator) {
        qsizetype e = xml_.indexOf(terminator, lt + 1);
        if (e < 0)
            throw Error(Broken);
        return e + qsizetype(qstrlen(terminator));
    };
    // Comments, CDATA, processing instructions and declarations become one tag each, with an empty
    // name and the default kind, and the depth unchanged. "<!--" and "<![CDATA[" must be tested
    // before the general "<!".
    if (xml_.mid(lt, 4) == "<!--") {
        tag.end = closeAt("-->");
    } else if (xml_.mid(lt, 9) == "<![CDATA[") {
        tag.end = closeAt("]]>");
    } else if (xml_.mid(lt, 2) == "<?") {
        tag.end = closeAt("?>");
    } else if (xml_.mid(lt, 2) == "<!") {
        tag.end = closeAt(">");
    } else {
        bool endTag = lt + 1 < xml_.size() && xml_[lt + 1] == '/';
        qsizetype nameStart = lt + (endTag ? 2 : 1);
        qsizetype nameEnd = nameStart;
        // The name stops at whitespace, '>' or '/'; for example, "<br/>" gives "br".
        while (nameEnd < xml_.size() && !isSpace(xml_[nameEnd]) && xml_[nameEnd] != '>' && xml_[nameEnd] != '/')
            ++nameEnd;
        if (nameEnd == nameStart)
            throw Error(Broken);
        qsizetype gt = tagClose(xml_, nameEnd);
        if (gt < 0)
            throw Error(Broken);
        tag.qname = xml_.mid(nameStart, nameEnd - nameStart);
        tag.end = gt + 1;
        // An end tag takes the depth before the decrement, matching its start tag. For
        // <a><b/></a>: a is 1, b is 2, and /a is 1, leaving depth_ at 0. An unmatched end tag
        // drives depth_ negative and throws.
        if (endTag) {
            tag.kind = Tag::End;
            tag.depth = depth_--;
            if (depth_ < 0)
                throw Error(Broken);
        } else if (xml_[gt - 1] == '/') {
            tag.kind = Tag::Empty;
            tag.depth = depth_ + 1;
        } else {
            tag.kind = Tag::Start;
            tag.depth = ++depth_;
        }
    }
    pos_ = tag.end;
    return true;
}

QList<Attribute> attributes(const QByteArray& xml, const Tag& tag)
{
    QList<Attribute> out;
    if (!tag.isOpen())
        return out;
    qsizetype i = tag.begin + 1 + tag.qname.size();
    // Attributes are read between the name and the closing ">" or "/>".
    qsizetype stop = tag.end - (tag.kind == Tag::Empty ? 2 : 1);
    while (i < stop) {
        while (i < stop && isSpace(xml[i]))
            ++i;
        if (i >= stop)
            break;
        Attribute a;
        a.begin = i;
        while (i < stop && xml[i] != '=' && !isSpace(xml[i]))
            ++i;
        a.qname = xml.mid(a.begin, i - a.begin);
        while (i < stop && isSpace(xml[i]))
            ++i;
        if (i >= stop || xml[i] != '=')
            throw Error(Broken);
        ++i;
        while (i < stop && isSpace(xml[i]))
            ++i;
        if (i >= stop || (xml[i] != '"' && xml[i] != '\''))
            throw Error(Broken);
        char quote = xml[i++];
        a.valueBegin = i;
        // The value ends at the next matching quote, which must lie inside the tag.
        qsizetype q = xml.indexOf(quote, i);
        if (q < 0 || q >= tag.end)
            throw Error(Broken);
        a.valueEnd = q;
        a.end = q + 1;
        // The value is unescaped, but valueBegin and valueEnd keep the raw byte offsets that
        // splicing needs.
        a.value = unescape(xml.mid(a.valueBegin, a.valueEnd - a.valueBegin));
        i = a.end;
        out.append(a);
    }
    return out;
}

// Matches the full qualified name, prefix included, and returns the first match.
std::optional<QString> attribute(const QByteArray& xml, const Tag& tag, const QByteArray& qname)
{
    for (const Attribute& a : attributes(xml, tag))
        if (a.qname == qname)
            return a.value;
    return std::nullopt;
}

// All five special characters are escaped, so the result fits both quoted attribute values and
// text. Multi-byte UTF-8 sequences pass through unchanged because none of their bytes equals these
// characters.
QByteArray escape(const QString& text)
{
    QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 8);
    for (char c : in) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescape(const QByteArray& raw)
{
    // Text without '&' needs no decoding.
    if (!raw.contains('&'))
        return QString::fromUtf8(raw);
    QString out;
    QString s = QString::fromUtf8(raw);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('&')) {
            out += s[i];
            continue;
        }
        qsizetype semi = s.indexOf(QLatin1Char(';'), i);
        if (semi < 0)
            throw Error(Broken);
        QString ent = s.mid(i + 1, semi - i - 1);
        if (ent == QLatin1String("amp"))
            out += QLatin1Char('&');
        else if (ent == QLatin1String("lt"))
            out += QLatin1Char('<');
        else if (ent == QLatin1String("gt"))
            out += QLatin1Char('>');
        else if (ent == QLatin1String("quot"))
            out += QLatin1Char('"');
        else if (ent == QLatin1String("apos"))
            out += QLatin1Char('\'');
        else if (ent.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "&#65;" and "&#x41;" both give 'A'; digits that do not parse throw.
            uint code = ent.startsWith(QLatin1String("#x")) ? ent.mid(2).toUInt(&ok, 16) : ent.mid(1).toUInt(&ok, 10);
            if (!ok)
                throw Error(Broken);
            char32_t c = code;
            out += QString::fromUcs4(&c, 1);
        } else {
            throw Error(Broken);
        }
        // Jumps to the ';', and the loop's ++i steps past it.
        i = semi;
    }
    return out;
}

void Splicer::replace(qsizetype begin, qsizetype end, const QByteArray& with)
{
    // The running count records call order for the stable sort in apply().
    edits_.append({begin, end, with, int(edits_.size())});
}

// Edits are applied in offset order; an edit starting before the previous one's end throws.
// Insertions have begin == end, so an insert at 8 after replacing 5–8 is valid.
QByteArray Splicer::apply(const QByteArray& original) const
{
    QList<Edit> sorted = edits_;
    // Insertions at one offset keep the order they were made in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Edit& a, const Edit& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.order < b.order;
    });
    QByteArray out;
    out.reserve(original.size() + 256);
    qsizetype at = 0;
    for (const Edit& e : sorted) {
        if (e.begin < at)
            throw Error(QStringLiteral("内部错误：重叠的修改"));
        out.append(original.constData() + at, e.begin - at);
        out.append(e.with);
        at = e.end;
    }
    out.append(original.constData() + at, original.size() - at);
    return out;
}

void setAttribute(Splicer& s, const QByteArray& xml, const Tag& tag, const QByteArray& qname, const QString& value)
{
    for (const Attribute& a : attributes(xml, tag))
        if (a.qname == qname) {
            // Only the value bytes are replaced, so the existing quote character stays.
            s.replace(a.valueBegin, a.valueEnd, escape(value));
            return;
        }
    // A new attribute goes right after the tag name, leaving the existing attributes where they
    // are.
    qsizetype at = tag.begin + 1 + tag.qname.size();
    s.insert(at, " " + qname + "=\"" + escape(value) + "\"");
}

void removeAttribute(Splicer& s, const QByteArray& xml, const Tag& tag, const QByteArray& qname)
{
    for (const Attribute& a : attributes(xml, tag))
        if (a.qname == qname) {
            qsizetype from = a.begin;
            // The whitespace before the attribute goes with it, so removing y from `<a x="1"
            // y="2">` leaves `<a x="1">`.
            while (from > 0 && isSpace(xml[from - 1]))
                --from;
            s.replace(from, a.end, QByteArray());
        }
}

} // namespace Xlsx::Xml
