/*
 * Runs the reimbursement payment-voucher print screen on a shared sheet view, one reimbursement
 * per sheet. open takes the reimbursement ids from the hand-off. Each time the sheet view shows a
 * sheet, it calls 凭证内容填写, which reads that reimbursement, binds it and refreshes the approvals
 * grid and the attachment line id. After each refresh placeIcon moves the attachment button to
 * where the binding put the icon. A separate pane, opened by 查看审批 and closed by 关闭, lists the
 * approvals while the page beneath is disabled.
 */
#include "vouchers/ReimbursementPrintScreen.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "shell/AttachmentHandOff.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"
#include "vouchers/ReimbursementVoucher.h"
#include "vouchers/VoucherError.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Forms;

namespace {

// 96 pixels per inch over 25.4 mm per inch: about 3.78 pixels per mm.
constexpr double PixelsPerMm = 96 / 25.4;
// The status bar's height, twips.
constexpr int StatusHeight = 330;

// The approvals grid's columns: 环节, 审批人, 审批日期, 审批意见, the cells
// the voucher's approval rows (as printed under the sheet). Each is as wide
// as its padded heading (width kept: set here), left-aligned with centred
// headings.
using ApprovalRow = QStringList;
const Forms::ListColumns<ApprovalRow>& approvalColumns()
{
    // Built once. r.value(c) gives an empty string for a row shorter than the column count.
    static const Forms::ListColumns<ApprovalRow> columns = [] {
        const QStringList headings = {QStringLiteral("环节 "), QStringLiteral("审批人            "),
                                      QStringLiteral("审批日期                                "),
                                      QStringLiteral("审批意见                                        ")};
        Forms::ListColumns<ApprovalRow> table;
        for (int c = 0; c < headings.size(); ++c)
            table.push_back({headings[c], flexAlignLeftCenter, WidthRule::kept(),
                             [c](const ApprovalRow& r, int) { return r.value(c); }});
        return table;
    }();
    return columns;
}

} // namespace

