// The designer's page size: the paper as set, its drawing grid and the
// size written to the layout.
#include "vouchers/LayoutDesignerScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Helpers.h"
#include "vouchers/LayoutDesignerScreenParts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>

using namespace Vouchers;
using namespace LayoutDesignerParts;
using Forms::place;

// Sizes the page widget from the height and width typed in Text3 and Text4. A page smaller than
// the viewport is centred in it; a larger one is placed at the top or left edge and its scroll bar
// is enabled. The page is then redrawn with an origin mark and, when Check1 is checked, a drawing
// grid. Command10 stores the typed size and adopts it only after the write succeeds; Check1 just
// redraws.
void frm自定义凭证格式::纸张尺寸调整()
{
    const double height = pageSizeOf(Text3->text());
    const double width = pageSizeOf(Text4->text());
    Picture4->setSizeTwips(width * TwipsPerMillimetre, height * TwipsPerMillimetre);
    // Both bars start disabled, and only a page larger than the viewport in that direction enables
    // its bar.
    HScroll1->setEnabled(false);
    VScroll1->setEnabled(false);
    const double innerH = innerHeight();
    const double innerW = innerWidth();
    if (height > innerH) {
        pageTop_ = 0;
        VScroll1->setEnabled(true);
        // The change handler is blocked while the range is set, and pageTop_ is already 0 to match
        // value 0.
        QSignalBlocker quiet(VScroll1);
        // The range is the overflow plus the horizontal bar's height plus 45 mm. For example, a
        // 297 mm page in a 200 mm viewport with a 17-pixel bar gives about 146.5, rounded to 146.
        VScroll1->setMaximum(static_cast<int>(Draw::roundHalfEven(height - innerH + mmOf(HScroll1->height()) + 45)));
        VScroll1->setValue(0);
    } else {
        // For example, a 150 mm page in a 200 mm viewport is placed 25 mm down.
        pageTop_ = (innerH - height) / 2;
    }
    if (width > innerW) {
        pageLeft_ = 0;
        HScroll1->setEnabled(true);
        QSignalBlocker quiet(HScroll1);
        HScroll1->setMaximum(static_cast<int>(Draw::roundHalfEven(width - innerW + mmOf(VScroll1->width()) + 45)));
        HScroll1->setValue(0);
    } else {
        pageLeft_ = (innerW - width) / 2;
    }
    movePage();

    Draw::Surface& page = *Picture4;
    // The earlier drawing is wiped, and the origin mark " 0,0" is printed at the top-left corner.
    Picture4->Cls();
    Picture4->setForeColor(Qt::black);
    page.setFont(Draw::Font{QStringLiteral("宋体"), 9, false});
    page.setCurrentX(0);
    page.setCurrentY(0);
    page.Print(QStringLiteral(" 0,0"));
    if (Check1->isChecked()) {
        Picture4->setForeColor(palette().color(QPalette::Button));
        // A step that is zero, negative or unreadable draws no lines in that direction.
        const double rowStep = leadingNumber(Text6->text());
        if (rowStep > 0)
            for (int n = 1; n <= MostGridLines && n * rowStep <= height; ++n)
                page.Line(0, n * rowStep, width, n * rowStep);
        const double colStep = leadingNumber(Text5->text());
        if (colStep > 0)
            for (int n = 1; n <= MostGridLines && n * colStep <= width; ++n)
                page.Line(n * colStep, 0, n * colStep, height);
        Picture4->setForeColor(Qt::black);
    }
}

void frm自定义凭证格式::Command10_Click()
{
    const double height = leadingNumber(Text3->text());
    const double width = leadingNumber(Text4->text());
    ImmediateWrite written;
    try {
        // The write is checked against the stored state held in 当前格式.stored.
        written = writePageSize(height, width, 当前格式.stored);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    // When the size is refused or the layout changed meanwhile, the shown size and 当前格式 are left
    // as they were.
    if (written == ImmediateWrite::NegativeSize) {
        MsgBox(QStringLiteral("页面大小不能为负数，页面大小没有保存！"), vbExclamation, SystemTitle);
        return;
    }
    if (written == ImmediateWrite::ChangedMeanwhile) {
        MsgBox(QStringLiteral("格式已被其他用户修改，页面大小没有保存！"), vbExclamation, SystemTitle);
        return;
    }
    // The size is adopted only after a successful write, and 纸张尺寸调整 then redraws the page from the
    // typed text.
    当前格式.height = height;
    当前格式.width = width;
    当前格式.code = QStringLiteral("CWPZ");
    纸张尺寸调整();
}

void frm自定义凭证格式::Check1_Click()
{
    纸张尺寸调整();
}
