#pragma once
// The sign-in screen: the program's start-up screen (dialog or the
// launcher's command line) and the re-login after a log-off.

#include "platform/Screens.h"
#include "shell/LoginRecord.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmLogin : public QDialog, public Screens::Screen {
public:
    frmLogin();

    // The command-line text the program was started with (set by main
    // before the screen loads).
    static QString StartupCommandLine;

    QLineEdit* TxtUser;     // 用户名称
    QLineEdit* txtPassword; // 用户密码
    QPushButton* cmdOK;     // 登录
    QPushButton* cmdCancel; // 取消
    QLabel* Label1;         // the version, "V1.0版"
    QListWidget* List1;     // the user's posts
    QLabel* Label2;         // 请您选择要登录的岗位

    // One record per entry of List1, at the same index.
    std::vector<LoginPost> PostRecords;

    void Form_Load() override;
    void cmdOK_Click();     // 登录
    void cmdCancel_Click(); // 取消
    void List1_DblClick();  // a post chosen

    // Start-up: loads the screen (which may sign on from the command line)
    // and shows the dialog unless it did.
    static void StartUp();

    // Closing the window in any other way than by signing in (Esc, the
    // window manager) is a cancel.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    bool ReadSettingsAndConnect();
    bool reloginMode() const;
    bool CommandLineSignOn();
    void confirm();
};
