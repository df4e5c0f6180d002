// The client as a whole: every menu command that opens a screen has its
// opener, and every window speaks Chinese dates and carries the client's
// icon.

#include "ScreenTestCase.h"
#include "app/Areas.h"
#include "bills/issue/RecordBrowserScreen.h"
#include "bills/settings/BillManagerScreen.h"
#include "bills/settings/BookSharingScreen.h"
#include "bills/settings/TaxMachineScreen.h"
#include "bills/stats/UsageScreen.h"
#include "bills/stock/StockInScreen.h"
#include "bills/writeoff/WriteOffRecordsScreen.h"
#include "payments/ConfirmationBrowserScreen.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "payments/Payments.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "reports/ExportScreen.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;

namespace {

// Commands the main window carries out itself.
const QStringList OwnCommands = {"退出", "注销", "关于软件", "联系我们"};

QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage();
}

// The menu commands that open a screen.
QStringList screenCommands(const MDIForm1& main)
{
    QStringList commands;
    for (QAction* a : main.menuControls)
        if (!a->isSeparator() && !a->menu() && !OwnCommands.contains(a->objectName()))
            commands << a->objectName();
    return commands;
}

// Screens that other screens open: the issue-record and write-off-record
// browsers, and the payment list browser from the workbench's drop-down.
const std::vector<std::pair<QString, std::function<void()>>> openedByScreens = {
    {QStringLiteral("领用记录查询"),
     [] {
         Frm票据领用记录::handOver(1);
         Screens::show<Frm票据领用记录>();
     }},
    {QStringLiteral("核销记录查询"), [] { frm票据核销记录::open(1, QString()); }},
    {QStringLiteral("支付确认清单 from the workbench"),
     [] {
         Shell::runCommand(QStringLiteral("报销支付确认"));
         Payments::openRecordBrowser(QString(), 0);
     }},
};

// What is not whole: a control of the screen that shows and lies outside
// it (its frame smaller than its controls need).
QStringList controlsOutside(QWidget* screen, const QString& what)
{
    QStringList problems;
    for (QWidget* c : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow() && c->isVisible() && !screen->rect().contains(c->geometry()))
            problems << QStringLiteral("%1: %2 at %3,%4 %5x%6 outside %7x%8")
                            .arg(what, c->objectName())
                            .arg(c->x())
                            .arg(c->y())
                            .arg(c->width())
                            .arg(c->height())
                            .arg(screen->width())
                            .arg(screen->height());
    return problems;
}

// ... and every frame in the main window: a framed one not wholly in the
// visible client area, or that area scrolling.
QStringList framesNotWhole(MDIForm1& main, const QString& what)
{
    QStringList problems;
    const QRect room(QPoint(0, 0), main.mdiArea->viewport()->size());
    for (QMdiSubWindow* frame : main.mdiArea->subWindowList()) {
        if (!frame->isVisible() || !frame->widget())
            continue;
        const QString name = what + QStringLiteral(" / ") + frame->widget()->objectName();
        if (!frame->isMaximized() && !room.contains(frame->geometry()))
            problems << name + QStringLiteral(" out of view");
        problems << controlsOutside(frame->widget(), name);
    }
    if (main.mdiArea->horizontalScrollBar()->isVisible() || main.mdiArea->verticalScrollBar()->isVisible())
        problems << what + QStringLiteral(": the client area scrolls");
    return problems;
}

} // namespace

class TestApp : public ScreenTestCase {
    Q_OBJECT

public:
    TestApp() : ScreenTestCase(App::registerAreaCommands) {}

private slots:
    void everyMenuCommandHasItsScreen()
    {
        MDIForm1 main;
        QStringList commands;
        for (QAction* a : main.menuControls)
            if (!a->isSeparator() && !a->menu() && !OwnCommands.contains(a->objectName()))
                commands << a->objectName();

        // A screen shown modally is closed as soon as it waits.
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        closer.start();
        for (const QString& name : commands)
            QVERIFY2(Shell::runCommand(name), qPrintable(name + " opens nothing"));
        closer.stop();
    }

