/*
 * Builds the print-preview frame: a toolbar with 打印 and CLOSE, and a flat viewport panel holding a
 * page-sized picture that callers draw slips on, with a vertical scroll bar that shifts the
 * picture up when it is taller than the viewport. A resize of the viewport or the picture
 * re-centres the page and refits the scroll bar back to the top. The frame's Tag links it to the
 * loaded screen whose previewTag matches. 打印 is enabled only while such an owner exists and runs
 * that owner's print command. The button's state is refreshed on show, on activation, when the
 * pointer enters the toolbar, and when the watched owner is destroyed.
 */
#include "reports/PrintPreviewScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/draw/Printer.h"

#include <QAction>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <cmath>

using Platform::toPixels;
using Platform::toTwips;
using namespace Forms;

namespace Reports {
// Derived destructors call this one, so the pure interface still needs a definition.
PreviewOwner::~PreviewOwner() = default;
} // namespace Reports

namespace {

constexpr int ViewportTop = 450; // twips: below the toolbar
constexpr int Margin = 45;       // twips right of and below the viewport
constexpr int ScrollWidth = 315; // twips

// The toolbar's two 16 x 16 pictures, silver being the transparent colour.
QPixmap printPicture()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5); // paper going in
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(1, 6, 13, 6); // body
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 4); // paper coming out
    p.fillRect(11, 8, 2, 1, QColor(0, 160, 0));
    return pm;
}

QPixmap closePicture()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(QColor(160, 96, 32));
    p.drawRect(2, 1, 8, 14); // door frame
    p.setBrush(QColor(200, 140, 60));
    p.drawPolygon(QPolygon({QPoint(2, 1), QPoint(7, 3), QPoint(7, 15), QPoint(2, 15)})); // open leaf
    p.setPen(QPen(QColor(192, 0, 0), 2));
    p.drawLine(10, 8, 15, 8); // way out
    p.drawLine(13, 6, 15, 8);
    p.drawLine(13, 10, 15, 8);
    return pm;
}

} // namespace

frm打印预览::frm打印预览()
{
    setObjectName(QStringLiteral("frm打印预览"));
    setWindowTitle(QStringLiteral("打印预览"));

    // These must be stored before the button loop below looks them up by the same picture keys.
    imlToolbarIcons[QStringLiteral("Print")] = printPicture();
    imlToolbarIcons[QStringLiteral("CLOSE")] = closePicture();

    Toolbar1 = named(new QToolBar(this), QStringLiteral("Toolbar1"));
    place(Toolbar1, 0, 0, 0, ViewportTop);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    Toolbar1->installEventFilter(this);
    struct ButtonDef {
        const char* key;
        const char* picture;
        const char* tip;
    };
    // Each key is the action's object name, its buttons_ entry and what Toolbar1_ButtonClick
    // receives. The print button's key is 打印, while its picture key is Print.
    for (const ButtonDef& b : {ButtonDef{"打印", "Print", "打印"}, ButtonDef{"CLOSE", "CLOSE", "关闭"}}) {
        const QString key = QString::fromUtf8(b.key);
        QAction* a =
            Toolbar1->addAction(QIcon(imlToolbarIcons[QString::fromUtf8(b.picture)]), QString::fromUtf8(b.tip));
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(b.tip));
        // Each lambda copies its own key, so every action reports its own button.
        QObject::connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        buttons_[key] = a;
    }

    Picture1 = panel(this, QStringLiteral("Picture1"), {0, ViewportTop, 0, 0}, PanelLook::Flat, true);
    Picture1->installEventFilter(this);

    Picture2 = named(new Draw::PictureBox(Picture1), QStringLiteral("Picture2"));
    // BeginPreview puts the picture back to this size before each new preview.
    Picture2->setSizeTwips(PageWidth, PageHeight);
    // A slip longer than the page lengthens it, every line kept.
    Picture2->setGrowsDown(true);
    Picture2->installEventFilter(this);

    VScroll1 = named(new QScrollBar(Qt::Vertical, Picture1), QStringLiteral("VScroll1"));
    VScroll1->setMinimum(0);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    // The page follows value changes only: a dragged thumb moves it when
    // released.
    VScroll1->setTracking(false);
    QObject::connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    // Kept above the page picture, which shares its parent and can reach under the bar's strip.
    VScroll1->raise();

    // The toolbar across the top; the viewport below it to the margins
    // (empty in a frame smaller than its place, as when minimised).
    auto& rules = resizeRules(this);
    rules.control(Toolbar1).fullWidth();
    rules.control(Picture1).stretchRight(Margin).stretchDown(Margin).atLeast(0, 0);
    formSize(this, 12000, 9000);
}

void frm打印预览::Form_Load()
{
    // Lays the controls out once before any resize event arrives.
    Form_Resize();
}

void frm打印预览::Form_Activate()
{
    updatePrintButton();
}

