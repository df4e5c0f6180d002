#pragma once

#include "platform/db/Columns.h"
#include "shell/BillManagerRights.h"
// What the bill screens read of the bill settings: a group's bill types and
// departments, the bill types a post may act for, and the tax-control
// machines valid on a day (the groups and departments of a post's rights
// are in shell/BillManagerRights.h). Every function runs one query on the
// shared connection and throws Db::DbError.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace BillsSettings {

// The bill-type codes a group handles, in stored order (a code stored
// twice comes twice).
QStringList groupBillTypeCodes(int groupId);

struct ManagedDepartment {
    QString code;
    QString name;
};
// The departments a group serves that the department table knows, in
// stored order (a department stored twice comes twice).
std::vector<ManagedDepartment> groupDepartments(int groupId);

// A bill type as the bill screens use it: a row of the bill-type source.
struct BillType {
    QString code;               // 票据类型代号
    QString name;               // 票据类型
    QString category;           // 类别
    bool noNumber = false;      // 无票据编号
    bool taxControlled = false; // 税控
    bool fixedValue = false;    // 定额
    StoredMoney faceValue;      // 面值, 0 when Null
    StoredCount count;          // 份数, 0 when Null
};

// The group's bill types from the bill-type source, each once: the bill
// types first, then the admitted receipt formats, each by code. A stored
// code the source does not know is left out.
std::vector<BillType> groupBillTypes(int groupId);

// The bill types of every group in which the post holds the right, one per
// group row (a type two such groups handle comes twice), shortest code
// first, then by code; codes the bill-type source does not know are left
// out.
std::vector<BillType> billTypesOfPost(const QString& postCode, Right right);

// The bill types as the screens list them: every row of 票据类型 followed
// by the admitted receipt formats (票据管理 = 1; category "Z收据", no tax
// control, no fixed value, face value 0). Columns 票据类型代号, 票据类型,
// 类别, 无票据编号, 税控, 定额, 面值, 份数. Fixed SQL text, for use as a
// derived table.
QString billTypeSourceSql();
// The order of the source as `t`: the bill types, then the receipt formats,
// each by code.
QString billTypeSourceOrder();

struct TaxMachine {
    qint64 id = 0;
    QString number;         // 税控机编号
    QString deptCode;       // 使用单位 (empty when Null)
    QString deptName;       // the department's name; empty when unknown
    QString billType;       // 对应票据类型
    QString taxCode;        // 税控码
    QString taxRegNo;       // 税务登记号
    QString bank;           // 开户银行
    QString account;        // 银行帐号
    QDate start;            // 启用日期 (invalid when Null)
    QDate end;              // 终止日期 (invalid when Null)
    QString software;       // 软件名称
    QString nameAfterStart; // 启动后名称
};

// A machine row's columns (票据税控机 as m, 职能部门new as d): its select
// list and its reader.
const Db::Columns<TaxMachine>& taxMachineColumns();

// A machine is valid on a day when it was started on or before the day
// (any time of that day) and has not stopped on or before it.
bool machineValidOn(const QDate& start, const QDate& end, const QDate& day);

// The machines valid on the day, shortest number first, then by number;
// with a group, only the machines used by one of the group's departments
// (a department the department table knows), as the bill screens offer
// them.
std::vector<TaxMachine> machinesValidOn(const QDate& day, std::optional<int> groupId = std::nullopt);

// The same at a moment with its time of day: started at or before it and
// not stopped at or before it (a machine stopping today is not in service).
std::vector<TaxMachine> machinesValidAt(const QDateTime& moment, std::optional<int> groupId = std::nullopt);

} // namespace BillsSettings
