#pragma once
// The bonus lists for the bank as workbook sheets: "清单" (name, card number,
// amount of the payment list) and "详细清单" (a paid batch's detailed list).
// A new file holds only the written sheet; in an existing workbook only that
// sheet is replaced or added and every other sheet stays as it was.

#include <QString>
#include <QStringList>
#include <vector>

namespace Payroll {

// Rows of name, card number and amount text. Gives the reason of a failure,
// or an empty text.
QString writePaymentListSheet(const std::vector<QStringList>& rows, const QString& path);
// The detailed list's grid rows, header row first, eight cells each.
QString writeDetailedListSheet(const std::vector<QStringList>& rows, const QString& path);

} // namespace Payroll
