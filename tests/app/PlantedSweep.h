#pragma once
// The sweep of planted values: every money and count column of the schema,
// the values another program could plant in it, and the screens, prints and
// workbooks (the subjects) that show what the client reads from it. A
// subject is driven as the user drives it on the demo data and gives the
// figures it showed: each grid cell, label and box, each printed line, each
// workbook cell, each message.

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class FlexGrid;
class QWidget;

namespace Sweep {

// A column the sweep plants into.
struct Column {
    QString table, name;
    bool count = false; // a count, not an amount
    QString id() const { return table + QLatin1Char('.') + name; }
};
// Every money and count column of db/schema.sql. A NUMERIC or counted
// column the list does not classify is returned in `unclassified`.
std::vector<Column> schemaColumns(QStringList* unclassified = nullptr);

// A value as planted: its SQL literal in the row (and in a second row of the
// same column where it takes two), and the readable value it stands for
// ("": none, it has no figure; "itself": a readable value).
struct Value {
    QString name;
    QString literal;
    QString partner;              // the second row's literal, or empty
    QString standsFor;            // "" (no figure), "0" (Null), "itself"
    bool partnerReadable = false; // the partner is a number of its own
};
const std::vector<Value>& values();

// What a subject showed, each figure under a key of where it stood; printed
// lines and workbook rows keep their texts in order under the line's key.
struct Figures {
    QMap<QString, QString> cells;
    QMap<QString, QStringList> lines;
    QStringList messages;
    // The windows captured without a single figure (a number) in them: a
    // window captured before it loaded compares nothing.
    QStringList emptyWindows;
};

// Collects a subject's figures as it is driven.
class Capture {
public:
    // Every grid cell, label, box, list and tree item of the window (and
    // of its children), under `as`.
    // A window captured without a figure is listed in emptyWindows unless
    // it may show none (`mayBeEmpty`).
    void window(QWidget* w, const QString& as, bool mayBeEmpty = false);
    void grid(FlexGrid* g, const QString& as);
    void cell(const QString& key, const QString& text) { figures_.cells.insert(key, text); }
    // The pages printed since the last call, and the open print preview.
    void printed(const QString& as);
    // A written workbook's cells, each sheet's rows as lines.
    void workbook(const QString& path, const QString& as);
    // A written text file's lines.
    void textFile(const QString& path, const QString& as);
    Figures take();

private:
    Figures figures_;
    size_t documentsSeen_ = 0;
};

struct Subject {
    QString name;
    std::function<void(Capture&)> run;
    // Left out of the ODBC route: hundreds of single values, each read
    // there dozens of times slower; the embedded sweep reads them.
    bool embeddedOnly = false;
};
const std::vector<Subject>& subjects();

// Runs the subject with its statements traced (each statement's text);
// closes what it opened.
Figures run(const Subject& s, QStringList* statements = nullptr);

// The faults of a planted run against the run over the readable value: a
// figure that changed to another number (a partial sum, a wrapped or
// clamped figure), or a message that is no refusal of the value. `stored`
// are the texts the planted value itself reads as (a list may show a stored
// text as it stands). Volatile keys (differing between two runs over the
// same data) are left out.
QStringList compare(const Figures& readable, const Figures& planted, const QStringList& stored,
                    const QSet<QString>& volatileKeys, bool messages = true);
QSet<QString> volatileKeys(const Figures& a, const Figures& b);

} // namespace Sweep
