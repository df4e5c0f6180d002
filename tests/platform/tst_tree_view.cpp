// The screens' tree: the node handler runs for a click and for every change
// of the current node by the keys, once each, and never for what the
// program or the focus does; a drop-down takes a node only with a click (or
// a double-click), Enter or Space, closes with Escape, and gives back the
// node it had when left untaken.

#include "platform/App.h"
#include "platform/CheckTree.h"
#include "platform/Forms.h"
#include "platform/TreeView.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with a text box and a tree:
//   A
//   B          (children B1, B2; collapsed)
//   C
//   Dd
struct Window {
    QWidget window;
    QLineEdit* box;
    Forms::TreeView* tree;
    QStringList chosen; // the nodes the handler was given

    explicit Window(Forms::TreeView* t = nullptr, bool currentInCode = true)
    {
        auto* layout = new QVBoxLayout(&window);
        box = new QLineEdit(&window);
        tree = t ? t : Forms::treeView(&window, QStringLiteral("TreeView1"), {});
        tree->setParent(&window);
        layout->addWidget(box);
        layout->addWidget(tree);
        fill(currentInCode);
        tree->onNodeClick = [this](QTreeWidgetItem* n) { chosen << (n ? n->text(0) : QStringLiteral("null")); };
        window.resize(300, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
    }

    void fill(bool currentInCode = true)
    {
        tree->clear();
        for (const char* text : {"A", "B", "C", "Dd"})
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromUtf8(text))));
        for (const char* text : {"B1", "B2"})
            node("B")->addChild(new QTreeWidgetItem(QStringList(QString::fromUtf8(text))));
        if (currentInCode)
            tree->setCurrentItem(node("C")); // nothing runs
    }

    QTreeWidgetItem* node(const QString& text) const
    {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    QString current() const { return tree->currentItem() ? tree->currentItem()->text(0) : QString(); }

    void clickNode(const QString& text)
    {
        QTreeWidgetItem* n = node(text);
        QVERIFY(n);
        tree->scrollToItem(n);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(n).center());
    }

    // Keys typed into the tree: a text is typed, a key pressed.
    void keys(const QVariantList& keys)
    {
        for (const QVariant& k : keys) {
            if (k.typeId() == QMetaType::QString)
                QTest::keyClicks(tree, k.toString());
            else
                QTest::keyClick(tree, Qt::Key(k.toInt()));
        }
    }
};

} // namespace

