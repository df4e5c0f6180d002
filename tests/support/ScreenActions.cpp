/*
 * Drives controls as a user would for screen tests: presses buttons, picks combo items, clicks and
 * presses keys on a FlexGrid, and tells whether a line edit shows all of its text. Each action
 * first checks its precondition with QtTest macros, which fail the running test and return from
 * the function, so nothing is done to a control that fails the check.
 */
#include "ScreenActions.h"

#include "platform/grid/FlexGrid.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QtTest>
#include <cmath>

namespace TestSupport {

void click(QPushButton* button, Check check, By by)
{
    // With Check::Enabled only the enabled state counts; any other Check also needs the button
    // visible.
    const bool pressable = button->isEnabled() && (check == Check::Enabled || button->isVisible());
    QVERIFY2(pressable, qPrintable(button->objectName() + (button->isEnabled() ? " is not shown" : " is disabled")));
    if (!pressable)
        return;
    if (by == By::Mouse)
        QTest::mouseClick(button, Qt::LeftButton);
    else
        button->click();
}

void chooseCombo(QComboBox* combo, const QString& textStart)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(textStart)) {
            combo->setCurrentIndex(i);
            // setCurrentIndex alone does not emit activated, so the signal is emitted here for
            // slots that only listen for a user's choice.
            emit combo->activated(i);
            return;
        }
    QFAIL(qPrintable("no item " + textStart));
}

void clickGridCell(FlexGrid* grid, int row, int col)
{
    QVERIFY2(row >= 0 && row < grid->Rows() && col >= 0 && col < grid->Cols(),
             qPrintable(QStringLiteral("%1: no cell %2,%3").arg(grid->objectName()).arg(row).arg(col)));
    // Brought into view as the current cell's place is read.
    grid->setRow(row);
    grid->setCol(col);
    // The current cell's place, read after setRow and setCol, is divided by 15 to give the centre
    // in the grid's pixel coordinates.
    const QPoint centre((grid->CellLeft() + grid->CellWidth() / 2) / 15,
                        (grid->CellTop() + grid->CellHeight() / 2) / 15);
    if (grid->isVisible()) {
        QTest::mouseClick(grid, Qt::LeftButton, {}, centre);
        return;
    }
    // A grid not shown takes the press and the release as they come.
    QPointer<FlexGrid> alive(grid);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        if (!alive)
            return;
        QMouseEvent e(type, QPointF(centre), QPointF(grid->mapToGlobal(centre)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &e);
    }
}

void gridKey(FlexGrid* grid, int key, Qt::KeyboardModifiers modifiers)
{
    if (grid->isVisible()) {
        grid->activateWindow();
        grid->setFocus();
    }
    QTest::keyClick(grid, Qt::Key(key), modifiers);
}

bool showsWholeText(QLineEdit* box)
{
    const int keep = box->cursorPosition();
    // A line edit scrolls its text to the cursor when it paints.
    auto cursorX = [box](int position) {
        // Moved here, not by the user: the box is not told.
        const QSignalBlocker quiet(box);
        box->setCursorPosition(position);
        (void)box->grab();
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    const int start = cursorX(0);
    const int end = cursorX(int(box->text().size()));
    box->setCursorPosition(keep);
    const long width = std::lround(QFontMetricsF(box->font()).horizontalAdvance(box->text()));
    // The text fits when its start is not scrolled off the left, its end is inside the box, and
    // the span between them covers the measured width with one pixel of rounding: a width of 120.4
    // rounds to 120, so the span must be at least 119.
    return start >= 0 && end < box->width() && end - start >= width - 1;
}

} // namespace TestSupport
