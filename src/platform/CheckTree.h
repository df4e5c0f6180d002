#pragma once
// The tree with check boxes of the screens that pick departments, posts or
// items: nodes found by key, with a text, a picture and a check box each,
// expanded and collapsed. onNodeCheck tells of a tick the user gave or took
// (mouse or space bar) and never of one set in code, so a screen that ticks
// nodes from its own handler raises no further notice. A node chosen by
// click or keys is told as in every screen tree (onNodeClick).

#include "platform/TreeView.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class CheckTree : public Forms::TreeView {
public:
    explicit CheckTree(QWidget* parent = nullptr);

    // Adds a node at the end of `parentKey`'s children (an empty parent key:
    // at the top). A key already in the tree or an unknown parent adds
    // nothing and gives false.
    bool addNode(const QString& parentKey, const QString& key, const QString& text, const QIcon& picture = QIcon());
    // Many nodes in one step, each at the end of its parent's children (a
    // parent may come earlier in the same list): the view hears of them
    // once per parent, not once per node. A node whose key is taken or
    // whose parent is unknown is passed over; gives how many were added.
    struct NewNode {
        QString parentKey;
        QString key;
        QString text;
        QIcon picture;
    };
    int addNodes(const std::vector<NewNode>& nodes);
    // Removes a node with its children; an unknown key removes nothing.
    void removeNode(const QString& key);
    // Removes every node.
    void clearNodes();

    bool contains(const QString& key) const;
    // The keys in tree order (parents before their children).
    QStringList keys() const;
    QStringList childKeys(const QString& key) const; // "": the top nodes
    // The keys below a node at every depth, in tree order.
    QStringList descendantKeys(const QString& key) const;
    QString parentKey(const QString& key) const; // "": a top node or none

    QString nodeText(const QString& key) const;
    void setNodeText(const QString& key, const QString& text);
    QIcon nodePicture(const QString& key) const;
    void setNodePicture(const QString& key, const QIcon& picture);

    // Check boxes. Setting one in code raises no onNodeCheck.
    bool Checked(const QString& key) const;
    void setChecked(const QString& key, bool checked);
    // Many nodes in one step (a branch; every node: setAllChecked): the
    // view hears of the change once per parent, not once per node, so it
    // lays out and measures once. Unknown keys are passed over.
    void setChecked(const QStringList& keys, bool checked);
    void setAllChecked(bool checked);
    QStringList checkedKeys() const;

    bool Expanded(const QString& key) const;
    void setExpanded(const QString& key, bool expanded);

    // The chosen node ("" when none); choosing one in code.
    QString selectedKey() const;
    void setSelectedKey(const QString& key);

    // A node the user ticked or unticked, with its new state.
    std::function<void(const QString& key, bool checked)> onNodeCheck;

private:
    QTreeWidgetItem* item(const QString& key) const;
    QTreeWidgetItem* newNode(const QString& key, const QString& text, const QIcon& picture);
    void setNodesChecked(const std::vector<QTreeWidgetItem*>& nodes, bool checked);
    void itemChanged(QTreeWidgetItem* item);

    QHash<QString, QTreeWidgetItem*> items_;
    int settingInCode_ = 0;
};
