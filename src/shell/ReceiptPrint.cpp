#include "shell/ReceiptPrint.h"

namespace Shell {

namespace {
std::function<void(const ReceiptPrintRequest&)>& handler()
{
    static std::function<void(const ReceiptPrintRequest&)> h;
    return h;
}
} // namespace

std::vector<IncomeVoucherSheet> sheetsOfSeven(const std::vector<IncomeVoucherLine>& lines)
{
    std::vector<IncomeVoucherSheet> sheets;
    for (const IncomeVoucherLine& line : lines) {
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
    handler() = std::move(h);
}

bool openReceiptPrint(const ReceiptPrintRequest& request)
{
    if (!handler())
        return false;
    auto h = handler();
    h(request);
    return true;
}

} // namespace Shell
