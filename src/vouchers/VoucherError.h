#pragma once
// A failure of the voucher prints that is not the database's (a layout
// value missing, a reimbursement no longer there). It carries a number
// like a driver error (0 when there is none) and a Chinese description.

#include "platform/db/Money.h"

#include <QString>
#include <stdexcept>

namespace Vouchers {

class VoucherError : public std::runtime_error {
public:
    explicit VoucherError(const QString& description, int number = 0)
        : std::runtime_error(description.toStdString()), description_(description), number_(number)
    {
    }
    const QString& description() const { return description_; }
    int number() const { return number_; }

private:
    QString description_;
    int number_;
};

// A stored amount a voucher prints; an unreadable one stops the print,
// which would show a wrong figure and total.
inline Money voucherAmount(const StoredMoney& m)
{
    if (!m.readable())
        throw VoucherError(m.refusal() + QStringLiteral("，凭证未打印"));
    return m.orRefuse();
}

// A total of counts a voucher prints; one without a figure stops the print
// too, named as a count.
inline Money voucherCount(const MoneyTotal& count)
{
    if (!count.value())
        throw VoucherError(count.refusal() + QStringLiteral("，凭证未打印"));
    return count.orRefuse();
}

} // namespace Vouchers
