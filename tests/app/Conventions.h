#pragma once
// The conventions of the source tree as checks over its text. Each check
// takes paths relative to the tree's root ("src/income/Income.h") with the
// files' texts and returns one finding per offence, "path:line: what".

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Conventions {

// Path -> text of every file checked.
using Files = QMap<QString, QString>;

// A source text with its comments blanked (strings kept), and again with
// the contents of string and character literals blanked too; both keep
// every line where it was. The literals themselves come with their lines
// and where they stand in the text (from the opening quote or raw prefix to
// past the closing quote; pieces with only blanks between are one literal).
struct Lexed {
    QString noComments;
    QString code;
    struct Literal {
        int line;
        QString text;
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    QList<Literal> literals;
};
Lexed lex(const QString& text);

// SQL statements written in a screen file (*Screen*.cpp or .h), in
// capitals or not, whole or in literals joined with + (to each other or to
// an expression: "SELECT " + columns + " FROM t").
QStringList sqlInScreens(const Files& files);
// Loops over a query's rows by hand outside src/platform: a while or for
// loop whose condition steps a query (while (q.next()), while (q.next() &&
// n < max), for (; q.next();), do { } while (q.next())).
QStringList handRowLoops(const Files& files);
// Queries read by position outside src/platform/db: a query (a const
// Db::Query& parameter or a local Db::Query) whose values (text, value,
// money, count, dateAt, dateTimeAt, isNull, moneySum) are read at two places
// or more, by number rather than by name. A row of several columns is read
// through its column table (Db::Columns); a single value stays as it is.
QStringList positionalReaders(const Files& files);
// Includes ("area/..." or <area/...>) across areas other than into the
// shared layers (platform, shell, reports, each only from above), and
// among bills' sub-folders other than downward (settings < stock < issue
// < write-off, statistics).
QStringList crossAreaIncludes(const Files& files);
// The same map for the build: a library of src/ (add_library in an area's
// CMakeLists.txt) linked by target_link_libraries from a folder that may
// not include it, and a library below the screens (named *_rules or
// *_core) linking a library of screens (one that links Qt6::Widgets or
// another library of screens).
QStringList crossAreaLinks(const Files& files);
// Screen classes (deriving from Screens::Screen) declared or defined in a
// file not named <Name>Screen.{h,cpp} or <Name>Screen<Role>.{h,cpp}; the
// main window MDIForm1 is not a screen file.
QStringList misnamedScreenFiles(const Files& files);
// Screen and dialog classes (deriving from Screens::Screen or QDialog, or
// from one of them; the main window aside), each with where it is declared
// ("path:line").
QMap<QString, QString> windowClasses(const Files& files);
// Areas (folders named by src/CMakeLists.txt's KARSODEL_AREAS, the shared
// layers aside) without Commands.cpp or without <Area>.h, the header
// named by the area's namespace that declares registerCommands().
QStringList incompleteAreas(const QStringList& areas, const Files& files);

// TextMatrix reads outside src/platform/grid whose function is not in
// `allowed` ("path:Class::function"): a list's handlers read the rows it
// was filled from, not its texts; the grids' own display and editing code
// is listed.
QStringList gridTextReads(const Files& files, const QSet<QString>& allowed);
// A grid row removed by hand (FlexGrid::RemoveItem) outside src/platform/grid:
// a list's rows leave through the rows kept beside them (Forms::KeptRows),
// which remove the grid row and its typed row together.
QStringList gridRowRemovals(const Files& files);

// A screens-library file (src/ outside src/platform) that hooks a grid's
// raw events: an event filter installed on a grid (or its window), or a
// raw slot (onClick, onDblClick, ...) set on one, by its name or an alias;
// a grid is known by its type. The screen says what choosing a row and
// activating a cell do (FlexGrid::rowChosen, cellActivated, rowActivated),
// a tick column's ranges are the kit's (Forms::TickClicks), and the mouse-up,
// key and focus events are signals it connects.
QStringList rawGridClicks(const Files& files);

// Amounts and counts read into numbers silently outside src/platform/db: a
// default of zero (value_or(Money…)), the lenient text readers
// (Money::fromText, parseLeading), a figure taken unchecked
// (*x.amount(), *x.number()), and SUM or TOTAL anywhere in a statement's
// text, however it is joined (a sum goes through Db::moneySum or
// Db::exactSum).
QStringList silentAmounts(const Files& files);
// A query's value (q.value(…), Db::scalar(…)) turned into a number by Qt
// (toDouble, toFloat, toInt, toLongLong, value<…>) outside src/platform/db,
// where an unreadable stored value becomes 0 or its leading digits: an
// amount is read as StoredMoney, a count as StoredCount. `allowed` names
// the reads of values that are no amount or count ("path: the line of the
// call, trimmed").
// The allowed reads found are added to `used`.
QStringList numberReads(const Files& files, const QSet<QString>& allowed, QSet<QString>* used = nullptr);

// The areas src/CMakeLists.txt names, from its text.
QStringList areasOf(const QString& cmakeText);

} // namespace Conventions

namespace Conventions {

// Files of the libraries below the screens (those whose names end in _rules
// or _core in the CMakeLists.txt files of `cmakeLists`, with each listed
// source's own header) that include a widget header. Widget headers are
// Qt's (`qtWidgetHeaders`, as includes name them) and the project's whose
// source is compiled only into libraries of screens, or that include a
// widget header themselves.
QStringList widgetIncludesBelowScreens(const Files& cmakeLists, const Files& files,
                                       const QSet<QString>& qtWidgetHeaders);
// The headers of Qt's widgets, read from Qt's include folders: the widgets
// module's and the print dialogs and preview.
QSet<QString> qtWidgetHeaders();

} // namespace Conventions
