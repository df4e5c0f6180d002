// The login status bar: its panels as each kind of screen has them, the
// signed-in user's panels, the clock panels and the room the panels take.

#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"

#include <QDate>
#include <QLabel>
#include <QtTest>

using namespace Shell;

// Registers StatusBarLook as a metatype so QTest::addColumn and QFETCH can carry a whole look as
// one data column.
Q_DECLARE_METATYPE(Shell::StatusBarLook)

class TestStatusBar : public QObject {
    Q_OBJECT

private slots:
    // The short date the panels and the lists show, with the time of day
    // when there is one.
    void shortDates()
    {
        // Month and day are written without leading zeros, so 3 May reads 2024/5/3, not
        // 2024/05/03.
        QCOMPARE(shortDate(QDate(2024, 5, 3)), QStringLiteral("2024/5/3"));
        QCOMPARE(shortDate(QDate(2024, 12, 31)), QStringLiteral("2024/12/31"));
        // A year below 1000 is padded to four digits while month and day stay unpadded.
        QCOMPARE(shortDate(QDate(812, 1, 9)), QStringLiteral("0812/1/9"));
        // An invalid date gives an empty string, not a partial one.
        QCOMPARE(shortDate(QDate()), QString());
        // A time of exactly midnight is dropped, so a date-time at 0:00 reads the same as a bare
        // date.
        QCOMPARE(shortDateTime(QDateTime(QDate(2024, 5, 3), QTime(0, 0))), QStringLiteral("2024/5/3"));
        // The hour stays unpadded, but minutes and seconds take two digits: 9:05:07.
        QCOMPARE(shortDateTime(QDateTime(QDate(2024, 5, 3), QTime(9, 5, 7))), QStringLiteral("2024/5/3 9:05:07"));
        QCOMPARE(shortDateTime(QDateTime(QDate(2024, 11, 23), QTime(23, 59, 59))),
                 QStringLiteral("2024/11/23 23:59:59"));
        QCOMPARE(shortDateTime(QDateTime()), QString());
    }

    // Each row gives a look, the expected texts of panels 1 onward, the object name of the first
    // label and its QFrame shape; panels not listed are not checked.
    void panelsOfEachLook_data()
    {
        QTest::addColumn<StatusBarLook>("look");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<int>("shape");
        // Computed once, before the rows are built, because the clock panel of the first row shows
        // the current date.
        const QString today = shortDate(QDate::currentDate());
        // With a running clock, panel 8 (the clockPanel) holds today's short date; the time in
        // panel 9 is left out here and checked by runningClockKeepsTheTime.
        QTest::newRow("nine panels, clock running")
            << StatusBarLook{.panels = 9,
                             .frame = PanelFrame::Sunken,
                             .stretchPanel = 7,
                             .clockPanel = 8,
                             .clock = Clock::Running,
                             .minimumWidth = 60,
                             .stretchMinimumWidth = 200}
            << QStringList{"操作员", "", "部门", "", "岗位", "", "", today} << "Panel1" << int(QFrame::Panel);
        QTest::newRow("seven panels, progress last")
            << StatusBarLook{.panels = 7, .frame = PanelFrame::Sunken, .stretchPanel = 7}
            << QStringList{"操作员", "", "部门", "", "岗位", "", ""} << "Panel1" << int(QFrame::Panel);
        // Clock::AtStart writes the date as yyyy-MM-dd, not as a short date, and qualifiedNames
        // prefixes each label with the bar's name, so the first label is Bar.Panel1.
        QTest::newRow("eight panels, date at start")
            << StatusBarLook{.panels = 8, .clockPanel = 7, .clock = Clock::AtStart, .qualifiedNames = true}
            << QStringList{"操作员", "", "部门", "", "岗位", "", QDate::currentDate().toString("yyyy-MM-dd")}
            << "Bar.Panel1" << int(QFrame::NoFrame);
        // captionEnd is appended to each caption panel, so 操作员 reads 操作员:, while the value panels
        // stay empty.
        QTest::newRow("print screens") << StatusBarLook{.captionEnd = ":", .qualifiedNames = true}
                                       << QStringList{"操作员:", "", "部门:", "", "岗位:", ""} << "Bar.Panel1"
                                       << int(QFrame::NoFrame);
        QTest::newRow("styled, six panels")
            << StatusBarLook{.frame = PanelFrame::Styled, .stretchPanel = 6}
            << QStringList{"操作员", "", "部门", "", "岗位", ""} << "Panel1" << int(QFrame::StyledPanel);
    }
    // Panels are numbered from 1, so text n is texts[n - 1]; the first label's minimum width must
    // match the look's minimumWidth (60 in the first row).
    void panelsOfEachLook()
    {
        QFETCH(StatusBarLook, look);
        QFETCH(QStringList, texts);
        QFETCH(QString, firstName);
        QFETCH(int, shape);
        QWidget form;
        LoginStatusBar bar(&form, QStringLiteral("Bar"), look);
        QCOMPARE(bar.objectName(), QStringLiteral("Bar"));
        QVERIFY(!bar.isSizeGripEnabled());
        QCOMPARE(bar.panelCount(), look.panels);
        for (int n = 1; n <= texts.size(); ++n)
            QCOMPARE(bar.panelText(n), texts[n - 1]);
        auto* first = bar.findChild<QLabel*>(firstName);
        QVERIFY(first);
        QCOMPARE(int(first->frameShape()), shape);
        QCOMPARE(first->minimumWidth(), look.minimumWidth);
    }

