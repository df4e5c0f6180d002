#pragma once
// The register of tax-control machines: the machine tree, the machine's
// fields with the department picker (departments valid today), add, edit,
// delete, and the start and stop dates.

#include "platform/Later.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"
#include "shell/DeptTree.h"

#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

class frm税控机设置 : public QWidget, public Screens::Screen {
public:
    frm税控机设置();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;

    Forms::TreeView* TreeView1; // 税控机列表
    QCheckBox* Check1;          // 显示终止使用数据
    std::array<QLabel*, 9>
        Label1{}; // 税控机编号, 使用部门, 对应票据类型, 税 控 码, 税务登记号, 开户银行, 银行帐号, 启用日期, 停用日期
    QLineEdit* Text1;                        // 税控机编号
    QLineEdit* Text2;                        // 使用部门
    QPushButton* Command1;                   // …
    Forms::Later<Forms::TreeView> TreeView2; // the department picker, made when first opened
    QComboBox* Combo1;                       // 对应票据类型
    QLineEdit* Text3;                        // 税 控 码
    QLineEdit* Text4;                        // 税务登记号
    QLineEdit* Text5;                        // 开户银行
    QLineEdit* Text6;                        // 银行帐号
    QLineEdit* Text7;                        // 启用日期
    QLineEdit* Text8;                        // 停用日期
    QPushButton* Command2;                   // 新增 / 取消
    QPushButton* Command3;                   // 确定
    QPushButton* Command4;                   // 删除
    QPushButton* Command5;                   // 启用 / 停用
    QPushButton* Command6;                   // 关闭
    Forms::Later<QFrame> Frame1;             // the date frame, made when first opened
    QLabel* Label2 = nullptr;                // 启用日期 / 停用日期
    QDateEdit* DTPicker1 = nullptr;          // the date
    QPushButton* Command7 = nullptr;         // 确定
    QPushButton* Command8 = nullptr;         // 取消
    QLabel* Label3;                          // 说明：设置了使用部门后才能设置启用日期

    // The department code held with Text2.
    QString Text2Tag;

    void TreeView1_NodeClick(QTreeWidgetItem* node); // 税控机列表
    void Check1_Click();                             // 显示终止使用数据
    void Command1_Click();                           // …
    void TreeView2_NodeClick(QTreeWidgetItem* node); // the department picker
    void Command2_Click();                           // 新增 / 取消
    void Command3_Click();                           // 确定
    void Command4_Click();                           // 删除
    void Command5_Click();                           // 启用 / 停用
    void Command6_Click();                           // 关闭
    void Command7_Click();                           // 确定 (date)
    void Command8_Click();                           // 取消 (date)

    // Rebuilds the machine tree (leaves adding, selects the root).
    void 刷新税控机列表();

private:
    // The departments valid today as read at loading; the picker is
    // filled from them.
    std::vector<DeptTree::Node> pickerNodes_;
    void fillDepartmentPicker();
    // Fills the fields from the stored machine; false when it is not there.
    bool showMachine(const QString& number);
    // After a write: the tree again, and the machine as stored.
    void showStored(const QString& number);
    void clearFields();
    bool adding() const;
};
