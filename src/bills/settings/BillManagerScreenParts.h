#pragma once
// What the bill-manager screen's files share: the places of its two grids'
// columns (managed departments, managed bill types).

namespace BillsSettings::ManagerParts {

constexpr int ColNumber = 0; // 序
constexpr int ColText = 1;   // the department or bill type
constexpr int ColId = 2;     // the stored row's ID (hidden)

} // namespace BillsSettings::ManagerParts
