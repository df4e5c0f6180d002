// Mouse-wheel scrolling of hooked grids, and the column fitting of grids.

#include "platform/grid/FlexGrid.h"
#include "shell/Helpers.h"
#include "shell/WheelScroll.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// A grid of `rows` rows (one fixed) of 20 px, with `room` pixels for the
// scrollable rows.
std::unique_ptr<FlexGrid> makeGrid(int rows, int room, QWidget* parent = nullptr)
{
    // Parentless by default; the returned unique_ptr owns the grid unless a parent is passed.
    auto g = std::make_unique<FlexGrid>(parent);
    g->setCols(2);
    g->setRows(rows);
    g->setFixedCols(0);
    // 300 twips per row is 20 px at 15 twips per pixel, the same factor autoColWidth uses.
    for (int r = 0; r < rows; ++r)
        g->setRowHeight(r, 300);
    // 1500 twips is 100 px per column, 200 px for both.
    g->setColWidth(0, 1500);
    g->setColWidth(1, 1500);
    // The height is one fixed 20 px row plus room plus 2 px, so room 100 shows five scrollable
    // rows and room 110 shows five and a half.
    g->resize(200 + 2 + 40, 20 + room + 2);
    return g;
}

// Sends a wheel turn to a window; true when something took it.
bool turn(QWidget* w, int angle, bool horizontal = false)
{
    // A negative angle turns toward the user; in a hooked grid that raises TopRow.
    QPoint delta = horizontal ? QPoint(angle, 0) : QPoint(0, angle);
    QWheelEvent e(QPointF(20, 30), QPointF(20, 30), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    // sendEvent delivers the event at once, so any hook has already acted when the accepted flag
    // is read.
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

// Counts wheel events that reach a parent form and accepts them, so a count of 0 shows that the
// grid took each turn first.
class WheelCounter : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* e) override
    {
        ++wheels;
        e->accept();
    }
};

} // namespace

