// The tree with check boxes: keys, texts, pictures, expanding, and the
// node-check notice raised by the user's ticks only.

#include "ScreenTestCase.h"
#include "platform/CheckTree.h"
#include "platform/draw/Pictures.h"

#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QtTest>

class TestCheckTree : public QObject {
    Q_OBJECT

    struct Notice {
        QString key;
        bool checked;
    };

    // 公司 > 财务部 > 出纳, 公司 > 工程部.
    static void fill(CheckTree& t)
    {
        QVERIFY(t.addNode(QString(), QStringLiteral("D1"), QStringLiteral("公司"),
                          Draw::pictureIcon(Draw::Picture::Attachment)));
        QVERIFY(t.addNode(QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("财务部")));
        QVERIFY(t.addNode(QStringLiteral("D2"), QStringLiteral("P1"), QStringLiteral("出纳")));
        QVERIFY(t.addNode(QStringLiteral("D1"), QStringLiteral("D3"), QStringLiteral("工程部")));
    }

    // Filled, every node in sight, shown.
    static void showFilled(CheckTree& t)
    {
        fill(t);
        t.setExpanded(QStringLiteral("D1"), true);
        t.setExpanded(QStringLiteral("D2"), true);
        t.resize(300, 200);
        t.show();
    }

    // The point of a node's check box.
    static QPoint checkBoxOf(CheckTree& t, const QString& key)
    {
        for (QTreeWidgetItemIterator it(&t); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key) {
                QRect r = t.visualItemRect(*it);
                QStyleOptionViewItem opt;
                opt.initFrom(&t);
                opt.rect = r;
                opt.features = QStyleOptionViewItem::HasCheckIndicator;
                QRect box = t.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &t);
                return box.isValid() ? box.center() : QPoint(r.left() + 10, r.center().y());
            }
        return {};
    }

