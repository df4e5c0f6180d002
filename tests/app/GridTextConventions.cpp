// Values read back from a grid's text: a TextMatrix read outside the grid's
// own code and the functions allowed to read it; grid rows removed apart from
// the rows kept beside them; a grid's raw click hooked by a screen.

#include "Conventions.h"

#include <QRegularExpression>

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

QStringList rawGridClicks(const Files& files)
{
    // The names grids go by anywhere: members, locals, parameters and
    // arrays of FlexGrid pointers.
    static const QRegularExpression declared(
        QStringLiteral("\\bFlexGrid\\s*\\*\\s*(?:const\\s+)?(\\w+)|array\\s*<\\s*FlexGrid\\s*\\*[^>]*>\\s*(\\w+)"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression hook(
        QStringLiteral("(\\w+)(?:\\[[^\\]]*\\])?\\s*(?:->|\\.)\\s*(onClick|onDblClick)\\s*=(?!=)"),
        QRegularExpression::UseUnicodePropertiesOption);
    QSet<QString> grids;
    for (auto it = files.begin(); it != files.end(); ++it)
        for (auto m = declared.globalMatch(lex(it.value()).code); m.hasNext();) {
            const auto match = m.next();
            grids.insert(match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
        }
    QStringList found;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString& path = it.key();
        if (!path.startsWith(QLatin1String("src/")) || path.startsWith(QLatin1String("src/platform/")) ||
            !(path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"))))
            continue;
        const QString code = lex(it.value()).code;
        for (auto m = hook.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            if (grids.contains(match.captured(1)))
                found << QStringLiteral("%1:%2: a grid's raw click hooked (%3 of %4): say what choosing a row and "
                                        "activating a cell do instead")
                             .arg(path)
                             .arg(lineOf(code, match.capturedStart()))
                             .arg(match.captured(2), match.captured(1));
        }
    }
    return found;
}

} // namespace Conventions
