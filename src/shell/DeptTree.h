#pragma once
// The department tree that every screen with a department picker shows:
// the departments that count, each under its parent department, read with
// one query and arranged depth first. The screens differ in which
// departments and parent rows count, in the order of siblings and in the
// keys and texts of their nodes; those are the options.

#include <QDate>
#include <QIcon>
#include <QString>
#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace DeptTree {

// Which departments count.
enum class Departments {
    Open,       // 终止日期 Null
    ValidOnDay, // 起始日期 on or before the day, 终止日期 Null or after it
};

// Which row of 上级部门new gives a department its parent.
enum class Parents {
    Latest,     // the row with the latest 起始日期
    ValidOnDay, // the row valid on the day (the latest of them if several)
};

// Order of the departments, and so of siblings.
enum class SiblingOrder {
    Code,            // 职能部门编号
    Seq,             // 序号
    DisplayPosition, // 显示协调位置
};

struct Department {
    QString code;
    QString name;
    QString parentCode; // empty: a top-level department
};

// The key of a department's node: this prefix and the department code.
// Only the tree code spells it (GroupTree.h reads keys back).
inline const QString DepartmentKeyPrefix = QStringLiteral("$");

struct Options {
    Departments departments = Departments::Open;
    Parents parents = Parents::Latest;
    // The day of the ValidOnDay rules.
    QDate day;
    SiblingOrder order = SiblingOrder::Code;
    // A node's key is this prefix followed by the department code; a
    // picker that must tell its keys from another tree's gives its own.
    QString keyPrefix = DepartmentKeyPrefix;
    // A node's text; empty: the code, one blank, the name.
    std::function<QString(const Department&)> text;
};

struct Node {
    QString key;
    QString text;
    Department department;
    int parent = -1; // index of the parent node in the list; -1 at the top
    int depth = 0;
    bool hasChildren = false;
};

// Every department that counts with its parent code, in the chosen order,
// each department once (of two parent rows that tie, the smaller parent
// code counts). One query. Throws Db::DbError.
std::vector<Department> read(const Options& options);

// The nodes depth first: each top-level department in list order followed
// by its sub-departments, siblings in list order. A department whose
// parent is not reachable from a top-level department is left out with its
// sub-departments; a code listed twice gives one node.
std::vector<Node> arrange(const std::vector<Department>& departments, const Options& options);

// read + arrange.
std::vector<Node> build(const Options& options);

// The node's key is kept in this item data role.
constexpr int KeyRole = Qt::UserRole;

// Clears the tree and fills it with the nodes (in one pass); top-level
// nodes show rootIcon, the others childIcon. Returns the items in node
// order.
std::vector<QTreeWidgetItem*> fill(QTreeWidget* tree, const std::vector<Node>& nodes, const QIcon& rootIcon = QIcon(),
                                   const QIcon& childIcon = QIcon());

// The key of an item, and the item of a key (nullptr when none).
QString keyOf(const QTreeWidgetItem* item);
QTreeWidgetItem* findKey(QTreeWidget* tree, const QString& key);

} // namespace DeptTree
