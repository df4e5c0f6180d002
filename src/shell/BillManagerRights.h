#pragma once
// What a post may do with bills: the bill-manager groups in which it holds
// one of the four rights, and the departments those groups serve. The bill
// screens and the income audit read them. Every reader runs one query on
// the shared connection and throws Db::DbError.

#include <QString>
#include <QStringList>
#include <vector>

namespace BillsSettings {

// The four rights of a group member.
enum class Right {
    StockIn,  // 入库
    Issue,    // 领用
    WriteOff, // 核销
    Audit,    // 凭证审核
};

// The member column of a right (a fixed name).
QString rightColumn(Right right);

// The condition on the member rows `m` (票据管理人员) of a post that grant
// the right, with one '?' for the post code. Stock-in and issue count only
// members in force (结束日期 Null); write-off and audit count every member
// row.
QString grantingMembers(Right right);

struct ManagerGroup {
    int id = 0;
    QString name;
};

// The groups in which the post holds the right: one entry per member row
// that grants it (a group with two such rows comes twice), in member order.
std::vector<ManagerGroup> groupsOfPost(const QString& postCode, Right right);

// The department codes of every group in which the post holds the right,
// one per group row, in stored order.
QStringList departmentCodesOfPost(const QString& postCode, Right right);

} // namespace BillsSettings
