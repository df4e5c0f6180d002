#pragma once
// The salary payment screen's measures, its two lists' columns and the keys
// of its tree nodes (a sheet's and a batch's are "G" and the number).

#include "payroll/SalaryLists.h"
#include "platform/grid/ListColumns.h"

#include <QString>
#include <Qt>

namespace Payroll::SalaryParts {

constexpr int KeyRole = Qt::UserRole + 1;
constexpr int StatusHeight = 330;

// A column's header is its caption padded to the column's width in the
// grid's format string; the last column, without a header, holds the
// row's key and is hidden.
enum CardCol { CardColNumber, CardColEmployee, CardColName, CardColCard, CardColAmount, CardColKey };
enum CashCol { CashColNumber, CashColEmployee, CashColName, CashColAmount, CashColKey };

template <class Row> QString numberCell(const Row&, int n)
{
    return QString::number(n);
}
template <class Row> QString amountCell(const Row& r, int)
{
    return listAmountText(r.amount, r.stored);
}
template <class Row> QString keyCell(const Row& r, int)
{
    return r.id == 0 ? QString() : QString::number(r.id);
}

using Forms::WidthRule;
inline const Forms::ListColumns<CardRow> CardColumns = {
    {QStringLiteral("序   "), flexAlignLeftCenter, WidthRule::kept(), numberCell<CardRow>},
    {QStringLiteral("员工编号        "), flexAlignLeftCenter, WidthRule::fitted(),
     [](const CardRow& r, int) { return r.employee; }},
    {QStringLiteral("姓名         "), flexAlignLeftCenter, WidthRule::kept(),
     [](const CardRow& r, int) { return r.name; }},
    {QStringLiteral("卡号                                       "), flexAlignLeftCenter, WidthRule::fitted(),
     [](const CardRow& r, int) { return r.cardNumber; }},
    {QStringLiteral("金额            "), flexAlignRightCenter, WidthRule::kept(), amountCell<CardRow>},
    {QString(), flexAlignGeneral, WidthRule::kept(), keyCell<CardRow>},
};
inline const Forms::ListColumns<CashRow> CashColumns = {
    {QStringLiteral("序   "), flexAlignLeftCenter, WidthRule::kept(), numberCell<CashRow>},
    {QStringLiteral("员工编号        "), flexAlignLeftCenter, WidthRule::fitted(),
     [](const CashRow& r, int) { return r.employee; }},
    {QStringLiteral("姓名         "), flexAlignLeftCenter, WidthRule::kept(),
     [](const CashRow& r, int) { return r.name; }},
    {QStringLiteral("金额              "), flexAlignRightCenter, WidthRule::kept(), amountCell<CashRow>},
    {QString(), flexAlignGeneral, WidthRule::kept(), keyCell<CashRow>},
};

inline QString sheetOfKey(const QString& key)
{
    return key.mid(1);
}

} // namespace Payroll::SalaryParts
