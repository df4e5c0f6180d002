#pragma once
// The issue-record browser: a group's issue records within a date range, for
// all or one department, the lines of the clicked record, its printed issue
// list and preview, and the export of the lines.

#include "platform/Screens.h"
#include "reports/PrintPreviewScreen.h"

#include <QWidget>
#include <optional>

class FlexGrid;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace BillsStock {
class StatusPanels;
}

class Frm票据领用记录 : public QWidget, public Screens::Screen, public Reports::PreviewOwner {
public:
    Frm票据领用记录();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize();

    // The hand-over of the issue screen: the group before the browser is
    // loaded (its tree is built from it), the department code before it is
    // shown. Gives the loaded browser.
    static Frm票据领用记录* handOver(int groupId);
    void setDepartmentTag(const QString& code);
    int groupId() const { return groupId_; }

    QLabel* Label1;
    FlexGrid* MSFlexGrid1;
    QLabel* Label2;
    FlexGrid* MSFlexGrid2;
    QFrame* Picture2;
    QCheckBox* Check1;
    QLineEdit* Text1;
    QPushButton* Command5;
    QTreeWidget* TreeView1;
    QLabel* Label3;
    QDateEdit* DTPicker1[2];
    QLabel* Label4;
    QPushButton* Command1; // 刷新列表
    QFrame* Picture1;
    QPushButton* Command2; // 打印领用清单
    QPushButton* Command6; // 打印预览
    QPushButton* Command4; // 导出至Excel
    QPushButton* Command3; // 退出
    BillsStock::StatusPanels* StatusBar2;

    void Command1_Click();
    void Command2_Click();
    void Command6_Click();
    void Command4_Click();
    void Command3_Click();
    void Command5_Click();
    void Check1_Click();
    void MSFlexGrid1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);

    QString previewTag() const override { return QStringLiteral("票据领用记录"); }
    void printFromPreview() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The record whose lines are shown, as its row read when it was chosen.
    struct Chosen {
        QString number, date, department, person;
    };
    std::optional<Chosen> chosen_;
    int groupId_ = 0;
    static int nextGroup_;

    void showLines(const QString& number);
    void dropChosen();
    // The chosen record's slip on the printer, ending the document.
    void printSlip();
};
