#pragma once
// The print-preview frame: one page on which an owner screen has drawn a
// slip, shown at full size and scrolled vertically. The frame draws nothing
// itself; its 打印 button calls back the owner named by the frame's tag,
// which prints the slip anew on the printer.
//
// How an owner previews:
//   auto* f = frm打印预览::BeginPreview();   // opens the frame, blank page
//   f->Picture2->setFontName("宋体"); ... f->Picture2->Print(...); ...
//   f->Tag = "票据领用记录";                  // names the owner
//   Screens::show<frm打印预览>();
// The owner screen derives from Reports::PreviewOwner and answers that tag.

#include "platform/Screens.h"
#include "platform/draw/PictureBox.h"
#include "reports/PrintPreview.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <map>

class QAction;
class QScrollBar;
class QToolBar;

class frm打印预览 : public QWidget, public Screens::Screen {
public:
    frm打印预览();
    bool isMdiChild() const override { return true; }
    bool opensMaximised() const override { return true; }
    void Form_Load() override;
    void Form_Activate() override;

    // The page: 210 x 290 mm, in twips; a longer slip lengthens it.
    static constexpr double PageWidth = 11906;
    static constexpr double PageHeight = 16441;

    // Opens the frame when it is not open (shown, maximised) and clears its
    // page, ready for an owner to draw a new slip.
    static frm打印预览* BeginPreview();

    // Null until built: the toolbar's event filter runs while the
    // constructor is still adding its buttons.
    QToolBar* Toolbar1 = nullptr;         // 打印, 关闭
    QWidget* Picture1 = nullptr;          // the viewport the page scrolls in
    QScrollBar* VScroll1 = nullptr;       // the page's vertical scroll
    Draw::PictureBox* Picture2 = nullptr; // the page
    // The toolbar's pictures, keyed "Print" and "CLOSE".
    std::map<QString, QPixmap> imlToolbarIcons;

    // The frame's own font and measures (twips), which owners use for
    // spacing; the frame's scale width is its inner width.
    QString FontName = QStringLiteral("宋体");
    double FontSize = 9;
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;
    double ScaleWidth() const;
    double ScaleHeight() const;

    void Form_Resize();
    void Picture1_Resize();
    void VScroll1_Change(); // the page scrolled
    // "打印": calls the owner named by the tag; "CLOSE": closes the frame.
    void Toolbar1_ButtonClick(const QString& key);

    // The owner 打印 calls now: the open screen answering the tag, if any.
    Reports::PreviewOwner* currentOwner() const;
    // Enables 打印 exactly while that owner is open.
    void updatePrintButton();
    QAction* button(const QString& key) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<QString, QAction*> buttons_;
    QPointer<QWidget> watchedOwner_;
};
