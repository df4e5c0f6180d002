#include "ScreenActions.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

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

} // namespace TestSupport
