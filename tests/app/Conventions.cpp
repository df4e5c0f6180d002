/*
 * Checks the project's source conventions; each check takes a map of paths to file texts and
 * returns findings written as "path:line: message". lex blanks comments and string contents while
 * keeping every newline, so later regular expressions see only code and line numbers stay true.
 * Its literal list, joined into whole statements by joinedLiterals, feeds the SQL search. The
 * other checks find loops that step query rows by hand, includes and CMake links that reach into a
 * higher or sideways area, screen classes and members in misnamed files, and window classes. They
 * also flag areas missing their Commands.cpp or their registering header.
 */
#include "Conventions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <vector>

namespace Conventions {

namespace {

// Unicode properties make \w and \b cover Chinese identifiers, which the sources use.
constexpr auto Unicode = QRegularExpression::UseUnicodePropertiesOption;

// Any Unicode letter or digit counts, since identifiers may be Chinese.
bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

int lineAt(const QString& text, qsizetype offset)
{
    // Lines count from 1: the newlines before the offset, plus one; an offset just after the first
    // newline gives 2.
    return static_cast<int>(QStringView(text).left(offset).count(QLatin1Char('\n'))) + 1;
}

QString finding(const QString& path, int line, const QString& what)
{
    return QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(what);
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

bool isSource(const QString& path)
{
    // Only .cpp and .h files under src/ count; tests and build files are skipped.
    return path.startsWith(QLatin1String("src/")) &&
           (path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h")));
}

} // namespace

Lexed lex(const QString& text)
{
    // Both copies start as the whole text and are blanked in place, so each keeps the original's
    // offsets and every newline.
    Lexed out;
    out.noComments = text;
    out.code = text;
    const qsizetype n = text.size();
    int line = 1;
    // Newlines are never blanked, so lineAt on either copy gives the original's line.
    auto blank = [&](QString& s, qsizetype i) {
        if (s[i] != QLatin1Char('\n'))
            s[i] = QLatin1Char(' ');
    };
    qsizetype i = 0;
    // Where the last string literal ended: pieces with only blanks between
    // them are one literal.
    qsizetype lastStringStop = -1;
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        // Only newlines outside comments and literals are counted here; the comment and literal
        // loops count their own.
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            // The loop stops before the newline, which the next pass counts.
            for (; i < n && text[i] != QLatin1Char('\n'); ++i) {
                blank(out.noComments, i);
                blank(out.code, i);
            }
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            // An unterminated block comment runs to the end of the text.
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i) {
                if (text[i] == QLatin1Char('\n'))
                    ++line;
                blank(out.noComments, i);
                blank(out.code, i);
            }
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && (i == 0 || !isIdentifierChar(text[i - 1])))) {
            // A raw string: R"delim( ... )delim".
            const bool raw =
                c == QLatin1Char('"') && i > 0 && text[i - 1] == QLatin1Char('R') &&
                (i == 1 || !isIdentifierChar(text[i - 2]) || text[i - 2] == QLatin1Char('8') ||
                 text[i - 2] == QLatin1Char('u') || text[i - 2] == QLatin1Char('U') || text[i - 2] == QLatin1Char('L'));
            const int startLine = line;
            qsizetype contentStart = i + 1;
            qsizetype contentEnd = n;
            qsizetype stop = n;
            if (raw) {
                // The delimiter lies between the quote and the first '(', so R"x(a)x" closes at
                // )x" and its content is a. Without a '(' the content is empty and the literal
                // runs to the end.
                const qsizetype open = text.indexOf(QLatin1Char('('), contentStart);
                const QString closing =
                    QLatin1Char(')') + text.mid(contentStart, open < 0 ? 0 : open - contentStart) + QLatin1Char('"');
                contentStart = open < 0 ? n : open + 1;
                const qsizetype close = text.indexOf(closing, contentStart);
                contentEnd = close < 0 ? n : close;
                stop = close < 0 ? n : close + closing.size();
            } else {
                qsizetype j = contentStart;
                // The literal ends at its own quote or at a line break; a backslash skips the next
                // character, so \" does not end it.
                for (; j < n && text[j] != c && text[j] != QLatin1Char('\n'); ++j)
                    if (text[j] == QLatin1Char('\\'))
                        ++j;
                // A backslash as the last character pushes j past n, so both ends are clamped to
                // the text's size.
                contentEnd = qMin(j, n);
                stop = qMin(j + 1, n);
            }
            // Only double-quoted literals are recorded; character literals are just blanked.
            if (c == QLatin1Char('"')) {
                // A raw literal's record starts at its R, so the gap test below sees nothing
                // between two pieces.
                const qsizetype prefixStart = raw ? i - 1 : i;
                const QString piece = text.mid(contentStart, contentEnd - contentStart);
                // Pieces with only whitespace between them join into one literal; for example,
                // "SELECT " "a" becomes "SELECT a", keeping the first piece's line.
                if (lastStringStop >= 0 && text.mid(lastStringStop, prefixStart - lastStringStop).trimmed().isEmpty()) {
                    out.literals.last().text += piece;
                    out.literals.last().end = stop;
                } else {
                    out.literals.append({startLine, piece, prefixStart, stop});
                }
                lastStringStop = stop;
            }
            // Only the content is blanked, leaving the quotes and delimiters in code, so a
            // literal's place stays visible. Newlines inside raw strings are counted here.
            for (qsizetype k = contentStart; k < contentEnd; ++k) {
                if (text[k] == QLatin1Char('\n'))
                    ++line;
                blank(out.code, k);
            }
            i = stop;
        } else {
            ++i;
        }
    }
    return out;
}

