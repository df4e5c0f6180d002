#pragma once
// The issue-record browser: a group's issue records within a date range, for
// all or one department, the lines of the clicked record, its printed issue
// list and preview, and the export of the lines.

#include "bills/issue/IssueRecords.h"
#include "bills/settings/Readers.h"
#include "platform/Later.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"
#include "platform/grid/KeptRows.h"
#include "reports/PrintPreviewScreen.h"

#include <QWidget>
#include <optional>
#include <vector>

class FlexGrid;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace Shell {
class LoginStatusBar;
}

class Frm票据领用记录 : public QWidget, public Screens::Screen, public Reports::PreviewOwner {
public:
    Frm票据领用记录();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Activate() override;
    // Applies the resize rules now, as a resize does.
    void Form_Resize();

    // The hand-over of the issue screen: the group before the browser is
    // loaded (its tree is built from it), the department code before it is
    // shown. Gives the loaded browser.
    static Frm票据领用记录* handOver(int groupId);
    void setDepartmentTag(const QString& code);
    int groupId() const { return groupId_; }

    QLabel* Label1;                          // 领用记录
    FlexGrid* MSFlexGrid1;                   // the records
    QLabel* Label2;                          // 领用记录明细
    FlexGrid* MSFlexGrid2;                   // the clicked record's lines
    QFrame* Picture2;                        // the filter
    QCheckBox* Check1;                       // 选择部门
    QLineEdit* Text1;                        // the department
    QPushButton* Command5;                   // the department tree
    Forms::Later<Forms::TreeView> TreeView1; // the group's departments, made when first opened
    QLabel* Label3;                          // 日期范围  从
    QDateEdit* DTPicker1[2];                 // the date range
    QLabel* Label4;                          // 到
    QPushButton* Command1;                   // 刷新列表
    QFrame* Picture1;                        // the buttons under the lines
    QPushButton* Command2;                   // 打印领用清单
    QPushButton* Command6;                   // 打印预览
    QPushButton* Command4;                   // 导出至Excel
    QPushButton* Command3;                   // 退出
    Shell::LoginStatusBar* StatusBar2;

    void Command1_Click();                           // 刷新列表
    void Command2_Click();                           // 打印领用清单
    void Command6_Click();                           // 打印预览
    void Command4_Click();                           // 导出至Excel
    void Command3_Click();                           // 退出
    void Command5_Click();                           // the department tree
    void Check1_Click();                             // 选择部门
    void MSFlexGrid1_Click(int row);                 // the records: a record chosen
    void TreeView1_NodeClick(QTreeWidgetItem* node); // the department tree

    QString previewTag() const override { return QStringLiteral("票据领用记录"); }
    void printFromPreview() override;

private:
    // What the resize rules leave to the screen.
    void layOutRest();
    // The chosen record, whose lines are shown, in the texts its row shows.
    struct Chosen {
        QString number, date, department, person;
    };
    std::optional<Chosen> chosen() const;
    // The listed records, and the chosen record's lines, beside the grids'
    // rows.
    Forms::KeptRows<BillsIssue::IssueRecordRow> records_;
    Forms::KeptRows<BillsIssue::IssueLineRow> lines_;
    int groupId_ = 0;
    static int nextGroup_;
    // The group's departments as loaded (the tree is filled from them when
    // first opened), and the department the handed code found.
    std::vector<BillsSettings::ManagedDepartment> departments_;
    QString handedDepartment_;
    void placeTree(QWidget* tree);

    void showLines(const QString& number);
    // The chosen record's slip on the printer, ending the document.
    void printSlip();
};
