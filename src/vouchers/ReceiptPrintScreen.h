#pragma once
// 收款凭证打印: previews and prints the receipt voucher of one income
// voucher on the stored layout, seven lines a sheet, handed over by the
// income voucher audit.

#include "platform/Screens.h"
#include "shell/ReceiptPrint.h"
#include "vouchers/SheetView.h"

#include <QDialog>
#include <array>
#include <memory>
#include <vector>

class QLabel;
namespace Shell {
class LoginStatusBar;
}

class frm收款凭证打印 : public QDialog, public Screens::Screen {
public:
    frm收款凭证打印();
    ~frm收款凭证打印() override;
    bool opensMaximised() const override { return true; }
    void Form_Load() override;
    void Form_Activate() override;

    // The hand-off being served (set by the opener before the modal show).
    Shell::ReceiptPrintRequest request;
    // The voucher's sheets, sheet n at index n - 1.
    std::vector<Shell::IncomeVoucherSheet> sheets;
    bool 已显示 = false;

    std::unique_ptr<Vouchers::SheetView> engine;
    Shell::LoginStatusBar* StatusBar1; // 操作员, 部门, 岗位

    bool opening() const { return opening_; }

    // Binds the sheet with that number (throws; callers report).
    void 凭证内容填写(int sheet);
    void Command3_Click(); // 退出
    void reject() override;

private:
    void open();
    bool opening_ = false;
};

namespace Vouchers {

// Serves a receipt hand-off: a fresh opening of 收款凭证打印, shown
// modally; returns when it is closed.
void openReceiptPrint(const Shell::ReceiptPrintRequest& request);

} // namespace Vouchers
