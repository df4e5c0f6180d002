#pragma once
// An amount to the cent, rounded as Money::toString(2) shows it, and the two
// rules that keep every figure of a document alike to the cent: a
// document's figure, and a label's sum of the figures its rows show.

#include "platform/db/Money.h"

namespace Db {

// Half away from zero; an amount that would leave the range stays as it is.
inline Money roundedToCents(Money m)
{
    constexpr int64_t cent = Money::Scale / 100;
    const int64_t rest = m.units() % cent;
    const int64_t down = m.units() - rest;
    if (2 * (rest < 0 ? -rest : rest) < cent)
        return Money::fromUnits(down);
    int64_t away = 0;
    if (__builtin_add_overflow(down, rest < 0 ? -cent : cent, &away))
        return m;
    return Money::fromUnits(away);
}

// The same for an amount as read; an unreadable one stays unreadable.
inline StoredMoney roundedToCents(const StoredMoney& m)
{
    return m.amount() ? StoredMoney(roundedToCents(*m.amount())) : m;
}

// A document's one figure (a reimbursement's 合计金额, a bonus row's amount):
// the sum of its stored amounts to the cent plus the sum of its stored
// taxes to the cent, never its lines rounded one by one. Its list, its
// detail panel's total, its voucher's total and capitals, its payment and
// the payment's file all show this figure. Unreadable when either sum is,
// out of range when either is or their sum leaves the range.
inline StoredMoney documentFigure(const StoredMoney& amounts, const StoredMoney& taxes = Money())
{
    MoneyTotal figure;
    figure += roundedToCents(amounts);
    figure += roundedToCents(taxes);
    return figure.stored();
}
inline StoredMoney documentFigure(const MoneyTotal& amounts, const MoneyTotal& taxes)
{
    return documentFigure(amounts.stored(), taxes.stored());
}

// A label's or a total row's sum: each figure added as its row shows it, to
// the cent, so the label always equals its rows as shown.
inline void addShown(MoneyTotal& total, const StoredMoney& figure)
{
    total += roundedToCents(figure);
}
inline void addShown(MoneyTotal& total, Money figure)
{
    total += roundedToCents(figure);
}
// The same over a list: the figures `figureOf(row)` of `rows` as shown.
template <class Rows, class FigureOf> MoneyTotal shownSum(const Rows& rows, FigureOf figureOf)
{
    MoneyTotal total;
    for (const auto& row : rows)
        addShown(total, figureOf(row));
    return total;
}

} // namespace Db