namespace {

// The literals of a source as the statements they make: literals joined
// with + are one text, an expression between or after them standing as
// "x" ("SELECT " + cols + " FROM t" reads "SELECT x FROM t").
QList<Lexed::Literal> joinedLiterals(const Lexed& lexed)
{
    // A literal followed by +, only its wrapper's parentheses and .arg()
    // between.
    static const QRegularExpression plusAfter(QStringLiteral("^(?:[\\s)]|\\.arg\\s*\\([^();{}]*\\))*\\+"));
    // A literal preceded by + and its wrapper.
    static const QRegularExpression plusBefore(QStringLiteral(
        "\\+\\s*(?:(?:QStringLiteral|QLatin1String(?:View)?|QString(?:View)?)\\s*\\(\\s*)?(?:u8|u|U|L)?$"));
    // The gap holds nothing but closing parentheses, the plus and the next wrapper, so the two
    // pieces join with no placeholder.
    static const QRegularExpression plusOnly(QStringLiteral(
        "^[\\s)]*\\+\\s*(?:(?:QStringLiteral|QLatin1String(?:View)?|QString(?:View)?)\\s*\\(\\s*)?(?:u8|u|U|L)?$"));
    // What ends a statement (or opens or closes a block).
    static const QRegularExpression bound(QStringLiteral("[;{}]"));
    // The literals' contents are blank in code, so a ; or brace inside a string cannot end a
    // statement.
    const QString& code = lexed.code;
    auto statementEnd = [&](qsizetype from) {
        const qsizetype end = code.indexOf(bound, from);
        return end < 0 ? code.size() : end;
    };
    // Walks back to just after the previous ;, { or }, or to the text's start.
    auto statementStart = [&](qsizetype before) {
        qsizetype start = before;
        while (start > 0 && !QStringLiteral(";{}").contains(code[start - 1]))
            --start;
        return start;
    };
    QList<Lexed::Literal> joined;
    for (const Lexed::Literal& l : lexed.literals) {
        if (!joined.isEmpty()) {
            Lexed::Literal& last = joined.last();
            const QString gap = code.mid(last.end, l.begin - last.end);
            // Joins when the gap has no statement boundary, opens with a plus after the first
            // literal and ends with a plus before the second. In "SELECT " + cols + " FROM t" the
            // gap holds cols, so " x " stands for it.
            if (!gap.contains(bound) && plusAfter.match(gap).hasMatch() && plusBefore.match(gap).hasMatch()) {
                last.text += (plusOnly.match(gap).hasMatch() ? QString() : QStringLiteral(" x ")) + l.text;
                last.end = l.end;
                continue;
            }
        }
        Lexed::Literal first = l;
        const qsizetype start = statementStart(l.begin);
        // A literal that something else precedes with a plus in its statement gets a leading x.
        if (plusBefore.match(code.mid(start, l.begin - start)).hasMatch())
            first.text.prepend(QStringLiteral("x "));
        joined.append(first);
    }
    // Anything appended after the last literal of a statement gets a trailing x.
    for (Lexed::Literal& l : joined)
        if (plusAfter.match(code.mid(l.end, statementEnd(l.end) - l.end)).hasMatch())
            l.text += QStringLiteral(" x");
    return joined;
}

} // namespace

