#pragma once
// Existing workbooks for the tests of writing into them.

#include <QString>

namespace XlsxFixture {

// A workbook laid out as Excel saves one: sheets "明细" (shared strings,
// numbers, a merged range, bold and bordered cells, a custom number format,
// column widths) and "汇总" (formulas over 明细, the selected tab), with a
// calculation chain, a theme-less style sheet with Excel's extension
// namespaces, and document properties. `prefixed`: the spreadsheet
// namespace bound to the prefix "x:", as some other writers do it.
void writeExcelLike(const QString& path, bool prefixed = false);

} // namespace XlsxFixture
