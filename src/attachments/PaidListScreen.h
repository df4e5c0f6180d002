#pragma once
// The paid reimbursement lists: on one tab a person's paid cash
// reimbursements, on the other a department's paid online-bank
// reimbursements with their contract numbers, each over a date range, with
// a total row, printing and the Excel export.

#include "attachments/PaidLists.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class FlexGrid;
class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTreeWidgetItem;

class frm报销清单 : public QWidget, public Screens::Screen {
public:
    frm报销清单();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;

    QTabBar* TabStrip1;         // 现金报销确定, 银行报销确定
    QFrame* Picture1[2];        // the cash and the bank page
    Forms::TreeView* TreeView1; // cash: the departments
    QListWidget* List1;         // cash: the department's people
    FlexGrid* MSFlexGrid1;      // cash: the list
    QFrame* Picture2[2];        // the button bars
    Forms::TreeView* TreeView2; // bank: the departments
    FlexGrid* MSFlexGrid2;      // bank: the list
    QLabel* Label1;             // 日期范围 (cash)
    QLabel* Label2;             // 日期范围 (bank)
    QDateEdit* DTPicker1;       // cash: from
    QDateEdit* DTPicker2;       // cash: to
    QDateEdit* DTPicker3;       // bank: from
    QDateEdit* DTPicker4;       // bank: to
    QPushButton* Command1;      // cash 刷新
    QPushButton* Command2;      // cash 打印
    QPushButton* Command7;      // cash 导出EXCEL
    QPushButton* Command5;      // cash 退出
    QPushButton* Command4;      // bank 刷新
    QPushButton* Command3;      // bank 打印
    QPushButton* Command8;      // bank 导出EXCEL
    QPushButton* Command6;      // bank 退出
    QStatusBar* StatusBar1;     // the screen's foot, without panels

    void TabStrip1_Click();                          // a page chosen
    void TreeView1_NodeClick(QTreeWidgetItem* node); // cash: a department chosen
    void Command1_Click();                           // cash 刷新
    void Command4_Click();                           // bank 刷新
    void Command2_Click();                           // cash 打印
    void Command3_Click();                           // bank 打印
    void Command7_Click();                           // cash 导出EXCEL
    void Command8_Click();                           // bank 导出EXCEL
    void Form_Resize();
    void Picture1_Resize(int index);
    void Picture2_Resize(int index);

private:
    // The constructor's parts after the table of controls.
    void setUp();
    void wire();
    // Prints the list; refused while its total left the money range.
    void print(FlexGrid* grid, bool totalInRange, const QString& title, QDateEdit* from, QDateEdit* to);
    void exportList(FlexGrid* grid, const QString& title);
    // Widens columns 0..last to the rows' texts plus the margin (widths
    // only grow).
    void fitColumns(FlexGrid* grid, const std::vector<QStringList>& rows, int last, int margin);
    // Fills a list from what `read` gives, the grid hidden meanwhile; a
    // read error is shown and leaves the list without rows.
    void fill(FlexGrid* g, int lastCol, bool& totalInRange, const std::function<PaidLists::Listing()>& read);
    // A filled list's rows, then its 总计 row under them when there are any.
    void showRows(FlexGrid* g, const std::vector<QStringList>& texts, int lastCol, const QStringList& totalRow);

    // The lists' totals are inside the money range.
    bool cashTotalInRange_ = true;
    bool bankTotalInRange_ = true;
};

namespace Attachments {
void openPaidLists();
} // namespace Attachments
