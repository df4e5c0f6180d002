// Department nodes and their keys: a group's departments listed flat, a
// built department tree in a check tree, and reading a node's department
// code back without cutting keys.

#include "platform/CheckTree.h"
#include "shell/GroupTree.h"

#include <QTreeWidget>
#include <QtTest>

namespace {

// A department with only a code and a name, the shape passed to fillGroupDepartments.
struct Managed {
    QString code;
    QString name;
};

} // namespace

class TestGroupTree : public QObject {
    Q_OBJECT

private slots:
    void groupDepartmentsAreFlatLeaves()
    {
        QTreeWidget tree;
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("old")}));
        tree.setCurrentItem(tree.topLevelItem(0));
        const std::vector<Managed> departments{{"0101", "财务部"}, {"0203", "工程部"}};
        // The old item and the current selection go; each department becomes a childless top-level
        // item in the given order.
        DeptTree::fillGroupDepartments(&tree, departments);
        QCOMPARE(tree.topLevelItemCount(), 2);
        QCOMPARE(tree.currentItem(), nullptr);
        QTreeWidgetItem* second = tree.topLevelItem(1);
        QCOMPARE(second->text(0), QStringLiteral("0203 工程部"));
        QCOMPARE(second->childCount(), 0);
        QCOMPARE(DeptTree::departmentOf(second), QStringLiteral("0203"));
        // departmentName returns the text after the code and its space.
        QCOMPARE(DeptTree::departmentName(second->text(0)), QStringLiteral("工程部"));
        QCOMPARE(DeptTree::findDepartment(&tree, QStringLiteral("0203")), second);
        QCOMPARE(DeptTree::findDepartment(&tree, QStringLiteral("0999")), nullptr);
    }

    // Only a department's key gives a department code.
    void departmentOfKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::newRow("department") << "$0101"
                                    << "0101";
        // A trailing blank stays in the code, so departmentOf does not trim it.
        QTest::newRow("department with blank") << "$01 "
                                               << "01 ";
        // Keys starting with another character give no code.
        QTest::newRow("bill type") << "P001"
                                   << "";
        QTest::newRow("sheet") << "G12"
                               << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no node") << QString() << "";
    }
    void departmentOfKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, code);
        QCOMPARE(DeptTree::departmentOf(key), code);
        // departmentKey is checked only where a code exists; it must rebuild the "$" key exactly.
        if (!code.isEmpty())
            QCOMPARE(DeptTree::departmentKey(code), key);
    }

    void nodeTextsWithoutName()
    {
        QCOMPARE(DeptTree::departmentName(QStringLiteral("0101")), QString());
        QCOMPARE(DeptTree::departmentOf(static_cast<QTreeWidgetItem*>(nullptr)), QString());
    }

    // A tree built with its own key prefix gives its codes back the same way.
    void departmentOfAnotherPrefix()
    {
        QTreeWidget tree;
        // departmentOf reads a code only for the prefix it is given: "B" gives 0301, "$" gives
        // nothing.
        auto* node = Forms::treeNode(QStringLiteral("0301 物业部"), DeptTree::KeyRole, QStringLiteral("B0301"),
                                     Forms::leafIcon());
        tree.addTopLevelItem(node);
        QCOMPARE(DeptTree::departmentOf(node, QStringLiteral("B")), QStringLiteral("0301"));
        QCOMPARE(DeptTree::departmentOf(node, QStringLiteral("$")), QString());
        QCOMPARE(DeptTree::departmentOf(static_cast<QTreeWidgetItem*>(nullptr), QStringLiteral("B")), QString());
    }

    // A built tree keeps its shape in a check tree, top nodes with their
    // own picture.
    void builtTreeInACheckTree()
    {
        // Each Department is code, name and parent code; an empty parent makes a top-level node.
        std::vector<DeptTree::Department> list{
            {"01", "总部", ""}, {"0101", "财务部", "01"}, {"0102", "工程部", "01"}, {"02", "分部", ""}};
        DeptTree::Options o;
        const std::vector<DeptTree::Node> nodes = DeptTree::arrange(list, o);
        CheckTree tree;
        // An item added beforehand; the keys compared afterwards show fillChecks removed it.
        tree.addNode(QString(), QStringLiteral("$old"), QStringLiteral("old"));
        DeptTree::fillChecks(&tree, nodes, Forms::folderIcon(), Forms::leafIcon());
        // Keys come parent first, then its children, in the order arrange returned.
        QCOMPARE(tree.keys(), (QStringList{"$01", "$0101", "$0102", "$02"}));
        QCOMPARE(tree.childKeys(QStringLiteral("$01")), (QStringList{"$0101", "$0102"}));
        QCOMPARE(tree.parentKey(QStringLiteral("$0102")), QStringLiteral("$01"));
        QCOMPARE(tree.nodeText(QStringLiteral("$0101")), QStringLiteral("0101 财务部"));
        QStringList codes;
        for (const QString& key : tree.keys())
            codes << DeptTree::departmentOf(key);
        QCOMPARE(codes, (QStringList{"01", "0101", "0102", "02"}));
    }
};

QTEST_MAIN(TestGroupTree)
#include "tst_group_tree.moc"
