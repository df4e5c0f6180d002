// The print-preview frame as owners and users drive it: layout and scroll
// range, a fresh page for each preview, 打印 reaching the owner that drew
// last, and what 打印 does when that owner is gone or fails.

#include "PrintCheck.h"
#include "TestSupport.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "platform/draw/Recorder.h"
#include "reports/PrintPreviewScreen.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QToolBar>
#include <QtTest>
#include <memory>

using Platform::toPixels;
using Platform::toTwips;

namespace {

// A record browser that previews a slip and prints it on the printer.
class FakeOwner : public QWidget, public Screens::Screen, public Reports::PreviewOwner {
public:
    bool isMdiChild() const override { return true; }
    int prints = 0;
    bool fail = false;

    void preview(const QString& slip)
    {
        frm打印预览* f = frm打印预览::BeginPreview();
        f->Picture2->setFontName(QStringLiteral("宋体"));
        f->Picture2->setFontSize(18);
        f->Picture2->setCurrentX((f->Picture2->ScaleWidth() - f->Picture2->TextWidth(slip)) / 2);
        f->Picture2->Print(slip);
        f->Picture2->Line(0, f->Picture2->CurrentY(), f->ScaleWidth(), f->Picture2->CurrentY());
        Screens::show<frm打印预览>();
        f->Tag = previewTag();
    }

    void printFromPreview() override
    {
        // The page check's second printing in the other orientation is no
        // press of 打印.
        if (!TestSupport::printingAgain())
            ++prints;
        Draw::Printer& p = Draw::printer();
        p.Print(previewTag());
        if (fail)
            throw Draw::DrawError(QStringLiteral("打印机脱机"));
        p.EndDoc();
    }
};

class IssueBrowser : public FakeOwner {
public:
    QString previewTag() const override { return QStringLiteral("票据领用记录"); }
};

class WriteOffBrowser : public FakeOwner {
public:
    QString previewTag() const override { return QStringLiteral("票据核销记录"); }
};

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::Fixture> f;
    std::unique_ptr<QMdiArea> area;
    Draw::Recorder* rec = nullptr;

    static void press(frm打印预览* frame, const QString& key)
    {
        QAction* a = frame->button(key);
        QVERIFY(a);
        a->trigger(); // a disabled action does nothing, as a greyed button
    }

private slots:
    void init()
    {
        f = std::make_unique<TestSupport::Fixture>();
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        area->show();
        Screens::setMdiArea(area.get());
        rec = &Draw::useRecorder();
    }

    void cleanup()
    {
        Screens::unloadAllChildren();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Screens::setMdiArea(nullptr);
        area.reset();
        Draw::setPrinter(nullptr);
        f.reset();
    }

