#pragma once
// The main window: an MDI frame with the banner strip, the background
// picture and the menu bar whose commands open every screen.

#include "platform/Screens.h"

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <list>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;

// The banner strip along the top: keeps what is drawn on it and stretches
// the banner picture to its width.
class BannerStrip : public QWidget {
public:
    explicit BannerStrip(QWidget* parent);
    const QImage& picture() const { return picture_; }
    const QImage& canvas() const { return canvas_; }
    std::function<void()> onResize;
    // Draws on the kept canvas: a piece of the picture into a rectangle
    // (twips), the source given in twips (empty source size: to the
    // picture's edge).
    void paintPicture(int destX, int destY, int destW, int destH, int srcX, int srcY, int srcW = -1, int srcH = -1);
    void clear();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QImage picture_;
    QImage canvas_;
};

class MDIForm1 : public QMainWindow, public Screens::Screen {
public:
    MDIForm1();

    // The menu controls in the menu bar's order (top-level menus, commands
    // and separators), each named by its control name.
    std::vector<QAction*> menuControls;
    QAction* menuControl(const QString& name) const;

    BannerStrip* Picture1; // the banner strip
    QLabel* Label1;        // Merrowin 财务处理 (hidden)
    QMdiArea* mdiArea;     // the screens' area

    void Form_Load() override;
    bool Form_QueryUnload() override;

    // Applies the signed-in post's menu rights.
    void 权限设置();
    // Back to the menus as laid out (every command but the voucher layout).
    void restoreLayoutMenus();

    void MDIForm_Resize();
    void Picture1_Resize();
    void 注销_Click();     // 注销
    void 退出_Click();     // 退出
    void 联系我们_Click(); // 联系我们
    void 关于软件_Click(); // 关于软件

    // True for the commands whose screen opens modally (marked so in the
    // menu table).
    static bool opensModal(const QString& name);

    // The command of a menu control, as a click runs it.
    void runMenuCommand(const QString& name);

    // Where the banner's middle slices go and where its right end starts,
    // for a strip W twips wide (the stretching rule).
    struct BannerLayout {
        std::vector<int> slices;
        int rightEnd;
    };
    static BannerLayout bannerLayout(int widthTwips);

    // The background as painted last (MDI.BMP stretched, or blank).
    QImage backgroundImage() const { return background_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void buildMenus();
    // Ctrl+F4 closes the active screen; Ctrl+Tab and Ctrl+F6 activate the
    // next one, round every open screen, with Shift the one before, on every
    // platform (Ctrl+W stays as the platform has it).
    void bindWindowKeys();
    bool windowKey(QObject* obj, QEvent* e);
    // Activates the screen `step` places on in the order they were opened.
    void goRoundScreens(int step);
    // The title names the screen that holds the keys whenever a maximised
    // one would otherwise be named behind it.
    void nameActiveScreen();
    // F10, or Alt pressed and released alone, opens the menu bar; the
    // arrows move through it, Enter chooses and Escape leaves it.
    bool menuKey(QObject* obj, QEvent* e);
    void openMenuBar();
    bool namingScreen_ = false; // nameActiveScreen is setting the title
    bool altAlone_ = false;     // Alt is down and no other key came since
    void rebuildWindowList();
    QMenu* windowMenu_ = nullptr;
    QAction* windowListStart_ = nullptr;
    QImage background_;
    std::list<QImage> backgrounds_; // stretched copies, the latest first
    QImage backgroundPicture_;      // MDI.BMP as decoded
    bool pictureRead_ = false;
    friend class Frmtu;
    // MDI.BMP, read and decoded at its first use (null where missing).
    const QImage& backgroundPicture();
};

// The background painter: paints "MDI.BMP" stretched over the main
// window's client area and hands its image over as the main window's
// picture. It is not shown as a window of its own.
class Frmtu {
public:
    explicit Frmtu(MDIForm1& main) : main_(main) {}
    void Form_Load();
    // Returns the painted picture (blank where the file is missing).
    QImage Form_Activate();

private:
    MDIForm1& main_;
    QSize size_;
};

namespace Shell {

// Shows the main window (modeless) and brings it to the front; its load
// applies the menu rights and closes the sign-in screen.
void showMainWindow();

// Makes the shell's built-in pictures available (the library is static).
void initResources();

} // namespace Shell