// Only source files whose name contains Screen are searched. A keyword counts only with what a
// statement needs after it; for example, "update t set a = ?" matches, in any case.
QStringList sqlInScreens(const Files& files)
{
    // Statements as the client writes them, in capitals or not: keywords
    // followed by what a statement needs (a %1 to fill counts). A message
    // naming a keyword in its own words is no statement.
    static const QRegularExpression sql(
        QStringLiteral("\\b(?:SELECT\\s+(?:DISTINCT\\s+|TOP\\s+)?[\\w*(%]|INSERT\\s+INTO\\s|DELETE\\s+FROM\\s|"
                       "UPDATE\\s+\\S+\\s+SET\\s|SET\\s+\\S+\\s*=\\s*[?\\w]|VALUES\\s*\\(|FROM\\s+\\S+\\s+WHERE\\s|"
                       "ORDER\\s+BY\\s|GROUP\\s+BY\\s|"
                       "(?:INNER|LEFT|RIGHT)\\s+JOIN\\s)"),
        Unicode | QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!isSource(it.key()) || !fileName(it.key()).contains(QLatin1String("Screen")))
            continue;
        // A finding reports the line of a statement's first piece, with the joined text.
        for (const Lexed::Literal& l : joinedLiterals(lex(it.value())))
            if (sql.match(l.text).hasMatch())
                found << finding(it.key(), l.line, QStringLiteral("SQL in a screen file: \"%1\"").arg(l.text));
    }
    return found;
}

namespace {

// Where the parenthesis opened at `open` closes (the text's end when it
// does not).
qsizetype closingParen(const QString& code, qsizetype open)
{
    // Counting starts at the opening parenthesis itself, so depth reaches 1 there. An unbalanced
    // one returns the text's size, and the caller takes the rest of the text.
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code[i] == QLatin1Char('('))
            ++depth;
        else if (code[i] == QLatin1Char(')') && --depth == 0)
            return i;
    }
    return code.size();
}

} // namespace

QStringList handRowLoops(const Files& files)
{
    // The head of a while or for loop, and a query stepped in a condition:
    // q.next(), rows->next(), cards[i].next().
    static const QRegularExpression head(QStringLiteral("\\b(while|for)\\s*\\("), Unicode);
    static const QRegularExpression step(
        QStringLiteral("(?<![\\w.>])[A-Za-z_][\\w.\\[\\]]*(?:\\.|->)next\\s*\\(\\s*\\)"), Unicode);
    QStringList found;
    for (auto it = files.begin(); it != files.end(); ++it) {
        // The platform's own code is exempt from this check.
        if (!isSource(it.key()) || it.key().startsWith(QLatin1String("src/platform/")))
            continue;
        // Works on code with string contents blanked, so a while( inside a string is never taken
        // as a loop.
        const QString code = lex(it.value()).code;
        for (auto m = head.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            // The match ends on the loop's '(', one past which the condition starts.
            const qsizetype open = match.capturedEnd() - 1;
            const qsizetype close = closingParen(code, open);
            QString condition = code.mid(open + 1, close - open - 1);
            // A for loop's condition is its second clause (a range for has none).
            if (match.captured(1) == QLatin1String("for")) {
                // Exactly three clauses means a classic for, as in for (q.exec(); q.next(); ),
                // whose middle clause is checked. A range for gives one part and is skipped, and
                // so is a head with extra semicolons, for example in a lambda.
                const QStringList clauses = condition.split(QLatin1Char(';'));
                condition = clauses.size() == 3 ? clauses[1] : QString();
            }
            // The lookbehind starts the match at the head of a name chain, so q.next() or
            // rows->next() is flagged, but it.hasNext() is not.
            if (step.match(condition).hasMatch())
                found << finding(
                    it.key(), lineAt(code, match.capturedStart()),
                    QStringLiteral("rows read by hand: %1")
                        .arg(code.mid(match.capturedStart(), close + 1 - match.capturedStart()).simplified()));
        }
    }
    return found;
}

