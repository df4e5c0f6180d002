/*
 * Runs the receipt print screen. The constructor wires a shared sheet view to this screen's
 * binder, close and exit hooks. The first activation loads the voucher's lines once and cuts them
 * into sheets. The sheet view then calls 凭证内容填写 for each sheet it shows. The sheets vector is the
 * state shared between the load in open and every later bind, so open must fill it before any
 * sheet is bound.
 */
#include "vouchers/ReceiptPrintScreen.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"
#include "vouchers/ReceiptVoucher.h"
#include "vouchers/VoucherError.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

// The status bar's height, twips.
constexpr int StatusHeight = 330;

} // namespace

frm收款凭证打印::frm收款凭证打印()
{
    setObjectName(QStringLiteral("frm收款凭证打印"));
    setWindowTitle(QStringLiteral("收款凭证打印"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    Forms::formSize(this, 15360, 10800);

    engine = std::make_unique<Vouchers::SheetView>(this, Vouchers::Variant::Receipt);
    engine->bind = [this](int sheet) { 凭证内容填写(sheet); };
    engine->closeScreen = [this] { Screens::unload(this, false); };

    StatusBar1 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar1"),
                                           {.panels = 6, .captionEnd = QStringLiteral(":"), .qualifiedNames = true});
    // Reserves the status bar's strip so the sheet view lays itself out above it.
    engine->bottomReserved = Platform::toPixels(StatusHeight);

    auto& rules = Forms::resizeRules(this);
    rules.dockBottom(StatusBar1, StatusHeight);
    rules.then([this] { engine->Form_Resize(); });
    connect(engine->Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

frm收款凭证打印::~frm收款凭证打印() = default;

void frm收款凭证打印::Form_Load()
{
    StatusBar1->showLogin();
}

void frm收款凭证打印::Form_Activate()
{
    // opening_ stops a nested run while processEvents lets pending events through. 已显示 is set only
    // once sheet 1 shows, so a failed layout read or show is tried again on the next activation.
    if (已显示 || opening_)
        return;
    opening_ = true;
    open();
    opening_ = false;
}

void frm收款凭证打印::open()
{
    // The layout is read only when it is not loaded yet; a failed read leaves the screen without a
    // voucher.
    if (!engine->sheet.loaded() && !engine->读取格式())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        sheets = Vouchers::receiptSheets(Vouchers::readReceiptLines(request.voucherId));
    } catch (const std::exception& e) {
        // A refused voucher leaves the bare layout, with nothing to print
        // or page through.
        sheets.clear();
        for (QPushButton* b : engine->Command4)
            b->setEnabled(false);
        engine->showNoSheet();
        Vouchers::showErrorBox(e);
        return;
    }
    engine->currentSheet = 1;
    engine->sheetCount = static_cast<int>(sheets.size());
    engine->showCounter();
    for (QPushButton* b : engine->Command4)
        b->setEnabled(sheets.size() > 1);
    if (engine->showSheet(1))
        已显示 = true;
}

void frm收款凭证打印::凭证内容填写(int sheet)
{
    // Sheets are numbered from 1, so 0 or sheets.size() + 1 is refused by throwing.
    if (sheet < 1 || sheet > static_cast<int>(sheets.size()))
        throw Vouchers::VoucherError(QStringLiteral("没有第 %1 张凭证").arg(sheet));
    if (!Vouchers::bindReceipt(engine->sheet, request, sheets[static_cast<size_t>(sheet - 1)], sheet))
        MsgBox(QStringLiteral("凭证格式的表格线不够，部分明细未显示！"), vbInformation, QStringLiteral("系统提示"));
    // The whole-voucher total lines under 审批 are the voucher's, not the sheet's.
    if (!Vouchers::wholeTotalsInRange(sheets))
        engine->sheet.amountOutOfRange = true;
}

void frm收款凭证打印::Command3_Click()
{
    Vouchers::endPrint(this);
}

void frm收款凭证打印::reject()
{
    Vouchers::closePrint(this);
}

namespace Vouchers {

void openReceiptPrint(const Shell::ReceiptPrintRequest& request)
{
    servePrint<frm收款凭证打印>(request);
}

} // namespace Vouchers
