/*
 * Helpers the screen tests call to read query rows and list items back as text, save screenshots
 * and press a screen frame's close box, plus the Qt Test hooks of their shared base. Qt Test calls
 * initTestCase once, then init before and cleanup after each case. init gives every case a fresh
 * demo fixture. cleanup unloads every loaded screen and runs the deferred deletions before it
 * drops the fixture, so no screen outlives the database it reads.
 */
#include "ScreenTestCase.h"

#include "platform/App.h"
#include "platform/DialogBoxes.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Screens.h"
#include "platform/Style.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QtTest>

namespace TestSupport {

QStringList column(const QString& sql)
{
    Db::Query q(sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("NULL") : q.text(i));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList listTexts(QListWidget* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

void saveShot(QWidget* w, const QString& name)
{
    QString dir = qEnvironmentVariable("KARSODEL_SCREENSHOTS");
    // Without the variable the call does nothing, so ordinary runs write no files.
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // QVERIFY returns from this helper, not from the calling test, so a failed save marks the test
    // failed while the caller goes on.
    QVERIFY(w->grab().save(QDir(dir).filePath(name + ".png")));
}

void clickCloseBox(QMdiSubWindow* frame)
{
    if (frame->isMaximized()) {
        // A maximised frame's buttons sit at the right end of the main
        // window's menu bar.
        auto* bar = frame->window()->findChild<QMenuBar*>();
        QWidget* buttons = bar ? bar->cornerWidget(Qt::TopRightCorner) : nullptr;
        QVERIFY(buttons && buttons->isVisible());
        QStyleOptionComplex opt;
        opt.initFrom(buttons);
        // All three buttons are listed so that the style lays out the close box among them as the
        // corner widget draws it.
        opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect box =
            buttons->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiCloseButton, buttons);
        QVERIFY(box.isValid());
        QTest::mouseClick(buttons, Qt::LeftButton, {}, box.center());
        return;
    }
    QStyleOptionTitleBar opt;
    opt.initFrom(frame);
    opt.titleBarFlags = frame->windowFlags();
    opt.titleBarState = frame->windowState();
    opt.subControls = QStyle::SC_All;
    const int h = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, frame);
    // The rect covers only the title strip, at the style's own title bar height, so the box comes
    // back in the frame's coordinates.
    opt.rect = QRect(0, 0, frame->width(), h);
    const QRect box = frame->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, frame);
    QVERIFY(box.isValid());
    // The frame acts on the button the pointer is over.
    QMouseEvent over(QEvent::MouseMove, box.center(), frame->mapToGlobal(box.center()), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(frame, &over);
    QTest::mouseClick(frame, Qt::LeftButton, {}, box.center());
}

void ScreenTestCase::initTestCase()
{
    Platform::installFonts();
    Platform::installStyle();
    // The screens run as in the client: Chinese locale, the client's icon,
    // the dialog boxes where a test does not script them.
    Platform::setUpApplication();
    Dialogs::useScreenBoxes();
    // The function may be empty, and calling an empty std::function throws.
    if (registerCommands_)
        registerCommands_();
}

void ScreenTestCase::init()
{
    f = std::make_unique<TestSupport::Fixture>(TestSupport::Fixture::Demo);
    // A case then sees only the messages that its own steps showed.
    Dialogs::clearShown();
}

void ScreenTestCase::cleanup()
{
    for (Screens::Screen* s : Screens::loaded())
        Screens::unload(s, false);
    // Widgets that the unloading scheduled with deleteLater are destroyed here, while the fixture
    // and its shared connection still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(Dialogs::pendingAnswers(), 0);
    // This comes last, after the screens are gone.
    f.reset();
}

} // namespace TestSupport