    void showsTheSignedInUser()
    {
        // These globals are set and never restored, so later tests in the same process see them
        // too.
        Module1::LoginUserName = QStringLiteral("张三");
        Module1::LoginDeptName = QStringLiteral("财务部");
        Module1::LoginPostName = QStringLiteral("出纳");
        QWidget form;
        LoginStatusBar bar(&form, QStringLiteral("StatusBar2"));
        // Construction alone leaves the value panel empty; only showLogin fills in the user.
        QCOMPARE(bar.panelText(2), QString());
        // showLogin copies the three globals into the value panels 2, 4 and 6, each beside its
        // caption.
        bar.showLogin();
        QCOMPARE(bar.panelText(2), QStringLiteral("张三"));
        QCOMPARE(bar.panelText(4), QStringLiteral("财务部"));
        QCOMPARE(bar.panelText(6), QStringLiteral("出纳"));
    }

    void runningClockKeepsTheTime()
    {
        QWidget form;
        LoginStatusBar bar(&form, QStringLiteral("StatusBar2"),
                           {.panels = 9, .clockPanel = 8, .clock = Clock::Running});
        const QString time = bar.panelText(9);
        QVERIFY(QTime::fromString(time, QStringLiteral("H:mm:ss")).isValid());
        // The clock text is checked again for up to 2.5 s, so an update once a second must change
        // it within that time.
        QTRY_VERIFY_WITH_TIMEOUT(bar.panelText(9) != time, 2500);
    }

    // Panels out of range read empty and take no text.
    void panelsOutOfRange()
    {
        QWidget form;
        LoginStatusBar bar(&form, QStringLiteral("StatusBar1"), {.panels = 7});
        // Panel 7 is the last valid index of a seven-panel bar.
        bar.setPanelText(7, QStringLiteral("统计完成！ "));
        QCOMPARE(bar.panelText(7), QStringLiteral("统计完成！ "));
        // Index 8 (one past the end) and index 0 (below the 1-based start) are ignored without
        // error.
        bar.setPanelText(8, QStringLiteral("x"));
        bar.setPanelText(0, QStringLiteral("x"));
        QCOMPARE(bar.panelText(8), QString());
        QCOMPARE(bar.panelText(0), QString());
    }

    // The stretching panel takes the room left: one panel, or each value
    // panel alike.
    void stretchingPanels()
    {
        QWidget form;
        form.resize(900, 300);
        LoginStatusBar one(&form, QStringLiteral("One"), {.panels = 7, .stretchPanel = 7});
        LoginStatusBar shared(&form, QStringLiteral("Shared"), {.panels = 6});
        // Both bars get the same 900 px width so their layouts share out the same room.
        for (QStatusBar* b : {static_cast<QStatusBar*>(&one), static_cast<QStatusBar*>(&shared)})
            b->setGeometry(0, 0, 900, 22);
        form.show();
        // Label widths are only real once the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto width = [](QStatusBar& b, int n) {
            return b.findChild<QLabel*>(QStringLiteral("Panel%1").arg(n))->width();
        };
        // With stretchPanel 7, panel 7 takes most of the 900 px and the other panels stay narrow.
        QVERIFY(width(one, 7) > 500);
        QVERIFY(width(one, 2) < 100);
        // Without a stretch panel, the value panels share the room and may differ by one pixel;
        // the caption panels stay narrow.
        QVERIFY(width(shared, 2) > 150);
        QVERIFY(qAbs(width(shared, 2) - width(shared, 4)) <= 1);
        QVERIFY(width(shared, 1) < 100);
    }

    void plainBar()
    {
        QWidget form;
        // plainStatusBar gives a named bar with no panels and no size grip.
        QStatusBar* bar = plainStatusBar(&form, QStringLiteral("StatusBar1"));
        QCOMPARE(bar->objectName(), QStringLiteral("StatusBar1"));
        QVERIFY(!bar->isSizeGripEnabled());
        QVERIFY(bar->findChildren<QLabel*>().isEmpty());
    }
};

QTEST_MAIN(TestStatusBar)
#include "tst_status_bar.moc"