namespace {

// The area a file of src/ belongs to: its top folder, or for bills its
// sub-folder (books is part of stock).
QString areaOf(const QString& path)
{
    // For example, src/vouchers/SheetView.cpp gives vouchers and src/bills/stock/X.cpp gives
    // bills/stock; src/bills/X.cpp gives bills, and a file directly in src/ gives an empty area.
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 3)
        return QString();
    if (parts[1] == QLatin1String("bills") && parts.size() >= 4)
        return QStringLiteral("bills/") + parts[2];
    return parts[1];
}

// Layers from the bottom; every other area stands on all three.
int layerOf(const QString& area)
{
    // platform is 0, shell 1, reports 2 and app 4; every other area, bills sub-folders included,
    // is 3.
    if (area == QLatin1String("platform"))
        return 0;
    if (area == QLatin1String("shell"))
        return 1;
    if (area == QLatin1String("reports"))
        return 2;
    if (area == QLatin1String("app"))
        return 4;
    return 3;
}

// The order of bills' sub-folders; write-off and statistics stand side by
// side.
int billsRank(const QString& area)
{
    // Areas outside this map rank −1, which mayInclude refuses.
    static const QMap<QString, int> ranks = {{QStringLiteral("bills/settings"), 0},
                                             {QStringLiteral("bills/stock"), 1},
                                             {QStringLiteral("bills/issue"), 2},
                                             {QStringLiteral("bills/writeoff"), 3},
                                             {QStringLiteral("bills/stats"), 3}};
    return ranks.value(area, -1);
}

bool mayInclude(const QString& from, const QString& to)
{
    // Same area, or anything included from app, is allowed.
    if (from == to || layerOf(from) == 4)
        return true;
    // A shared layer below 3 may only be reached from a higher layer; reports may include shell,
    // but shell may not include reports, and platform may include nothing else.
    if (layerOf(to) < 3)
        return layerOf(to) < layerOf(from);
    const int a = billsRank(from);
    const int b = billsRank(to);
    // Between areas of layer 3, only a bills sub-folder of strictly lower rank is allowed.
    // bills/issue may include bills/stock, but writeoff and stats may not include each other, and
    // vouchers may not include bills/stock.
    return a >= 0 && b >= 0 && b < a;
}

} // namespace

QStringList crossAreaIncludes(const Files& files)
{
    // "path" or <path>; only "path" may be relative to the file's folder.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*(?:\"([^\"]+)\"|<([^>]+)>)"),
                                            QRegularExpression::MultilineOption);
    // The folders of src/ an include may start with.
    QSet<QString> tops;
    // The first folder under src/ of every source, such as vouchers or platform.
    for (auto it = files.begin(); it != files.end(); ++it)
        if (isSource(it.key()))
            tops.insert(it.key().section(QLatin1Char('/'), 1, 1));
    QStringList found;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!isSource(it.key()))
            continue;
        const QString from = areaOf(it.key());
        // Runs on the copy with only comments blanked, because include paths are quoted and code
        // would have blanked them; commented-out includes are thus ignored.
        const QString text = lex(it.value()).noComments;
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            const bool quoted = match.hasCaptured(1);
            const int group = quoted ? 1 : 2;
            const QString target = match.captured(group);
            QString resolved;
            // A path whose first folder is one of src/'s, such as platform/App.h, resolves under
            // src/. Other quoted paths resolve against the including file's folder. Angle includes
            // such as <QLabel> stay empty and are skipped by the next test.
            if (tops.contains(target.section(QLatin1Char('/'), 0, 0)) && target.contains(QLatin1Char('/')))
                resolved = QStringLiteral("src/") + target;
            else if (quoted)
                resolved = QDir::cleanPath(QFileInfo(it.key()).path() + QLatin1Char('/') + target);
            if (!resolved.startsWith(QLatin1String("src/")))
                continue;
            const QString to = areaOf(resolved);
            // The finding points at the included path's own position on the line.
            if (!mayInclude(from, to))
                found << finding(it.key(), lineAt(text, match.capturedStart(group)),
                                 QStringLiteral("%1 includes %2 from %3").arg(from, target, to));
        }
    }
    return found;
}

