#pragma once
// The salary payment screen's measures, its two lists' columns and the keys
// of its tree nodes (a sheet's and a batch's are "G" and the number).

#include <QString>
#include <Qt>

namespace Payroll::SalaryParts {

constexpr int KeyRole = Qt::UserRole + 1;
constexpr int StatusHeight = 330;

inline const QString CardFormat = QStringLiteral(
    "<序   |<员工编号        |<姓名         |<卡号                                       |>金额            |");
inline const QString CashFormat = QStringLiteral("<序   |<员工编号        |<姓名         |>金额              |");

inline QString sheetOfKey(const QString& key)
{
    return key.mid(1);
}

} // namespace Payroll::SalaryParts
