#pragma once
// The closings of accounting periods per department: the department tree
// of the closing dialog, the closings of a department and its direct
// sub-departments, recording closings for ticked departments and removing
// one. Database functions run on the shared connection and throw
// Db::DbError.

#include "shell/DeptTree.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace Income {

// Active departments under their latest parent, in code order, with the
// department keys (DeptTree::departmentOf reads them), texts code, blank,
// name; a department whose parent is not in the tree is left out with its
// subtree.
std::vector<DeptTree::Node> closingDepartments();

struct Closing {
    qint64 id = 0;
    QString deptCode;
    QString deptName;
    QString date;   // 封帐日期 as stored
    QString closer; // the closer's name
};

// The closings of the department and of every department that has or had
// it as parent in any row of 上级部门new (one level down), newest date
// first, of one date the one recorded last first. Closings by a code
// without an employee, or of an unknown department, are not listed.
std::vector<Closing> closingsOf(const QString& deptCode);

// Records a closing of each department on the day in one transaction; a
// department already closed on that day is passed over. Returns the rows
// added.
int closePeriod(const QStringList& deptCodes, const QDate& day, const QString& userCode);

// The department code of the closing; empty when it is no longer there.
QString closingDeptCode(qint64 id);

// Removes the closing; false when it was no longer there.
bool removeClosing(qint64 id);

} // namespace Income
