/*
 * Writes a record's payment file and reports the outcome: a read failure in a critical box, other
 * failures as warnings, and a written file opened with its program.
 */
#include "payments/PaymentFileOpening.h"

#include "platform/Desktop.h"
#include "platform/Dialogs.h"

namespace Payments {

void writeAndOpenPaymentFile(FileKind k, const QString& number, const QString& path)
{
    const PaymentFileResult r = writePaymentFile(k, number, path);
    switch (r.kind) {
    case PaymentFileResult::NoRecord:
        return;
    case PaymentFileResult::ReadFailed:
        MsgBox(r.message(), vbCritical);
        return;
    case PaymentFileResult::WriteFailed:
    case PaymentFileResult::OutOfRange:
    case PaymentFileResult::BadAmount:
        MsgBox(r.message(), vbExclamation, QStringLiteral("系统提示"));
        return;
    case PaymentFileResult::Written:
        break;
    }
    // A totals mismatch does not stop the file from opening; the warning is shown first and the
    // file opens after it is dismissed.
    if (r.totalsDiffer)
        MsgBox(r.message(), vbExclamation, QStringLiteral("系统提示"));
    Desktop::openWrittenFile(r.path);
}

} // namespace Payments
