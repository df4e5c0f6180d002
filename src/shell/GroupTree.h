#pragma once
// Department nodes and their keys, for every tree that lists departments:
// a bill-manager group's departments as a flat list, or a department tree
// (DeptTree::build) in a check tree. A department node's key is
// DeptTree::DepartmentKeyPrefix and its code; only the tree code knows
// that, so callers ask for a node's department code and never cut keys
// themselves:
//
//     DeptTree::fillGroupDepartments(TreeView1, BillsSettings::groupDepartments(groupId_));
//     ...
//     const QString code = DeptTree::departmentOf(node);      // "" for no department
//     TreeView1->setCurrentItem(DeptTree::findDepartment(TreeView1, code));
//
//     DeptTree::fillChecks(TreeView1, DeptTree::build(o), Forms::folderIcon(), Forms::leafIcon());
//     for (const QString& key : TreeView1->checkedKeys()) codes << DeptTree::departmentOf(key);

#include "platform/Forms.h"
#include "shell/DeptTree.h"

#include <QString>
#include <vector>

class CheckTree;
class QTreeWidget;
class QTreeWidgetItem;

namespace DeptTree {

// The key of a department's node.
QString departmentKey(const QString& code);
// The department code of a node's key or of a node: "" for a node that is
// no department's (a group, a bill type, the tree's root).
QString departmentOf(const QString& key);
QString departmentOf(const QTreeWidgetItem* node);
// The same for a tree built with another key prefix (Options::keyPrefix).
QString departmentOf(const QTreeWidgetItem* node, const QString& keyPrefix);
// The name in a department node's text "<code> <name>" ("" without one).
QString departmentName(const QString& nodeText);
// The node of a department, or null.
QTreeWidgetItem* findDepartment(QTreeWidget* tree, const QString& code);

// A department node, not yet in a tree: "<code> <name>", its key, `icon`.
QTreeWidgetItem* departmentNode(const QString& code, const QString& name, const QIcon& icon);
// Empties a tree; leaves it with no current node.
void clearTree(QTreeWidget* tree);
void noCurrentNode(QTreeWidget* tree);
// Empties the tree and lists the departments (anything with `code` and
// `name`) in their order as top-level leaves, with no node current. The
// nodes go in at once: one by one, the tree reports each insertion.
template <class Departments>
void fillGroupDepartments(QTreeWidget* tree, const Departments& departments, const QIcon& icon = Forms::leafIcon())
{
    clearTree(tree);
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(qsizetype(std::size(departments)));
    for (const auto& d : departments)
        nodes.append(departmentNode(d.code, d.name, icon));
    tree->addTopLevelItems(nodes);
    noCurrentNode(tree);
}
// Empties the check tree and fills it with built department nodes:
// top-level nodes show rootIcon, the others childIcon.
void fillChecks(CheckTree* tree, const std::vector<Node>& nodes, const QIcon& rootIcon, const QIcon& childIcon);

} // namespace DeptTree
