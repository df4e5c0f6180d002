/*
 * Reads a receipt voucher's lines, cuts them into sheets and writes one sheet onto the stored
 * layout. bindReceipt fills the header through bindHeader, then places seven table rows cell by
 * cell. It adds the printed amounts into sheet totals and writes them, with their capitals, into
 * the 合计(大写) row. A failed cell placement is remembered but does not stop the rest. Layout columns
 * are found by the font size of their field, so a column missing from the layout is skipped rather
 * than failing.
 */
#include "vouchers/ReceiptVoucher.h"

#include "platform/db/Columns.h"
#include "platform/db/MoneyRounding.h"
#include "shell/Formats.h"
#include "vouchers/VoucherError.h"

#include <optional>

namespace Vouchers {

namespace {

// Returns the font size of the first field with that tag, or nullopt when the layout has no such
// field.
std::optional<double> fieldSize(const VoucherSheet& sheet, const QString& name)
{
    for (const PageLabel& f : sheet.fields)
        if (f.tag == name)
            return f.font.size;
    return std::nullopt;
}

void bindHeader(VoucherSheet& sheet, const Shell::ReceiptPrintRequest& r, int number)
{
    const QString colon = QStringLiteral(":");
    const double h = VoucherSheet::pageTextHeight();
    // The whole-voucher total lines start hidden and show only when the layout has an 审批 field.
    for (PageLabel& l : sheet.wholeTotals)
        l.visible = false;
    for (PageLabel& f : sheet.fields) {
        const QString& tag = f.tag;
        if (tag == QStringLiteral("凭证类型")) {
            f.text = tag + colon + QStringLiteral("收款凭证");
        } else if (tag == QStringLiteral("凭证日期")) {
            f.text = tag + colon +
                     (r.voucherDate.isValid() ? r.voucherDate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        } else if (tag == QStringLiteral("凭证编号")) {
            f.text = tag + colon + Shell::sheetTitle(r.voucherNumber, number);
        } else if (tag == QStringLiteral("附件张数")) {
            f.text = tag + colon + r.attachmentCount;
        } else if (tag == QStringLiteral("核算单位")) {
            f.text = tag + colon + r.department;
        } else if (tag == QStringLiteral("单位(个人)")) {
            f.text = QStringLiteral("收款方式") + colon + r.receivingMode;
        } else if (tag == QStringLiteral("制单人")) {
            f.text = r.maker;
        } else if (tag == QStringLiteral("审批")) {
            f.text = QStringLiteral("审批:") + r.approval;
            // Index 1 carries the debit line and sits first; index 0 carries the credit line below
            // it.
            PageLabel& debit = sheet.wholeTotals[1];
            PageLabel& credit = sheet.wholeTotals[0];
            debit.text = r.debitTotalLine;
            debit.left = f.left;
            // Stacks the lines one text height plus 1 apart: with f.top 100 and h 4, debit sits at
            // 105 and credit at 110.
            debit.top = f.top + h + 1;
            debit.visible = true;
            credit.text = r.creditTotalLine;
            credit.left = f.left;
            credit.top = debit.top + h + 1;
            credit.visible = true;
        } else if (tag == QStringLiteral("收/付款方式") || tag == QStringLiteral("报销人")) {
            f.visible = false;
        }
    }
}

} // namespace

std::vector<Shell::IncomeVoucherLine> readReceiptLines(qint64 voucherId)
{
    using L = Shell::IncomeVoucherLine;
    // An amount without a figure stops the print (voucherAmount).
    const auto amount = [](const char* sql, StoredMoney L::*member) {
        return Db::column<L>(QString::fromUtf8(sql),
                             [member](L& l, const Db::Query& q, int at) { l.*member = voucherAmount(q.money(at)); });
    };
    // Built once on the first call and reused. The inner join on 收入凭证 drops lines whose voucher
    // row is missing.
    static const Db::Columns<L> columns{
        Db::column("l.摘要", &L::summary),         Db::column("l.科目代号", &L::accountCode),
        Db::column("l.科目名称", &L::accountName), amount("l.贷方金额", &L::credit),
        amount("l.借方金额", &L::debit),
    };
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 收入凭证明细 l INNER JOIN 收入凭证 v ON l.凭证ID = v.ID"
                                             " WHERE l.凭证ID = ? ORDER BY l.ID"),
                          {voucherId}, columns);
}

