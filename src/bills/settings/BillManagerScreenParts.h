#pragma once
// What the bill-manager screen's files share: the columns of its two
// grids (managed departments, managed bill types).

namespace BillsSettings::ManagerParts {

constexpr int GridCols = 3;
constexpr int ColNumber = 0; // 序
constexpr int ColText = 1;   // the department or bill type
constexpr int ColId = 2;     // the stored row's ID (hidden)

} // namespace BillsSettings::ManagerParts
