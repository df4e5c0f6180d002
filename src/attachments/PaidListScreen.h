#pragma once
// The paid reimbursement lists: on one tab a person's paid cash
// reimbursements, on the other a department's paid online-bank
// reimbursements with their contract numbers, each over a date range, with
// a total row, printing and the Excel export.

#include "platform/Screens.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class FlexGrid;
class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

class frm报销清单 : public QWidget, public Screens::Screen {
public:
    frm报销清单();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;

    QTabBar* TabStrip1;
    QFrame* Picture1[2]; // the cash and the bank page
    QTreeWidget* TreeView1;
    QListWidget* List1;
    FlexGrid* MSFlexGrid1;
    QFrame* Picture2[2]; // the button bars
    QTreeWidget* TreeView2;
    FlexGrid* MSFlexGrid2;
    QLabel* Label1;
    QLabel* Label2;
    QDateEdit* DTPicker1;
    QDateEdit* DTPicker2;
    QDateEdit* DTPicker3;
    QDateEdit* DTPicker4;
    QPushButton* Command1; // cash 刷新
    QPushButton* Command2; // cash 打印
    QPushButton* Command7; // cash 导出EXCEL
    QPushButton* Command5; // cash 退出
    QPushButton* Command4; // bank 刷新
    QPushButton* Command3; // bank 打印
    QPushButton* Command8; // bank 导出EXCEL
    QPushButton* Command6; // bank 退出
    QStatusBar* StatusBar1;

    void TabStrip1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command1_Click();
    void Command4_Click();
    void Command2_Click();
    void Command3_Click();
    void Command7_Click();
    void Command8_Click();
    void Form_Resize();
    void Picture1_Resize(int index);
    void Picture2_Resize(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void print(FlexGrid* grid, const QString& title, QDateEdit* from, QDateEdit* to);
    void exportList(FlexGrid* grid, const QString& title);
    // Widens columns 0..last to the rows' texts plus the margin (widths
    // only grow).
    void fitColumns(FlexGrid* grid, const std::vector<QStringList>& rows, int last, int margin);

    bool loading_ = false; // the trees are being filled
};

namespace Attachments {
void openPaidLists();
} // namespace Attachments
