// Values read back from a grid's text: a TextMatrix read outside the grid's
// own code and the functions allowed to read it; grid rows removed apart from
// the rows kept beside them.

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

} // namespace Conventions
