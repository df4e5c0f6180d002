#include "shell/MainWindow.h"

#include "platform/App.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "shell/AboutScreen.h"
#include "shell/Commands.h"
#include "shell/Connection.h"
#include "shell/LoginRecord.h"
#include "shell/LoginScreen.h"
#include "shell/Rights.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

using Platform::toPixels;

namespace {

// OpenModal: the screen waits for its answer, so no hourglass stays on
// over it.
enum class Kind { Top, Open, OpenModal, OpenWithHourglass, Separator, Quit, LogOff, About, Contact };

struct MenuEntry {
    const char* caption;
    const char* name;
    Kind kind;
};

// The menu bar as laid out: captions and control names (the keys of the
// rights rows).
const MenuEntry menuTable[] = {
    {"票据管理", "票据管理", Kind::Top},
    {"票据入库", "票据入库", Kind::OpenWithHourglass},
    {"票据领用", "票据领用", Kind::OpenWithHourglass},
    {"票据簿共用设置", "票据簿共用设置", Kind::OpenWithHourglass},
    {"票据核销", "票据核销", Kind::OpenWithHourglass},
    {"-", "h24", Kind::Separator},
    {"税务注销", "税务注销", Kind::OpenWithHourglass},
    {"财务处理", "财务处理C", Kind::Top},
    {"报销支付确认", "报销支付确认", Kind::OpenWithHourglass},
    {"报销支付清单", "报销支付清单", Kind::OpenWithHourglass},
    {"收入凭证审核", "收入凭证审核", Kind::OpenWithHourglass},
    {"封帐及解封", "封帐及解封", Kind::OpenModal},
    {"薪资支付确认", "薪资支付确认", Kind::OpenWithHourglass},
    {"奖金财务处理", "奖金财务处理", Kind::Open},
    {"统计报表", "统计报表CW", Kind::Top},
    {"票据使用情况", "票据使用情况", Kind::OpenWithHourglass},
    {"管理处现有票据查询", "管理处现有票据查询", Kind::OpenModal},
    {"票据库存情况统计", "票据库存情况统计", Kind::OpenWithHourglass},
    {"部门票据领用汇总", "部门票据领用汇总", Kind::OpenWithHourglass},
    {"-", "d1", Kind::Separator},
    {"支付确认清单查询和打印", "支付确认清单查询和打印", Kind::OpenWithHourglass},
    {"设置", "设置", Kind::Top},
    {"税控机设置", "税控机设置", Kind::OpenWithHourglass},
    {"-", "H20140527", Kind::Separator},
    {"票据管理人员设置", "票据管理人员设置", Kind::Open},
    {"-", "HB20210218", Kind::Separator},
    {"报销凭证格式设置", "报销凭证格式设置", Kind::Open},
    {"退出系统", "退出系统", Kind::Top},
    {"退出", "退出", Kind::Quit},
    {"注销", "注销", Kind::LogOff},
    {"关于", "关于", Kind::Top},
    {"关于软件", "关于软件", Kind::About},
    {"联系我们", "联系我们", Kind::Contact},
};

// Menus the rights never disable (其它模块 names no control here).
const QStringList fixedMenus = {QStringLiteral("注销"),     QStringLiteral("关于"), QStringLiteral("关于软件"),
                                QStringLiteral("联系我们"), QStringLiteral("退出"), QStringLiteral("退出系统"),
                                QStringLiteral("其它模块")};

const QString LayoutDisabled = QStringLiteral("报销凭证格式设置");

const MenuEntry* entryOf(const QString& name)
{
    for (const MenuEntry& e : menuTable)
        if (name == QString::fromUtf8(e.name))
            return &e;
    return nullptr;
}

// The menu bar's look, with the title that holds the keys lit: after F10
// or Alt and Escape from its menu the bar keeps the keys, and the style
// would draw the title as any other.
class MenuBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem lit = *item;
                lit.state |= State_Sunken;
                QProxyStyle::drawControl(element, &lit, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Banner strip

BannerStrip::BannerStrip(QWidget* parent) : QWidget(parent)
{
    Shell::initResources();
    picture_ = QImage(QStringLiteral(":/shell/banner.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    setFixedHeight(toPixels(810));
}

void BannerStrip::clear()
{
    if (canvas_.size() != size())
        canvas_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    canvas_.fill(Qt::transparent);
    update();
}

void BannerStrip::paintPicture(int destX, int destY, int destW, int destH, int srcX, int srcY, int srcW, int srcH)
{
    if (picture_.isNull() || canvas_.isNull())
        return;
    QRect src(toPixels(srcX), toPixels(srcY), srcW < 0 ? picture_.width() - toPixels(srcX) : toPixels(srcW),
              srcH < 0 ? picture_.height() - toPixels(srcY) : toPixels(srcH));
    QRectF dest(destX / double(Platform::TwipsPerPixel), destY / double(Platform::TwipsPerPixel),
                destW / double(Platform::TwipsPerPixel), destH / double(Platform::TwipsPerPixel));
    QPainter p(&canvas_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(dest, picture_, src);
    update();
}

void BannerStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, picture_);
    if (!canvas_.isNull())
        p.drawImage(0, 0, canvas_);
}

void BannerStrip::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (onResize)
        onResize();
}

// ---------------------------------------------------------------------------
// Main window

MDIForm1::MDIForm1()
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral(" 财务处理"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Picture1 = new BannerStrip(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->onResize = [this] { Picture1_Resize(); };
    layout->addWidget(Picture1);

    Label1 = new QLabel(QStringLiteral("Merrowin 财务处理"), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(12);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    Label1->move(toPixels(11850), toPixels(255));
    Label1->hide();

    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->viewport()->installEventFilter(this);
    layout->addWidget(mdiArea, 1);
    setCentralWidget(central);
    Screens::setMdiArea(mdiArea);
    // After the area's own renaming for a maximised screen.
    connect(mdiArea, &QMdiArea::subWindowActivated, this,
            [this] { QTimer::singleShot(0, this, [this] { nameActiveScreen(); }); });

    buildMenus();
    auto* barStyle = new MenuBarStyle(QApplication::style()->name());
    barStyle->setParent(menuBar());
    menuBar()->setStyle(barStyle);
    bindWindowKeys();
    resize(1024, 700);
}

void MDIForm1::bindWindowKeys()
{
    // Taken before any shortcut, so the platform's own binding of these keys
    // (Ctrl+F4 is "close" on some desktops only) neither clashes nor wins.
    qApp->installEventFilter(this);
}

bool MDIForm1::menuKey(QObject* obj, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type == QEvent::WindowDeactivate || type == QEvent::MouseButtonPress) {
        altAlone_ = false;
        return false;
    }
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !obj->isWidgetType() ||
        static_cast<QWidget*>(obj)->window() != this)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool alt = k->key() == Qt::Key_Alt;
    if (type == QEvent::KeyPress) {
        // Alt pressed and released with no key between opens the menu bar.
        altAlone_ = alt && !k->isAutoRepeat() ? true : alt && altAlone_;
        if (k->key() != Qt::Key_F10 || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
    } else if (!alt || !altAlone_) {
        return false;
    }
    altAlone_ = false;
    e->accept();
    if (!k->isAutoRepeat())
        openMenuBar();
    return true;
}

void MDIForm1::openMenuBar()
{
    // The first menu the rights leave on opens; the keys then move through
    // the menus as the menu bar has them.
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->isVisible() && a->isEnabled()) {
            menuBar()->setActiveAction(a);
            // Its first item lit, as Left and Right leave it: Enter
            // chooses that item.
            for (QAction* item : a->menu()->actions())
                if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
                    a->menu()->setActiveAction(item);
                    break;
                }
            return;
        }
}

bool MDIForm1::windowKey(QObject* obj, QEvent* e)
{
    if ((e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) || !obj->isWidgetType())
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool close = mods == Qt::ControlModifier && k->key() == Qt::Key_F4;
    // Ctrl+Tab and Ctrl+F6 the next open screen, with Shift the one before.
    const bool next = (mods == Qt::ControlModifier && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_F6)) ||
                      (shift && (k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Tab || k->key() == Qt::Key_F6));
    if ((!close && !next) || static_cast<QWidget*>(obj)->window() != this)
        return false;
    e->accept();
    if (e->type() == QEvent::KeyPress && !k->isAutoRepeat()) {
        // Through the frame's close, so the screen is asked and unloaded
        // as by its close box.
        if (close)
            mdiArea->closeActiveSubWindow();
        else
            goRoundScreens(shift ? -1 : 1);
    }
    return true;
}

