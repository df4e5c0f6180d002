#pragma once
// A small scanner over the markup of an XML part that reports every tag with
// its exact byte offsets, so that a part can be edited by splicing while
// every byte around the edit stays as it was.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace Xlsx::Xml {

struct Tag {
    enum Kind { Start, End, Empty, Other }; // Other: comment, PI, CDATA, DOCTYPE
    Kind kind = Other;
    qsizetype begin = 0; // offset of '<'
    qsizetype end = 0;   // offset after '>'
    int depth = 0;       // nesting depth of the element (root = 1)
    QByteArray qname;    // "x:sheet"

    QByteArray local() const;
    QByteArray prefix() const;
    bool isOpen() const { return kind == Start || kind == Empty; }
};

struct Attribute {
    QByteArray qname;
    QString value;                          // entities resolved
    qsizetype begin = 0;                    // offset of the attribute's name
    qsizetype end = 0;                      // offset after its closing quote
    qsizetype valueBegin = 0, valueEnd = 0; // the raw value between the quotes

    QByteArray local() const;
};

class Scanner {
public:
    explicit Scanner(const QByteArray& xml) : xml_(xml) {}
    // The next tag; false at the end. Throws Xlsx::Error on broken markup.
    bool next(Tag& tag);

private:
    const QByteArray& xml_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

QList<Attribute> attributes(const QByteArray& xml, const Tag& tag);
// The value of the attribute with this qualified name.
std::optional<QString> attribute(const QByteArray& xml, const Tag& tag, const QByteArray& qname);
// Text escaped for an attribute value or element content.
QByteArray escape(const QString& text);
QString unescape(const QByteArray& raw);

// Edits of one part, applied together (offsets are of the original text).
class Splicer {
public:
    void replace(qsizetype begin, qsizetype end, const QByteArray& with);
    void insert(qsizetype at, const QByteArray& text) { replace(at, at, text); }
    QByteArray apply(const QByteArray& original) const;

private:
    struct Edit {
        qsizetype begin, end;
        QByteArray with;
        int order;
    };
    QList<Edit> edits_;
};

// Sets an attribute of a start tag (replacing its value, or adding it
// before the tag's end).
void setAttribute(Splicer& s, const QByteArray& xml, const Tag& tag, const QByteArray& qname, const QString& value);
void removeAttribute(Splicer& s, const QByteArray& xml, const Tag& tag, const QByteArray& qname);

} // namespace Xlsx::Xml
