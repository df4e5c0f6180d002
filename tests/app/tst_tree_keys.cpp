// Every screen tree whose click changes what the screen shows or enables:
// a node reached with the keys leaves the screen as a click on it does. In
// the drop-down pickers, and in a tree whose choice empties the list beside
// it, the keys only move, and Enter takes the node as a click does (a
// double-click, in the picker that takes a node so).

#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "app/Areas.h"
#include "income/PeriodClosingScreen.h"
#include "platform/Forms.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/LoginRecord.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>
#include <functional>

using namespace TestSupport;

namespace {

// One tree: how its screen is opened and made ready, the node clicked
// before the keys (none in a drop-down) and the keys that reach the node.
struct TreeCase {
    const char* name;
    QString user, dept, post;
    std::function<QWidget*()> open;
    std::function<void(QWidget*)> ready; // what the user does before the tree
    QString tree;
    QString opener; // the button that shows the tree, if one does
    QString from;   // the start of the clicked node's text
    QList<Qt::Key> keys;
};

QWidget* byCommand(const QString& command)
{
    if (!Shell::runCommand(command))
        return nullptr;
    const std::vector<Screens::Screen*> screens = Screens::loaded();
    return screens.empty() ? nullptr : screens.back()->widget();
}

template <class W> W* control(QWidget* screen, const QString& name)
{
    W* w = Forms::find<W>(screen, name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

void press(QWidget* screen, const QString& button)
{
    if (auto* b = control<QPushButton>(screen, button))
        click(b, Check::Enabled, By::Click);
}

const std::vector<TreeCase>& cases()
{
    static const std::vector<TreeCase> all = {
        // A bill type chosen with the keys sets the form up for it; a
        // tax-controlled one enables the machine box.
        {"stock-in",
         "E011",
         "D0101",
         "P004",
         [] { return byCommand("票据入库"); },
         [](QWidget* s) { chooseCombo(control<QComboBox>(s, "Combo4"), "财务部票据组"); },
         "TreeView1",
         "",
         "03 ",
         {Qt::Key_Up}},
        {"tax machines",
         "E011",
         "D0101",
         "P004",
         [] { return byCommand("税控机设置"); },
         {},
         "TreeView1",
         "",
         "499000101",
         {Qt::Key_Down}},
        {"tax machines' department picker",
         "E011",
         "D0101",
         "P004",
         [] { return byCommand("税控机设置"); },
         {},
         "TreeView2",
         "Command1",
         "",
         {Qt::Key_Right, Qt::Key_Down}},
        {"bill managers' department picker",
         "E011",
         "D0101",
         "P004",
         [] { return byCommand("票据管理人员设置"); },
         [](QWidget* s) {
             chooseCombo(control<QComboBox>(s, "Combo1"), "财务部票据组");
             press(s, "Command3");
         },
         "TreeView1",
         "Command1",
         "",
         {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}},
        {"issue's department picker",
         "E004",
         "D02",
         "P005",
         [] { return byCommand("票据领用"); },
         {},
         "TreeView1",
         "Command8",
         "",
         {Qt::Key_Down, Qt::Key_End}},
        {"write-off's department picker",
         "E011",
         "D0101",
         "P004",
         [] { return byCommand("票据核销"); },
         [](QWidget* s) { chooseCombo(control<QComboBox>(s, "Combo3"), "财务部票据组"); },
         "TreeView1",
         "Command6",
         "",
         {Qt::Key_Down, Qt::Key_Down}},
        {"issue records' department picker",
         "E011",
         "D0101",
         "P004",
         [] {
             QWidget* issue = byCommand("票据领用");
             press(issue, "Command3");
             return Screens::loaded().back()->widget();
         },
         [](QWidget* s) { control<QAbstractButton>(s, "Check1")->click(); },
         "TreeView1",
         "Command5",
         "",
         {Qt::Key_Down, Qt::Key_Down}},
        {"salary batches",
         "E001",
         "D0101",
         "P001",
         [] { return byCommand("薪资支付确认"); },
         {},
         "TreeView2",
         "",
         "",
         {Qt::Key_End}},
        {"paid lists",
         "E001",
         "D0101",
         "P001",
         [] { return byCommand("报销支付清单"); },
         {},
         "TreeView1",
         "",
         "D01 ",
         {Qt::Key_Right, Qt::Key_Down}},
        {"income audit",
         "E001",
         "D0101",
         "P001",
         [] { return byCommand("收入凭证审核"); },
         {},
         "TreeView1",
         "",
         "",
         {Qt::Key_Home, Qt::Key_Down}},
        {"period closing",
         "E001",
         "D0101",
         "P001",
         [] {
             auto* s = Screens::load<frm解封帐处理>();
             s->show();
             return static_cast<QWidget*>(s);
         },
         {},
         "TreeView1",
         "",
         "D01 ",
         {Qt::Key_Right, Qt::Key_Down}},
        {"payment workbench",
         "E002",
         "D010101",
         "P002",
         [] { return byCommand("报销支付确认"); },
         {},
         "TreeView1",
         "Command11",
         "",
         {Qt::Key_Right, Qt::Key_Down}},
    };
    return all;
}

// What the screen shows and enables, control by control (the tree itself
// left out when `without` names it).
QStringList shown(QWidget* screen, const QWidget* without = nullptr)
{
    QStringList out;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (w == without || w->objectName().isEmpty() || qobject_cast<QStatusBar*>(w->parentWidget()))
            continue;
        QString s = w->objectName() + (w->isEnabled() ? "" : " off") + (w->isVisibleTo(screen) ? "" : " hidden");
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            s += " " + e->text();
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            s += " " + l->text();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            s += " " + c->currentText() + " of";
            for (int i = 0; i < c->count(); ++i)
                s += " " + c->itemText(i);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            s += " " + b->text() + (b->isChecked() ? " ticked" : "");
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            s += " " + listTexts(list).join(' ');
        } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
            s += " at " + (t->currentItem() ? t->currentItem()->text(0) : QString());
            for (QTreeWidgetItemIterator it(t); *it; ++it)
                s += " " + (*it)->text(0) + "/" + (*it)->background(0).color().name();
        } else if (auto* g = dynamic_cast<FlexGrid*>(w)) {
            for (int r = 0; r < g->Rows(); ++r)
                for (int c = 0; c < g->Cols(); ++c)
                    s += " " + g->TextMatrix(r, c);
        }
        out << s;
    }
    return out;
}

