// Linked into every test program: every document a recorder ends is
// checked as the program's application starts (PrintCheck.h).

#include "PrintCheck.h"

#include <QCoreApplication>

namespace {

void installPrintCheck()
{
    TestSupport::checkEveryRecordedDocument();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPrintCheck)
