#include "bills/settings/Readers.h"

#include "platform/db/Db.h"

namespace BillsSettings {

QStringList groupBillTypeCodes(int groupId)
{
    return Db::readRows(QStringLiteral("SELECT 票据类型代号 FROM 票据管理人票据类型 WHERE 管理人ID = ? ORDER BY ID"),
                        {groupId}, [](const Db::Query& q) { return q.text(0); });
}

std::vector<ManagedDepartment> groupDepartments(int groupId)
{
    return Db::readVector(QStringLiteral("SELECT d.职能部门编号, d.职能部门名称 FROM 票据管理人管理部门 g"
                                         " INNER JOIN 职能部门new d ON g.部门 = d.职能部门编号"
                                         " WHERE g.管理人ID = ? ORDER BY g.ID"),
                          {groupId}, [](const Db::Query& q) {
                              return ManagedDepartment{q.text(0), q.text(1)};
                          });
}

namespace {

// The select list of a bill type from the source `t`.
QString billTypeColumns()
{
    return QStringLiteral("t.票据类型代号, t.票据类型, t.类别, t.无票据编号, t.税控, t.定额, t.面值, t.份数");
}

BillType billTypeAt(const Db::Query& q)
{
    BillType t;
    t.code = q.text(0);
    t.name = q.text(1);
    t.category = q.text(2);
    t.noNumber = Db::toBool(q.value(3));
    t.taxControlled = Db::toBool(q.value(4));
    t.fixedValue = Db::toBool(q.value(5));
    t.faceValue = q.money(6);
    t.count = q.count(7);
    return t;
}

} // namespace

std::vector<BillType> groupBillTypes(int groupId)
{
    return Db::readVector(QStringLiteral("SELECT %1 FROM (%2) t WHERE t.票据类型代号 IN"
                                         " (SELECT 票据类型代号 FROM 票据管理人票据类型 WHERE 管理人ID = ?)"
                                         " ORDER BY %3")
                              .arg(billTypeColumns(), billTypeSourceSql(), billTypeSourceOrder()),
                          {groupId}, billTypeAt);
}

std::vector<BillType> billTypesOfPost(const QString& postCode, Right right)
{
    return Db::readVector(QStringLiteral("SELECT %1 FROM 票据管理人员 m"
                                         " INNER JOIN 票据管理人票据类型 g ON m.管理人ID = g.管理人ID"
                                         " INNER JOIN (%2) t ON g.票据类型代号 = t.票据类型代号"
                                         " WHERE %3 ORDER BY %4, g.票据类型代号, g.ID")
                              .arg(billTypeColumns(), billTypeSourceSql(), grantingMembers(right),
                                   Db::Sql::len(QStringLiteral("g.票据类型代号"))),
                          {postCode}, billTypeAt);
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
    return QStringLiteral("CASE WHEN t.票据类型代号 IN (SELECT 票据类型代号 FROM 票据类型) THEN 0 ELSE 1 END,"
                          " t.票据类型代号");
}

QString taxMachineColumns()
{
    return QStringLiteral("m.ID, m.税控机编号, m.使用单位, d.职能部门名称, m.对应票据类型, m.税控码, m.税务登记号,"
                          " m.开户银行, m.银行帐号, m.启用日期, m.终止日期, m.软件名称, m.启动后名称");
}

TaxMachine taxMachineAt(const Db::Query& q)
{
    TaxMachine m;
    m.id = q.value(0).toLongLong();
    m.number = q.text(1);
    m.deptCode = q.text(2);
    m.deptName = q.text(3);
    m.billType = q.text(4);
    m.taxCode = q.text(5);
    m.taxRegNo = q.text(6);
    m.bank = q.text(7);
    m.account = q.text(8);
    m.start = q.dateAt(9);
    m.end = q.dateAt(10);
    m.software = q.text(11);
    m.nameAfterStart = q.text(12);
    return m;
}

bool machineValidOn(const QDate& start, const QDate& end, const QDate& day)
{
    return start.isValid() && start <= day && (!end.isValid() || end > day);
}

std::vector<TaxMachine> machinesValidOn(const QDate& day, std::optional<int> groupId)
{
    // Started at any time of the day counts; stopped on the day does not.
    QString sql = QStringLiteral("SELECT ") + taxMachineColumns() +
                  QStringLiteral(" FROM 票据税控机 m LEFT JOIN 职能部门new d ON m.使用单位 = d.职能部门编号 WHERE ") +
                  Db::startedBy(QStringLiteral("m.启用日期")) + QStringLiteral(" AND ") +
                  Db::notEndedBy(QStringLiteral("m.终止日期"));
    QVariantList values = Db::startedByValues(day) + Db::notEndedByValues(day, Db::End::Exclusive);
    if (groupId) {
        sql += QStringLiteral(" AND d.职能部门编号 IN (SELECT 部门 FROM 票据管理人管理部门 WHERE 管理人ID = ?)");
        values << *groupId;
    }
    sql += QStringLiteral(" ORDER BY %1, m.税控机编号").arg(Db::Sql::len(QStringLiteral("m.税控机编号")));
    return Db::readVector(sql, values, taxMachineAt);
}

std::vector<TaxMachine> machinesValidAt(const QDateTime& moment, std::optional<int> groupId)
{
    QString sql = QStringLiteral("SELECT ") + taxMachineColumns() +
                  QStringLiteral(" FROM 票据税控机 m LEFT JOIN 职能部门new d ON m.使用单位 = d.职能部门编号"
                                 " WHERE m.启用日期 IS NOT NULL AND ") +
                  Db::startedBy(QStringLiteral("m.启用日期")) + QStringLiteral(" AND ") +
                  Db::notEndedBy(QStringLiteral("m.终止日期"));
    QVariantList values = Db::startedByValues(moment) + Db::notEndedByValues(moment);
    if (groupId) {
        sql += QStringLiteral(" AND d.职能部门编号 IN (SELECT 部门 FROM 票据管理人管理部门 WHERE 管理人ID = ?)");
        values << *groupId;
    }
    sql += QStringLiteral(" ORDER BY %1, m.税控机编号").arg(Db::Sql::len(QStringLiteral("m.税控机编号")));
    return Db::readVector(sql, values, taxMachineAt);
}

} // namespace BillsSettings