void MDIForm1::goRoundScreens(int step)
{
    // In the order they were opened, round every one shown: never only
    // between the last two used.
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden())
            open << sub;
    if (open.isEmpty())
        return;
    const qsizetype at = open.indexOf(mdiArea->activeSubWindow());
    const qsizetype n = open.size();
    const qsizetype to = at < 0 ? 0 : ((at + step) % n + n) % n;
    mdiArea->setActiveSubWindow(open[to]);
}

void MDIForm1::nameActiveScreen()
{
    static const QString base = QStringLiteral(" 财务处理");
    QMdiSubWindow* active = mdiArea->activeSubWindow();
    bool maximised = false;
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        maximised = maximised || (!sub->isHidden() && sub->isMaximized());
    const QString title = active && maximised ? QStringLiteral("%1 - [%2]").arg(base, active->windowTitle()) : base;
    if (windowTitle() == title)
        return;
    namingScreen_ = true;
    setWindowTitle(title);
    namingScreen_ = false;
}

void MDIForm1::buildMenus()
{
    QMenu* menu = nullptr;
    for (const MenuEntry& e : menuTable) {
        const QString name = QString::fromUtf8(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        QAction* a = nullptr;
        switch (e.kind) {
        case Kind::Top:
            menu = menuBar()->addMenu(caption);
            menu->setObjectName(name);
            a = menu->menuAction();
            break;
        case Kind::Separator:
            a = menu->addSeparator();
            break;
        default:
            a = menu->addAction(caption);
            connect(a, &QAction::triggered, this, [this, name] { runMenuCommand(name); });
            break;
        }
        a->setObjectName(name);
        menuControls.push_back(a);
    }
    // The 关于 menu also lists the open child windows.
    windowMenu_ = menu;
    windowListStart_ = menu->addSeparator();
    windowListStart_->setVisible(false);
    connect(menu, &QMenu::aboutToShow, this, [this] { rebuildWindowList(); });
    restoreLayoutMenus();
}

void MDIForm1::rebuildWindowList()
{
    const auto actions = windowMenu_->actions();
    bool after = false;
    for (QAction* a : actions) {
        if (a == windowListStart_) {
            after = true;
            continue;
        }
        if (after) {
            windowMenu_->removeAction(a);
            a->deleteLater();
        }
    }
    const auto subs = mdiArea->subWindowList();
    windowListStart_->setVisible(!subs.isEmpty());
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        if (!sub->isVisible())
            continue;
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> target = sub;
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                mdiArea->setActiveSubWindow(target);
        });
    }
}

