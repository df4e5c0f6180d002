#pragma once
// The receipt voucher of one income voucher: its lines read in line order,
// cut into the sheets the audit panel shows, and the binding of one sheet
// with the handed-over header texts. Database functions run on the shared
// connection and throw Db::DbError.

#include "shell/ReceiptPrint.h"
#include "vouchers/Sheet.h"

#include <vector>

namespace Vouchers {

// The voucher's lines in line order.
std::vector<Shell::IncomeVoucherLine> readReceiptLines(qint64 voucherId);

// The print's sheets: those of the audit panel, or one empty sheet for a
// voucher without lines.
std::vector<Shell::IncomeVoucherSheet> receiptSheets(const std::vector<Shell::IncomeVoucherLine>& lines);

// Whether the voucher's whole totals, over the lines of every sheet, have
// a figure (inside the money range, over readable amounts).
bool wholeTotalsInRange(const std::vector<Shell::IncomeVoucherSheet>& sheets);

// Puts sheet `number` (from 1) on the page: the header fields, seven table
// rows whatever the sheet holds, the sheet totals with the capitals, and
// the whole-voucher total lines under 审批. False when the layout lacked an
// edge for a cell (that cell is left off).
bool bindReceipt(VoucherSheet& sheet, const Shell::ReceiptPrintRequest& request, const Shell::IncomeVoucherSheet& lines,
                 int number);

} // namespace Vouchers
