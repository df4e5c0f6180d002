#include "shell/DeptTree.h"

#include "platform/db/Columns.h"
#include "platform/db/Db.h"

#include <QHash>
#include <QSet>

namespace DeptTree {

namespace {

// Valid on the day: started by the day (any time of it) and not ended by
// it (a row ended on the day no longer counts). Binds validOnValues.
QString validOn(const QString& a)
{
    return Db::startedBy(a + QStringLiteral(".起始日期")) + QStringLiteral(" AND ") +
           Db::notEndedBy(a + QStringLiteral(".终止日期"));
}

QVariantList validOnValues(const QDate& day)
{
    return Db::startedByValues(day) + Db::notEndedByValues(day, Db::End::Exclusive);
}

// A parent row that counts for the department of the outer query; `a` is
// the row's alias.
QString parentRowCondition(const QString& a, Parents parents)
{
    QString c = QStringLiteral("%1.职能部门编号 = d.职能部门编号").arg(a);
    if (parents == Parents::ValidOnDay)
        c += QStringLiteral(" AND ") + validOn(a);
    return c;
}

QString orderBy(SiblingOrder order)
{
    switch (order) {
    case SiblingOrder::Seq:
        return QStringLiteral(" ORDER BY d.序号, d.职能部门编号");
    case SiblingOrder::DisplayPosition:
        return QStringLiteral(" ORDER BY d.显示协调位置, d.职能部门编号");
    case SiblingOrder::Code:
        break;
    }
    return QStringLiteral(" ORDER BY d.职能部门编号");
}

QString nodeText(const Options& options, const Department& d)
{
    if (options.text)
        return options.text(d);
    return d.code + QLatin1Char(' ') + d.name;
}

} // namespace

std::vector<Department> read(const Options& options)
{
    // The parent is the smallest parent code among the department's rows
    // that share the latest start date, so a tie still gives one row. An
    // empty code is no parent, as Null is.
    static const Db::Columns<Department> columns{
        Db::column("d.职能部门编号", &Department::code),
        Db::column("d.职能部门名称", &Department::name),
        Db::column<Department>(
            QStringLiteral("(SELECT MIN(NULLIF(p.上级部门编号, '')) FROM 上级部门new p WHERE %1"
                           " AND p.起始日期 = (SELECT MAX(q.起始日期) FROM 上级部门new q WHERE %2))"),
            [](Department& d, const Db::Query& q, int at) { d.parentCode = q.text(at).trimmed(); }),
    };
    QString sql = (QStringLiteral("SELECT ") + columns.select() + QStringLiteral(" FROM 职能部门new d WHERE "))
                      .arg(parentRowCondition(QStringLiteral("p"), options.parents),
                           parentRowCondition(QStringLiteral("q"), options.parents));
    if (options.departments == Departments::ValidOnDay)
        sql += validOn(QStringLiteral("d"));
    else
        sql += QStringLiteral("d.终止日期 IS NULL");
    sql += orderBy(options.order);

    QVariantList values;
    if (options.parents == Parents::ValidOnDay)
        values << validOnValues(options.day) << validOnValues(options.day);
    if (options.departments == Departments::ValidOnDay)
        values << validOnValues(options.day);
    return Db::readVector(sql, values, columns);
}

std::vector<Node> arrange(const std::vector<Department>& departments, const Options& options)
{
    // Children of each parent code, in list order; each code once.
    QHash<QString, std::vector<int>> children;
    std::vector<int> roots;
    QSet<QString> seen;
    for (int i = 0; i < static_cast<int>(departments.size()); ++i) {
        const Department& d = departments[static_cast<size_t>(i)];
        if (seen.contains(d.code))
            continue;
        seen.insert(d.code);
        if (d.parentCode.isEmpty())
            roots.push_back(i);
        else
            children[d.parentCode].push_back(i);
    }

    std::vector<Node> nodes;
    nodes.reserve(departments.size());
    QSet<QString> placed;
    // Depth first without recursion: a stack of (department, parent node).
    std::vector<std::pair<int, int>> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back({*it, -1});
    while (!stack.empty()) {
        auto [index, parent] = stack.back();
        stack.pop_back();
        const Department& d = departments[static_cast<size_t>(index)];
        if (placed.contains(d.code))
            continue;
        placed.insert(d.code);
        Node n;
        n.key = options.keyPrefix + d.code;
        n.text = nodeText(options, d);
        n.department = d;
        n.parent = parent;
        n.depth = parent < 0 ? 0 : nodes[static_cast<size_t>(parent)].depth + 1;
        int self = static_cast<int>(nodes.size());
        if (parent >= 0)
            nodes[static_cast<size_t>(parent)].hasChildren = true;
        nodes.push_back(n);
        auto c = children.constFind(d.code);
        if (c != children.constEnd())
            for (auto it = c->rbegin(); it != c->rend(); ++it)
                stack.push_back({*it, self});
    }
    return nodes;
}

std::vector<Node> build(const Options& options)
{
    return arrange(read(options), options);
}

} // namespace DeptTree
