/*
 * Translates between department codes and tree keys: a key is DepartmentKeyPrefix followed by the
 * code, departmentKey builds it, and departmentOf strips it again, giving "" for any other key.
 * findDepartment searches by the built key, and departmentNode makes an item that is not yet in a
 * tree. fillChecks copies built nodes into a check tree, naming each node's parent by that
 * parent's key.
 */
#include "shell/GroupTree.h"

#include "platform/CheckTree.h"

#include <QTreeWidget>

namespace DeptTree {

QString departmentKey(const QString& code)
{
    return DepartmentKeyPrefix + code;
}

QString departmentOf(const QString& key)
{
    // With prefix P, the key P+"07" gives "07"; a key that does not start with P gives "", never
    // part of the key.
    return key.startsWith(DepartmentKeyPrefix) ? key.mid(DepartmentKeyPrefix.size()) : QString();
}

QString departmentOf(const QTreeWidgetItem* node)
{
    return departmentOf(keyOf(node));
}

QString departmentOf(const QTreeWidgetItem* node, const QString& keyPrefix)
{
    const QString key = keyOf(node);
    return key.startsWith(keyPrefix) ? key.mid(keyPrefix.size()) : QString();
}

QString departmentName(const QString& nodeText)
{
    // Takes everything after the first blank: "07 Finance Office" gives "Finance Office", and text
    // with no blank gives "".
    const qsizetype blank = nodeText.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : nodeText.mid(blank + 1);
}

QTreeWidgetItem* findDepartment(QTreeWidget* tree, const QString& code)
{
    return findKey(tree, departmentKey(code));
}

QTreeWidgetItem* departmentNode(const QString& code, const QString& name, const QIcon& icon)
{
    return Forms::treeNode(code + QLatin1Char(' ') + name, KeyRole, departmentKey(code), icon);
}

void clearTree(QTreeWidget* tree)
{
    tree->clear();
}

void noCurrentNode(QTreeWidget* tree)
{
    tree->setCurrentItem(nullptr);
}

void fillChecks(CheckTree* tree, const std::vector<Node>& nodes, const QIcon& rootIcon, const QIcon& childIcon)
{
    tree->clearNodes();
    for (const Node& n : nodes) {
        // Root nodes (parent < 0) are passed an empty parent key. The others pass the key of the
        // node at their parent index in the same vector.
        const QString parent = n.parent < 0 ? QString() : nodes[size_t(n.parent)].key;
        tree->addNode(parent, n.key, n.text, n.parent < 0 ? rootIcon : childIcon);
    }
}

} // namespace DeptTree
