// Rules below the screens: no file of a *_rules or *_core library includes
// a widget header.

#include "Conventions.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace Conventions {

namespace {

bool belowScreens(const QString& library)
{
    return library.endsWith(QLatin1String("_rules")) || library.endsWith(QLatin1String("_core"));
}

// Source path -> the libraries it is compiled into, from add_library().
QMap<QString, QStringList> librariesOfSources(const Files& cmakeLists)
{
    static const QRegularExpression comment(QStringLiteral("#[^\n]*"));
    static const QRegularExpression library(QStringLiteral("\\badd_library\\s*\\(\\s*([\\w-]+)([^)]*)\\)"));
    static const QSet<QString> keywords = {QStringLiteral("STATIC"),    QStringLiteral("SHARED"),
                                           QStringLiteral("OBJECT"),    QStringLiteral("MODULE"),
                                           QStringLiteral("INTERFACE"), QStringLiteral("EXCLUDE_FROM_ALL")};
    QMap<QString, QStringList> libraries;
    for (auto it = cmakeLists.begin(); it != cmakeLists.end(); ++it) {
        const QString folder = QFileInfo(it.key()).path();
        const QString text = QString(it.value()).remove(comment);
        for (auto m = library.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            for (const QString& entry :
                 match.captured(2).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (!keywords.contains(entry) && !entry.contains(QLatin1Char('$')))
                    libraries[QDir::cleanPath(folder + QLatin1Char('/') + entry)] << match.captured(1);
        }
    }
    return libraries;
}

// The header beside a source file (Name.cpp -> Name.h).
QString headerOf(const QString& path)
{
    return path.endsWith(QLatin1String(".cpp")) ? path.chopped(4) + QLatin1String(".h") : QString();
}

struct Include {
    int line;
    QString target;   // as written
    QString resolved; // the project file ("src/..."), or empty for a system header
};

QList<Include> includesOf(const QString& path, const QString& text, const QSet<QString>& tops)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    const QString code = lex(text).noComments;
    QList<Include> found;
    for (auto m = include.globalMatch(code); m.hasNext();) {
        const auto match = m.next();
        Include inc{static_cast<int>(QStringView(code).left(match.capturedStart(2)).count(QLatin1Char('\n'))) + 1,
                    match.captured(2), QString()};
        if (match.captured(1) == QLatin1String("\"")) {
            if (tops.contains(inc.target.section(QLatin1Char('/'), 0, 0)) && inc.target.contains(QLatin1Char('/')))
                inc.resolved = QStringLiteral("src/") + inc.target;
            else
                inc.resolved = QDir::cleanPath(QFileInfo(path).path() + QLatin1Char('/') + inc.target);
        }
        found << inc;
    }
    return found;
}

// Files that include a widget header, directly or through the project's
// headers, or that `alsoWidget` names.
struct WidgetFiles {
    const Files& files;
    const QMap<QString, QList<Include>>& includes;
    const QSet<QString>& qtWidgetHeaders;
    std::function<bool(const QString&)> alsoWidget;
    QMap<QString, bool> known;

    bool operator()(const QString& path)
    {
        if (auto found = known.constFind(path); found != known.constEnd())
            return found.value();
        known.insert(path, false); // an include cycle ends here
        bool result = alsoWidget && alsoWidget(path);
        for (const Include& inc : includes.value(path))
            if (!result)
                result = inc.resolved.isEmpty() ? qtWidgetHeaders.contains(inc.target)
                                                : files.contains(inc.resolved) && (*this)(inc.resolved);
        known.insert(path, result);
        return result;
    }
};

} // namespace

QStringList widgetIncludesBelowScreens(const Files& cmakeLists, const Files& files,
                                       const QSet<QString>& qtWidgetHeaders)
{
    const QMap<QString, QStringList> libraries = librariesOfSources(cmakeLists);
    // A file's libraries: its own, or for a header not listed its source's.
    auto librariesOf = [&](const QString& path) {
        if (libraries.contains(path) || !path.endsWith(QLatin1String(".h")))
            return libraries.value(path);
        return libraries.value(path.chopped(2) + QLatin1String(".cpp"));
    };
    auto isBelow = [&](const QString& path) {
        const QStringList libs = librariesOf(path);
        return std::any_of(libs.begin(), libs.end(), belowScreens);
    };

    QSet<QString> tops;
    for (auto it = files.begin(); it != files.end(); ++it)
        tops.insert(it.key().section(QLatin1Char('/'), 1, 1));
    QMap<QString, QList<Include>> includes;
    for (auto it = files.begin(); it != files.end(); ++it)
        includes.insert(it.key(), includesOf(it.key(), it.value(), tops));

    // Screens' libraries: those with a file that includes a widget header
    // (not a library of plain code such as the collation's).
    WidgetFiles includesWidgets{files, includes, qtWidgetHeaders, {}, {}};
    QSet<QString> screensLibraries;
    for (auto it = libraries.begin(); it != libraries.end(); ++it)
        for (const QString& path : {it.key(), headerOf(it.key())})
            if (files.contains(path) && includesWidgets(path))
                for (const QString& lib : it.value())
                    if (!belowScreens(lib))
                        screensLibraries.insert(lib);
    // Widget headers: those, and the files compiled only into screens'
    // libraries, and the headers including one of them.
    auto inScreens = [&](const QString& path) {
        const QStringList libs = librariesOf(path);
        return !libs.isEmpty() && std::all_of(libs.begin(), libs.end(),
                                              [&](const QString& lib) { return screensLibraries.contains(lib); });
    };
    WidgetFiles isWidget{files, includes, qtWidgetHeaders, inScreens, {}};

    // The files below the screens: the sources listed, with their headers.
    QMap<QString, QString> checked; // path -> its library
    for (auto it = libraries.begin(); it != libraries.end(); ++it)
        for (const QString& lib : it.value())
            if (belowScreens(lib))
                for (const QString& path : {it.key(), headerOf(it.key())})
                    if (files.contains(path) && !checked.contains(path))
                        checked.insert(path, lib);

    QStringList found;
    for (auto it = checked.begin(); it != checked.end(); ++it) {
        for (const Include& inc : includes.value(it.key())) {
            // A header below the screens answers for its own includes.
            const bool offends = inc.resolved.isEmpty()
                                     ? qtWidgetHeaders.contains(inc.target)
                                     : files.contains(inc.resolved) && !isBelow(inc.resolved) && isWidget(inc.resolved);
            if (offends)
                found << QStringLiteral("%1:%2: widget header %3 in library %4")
                             .arg(it.key())
                             .arg(inc.line)
                             .arg(inc.target, it.value());
        }
    }
    return found;
}

QSet<QString> qtWidgetHeaders()
{
    const QDir headers(QLibraryInfo::path(QLibraryInfo::HeadersPath));
    QSet<QString> names;
    auto add = [&names](const QString& module, const QString& name) {
        names << name << module + QLatin1Char('/') + name;
    };
    const QString widgets = QStringLiteral("QtWidgets");
    names << widgets;
    for (const QString& name : QDir(headers.filePath(widgets)).entryList(QDir::Files))
        add(widgets, name);
    // Print support's dialogs and preview are widgets too.
    const QString print = QStringLiteral("QtPrintSupport");
    for (const QString& name : QDir(headers.filePath(print)).entryList(QDir::Files))
        if (name.contains(QLatin1String("dialog"), Qt::CaseInsensitive) ||
            name.contains(QLatin1String("preview"), Qt::CaseInsensitive))
            add(print, name);
    return names;
}

} // namespace Conventions
