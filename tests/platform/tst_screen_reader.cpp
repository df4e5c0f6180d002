// What a screen reader gets from the kit and the grid: tick cells checked
// or not with a Toggle action that ticks as Space does, the current cell
// announced on entering the grid and on moving in it, boxes named by their
// captions, no column number on a tree's hidden header, and a picture's
// texts in reading order.

#include "AccessibleCheck.h"
#include "platform/App.h"
#include "platform/Forms.h"
#include "platform/draw/PictureBox.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/TickColumn.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using Forms::TickColumn;

namespace {

// The events a screen reader would hear, while a case listens.
struct Heard {
    QObject* object;
    QAccessible::Event type;
    int child;
    bool checkedChanged;
};
std::vector<Heard>& heard()
{
    static std::vector<Heard> events;
    return events;
}
void listen(QAccessibleEvent* e)
{
    bool checked = false;
    if (e->type() == QAccessible::StateChanged)
        checked = static_cast<QAccessibleStateChangeEvent*>(e)->changedStates().checked;
    heard().push_back({e->object(), e->type(), e->child(), checked});
}

std::unique_ptr<FlexGrid> tickGrid(int fixedCols = 0)
{
    auto g = std::make_unique<FlexGrid>();
    g->setCols(3);
    g->setRows(5);
    g->setFixedRows(1);
    g->setFixedCols(fixedCols);
    for (int c = 0; c < 3; ++c)
        g->setColWidth(c, 900);
    return g;
}

QAccessibleInterface* cellOf(FlexGrid* g, int row, int col)
{
    return QAccessible::queryAccessibleInterface(g)->child(row * g->Cols() + col);
}

} // namespace

Q_DECLARE_METATYPE(Forms::TickColumn::Look)

class TestScreenReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Platform::setUpApplication();
        QAccessible::installUpdateHandler(listen);
        TestSupport::listenAsScreenReader(true);
    }
    void cleanupTestCase()
    {
        TestSupport::listenAsScreenReader(false);
        QAccessible::installUpdateHandler(nullptr);
    }
    void init() { heard().clear(); }

    // Every look: a ticked cell reads checked, an unticked one checkable
    // and not checked, the other columns neither; Toggle ticks the row as
    // Space does (through the screen's own handler), on the row it names.
    void tickCells_data()
    {
        QTest::addColumn<TickColumn::Look>("look");
        QTest::newRow("mark") << TickColumn::Look::Mark;
        QTest::newRow("text") << TickColumn::Look::Text;
        QTest::newRow("box") << TickColumn::Look::Box;
        QTest::newRow("printer") << TickColumn::Look::Printer;
    }
    void tickCells()
    {
        QFETCH(TickColumn::Look, look);
        auto g = tickGrid();
        TickColumn ticks(g.get(), 1, look);
        ticks.setAll(false);
        g->setTickColumns({1});
        int handled = 0;
        QObject::connect(g.get(), &FlexGrid::cellActivated, [&](int row, int) {
            ++handled;
            ticks.toggle(row);
        });
        ticks.setTicked(2, true);
        QAccessibleInterface* ticked = cellOf(g.get(), 2, 1);
        QAccessibleInterface* unticked = cellOf(g.get(), 3, 1);
        QVERIFY(ticked->state().checkable && ticked->state().checked);
        QVERIFY(unticked->state().checkable && !unticked->state().checked);
        QVERIFY(!cellOf(g.get(), 2, 0)->state().checkable);
        QVERIFY(!cellOf(g.get(), 2, 0)->actionInterface());
        QVERIFY(!cellOf(g.get(), 0, 1)->state().checkable);
        QAccessibleActionInterface* action = unticked->actionInterface();
        QVERIFY(action);
        QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
        QCOMPARE(action->keyBindingsForAction(QAccessibleActionInterface::toggleAction()), QStringList{"Space"});

        // The change is heard as the cell's checked state.
        heard().clear();
        g->setRow(1);
        action->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(handled, 1);
        QCOMPARE(g->Row(), 3);
        QVERIFY(ticks.isTicked(3));
        QVERIFY(unticked->state().checked);
        QVERIFY(std::any_of(heard().begin(), heard().end(), [&](const Heard& h) {
            return h.object == g.get() && h.type == QAccessible::StateChanged && h.checkedChanged &&
                   h.child == 3 * g->Cols() + 1;
        }));
        // Space on the row does the same.
        QTest::keyClick(g.get(), Qt::Key_Space);
        QCOMPARE(handled, 2);
        QVERIFY(!ticks.isTicked(3));
        QVERIFY(!unticked->state().checked);
        // The row's state is the cell's: read again, not kept.
        ticks.setAll(true);
        QVERIFY(unticked->state().checked);
    }

    // The "√" column of a write-off list stands among the fixed columns,
    // which the keys do not reach: its cell reads checked and its Toggle
    // gives Space to the row, which ticks it through the first scrolling
    // tick column.
    void fixedTickColumn()
    {
        auto g = tickGrid(1);
        TickColumn ticks(g.get(), 0, TickColumn::Look::Text);
        g->setTickColumns({0, 1});
        QObject::connect(g.get(), &FlexGrid::cellActivated, [&](int row, int) { ticks.toggle(row); });
        g->setRow(1);
        g->setCol(2);
        QAccessibleInterface* cell = cellOf(g.get(), 4, 0);
        QCOMPARE(cell->role(), QAccessible::RowHeader);
        QVERIFY(cell->state().checkable && !cell->state().checked);
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(ticks.isTicked(4));
        QVERIFY(cell->state().checked);
        QCOMPARE(cell->text(QAccessible::Name), Forms::TickText);
        // The current cell came back to the column the keys had.
        QCOMPARE(g->Row(), 4);
        QCOMPARE(g->Col(), 2);
    }

    // Tab into the grid announces its current cell once the grid took the
    // focus; Down announces the next; a grid without the focus is silent.
    void currentCellAnnounced()
    {
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* box = new QLineEdit(&w);
        auto* g = new FlexGrid(&w);
        layout->addWidget(box);
        layout->addWidget(g);
        g->setCols(3);
        g->setRows(6);
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setRow(2);
        g->setCol(1);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        box->setFocus();
        const auto focusOn = [&](int row, int col) {
            return std::count_if(heard().begin(), heard().end(), [&](const Heard& h) {
                return h.object == g && h.type == QAccessible::Focus && h.child == row * g->Cols() + col;
            });
        };
        heard().clear();
        g->setRow(3);
        QCOMPARE(focusOn(3, 1), 0);

        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), g);
        QCoreApplication::processEvents();
        QCOMPARE(focusOn(3, 1), 1);
        QCOMPARE(g->Row(), 3);

        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(focusOn(4, 1), 1);
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(g)->focusChild();
        QVERIFY(focused);
        QVERIFY(focused->state().focused);
        QCOMPARE(focused->tableCellInterface()->rowIndex(), 3);
    }

    // A caption on a box's line just before it names the box, before one
    // above it; one above a list names it; a box named by the screen keeps
    // its name; a caption names one box.
    void boxesNamedByCaptions()
    {
        QWidget w;
        w.resize(600, 400);
        Forms::label(&w, "Label1", "领用人", {60, 90, 900, 300}, Qt::AlignRight);
        auto* taker = Forms::comboBox(&w, "Combo1", {1020, 90, 2100, 300});
        Forms::label(&w, "Label2", "领用日期", {60, 480, 900, 300}, Qt::AlignRight);
        auto* date = Forms::datePicker(&w, "DTPicker1", {1020, 480, 2100, 300});
        Forms::label(&w, "Label3", "在库票据清单", {60, 900, 3000, 270});
        auto* list = new FlexGrid(&w);
        Forms::place(list, 60, 1200, 6000, 2000);
        auto* named = Forms::textBox(&w, "Text1", {3300, 90, 1500, 300});
        named->setAccessibleName(QStringLiteral("记录编号"));
        auto* lone = Forms::textBox(&w, "Text2", {3300, 3600, 1500, 300});
        Forms::linkCaptions(&w);

        const auto labelOf = [](QWidget* box) {
            const auto rel = QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
            return rel.isEmpty() ? QString() : rel.first().first->text(QAccessible::Name);
        };
        QCOMPARE(labelOf(taker), QStringLiteral("领用人"));
        QCOMPARE(QAccessible::queryAccessibleInterface(date)->text(QAccessible::Name), QStringLiteral("领用日期"));
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), QStringLiteral("在库票据清单"));
        QCOMPARE(QAccessible::queryAccessibleInterface(named)->text(QAccessible::Name), QStringLiteral("记录编号"));
        QCOMPARE(QAccessible::queryAccessibleInterface(lone)->text(QAccessible::Name), QString());

        // A caption before one box and over another names the one it stands
        // before, whichever shows first.
        QWidget form;
        Forms::label(&form, "Label1", "票据本编号", {120, 195, 1000, 300});
        auto* book = Forms::textBox(&form, "Text2", {1140, 150, 2000, 330});
        auto* report = new QPlainTextEdit(&form);
        Forms::place(report, 120, 660, 7980, 5400);
        Forms::giveDefaults(report);
        QCOMPARE(QAccessible::queryAccessibleInterface(book)->text(QAccessible::Name), QStringLiteral("票据本编号"));
        QCOMPARE(QAccessible::queryAccessibleInterface(report)->text(QAccessible::Name), QString());

        // A box that appears later is linked as it shows.
        Forms::label(&w, "Label4", "领用部门", {60, 3600, 1200, 300}, Qt::AlignRight)->hide();
        auto* later = Forms::textBox(&w, "Text3", {1300, 3950, 1500, 300});
        Forms::label(&w, "Label5", "票据编号", {60, 3950, 1200, 300}, Qt::AlignRight);
        Forms::giveDefaults(later);
        QCOMPARE(QAccessible::queryAccessibleInterface(later)->text(QAccessible::Name), QStringLiteral("票据编号"));
    }

    // A tree's hidden header reads nothing, not Qt's column number.
    void hiddenTreeHeaderSilent()
    {
        QWidget w;
        Forms::TreeView* tree = Forms::treeView(&w, "TreeView1", {0, 0, 3000, 3000});
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("财务部")}));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(tree);
        QStringList names;
        for (int i = 0; i < iface->childCount(); ++i)
            names << iface->child(i)->text(QAccessible::Name);
        QVERIFY2(!names.contains(QStringLiteral("1")), qPrintable(names.join(QLatin1Char('|'))));
        QVERIFY2(names.contains(QStringLiteral("财务部")), qPrintable(names.join(QLatin1Char('|'))));
    }

    // A picture's texts read line by line, left to right, whatever order
    // they were drawn in.
    void pictureReadsItsText()
    {
        Draw::PictureBox box;
        box.setSizeTwips(9000, 6000);
        box.setScaleMode(Draw::vbMillimeters);
        const auto at = [&](double x, double y, const QString& text) {
            box.setCurrentX(x);
            box.setCurrentY(y);
            box.PrintNoLineEnd(text);
        };
        at(60, 30, QStringLiteral("100.00"));
        at(10, 30, QStringLiteral("办公用品"));
        at(40, 10, QStringLiteral("付款凭证"));
        at(10, 50, QStringLiteral("合计(大写)：壹佰元整"));
        at(60, 30.5, QStringLiteral("借"));
        QCOMPARE(box.readingText(), QStringLiteral("付款凭证\n办公用品 100.00 借\n合计(大写)：壹佰元整"));
        box.Cls();
        QCOMPARE(box.readingText(), QString());
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screen_reader.moc"
