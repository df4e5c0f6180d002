/*
 * Holds the signed-in user's record and the company names as globals. loginRecord returns pointers
 * to the ten record values in declaration order; the company names are not among them, so clearing
 * the record keeps those names.
 */
#include "shell/LoginRecord.h"

namespace Module1 {

QString LoginUserCode;
QString LoginUserName;
QString LoginDeptCode;
QString LoginDeptName;
QString LoginPostCode;
QString LoginPostName;
QString LoginDeptTypeCode;
QString LoginDeptTypeName;
QString LoginPostTypeCode;
QString LoginPostTypeName;
QString CompanyName;
QString CompanyNameEng;

std::array<QString*, 10> loginRecord()
{
    return {&LoginUserCode, &LoginUserName,     &LoginDeptCode,     &LoginDeptName,     &LoginPostCode,
            &LoginPostName, &LoginDeptTypeCode, &LoginDeptTypeName, &LoginPostTypeCode, &LoginPostTypeName};
}

} // namespace Module1
