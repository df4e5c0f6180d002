#pragma once
// The stock of bill books by state and bill type, with a total row, for
// the whole database; exported through the export dialog.

#include "platform/Screens.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class FlexGrid;
class QFrame;
class QLabel;
class QPushButton;
namespace Shell {
class LoginStatusBar;
}

class frm票据库存情况统计 : public QWidget, public Screens::Screen {
public:
    frm票据库存情况统计();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }

    QLabel* Label1;        // 票据库存情况表
    QLabel* Label2;        // 单位：本
    FlexGrid* MSFlexGrid1; // the stock by state and type
    QFrame* Picture1;      // button panel
    QPushButton* Command4; // 统计
    QPushButton* Command6; // 输出EXCEL
    QPushButton* Command3; // 退出
    Shell::LoginStatusBar* StatusBar1;

    // The type code of each type column, from column 2 on.
    QStringList typeCodes;

    void Command4_Click(); // 统计
    void Command6_Click(); // 输出EXCEL
    void Command3_Click(); // 退出
    // Applies the resize rules now, as a resize does.
    void Form_Resize();

private:
    // What the resize rules leave to the screen.
    void layOutRest();
    // Each column's width as its caption set it, from Form_Load.
    std::vector<int> captionWidths_;
};
