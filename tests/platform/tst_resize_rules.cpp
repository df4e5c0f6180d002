// A screen's resize rules: docking to the bottom, stretching and pinning to
// the right and bottom edges, the guards, and the order of the rules.

#include "platform/Forms.h"
#include "platform/ResizeRules.h"

#include <QLabel>
#include <QtTest>

using namespace Forms;

namespace {

// A screen 10000 x 6000 twips (667 x 400 px) with a bar of 330 twips.
struct Screen {
    QWidget form;
    QWidget* bar = new QWidget(&form);
    QWidget* buttons = new QWidget(&form);
    QWidget* grid = new QWidget(&form);
    QWidget* frame = new QWidget(&form);
    QWidget* exit = new QWidget(&form);
    Screen()
    {
        place(bar, 0, 0, 1000, 330);
        place(buttons, 0, 0, 1000, 540);
        place(grid, 300, 780, 1995, 1995);
        place(frame, 120, 3000, 3990, 1500);
        place(exit, 100, 60, 1005, 375);
    }
    void resizeTwips(int w, int h) { form.resize(Platform::toPixels(w), Platform::toPixels(h)); }
};

} // namespace

class TestResizeRules : public QObject {
    Q_OBJECT

private slots:
    // Docked controls stack up from the bottom at full width; the rest
    // follow the edges, each from its own present place.
    void docksStretchesAndPins()
    {
        Screen s;
        auto& rules = resizeRules(&s.form);
        QCOMPARE(&resizeRules(&s.form), &rules);
        rules.dockBottom(s.bar);
        rules.dockBottom(s.buttons);
        rules.control(s.frame).pinBottom(45).stretchRight(45);
        rules.control(s.grid).stretchRight(45).stretchDown(30, s.frame);
        rules.control(s.exit).pinRight(120);
        s.resizeTwips(12000, 9000);
        s.form.show();
        QCOMPARE(twipsRect(s.bar), QRect(0, 9000 - 330, 12000, 330));
        QCOMPARE(twipsRect(s.buttons), QRect(0, 9000 - 330 - 540, 12000, 540));
        // 9000 - 870 - 1500 - 45 = 6585, at whole pixels: 6585.
        QCOMPARE(twipsRect(s.frame), QRect(120, 6585, 12000 - 120 - 45, 1500));
        QCOMPARE(twipsRect(s.grid), QRect(300, 780, 12000 - 300 - 45, 6585 - 30 - 780));
        QCOMPARE(twipsRect(s.exit), QRect(12000 - 1005 - 120, 60, 1005, 375));

        // Every resize applies them again.
        s.resizeTwips(9000, 6000);
        QCOMPARE(twipsRect(s.bar), QRect(0, 6000 - 330, 9000, 330));
        QCOMPARE(twipsRect(s.grid).width(), 9000 - 300 - 45);
    }

    // An unplaced bar docks at its preferred height; a given height wins.
    void dockHeights()
    {
        QWidget form;
        auto* unplaced = new QLabel(QStringLiteral("操作员"), &form);
        auto* given = new QWidget(&form);
        resizeRules(&form).dockBottom(unplaced);
        resizeRules(&form).dockBottom(given, 315);
        form.resize(400, 300);
        resizeRules(&form).apply();
        const int hint = unplaced->sizeHint().height();
        QVERIFY(hint > 0);
        QCOMPARE(unplaced->geometry(), QRect(0, 300 - hint, 400, hint));
        QCOMPARE(given->geometry(), QRect(0, 300 - hint - 21, 400, 21));
    }