QStringList crossAreaLinks(const Files& files)
{
    static const QRegularExpression defines(QStringLiteral("\\badd_(?:library|executable)\\s*\\(\\s*([\\w.+-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression links(QStringLiteral("\\btarget_link_libraries\\s*\\(([^)]*)\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression word(QStringLiteral("[^\\s]+"));
    // A # runs to the line's end; it is replaced by the same number of spaces, so offsets into the
    // text still hold.
    static const QRegularExpression comment(QStringLiteral("#[^\\n]*"));
    // The build files of src/ with their comments blanked, and the area of
    // every library or program they define.
    QMap<QString, QString> texts;
    QMap<QString, QString> areaOfTarget;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("src/")) || fileName(it.key()) != QLatin1String("CMakeLists.txt"))
            continue;
        QString text = it.value();
        for (auto m = comment.globalMatch(it.value()); m.hasNext();) {
            const auto match = m.next();
            text.replace(match.capturedStart(), match.capturedLength(), QString(match.capturedLength(), u' '));
        }
        texts.insert(it.key(), text);
        for (auto m = defines.globalMatch(text); m.hasNext();)
            areaOfTarget.insert(m.next().captured(1), areaOf(it.key()));
    }
    // Every link: the linking target, the linked name, where it is written.
    struct Link {
        QString path;
        qsizetype at;
        QString target;
        QString linked;
    };
    std::vector<Link> all;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        const QString& text = it.value();
        for (auto m = links.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            auto words = word.globalMatch(match.captured(1));
            if (!words.hasNext())
                continue;
            // The first word is the linking target, and every later word becomes a link, keywords
            // such as PRIVATE included; these are skipped later because no area defines them.
            const QString target = words.next().captured();
            while (words.hasNext()) {
                const auto w = words.next();
                // The offset is into the whole build file, for lineAt.
                all.push_back({it.key(), match.capturedStart(1) + w.capturedStart(), target, w.captured()});
            }
        }
    }
    // The libraries of screens: those linking Qt's widgets or another
    // library of screens.
    QSet<QString> screens;
    // Repeats until a pass adds nothing, so chains are found in any order; if A links Qt6::Widgets
    // and B links A, both become screens.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Link& l : all)
            if (!screens.contains(l.target) &&
                (l.linked == QLatin1String("Qt6::Widgets") || screens.contains(l.linked))) {
                screens.insert(l.target);
                grew = true;
            }
    }
    // Libraries whose names end in _rules or _core count as below the screens.
    const auto belowScreens = [](const QString& library) {
        return library.endsWith(QLatin1String("_rules")) || library.endsWith(QLatin1String("_core"));
    };
    QStringList found;
    for (const Link& l : all) {
        const QString& text = texts[l.path];
        // The linking target's area, or the build file's folder when no scanned file defines the
        // target.
        const QString from = areaOfTarget.value(l.target, areaOf(l.path));
        if (belowScreens(l.target) && screens.contains(l.linked)) {
            found << finding(l.path, lineAt(text, l.at),
                             QStringLiteral("%1, below the screens, links the screens of %2").arg(l.target, l.linked));
            continue;
        }
        // Links to names defined nowhere in src/, such as Qt's, are skipped; the others follow the
        // include rule between areas.
        if (!areaOfTarget.contains(l.linked) || mayInclude(from, areaOfTarget[l.linked]))
            continue;
        found << finding(
            l.path, lineAt(text, l.at),
            QStringLiteral("%1 (%2) links %3 from %4").arg(l.target, from, l.linked, areaOfTarget[l.linked]));
    }
    return found;
}