frm打印预览* frm打印预览::BeginPreview()
{
    auto* f = Screens::show<frm打印预览>();
    // An earlier, longer slip may have grown the picture, so it is shrunk back to one page and
    // cleared before the caller draws.
    f->Picture2->setSizeTwips(PageWidth, PageHeight);
    f->Picture2->Cls();
    return f;
}

double frm打印预览::TextWidth(const QString& text) const
{
    // Measures in twips with the frame's own font settings, never bold.
    return Draw::textWidthTwips(Draw::Font{FontName, FontSize, false}, text);
}

double frm打印预览::TextHeight(const QString& text) const
{
    return Draw::textHeightTwips(Draw::Font{FontName, FontSize, false}, text);
}

double frm打印预览::ScaleWidth() const
{
    // This is the whole frame's size, not the page picture's.
    return toTwips(width());
}
double frm打印预览::ScaleHeight() const
{
    return toTwips(height());
}

void frm打印预览::Form_Resize()
{
    resizeRules(this).apply();
}

void frm打印预览::Picture1_Resize()
{
    const int innerWidth = toTwips(Picture1->width());
    const int innerHeight = toTwips(Picture1->height());
    // With a viewport 10000 twips wide and a page 8000 wide, the page starts at 1000. A page wider
    // than the viewport gets a negative x and overflows on both sides.
    Picture2->move(toPixels((innerWidth - PageWidth) / 2), 0);
    VScroll1->setGeometry(toPixels(innerWidth - ScrollWidth), 0, toPixels(ScrollWidth), Picture1->height());
    const double pageHeight = Picture2->heightTwips();
    if (pageHeight > innerHeight) {
        // The range is the overflow in twips: a 16000-high page in a 6000-high viewport scrolls
        // 0..10000. Every resize returns to the top.
        VScroll1->setMaximum(static_cast<int>(std::lround(pageHeight - innerHeight)));
        VScroll1->setMinimum(0);
        VScroll1->setValue(0);
        VScroll1->show();
    } else {
        VScroll1->hide();
    }
    VScroll1->raise();
}

void frm打印预览::VScroll1_Change()
{
    // Negating the value moves the page up by that many twips.
    Picture2->move(Picture2->x(), toPixels(-VScroll1->value()));
}

Reports::PreviewOwner* frm打印预览::currentOwner() const
{
    // Without a Tag no owner is sought. Otherwise the first screen in loaded() that implements
    // PreviewOwner with an equal tag wins.
    if (Tag.isEmpty())
        return nullptr;
    for (Screens::Screen* s : Screens::loaded())
        if (auto* owner = dynamic_cast<Reports::PreviewOwner*>(s); owner && owner->previewTag() == Tag)
            return owner;
    return nullptr;
}

void frm打印预览::updatePrintButton()
{
    Reports::PreviewOwner* owner = currentOwner();
    buttons_.at(QStringLiteral("打印"))->setEnabled(owner != nullptr);
    // Closing the owner disables 打印 at once.
    auto* w = dynamic_cast<QWidget*>(owner);
    // watchedOwner_ keeps the same owner from being connected again on every refresh. An owner
    // that is not a QWidget is never watched.
    if (w && w != watchedOwner_) {
        watchedOwner_ = w;
        QObject::connect(w, &QObject::destroyed, this, [this] { updatePrintButton(); });
    }
}

QAction* frm打印预览::button(const QString& key) const
{
    auto it = buttons_.find(key);
    // Returns null for an unknown key, where buttons_.at would throw.
    return it == buttons_.end() ? nullptr : it->second;
}

void frm打印预览::Toolbar1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("CLOSE")) {
        Screens::unload(this);
        return;
    }
    if (key != QStringLiteral("打印"))
        return;
    Reports::PreviewOwner* owner = currentOwner();
    if (!owner) {
        // The owner closed since the button was last brought up to date.
        const bool wasEnabled = buttons_.at(QStringLiteral("打印"))->isEnabled();
        updatePrintButton();
        if (wasEnabled)
            MsgBox(QStringLiteral("预览的来源窗口已经关闭，请重新预览后再打印。"), vbExclamation);
        return;
    }
    // The owner is resolved again at click time, so the print goes to whichever matching screen is
    // loaded now.
    Draw::runPrintJob([owner] { owner->printFromPreview(); });
}

void frm打印预览::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The base handler runs first, then the button is matched to the current owner.
    updatePrintButton();
}

bool frm打印预览::eventFilter(QObject* watched, QEvent* event)
{
    // A slip growing the picture refits the scroll bar just as resizing the viewport does.
    if ((watched == Picture1 || watched == Picture2) && event->type() == QEvent::Resize)
        Picture1_Resize();
    // The tag may have changed since the frame was shown: the button is
    // brought up to date before the user can reach it.
    if (watched == Toolbar1 && event->type() == QEvent::Enter)
        updatePrintButton();
    // Events are passed on, never consumed here.
    return QWidget::eventFilter(watched, event);
}