bool MDIForm1::opensModal(const QString& name)
{
    const MenuEntry* e = entryOf(name);
    return e && e->kind == Kind::OpenModal;
}

QAction* MDIForm1::menuControl(const QString& name) const
{
    for (QAction* a : menuControls)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void MDIForm1::restoreLayoutMenus()
{
    for (QAction* a : menuControls)
        a->setEnabled(a->objectName() != LayoutDisabled);
}

void MDIForm1::Form_Load()
{
    if (Module1::LoginUserCode != Module1::SuperUserMarker)
        权限设置();
    if (frmLogin* login = Screens::existing<frmLogin>())
        Screens::unload(login, false);
}

bool MDIForm1::Form_QueryUnload()
{
    // Closing the main window ends the program; open screens are not asked.
    Platform::EndProgram();
    return true;
}

void MDIForm1::权限设置()
{
    // 1. Everything but the fixed menus and the separators goes off.
    for (QAction* a : menuControls)
        if (!fixedMenus.contains(a->objectName()) && !a->isSeparator())
            a->setEnabled(false);

    // 2.-3. The post's granted rows, disabling rows first, all read first.
    std::vector<Rights::MenuRight> rows;
    try {
        rows = Rights::menuRightsOf(Module1::LoginPostCode);
    } catch (const Db::DbError& e) {
        MsgBox(Forms::errorBoxText(e), vbInformation, QStringLiteral("提示"));
        return;
    }

    // 4. In order: a later row wins, so a grant beats a denial.
    for (const Rights::MenuRight& r : rows)
        if (QAction* a = menuControl(r.control))
            a->setEnabled(r.enabled);
}

void MDIForm1::runMenuCommand(const QString& name)
{
    const MenuEntry* e = entryOf(name);
    if (!e)
        return;
    switch (e->kind) {
    case Kind::Quit:
        退出_Click();
        return;
    case Kind::LogOff:
        注销_Click();
        return;
    case Kind::About:
        关于软件_Click();
        return;
    case Kind::Contact:
        联系我们_Click();
        return;
    case Kind::Open:
    case Kind::OpenModal:
    case Kind::OpenWithHourglass: {
        std::optional<Platform::Hourglass> hourglass;
        if (e->kind == Kind::OpenWithHourglass)
            hourglass.emplace();
        try {
            if (!Shell::runCommand(name)) {
                hourglass.reset();
                MsgBox(QStringLiteral("该功能尚未安装"), vbInformation);
            }
        } catch (const Db::DbError& e) {
            // A screen that fails while it loads reports it; the program goes on.
            hourglass.reset();
            MsgBox(Forms::errorNumberAndText(e, QStringLiteral(" ")), vbInformation, Platform::exeBaseName());
        }
        return;
    }
    default:
        return;
    }
}

void MDIForm1::退出_Click()
{
    Platform::EndProgram();
}

void MDIForm1::关于软件_Click()
{
    Screens::show<frmAbout>();
}

void MDIForm1::联系我们_Click()
{
    // A fixed address from the settings, opened by the desktop's browser.
    QString url = GetSetting(Platform::SettingsApp, QStringLiteral("Web"), QStringLiteral("ContactUrl"));
    if (url.isEmpty() || !Desktop::openUrl(url))
        MsgBox(QStringLiteral("无法打开联系我们的网页，请检查网页浏览器和联系网址的设置。"), vbInformation);
}

void MDIForm1::注销_Click()
{
    // 1. Close every child screen.
    Screens::unloadAllChildren();

    // 2. Started by the launcher: hand control back to it.
    if (!Connection::CommandLine.isEmpty()) {
        QString error;
        if (!TextFile::writeGbkLines(Platform::programFile(QStringLiteral("Command.Dll")), {QStringLiteral("注销")},
                                     &error)) {
            MsgBox(QStringLiteral("注销失败，无法通知启动程序：") + error, vbExclamation);
            return;
        }
        Desktop::activateWindowByTitle(QStringLiteral("Karsodel系统2011版"));
        return;
    }

    // 3. Otherwise the sign-in again, modally, in re-login mode.
    frmLogin* login = Screens::load<frmLogin>();
    login->Label2->hide();
    login->List1->hide();
    login->Tag = QStringLiteral("切换");
    login->txtPassword->clear();
    Screens::showModal(login);

    // 4. The new post's rights; after the super user, the menus as laid out.
    if (Module1::LoginUserCode == Module1::SuperUserMarker)
        restoreLayoutMenus();
    else if (!Module1::LoginPostCode.isEmpty())
        权限设置();
}

MDIForm1::BannerLayout MDIForm1::bannerLayout(int w)
{
    BannerLayout l;
    for (int i = 1; i <= 10000; ++i) {
        int x = 8850 + 300 * i;
        if (!(w - 4000 > x))
            break;
        l.slices.push_back(x);
    }
    l.rightEnd = w - 4000;
    return l;
}

void MDIForm1::Picture1_Resize()
{
    const int w = Picture1->width() * Platform::TwipsPerPixel;
    const int h = Picture1->height() * Platform::TwipsPerPixel;
    Picture1->clear();
    BannerLayout l = bannerLayout(w);
    for (int x : l.slices)
        Picture1->paintPicture(x, 0, 300, h, 8850, 0, 300, h);
    Picture1->paintPicture(l.rightEnd, 0, 4000, h, 8850, 0);
}

// The window keys of every window of the main window's (bindWindowKeys);
// the client area follows every resize of the window: the background is
// painted once per change of its size.
bool MDIForm1::eventFilter(QObject* obj, QEvent* e)
{
    if (windowKey(obj, e) || menuKey(obj, e))
        return true;
    // The title set for the active screen stands: a maximised screen
    // behind it would otherwise add its own name to it.
    if (obj == this && e->type() == QEvent::WindowTitleChange && namingScreen_)
        return true;
    if (obj == mdiArea->viewport() && e->type() == QEvent::Resize)
        MDIForm_Resize();
    return QMainWindow::eventFilter(obj, e);
}

// The picture is read and decoded once; a stretched copy is kept for each
// size the client area had lately, so a screen that changes the area's
// size (a maximised one showing its buttons in the menu bar) and gives it
// back pays nothing.
void MDIForm1::MDIForm_Resize()
{
    const QSize size = mdiArea->viewport()->size();
    if (!background_.isNull() && background_.size() == size)
        return;
    for (auto it = backgrounds_.begin(); it != backgrounds_.end(); ++it) {
        if (it->size() == size) {
            background_ = *it;
            backgrounds_.splice(backgrounds_.begin(), backgrounds_, it);
            mdiArea->setBackground(QBrush(background_));
            return;
        }
    }
    Frmtu painter(*this);
    painter.Form_Load();
    background_ = painter.Form_Activate();
    if (background_.isNull())
        return;
    backgrounds_.push_front(background_);
    if (backgrounds_.size() > 4)
        backgrounds_.pop_back();
    mdiArea->setBackground(QBrush(background_));
}

const QImage& MDIForm1::backgroundPicture()
{
    // A missing or unreadable file leaves the blank surface, and is not
    // looked for again.
    if (!pictureRead_) {
        backgroundPicture_ = QImage(Platform::programFile(QStringLiteral("MDI.BMP")));
        pictureRead_ = true;
    }
    return backgroundPicture_;
}

void Frmtu::Form_Load()
{
    size_ = main_.mdiArea->viewport()->size();
}

QImage Frmtu::Form_Activate()
{
    if (size_.isEmpty())
        return QImage();
    QImage canvas(size_, QImage::Format_RGB32);
    canvas.fill(QColor(0xf0, 0xf0, 0xf0));
    const QImage& picture = main_.backgroundPicture();
    if (!picture.isNull()) {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), size_), picture);
    }
    return canvas;
}

static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace Shell {

void initResources()
{
    static bool done = false;
    if (!done) {
        initShellResources();
        done = true;
    }
}

void showMainWindow()
{
    MDIForm1* main = Screens::load<MDIForm1>();
    main->showMaximized();
    Screens::activate(main);
}

} // namespace Shell
