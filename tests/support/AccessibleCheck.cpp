/*
 * Checks and prints what a screen reader finds on a Qt screen, by walking the QAccessible tree
 * from the screen's interface. walk and dump share the same rules: a hidden widget is skipped with
 * everything under it, a FlexGrid is handled cell by cell, and walksInto stops the descent at
 * views and combo boxes. A grid cell is reached as child r * Cols + c of the grid's interface,
 * with fixed rows counted in. listenAsScreenReader switches the platform's accessibility through
 * Qt's private integration. It lets a test see the events a screen reader would get.
 */
#include "AccessibleCheck.h"

#include "platform/draw/Pictures.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/TickColumn.h"

#include <QAccessible>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <optional>

// The platform's accessibility, as the platform turns it on when a screen
// reader comes: Qt's own interface for it, which its headers for
// applications leave out.
class QPlatformAccessibility {
public:
    // Only the members that are called are declared; a non-virtual member call and a static data
    // member need nothing more than their names to link.
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration* platform_integration;
};

namespace TestSupport {

namespace {

// Falls back to the class name, so a fault on an unnamed widget still names something, such as
// "QLineEdit".
QString widgetName(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// A name a listener understands: a letter or a Chinese character in it,
// not only marks such as "▼" or "…".
bool hasWord(const QString& name)
{
    // "▼" or "…" alone gives false; "OK" or a single Chinese character gives true.
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); });
}

QStringList labelTexts(QAccessibleInterface* iface)
{
    QStringList texts;
    // Each relation is a pair of the related interface and its flags; a null label interface is
    // skipped.
    for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        if (label)
            texts << label->text(QAccessible::Name);
    return texts;
}

bool isNamed(QAccessibleInterface* iface)
{
    const QStringList labels = labelTexts(iface);
    // A worded label is enough, even when the control's own name has no word in it.
    if (std::any_of(labels.begin(), labels.end(), hasWord))
        return true;
    // On this desktop a combo box's name is its current text.
    if (iface->role() == QAccessible::ComboBox) {
        auto* w = qobject_cast<QWidget*>(iface->object());
        // The widget's accessibleName is read, not the interface's Name, which is the current
        // text; so a combo box with worded items but no label and no accessibleName still counts
        // as unnamed.
        return w && hasWord(w->accessibleName());
    }
    return hasWord(iface->text(QAccessible::Name));
}

// The tick a cell shows: nothing where it shows none, else whether ticked.
std::optional<bool> shownTick(const FlexGrid& g, int r, int c)
{
    // The cell's picture decides first: Tick, TickedBox and Printer read as ticked, and EmptyBox
    // as unticked.
    switch (g.CellPicture(r, c)) {
    case Draw::Picture::Tick:
    case Draw::Picture::TickedBox:
    case Draw::Picture::Printer:
        return true;
    case Draw::Picture::EmptyBox:
        return false;
    default:
        break;
    }
    const std::vector<int> ticks = g.tickColumns();
    // Only when the picture says nothing does the text count. In a tick column, text equal to
    // Forms::TickText is ticked; any other text, blank included, gives nullopt rather than false.
    if (std::find(ticks.begin(), ticks.end(), c) != ticks.end() && g.TextMatrix(r, c) == Forms::TickText)
        return true;
    return std::nullopt;
}

// The tick cells of a grid: in each column where some data cell shows a
// tick, every data cell answers checkable, checked as it shows.
void checkTicks(const QString& where, FlexGrid* g, QAccessibleInterface* table, QStringList& faults)
{
    // At most 500 data rows are read; with 1 fixed row and 2000 rows, rows 1 to 500 are checked.
    const int rows = std::min(g->Rows(), g->FixedRows() + 500);
    for (int c = 0; c < g->Cols(); ++c) {
        bool tickColumn = false;
        // One data row with a tick, or with an empty box, makes the whole column a tick column;
        // the search stops at it.
        for (int r = g->FixedRows(); r < rows && !tickColumn; ++r)
            tickColumn = shownTick(*g, r, c).has_value();
        if (!tickColumn)
            continue;
        for (int r = g->FixedRows(); r < rows; ++r) {
            // Cells are numbered by row, fixed rows included: with 5 columns, row 2, column 3 is
            // child 13.
            QAccessibleInterface* cell = table->child(r * g->Cols() + c);
            // A missing cell gets an empty state, so it is reported as a tick cell without a
            // checked state.
            const QAccessible::State st = cell ? cell->state() : QAccessible::State();
            // A cell of a tick column that shows nothing must read unchecked.
            const bool ticked = shownTick(*g, r, c).value_or(false);
            // Each cell gives at most one fault. The Toggle action is looked at only when the
            // state is checkable and agrees with what the cell shows, so the action interface is
            // read only for a cell that exists.
            if (!st.checkable)
                faults << QStringLiteral("%1 %2 row %3 col %4: a tick cell without a checked state")
                              .arg(where, widgetName(g))
                              .arg(r)
                              .arg(c);
            else if (bool(st.checked) != ticked)
                faults << QStringLiteral("%1 %2 row %3 col %4: reads %5, shows %6")
                              .arg(where, widgetName(g))
                              .arg(r)
                              .arg(c)
                              .arg(st.checked ? "checked" : "unchecked", ticked ? "ticked" : "unticked");
            else if (!cell->actionInterface() ||
                     !cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()))
                faults << QStringLiteral("%1 %2 row %3 col %4: a tick cell without its Toggle action")
                              .arg(where, widgetName(g))
                              .arg(r)
                              .arg(c);
            // More than 200 faults ends the check of this grid; the walk still goes on to the
            // other widgets.
            if (faults.size() > 200)
                return;
        }
    }
}