QTreeWidgetItem* nodeStarting(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(text))
            return *it;
    return nullptr;
}

void clickNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    QVERIFY(node);
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

// Takes a node with the mouse: a click, or a double-click where the tree
// takes a node so.
void takeNode(Forms::TreeView* tree, QTreeWidgetItem* node)
{
    clickNode(tree, node);
    // The double-click's second press, after its first click.
    if (node && tree->dropDown() && tree->takenBy() == Forms::TreeView::TakenBy::DoubleClick)
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

} // namespace

class TestTreeKeys : public ScreenTestCase {
    Q_OBJECT

public:
    TestTreeKeys() : ScreenTestCase(App::registerAreaCommands) {}

private:
    // Signs in, opens the screen in the main window, makes it ready and
    // shows the tree.
    QWidget* openScreen(const TreeCase& c)
    {
        Module1::LoginUserCode = c.user;
        Module1::LoginDeptCode = c.dept;
        Module1::LoginPostCode = c.post;
        QWidget* s = c.open();
        if (!s)
            return nullptr;
        QApplication::processEvents();
        if (c.ready)
            c.ready(s);
        if (!c.opener.isEmpty())
            press(s, c.opener);
        QApplication::processEvents();
        return s;
    }

    void closeAll()
    {
        for (Screens::Screen* s : Screens::loaded())
            Screens::unload(s, false);
        QApplication::processEvents();
    }

private slots:
    void keysGiveWhatAClickGives_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << int(i);
    }

    void keysGiveWhatAClickGives()
    {
        QFETCH(int, index);
        const TreeCase& c = cases()[size_t(index)];
        MDIForm1 main;
        main.resize(1600, 1000);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        // By the keys.
        QWidget* s = openScreen(c);
        QVERIFY(s);
        auto* tree = control<Forms::TreeView>(s, c.tree);
        QVERIFY(tree && tree->isVisible());
        // A tree its button shows takes the focus, so the keys reach it.
        if (!c.opener.isEmpty())
            QVERIFY(tree->hasFocus());
        if (!c.from.isEmpty())
            clickNode(tree, nodeStarting(tree, c.from));
        tree->setFocus();
        const QStringList before = shown(s, tree);
        const QTreeWidgetItem* start = tree->currentItem();
        for (Qt::Key k : c.keys)
            QTest::keyClick(tree, k);
        QTreeWidgetItem* reached = tree->currentItem();
        QVERIFY(reached && reached != start);
        const QString target = reached->text(0);
        if (tree->keysOnlyMove()) {
            QCOMPARE(shown(s, tree), before); // the keys only move
            QTest::keyClick(tree, Qt::Key_Return);
        }
        QApplication::processEvents();
        const QStringList byKeys = shown(s);
        QVERIFY2(shown(s, tree) != before, qPrintable(target));
        saveShot(s->window(), QStringLiteral("tree-keys-%1").arg(index));
        closeAll();

        // By the mouse.
        s = openScreen(c);
        QVERIFY(s);
        tree = control<Forms::TreeView>(s, c.tree);
        if (!c.from.isEmpty())
            clickNode(tree, nodeStarting(tree, c.from));
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !node; ++it)
            if ((*it)->text(0) == target)
                node = *it;
        takeNode(tree, node);
        QApplication::processEvents();
        QCOMPARE(shown(s), byKeys);
        closeAll();
    }
};

QTEST_MAIN(TestTreeKeys)
#include "tst_tree_keys.moc"