    void opensMaximisedWithABlankPage()
    {
        frm打印预览* frame = frm打印预览::BeginPreview();
        QCOMPARE(frame->windowTitle(), QStringLiteral("打印预览"));
        auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->isMaximized());
        QVERIFY(frame->Tag.isEmpty());
        QCOMPARE(frame->Picture2->size(), QSize(toPixels(11906), toPixels(16441)));
        QVERIFY(frame->Picture2->ops().empty());
        QVERIFY(!frame->button(QStringLiteral("打印"))->isEnabled());
        QCOMPARE(frame->findChild<QScrollBar*>(QStringLiteral("VScroll1")), frame->VScroll1);
    }

    void scrollRangeFollowsThePage()
    {
        frm打印预览* frame = frm打印预览::BeginPreview();
        auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget());
        sub->showNormal();
        sub->resize(900, 600);
        QCoreApplication::processEvents();

        // The viewport leaves 45 twips at the right and below.
        const int innerTwips = toTwips(frame->height()) - 450 - 45;
        QCOMPARE(frame->Picture1->height(), toPixels(innerTwips));
        QCOMPARE(frame->Picture1->y(), toPixels(450));
        const int viewport = toTwips(frame->Picture1->height());
        QVERIFY(frame->VScroll1->isVisible());
        QCOMPARE(frame->VScroll1->maximum(), 16441 - viewport);
        QCOMPARE(frame->VScroll1->value(), 0);
        QCOMPARE(frame->VScroll1->singleStep(), 1);
        // The page is centred across the viewport, cut equally when wider.
        QCOMPARE(frame->Picture2->x(), toPixels((toTwips(frame->Picture1->width()) - 11906) / 2.0));

        // Scrolling by v shows the page from v twips down.
        frame->VScroll1->setValue(3000);
        QCOMPARE(frame->Picture2->y(), toPixels(-3000));
        // A resize brings the page back to its top.
        sub->resize(880, 620);
        QCoreApplication::processEvents();
        QCOMPARE(frame->VScroll1->value(), 0);
        QCOMPARE(frame->Picture2->y(), 0);

        // A viewport as tall as the page hides the scroll bar.
        sub->resize(900, toPixels(16441 + 450 + 45) + (sub->height() - frame->height()) + 5);
        QCoreApplication::processEvents();
        QVERIFY(toTwips(frame->Picture1->height()) >= 16441);
        QVERIFY(!frame->VScroll1->isVisible());
        QCOMPARE(frame->Picture2->y(), 0);

        // Smaller than the viewport's place (minimised): nothing fails.
        frame->resize(10, 10);
        QCOMPARE(frame->Picture1->height(), 0);
    }

    void secondPreviewClearsTheFirst()
    {
        auto* issue = Screens::show<IssueBrowser>();
        issue->preview(QStringLiteral("票据领用清单"));
        frm打印预览* frame = Screens::existing<frm打印预览>();
        QCOMPARE(frame->Picture2->texts(), QStringList{QStringLiteral("票据领用清单")});
        const QImage first = frame->Picture2->image();

        auto* writeOff = Screens::show<WriteOffBrowser>();
        writeOff->preview(QStringLiteral("票据核销记录"));
        QCOMPARE(Screens::existing<frm打印预览>(), frame);
        QCOMPARE(frame->Picture2->texts(), QStringList{QStringLiteral("票据核销记录")});
        QVERIFY(frame->Picture2->image() != first);

        // Drawing the first slip again gives exactly the first page.
        issue->preview(QStringLiteral("票据领用清单"));
        QCOMPARE(frame->Picture2->image(), first);
    }

    void printReachesTheLastOwner()
    {
        auto* issue = Screens::show<IssueBrowser>();
        auto* writeOff = Screens::show<WriteOffBrowser>();
        issue->preview(QStringLiteral("领用"));
        writeOff->preview(QStringLiteral("核销"));
        frm打印预览* frame = Screens::existing<frm打印预览>();
        frame->updatePrintButton();
        QVERIFY(frame->button(QStringLiteral("打印"))->isEnabled());
        press(frame, QStringLiteral("打印"));
        QCOMPARE(writeOff->prints, 1);
        QCOMPARE(issue->prints, 0);
        QCOMPARE(rec->documents().size(), size_t(1));
        QCOMPARE(Draw::Recorder::texts(rec->documents()[0].pages[0]), QStringList{QStringLiteral("票据核销记录")});
        // The frame stays open.
        QCOMPARE(Screens::existing<frm打印预览>(), frame);

        // Back to the issue browser's slip.
        issue->preview(QStringLiteral("领用"));
        frame->updatePrintButton();
        press(frame, QStringLiteral("打印"));
        QCOMPARE(issue->prints, 1);
        QCOMPARE(writeOff->prints, 1);
        QVERIFY(Dialogs::shown().empty());
    }

    void printIsDisabledWhenTheOwnerIsGone()
    {
        auto* issue = Screens::show<IssueBrowser>();
        issue->preview(QStringLiteral("领用"));
        frm打印预览* frame = Screens::existing<frm打印预览>();
        frame->updatePrintButton();
        QVERIFY(frame->button(QStringLiteral("打印"))->isEnabled());

        // Closed, its window not yet gone: the button still looks usable,
        // and pressing it says why nothing is printed.
        Screens::unload(issue);
        press(frame, QStringLiteral("打印"));
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QVERIFY(!frame->button(QStringLiteral("打印"))->isEnabled());
        QVERIFY(rec->documents().empty());

        // Once the window is gone the button is disabled by itself.
        auto* writeOff = Screens::show<WriteOffBrowser>();
        writeOff->preview(QStringLiteral("核销"));
        frame->updatePrintButton();
        QVERIFY(frame->button(QStringLiteral("打印"))->isEnabled());
        Screens::unload(writeOff);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frame->button(QStringLiteral("打印"))->isEnabled());

        // An unknown tag: nothing to call and nothing to say.
        Dialogs::clearShown();
        frame->Tag = QStringLiteral("别的");
        frame->Toolbar1_ButtonClick(QStringLiteral("打印"));
        QVERIFY(Dialogs::shown().empty());
    }

    void printShowsTheOwnersError()
    {
        auto* writeOff = Screens::show<WriteOffBrowser>();
        writeOff->fail = true;
        writeOff->preview(QStringLiteral("核销"));
        frm打印预览* frame = Screens::existing<frm打印预览>();
        frame->updatePrintButton();
        press(frame, QStringLiteral("打印"));
        QCOMPARE(writeOff->prints, 1);
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QVERIFY(Dialogs::shown()[0].prompt.contains(QStringLiteral("打印机脱机")));
        QCOMPARE(Dialogs::shown()[0].title, Platform::exeBaseName());
        // The half-drawn document is abandoned.
        QVERIFY(!rec->documentOpen());
        QVERIFY(rec->documents().at(0).killed);
        QCOMPARE(Screens::existing<frm打印预览>(), frame);
    }

    // By keys alone: Tab reaches 打印 and 关闭 on the toolbar, Enter presses
    // them.
    void printByKeys()
    {
        area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(area.get()));
        auto* writeOff = Screens::show<WriteOffBrowser>();
        writeOff->preview(QStringLiteral("核销"));
        frm打印预览* frame = Screens::existing<frm打印预览>();
        frame->updatePrintButton();
        auto focus = [frame] { return QApplication::focusWidget() ? QApplication::focusWidget() : frame; };
        auto tabTo = [&](QWidget* target) {
            for (int i = 0; i < 10 && focus() != target; ++i)
                QTest::keyClick(focus(), Qt::Key_Tab);
            return focus() == target;
        };
        QWidget* print = frame->Toolbar1->widgetForAction(frame->button(QStringLiteral("打印")));
        QVERIFY(tabTo(print));
        QTest::keyClick(print, Qt::Key_Return);
        QCOMPARE(writeOff->prints, 1);
        QCOMPARE(rec->documents().size(), size_t(1));

        QWidget* close = frame->Toolbar1->widgetForAction(frame->button(QStringLiteral("CLOSE")));
        QVERIFY(tabTo(close));
        QTest::keyClick(close, Qt::Key_Return);
        QVERIFY(!Screens::existing<frm打印预览>());
    }

    void closeUnloadsAndTheNextPreviewStartsBlank()
    {
        auto* issue = Screens::show<IssueBrowser>();
        issue->preview(QStringLiteral("领用"));
        frm打印预览* frame = Screens::existing<frm打印预览>();
        frame->FontSize = 10.5;
        press(frame, QStringLiteral("CLOSE"));
        QCOMPARE(Screens::existing<frm打印预览>(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        frm打印预览* again = frm打印预览::BeginPreview();
        QVERIFY(again->Picture2->ops().empty());
        QVERIFY(again->Tag.isEmpty());
        QCOMPARE(again->FontName, QStringLiteral("宋体"));
        QCOMPARE(again->FontSize, 9.0);
        QCOMPARE(again->TextHeight(QStringLiteral("的")), Draw::lineHeightTwips({QStringLiteral("宋体"), 9, false}));
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