private slots:
    void keysTextsAndPictures()
    {
        CheckTree t;
        fill(t);
        QCOMPARE(t.keys(), (QStringList{"D1", "D2", "P1", "D3"}));
        QCOMPARE(t.childKeys(QString()), QStringList{"D1"});
        QCOMPARE(t.childKeys(QStringLiteral("D1")), (QStringList{"D2", "D3"}));
        QCOMPARE(t.parentKey(QStringLiteral("P1")), QStringLiteral("D2"));
        QCOMPARE(t.nodeText(QStringLiteral("D2")), QStringLiteral("财务部"));
        QVERIFY(!t.nodePicture(QStringLiteral("D1")).isNull());
        QVERIFY(t.nodePicture(QStringLiteral("D2")).isNull());
        t.setNodePicture(QStringLiteral("D2"), Draw::pictureIcon(Draw::Picture::Printer));
        QVERIFY(!t.nodePicture(QStringLiteral("D2")).isNull());
        // A used key or an unknown parent adds nothing.
        QVERIFY(!t.addNode(QString(), QStringLiteral("D2"), QStringLiteral("重复")));
        QVERIFY(!t.addNode(QStringLiteral("X"), QStringLiteral("D9"), QStringLiteral("无上级")));
        QCOMPARE(t.keys().size(), 4);
        // Removing a node takes its children; their keys are free again.
        t.removeNode(QStringLiteral("D2"));
        QCOMPARE(t.keys(), (QStringList{"D1", "D3"}));
        QVERIFY(!t.contains(QStringLiteral("P1")));
        QVERIFY(t.addNode(QStringLiteral("D1"), QStringLiteral("P1"), QStringLiteral("出纳")));
        t.removeNode(QStringLiteral("X"));
        QCOMPARE(t.keys().size(), 3);
        t.clearNodes();
        QVERIFY(t.keys().isEmpty());
        QVERIFY(!t.contains(QStringLiteral("D1")));
        // Keys are free again after clearing.
        QVERIFY(t.addNode(QString(), QStringLiteral("D1"), QStringLiteral("公司")));
    }

    void expandAndCollapse()
    {
        CheckTree t;
        fill(t);
        QVERIFY(!t.Expanded(QStringLiteral("D1")));
        t.setExpanded(QStringLiteral("D1"), true);
        QVERIFY(t.Expanded(QStringLiteral("D1")));
        t.setExpanded(QStringLiteral("D1"), false);
        QVERIFY(!t.Expanded(QStringLiteral("D1")));
        t.setSelectedKey(QStringLiteral("D3"));
        QCOMPARE(t.selectedKey(), QStringLiteral("D3"));
    }

    // Ticks set in code raise nothing, also from inside the handler; the
    // user's ticks (mouse, space bar) raise one notice each.
    void nodeCheckOnlyForTheUsersTicks()
    {
        CheckTree t;
        showFilled(t);
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QList<Notice> notices;
        t.onNodeCheck = [&](const QString& key, bool checked) {
            notices.append({key, checked});
            // A screen ticks the children in code.
            for (const QString& child : t.childKeys(key))
                t.setChecked(child, checked);
        };

        t.setChecked(QStringLiteral("D2"), true);
        t.setNodeText(QStringLiteral("D2"), QStringLiteral("财务科"));
        QVERIFY(t.Checked(QStringLiteral("D2")));
        QVERIFY(notices.isEmpty());

        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, checkBoxOf(t, QStringLiteral("D1")));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].key, QStringLiteral("D1"));
        QVERIFY(notices[0].checked);
        QVERIFY(t.Checked(QStringLiteral("D3")));
        QCOMPARE(t.checkedKeys(), (QStringList{"D1", "D2", "D3"}));

        t.setSelectedKey(QStringLiteral("P1"));
        t.setFocus();
        QTest::keyClick(&t, Qt::Key_Space);
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices[1].key, QStringLiteral("P1"));
        QVERIFY(t.Checked(QStringLiteral("P1")));
        TestSupport::saveShot(&t, QStringLiteral("checktree"));
    }

    // Many nodes set in one step: the view hears of it once per parent,
    // nothing is raised, and the user's next tick is told as before.
    void manyNodesInOneStep()
    {
        CheckTree t;
        showFilled(t);
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QList<Notice> notices;
        t.onNodeCheck = [&](const QString& key, bool checked) { notices.append({key, checked}); };
        QCOMPARE(t.descendantKeys(QStringLiteral("D1")), (QStringList{"D2", "P1", "D3"}));
        QCOMPARE(t.descendantKeys(QStringLiteral("D2")), QStringList{"P1"});
        QVERIFY(t.descendantKeys(QStringLiteral("P1")).isEmpty());

        QSignalSpy changes(t.model(), &QAbstractItemModel::dataChanged);
        t.setChecked(t.descendantKeys(QStringLiteral("D1")) << QStringLiteral("X"), true);
        QCOMPARE(t.checkedKeys(), (QStringList{"D2", "P1", "D3"}));
        QCOMPARE(changes.size(), 2); // the children of D1 and of D2
        QVERIFY(notices.isEmpty());
        // Nodes already so are not told again.
        t.setChecked(QStringList{"D2", "D3"}, true);
        QCOMPARE(changes.size(), 2);

        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, checkBoxOf(t, QStringLiteral("D2")));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].key, QStringLiteral("D2"));
        QVERIFY(!notices[0].checked);
        // The user's tick is told to the view as any change; then D1 at the
        // top and D2 under it: one notice for each of their parents.
        QCOMPARE(changes.size(), 3);
        t.setAllChecked(true);
        QCOMPARE(t.checkedKeys(), t.keys());
        QCOMPARE(changes.size(), 5);
        t.setAllChecked(false);
        QVERIFY(t.checkedKeys().isEmpty());
        QCOMPARE(notices.size(), 1);
        // The user's tick after the code's is told.
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, checkBoxOf(t, QStringLiteral("D3")));
        QCOMPARE(notices.size(), 2);
        QVERIFY(notices[1].checked);
    }

    // Nodes added in one step: each parent's new children reach the view
    // in one insertion, a node may hang under one added before it, and a
    // taken key or unknown parent is passed over as addNode does.
    void addingManyNodes()
    {
        CheckTree t;
        QVERIFY(t.addNode(QString(), QStringLiteral("D1"), QStringLiteral("公司")));
        QSignalSpy inserted(t.model(), &QAbstractItemModel::rowsInserted);
        const QIcon picture = Draw::pictureIcon(Draw::Picture::Attachment);
        const int added = t.addNodes({{QString(), QStringLiteral("D4"), QStringLiteral("分公司"), picture},
                                      {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("财务部"), {}},
                                      {QStringLiteral("D4"), QStringLiteral("P2"), QStringLiteral("会计"), {}},
                                      {QStringLiteral("D1"), QStringLiteral("D3"), QStringLiteral("工程部"), {}},
                                      {QString(), QStringLiteral("D2"), QStringLiteral("重复"), {}},
                                      {QStringLiteral("X"), QStringLiteral("D9"), QStringLiteral("无上级"), {}},
                                      {QString(), QStringLiteral("D5"), QStringLiteral("办事处"), {}}});
        QCOMPARE(added, 5);
        QCOMPARE(inserted.size(), 2); // under D1, and at the top
        QCOMPARE(t.keys(), (QStringList{"D1", "D2", "D3", "D4", "P2", "D5"}));
        QCOMPARE(t.parentKey(QStringLiteral("P2")), QStringLiteral("D4"));
        QVERIFY(!t.nodePicture(QStringLiteral("D4")).isNull());
        QVERIFY(!t.Checked(QStringLiteral("P2")));
        // Added nodes tick and untick as any other, without a notice.
        int notices = 0;
        t.onNodeCheck = [&](const QString&, bool) { ++notices; };
        t.setChecked(QStringLiteral("P2"), true);
        QCOMPARE(t.checkedKeys(), QStringList{"P2"});
        t.removeNode(QStringLiteral("D4"));
        QVERIFY(!t.contains(QStringLiteral("P2")));
        QCOMPARE(notices, 0);
    }

    // The column fitted from the texts has the width resizeColumnToContents
    // gives, whatever the depth, picture or check box of the widest node.
    void columnFittedToTheWidestText()
    {
        CheckTree t;
        t.header()->setStretchLastSection(false);
        t.addNodes({{QString(), QStringLiteral("A"), QStringLiteral("短"), {}},
                    {QString(), QStringLiteral("B"), QStringLiteral("较长的一个名字 202401"),
                     Draw::pictureIcon(Draw::Picture::Attachment)},
                    {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("子节点的名字更长一些 ABCDEFG"), {}},
                    {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("深处最长的一个名字 ABCDEFGHIJKLMN"), {}},
                    // Kerned pairs: shaped narrower than its characters' advances.
                    {QString(), QStringLiteral("E"), QStringLiteral("AVAVAVAVAVAVAVAV To Ty Wa Yo AVAVAVAVAV"), {}},
                    // Texts of one shape, the widest among them by its letters.
                    {QString(), QStringLiteral("F"), QStringLiteral("GZ202612001 月度工资 iiiiiiiiiiiiiii"), {}},
                    {QString(), QStringLiteral("G"), QStringLiteral("GZ202612002 月度工资 WWWWWWWWWWWWWWW"), {}},
                    {QString(), QStringLiteral("H"), QStringLiteral("GZ202612003 月度工资 mmmmmmmmmmmmmmm"), {}}});
        t.resize(300, 200);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        for (const bool open : {false, true}) {
            t.setExpanded(QStringLiteral("A"), open);
            t.setExpanded(QStringLiteral("C"), open);
            t.resizeColumnToContents(0);
            const int expected = t.columnWidth(0);
            t.setColumnWidth(0, 10);
            t.fitColumnToTexts();
            QCOMPARE(t.columnWidth(0), expected);
        }
    }

    // The nodes look as the style's own drawing makes them: pictures, tick
    // boxes, a chosen node, texts cut at a narrow column, a disabled tree.
    void nodesDrawnAsTheStyleDrawsThem_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("whole texts") << 0 << false << true;
        QTest::newRow("a node chosen") << 0 << true << true;
        QTest::newRow("texts cut") << 90 << true << true;
        QTest::newRow("disabled") << 90 << false << false;
    }
    void nodesDrawnAsTheStyleDrawsThem()
    {
        QFETCH(int, width);
        QFETCH(bool, chosen);
        QFETCH(bool, enabled);
        CheckTree t;
        t.header()->setStretchLastSection(false);
        t.addNodes({{QString(), QStringLiteral("A"), QStringLiteral("公司 GZ202612001(年月：202612 发放日期：10日)"),
                     Draw::pictureIcon(Draw::Picture::Attachment)},
                    {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("财务部 AVAVAV To"), {}},
                    {QString(), QStringLiteral("C"), QStringLiteral("工程部 Wa Yo 123"), {}}});
        t.setExpanded(QStringLiteral("A"), true);
        t.setChecked(QStringLiteral("B"), true);
        if (width > 0)
            t.setColumnWidth(0, width);
        else
            t.fitColumnToTexts();
        if (chosen)
            t.setSelectedKey(QStringLiteral("C"));
        t.setEnabled(enabled);
        t.resize(320, 160);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        const QImage drawn = t.grab().toImage();
        t.setItemDelegate(new QStyledItemDelegate(&t));
        const QImage byStyle = t.grab().toImage();
        QCOMPARE(drawn, byStyle);
    }
};

QTEST_MAIN(TestCheckTree)
#include "tst_checktree.moc"
