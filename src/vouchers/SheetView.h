#pragma once
// The sheet engine's screen parts, shared by both voucher print screens:
// the viewport with the page and its scroll bars, the paging strip under
// the page, the button bar, the loading of the layout onto the page, the
// printer set-up and the print walk of the sheet shown. The screen binds
// its own voucher into `sheet` through `bind`, which showing a sheet (and
// paging) calls; 打印 follows the print screens' rule (PrintableDocument.h).

#include "platform/Screens.h"
#include "platform/draw/PictureBox.h"
#include "vouchers/Sheet.h"

#include <QDialog>
#include <QRect>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QWidget;
namespace Forms {
class PrintableDocument;
}

namespace Vouchers {

// "错误号:<n> 错误描述: <text>" in a 系统提示 information box; a failure
// without a driver number shows 0.
void showErrorBox(const std::exception& e);
// The number and the description of a failure, as the boxes show them.
int errorNumber(const std::exception& e);
QString errorDescription(const std::exception& e);
class SheetView {
public:
    // Builds the controls on `form`.
    SheetView(QWidget* form, Variant variant);
    ~SheetView();

    VoucherSheet sheet;

    QFrame* Picture1;                     // viewport
    Draw::PictureBox* Picture2;           // the page
    QScrollBar* VScroll1;                 // down the page
    QScrollBar* HScroll1;                 // across the page
    QFrame* Picture4;                     // strip under the page
    QFrame* Picture5;                     // paging box
    std::array<QPushButton*, 4> Command4; // <, >, |<, >|
    QLabel* Label1;                       // sheet counter
    QFrame* Picture3;                     // button bar
    QPushButton* Command1;                // 打印
    QPushButton* Command2;                // 打印机设置
    QPushButton* Command3;                // 退出

    // Pixels at the bottom of the form kept for the screen (a status bar).
    int bottomReserved = 0;

    // Paging state: the sheet shown (from 1) and the number of sheets.
    int currentSheet = 0;
    int sheetCount = 0;
    // The screen's binding of a sheet (its number); may throw.
    std::function<void(int)> bind;
    // Closes the screen (when the layout cannot be loaded).
    std::function<void()> closeScreen;
    // Called after the page was drawn anew (the screen places its icon).
    std::function<void()> afterRefresh;

    // Loads the layout onto the page. A missing layout table or layout row
    // shows its message, closes the screen and gives false; any other
    // failure is shown and the page stays as far as it was built (true).
    bool 读取格式();

    // Shows sheet `number`: the page is cleared to the bare layout and 打印
    // disabled, then `bind` fills it; only a binding that completes enables
    // 打印. A refused sheet leaves the bare layout, and its refusal is shown.
    // True when the sheet shown is printable.
    bool showSheet(int number);
    // No sheet to show (none, or reading the voucher was refused): the bare
    // layout, 打印 disabled.
    void showNoSheet();

    // "第 n 张 共 m 张".
    void showCounter();
    // Draws the page anew from the sheet.
    void refresh();

    void Form_Resize();
    void Picture1_Resize();         // viewport
    void VScroll1_Change();         // down the page
    void HScroll1_Change();         // across the page
    void Command4_Click(int index); // <, >, |<, >|
    void Command2_Click();          // 打印机设置
    // The print walk of the sheet shown as one printer document; a failure
    // abandons the document and is shown. False then, and when the sheet
    // shown is not printable (nothing is printed).
    bool 打印当前凭证();

    // Millimetres of the viewport's inside.
    double innerWidth() const;
    double innerHeight() const;
    // The page's place in the viewport, mm.
    double pageLeft() const { return pageLeft_; }
    double pageTop() const { return pageTop_; }

private:
    // Places the page across and down; `resized` gives the resize's
    // ranges (45 mm and a scroll bar beyond the page).
    void placePage(bool resized);
    void placeStrip();
    void movePage();
    // The sheet as the layout alone makes it.
    void clearSheet();

    QWidget* form_;
    Variant variant_;
    Layout layout_;
    std::unique_ptr<Forms::PrintableDocument> document_;
    double pageLeft_ = 0;
    double pageTop_ = 0;
};

// The modal hand-off both print screens serve: each is a fresh opening for
// its request (`request`, `已显示` anew), shown modally until it is closed;
// 退出 (`Command3_Click`) and the close box end it alike, so the next one
// opens anew.
template <class PrintScreen, class Request> void servePrint(const Request& request)
{
    auto* s = Screens::load<PrintScreen>();
    s->request = request;
    s->已显示 = false;
    Screens::showModal<PrintScreen>();
}
// 退出: the hand-off ends and the screen is unloaded.
template <class PrintScreen> void endPrint(PrintScreen* s)
{
    s->已显示 = false;
    Screens::unload(s, false);
}
// The close box (and Esc): like 退出. A close box has already taken the
// screen off the registry: the modal loop ends here.
template <class PrintScreen> void closePrint(PrintScreen* s)
{
    s->Command3_Click();
    if (s->isVisible())
        s->QDialog::reject();
}

} // namespace Vouchers
