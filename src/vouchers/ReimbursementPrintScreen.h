#pragma once
// 财务凭证打印: previews and prints the payment vouchers of reimbursements
// on the stored layout, one reimbursement a sheet, handed over by the
// payment workbench (the print-ticked rows of one payment mode) or the
// confirmation browser (one reimbursement). A pane lists the approvals of
// the sheet; an icon beside the attachment count opens the line's
// attachments read-only.

#include "platform/Screens.h"
#include "shell/VoucherPrint.h"
#include "vouchers/SheetView.h"

#include <QDialog>
#include <QList>
#include <memory>

class FlexGrid;
class QFrame;
class QLabel;
class QToolButton;
class QPushButton;
namespace Shell {
class LoginStatusBar;
}

class frm财务凭证打印 : public QDialog, public Screens::Screen {
public:
    frm财务凭证打印();
    ~frm财务凭证打印() override;
    bool opensMaximised() const override { return true; }
    void Form_Load() override;
    void Form_Activate() override;

    // The hand-off being served (set by the opener before the modal show).
    Shell::VoucherPrintRequest request;
    // The sheets' reimbursements, sheet n at index n - 1.
    QList<qint64> 报销单ID列表;
    // Set once the opening of this hand-off is done.
    bool 已显示 = false;

    std::unique_ptr<Vouchers::SheetView> engine;
    QPushButton* Command5;             // 查看审批, in the strip under the page
    QToolButton* Image1;               // attachment icon on the page
    QFrame* Picture6;                  // approvals pane
    QLabel* Label5;                    // 报销单审批内容
    FlexGrid* MSFlexGrid1;             // approvals
    QPushButton* Command6;             // 关闭
    Shell::LoginStatusBar* StatusBar1; // 操作员, 部门, 岗位
    // The line whose attachments the icon opens (0: none).
    qint64 Picture4Tag = 0;

    // True while the opening runs (it lets pending paint events through).
    bool opening() const { return opening_; }

    // Binds the sheet with that number (throws; callers report).
    void 凭证内容填写(int sheet);
    void Image1_Click();   // attachment icon
    void Command5_Click(); // 查看审批
    void Command6_Click(); // 关闭
    void Command3_Click(); // 退出

    // The close box (and Esc): ends the hand-off like 退出.
    void reject() override;

private:
    void placeIcon();
    void open();
    bool opening_ = false;
};

namespace Vouchers {

// Serves a voucher print hand-off: a fresh opening of 财务凭证打印, shown
// modally; returns when it is closed.
void openReimbursementPrint(const Shell::VoucherPrintRequest& request);

} // namespace Vouchers
