#pragma once
// Salary payment: the approved, unpaid salary sheets, their split into a
// card list and a cash list, printing and export of the lists, and paying
// them as a numbered batch; this year's batches and a stored batch's lists.

#include "payroll/SalaryLists.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"

#include <QDateTime>
#include <QIcon>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class CheckTree;
class FlexGrid;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;

class frm工资财务处理 : public QWidget, public Screens::Screen {
public:
    frm工资财务处理();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;

    CheckTree* TreeView1;            // the unpaid sheets
    QCheckBox* Check1;               // 全部
    std::array<QLabel*, 3> Label1{}; // 尚未支付的工资单列表, 入卡清单 / 现金清单, 工资支付清单
    Forms::TreeView* TreeView2;      // this year's batches
    FlexGrid* MSFlexGrid1;           // card list
    FlexGrid* MSFlexGrid2;           // cash list
    QString MSFlexGrid1Tag;          // the batch number of the lists shown
    QFrame* Frame1;                  // the buttons
    QPushButton* Command1;           // 工资单选择确定
    QPushButton* Command2;           // 入卡清单
    QPushButton* Command3;           // 现金清单
    QPushButton* Command4;           // 清单打印
    QPushButton* Command5;           // 清单导出
    QPushButton* Command6;           // 支付确定
    QPushButton* Command7;           // 退出
    QStatusBar* StatusBar1;          // the message bar
    std::array<QIcon, 2> ImageList1; // sheets, batches

    // The clock read at loading and at each payment (tests replace it).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    void Check1_Click();                             // 全部
    void TreeView1_NodeCheck();                      // a sheet's tick
    void Command1_Click();                           // 工资单选择确定
    void Command2_Click();                           // 入卡清单
    void Command3_Click();                           // 现金清单
    void Command4_Click();                           // 清单打印
    void Command5_Click();                           // 清单导出
    void Command6_Click();                           // 支付确定
    void TreeView2_NodeClick(QTreeWidgetItem* node); // a batch
    void Grid_Click(FlexGrid* grid);                 // a list's cell
    void Grid_LostFocus(FlexGrid* grid);             // a list

private:
    void wire();
    void clearLists();
    void fillLists(const Payroll::SalaryLists& lists);
    FlexGrid* visibleList() const;
    void showList(bool card);

    // The rows the lists show, in their order (their totals rows aside).
    Payroll::SalaryLists lists_;
    // The split shown and the sheets it came from; empty after a tick, a
    // payment or a stored batch.
    std::optional<Payroll::SalaryLists> split_;
    QStringList splitSheets_;
    bool wheelHooked_ = false;
};