frm财务凭证打印::frm财务凭证打印()
{
    setObjectName(QStringLiteral("frm财务凭证打印"));
    setWindowTitle(QStringLiteral("财务凭证打印"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    formSize(this, 15360, 10800);

    engine = std::make_unique<Vouchers::SheetView>(this, Vouchers::Variant::Reimbursement);
    engine->bind = [this](int sheet) { 凭证内容填写(sheet); };
    engine->closeScreen = [this] { Screens::unload(this, false); };
    // Runs after each refresh so the attachment button follows the icon that the binding placed on
    // the page.
    engine->afterRefresh = [this] { placeIcon(); };

    Command5 = button(engine->Picture4, "Command5", "查看审批", {60, 30, 1200, 390});

    // Placed by the sheet (placeIcon); Tab, Enter and Space reach it as a click does.
    Image1 = pictureButton(engine->Picture2, QStringLiteral("Image1"),
                           QApplication::style()->standardIcon(QStyle::SP_FileIcon), {0, 0, 360, 360},
                           QStringLiteral("查看附件"));
    Image1->setIconSize(QSize(16, 16));
    Image1->setCursor(Qt::PointingHandCursor);
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    // Stays hidden until placeIcon shows it for a sheet with attachments.
    Image1->hide();

    Picture6 = panel(this, "Picture6", {0, 0, 9600, 4200}, PanelLook::Box, true);
    Label5 = label(Picture6, "Label5", "报销单审批内容", {120, 90, 4000, 300});
    MSFlexGrid1 = flexGrid(Picture6, "MSFlexGrid1", {120, 450, 9360, 3120});
    Command6 = button(Picture6, "Command6", "关闭", {8280, 3660, 1200, 420});
    setCloseButton(Picture6, Command6);
    Picture6->hide();

    StatusBar1 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar1"),
                                           {.panels = 6, .captionEnd = QStringLiteral(":"), .qualifiedNames = true});
    engine->bottomReserved = Platform::toPixels(StatusHeight);

    auto& rules = Forms::resizeRules(this);
    rules.dockBottom(StatusBar1, StatusHeight);
    rules.then([this] {
        engine->Form_Resize();
        // A visible approvals pane is re-centred on the new size by running its open handler
        // again.
        if (Picture6->isVisible())
            Command5_Click();
    });

    connect(engine->Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

frm财务凭证打印::~frm财务凭证打印() = default;

void frm财务凭证打印::Form_Load()
{
    try {
        StatusBar1->showLogin();
        // Each column as wide as its padded heading in the grid's font,
        // every heading centred; the header row only.
        Forms::setHeaders(*MSFlexGrid1, approvalColumns(),
                          {.width = Forms::HeaderSetUp::Width::Measured, .padding = 120});
        Forms::headerRowOnly(*MSFlexGrid1, 0);
    } catch (const std::exception& e) {
        Vouchers::showErrorBox(e);
    }
}

void frm财务凭证打印::Form_Activate()
{
    // opening_ blocks a nested run during processEvents. 已显示 stays false after a failed open, so
    // the next activation retries.
    if (已显示 || opening_)
        return;
    opening_ = true;
    open();
    opening_ = false;
}

void frm财务凭证打印::open()
{
    if (!engine->sheet.loaded() && !engine->读取格式())
        return;
    // The maximised window and the page are painted before the queries;
    // the user's clicks wait until the sheet is there.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    报销单ID列表.clear();
    // From the confirmation browser only the first id is printed, as a single sheet without paging
    // or counter. An empty id list there leaves nothing for sheet 1, and 凭证内容填写 throws for it.
    if (request.origin == QStringLiteral("支付确认清单")) {
        engine->currentSheet = 1;
        for (QPushButton* b : engine->Command4)
            b->setEnabled(false);
        engine->sheetCount = 1;
        engine->Label1->hide();
        if (!request.reimbursementIds.isEmpty())
            报销单ID列表 << request.reimbursementIds.front();
    } else {
        报销单ID列表 = request.reimbursementIds;
        // An empty list shows no sheet and leaves 已显示 false, so the next activation tries again.
        if (报销单ID列表.isEmpty()) {
            engine->currentSheet = 0;
            engine->sheetCount = 0;
            engine->showCounter();
            engine->showNoSheet();
            return;
        }
        engine->currentSheet = 1;
        engine->sheetCount = static_cast<int>(报销单ID列表.size());
        engine->showCounter();
    }
    if (engine->showSheet(engine->currentSheet))
        已显示 = true;
}

void frm财务凭证打印::凭证内容填写(int sheet)
{
    // Nothing of the voucher shown before stays: its attachments and
    // approvals go with its sheet.
    Picture4Tag = 0;
    MSFlexGrid1->setRows(1);
    if (sheet < 1 || sheet > 报销单ID列表.size())
        throw Vouchers::VoucherError(QStringLiteral("没有第 %1 张凭证").arg(sheet));
    const qint64 id = 报销单ID列表[sheet - 1];
    // Today's date fills the 打印日期 field.
    const Vouchers::SheetData data = Vouchers::readSheetData(id, QDate::currentDate());
    const Vouchers::BindOutcome out = Vouchers::bindReimbursement(engine->sheet, data);
    Picture4Tag = out.attachmentLineId;
    MSFlexGrid1->setRowTexts(1, Forms::rowTexts(approvalColumns(), out.approvalRows));
    // pointSizeF is -1 when the grid font is set in pixels, so the rows below the sheet then fall
    // back to 9 points.
    engine->sheet.rowsBelowFont =
        Draw::Font{MSFlexGrid1->gridFont().family(),
                   MSFlexGrid1->gridFont().pointSizeF() > 0 ? MSFlexGrid1->gridFont().pointSizeF() : 9,
                   MSFlexGrid1->gridFont().bold()};
    if (out.cellsLeftOff)
        MsgBox(QStringLiteral("凭证格式的表格线不够，部分明细未显示！"), vbInformation, QStringLiteral("系统提示"));
}

void frm财务凭证打印::placeIcon()
{
    const auto& icon = engine->sheet.icon;
    // Page positions are in mm: an icon at 50 mm lands at 188 pixels after truncation.
    Image1->move(static_cast<int>(icon.left * PixelsPerMm), static_cast<int>(icon.top * PixelsPerMm));
    Image1->adjustSize();
    Image1->setVisible(icon.visible);
    Image1->raise();
}

void frm财务凭证打印::Image1_Click()
{
    if (Picture4Tag == 0)
        return;
    // Falls back to reimbursement id 0 when the current sheet is out of range.
    const qint64 id = engine->currentSheet >= 1 && engine->currentSheet <= 报销单ID列表.size()
                          ? 报销单ID列表[engine->currentSheet - 1]
                          : 0;
    // A false result shows a message instead of opening anything.
    if (!Shell::openLineAttachments(Picture4Tag, id))
        MsgBox(QStringLiteral("该功能尚未安装"), vbInformation);
}

void frm财务凭证打印::Command5_Click()
{
    // Centres the pane in the area above the status bar: a 1024-pixel-wide window and a 640-pixel
    // pane put it at x 192.
    Picture6->move((width() - Picture6->width()) / 2, (height() - engine->bottomReserved - Picture6->height()) / 2);
    Picture6->show();
    Picture6->raise();
    // Disabling the page keeps it from taking input while the pane is open; Command6_Click enables
    // it again.
    engine->Picture1->setEnabled(false);
}

void frm财务凭证打印::Command6_Click()
{
    Picture6->hide();
    engine->Picture1->setEnabled(true);
}

void frm财务凭证打印::Command3_Click()
{
    Vouchers::endPrint(this);
}

void frm财务凭证打印::reject()
{
    Vouchers::closePrint(this);
}

namespace Vouchers {

void openReimbursementPrint(const Shell::VoucherPrintRequest& request)
{
    servePrint<frm财务凭证打印>(request);
}

} // namespace Vouchers
