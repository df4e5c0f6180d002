#pragma once
// The open issued books per department and bill type, for the ticked
// departments and types, with a total row; exported through the export
// dialog.

#include "platform/Screens.h"

#include <QWidget>

class CheckTree;
class FlexGrid;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
namespace Shell {
class LoginStatusBar;
}

class frm部门票据领用汇总 : public QWidget, public Screens::Screen {
public:
    frm部门票据领用汇总();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }

    QFrame* Frame1;        // 选择部门
    QCheckBox* Check1;     // 全选 (departments)
    CheckTree* TreeView1;  // the departments
    QLabel* Label4;        // 选择票据类型
    QCheckBox* Check2;     // 全选 (types)
    CheckTree* TreeView2;  // the bill types
    QFrame* Picture1;      // button panel
    QPushButton* Command4; // 统计
    QPushButton* Command6; // 输出EXCEL
    QPushButton* Command3; // 退出
    QLabel* Label1;        // 部门票据领用汇总表
    QLabel* Label2;        // 单位：本
    FlexGrid* MSFlexGrid1; // the summary
    Shell::LoginStatusBar* StatusBar1;

    void Check1_Click(); // 全选 (departments)
    void Check2_Click(); // 全选 (types)
    // Either tree's check box.
    void TreeView_NodeCheck(CheckTree* tree, const QString& key, bool checked);
    void Command4_Click(); // 统计
    void Command6_Click(); // 输出EXCEL
    void Command3_Click(); // 退出
    // Applies the resize rules now, as a resize does.
    void Form_Resize();

private:
    // What the resize rules leave to the screen.
    void layOutRest();
    void LoadDeptTree();
    void LoadTypeTree();
};
