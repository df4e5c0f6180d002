/*
 * Builds and drives the controls of a voucher print screen: a grey viewport holding a white page
 * box and two scroll bars, a paging strip that follows the page, and a bar of print, printer-setup
 * and exit buttons. 读取格式 loads the first stored layout into the sheet, sizes the page and places
 * it. Resizes and scroll changes then recompute the page's position in millimetres and move the
 * page and strip together. The paging buttons change currentSheet, and showSheet has the
 * PrintableDocument bind that sheet through the screen's callback before redrawing. Printing
 * renders the same sheet onto the shared printer and then restores the printer's scale, font and
 * line width.
 */
#include "vouchers/SheetView.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/PrintableDocument.h"
#include "platform/db/Db.h"
#include "platform/draw/Printer.h"
#include "vouchers/VoucherError.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

namespace Vouchers {

namespace {

const QString SystemTitle = QStringLiteral("系统提示");
// Screen pixels per millimetre at 96 pixels per inch, with 25.4 mm to the inch; innerWidth,
// innerHeight and placePage divide by it to work in millimetres.
constexpr double PixelsPerMm = 96 / 25.4;
// Sizes in twips, turned into pixels by Platform::toPixels: the scroll bars' thickness, the paging
// strip's height and the button bar's height.
constexpr int ScrollBarTwips = 255;
constexpr int StripTwips = 450;
constexpr int ButtonBarTwips = 600;

int px(double mm)
{
    // Rounds to the nearest pixel, with halves going away from zero; for example, 210 mm gives 210
    // × 3.7795 ≈ 793.7, so 794 px.
    return static_cast<int>(std::lround(mm * PixelsPerMm));
}

// The print's name: its job's, and its file's when it goes to a PDF.
QString printName(Variant variant)
{
    return variant == Variant::Receipt ? QStringLiteral("收款凭证") : QStringLiteral("付款凭证");
}

} // namespace

// A database error's number is clamped so a negative driver number shows as 0; a VoucherError
// gives its own number; every other exception, drawing errors included, gives 0.
int errorNumber(const std::exception& e)
{
    if (auto* db = dynamic_cast<const Db::DbError*>(&e))
        return std::max(0, db->number());
    if (auto* v = dynamic_cast<const VoucherError*>(&e))
        return v->number();
    return 0;
}

// Picks the readable text by the exception's dynamic type, trying the database, voucher and
// drawing errors in that order, and falls back to what() read as UTF-8.
QString errorDescription(const std::exception& e)
{
    if (auto* db = dynamic_cast<const Db::DbError*>(&e))
        return db->text();
    if (auto* v = dynamic_cast<const VoucherError*>(&e))
        return v->description();
    if (auto* d = dynamic_cast<const Draw::DrawError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

void showErrorBox(const std::exception& e)
{
    MsgBox(QStringLiteral("错误号:%1 错误描述: %2").arg(errorNumber(e)).arg(errorDescription(e)), vbInformation,
           SystemTitle);
}

SheetView::SheetView(QWidget* form, Variant variant) : sheet(variant), form_(form), variant_(variant)
{
    // The rectangle given here does not last: Form_Resize sets the viewport's geometry from the
    // form's size.
    Picture1 = Forms::panel(form, "Picture1", {0, 0, 1500, 450}, Forms::PanelLook::Flat, true);
    QPalette workspace = Picture1->palette();
    workspace.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));
    Picture1->setPalette(workspace);

    Picture2 = Forms::named(new Draw::PictureBox(Picture1), QStringLiteral("Picture2"));
    Picture2->setBackColor(Qt::white);
    Picture2->setForeColor(Qt::black);
    Picture2->setAccessibleName(QStringLiteral("凭证"));

    VScroll1 = Forms::named(new QScrollBar(Qt::Vertical, Picture1), QStringLiteral("VScroll1"));
    HScroll1 = Forms::named(new QScrollBar(Qt::Horizontal, Picture1), QStringLiteral("HScroll1"));
    // Only the thickness matters here; Picture1_Resize sets each bar's length and position from
    // the viewport's size.
    VScroll1->resize(Platform::toPixels(ScrollBarTwips), 100);
    HScroll1->resize(100, Platform::toPixels(ScrollBarTwips));
    VScroll1->setEnabled(false);
    HScroll1->setEnabled(false);
    // The form is the context object, so these connections end with the form. Value changes made
    // under the QSignalBlocker in placePage never reach these handlers.
    QObject::connect(VScroll1, &QScrollBar::valueChanged, form, [this] { VScroll1_Change(); });
    QObject::connect(HScroll1, &QScrollBar::valueChanged, form, [this] { HScroll1_Change(); });

    Picture4 = Forms::panel(Picture1, "Picture4", {0, 0, 1500, 450}, Forms::PanelLook::Flat, true);
    QPalette strip = Picture4->palette();
    strip.setColor(QPalette::Window, QColor(0xC0, 0xE0, 0xFF));
    Picture4->setPalette(strip);
    // The strip starts 210 mm wide (about 794 px); placeStrip then fits it to the visible page
    // width, but never narrower than the paging box.
    Picture4->resize(px(210), Platform::toPixels(StripTwips));
    // The paging box: |<  <  counter  >  >|
    Picture5 = Forms::panel(Picture4, "Picture5", {0, 30, 4200, 390});
    // Index 0 is previous, 1 next, 2 first and 3 last, matching the cases in Command4_Click; the
    // geometries lay them out left to right as |< < counter > >|.
    Command4[0] = Forms::button(Picture5, "Command4(0)", "<", {480, 0, 450, 390});
    Command4[1] = Forms::button(Picture5, "Command4(1)", ">", {3270, 0, 450, 390});
    Command4[2] = Forms::button(Picture5, "Command4(2)", "|<", {0, 0, 450, 390});
    Command4[3] = Forms::button(Picture5, "Command4(3)", ">|", {3750, 0, 450, 390});
    // What the arrow buttons do, for a screen reader.
    const char* const paging[] = {"上一张", "下一张", "第一张", "最后一张"};
    for (size_t i = 0; i < 4; ++i)
        Command4[i]->setAccessibleName(QString::fromUtf8(paging[i]));
    Label1 = Forms::label(Picture5, "Label1", "第 0 张 共 0 张", {960, 0, 2280, 390}, Qt::AlignCenter);
    // i is captured by value, so each button passes its own index to Command4_Click.
    for (int i = 0; i < 4; ++i)
        QObject::connect(Command4[static_cast<size_t>(i)], &QPushButton::clicked, form,
                         [this, i] { Command4_Click(i); });

    Picture3 = Forms::panel(form, "Picture3", {0, 0, 1500, 450});
    Command2 = Forms::button(Picture3, "Command2", "打印机设置", {240, 90, 1500, 420});
    Command1 = Forms::button(Picture3, "Command1", "打印", {1860, 90, 1200, 420});
    Command3 = Forms::button(Picture3, "Command3", "退出", {3180, 90, 1200, 420});
    QObject::connect(Command2, &QPushButton::clicked, form, [this] { Command2_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, form, [this] { 打印当前凭证(); });
    // The PrintableDocument gets the print button and clearSheet, so it can reset the page to the
    // bare layout whenever a sheet is shown or none is.
    document_ = std::make_unique<Forms::PrintableDocument>(QList<QAbstractButton*>{Command1}, [this] { clearSheet(); });
}

SheetView::~SheetView() = default;

bool SheetView::读取格式()
{
    // Shows the message, asks the screen to close if it set closeScreen, and yields false, so each
    // missing-layout case can return it directly.
    auto fail = [this](const QString& text) {
        MsgBox(text, vbInformation, SystemTitle);
        if (closeScreen)
            closeScreen();
        return false;
    };
    try {
        if (!layoutTableExists())
            return fail(QStringLiteral("数据库中【凭证自定义格式】表没有建立!\r\n请先创建凭证自定义格式的相关数据表!"));
        std::optional<Layout> layout =
            readFirstLayout(variant_ == Variant::Receipt ? Children::OfLayout : Children::All);
        if (!layout)
            return fail(QStringLiteral("您还没有设置凭证自定义格式!\r\n请先进行凭证自定义格式设置!"));
        // A copy is kept so that clearSheet can rebuild a bare sheet from it later.
        layout_ = *layout;
        sheet.load(layout_);
        // Layout sizes are in millimetres; with 1440 twips per inch and 25.4 mm per inch, a 210 mm
        // width becomes 210 × 1440 / 25.4 ≈ 11905.5 twips.
        Picture2->setSizeTwips(layout->width * 1440 / 25.4, layout->height * 1440 / 25.4);
        // Loading uses the tighter ranges, in which the page must also clear the vertical bar. An
        // exception anywhere in the try is shown and still returns true.
        placePage(false);
        refresh();
    } catch (const std::exception& e) {
        showErrorBox(e);
    }
    return true;
}

double SheetView::innerWidth() const
{
    // The viewport's pixel width turned back into millimetres; for example, 800 px / 3.7795 ≈
    // 211.7 mm.
    return Picture1->width() / PixelsPerMm;
}

double SheetView::innerHeight() const
{
    return Picture1->height() / PixelsPerMm;
}

void SheetView::placePage(bool resized)
{
    const double w = innerWidth();
    const double h = innerHeight();
    const double vsWidth = VScroll1->width() / PixelsPerMm;
    const double hsHeight = HScroll1->height() / PixelsPerMm;
    const double pageW = sheet.pageWidth;
    const double pageH = sheet.pageHeight;
    // After a resize the range reaches 45 mm and a scroll bar beyond the
    // page; after loading it ends at the page's edge.
    const bool fitsAcross = resized ? pageW <= w : w - vsWidth >= pageW;
    if (fitsAcross) {
        HScroll1->setEnabled(false);
        pageLeft_ = (w - pageW) / 2;
    } else {
        pageLeft_ = 0;
        HScroll1->setEnabled(true);
        // Blocking signals keeps setMaximum and setValue from calling HScroll1_Change, which would
        // move the page before placement is finished; the blocker lifts at the end of this block.
        QSignalBlocker quiet(HScroll1);
        // Rounding the overflow makes the scroll values whole millimetres, which the change
        // handlers use directly as the page's negative offset.
        HScroll1->setMaximum(static_cast<int>(Draw::roundHalfEven(pageW - w + (resized ? vsWidth + 45 : 0))));
        HScroll1->setValue(0);
    }
    const bool fitsDown = resized ? pageH <= h : h - hsHeight >= pageH;
    if (fitsDown) {
        VScroll1->setEnabled(false);
        // A page that fits is centred; for example, h = 150 and pageH = 100 give pageTop_ = 25.
        pageTop_ = (h - pageH) / 2;
    } else {
        pageTop_ = 0;
        VScroll1->setEnabled(true);
        QSignalBlocker quiet(VScroll1);
        VScroll1->setMaximum(static_cast<int>(Draw::roundHalfEven(pageH - h + (resized ? hsHeight + 45 : 0))));
        VScroll1->setValue(0);
    }
    movePage();
}

void SheetView::movePage()
{
    Picture2->move(px(pageLeft_), px(pageTop_));
    placeStrip();
}

void SheetView::placeStrip()
{
    // The strip sits under the page but never leaves the visible part of
    // the viewport, so its paging buttons stay reachable while scrolled.
    const double w = innerWidth();
    const double h = innerHeight();
    const double stripH = Picture4->height() / PixelsPerMm;
    const double vsWidth = VScroll1->width() / PixelsPerMm;
    // The strip's floor is whichever is higher, the horizontal bar's top or the viewport's bottom,
    // so the strip never slides under the bar.
    const double bottom = std::min(h, HScroll1->geometry().top() / PixelsPerMm);
    // The strip sits at the page's bottom edge when there is room, and otherwise rises to rest on
    // the floor, never above 0. For example, pageTop_ 0, a 100 mm page, an 80 mm floor and a 12 mm
    // strip give min(100, 68) = 68.
    const double top = std::max(0.0, std::min(pageTop_ + sheet.pageHeight, bottom - stripH));
    // A page scrolled left (negative pageLeft_) pins the strip at 0, and its width is cut to what
    // remains left of the vertical bar.
    const double left = std::max(0.0, pageLeft_);
    const double width = std::min(sheet.pageWidth, w - vsWidth - left);
    // The width never drops below the paging box's width, so the buttons are not clipped when the
    // visible page is narrow.
    Picture4->setGeometry(px(left), px(top), std::max(px(width), Picture5->width()), Picture4->height());
    Picture5->move((Picture4->width() - Picture5->width()) / 2, Picture5->y());
    // Stacking order: the strip goes above the page, and both scroll bars go above the strip, so
    // it never covers them.
    Picture4->raise();
    VScroll1->raise();
    HScroll1->raise();
}

void SheetView::Form_Resize()
{
    // The button bar takes the bottom of the form above bottomReserved. The viewport fills the
    // rest, from its own x to 45 twips short of the right edge, and is never smaller than 1 px.
    const int bar = Platform::toPixels(ButtonBarTwips);
    const int inner = form_->height() - bottomReserved;
    Picture3->setGeometry(0, inner - bar, form_->width(), bar);
    const int left = Picture1->x();
    Picture1->setGeometry(left, 0, std::max(1, form_->width() - left - Platform::toPixels(45)),
                          std::max(1, inner - bar));
    Picture1_Resize();
}

void SheetView::Picture1_Resize()
{
    const int w = Picture1->width();
    const int h = Picture1->height();
    const int sb = Platform::toPixels(ScrollBarTwips);
    // The vertical bar runs down the right edge and stops one bar's thickness short of the bottom,
    // leaving the corner to the horizontal bar.
    VScroll1->setGeometry(w - sb, 0, sb, std::max(1, h - sb));
    // 6 mm above the bottom edge, as the viewport's frame leaves it.
    HScroll1->setGeometry(0, std::max(0, h - sb - px(6)), std::max(1, w - sb), sb);
    // Before a layout is loaded the page has no size to place, so only the bars move.
    if (sheet.loaded())
        placePage(true);
}

void SheetView::VScroll1_Change()
{
    // The bar's value is in millimetres; a value of 10 puts the page's top at −10 mm and shows the
    // part below.
    pageTop_ = -VScroll1->value();
    movePage();
}

void SheetView::HScroll1_Change()
{
    pageLeft_ = -HScroll1->value();
    movePage();
}

void SheetView::showCounter()
{
    Label1->setText(QStringLiteral("第 %1 张 共 %2 张").arg(currentSheet).arg(sheetCount));
}

void SheetView::refresh()
{
    // The box is cleared first so nothing of the previous sheet remains. A render failure is
    // shown, but the reading text and afterRefresh still run.
    Picture2->Cls();
    try {
        sheet.render(*Picture2);
    } catch (const std::exception& e) {
        showErrorBox(e);
    }
    // A screen reader reads the sheet's lines, totals and capitals before
    // it prints.
    Picture2->setAccessibleDescription(Picture2->readingText());
    if (afterRefresh)
        afterRefresh();
}

void SheetView::Command4_Click(int index)
{
    // With no sheets nothing moves. Previous stops at 1 and next stops at sheetCount, without
    // redrawing. First and last always rebind and redraw, even when already there.
    if (sheetCount <= 0)
        return;
    switch (index) {
    case 0:
        if (currentSheet <= 1)
            return;
        --currentSheet;
        break;
    case 1:
        if (sheetCount <= currentSheet)
            return;
        ++currentSheet;
        break;
    case 2:
        currentSheet = 1;
        break;
    case 3:
        currentSheet = sheetCount;
        break;
    default:
        return;
    }
    showCounter();
    showSheet(currentSheet);
}

bool SheetView::showSheet(int number)
{
    // The document runs the binding and reports whether the sheet became printable. On failure its
    // handler redraws the bare page before the box appears.
    const bool shown = document_->show(
        [this, number] {
            if (bind)
                bind(number);
        },
        [this](const std::exception& e) {
            // The bare page stands behind the box.
            refresh();
            showErrorBox(e);
        });
    if (shown)
        refresh();
    return shown;
}

void SheetView::showNoSheet()
{
    document_->showNothing();
    refresh();
}

void SheetView::clearSheet()
{
    // A fresh sheet of the same variant; the saved layout is reloaded only if the current sheet
    // had one, and moving it in drops everything the last binding set.
    VoucherSheet bare(variant_);
    if (sheet.loaded())
        bare.load(layout_);
    sheet = std::move(bare);
}

void SheetView::Command2_Click()
{
    bool ok = false;
    try {
        // The dialog shows the file this print goes to.
        Draw::printer().setDocumentName(printName(variant_));
        ok = Draw::printer().setupDialog(form_);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        MsgBox(QStringLiteral("取消打印机设置!"), vbInformation, SystemTitle);
}

bool SheetView::打印当前凭证()
{
    // When the document reports the sheet not printable, the method returns false without a
    // message.
    if (!document_->printable())
        return false;
    // A sheet flagged out of range is refused with a warning before any printer state is touched.
    if (sheet.amountOutOfRange) {
        MsgBox(QStringLiteral("金额超出范围，无法打印！"), vbExclamation, SystemTitle);
        return false;
    }
    Draw::Printer& p = Draw::printer();
    // The printer is shared with the grid reports: its scale, font and
    // line width come back afterwards.
    const int scale = p.ScaleMode();
    const Draw::Font font = p.font();
    const int drawWidth = p.DrawWidth();
    // The job renders onto the printer and ends the document. Its failure handler shows the number
    // and description, and the restore below follows the call whatever its result.
    const bool ok = Draw::runPrintJob(
        [this] {
            Draw::Printer& printer = Draw::printer();
            printer.setDocumentName(printName(variant_));
            sheet.render(printer);
            printer.EndDoc();
        },
        [](const std::exception& e) {
            MsgBox(QStringLiteral("打印凭证出错！\r\n错误代码：%1 错误描述：%2")
                       .arg(errorNumber(e))
                       .arg(errorDescription(e)),
                   vbInformation, SystemTitle);
        });
    p.setScaleMode(scale);
    p.setFont(font);
    p.setDrawWidth(drawWidth);
    return ok;
}

} // namespace Vouchers
