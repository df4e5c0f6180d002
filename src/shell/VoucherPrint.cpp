#include "shell/VoucherPrint.h"

namespace Shell {

namespace {
std::function<void(const VoucherPrintRequest&)>& handler()
{
    static std::function<void(const VoucherPrintRequest&)> h;
    return h;
}
} // namespace

void setVoucherPrintHandler(std::function<void(const VoucherPrintRequest&)> h)
{
    handler() = std::move(h);
}

bool openVoucherPrint(const VoucherPrintRequest& request)
{
    if (!handler())
        return false;
    // A copy: the handler may install another one.
    auto h = handler();
    h(request);
    return true;
}

} // namespace Shell
