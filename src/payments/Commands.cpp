/*
 * Registers the two payment screens as shell commands, and opens the confirmation browser preset
 * by a caller.
 */
#include "payments/Payments.h"

#include "payments/ConfirmationBrowserScreen.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "shell/Commands.h"

#include <QRadioButton>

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
    Shell::registerCommand(QStringLiteral("支付确认清单查询和打印"), [] { Screens::show<frm报销支付确认单>(); });
}

// option indexes Option1, ordered 现金, 支票, 网上银行, 全部. The tag is set before showing, and
// Form_Activate compares it with 现金 and 转账 to pick a grid to raise.
void openRecordBrowser(const QString& tag, int option)
{
    auto* s = Screens::load<frm报销支付确认单>();
    s->Tag = tag;
    s->Option1[option]->setChecked(true);
    Screens::show<frm报销支付确认单>();
}

} // namespace Payments
