/*
 * Keeps a hash from key to item beside the QTreeWidget, so every look-up by key is one hash read,
 * and a counter, settingInCode_, that each changing method raises around its work, so that
 * itemChanged can tell a user's tick from one made in code. Each node is a Node whose seen flag
 * follows its check state. itemChanged compares against that flag to pass over text and picture
 * changes, and the bulk methods use it to skip nodes already in the wanted state. Bulk adding and
 * bulk ticking gather their items by parent and tell the view once per parent.
 */
#include "platform/CheckTree.h"

#include "platform/Forms.h"

#include <QSet>
#include <QSignalBlocker>
#include <vector>

namespace {

// Each node's key lives in column 0 under this role; keys(), childKeys(), parentKey(),
// removeNode() and the handler all read it back from the item.
constexpr int KeyRole = Qt::UserRole;

// A node with the check state last seen, to tell a tick from other changes
// of the item; kept beside the item's own state so that ticking many nodes
// neither reads nor writes a second value of each.
class Node : public QTreeWidgetItem {
public:
    // The item type that marks a Node, so nodeOf can tell one apart from any other item by type()
    // alone.
    static constexpr int Type = QTreeWidgetItem::UserType + 1;
    explicit Node(const QString& text) : QTreeWidgetItem(QStringList(text), Type) {}
    // Starts false to match the Unchecked state newNode gives. setChecked, setNodesChecked and
    // itemChanged keep it equal to the box.
    bool seen = false;
};

// The node an item of the tree is; null for an item not added as a node.
Node* nodeOf(QTreeWidgetItem* it)
{
    // A null item gives null, so callers need no test of their own.
    return it && it->type() == Node::Type ? static_cast<Node*>(it) : nullptr;
}

} // namespace

CheckTree::CheckTree(QWidget* parent) : Forms::TreeView(parent)
{
    Forms::setUpTree(this);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) { itemChanged(it); });
}

QTreeWidgetItem* CheckTree::item(const QString& key) const
{
    return items_.value(key, nullptr);
}

QTreeWidgetItem* CheckTree::newNode(const QString& key, const QString& text, const QIcon& picture)
{
    // The check state is set while the item is outside the tree, and the key is entered before the
    // item is placed, so a later node in the same addNodes list finds this one as its parent.
    auto* it = new Node(text);
    it->setData(0, KeyRole, key);
    it->setIcon(0, picture);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    it->setCheckState(0, Qt::Unchecked);
    items_.insert(key, it);
    return it;
}

bool CheckTree::addNode(const QString& parentKey, const QString& key, const QString& text, const QIcon& picture)
{
    QTreeWidgetItem* parent = parentKey.isEmpty() ? nullptr : item(parentKey);
    // A duplicate key is refused before anything is made, so items_ never holds two items for one
    // key and never loses track of the first.
    if (items_.contains(key) || (!parentKey.isEmpty() && !parent))
        return false;
    // Raised around the insertion, so any itemChanged it causes updates seen but never reaches
    // onNodeCheck.
    ++settingInCode_;
    QTreeWidgetItem* it = newNode(key, text, picture);
    if (parent)
        parent->addChild(it);
    else
        addTopLevelItem(it);
    --settingInCode_;
    return true;
}

int CheckTree::addNodes(const std::vector<NewNode>& nodes)
{
    // Example: the list A (top), B under A, C under X, D under X, with X already shown. A goes to
    // top, B is attached to A straight away, and under holds (X, [C, D]). The view then hears one
    // addChildren for X and one addTopLevelItems, and the call gives 4.
    ++settingInCode_;
    // The nodes under a parent already in the view, gathered by parent in
    // the order first met; a node under a new one joins it before the view
    // holds it, which tells the view nothing.
    QList<QTreeWidgetItem*> top;
    std::vector<std::pair<QTreeWidgetItem*, QList<QTreeWidgetItem*>>> under;
    QHash<QTreeWidgetItem*, size_t> underAt;
    QSet<QTreeWidgetItem*> added;
    for (const NewNode& n : nodes) {
        QTreeWidgetItem* parent = n.parentKey.isEmpty() ? nullptr : item(n.parentKey);
        if (items_.contains(n.key) || (!n.parentKey.isEmpty() && !parent))
            continue;
        QTreeWidgetItem* it = newNode(n.key, n.text, n.picture);
        added.insert(it);
        if (!parent) {
            top.append(it);
        } else if (added.contains(parent)) {
            parent->addChild(it);
        } else {
            auto at = underAt.constFind(parent);
            if (at == underAt.constEnd()) {
                // underAt maps a parent to its place in under, so that under keeps the order in
                // which parents were first met.
                at = underAt.insert(parent, under.size());
                under.emplace_back(parent, QList<QTreeWidgetItem*>());
            }
            under[*at].second.append(it);
        }
    }
    for (auto& [parent, children] : under)
        parent->addChildren(children);
    // Top nodes go in last and bring their new children with them.
    addTopLevelItems(top);
    --settingInCode_;
    return int(added.size());
}

