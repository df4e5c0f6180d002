#pragma once
// A failure of the voucher prints that is not the database's (a layout
// value missing, a reimbursement no longer there). It carries a number
// like a driver error (0 when there is none) and a Chinese description.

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

} // namespace Vouchers