std::vector<Shell::IncomeVoucherSheet> receiptSheets(const std::vector<Shell::IncomeVoucherLine>& lines)
{
    std::vector<Shell::IncomeVoucherSheet> sheets = Shell::sheetsOfSeven(lines);
    // A voucher without lines still gets one empty sheet, so the screen always has a sheet 1 to
    // show.
    if (sheets.empty())
        sheets.emplace_back();
    return sheets;
}

bool wholeTotalsInRange(const std::vector<Shell::IncomeVoucherSheet>& sheets)
{
    MoneyTotal credit, debit;
    for (const Shell::IncomeVoucherSheet& s : sheets)
        for (const Shell::IncomeVoucherLine& l : s) {
            credit += l.credit;
            debit += l.debit;
        }
    // value() is empty when a sum has no figure; either empty total makes the result false.
    return credit.value() && debit.value();
}

bool bindReceipt(VoucherSheet& sheet, const Shell::ReceiptPrintRequest& request, const Shell::IncomeVoucherSheet& lines,
                 int number)
{
    bindHeader(sheet, request, number);
    bool complete = true;
    const std::optional<double> summary = fieldSize(sheet, QStringLiteral("摘要"));
    const std::optional<double> code = fieldSize(sheet, QStringLiteral("科目代码"));
    const std::optional<double> name = fieldSize(sheet, QStringLiteral("科目名称"));
    const std::optional<double> debit = fieldSize(sheet, QStringLiteral("借方金额"));
    const std::optional<double> credit = fieldSize(sheet, QStringLiteral("贷方金额"));
    const std::optional<double> total = fieldSize(sheet, QStringLiteral("合计"));
    MoneyTotal c, d;
    // Runs all LinesPerSheet rows even when the sheet holds fewer lines. A default line then
    // overwrites each unused row's cells, so nothing of the sheet shown before stays.
    for (int row = 1; row <= Shell::LinesPerSheet; ++row) {
        const bool has = row <= static_cast<int>(lines.size());
        const Shell::IncomeVoucherLine line = has ? lines[static_cast<size_t>(row - 1)] : Shell::IncomeVoucherLine();
        // A cell is placed only when its column is on the layout. A failed placement clears
        // complete, but the loop goes on.
        auto text = [&](const std::optional<double>& size, int column, const QString& value) {
            if (size && !sheet.placeTextCell(column, row, value, *size))
                complete = false;
        };
        auto amount = [&](const std::optional<double>& size, int column, const QString& value) {
            if (size && !sheet.placeAmountCell(column, row, value, *size))
                complete = false;
        };
        text(summary, SummaryCol, line.summary);
        text(code, AccountCodeCol, line.accountCode);
        text(name, AccountNameCol, line.accountName);
        // A row without a line shows empty amounts; its 合计 reads 0.00.
        amount(debit, DebitCol, has ? line.debit.text(2) : QString());
        amount(credit, CreditCol, has ? line.credit.text(2) : QString());
        // The row's 合计 shows the line's credit.
        amount(total, TotalCol, line.credit.shown(2));
        // The totals and the capitals add the lines as printed.
        Db::addShown(c, line.credit);
        Db::addShown(d, line.debit);
    }
    for (PageLabel& f : sheet.fields) {
        if (f.tag != QStringLiteral("合计(大写)"))
            continue;
        f.text = QStringLiteral("合计(大写):") + capitalsOf(c.value());
        // Total slot 0 gets the debit sum and slots 1 and 2 the credit sum, matching the rows' 合计
        // column, which shows the credit. The capitals also spell the credit sum.
        const QString values[] = {d.text(), c.text(), c.text()};
        for (int i = 0; i < 3; ++i)
            if (!sheet.placeTotal(i, values[i], f.top, f.font.size))
                complete = false;
    }
    // Sets the flag from this sheet's totals alone; the screen raises it afterwards for the whole
    // voucher.
    sheet.amountOutOfRange = !c.value() || !d.value();
    return complete;
}

} // namespace Vouchers