class TestTreeView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Platform::setUpApplication(); }

    void keysChooseAsAClick_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QVariantList>("keys");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("chosen");

        QTest::newRow("down") << "A" << QVariantList{Qt::Key_Down} << "B" << QStringList{"B"};
        QTest::newRow("up") << "C" << QVariantList{Qt::Key_Up} << "B" << QStringList{"B"};
        QTest::newRow("two moves, two choices")
            << "A" << QVariantList{Qt::Key_Down, Qt::Key_Down} << "C" << QStringList{"B", "C"};
        QTest::newRow("home") << "C" << QVariantList{Qt::Key_Home} << "A" << QStringList{"A"};
        QTest::newRow("end") << "A" << QVariantList{Qt::Key_End} << "Dd" << QStringList{"Dd"};
        QTest::newRow("page down") << "A" << QVariantList{Qt::Key_PageDown} << "Dd" << QStringList{"Dd"};
        QTest::newRow("typing") << "A" << QVariantList{QStringLiteral("d")} << "Dd" << QStringList{"Dd"};
        QTest::newRow("into a child and back")
            << "B" << QVariantList{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << "B" << QStringList{"B1", "B"};
        // Keys that change nothing choose nothing.
        QTest::newRow("home at the top") << "A" << QVariantList{Qt::Key_Home, Qt::Key_Up} << "A" << QStringList{};
        QTest::newRow("expanding") << "B" << QVariantList{Qt::Key_Right} << "B" << QStringList{};
        QTest::newRow("enter") << "B" << QVariantList{Qt::Key_Return, Qt::Key_Space} << "B" << QStringList{};
    }

    void keysChooseAsAClick()
    {
        QFETCH(QString, from);
        QFETCH(QVariantList, keys);
        QFETCH(QString, to);
        QFETCH(QStringList, chosen);
        Window w;
        w.clickNode(from);
        QCOMPARE(w.chosen, QStringList{from});
        w.chosen.clear();
        w.keys(keys);
        QCOMPARE(w.current(), to);
        QCOMPARE(w.chosen, chosen);
    }

    // Filling, choosing in code and taking the focus choose nothing; a
    // click chooses once.
    void onlyTheUserChooses()
    {
        Window w(nullptr, false);
        QTest::keyClick(w.box, Qt::Key_Tab);
        QVERIFY(w.tree->hasFocus());
        QCOMPARE(w.current(), QStringLiteral("A")); // the focus shows a node
        w.fill();
        w.tree->setCurrentItem(w.node("B"));
        w.tree->clear();
        QVERIFY(!w.tree->currentItem());
        QCOMPARE(w.chosen, QStringList{});
        w.fill();
        w.clickNode("C");
        QCOMPARE(w.chosen, QStringList{"C"});
    }

    // A check tree is a screen tree: keys choose, Space ticks.
    void checkTreeFollowsTheKeys()
    {
        auto* tree = new CheckTree;
        Window w(tree);
        tree->clearNodes();
        for (const char* key : {"K1", "K2"})
            tree->addNode(QString(), QString::fromUtf8(key), QString::fromUtf8(key));
        tree->setSelectedKey(QStringLiteral("K1"));
        QStringList ticked;
        tree->onNodeCheck = [&ticked](const QString& key, bool) { ticked << key; };
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(w.chosen, QStringList{"K2"});
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(ticked, QStringList{"K2"});
        QCOMPARE(w.chosen, QStringList{"K2"});
    }

    void dropDownTakesWithEnterOrSpace_data()
    {
        QTest::addColumn<int>("take");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
        QTest::newRow("space") << int(Qt::Key_Space);
    }

    void dropDownTakesWithEnterOrSpace()
    {
        QFETCH(int, take);
        Window w;
        w.tree->setDropDown(true);
        w.tree->hide();
        w.tree->togglePopUp();
        QVERIFY(w.tree->isVisible());
        QVERIFY(w.tree->hasFocus());
        QTest::keyClicks(w.tree, QStringLiteral("b"));
        QTest::keyClick(w.tree, Qt::Key_Right);
        QTest::keyClick(w.tree, Qt::Key_Down);
        QTest::keyClick(w.tree, Qt::Key_End);
        QTest::keyClick(w.tree, Qt::Key_Up);
        QCOMPARE(w.current(), QStringLiteral("C"));
        QCOMPARE(w.chosen, QStringList{});
        QTest::keyClick(w.tree, Qt::Key(take));
        QCOMPARE(w.chosen, QStringList{"C"});
        w.clickNode("A");
        QCOMPARE(w.chosen, QStringList({"C", "A"}));
    }

    // Moved through and left without taking: hidden, or the focus gone to
    // another control; the node taken before is current again.
    void dropDownLeftUntaken_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::addColumn<bool>("tookBefore");
        QTest::newRow("hidden") << true << true;
        QTest::newRow("focus elsewhere") << false << true;
        QTest::newRow("hidden, nothing taken yet") << true << false;
    }

    void dropDownLeftUntaken()
    {
        QFETCH(bool, hide);
        QFETCH(bool, tookBefore);
        Window w;
        w.tree->setDropDown(true);
        if (tookBefore) {
            w.clickNode("B");
        } else {
            w.tree->setCurrentItem(nullptr);
            w.tree->clearSelection();
        }
        w.tree->popUp();
        // Without a current node the first key makes the first one current.
        QTest::keyClick(w.tree, Qt::Key_End);
        QTest::keyClick(w.tree, Qt::Key_End);
        QCOMPARE(w.current(), QStringLiteral("Dd"));
        if (hide)
            w.tree->togglePopUp();
        else
            w.box->setFocus();
        QCOMPARE(w.current(), tookBefore ? QStringLiteral("B") : QString());
        QCOMPARE(w.tree->selectedItems().size(), tookBefore ? 1 : 0);
        QCOMPARE(w.chosen, tookBefore ? QStringList{"B"} : QStringList{});
    }

    // Escape closes a drop-down without taking the node the keys reached.
    void dropDownClosesWithEscape()
    {
        Window w;
        w.tree->setDropDown(true);
        w.tree->hide();
        w.tree->togglePopUp();
        QTest::keyClick(w.tree, Qt::Key_Down);
        QCOMPARE(w.current(), QStringLiteral("Dd"));
        QTest::keyClick(w.tree, Qt::Key_Escape);
        QVERIFY(!w.tree->isVisible());
        QCOMPARE(w.current(), QStringLiteral("C"));
        QCOMPARE(w.chosen, QStringList{});
    }

    // A drop-down that takes by a double-click: a click only marks the node;
    // the double-click, Enter or Space take it.
    void dropDownTakenByDoubleClick()
    {
        Window w;
        w.tree->setDropDown(true, Forms::TreeView::TakenBy::DoubleClick);
        w.tree->hide();
        w.tree->togglePopUp();
        w.clickNode("A");
        QCOMPARE(w.current(), QStringLiteral("A"));
        QCOMPARE(w.chosen, QStringList{});
        // A double-click: its first click marks, its second takes.
        w.clickNode("Dd");
        QCOMPARE(w.chosen, QStringList{});
        QTest::mouseDClick(w.tree->viewport(), Qt::LeftButton, {}, w.tree->visualItemRect(w.node("Dd")).center());
        QCOMPARE(w.chosen, QStringList{"Dd"});
        QTest::keyClick(w.tree, Qt::Key_Up);
        QTest::keyClick(w.tree, Qt::Key_Space);
        QCOMPARE(w.chosen, QStringList({"Dd", "C"}));
        // A node marked by a click stays marked when the tree closes.
        w.clickNode("A");
        QTest::keyClick(w.tree, Qt::Key_Escape);
        QVERIFY(!w.tree->isVisible());
        QCOMPARE(w.current(), QStringLiteral("A"));
        QCOMPARE(w.chosen, QStringList({"Dd", "C"}));
    }
};

QTEST_MAIN(TestTreeView)
#include "tst_tree_view.moc"
