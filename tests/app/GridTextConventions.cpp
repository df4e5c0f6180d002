// Values read back from a grid's text: a TextMatrix read outside the grid's
// own code and the functions allowed to read it; grid rows removed apart from
// the rows kept beside them; a grid's raw click hooked by a screen.

#include "Conventions.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace Conventions {

namespace {

int lineOf(const QString& text, qsizetype offset)
{
    return int(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

// The function a place of a source file stands in: the name on the nearest
// line above it that opens a definition at the left margin
// ("void frm工资财务处理::Command1_Click()" -> "frm工资财务处理::Command1_Click").
// Lambdas belong to the function they are written in.
QString functionAt(const QStringList& lines, int line)
{
    static const QRegularExpression name(QStringLiteral("([~\\w]+(?:::[~\\w]+)*)\\s*\\("),
                                         QRegularExpression::UseUnicodePropertiesOption);
    for (int i = line - 1; i >= 0; --i) {
        const QString& l = lines[i];
        if (l.isEmpty() || l.front().isSpace() || l.startsWith(QLatin1Char('{')) || l.startsWith(QLatin1Char('}')) ||
            l.startsWith(QLatin1Char('#')) || l.startsWith(QLatin1String("namespace")))
            continue;
        const auto m = name.match(l);
        if (m.hasMatch())
            return m.captured(1);
    }
    return QString();
}

// Calls `f` with the path and code (comments and literals blanked) of every
// source file outside the grid kit, which alone may touch a grid's rows.
template <class F> void forEachOutsideTheGrid(const Files& files, F&& f)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString& path = it.key();
        if (!(path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"))) ||
            path.startsWith(QLatin1String("src/platform/grid/")))
            continue;
        f(path, lex(it.value()).code);
    }
}

} // namespace

QStringList gridTextReads(const Files& files, const QSet<QString>& allowed)
{
    static const QRegularExpression read(QStringLiteral("(?<![\\w])TextMatrix\\s*\\("),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    forEachOutsideTheGrid(files, [&](const QString& path, const QString& code) {
        QStringList lines;
        for (auto m = read.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            if (lines.isEmpty())
                lines = code.split(QLatin1Char('\n'));
            const int line = lineOf(code, match.capturedStart());
            const QString function = functionAt(lines, line - 1);
            if (allowed.contains(path + QLatin1Char(':') + function))
                continue;
            found << QStringLiteral("%1:%2: grid text read in %3").arg(path).arg(line).arg(function);
        }
    });
    return found;
}

QStringList gridRowRemovals(const Files& files)
{
    static const QRegularExpression removal(QStringLiteral("(?<![\\w])RemoveItem\\s*\\("),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    forEachOutsideTheGrid(files, [&](const QString& path, const QString& code) {
        for (auto m = removal.globalMatch(code); m.hasNext();)
            found << QStringLiteral("%1:%2: grid row removed by hand")
                         .arg(path)
                         .arg(lineOf(code, m.next().capturedStart()));
    });
    return found;
}

namespace {

// The names grids go by anywhere, by their type: members, locals,
// parameters and lists of FlexGrid pointers, then every name set from one
// of them or from its window (an alias, a loop over them), until no new
// name comes.
QSet<QString> gridNames(const Files& files)
{
    static const QRegularExpression declared(
        QStringLiteral("\\bFlexGrid\\s*[*&]\\s*(?:const\\s+)?(\\w+)|<\\s*FlexGrid\\s*\\*[^>]*>\\s*(\\w+)"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression alias(
        QStringLiteral(
            "\\b(?:auto|QWidget|QObject)\\s*(?:const\\s*)?[*&]*\\s*(?:const\\s+)?(\\w+)\\s*(?:=|\\{)\\s*[*&]?"
            "\\s*(?:\\w+\\s*(?:->|\\.)\\s*)?(\\w+)(?:\\[[^\\]]*\\])?\\s*(?:(?:->|\\.)\\s*(?:hWnd|view)\\s*\\(\\s*\\))?"
            "\\s*[;,)}]"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression loop(
        QStringLiteral("\\bfor\\s*\\(\\s*(?:const\\s+)?(?:auto|FlexGrid|QWidget|QObject)\\s*[*&]*\\s*(\\w+)\\s*:\\s*"
                       "(?:\\{([^}]*)\\}|(?:\\w+\\s*(?:->|\\.)\\s*)?(\\w+))"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression word(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
    QSet<QString> grids;
    QStringList codes;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!(it.key().endsWith(QLatin1String(".cpp")) || it.key().endsWith(QLatin1String(".h"))))
            continue;
        codes << lex(it.value()).code;
        for (auto m = declared.globalMatch(codes.last()); m.hasNext();) {
            const auto match = m.next();
            grids.insert(match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
        }
    }
    for (qsizetype before = -1; before != grids.size();) {
        before = grids.size();
        for (const QString& code : codes) {
            for (auto m = alias.globalMatch(code); m.hasNext();) {
                const auto match = m.next();
                if (grids.contains(match.captured(2)))
                    grids.insert(match.captured(1));
            }
            for (auto m = loop.globalMatch(code); m.hasNext();) {
                const auto match = m.next();
                bool ofGrids = grids.contains(match.captured(3));
                for (auto w = word.globalMatch(match.captured(2)); w.hasNext() && !ofGrids;)
                    ofGrids = grids.contains(w.next().captured(0));
                if (ofGrids)
                    grids.insert(match.captured(1));
            }
        }
    }
    return grids;
}

} // namespace

QStringList rawGridClicks(const Files& files)
{
    // A raw slot set (none is left on the grid but a screen's own name for
    // one), and an event filter on a grid or its window.
    static const QRegularExpression slot(
        QStringLiteral("(\\w+)(?:\\[[^\\]]*\\])?\\s*(?:->|\\.)\\s*(on[A-Z]\\w*)\\s*=(?!=)"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression filter(
        QStringLiteral("(\\w+)(?:\\[[^\\]]*\\])?\\s*(?:->|\\.)\\s*(?:(?:hWnd|view)\\s*\\(\\s*\\)\\s*->\\s*)?"
                       "installEventFilter\\s*\\("),
        QRegularExpression::UseUnicodePropertiesOption);
    const QSet<QString> grids = gridNames(files);
    QStringList found;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString& path = it.key();
        if (!path.startsWith(QLatin1String("src/")) || path.startsWith(QLatin1String("src/platform/")) ||
            !(path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"))))
            continue;
        const QString code = lex(it.value()).code;
        for (auto m = slot.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            if (grids.contains(match.captured(1)))
                found << QStringLiteral("%1:%2: a grid's raw event hooked (%3 of %4): say what choosing a row and "
                                        "activating a cell do instead")
                             .arg(path)
                             .arg(lineOf(code, match.capturedStart()))
                             .arg(match.captured(2), match.captured(1));
        }
        for (auto m = filter.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            if (grids.contains(match.captured(1)))
                found << QStringLiteral("%1:%2: an event filter on a grid (%3): its events are its signals, a tick "
                                        "column's ranges the kit's")
                             .arg(path)
                             .arg(lineOf(code, match.capturedStart()))
                             .arg(match.captured(1));
        }
    }
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        const QString pa = a.section(QLatin1Char(':'), 0, 0), pb = b.section(QLatin1Char(':'), 0, 0);
        return pa != pb ? pa < pb
                        : a.section(QLatin1Char(':'), 1, 1).toInt() < b.section(QLatin1Char(':'), 1, 1).toInt();
    });
    return found;
}

} // namespace Conventions
