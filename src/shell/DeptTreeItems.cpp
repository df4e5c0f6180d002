// The department tree's nodes as the items of a screen's tree.

#include "shell/DeptTree.h"

#include "platform/FormsControls.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace DeptTree {

// Builds one tree item per node, in the nodes' order, and returns them at the same indexes as the
// nodes. A node's parent is an index into the same vector and must be smaller than the node's own
// index, because items[parent] has to exist already when the child is made.
std::vector<QTreeWidgetItem*> fill(QTreeWidget* tree, const std::vector<Node>& nodes, const QIcon& rootIcon,
                                   const QIcon& childIcon)
{
    std::vector<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    Forms::UpdatesOff off(tree);
    tree->clear();
    QList<QTreeWidgetItem*> top;
    for (const Node& n : nodes) {
        QTreeWidgetItem* item;
        if (n.parent < 0) {
            item = new QTreeWidgetItem(QStringList{n.text});
            item->setIcon(0, rootIcon);
            top.push_back(item);
        } else {
            // Children are attached through their parent item's constructor, so only the top-level
            // items need adding to the tree.
            item = new QTreeWidgetItem(items[static_cast<size_t>(n.parent)], QStringList{n.text});
            item->setIcon(0, childIcon);
        }
        item->setData(0, KeyRole, n.key);
        items.push_back(item);
    }
    // The roots go in together after the loop, so the tree receives one insertion instead of one
    // per root.
    tree->addTopLevelItems(top);
    return items;
}

QString keyOf(const QTreeWidgetItem* item)
{
    // A null item, or an item with no key data, gives "".
    return item ? item->data(0, KeyRole).toString() : QString();
}

QTreeWidgetItem* findKey(QTreeWidget* tree, const QString& key)
{
    // Walks every item of the tree, children included, in iterator order and returns the first
    // item whose key matches, or null if none does.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (keyOf(*it) == key)
            return *it;
    return nullptr;
}

} // namespace DeptTree
