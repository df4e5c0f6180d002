// The audit's list columns: the attached bills and a bill's invoicing
// lines, each cell made from the row the list was read into.
#include "income/IncomeAuditScreenParts.h"

#include "platform/db/Db.h"

namespace IncomeAudit {

namespace {

// A Null date gives an empty cell; any other value is read through Db::toDate and shown as
// yyyy-MM-dd.
QString dayText(const QVariant& v)
{
    return v.isNull() ? QString() : Db::toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Built once, on the first call, and shared by every later caller. Each cell maker gets the row
// and an int, which only 序 uses.
const Forms::ListColumns<Income::AttachedRow>& billColumns()
{
    using Forms::WidthRule;
    using Row = Income::AttachedRow;
    const int left = flexAlignLeftCenter;
    const int right = flexAlignRightCenter;
    const WidthRule fitted = WidthRule::fitted();
    // The captions' trailing blanks are kept as part of each caption text. The last, hidden entry
    // carries the attached row's ID as text.
    static const Forms::ListColumns<Row> columns = {
        {QStringLiteral("序"), left, fitted, [](const Row&, int n) { return Forms::numberText(n); }},
        {QStringLiteral("票据簿  "), left, fitted, [](const Row& r, int) { return r.book; }},
        {QStringLiteral("票据       "), left, fitted, [](const Row& r, int) { return r.bill; }},
        {QStringLiteral("付款人"), left, fitted, [](const Row& r, int) { return r.payer; }},
        {QStringLiteral("收费项目"), left, fitted, [](const Row& r, int) { return r.item; }},
        {QStringLiteral("摘要"), left, fitted, [](const Row& r, int) { return Income::summaryText(r.summary); }},
        {QStringLiteral("开票日期   "), left, fitted, [](const Row& r, int) { return dayText(r.issued); }},
        {QStringLiteral("金额       "), right, fitted,
         [](const Row& r, int) { return Income::shownAmounts(r).first.text(2); }},
        {QStringLiteral("税额      "), right, fitted,
         [](const Row& r, int) { return Income::shownAmounts(r).second.text(2); }},
        {QStringLiteral("收入       "), right, fitted,
         [](const Row& r, int) {
             // 金额 and 税额 each call shownAmounts for their own cell, and 收入 is computed from the
             // same shown figures, so the three agree.
             const StoredMoney income = Income::shownIncome(r);
             // An income past the money range shows shown() instead of a two-place text(2) figure.
             return income.isOutOfRange() ? income.shown() : income.text(2);
         }},
        {QStringLiteral("开票人"), left, fitted, [](const Row& r, int) { return r.issuer; }},
        {QStringLiteral("收款人"), left, fitted, [](const Row& r, int) { return r.payee; }},
        // A bill issued in advance shows no day of receipt.
        {QStringLiteral("收款日期   "), left, fitted,
         [](const Row& r, int) { return r.bill.contains(QStringLiteral("预开")) ? QString() : dayText(r.received); }},
        // Hidden: the grid's set-up gives it no width.
        {QString(), flexAlignGeneral, WidthRule::kept(), [](const Row& r, int) { return QString::number(r.id); }},
    };
    return columns;
}

// Columns in BillItem order for the invoicing-lines grid; every one uses general alignment.
const Forms::ListColumns<Income::BillItem>& lineColumns()
{
    using Forms::WidthRule;
    using Row = Income::BillItem;
    const int general = flexAlignGeneral;
    const WidthRule fitted = WidthRule::fitted();
    // The eighth entry has no caption and no cell maker and keeps its width; 对应科目 follows it as
    // the ninth.
    static const Forms::ListColumns<Row> columns = {
        {QStringLiteral("项  目        "), general, fitted, [](const Row& r, int) { return r.item; }},
        {QStringLiteral("摘  要          "), general, fitted,
         [](const Row& r, int) { return Income::summaryText(r.summary); }},
        {QStringLiteral("单位"), general, fitted, [](const Row& r, int) { return r.unit; }},
        {QStringLiteral("数量 "), general, fitted, [](const Row& r, int) { return r.quantity; }},
        {QStringLiteral("单价   "), general, fitted, [](const Row& r, int) { return r.price.text(2); }},
        {QStringLiteral("金额     "), general, fitted, [](const Row& r, int) { return r.amount.text(2); }},
        {QStringLiteral("税额     "), general, fitted, [](const Row& r, int) { return r.tax.text(2); }},
        {QString(), general, WidthRule::kept(), nullptr},
        {QStringLiteral("对应科目         "), general, fitted, [](const Row& r, int) { return r.account; }},
    };
    return columns;
}

} // namespace IncomeAudit
