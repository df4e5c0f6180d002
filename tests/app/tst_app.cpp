// The client as a whole: every menu command that opens a screen has its
// opener, and every window speaks Chinese dates and carries the client's
// icon.

#include "ScreenTestCase.h"
#include "app/Areas.h"
#include "bills/settings/BillManagerScreen.h"
#include "bills/settings/BookSharingScreen.h"
#include "bills/settings/TaxMachineScreen.h"
#include "bills/stats/UsageScreen.h"
#include "bills/stock/StockInScreen.h"
#include "platform/App.h"
#include "platform/Screens.h"
#include "reports/ExportScreen.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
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
        QVERIFY(s);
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
