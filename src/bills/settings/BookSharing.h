#pragma once
// Which departments share the bill books of an issuing department: the
// rules and storage behind the sharing screen. Database functions run on
// the shared connection and throw Db::DbError.

#include <QString>
#include <QStringList>
#include <vector>

namespace BillsSettings {

struct IssuingDepartment {
    QString code;
    QString name;
};
// The departments that receive bill books (发票领用 = 1, ended ones too),
// by code.
std::vector<IssuingDepartment> issuingDepartments();
// The same as "code name" items.
QStringList issuingDepartmentItems();

// The sharing departments of the issuing department that the department
// table knows, as items by code: the trimmed code, one blank, the name.
QStringList sharingItems(const QString& issuingCode);

// Whether a tree node's text may join the list: not already an item and
// not the issuing department itself (exact comparisons of whole texts).
bool canAddSharing(const QStringList& items, const QString& nodeText, const QString& issuingItem);

// Replaces every sharing row of the issuing department with the codes of
// the items (each code once), all or nothing.
void saveSharing(const QString& issuingCode, const QStringList& items);

} // namespace BillsSettings
