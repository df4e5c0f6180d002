#pragma once
// The long values every print is tried with: what a real office reaches at
// the edges, and what made printed values run into each other or lose
// characters.

#include <QString>

namespace TestSupport::LongValues {

// A 40-character department name.
inline QString department()
{
    return QString(36, QChar(0x534E)) + QStringLiteral("物业公司");
}
// A 25-character record number.
inline const QString RecordNumber = QStringLiteral("LY20261213-HUATING-000001");
// A 12-digit amount, and a 12-digit amount with thousands separators.
inline const QString Amount = QStringLiteral("740740734075.00");
inline const QString StandardAmount = QStringLiteral("740,740,734,075.00");
// Rows of a long list.
constexpr int Rows = 30;

} // namespace TestSupport::LongValues
