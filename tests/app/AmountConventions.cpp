// Amounts and counts read from the database: a number comes out of a stored
// value only through a call that says what a value without one does, and a
// sum of them only through the data layer's exact sum.

#include "Conventions.h"

#include <QRegularExpression>

namespace Conventions {

namespace {

int lineAt(const QString& text, qsizetype offset)
{
    return int(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

} // namespace

QStringList silentAmounts(const Files& files)
{
    // The forms that turn a value without a figure into a number: a default
    // of zero, the lenient readers of a text, a figure taken unchecked.
    static const QList<std::pair<QRegularExpression, QString>> forms = {
        {QRegularExpression(QStringLiteral("value_or\\s*\\(\\s*Money\\b")), QStringLiteral("value_or(Money…)")},
        {QRegularExpression(QStringLiteral("\\bMoney\\s*::\\s*fromText\\b")), QStringLiteral("Money::fromText")},
        {QRegularExpression(QStringLiteral("\\bparseLeading\\s*\\(")), QStringLiteral("parseLeading")},
        {QRegularExpression(QStringLiteral("\\*\\s*[\\w.>\\-\\[\\]]+(?:\\.|->)(?:amount|number)\\s*\\(\\s*\\)")),
         QStringLiteral("a figure taken unchecked")},
    };
    // The aggregate's name anywhere in a statement's text, however it joins
    // the rest ("SUM(", a "%1(" filled with "SUM", "SUM" + "(").
    static const QRegularExpression sum(QStringLiteral("\\b(?:SUM|TOTAL)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString& path = it.key();
        if (!(path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"))) ||
            path.startsWith(QLatin1String("src/platform/db/")))
            continue;
        const Lexed lexed = lex(it.value());
        for (const auto& [form, name] : forms)
            for (auto m = form.globalMatch(lexed.code); m.hasNext();)
                found << QStringLiteral("%1:%2: %3")
                             .arg(path)
                             .arg(lineAt(lexed.code, m.next().capturedStart()))
                             .arg(name);
        for (const Lexed::Literal& l : lexed.literals)
            if (sum.match(l.text).hasMatch())
                found << QStringLiteral("%1:%2: SUM in a statement (Db::moneySum)").arg(path).arg(l.line);
    }
    return found;
}

QStringList numberReads(const Files& files, const QSet<QString>& allowed, QSet<QString>* used)
{
    // A conversion right after a call's closing parenthesis; the call is a
    // query's value (q.value(…), r->value(…)) or a scalar (Db::scalar(…)).
    static const QRegularExpression conversion(
        QStringLiteral("\\)\\s*\\.\\s*(toDouble|toFloat|toInt|toLongLong|toUInt|toULongLong|value\\s*<[^>]*>)"));
    static const QRegularExpression call(QStringLiteral("(?:(?:\\.|->)\\s*value|\\bscalar)\\s*$"));
    QStringList found;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString& path = it.key();
        if (!(path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"))) ||
            path.startsWith(QLatin1String("src/platform/db/")))
            continue;
        const Lexed lexed = lex(it.value());
        const QString& code = lexed.code;
        const QStringList lines = lexed.noComments.split(QLatin1Char('\n'));
        for (auto m = conversion.globalMatch(code); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            // The call's opening parenthesis.
            qsizetype open = match.capturedStart();
            for (int depth = 0; open >= 0; --open) {
                if (code[open] == QLatin1Char(')'))
                    ++depth;
                else if (code[open] == QLatin1Char('(') && --depth == 0)
                    break;
            }
            if (open < 0 || !call.match(code.left(open)).hasMatch())
                continue;
            const int line = lineAt(code, open);
            const QString key = path + QStringLiteral(": ") + lines.value(line - 1).trimmed();
            if (allowed.contains(key)) {
                if (used)
                    used->insert(key);
            } else {
                found << QStringLiteral("%1:%2: %3 on a query value (StoredMoney, StoredCount or the allow-list)")
                             .arg(path)
                             .arg(line)
                             .arg(match.captured(1).remove(QLatin1Char(' ')));
            }
        }
    }
    return found;
}

} // namespace Conventions
