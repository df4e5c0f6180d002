#include "ScreenActions.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QtTest>
#include <cmath>

namespace TestSupport {

void click(QPushButton* button, Check check, By by)
{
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
            emit combo->activated(i);
            return;
        }
    QFAIL(qPrintable("no item " + textStart));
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
    return start >= 0 && end < box->width() && end - start >= width - 1;
}

} // namespace TestSupport
