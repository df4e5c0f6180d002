#pragma once
// An amount to the cent, rounded as Money::toString(2) shows it: a list's
// totals and writes take the amounts the list shows.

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

} // namespace Db
