/*
 * Holds the one reimbursement-print handler in a function-local static slot;
 * setVoucherPrintHandler fills it and openVoucherPrint runs it for a request.
 */
#include "shell/VoucherPrint.h"

#include "shell/HandOff.h"

namespace Shell {

namespace {
HandOff<const VoucherPrintRequest&>& handOff()
{
    static HandOff<const VoucherPrintRequest&> h;
    return h;
}
} // namespace

void setVoucherPrintHandler(std::function<void(const VoucherPrintRequest&)> h)
{
    handOff().install(std::move(h));
}

bool openVoucherPrint(const VoucherPrintRequest& request)
{
    return handOff().run(request);
}

} // namespace Shell