namespace {

bool screenFileName(const QString& path)
{
    // VoucherScreen.cpp and VoucherScreenPrint.h match, but SheetView.cpp does not; the name must
    // start with a capital.
    static const QRegularExpression name(QStringLiteral("^[A-Z][A-Za-z0-9]*Screen(?:[A-Z][A-Za-z0-9]*)?\\.(?:h|cpp)$"));
    return name.match(fileName(path)).hasMatch();
}

} // namespace

QStringList misnamedScreenFiles(const Files& files)
{
    // Captures a class's name and its base list between ':' and '{', so forward declarations and
    // classes without bases are never recorded.
    static const QRegularExpression classHead(
        QStringLiteral("\\b(?:class|struct)\\s+(\\w+)\\s*(?:final\\s*)?:([^{;]*)\\{"), Unicode);
    const QString mainWindow = QStringLiteral("MDIForm1");

    struct Declared {
        QString path;
        int line;
        QString bases;
    };
    // Keyed by class name; a name declared in two places keeps the last file read.
    QMap<QString, Declared> classes;
    QMap<QString, QString> codeOf;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!isSource(it.key()))
            continue;
        const QString code = lex(it.value()).code;
        codeOf.insert(it.key(), code);
        for (auto m = classHead.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            classes.insert(match.captured(1), {it.key(), lineAt(code, match.capturedStart(1)), match.captured(2)});
        }
    }
    // Screens: classes deriving from Screens::Screen or from another screen.
    QSet<QString> screens;
    // The same fixed point as for libraries: a class becomes a screen when its bases name
    // Screens::Screen or a class already found.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = classes.begin(); it != classes.end(); ++it) {
            if (screens.contains(it.key()))
                continue;
            bool isScreen = it.value().bases.contains(
                QRegularExpression(QStringLiteral("(?<![\\w:])(?:::)?Screens::Screen(?!\\w)")));
            for (const QString& s : std::as_const(screens))
                if (it.value().bases.contains(QRegularExpression(
                        QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(s)), Unicode)))
                    isScreen = true;
            if (isScreen) {
                screens.insert(it.key());
                grew = true;
            }
        }
    }
    // The main window derives from the same base but is not held to the screen file rule.
    screens.remove(mainWindow);

    QStringList found;
    for (const QString& s : std::as_const(screens)) {
        const Declared& d = classes[s];
        if (!screenFileName(d.path))
            found << finding(d.path, d.line, QStringLiteral("screen class %1 in a file not named <Name>Screen").arg(s));
        // Member definitions start a line (calls are indented) and do not
        // end with a semicolon.
        const QRegularExpression member(
            QStringLiteral("^(?![\\s#])(?!.*;\\s*$).*(?<![\\w])%1::~?\\w+\\s*\\(").arg(QRegularExpression::escape(s)),
            Unicode | QRegularExpression::MultilineOption);
        for (auto it = codeOf.begin(); it != codeOf.end(); ++it) {
            if (screenFileName(it.key()))
                continue;
            const auto match = member.match(it.value());
            if (match.hasMatch())
                found << finding(
                    it.key(), lineAt(it.value(), match.capturedStart()),
                    QStringLiteral("members of screen class %1 in a file not named <Name>Screen<Role>").arg(s));
        }
    }
    // Sorted, since the set's iteration order is unspecified and the findings should compare
    // stably.
    found.sort();
    return found;
}

