// Rows read through their column tables: a query's values are read from the
// places its select list put them, which Db::Columns knows and a reader
// counting by hand does not.

#include "Conventions.h"

#include <QRegularExpression>

namespace Conventions {

namespace {

int lineAt(const QString& text, qsizetype offset)
{
    return int(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

// The bracket matching the one at `open` ('(' or '{'); -1 when none does.
qsizetype matching(const QString& code, qsizetype open)
{
    const QChar opening = code[open];
    const QChar closing = opening == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char('}');
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code[i] == opening)
            ++depth;
        else if (code[i] == closing && --depth == 0)
            return i;
    }
    return -1;
}

// Where a query named at `from` is read: for a parameter, the body of its
// function or lambda; for a local, the rest of its block. Empty for a
// declaration without a body.
QString scopeOf(const QString& code, qsizetype from, bool parameter)
{
    if (parameter) {
        // Past the parameter list's closing parenthesis, to the body.
        int depth = 0;
        qsizetype i = from;
        for (; i < code.size(); ++i) {
            if (code[i] == QLatin1Char('('))
                ++depth;
            else if (code[i] == QLatin1Char(')') && --depth < 0)
                break;
        }
        for (; i < code.size() && code[i] != QLatin1Char('{'); ++i)
            if (code[i] == QLatin1Char(';'))
                return QString();
        if (i >= code.size())
            return QString();
        const qsizetype close = matching(code, i);
        return code.mid(i, close < 0 ? -1 : close + 1 - i);
    }
    int depth = 0;
    for (qsizetype i = from; i < code.size(); ++i) {
        if (code[i] == QLatin1Char('{'))
            ++depth;
        else if (code[i] == QLatin1Char('}') && --depth < 0)
            return code.mid(from, i - from);
    }
    return code.mid(from);
}

// The parameter list holding the parameter at `at`, parentheses included.
QString parameterList(const QString& code, qsizetype at)
{
    qsizetype open = at;
    for (int depth = 0; open >= 0; --open) {
        if (code[open] == QLatin1Char(')'))
            ++depth;
        else if (code[open] == QLatin1Char('(') && --depth < 0)
            break;
    }
    if (open < 0)
        return QString();
    const qsizetype close = matching(code, open);
    return code.mid(open, close < 0 ? -1 : close + 1 - open);
}

} // namespace

QStringList positionalReaders(const Files& files)
{
    // A query as a parameter (const Db::Query& q) or a local (Db::Query q(…),
    // Db::Query& q = …).
    static const QRegularExpression query(QStringLiteral("\\bDb::Query\\s*(&?)\\s*(\\w+)\\s*([,)(\\{=])"));
    static const QRegularExpression columnEntry(QStringLiteral(
        "^\\(\\s*[\\w:<>]+\\s*&\\s*\\w+\\s*,\\s*const\\s+Db::Query\\s*&\\s*\\w+\\s*,\\s*int\\s+\\w+\\s*\\)$"));
    static const QRegularExpression read(
        QStringLiteral("(?:\\.|->)\\s*(?:text|value|money|count|dateAt|dateTimeAt|isNull|moneySum)\\s*\\("));
    QStringList found;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString& path = it.key();
        if (!(path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"))) ||
            path.startsWith(QLatin1String("src/platform/db/")))
            continue;
        const QString code = lex(it.value()).code;
        for (auto m = query.globalMatch(code); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            const QString name = match.captured(2);
            const QString after = match.captured(3);
            const bool parameter = after == QLatin1String(",") || after == QLatin1String(")");
            // A column table's own entry (Db::Columns::Read: the row, the
            // query, the entry's place) reads its values from that place on.
            if (parameter && columnEntry.match(parameterList(code, match.capturedStart())).hasMatch())
                continue;
            const QString scope = scopeOf(code, match.capturedEnd(2), parameter);
            // The places read: each read's argument, when it is no name in
            // quotes.
            QSet<QString> places;
            const QRegularExpression reads(QStringLiteral("(?<![\\w.>])") + QRegularExpression::escape(name) +
                                           QStringLiteral("\\s*") + read.pattern());
            for (auto r = reads.globalMatch(scope); r.hasNext();) {
                const QRegularExpressionMatch call = r.next();
                const qsizetype open = call.capturedEnd() - 1;
                const qsizetype close = matching(scope, open);
                QString argument = scope.mid(open + 1, close < 0 ? -1 : close - open - 1).simplified();
                if (!argument.isEmpty() && !argument.contains(QLatin1Char('"')))
                    places.insert(argument.remove(QLatin1Char(' ')));
            }
            if (places.size() >= 2) {
                QStringList sorted(places.begin(), places.end());
                sorted.sort();
                found << QStringLiteral("%1:%2: %3 read by position at %4 (declare its columns in Db::Columns)")
                             .arg(path)
                             .arg(lineAt(code, match.capturedStart()))
                             .arg(name, sorted.join(QStringLiteral(", ")));
            }
        }
    }
    return found;
}

} // namespace Conventions