    // What happens when a computed measure is zero or less, for each guard:
    // the grid would get a negative height in a screen 1500 twips high
    // (which a widget takes as 0).
    void guards_data()
    {
        QTest::addColumn<int>("guard");
        QTest::addColumn<QRect>("grid");
        QTest::addColumn<bool>("laterRuleRan");
        const QRect before(300, 780, 1995, 1995);
        QTest::newRow("always") << int(ResizeRules::Guard::Always) << QRect(300, 780, 12000 - 345, 0) << true;
        QTest::newRow("when usable") << int(ResizeRules::Guard::WhenUsable) << before << true;
        QTest::newRow("each when usable")
            << int(ResizeRules::Guard::EachWhenUsable) << QRect(300, 780, 12000 - 345, 1995) << true;
        QTest::newRow("else stop") << int(ResizeRules::Guard::ElseStop) << before << false;
    }
    void guards()
    {
        QFETCH(int, guard);
        QFETCH(QRect, grid);
        QFETCH(bool, laterRuleRan);
        Screen s;
        auto& rules = resizeRules(&s.form);
        rules.control(s.grid).stretchRight(45).stretchDown(900).guarded(ResizeRules::Guard(guard));
        bool ran = false;
        rules.then([&] { ran = true; });
        s.resizeTwips(12000, 1500);
        rules.apply();
        QCOMPARE(twipsRect(s.grid), grid);
        QCOMPARE(ran, laterRuleRan);
    }

    // atLeast keeps a measure from going below its least size, and a
    // centred control never goes left of the edge.
    void leastSizesAndCentring()
    {
        Screen s;
        auto& rules = resizeRules(&s.form);
        rules.control(s.grid).stretchRight(45).stretchDown(0).atLeast(300, 300);
        rules.control(s.frame).centreAcross();
        s.resizeTwips(1500, 900);
        rules.apply();
        QCOMPARE(twipsRect(s.grid), QRect(300, 780, 1500 - 345, 300));
        QCOMPARE(twipsRect(s.frame).x(), 0);
        s.resizeTwips(6000, 900);
        rules.apply();
        QCOMPARE(twipsRect(s.frame).x(), 1005);
    }

    // A control inside a panel follows the panel's edges as the panel's
    // rule left them; below the least size nothing moves, steps included.
    void parentEdgesAndLeastSize()
    {
        Screen s;
        auto* panel = new QWidget(&s.form);
        auto* list = new QWidget(panel);
        auto* close = new QWidget(panel);
        place(panel, 600, 300, 3000, 3000);
        place(list, 120, 420, 1000, 1000);
        place(close, 0, 30, 270, 270);
        auto& rules = resizeRules(&s.form);
        rules.onlyFrom(4000, 3000);
        rules.dockBottom(s.bar);
        rules.control(panel).stretchRight(60).stretchDown(45);
        rules.control(list).inParent().stretchRight(45).stretchDown(45);
        rules.control(close).inParent().pinRight(45).pinBottom(0, list);
        int steps = 0;
        rules.then([&] { ++steps; });
        s.resizeTwips(12000, 9000);
        rules.apply();
        // The panel: 12000 - 600 - 60 wide, 9000 - 330 - 45 - 300 high.
        QCOMPARE(twipsRect(panel), QRect(600, 300, 11340, 8325));
        QCOMPARE(twipsRect(list), QRect(120, 420, 11340 - 120 - 45, 8325 - 420 - 45));
        QCOMPARE(twipsRect(close), QRect(11340 - 270 - 45, 150, 270, 270));
        QCOMPARE(steps, 1);

        s.resizeTwips(3990, 9000);
        rules.apply();
        s.resizeTwips(12000, 2985);
        rules.apply();
        QCOMPARE(twipsRect(panel), QRect(600, 300, 11340, 8325));
        QCOMPARE(twipsRect(s.bar), QRect(0, 9000 - 330, 12000, 330));
        QCOMPARE(steps, 1);
    }

    // The steps run in the order declared, between the rules.
    void stepsRunInTheirTurn()
    {
        Screen s;
        auto& rules = resizeRules(&s.form);
        rules.dockBottom(s.bar);
        int barTopSeen = -1;
        rules.then([&] { barTopSeen = twipsRect(s.bar).y(); });
        s.resizeTwips(3000, 3000);
        rules.apply();
        QCOMPARE(barTopSeen, 3000 - 330);
    }
};

QTEST_MAIN(TestResizeRules)
#include "tst_resize_rules.moc"
