#pragma once
// The signed-in user's record and the company names, read by every screen.

#include <QString>
#include <array>

namespace Module1 {

// The ten values of the record, in this order (also the launcher's field
// order on the command line).
extern QString LoginUserCode;
extern QString LoginUserName;
extern QString LoginDeptCode;
extern QString LoginDeptName;
extern QString LoginPostCode;
extern QString LoginPostName;
extern QString LoginDeptTypeCode;
extern QString LoginDeptTypeName;
extern QString LoginPostTypeCode;
extern QString LoginPostTypeName;

extern QString CompanyName;
extern QString CompanyNameEng;

// The user code of the built-in super user's sign-in.
inline const QString SuperUserMarker = QStringLiteral("总控人员");

// The record's ten globals in order, for filling and clearing.
std::array<QString*, 10> loginRecord();

} // namespace Module1

// One post the user may sign in under: ten values in the record's order.
struct LoginPost {
    std::array<QString, 10> fields;
    bool main = false; // the employee's main post, not a part-time one
};