void CheckTree::removeNode(const QString& key)
{
    QTreeWidgetItem* it = item(key);
    if (!it)
        return;
    ++settingInCode_;
    // Walks the whole branch without recursion, so every key under the node leaves items_ before
    // the items are freed.
    std::vector<QTreeWidgetItem*> stack{it};
    while (!stack.empty()) {
        QTreeWidgetItem* n = stack.back();
        stack.pop_back();
        items_.remove(n->data(0, KeyRole).toString());
        for (int i = 0; i < n->childCount(); ++i)
            stack.push_back(n->child(i));
    }
    // Deleting the item takes it out of the view and frees its children with it.
    delete it;
    --settingInCode_;
}

void CheckTree::clearNodes()
{
    ++settingInCode_;
    // The view is emptied first, then the hash, so items_ never points at freed items once the
    // call returns.
    clear();
    items_.clear();
    --settingInCode_;
}

bool CheckTree::contains(const QString& key) const
{
    return items_.contains(key);
}

QStringList CheckTree::keys() const
{
    QStringList out;
    // The iterator needs a non-const tree and visits items in pre-order, so each parent comes
    // before its children.
    for (QTreeWidgetItemIterator it(const_cast<CheckTree*>(this)); *it; ++it)
        out.append((*it)->data(0, KeyRole).toString());
    return out;
}

QStringList CheckTree::childKeys(const QString& key) const
{
    QStringList out;
    if (key.isEmpty()) {
        for (int i = 0; i < topLevelItemCount(); ++i)
            out.append(topLevelItem(i)->data(0, KeyRole).toString());
    } else if (QTreeWidgetItem* it = item(key)) {
        for (int i = 0; i < it->childCount(); ++i)
            out.append(it->child(i)->data(0, KeyRole).toString());
    }
    return out;
}

QStringList CheckTree::descendantKeys(const QString& key) const
{
    QStringList out;
    QTreeWidgetItem* it = item(key);
    if (!it)
        return out;
    // Depth first: each node before its children, siblings in order.
    std::vector<QTreeWidgetItem*> stack;
    // Children are pushed last to first, so the first child is popped first. Example: children A
    // and B, A with child A1, give A, A1, B.
    for (int i = it->childCount() - 1; i >= 0; --i)
        stack.push_back(it->child(i));
    while (!stack.empty()) {
        QTreeWidgetItem* n = stack.back();
        stack.pop_back();
        out.append(n->data(0, KeyRole).toString());
        for (int i = n->childCount() - 1; i >= 0; --i)
            stack.push_back(n->child(i));
    }
    return out;
}

QString CheckTree::parentKey(const QString& key) const
{
    QTreeWidgetItem* it = item(key);
    return it && it->parent() ? it->parent()->data(0, KeyRole).toString() : QString();
}

QString CheckTree::nodeText(const QString& key) const
{
    QTreeWidgetItem* it = item(key);
    return it ? it->text(0) : QString();
}

void CheckTree::setNodeText(const QString& key, const QString& text)
{
    if (QTreeWidgetItem* it = item(key))
        it->setText(0, text);
}

QIcon CheckTree::nodePicture(const QString& key) const
{
    QTreeWidgetItem* it = item(key);
    return it ? it->icon(0) : QIcon();
}

void CheckTree::setNodePicture(const QString& key, const QIcon& picture)
{
    if (QTreeWidgetItem* it = item(key))
        it->setIcon(0, picture);
}

