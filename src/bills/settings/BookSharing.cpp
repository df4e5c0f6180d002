/*
 * Reads the issuing departments and their sharing departments from the database as "code name"
 * items, decides whether a tree node may join the sharing list, and rewrites one issuing
 * department's sharing rows. The screen fills its list from sharingItems, asks canAddSharing
 * before each addition and hands the whole list to saveSharing. saveSharing gets each code back
 * from an item with codeOfText, which cuts at the first blank.
 */
#include "bills/settings/BookSharing.h"

#include "bills/settings/ManagerGroups.h"
#include "platform/db/Columns.h"
#include "platform/db/Db.h"

#include <QSet>

namespace BillsSettings {

namespace {

using Department = IssuingDepartment;

// Keeps the order of the rows it is given.
QStringList texts(const std::vector<Department>& departments)
{
    QStringList out;
    for (const Department& d : departments)
        out << departmentText(d.code, d.name);
    return out;
}

} // namespace

std::vector<IssuingDepartment> issuingDepartments()
{
    static const Db::Columns<Department> columns{
        Db::column("职能部门编号", &Department::code),
        Db::column("职能部门名称", &Department::name),
    };
    // No end-date filter and no bound values: every row with 发票领用 = 1 is read, by code.
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 职能部门new WHERE 发票领用 = 1 ORDER BY 职能部门编号"),
                          {}, columns);
}

QStringList issuingDepartmentItems()
{
    return texts(issuingDepartments());
}

QStringList sharingItems(const QString& issuingCode)
{
    // The code is read through a lambda that trims it, so a padded code such as "01  " gives the
    // item "01 name", and codeOfText later recovers "01".
    static const Db::Columns<Department> columns{
        Db::column<Department>(QStringLiteral("s.共用部门编号"),
                               [](Department& d, const Db::Query& q, int at) { d.code = q.text(at).trimmed(); }),
        Db::column("d.职能部门名称", &Department::name),
    };
    // The inner join drops sharing rows whose code the department table lacks.
    return texts(Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                                    QStringLiteral(" FROM 票据共用设置 s"
                                                   " INNER JOIN 职能部门new d ON s.共用部门编号 = d.职能部门编号"
                                                   " WHERE s.领用部门编号 = ? ORDER BY s.共用部门编号"),
                                {issuingCode}, columns));
}

bool canAddSharing(const QStringList& items, const QString& nodeText, const QString& issuingItem)
{
    // An empty text is refused first.
    if (nodeText.isEmpty() || items.contains(nodeText) || nodeText == issuingItem)
        return false;
    return true;
}

void saveSharing(const QString& issuingCode, const QStringList& items)
{
    Db::Transaction tx;
    // The delete comes before the inserts, so an empty list leaves the issuing department with no
    // sharing rows.
    Db::execute(QStringLiteral("DELETE FROM 票据共用设置 WHERE 领用部门编号 = ?"), issuingCode);
    Db::Query insert(QStringLiteral("INSERT INTO 票据共用设置 (领用部门编号, 共用部门编号) VALUES (?, ?)"));
    // The table keeps a department once per issuing department, codes
    // compared as the database does.
    QSet<QString> written;
    for (const QString& item : items) {
        QString code = codeOfText(item);
        // Example: "a1 X" and then "A1 Y" both normalise to "A1", so only the first is inserted,
        // with the code "a1" as written.
        QString norm = code.trimmed().toUpper();
        if (code.isEmpty() || written.contains(norm))
            continue;
        written.insert(norm);
        insert.run(issuingCode, code);
    }
    tx.commit();
}

} // namespace BillsSettings
