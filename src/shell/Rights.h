#pragma once
// The menu rights of a post: which menu controls its granted groups turn
// on or off.

#include <QString>
#include <vector>

namespace Rights {

struct MenuRight {
    QString control; // the menu control's name
    bool enabled;
};

// The post's granted rows, denials first (ordered by the right's value), so
// that applying them in order lets a grant beat a denial. A row without a
// control name or value is a DbError (number 94, "无效使用 Null"); any
// other database error is thrown as it comes.
std::vector<MenuRight> menuRightsOf(const QString& postCode);

} // namespace Rights