    // With KARSODEL_SCREENSHOTS naming a folder, every screen as it opens in
    // a main window of 1600x1000, to look at; the modal ones on their own.
    void everyScreenShot()
    {
        if (qEnvironmentVariableIsEmpty("KARSODEL_SCREENSHOTS"))
            QSKIP("KARSODEL_SCREENSHOTS names no folder");
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        QStringList commands;
        for (QAction* a : main.menuControls)
            if (!a->isSeparator() && !a->menu() && !OwnCommands.contains(a->objectName()))
                commands << a->objectName();
        QString current;
        QTimer closer;
        closer.setInterval(50);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                saveShot(w, QStringLiteral("screen-") + current);
                w->close();
            }
        });
        closer.start();
        for (const QString& name : commands) {
            current = name;
            QVERIFY2(Shell::runCommand(name), qPrintable(name + " opens nothing"));
            QApplication::processEvents();
            if (!Screens::loaded().empty())
                saveShot(&main, QStringLiteral("screen-") + name);
            for (Screens::Screen* s : Screens::loaded())
                Screens::unload(s, false);
        }
        closer.stop();
    }

    // Every screen opens whole and in view: after a maximised screen and
    // after three framed ones, from the menu or from the screen that opens
    // it; restored from maximised, a screen keeps what it needs. With
    // KARSODEL_SCREENSHOTS naming a folder, each is saved there as it opens
    // after the maximised one.
    void everyScreenOpensWholeInView_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::newRow("after a maximised screen") << QStringList{"票据入库"};
        QTest::newRow("after three framed screens") << QStringList{"报销支付清单", "薪资支付确认", "票据管理人员设置"};
    }

    void everyScreenOpensWholeInView()
    {
        QFETCH(QStringList, before);
        const bool shots = before.size() == 1;
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        std::vector<std::pair<QString, std::function<void()>>> openers;
        for (const QString& name : screenCommands(main))
            openers.emplace_back(name, [name] { Shell::runCommand(name); });
        openers.insert(openers.end(), openedByScreens.begin(), openedByScreens.end());

        QString current;
        bool modalShown = false;
        QStringList problems;
        QTimer modal;
        modal.setInterval(50);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            modal.stop();
            modalShown = true;
            // A modal screen is a window of its own, placed on the desktop
            // (where the desktop is as large as the main window).
            const QRect desk = w->screen()->availableGeometry();
            if (desk.width() >= main.width() && desk.height() >= main.height() && !desk.contains(w->frameGeometry()))
                problems << current + QStringLiteral(" out of view");
            problems << controlsOutside(w, current);
            if (shots)
                saveShot(w, QStringLiteral("after-maximised-") + current);
            w->close();
        });
        for (const auto& [name, open] : openers) {
            for (const QString& first : before)
                QVERIFY(Shell::runCommand(first));
            current = name;
            modalShown = false;
            modal.start();
            open();
            modal.stop();
            QApplication::processEvents();
            const QString what = before.join(QLatin1Char('+')) + QStringLiteral(", then ") + name;
            problems << framesNotWhole(main, what);
            if (shots && !modalShown)
                saveShot(&main, QStringLiteral("after-maximised-") + name);
            // Restored, every maximised screen keeps what it needs.
            for (QMdiSubWindow* frame : main.mdiArea->subWindowList())
                if (frame->isMaximized())
                    frame->showNormal();
            QApplication::processEvents();
            problems << framesNotWhole(main, what + QStringLiteral(", restored"));
            for (Screens::Screen* s : Screens::loaded())
                if (s != static_cast<Screens::Screen*>(&main))
                    Screens::unload(s, false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The payment list browser from the workbench's drop-down, with three
    // framed screens open: each frame centred in the visible client area.
    // Made smaller, maximised and restored, the browser's frame is its own
    // size again.
    void browserFromTheWorkbenchOpensCentred()
    {
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        for (const char* command : {"报销支付清单", "薪资支付确认", "票据管理人员设置", "报销支付确认"})
            QVERIFY(Shell::runCommand(QString::fromUtf8(command)));
        auto* workbench = Screens::existing<frm报销支付确认>();
        QVERIFY(workbench);
        QTest::mouseClick(workbench->Command9, Qt::LeftButton);
        QApplication::processEvents();
        auto* browser = Screens::existing<frm报销支付确认单>();
        QVERIFY(browser);
        QMdiSubWindow* browserFrame = qobject_cast<QMdiSubWindow*>(browser->parentWidget());
        QCOMPARE(main.mdiArea->activeSubWindow(), browserFrame);
        saveShot(&main, QStringLiteral("browser-from-the-workbench"));
        const QSize room = main.mdiArea->viewport()->size();
        QList<QMdiSubWindow*> frames = main.mdiArea->subWindowList();
        frames.removeOne(browserFrame);
        frames.prepend(browserFrame);
        for (QMdiSubWindow* frame : frames) {
            if (frame->isMaximized())
                continue;
            const QPoint centred((room.width() - frame->width()) / 2, (room.height() - frame->height()) / 2);
            QVERIFY2(
                frame->pos() == centred && QRect(QPoint(0, 0), room).contains(frame->geometry()),
                qPrintable(QStringLiteral("%1 at %2,%3").arg(frame->windowTitle()).arg(frame->x()).arg(frame->y())));
        }
        QVERIFY(framesNotWhole(main, QStringLiteral("browser from the workbench")).isEmpty());

        const QSize own = browserFrame->size();
        browserFrame->resize(own / 2);
        browserFrame->showMaximized();
        QApplication::processEvents();
        browserFrame->showNormal();
        QApplication::processEvents();
        QCOMPARE(browserFrame->size(), own);
        QVERIFY(controlsOutside(browser, QStringLiteral("restored")).isEmpty());
    }

    // A screen with its own size opens at it; one without at what its
    // controls take; restored from maximised or cascaded, a frame keeps
    // what its controls need.
    void screensKeepTheirSize()
    {
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        frm票据核销记录::open(1, QString());
        auto* records = Screens::existing<frm票据核销记录>();
        QVERIFY(records);
        QCOMPARE(records->size(), QSize(Platform::toPixels(18375), Platform::toPixels(9825)));
        Frm票据领用记录::handOver(1);
        auto* issues = Screens::show<Frm票据领用记录>();
        QCOMPARE(issues->size(), QSize(Platform::toPixels(15000), Platform::toPixels(7330)));

        QVERIFY(Shell::runCommand("票据入库"));
        auto* stock = Screens::existing<frm票据入库>();
        auto* stockFrame = qobject_cast<QMdiSubWindow*>(stock->parentWidget());
        QVERIFY(stockFrame->isMaximized());
        stockFrame->showNormal();
        QApplication::processEvents();
        QVERIFY(stock->width() > 500 && stock->height() > 300);
        QStringList problems = framesNotWhole(main, QStringLiteral("票据入库 restored"));

        main.mdiArea->cascadeSubWindows();
        QApplication::processEvents();
        for (QMdiSubWindow* frame : main.mdiArea->subWindowList())
            problems << controlsOutside(frame->widget(), QStringLiteral("cascaded ") + frame->widget()->objectName());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(records->size(), QSize(Platform::toPixels(18375), Platform::toPixels(9825)));
    }

    // On a screen in the main window, Enter on the button with the focus
    // presses it; Enter in a box presses none.
    void enterPressesTheFocusedButtonOnly()
    {
        MDIForm1 main;
        main.resize(1200, 800);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QVERIFY(Shell::runCommand("票据使用情况"));
        auto* usage = Screens::existing<frm票据使用查询>();
        QVERIFY(usage);
        auto* query = usage->findChild<QPushButton*>("Command1");
        auto* close = usage->findChild<QPushButton*>("Command2");
        auto* book = usage->findChild<QLineEdit*>("Text2");
        QVERIFY(query && close && book);
        Dialogs::clearShown();
        book->setFocus();
        QTest::keyClick(book, Qt::Key_Return);
        QVERIFY(Dialogs::shown().empty());
        query->setFocus();
        QTest::keyClick(query, Qt::Key_Return);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("请输入入库单编号！")});
        close->setFocus();
        QTest::keyClick(close, Qt::Key_Return);
        QVERIFY(!Screens::existing<frm票据使用查询>());
    }

    void datesAreChinese()
    {
        // Whatever the machine's locale, set up as the client starts.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Platform::setUpApplication();
        QDateEdit picker(QDate(2024, 3, 1));
        QCOMPARE(picker.text(), QStringLiteral("2024/3/1"));
        QCOMPARE(picker.displayFormat(), Platform::shortDateFormat());
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().language(), QLocale::Chinese);
        QCOMPARE(calendar.locale().territory(), QLocale::China);
        QCOMPARE(calendar.locale().standaloneMonthName(3), QStringLiteral("三月"));

        // The machine screen's picker too.
        Shell::runCommand("税控机设置");
        auto* s = Screens::existing<frm税控机设置>();
        QVERIFY(s && s->Frame1.get());
        s->DTPicker1->setDate(QDate(2024, 12, 25));
        QCOMPARE(s->DTPicker1->text(), QStringLiteral("2024/12/25"));
    }

    void twoScreensInTheMainWindow()
    {
        MDIForm1 main;
        main.resize(1200, 800);
        main.show();
        QVERIFY(Shell::runCommand("票据入库"));
        QVERIFY(Shell::runCommand("票据使用情况"));
        QCoreApplication::processEvents();
        auto* stock = Screens::existing<frm票据入库>();
        auto* usage = Screens::existing<frm票据使用查询>();
        QVERIFY(stock && usage);
        auto* stockFrame = qobject_cast<QMdiSubWindow*>(stock->parentWidget());
        auto* usageFrame = qobject_cast<QMdiSubWindow*>(usage->parentWidget());
        // The fixed-size screen in its frame at its size, centred; the
        // stock-in screen stays maximised behind it.
        QVERIFY(stockFrame->isMaximized());
        QVERIFY(!usageFrame->isMaximized());
        QCOMPARE(usage->size(), QSize(Platform::toPixels(8220), Platform::toPixels(6240)));
        QVERIFY(usageFrame->windowFlags() & Qt::WindowTitleHint);
        const QSize inner = main.mdiArea->viewport()->size();
        QCOMPARE(usageFrame->pos(),
                 QPoint((inner.width() - usageFrame->width()) / 2, (inner.height() - usageFrame->height()) / 2));
        QCOMPARE(main.mdiArea->activeSubWindow(), usageFrame);
        saveShot(&main, QStringLiteral("two-screens-open"));

        clickCloseBox(usageFrame);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Screens::existing<frm票据使用查询>());
        QCOMPARE(main.mdiArea->activeSubWindow(), stockFrame);
        QVERIFY(stockFrame->isMaximized());
        saveShot(&main, QStringLiteral("one-screen-closed-by-its-box"));

        clickCloseBox(stockFrame);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Screens::existing<frm票据入库>());
        QVERIFY(main.mdiArea->subWindowList().isEmpty());
    }

    void standardDialogsSpeakChinese()
    {
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

        QPrinter printer;
        QPrintDialog setup(&printer);
        setup.show();
        QStringList texts;
        for (QPushButton* b : setup.findChildren<QPushButton*>())
            texts << b->text();
        QVERIFY2(texts.contains(QStringLiteral("取消")), qPrintable(texts.join('|')));
        saveShot(&setup, QStringLiteral("printer-setup"));
    }

    void everyWindowCarriesTheClientsIcon()
    {
        const QImage client = iconImage(Platform::appIcon());
        QVERIFY(!client.isNull());
        MDIForm1 main;
        for (const char* name : {"税控机设置", "票据簿共用设置", "票据管理人员设置"})
            QVERIFY(Shell::runCommand(QString::fromUtf8(name)));
        auto* excel = Screens::load<frmToExcel>();
        QList<QWidget*> windows{&main, Screens::existing<frm税控机设置>(), Screens::existing<frm票据簿共用设置>(),
                                Screens::existing<frm票据管理人员设置>(), excel};
        for (QWidget* w : windows) {
            QVERIFY(w);
            QVERIFY2(iconImage(w->window()->windowIcon()) == client, qPrintable(w->objectName()));
        }
    }
};

QTEST_MAIN(TestApp)
#include "tst_app.moc"
