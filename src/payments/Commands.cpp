#include "payments/Payments.h"

#include "payments/PaymentWorkbenchScreen.h"
#include "shell/Commands.h"

namespace Payments {

void registerCommands()
{
    Shell::registerCommand(QStringLiteral("报销支付确认"), [] {
        auto* s = Screens::load<frm报销支付确认>();
        // A screen whose loading failed has said why and goes away unseen.
        if (!s->loaded()) {
            Screens::unload(s, false);
            return;
        }
        Screens::show<frm报销支付确认>();
    });
}

} // namespace Payments