QMap<QString, QString> windowClasses(const Files& files)
{
    static const QRegularExpression classHead(
        QStringLiteral("\\b(?:class|struct)\\s+(\\w+)\\s*(?:final\\s*)?:([^{;]*)\\{"), Unicode);
    // A window derives from Screens::Screen or QDialog, with or without a leading ::.
    static const QRegularExpression windowBase(QStringLiteral("(?<![\\w])(?:(?:::)?Screens::Screen|QDialog)(?!\\w)"),
                                               Unicode);
    struct Declared {
        QString path;
        int line;
        QString bases;
    };
    QMap<QString, Declared> classes;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!isSource(it.key()))
            continue;
        const QString code = lex(it.value()).code;
        for (auto m = classHead.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            classes.insert(match.captured(1), {it.key(), lineAt(code, match.capturedStart(1)), match.captured(2)});
        }
    }
    // Screens and dialogs: classes deriving from Screens::Screen or QDialog,
    // or from another of them.
    QSet<QString> windows;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = classes.begin(); it != classes.end(); ++it) {
            if (windows.contains(it.key()))
                continue;
            bool isWindow = it.value().bases.contains(windowBase);
            for (const QString& w : std::as_const(windows))
                if (it.value().bases.contains(QRegularExpression(
                        QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(w)), Unicode)))
                    isWindow = true;
            if (isWindow) {
                windows.insert(it.key());
                grew = true;
            }
        }
    }
    // The main window is left out of the result, which maps each class to its "path:line".
    windows.remove(QStringLiteral("MDIForm1"));
    QMap<QString, QString> found;
    for (const QString& w : std::as_const(windows))
        found.insert(w, QStringLiteral("%1:%2").arg(classes[w].path).arg(classes[w].line));
    return found;
}

QStringList areasOf(const QString& cmakeText)
{
    // Takes the text between set(KARSODEL_AREAS and the first ')'. With no such call the capture
    // is empty, and the list comes out empty.
    static const QRegularExpression list(QStringLiteral("set\\(KARSODEL_AREAS([^)]*)\\)"));
    const auto match = list.match(cmakeText);
    QStringList areas;
    for (const QString& line : match.captured(1).split(QLatin1Char('\n'))) {
        // Each line loses its # comment and extra blanks before splitting; "vouchers  bills # x"
        // gives vouchers and bills.
        const QString area = line.section(QLatin1Char('#'), 0, 0).simplified();
        if (!area.isEmpty())
            areas << area.split(QLatin1Char(' '));
    }
    return areas;
}

QStringList incompleteAreas(const QStringList& areas, const Files& files)
{
    static const QSet<QString> shared = {QStringLiteral("platform"), QStringLiteral("shell"),
                                         QStringLiteral("reports")};
    static const QRegularExpression declares(QStringLiteral("\\bvoid\\s+registerCommands\\s*\\(\\s*\\)\\s*;"));
    QStringList found;
    for (const QString& area : areas) {
        if (shared.contains(area))
            continue;
        const QString folder = QStringLiteral("src/") + area + QLatin1Char('/');
        if (!files.contains(folder + QLatin1String("Commands.cpp")))
            found << finding(folder + QLatin1String("Commands.cpp"), 0,
                             QStringLiteral("area %1 has no Commands.cpp").arg(area));
        bool hasHeader = false;
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString path = it.key();
            // Only headers directly in the area's folder are considered, not those in sub-folders.
            if (!path.startsWith(folder) || path.mid(folder.size()).contains(QLatin1Char('/')) ||
                !path.endsWith(QLatin1String(".h")))
                continue;
            const QString name = QFileInfo(path).completeBaseName();
            const QString code = lex(it.value()).code;
            // A header counts when its base name is a namespace it opens and it declares void
            // registerCommands(); Vouchers.h in src/vouchers qualifies this way.
            if (code.contains(QRegularExpression(QStringLiteral("\\bnamespace\\s+%1\\s*\\{").arg(name))) &&
                declares.match(code).hasMatch())
                hasHeader = true;
        }
        if (!hasHeader)
            found << finding(
                folder, 0,
                QStringLiteral("area %1 has no <Area>.h declaring registerCommands() in its namespace").arg(area));
    }
    return found;
}

} // namespace Conventions
