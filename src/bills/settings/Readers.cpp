/*
 * Builds the read-only queries the bill screens run over the bill settings and returns their rows
 * as plain structs. Every bill-type read selects from one derived table, billTypeSourceSql aliased
 * as t, ordered by billTypeSourceOrder and read through the one column list of billTypeColumns.
 * Machine reads join 票据税控机 as m with 职能部门new as d through taxMachineColumns. When a group is
 * given, they keep only machines used by one of that group's managed departments. Column lists are
 * function statics, built on the first call and reused by every later one.
 */
#include "bills/settings/Readers.h"

#include "platform/db/Db.h"

namespace BillsSettings {

QStringList groupBillTypeCodes(int groupId)
{
    // One row per stored link of the group, read as text from column 0; a group with no links
    // gives an empty list.
    return Db::readRows(QStringLiteral("SELECT 票据类型代号 FROM 票据管理人票据类型 WHERE 管理人ID = ? ORDER BY ID"),
                        {groupId}, [](const Db::Query& q) { return q.text(0); });
}

std::vector<ManagedDepartment> groupDepartments(int groupId)
{
    // Its select() text and its reader come from this one list, so the selected columns and the
    // fields they fill stay in step.
    static const Db::Columns<ManagedDepartment> columns{
        Db::column("d.职能部门编号", &ManagedDepartment::code),
        Db::column("d.职能部门名称", &ManagedDepartment::name),
    };
    // The inner join drops links whose department code has no row in 职能部门new.
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 票据管理人管理部门 g INNER JOIN 职能部门new d"
                                             " ON g.部门 = d.职能部门编号 WHERE g.管理人ID = ? ORDER BY g.ID"),
                          {groupId}, columns);
}

namespace {

// A bill type's columns from the source `t`.
const Db::Columns<BillType>& billTypeColumns()
{
    using T = BillType;
    // All three bill-type reads name these eight columns in the order of the source's own select
    // list, so one reader serves them all.
    static const Db::Columns<T> columns{
        Db::column("t.票据类型代号", &T::code),  Db::column("t.票据类型", &T::name),
        Db::column("t.类别", &T::category),      Db::column("t.无票据编号", &T::noNumber),
        Db::column("t.税控", &T::taxControlled), Db::column("t.定额", &T::fixedValue),
        Db::column("t.面值", &T::faceValue),     Db::column("t.份数", &T::count),
    };
    return columns;
}

} // namespace

std::vector<BillType> groupBillTypes(int groupId)
{
    // The IN subquery only tests membership, so a code the group links twice still yields one row
    // of t.
    return Db::readVector(QStringLiteral("SELECT %1 FROM (%2) t WHERE t.票据类型代号 IN"
                                         " (SELECT 票据类型代号 FROM 票据管理人票据类型 WHERE 管理人ID = ?)"
                                         " ORDER BY %3")
                              .arg(billTypeColumns().select(), billTypeSourceSql(), billTypeSourceOrder()),
                          {groupId}, billTypeColumns());
}

std::vector<BillType> billTypesOfPost(const QString& postCode, Right right)
{
    // Joining through the group rows gives one output row per matching group link. grantingMembers
    // supplies the condition on the post's right, and the post code is the only bound value.
    // Ordering by code length first puts a code "9" before "10".
    return Db::readVector(QStringLiteral("SELECT %1 FROM 票据管理人员 m"
                                         " INNER JOIN 票据管理人票据类型 g ON m.管理人ID = g.管理人ID"
                                         " INNER JOIN (%2) t ON g.票据类型代号 = t.票据类型代号"
                                         " WHERE %3 ORDER BY %4, g.票据类型代号, g.ID")
                              .arg(billTypeColumns().select(), billTypeSourceSql(), grantingMembers(right),
                                   Db::Sql::len(QStringLiteral("g.票据类型代号"))),
                          {postCode}, billTypeColumns());
}

QString billTypeSourceSql()
{
    // Spliced into the middle of many statements: its one fixed text is
    // written out, as Unicode on the server.
    return QStringLiteral("SELECT 票据类型代号, 票据类型, 类别, 无票据编号, 税控, 定额, 面值, 份数 FROM 票据类型"
                          " UNION ALL"
                          " SELECT 编号字 AS 票据类型代号, 格式名称 AS 票据类型, %1 AS 类别, 0 AS 无票据编号,"
                          " 0 AS 税控, 0 AS 定额, 0 AS 面值, 份数 FROM 票据自定义格式 WHERE 票据管理 = 1")
        .arg(Db::Sql::unicode(QStringLiteral("Z收据")));
}

