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
namespace BillStats {
class StatusPanels;
}

class frm部门票据领用汇总 : public QWidget, public Screens::Screen {
public:
    frm部门票据领用汇总();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }

    QFrame* Frame1; // 选择部门
    QCheckBox* Check1;
    CheckTree* TreeView1;
    QLabel* Label4;
    QCheckBox* Check2;
    CheckTree* TreeView2;
    QWidget* Picture1; // button panel
    QPushButton* Command4;
    QPushButton* Command6;
    QPushButton* Command3;
    QLabel* Label1; // title
    QLabel* Label2; // unit
    FlexGrid* MSFlexGrid1;
    BillStats::StatusPanels* StatusBar1;

    void Check1_Click();
    void Check2_Click();
    void TreeView_NodeCheck(CheckTree* tree, const QString& key, bool checked);
    void Command4_Click();
    void Command6_Click();
    void Command3_Click();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LoadDeptTree();
    void LoadTypeTree();
};