class TestWheel : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function, so no test starts with a grid named by an earlier one that
    // may already be freed.
    void cleanup() { WYGL1::WheelGrid = nullptr; }

    void hookedWheelMovesOneRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("top");
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<int>("expected");
        // 20 rows, 5 in view: top rows 1 to 15.
        QTest::newRow("one notch toward the user") << 20 << 100 << 1 << QList<int>{-120} << 2;
        // One turn moves one row whatever its size, so -360 moves from 1 to 2, not to 4.
        QTest::newRow("three notches at once") << 20 << 100 << 1 << QList<int>{-360} << 2;
        QTest::newRow("two turns, two rows") << 20 << 100 << 1 << QList<int>{-120, -240} << 3;
        QTest::newRow("one notch away") << 20 << 100 << 7 << QList<int>{120} << 6;
        // Likewise, +480 moves up a single row, from 7 to 6.
        QTest::newRow("four notches away at once") << 20 << 100 << 7 << QList<int>{480} << 6;
        // Three scrollable rows fit in five, so there is nothing to scroll and the top stays at 1.
        QTest::newRow("all rows in view") << 4 << 100 << 1 << QList<int>{-120} << 1;
        QTest::newRow("away at the first scrollable row") << 20 << 100 << 1 << QList<int>{120} << 1;
        QTest::newRow("toward the user at the end") << 20 << 100 << 15 << QList<int>{-120} << 15;
        // Six scrollable rows in room for five and a half: only the last
        // one is cut, and one notch brings it fully into view.
        QTest::newRow("only the last row cut") << 7 << 110 << 1 << QList<int>{-120} << 2;
        // Parts of a notch add up: -40 and -40 make only 80 of the 120 needed.
        QTest::newRow("fine turns short of a notch") << 20 << 100 << 1 << QList<int>{-40, -40} << 1;
        QTest::newRow("fine turns make a notch") << 20 << 100 << 1 << QList<int>{-40, -40, -40} << 2;
        // -60 four times makes -240, two full notches, so the top moves two rows, from 1 to 3.
        QTest::newRow("fine turns make two notches") << 20 << 100 << 1 << QList<int>{-60, -60, -60, -60} << 3;
        // -80 followed by +40 turns back, so the pending part is dropped; the last -80 starts
        // again from zero and never reaches a notch, so the top stays at 5.
        QTest::newRow("turning back drops the part") << 20 << 100 << 5 << QList<int>{-80, 40, -80} << 5;
        // Four turns of +30 make one notch away, so the top moves up from 5 to 4.
        QTest::newRow("fine turns away") << 20 << 100 << 5 << QList<int>{30, 30, 30, 30} << 4;
        // The -120 moves one row and drops the pending -60, so the last -60 starts afresh and the
        // top ends at 2, not 3.
        QTest::newRow("a notch after a part") << 20 << 100 << 1 << QList<int>{-60, -120, -60} << 2;
    }

    void hookedWheelMovesOneRow()
    {
        QFETCH(int, rows);
        QFETCH(int, room);
        QFETCH(int, top);
        QFETCH(QList<int>, turns);
        QFETCH(int, expected);
        auto g = makeGrid(rows, room);
        g->setTopRow(top);
        // Confirms that setTopRow took effect before the hook is installed.
        QCOMPARE(g->TopRow(), top);
        // The hook is installed on the window, and WheelGrid names the grid that scrolls; both
        // must be set.
        WYGL1::HookWheel(g->hWnd());
        WYGL1::WheelGrid = g.get();
        for (int angle : turns)
            QVERIFY(turn(g->hWnd(), angle));
        QCOMPARE(g->TopRow(), expected);
        if (QByteArray(QTest::currentDataTag()) == "only the last row cut")
            QVERIFY(g->RowIsVisible(rows - 1));
        WYGL1::UnhookWheel(g->hWnd());
    }

    void otherEventsPassUnchanged()
    {
        auto g = makeGrid(20, 100);
        for (int r = 0; r < 20; ++r)
            g->setTextMatrix(r, 0, QString::number(r));
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        WYGL1::HookWheel(g->hWnd());
        WYGL1::WheelGrid = g.get();
        int clicks = 0;
        // Counts only mouseUp signals whose button code is 1, the left button.
        QObject::connect(g.get(), &FlexGrid::mouseUp, [&](int button) { clicks += button == 1 ? 1 : 0; });
        // The 1 px offset, the 20 px fixed row and two 20 px data rows put y 10 px into row 3.
        QTest::mouseClick(g.get(), Qt::LeftButton, {}, QPoint(50, 1 + 20 + 2 * 20 + 10));
        QCOMPARE(g->Row(), 3);
        QCOMPARE(clicks, 1);
        QTest::keyClick(g.get(), Qt::Key_Down);
        QCOMPARE(g->Row(), 4);
        QImage img(g->size(), QImage::Format_ARGB32);
        // Rendering while hooked shows that painting still works.
        g->render(&img);
        // A sideways turn is not the hook's: WheelProc leaves it to the grid.
        QWheelEvent sideways(QPointF(20, 30), QPointF(20, 30), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
        // WheelProc returns false for events it does not take, leaving them to the window.
        QVERIFY(!WYGL1::WheelProc(g->hWnd(), &sideways));
        QEvent other(QEvent::Enter);
        QVERIFY(!WYGL1::WheelProc(g->hWnd(), &other));
        WYGL1::UnhookWheel(g->hWnd());
    }

    void withoutTheHookTheGridScrollsItsOwnWay()
    {
        auto g = makeGrid(40, 100);
        // Without the hook, one notch scrolls the grid by the application's wheelScrollLines rows,
        // which is the baseline for the checks below.
        int lines = QApplication::wheelScrollLines();
        QVERIFY(turn(g->hWnd(), -120));
        QCOMPARE(g->TopRow(), 1 + lines);

        // Hooked twice, unhooked once: unhooked.
        WYGL1::HookWheel(g->hWnd());
        // A second HookWheel on the same window does not stack, so one UnhookWheel undoes both.
        WYGL1::HookWheel(g->hWnd());
        WYGL1::WheelGrid = g.get();
        QVERIFY(WYGL1::isHooked(g->hWnd()));
        turn(g->hWnd(), -120);
        // While hooked, the notch moves exactly one row on top of the earlier scroll.
        QCOMPARE(g->TopRow(), 2 + lines);
        WYGL1::UnhookWheel(g->hWnd());
        QVERIFY(!WYGL1::isHooked(g->hWnd()));
        turn(g->hWnd(), -120);
        QCOMPARE(g->TopRow(), 2 + 2 * lines);

        // Unhooking a window that was never hooked changes nothing.
        auto other = makeGrid(40, 100);
        // Never hooked, so the turn below scrolls by the usual wheelScrollLines rows.
        WYGL1::UnhookWheel(other->hWnd());
        turn(other->hWnd(), -120);
        QCOMPARE(other->TopRow(), 1 + lines);
    }

    void theNamedGridScrolls()
    {
        auto a = makeGrid(40, 100);
        auto b = makeGrid(40, 100);
        WYGL1::HookWheel(a->hWnd());
        WYGL1::WheelGrid = b.get();
        // The turn is sent to a's window, but the hook scrolls the named grid b; a stays put.
        turn(a->hWnd(), -120);
        QCOMPARE(a->TopRow(), 1);
        QCOMPARE(b->TopRow(), 2);

        // With no grid named (or the named one gone) the window keeps its own
        // wheel.
        b.reset();
        QVERIFY(!WYGL1::WheelGrid);
        turn(a->hWnd(), -120);
        // With WheelGrid null, the hooked window falls back to its own wheel handling.
        QCOMPARE(a->TopRow(), 1 + QApplication::wheelScrollLines());
        WYGL1::UnhookWheel(a->hWnd());
    }

    void aTakenTurnGoesNoFurther()
    {
        WheelCounter form;
        auto g = makeGrid(40, 100, &form);
        WYGL1::HookWheel(g->hWnd());
        WYGL1::WheelGrid = g.get();
        // A full notch moves to row 2, and the -30 that follows only starts a part; neither turn
        // reaches the form.
        turn(g->hWnd(), -120);
        turn(g->hWnd(), -30);
        QCOMPARE(form.wheels, 0);
        // A turn over the grid's scroll bar is the grid's turn too.
        QScrollBar* bar = nullptr;
        // Only the grid's direct vertical scroll bar counts, not bars nested in other children.
        for (QScrollBar* b : g->findChildren<QScrollBar*>())
            if (b->parentWidget() == g.get() && b->orientation() == Qt::Vertical)
                bar = b;
        QVERIFY(bar);
        turn(bar, -120);
        // The notch on the bar moves one row and drops the pending -30, so the top goes from 2 to
        // 3.
        QCOMPARE(g->TopRow(), 3);
        QCOMPARE(form.wheels, 0);
        WYGL1::UnhookWheel(g->hWnd());
    }

    void words_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<int>("hi");
        QTest::addColumn<int>("lo");
        // HiWord takes the upper 16 bits as a signed value and LoWord the lower 16 as unsigned, so
        // 0xFF88 reads -120 and 0xFFFF reads -1 high but 65535 low.
        QTest::newRow("notch away") << quint32(0x00780000) << 120 << 0;
        QTest::newRow("notch toward the user, key state") << quint32(0xFF880008) << -120 << 8;
        QTest::newRow("all ones") << quint32(0xFFFFFFFF) << -1 << 65535;
        QTest::newRow("zero") << quint32(0) << 0 << 0;
    }

    void words()
    {
        QFETCH(quint32, value);
        QFETCH(int, hi);
        QFETCH(int, lo);
        QCOMPARE(int(WYGL1::HiWord(value)), hi);
        QCOMPARE(int(WYGL1::LoWord(value)), lo);
    }

    void autoColWidth_data()
    {
        // One column: its texts from the fixed row down, its fixed alignment,
        // its width before; the text whose width (+ 90 twips) it gets, or
        // none when it keeps its width.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("fixedAlign");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("widest");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("header widest") << QStringList{"报销单据编号", "1", "22"} << 4 << 500 << "报销单据编号" << false;
        QTest::newRow("data widest") << QStringList{"金额", "123456.78", "9.5"} << 1 << 3000 << "123456.78" << false;
        // Empty texts measure 0 px, so the column shrinks from 1200 to just the 90-twip allowance.
        QTest::newRow("only empty texts: 90 twips") << QStringList{"", ""} << 4 << 1200 << "" << false;
        // Alignment 9 keeps the width however long the texts are.
        QTest::newRow("general header alignment keeps the width")
            << QStringList{"很长很长的一段文字", "x"} << 9 << 700 << "" << true;
        // A column at width 0 is still measured and widened.
        QTest::newRow("a hidden column is measured") << QStringList{"ID", "100234"} << 4 << 0 << "100234" << false;
        // With no rows there is nothing to measure and the width stays.
        QTest::newRow("no rows keeps the width") << QStringList{} << 4 << 800 << "" << true;
    }

    void autoColWidth()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, fixedAlign);
        QFETCH(int, before);
        QFETCH(QString, widest);
        QFETCH(bool, keeps);
        QWidget form;
        // The form's 16 px font is the one measured, not the grid's 40 px font.
        QFont formFont = form.font();
        formFont.setPixelSize(16);
        form.setFont(formFont);
        FlexGrid grid;
        // The grid's own font plays no part.
        QFont gridFont = grid.font();
        gridFont.setPixelSize(40);
        grid.setGridFont(gridFont);
        grid.setCols(2);
        grid.setFixedCols(0);
        grid.setRows(int(texts.size()));
        for (int r = 0; r < texts.size(); ++r)
            grid.setTextMatrix(r, 0, texts[r]);
        grid.setFixedAlignment(0, fixedAlign);
        grid.setColWidth(0, before);
        // Column 1 gets flexAlignGeneral and must keep its 1111 twips, showing that only column 0
        // is fitted.
        grid.setFixedAlignment(1, flexAlignGeneral);
        grid.setColWidth(1, 1111);

        Connection::AutoColWidth(grid, &form);

        // Pixels become twips at 15 each, plus 90, rounded to the nearest: a 100 px text gives
        // 1590.
        int expected = keeps ? before : int(std::lround(QFontMetricsF(formFont).horizontalAdvance(widest) * 15 + 90));
        QCOMPARE(grid.ColWidth(0), expected);
        QCOMPARE(grid.ColWidth(1), 1111);
    }

    void stretch_data()
    {
        // Widths before, grid width in pixels, the stretched range and margin;
        // widths after.
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("gridPixels");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("margin");
        QTest::addColumn<QList<int>>("after");
        // (6000 - 500) / 3 - 40 = 1793.33
        QTest::newRow("all but the first")
            << QList<int>{500, 1000, 1000, 1000} << 400 << 1 << 3 << 40 << QList<int>{500, 1793, 1793, 1793};
        // (6000 - 999) / 2 - 40 = 2460.5; (6000 - 997) / 2 - 40 = 2461.5
        QTest::newRow("half down to even")
            << QList<int>{999, 100, 100} << 400 << 1 << 2 << 40 << QList<int>{999, 2460, 2460};
        QTest::newRow("half up to even") << QList<int>{997, 100, 100} << 400 << 1 << 2 << 40
                                         << QList<int>{997, 2462, 2462};
        // Columns on both sides keep their widths: (6000 - 300 - 200 - 0) / 2 - 200
        QTest::newRow("inner range") << QList<int>{300, 100, 100, 0, 200} << 400 << 1 << 2 << 200
                                     << QList<int>{300, 2550, 2550, 0, 200};
        // The columns already fill 6000 twips, so they keep their widths instead of shrinking to
        // (6000 - 3000) / 2 - 40 = 1460.
        QTest::newRow("a grid no wider than its columns keeps them")
            << QList<int>{3000, 1500, 1500} << 400 << 1 << 2 << 40 << QList<int>{3000, 1500, 1500};
        // first 2 above last 1 makes an empty range.
        QTest::newRow("an empty range changes nothing")
            << QList<int>{500, 500} << 400 << 2 << 1 << 40 << QList<int>{500, 500};
    }

    void stretch()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, gridPixels);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, margin);
        QFETCH(QList<int>, after);
        FlexGrid grid;
        grid.setCols(int(before.size()));
        grid.setRows(1);
        for (int c = 0; c < before.size(); ++c)
            grid.setColWidth(c, before[c]);
        // 400 px is 6000 twips, the total the stretched columns share.
        grid.resize(gridPixels, 200);

        // Each column from first to last gets an equal share of the grid width left after the
        // other columns, minus margin, rounded half to even.
        Connection::调整列宽(grid, first, last, margin);

        QList<int> widths;
        for (int c = 0; c < grid.Cols(); ++c)
            widths << grid.ColWidth(c);
        QCOMPARE(widths, after);
    }
};

QTEST_MAIN(TestWheel)
#include "tst_wheel.moc"