QString billTypeSourceOrder()
{
    // A code found in 票据类型 ranks 0 and any other ranks 1, so a receipt format whose code also
    // exists in 票据类型 sorts among the bill types.
    return QStringLiteral("CASE WHEN t.票据类型代号 IN (SELECT 票据类型代号 FROM 票据类型) THEN 0 ELSE 1 END,"
                          " t.票据类型代号");
}

const Db::Columns<TaxMachine>& taxMachineColumns()
{
    using M = TaxMachine;
    static const Db::Columns<M> columns{
        Db::column("m.ID", &M::id),
        Db::column("m.税控机编号", &M::number),
        Db::column("m.使用单位", &M::deptCode),
        Db::column("d.职能部门名称", &M::deptName),
        Db::column("m.对应票据类型", &M::billType),
        Db::column("m.税控码", &M::taxCode),
        Db::column("m.税务登记号", &M::taxRegNo),
        Db::column("m.开户银行", &M::bank),
        Db::column("m.银行帐号", &M::account),
        Db::column("m.启用日期", &M::start),
        Db::column("m.终止日期", &M::end),
        Db::column("m.软件名称", &M::software),
        Db::column("m.启动后名称", &M::nameAfterStart),
    };
    return columns;
}

bool machineValidOn(const QDate& start, const QDate& end, const QDate& day)
{
    // Needs a valid start; an invalid end means still running. Example: started on the 3rd, ended
    // on the 5th. On the 4th this is true. On the 5th it is false, because the end must be later
    // than the day. On the 2nd it is false, because the start is later.
    return start.isValid() && start <= day && (!end.isValid() || end > day);
}

std::vector<TaxMachine> machinesValidOn(const QDate& day, std::optional<int> groupId)
{
    // Started at any time of the day counts; stopped on the day does not.
    QString sql = QStringLiteral("SELECT ") + taxMachineColumns().select() +
                  QStringLiteral(" FROM 票据税控机 m LEFT JOIN 职能部门new d ON m.使用单位 = d.职能部门编号 WHERE ") +
                  Db::startedBy(QStringLiteral("m.启用日期")) + QStringLiteral(" AND ") +
                  Db::notEndedBy(QStringLiteral("m.终止日期"));
    // Values follow the placeholders in order: startedBy's, then notEndedBy's, then the group id
    // appended below.
    QVariantList values = Db::startedByValues(day) + Db::notEndedByValues(day, Db::End::Exclusive);
    if (groupId) {
        sql += QStringLiteral(" AND d.职能部门编号 IN (SELECT 部门 FROM 票据管理人管理部门 WHERE 管理人ID = ?)");
        values << *groupId;
    }
    // Sorting by length first keeps digit-only numbers of different widths in numeric order, for
    // example 9 before 10.
    sql += QStringLiteral(" ORDER BY %1, m.税控机编号").arg(Db::Sql::len(QStringLiteral("m.税控机编号")));
    return Db::readVector(sql, values, taxMachineColumns());
}

std::vector<TaxMachine> machinesValidAt(const QDateTime& moment, std::optional<int> groupId)
{
    QString sql = QStringLiteral("SELECT ") + taxMachineColumns().select() +
                  QStringLiteral(" FROM 票据税控机 m LEFT JOIN 职能部门new d ON m.使用单位 = d.职能部门编号"
                                 " WHERE m.启用日期 IS NOT NULL AND ") +
                  Db::startedBy(QStringLiteral("m.启用日期")) + QStringLiteral(" AND ") +
                  Db::notEndedBy(QStringLiteral("m.终止日期"));
    // Here notEndedByValues takes the moment with its default end rule, unlike the Exclusive rule
    // the day version passes.
    QVariantList values = Db::startedByValues(moment) + Db::notEndedByValues(moment);
    if (groupId) {
        sql += QStringLiteral(" AND d.职能部门编号 IN (SELECT 部门 FROM 票据管理人管理部门 WHERE 管理人ID = ?)");
        values << *groupId;
    }
    sql += QStringLiteral(" ORDER BY %1, m.税控机编号").arg(Db::Sql::len(QStringLiteral("m.税控机编号")));
    return Db::readVector(sql, values, taxMachineColumns());
}

} // namespace BillsSettings
