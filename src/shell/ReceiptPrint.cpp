/*
 * Keeps one process-wide hand-off slot for the receipt voucher print, which the voucher area fills
 * through setReceiptPrintHandler and the audit side runs through openReceiptPrint. It also cuts a
 * voucher's lines into sheets of LinesPerSheet and names each sheet.
 */
#include "shell/ReceiptPrint.h"

#include "shell/HandOff.h"

namespace Shell {

namespace {
HandOff<const ReceiptPrintRequest&>& handOff()
{
    // A function-local static, so the slot exists on first use from whichever side reaches it
    // first.
    static HandOff<const ReceiptPrintRequest&> h;
    return h;
}
} // namespace

std::vector<IncomeVoucherSheet> sheetsOfSeven(const std::vector<IncomeVoucherLine>& lines)
{
    std::vector<IncomeVoucherSheet> sheets;
    for (const IncomeVoucherLine& line : lines) {
        // A new sheet starts only when the last one is full: 15 lines give sheets of 7, 7 and 1.
        if (sheets.empty() || static_cast<int>(sheets.back().size()) == LinesPerSheet)
            sheets.emplace_back();
        sheets.back().push_back(line);
    }
    return sheets;
}

QString sheetTitle(const QString& voucherNumber, int sheet)
{
    return voucherNumber + QLatin1Char('-') + QStringLiteral("%1").arg(sheet, 2, 10, QLatin1Char('0'));
}

void setReceiptPrintHandler(std::function<void(const ReceiptPrintRequest&)> h)
{
    handOff().install(std::move(h));
}

bool openReceiptPrint(const ReceiptPrintRequest& request)
{
    return handOff().run(request);
}

} // namespace Shell
