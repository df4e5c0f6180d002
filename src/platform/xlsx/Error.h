#pragma once
// The failure of a workbook operation, with a description for the user.

#include <QString>
#include <stdexcept>

namespace Xlsx {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace Xlsx