bool CheckTree::Checked(const QString& key) const
{
    QTreeWidgetItem* it = item(key);
    return it && it->checkState(0) == Qt::Checked;
}

void CheckTree::setChecked(const QString& key, bool checked)
{
    QTreeWidgetItem* it = item(key);
    if (!it)
        return;
    ++settingInCode_;
    it->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // seen is set here as well, so the itemChanged raised by setCheckState finds it equal and does
    // nothing more.
    if (Node* n = nodeOf(it))
        n->seen = checked;
    --settingInCode_;
}

void CheckTree::setChecked(const QStringList& keys, bool checked)
{
    std::vector<QTreeWidgetItem*> nodes;
    nodes.reserve(size_t(keys.size()));
    for (const QString& key : keys)
        if (QTreeWidgetItem* it = item(key))
            nodes.push_back(it);
    setNodesChecked(nodes, checked);
}

void CheckTree::setAllChecked(bool checked)
{
    std::vector<QTreeWidgetItem*> nodes;
    nodes.reserve(size_t(items_.size()));
    for (QTreeWidgetItem* it : std::as_const(items_))
        nodes.push_back(it);
    setNodesChecked(nodes, checked);
}

void CheckTree::setNodesChecked(const std::vector<QTreeWidgetItem*>& nodes, bool checked)
{
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    // The parents whose children changed (null: the top nodes).
    QSet<QTreeWidgetItem*> parents;
    ++settingInCode_;
    {
        // With the model's signals blocked, each setCheckState raises neither dataChanged nor
        // itemChanged; the notices below stand in for all of them.
        const QSignalBlocker quiet(model());
        for (QTreeWidgetItem* it : nodes) {
            // A node's last seen state is its state: nodes already so are
            // passed over without reading the item.
            Node* n = nodeOf(it);
            if (n ? n->seen == checked : it->checkState(0) == state)
                continue;
            it->setCheckState(0, state);
            if (n)
                n->seen = checked;
            // A top node gives a null parent, which stands for the top level.
            parents.insert(it->parent());
        }
    }
    // One notice per parent, over all its children.
    for (QTreeWidgetItem* parent : std::as_const(parents)) {
        // A parent enters the set only when at least one of its children changed, so count is at
        // least 1 and first and last both exist.
        const int count = parent ? parent->childCount() : topLevelItemCount();
        QTreeWidgetItem* first = parent ? parent->child(0) : topLevelItem(0);
        QTreeWidgetItem* last = parent ? parent->child(count - 1) : topLevelItem(count - 1);
        emit model()->dataChanged(indexFromItem(first), indexFromItem(last), {Qt::CheckStateRole});
    }
    --settingInCode_;
}

QStringList CheckTree::checkedKeys() const
{
    QStringList out;
    for (QTreeWidgetItemIterator it(const_cast<CheckTree*>(this)); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            out.append((*it)->data(0, KeyRole).toString());
    return out;
}

bool CheckTree::Expanded(const QString& key) const
{
    QTreeWidgetItem* it = item(key);
    return it && it->isExpanded();
}

void CheckTree::setExpanded(const QString& key, bool expanded)
{
    if (QTreeWidgetItem* it = item(key))
        it->setExpanded(expanded);
}

QString CheckTree::selectedKey() const
{
    QTreeWidgetItem* it = currentItem();
    return it ? it->data(0, KeyRole).toString() : QString();
}

void CheckTree::setSelectedKey(const QString& key)
{
    if (QTreeWidgetItem* it = item(key))
        setCurrentItem(it);
}

void CheckTree::itemChanged(QTreeWidgetItem* it)
{
    Node* n = nodeOf(it);
    // Compares the box with seen, because itemChanged also fires for text and icon changes.
    const bool checked = it->checkState(0) == Qt::Checked;
    if (!n || n->seen == checked)
        return; // a text or picture change
    // seen is brought up to date even for changes made in code, so the next comparison starts from
    // the box as it now is.
    n->seen = checked;
    if (settingInCode_ > 0)
        return;
    // The handler may tick other nodes in code; those raise nothing.
    auto handler = onNodeCheck;
    if (handler)
        handler(it->data(0, KeyRole).toString(), checked);
}
