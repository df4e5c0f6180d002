#pragma once
// 解封帐处理: the active departments in a tree with check boxes; the
// closings of a clicked department and its direct sub-departments; 封帐
// records a closing of every ticked department on the chosen day, 解帐
// removes the newest listed closing.

#include "income/PeriodClosings.h"
#include "platform/Screens.h"
#include "platform/grid/KeptRows.h"

#include <QDialog>
#include <array>

class CheckTree;
class FlexGrid;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
namespace Shell {
class LoginStatusBar;
}

class frm解封帐处理 : public QDialog, public Screens::Screen {
public:
    frm解封帐处理();
    void Form_Load() override;

    CheckTree* TreeView1;              // departments with tick boxes
    QGroupBox* Frame1;                 // 封帐信息
    QLabel* Label1;                    // 封帐日期
    QDateEdit* dtDate;                 // the closing day
    QLabel* Label2;                    // 封帐部门：
    QLabel* Label3;                    // 封帐人：
    FlexGrid* MSFlexGrid1;             // the department's closings
    QPushButton* Command2;             // 封帐
    QPushButton* Command1;             // 解帐
    QPushButton* Command4;             // 关闭
    Shell::LoginStatusBar* StatusBar1; // 操作员, 部门, 岗位, date, time

    void TreeView1_NodeClick(const QString& key);               // department tree
    void TreeView1_NodeCheck(const QString& key, bool checked); // department tree
    // Gives every descendant of the node the node's tick.
    void 子节点联动(const QString& key);
    void Command2_Click(); // 封帐
    void Command1_Click(); // 解帐
    void Command4_Click(); // 关闭

    void reject() override;

private:
    void 加载部门树();

    // The closings listed, beside the grid's rows.
    Forms::KeptRows<Income::Closing> closings_;
};