// The children a walk goes into: a widget's, not the items of a view
// (their own check is the tick cells').
bool walksInto(QAccessibleInterface* iface)
{
    // Tables, lists, trees and combo boxes are not entered, because their children are items
    // rather than widgets.
    return !iface->tableInterface() && iface->role() != QAccessible::List && iface->role() != QAccessible::Tree &&
           iface->role() != QAccessible::ComboBox;
}

void walk(const QString& where, QAccessibleInterface* iface, QStringList& faults)
{
    auto* w = qobject_cast<QWidget*>(iface->object());
    // A hidden widget is skipped together with its subtree. An interface with no widget behind it
    // is never faulted for its name, but its children are still walked.
    if (w && !w->isVisible())
        return;
    // Only enabled, focusable widgets that are not windows need a name; the screen itself, being a
    // window, is exempt.
    if (w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !w->isWindow() && !isNamed(iface))
        faults << QStringLiteral("%1 %2: a %3 without a name")
                      .arg(where, widgetName(w), QString::fromLatin1(qAccessibleRoleString(iface->role())));
    // The grid is checked before the walksInto test, which may stop the walk at it.
    if (auto* g = qobject_cast<FlexGrid*>(w))
        checkTicks(where, g, iface, faults);
    if (!walksInto(iface))
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            walk(where, child, faults);
}

// Six flags are listed in a fixed order; with none set the result is empty, and line then leaves
// out the brackets.
QString states(const QAccessible::State& st)
{
    QStringList s;
    if (st.focusable)
        s << QStringLiteral("focusable");
    if (st.focused)
        s << QStringLiteral("focused");
    if (st.checkable)
        s << QStringLiteral("checkable");
    if (st.checked)
        s << QStringLiteral("checked");
    if (st.readOnly)
        s << QStringLiteral("read-only");
    if (st.disabled)
        s << QStringLiteral("disabled");
    return s.join(QLatin1Char(' '));
}

QString line(QAccessibleInterface* iface, int depth)
{
    QString text = QString(depth * 2, QLatin1Char(' ')) + QString::fromLatin1(qAccessibleRoleString(iface->role())) +
                   QStringLiteral(" '") + iface->text(QAccessible::Name) + QLatin1Char('\'');
    // The value is printed only when it adds something: a combo box whose name is its current text
    // prints it once.
    if (const QString v = iface->text(QAccessible::Value); !v.isEmpty() && v != iface->text(QAccessible::Name))
        text += QStringLiteral(" value '") + v + QLatin1Char('\'');
    if (const QStringList labels = labelTexts(iface); !labels.isEmpty())
        text += QStringLiteral(" labelled '") + labels.join(QStringLiteral("', '")) + QLatin1Char('\'');
    if (const QString s = states(iface->state()); !s.isEmpty())
        text += QStringLiteral(" [") + s + QLatin1Char(']');
    // Of the actions, only Toggle is reported.
    if (QAccessibleActionInterface* a = iface->actionInterface())
        if (const QStringList names = a->actionNames(); names.contains(QAccessibleActionInterface::toggleAction()))
            text += QStringLiteral(" action Toggle");
    return text;
}

void dump(QAccessibleInterface* iface, int depth, int rows, QStringList& lines)
{
    auto* w = qobject_cast<QWidget*>(iface->object());
    if (w && !w->isVisible())
        return;
    lines << line(iface, depth);
    if (auto* g = qobject_cast<FlexGrid*>(w)) {
        // Counting starts at row 0, so the fixed rows come first: with 1 fixed row and rows = 3,
        // rows 0 to 3 are listed.
        for (int r = 0; r < std::min(g->Rows(), g->FixedRows() + rows); ++r) {
            QStringList cells;
            for (int c = 0; c < g->Cols(); ++c)
                if (g->ColWidth(c) != 0)
                    if (QAccessibleInterface* cell = iface->child(r * g->Cols() + c))
                        cells << line(cell, 0);
            lines << QString((depth + 1) * 2, QLatin1Char(' ')) + QStringLiteral("row %1: ").arg(r) +
                         cells.join(QStringLiteral(" | "));
        }
        // The footer counts data rows: with 1 fixed row, 10 rows in all and rows = 3, it reads "…
        // 9 rows in all".
        if (g->Rows() > g->FixedRows() + rows)
            lines << QString((depth + 1) * 2, QLatin1Char(' ')) +
                         QStringLiteral("… %1 rows in all").arg(g->Rows() - g->FixedRows());
        // The grid's cells were printed in rows above, so they are not walked again as children.
        return;
    }
    if (!walksInto(iface))
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            dump(child, depth + 1, rows, lines);
}

} // namespace

void listenAsScreenReader(bool on)
{
    QPlatformIntegration* platform = QGuiApplicationPrivate::platform_integration;
    // QVERIFY returns from this function on failure, so setActive is never reached without a
    // platform integration.
    QVERIFY(platform);
    if (QPlatformAccessibility* a = platform->accessibility())
        a->setActive(on);
    // When the platform has no accessibility object nothing is switched, and this check fails
    // unless QAccessible already agrees.
    QVERIFY(QAccessible::isActive() == on);
}

QStringList accessibleFaults(QWidget* screen)
{
    QStringList faults;
    // A screen with no accessible interface gives no faults.
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(screen))
        walk(widgetName(screen), iface, faults);
    return faults;
}

QString accessibleTree(QWidget* screen, int rows)
{
    QStringList lines;
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(screen))
        dump(iface, 0, rows, lines);
    return lines.join(QLatin1Char('\n'));
}

} // namespace TestSupport
