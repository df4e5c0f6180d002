// The workbench's confirmation, voucher numbering and payment file buttons.

#include "payments/Confirmations.h"
#include "payments/ListGrid.h"
#include "payments/PaymentFileOpening.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "payments/PaymentWorkbenchScreenParts.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/LoginRecord.h"
#include "shell/VoucherPrint.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

using namespace Payments;

using namespace Payments::WorkbenchParts;

void frm报销支付确认::showWaitPanel(bool on)
{
    // The rest of the window takes no input while the panel shows.
    for (QWidget* w :
         {static_cast<QWidget*>(Picture2[0]), static_cast<QWidget*>(TabStrip1), static_cast<QWidget*>(Picture3[0]),
          static_cast<QWidget*>(Picture3[1]), static_cast<QWidget*>(Picture3[2])})
        w->setEnabled(!on);
    // Turning the panel off hides it once the areas are enabled again.
    if (!on) {
        Picture6->hide();
        return;
    }
    // Centred on the screen in twips, keeping its own size.
    const QRect panel = Forms::twipsRect(Picture6);
    Forms::place(Picture6, (Platform::toTwips(width()) - panel.width()) / 2,
                 (Platform::toTwips(height()) - panel.height()) / 2, panel.width(), panel.height());
    Picture6->show();
    Picture6->raise();
    // Painted once before the writes.
    Picture6->repaint();
    // User input stays queued while other events run, so nothing pressed now acts before the
    // writes finish.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frm报销支付确认::Confirm(Mode m)
{
    ModeControls c = controls(m);
    const std::vector<int> ticked = payTickedRows(*c.grid);
    if (ticked.empty()) {
        MsgBox(QStringLiteral("您没有勾选要做支付确认的报销单！"), vbInformation, SystemTitle);
        return;
    }
    if (MsgBox(QStringLiteral("您确定要做报销支付确认处理吗？"), vbQuestion | vbYesNo, SystemTitle) != vbYes)
        return;
    std::vector<PayRow> paid;
    paid.reserve(ticked.size());
    // Each ticked grid row becomes a PayRow from its kept row before the wait panel shows.
    for (int r : ticked)
        paid.push_back(payRow(m, rows(m).at(r)));
    showWaitPanel(true);
    // The dates carry the clock's time and all three lists' pay dates, whichever mode confirms.
    const ConfirmDates dates{clock(), DTPicker1->dateTime(), DTPicker2->dateTime(), DTPicker3->dateTime()};
    const WriteResult result = confirmPayment(m, paid, dates, Module1::LoginUserName);
    if (result.kind != WriteResult::Done) {
        // Saved or not, nobody knows: the list shows what the server holds.
        if (result.kind == WriteResult::Unknown)
            LoadList(m);
        // The wait panel goes before the message box, so the screen is usable again when the
        // message shows.
        showWaitPanel(false);
        MsgBox(confirmationMessage(result), vbExclamation, SystemTitle);
        return;
    }
    c.total->setText(modeInfo(m).clearedTotal);
    // The confirmation number is kept for this mode's file button, which is enabled only here.
    confirmTags_[int(m)] = result.number;
    c.file->setEnabled(true);
    // Reloaded so the list shows what the server holds after the write.
    LoadList(m);
    showWaitPanel(false);
}

void frm报销支付确认::NumberAndPrint(Mode m)
{
    FlexGrid* g = grid(m);
    if (g->Rows() <= 1)
        return;
    const std::vector<int> printed = printTickedRows(*g);
    if (printed.empty()) {
        MsgBox(QStringLiteral("您没有要打印的财务凭证，请选择！"), vbInformation, SystemTitle);
        return;
    }
    Forms::KeptRows<PendingRow>& listed = rows(m);
    std::vector<int> unnumbered;
    std::vector<std::pair<qint64, QString>> keys;
    // unnumbered and keys grow together, so keys[i] belongs to grid row unnumbered[i], and the
    // stored numbers follow the same order.
    for (int r : printed) {
        const PendingRow& row = listed.at(r);
        if (row.voucher.isEmpty()) {
            unnumbered.push_back(r);
            keys.emplace_back(row.id, row.number);
        }
    }
    if (!unnumbered.empty()) {
        // Answering No stops the printing as well.
        if (MsgBox(QStringLiteral(
                       "打印凭证之前必须先获得凭证编号！\r\n是否要生成凭证编号？\r\n\r\n*如果选择否，则退出打印*"),
                   vbQuestion | vbYesNo, SystemTitle) != vbYes)
            return;
        const WriteResult result =
            numberVouchers(keys, clock(), Module1::LoginUserCode + QLatin1Char(' ') + Module1::LoginUserName);
        if (result.kind != WriteResult::Done) {
            if (result.kind == WriteResult::Unknown)
                LoadList(m);
            MsgBox(result.kind == WriteResult::Taken
                       ? QStringLiteral("报销单") + result.reimbursement + QStringLiteral("已有凭证编号，请刷新！")
                   : result.kind == WriteResult::Unknown
                       ? result.error
                       : QStringLiteral("生成凭证编号失败，数据未保存：") + result.error,
                   vbExclamation, SystemTitle);
            return;
        }
        // The grid shows the numbers only once they are stored.
        for (size_t i = 0; i < unnumbered.size(); ++i)
            setVoucherNumber(*g, m, listed.at(unnumbered[i]), unnumbered[i], result.numbers[i], font());
    }
    // Every printed row's ID is sent, whether it was just numbered or already had a number.
    Shell::VoucherPrintRequest request{QStringLiteral("报销支付确认"), modeInfo(m).printMode, {}};
    for (int r : printed)
        request.reimbursementIds << listed.at(r).id;
    if (!Shell::openVoucherPrint(request))
        NotInstalled();
    // The screen is brought to the front again after the print view opens.
    Screens::activate(this);
}

void frm报销支付确认::WritePaymentFile(Mode m)
{
    const FileKind k = modeInfo(m).fileKind;
    // The file carries this mode's latest confirmation number, and its name is stamped with
    // DTPicker1's date and time as 14 digits, year to second.
    writeAndOpenPaymentFile(k, confirmTags_[int(m)],
                            paymentFilePath(k, DTPicker1->dateTime().toString(QStringLiteral("yyyyMMddHHmmss"))));
}
