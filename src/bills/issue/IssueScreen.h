#pragma once
// Issue of in-stock bill books: the group's types and machines, the books
// with their remaining bills, the issue list built from them, the receiving
// department and person, and the confirmation.

#include "platform/Screens.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace BillsStock {
class StatusPanels;
}

class frm票据领用 : public QWidget, public Screens::Screen {
public:
    frm票据领用();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }
    void Form_Resize();

    QLabel* Label1[13] = {};
    QComboBox* Combo4; // 票据管理组
    QComboBox* Combo1; // 票据类型
    QComboBox* Combo2; // 税控机
    FlexGrid* MSFlexGrid1;
    QPushButton* Command6; // ">"
    QPushButton* Command7; // "<"
    FlexGrid* MSFlexGrid2;

    QFrame* Frame1;
    QLineEdit* Text3; // 记录编号
    QCheckBox* Check1;
    QDateTimeEdit* DTPicker1;
    QLineEdit* Text5; // 领用部门
    QPushButton* Command8;
    QTreeWidget* TreeView1;
    QComboBox* Combo3; // 领用人
    QLineEdit* Text1;  // 领用数量
    QLineEdit* Text2;  // 领用票面金额合计
    QRadioButton* Option1[2];
    QPushButton* Command5; // 新增领用 / 取消新增
    QPushButton* Command2; // 领用确认
    QPushButton* Command1; // 领用清单打印
    QPushButton* Command3; // 领用记录查询
    QPushButton* Command9; // 票据查询
    QPushButton* Command4; // 退出
    BillsStock::StatusPanels* StatusBar2;

    // Who got this bill: laid over Frame1 while open.
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QRadioButton* Option2; // 按票据查询
    QRadioButton* Option3; // 按票据本查询
    QLabel* Label6;
    QLineEdit* Text4;
    QGroupBox* Frame4;
    QLabel* Label3;
    QLabel* Label7;
    QLabel* Label4;
    QLabel* Label8;
    QLabel* Label5;
    QLabel* Label9;
    QPushButton* Command10; // 查询确定
    QPushButton* Command11; // 关闭

    // The chosen group, 0 until one is chosen.
    int groupId = 0;
    // The anchor row of modifier clicks in the available list, 0 for none.
    int anchorRow = 0;

    void 获取管理人ID();
    // The name of the listed type with that code (and its face value), or
    // empty.
    QString 获取票据类型(const QString& code, double& faceValue) const;
    void 发票本列表();

    void Combo4_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Command8_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Check1_Click();
    // button 1 left, 2 right; withModifier: Shift or another key held.
    void MSFlexGrid1_MouseUp(int button, bool withModifier);
    void MSFlexGrid1_GotFocus();
    void MSFlexGrid1_LostFocus();
    void MSFlexGrid2_Click();
    void Command6_Click();
    void Command7_Click();
    void Command5_Click();
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();
    void Command9_Click();
    void Command4_Click();
    void Option2_Click();
    void Option3_Click();
    void Command10_Click();
    void Command11_Click();

    // The person codes parallel to Combo3's items.
    QStringList personCodes;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct TypeItem {
        QString code;
        bool taxControlled = false;
        double faceValue = 0;
    };
    std::vector<TypeItem> types_; // parallel to Combo1
    bool wheelHooked_ = false;
    Qt::KeyboardModifiers clickModifiers_;

    bool issueOpen() const;
    // The first branch of 新增领用; the issue list is kept when asked.
    void startIssue(bool keepIssueList);
    void showCounts(int count, const QString& amount);
};
