#pragma once
// The status bar at the foot of a screen: "操作员", the signed-in user's
// name, "部门", the department, "岗位", the post (panels 1 to 6), then the
// screen's further panels: an empty or progress panel, the date and the
// time. A screen says once how its bar looks; panels count from 1.
//
//     StatusBar2 = new Shell::LoginStatusBar(this, "StatusBar2",
//         {.panels = 9, .frame = Shell::PanelFrame::Sunken, .stretchPanel = 7,
//          .clockPanel = 8, .clock = Shell::Clock::Running});
//     ...
//     StatusBar2->showLogin();              // in Form_Load
//     StatusBar2->setPanelText(7, QStringLiteral("正在进行统计，请稍候... "));
//
// Dock it with Forms::resizeRules(this).dockBottom(StatusBar2).

#include <QStatusBar>
#include <QString>
#include <vector>

class QLabel;
class QTimer;

namespace Shell {

// The border of each panel.
enum class PanelFrame { None, Sunken, Styled };
// The two panels from clockPanel on: none; the short date and "H:mm:ss",
// kept current every second; or "yyyy-MM-dd" and "HH:mm" as the bar was
// made.
enum class Clock { None, Running, AtStart };

struct StatusBarLook {
    // Panels in all: the six of the sign-in, then the screen's own.
    int panels = 6;
    // Written after 操作员, 部门 and 岗位 (":" on the print screens).
    QString captionEnd = QString();
    PanelFrame frame = PanelFrame::None;
    // The panel that takes the room left; 0: each value panel (2, 4, 6,
    // ...) takes an equal share.
    int stretchPanel = 0;
    // The first of the two clock panels (0: none).
    int clockPanel = 0;
    Clock clock = Clock::None;
    // Least width in pixels of every panel, and of the stretching one.
    int minimumWidth = 0;
    int stretchMinimumWidth = 0;
    // Panel names: "<bar name>.Panel<n>" instead of "Panel<n>".
    bool qualifiedNames = false;
};

// The bar of the issue and write-off screens: the sign-in's six panels, an
// empty panel taking the room left, the date and the running time; sunken
// panels.
inline const StatusBarLook ClockStatusBar{.panels = 9,
                                          .frame = PanelFrame::Sunken,
                                          .stretchPanel = 7,
                                          .clockPanel = 8,
                                          .clock = Clock::Running,
                                          .minimumWidth = 60,
                                          .stretchMinimumWidth = 200};

class LoginStatusBar : public QStatusBar {
public:
    LoginStatusBar(QWidget* parent, const QString& name, const StatusBarLook& look = {});

    int panelCount() const { return int(panels_.size()); }
    // A panel's text; a panel out of range reads empty and is not written.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // Panels 2, 4 and 6 from the signed-in user (Module1).
    void showLogin();

private:
    void showTime();
    std::vector<QLabel*> panels_;
    StatusBarLook look_;
    QTimer* clock_ = nullptr;
};

// A bare status bar without panels or size grip, for the screens whose bar
// only shows messages.
QStatusBar* plainStatusBar(QWidget* parent, const QString& name);

} // namespace Shell
