#pragma once
// What both payment screens do with a record's payment file: write it, tell
// the user of a failure or of a file total that differs from the record's
// lines, and open the written file with its program.

#include "payments/PaymentFiles.h"

namespace Payments {

// An empty number does nothing.
void writeAndOpenPaymentFile(FileKind k, const QString& number, const QString& path);

} // namespace Payments
