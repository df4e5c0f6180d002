#pragma once
// Issue of in-stock bill books: the group's types and machines, the books
// with their remaining bills, the issue list built from them, the receiving
// department and person, and the confirmation.

#include "bills/issue/IssueList.h"
#include "bills/settings/Readers.h"
#include "platform/Later.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"

#include <QStringList>
#include <QWidget>
#include <optional>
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
class QTreeWidgetItem;

namespace Shell {
class LoginStatusBar;
}

class frm票据领用 : public QWidget, public Screens::Screen {
public:
    frm票据领用();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }
    // Applies the resize rules now, as a resize does.
    void Form_Resize();

    // The captions: 票据管理组, 票据类型, 请选择税控机编号, 在库票据清单（本）,
    // 记录编号, 领用日期, 领用部门, 领用人, 领用数量, the Shift hint,
    // 领用票面金额合计, (只对定额票据有效）, 待领用票据本列表.
    QLabel* Label1[13] = {};
    QComboBox* Combo4;     // 票据管理组
    QComboBox* Combo1;     // 票据类型
    QComboBox* Combo2;     // 税控机
    FlexGrid* MSFlexGrid1; // 在库票据清单（本）
    QPushButton* Command6; // >
    QPushButton* Command7; // <
    FlexGrid* MSFlexGrid2; // 待领用票据本列表

    QFrame* Frame1;           // the issue
    QLineEdit* Text3;         // 记录编号
    QCheckBox* Check1;        // 自动生成编号
    QDateTimeEdit* DTPicker1; // 领用日期
    QLineEdit* Text5;         // 领用部门
    QPushButton* Command8;    // the department tree
    QComboBox* Combo3;        // 领用人
    QLineEdit* Text1;         // 领用数量
    QLineEdit* Text2;         // 领用票面金额合计
    QRadioButton* Option1[2]; // 领用时核销, 领用时不核销
    QPushButton* Command5;    // 新增领用 / 取消新增
    QPushButton* Command2;    // 领用确认
    QPushButton* Command1;    // 领用清单打印
    QPushButton* Command3;    // 领用记录查询
    QPushButton* Command9;    // 票据查询
    QPushButton* Command4;    // 退出
    Shell::LoginStatusBar* StatusBar2;
    // The group's departments, dropped down by Command8 above Text5; made
    // when first opened.
    Forms::Later<Forms::TreeView> TreeView1;

    // Who got this bill: laid over Frame1 while open, made when first
    // opened with the controls in it (null until then).
    Forms::Later<QGroupBox> Frame2;   // 票据查询
    QGroupBox* Frame3 = nullptr;      // 查询方式：
    QRadioButton* Option2 = nullptr;  // 按票据查询
    QRadioButton* Option3 = nullptr;  // 按票据本查询
    QLabel* Label6 = nullptr;         // 票据编号
    QLineEdit* Text4 = nullptr;       // the number asked for
    QGroupBox* Frame4 = nullptr;      // 领用信息显示
    QLabel* Label3 = nullptr;         // 领用部门：
    QLabel* Label7 = nullptr;         // the department
    QLabel* Label4 = nullptr;         // 领用人：
    QLabel* Label8 = nullptr;         // the person
    QLabel* Label5 = nullptr;         // 领用时间：
    QLabel* Label9 = nullptr;         // the time
    QPushButton* Command10 = nullptr; // 查询确定
    QPushButton* Command11 = nullptr; // 关闭

    // The chosen group, 0 until one is chosen.
    int groupId = 0;
    // The anchor row of modifier clicks in the available list, 0 for none.
    int anchorRow = 0;

    void 获取管理人ID();
    // The name of the listed type with that code (and its face value), or
    // empty.
    QString 获取票据类型(const QString& code, StoredMoney& faceValue) const;
    void 发票本列表();

    void Combo4_Click();                             // 票据管理组
    void Combo1_Click();                             // 票据类型
    void Combo2_Click();                             // 税控机
    void Command8_Click();                           // the department tree
    void TreeView1_NodeClick(QTreeWidgetItem* node); // the department tree
    void Check1_Click();                             // 自动生成编号
    // The available books; button 1 left, 2 right; withModifier: Shift or
    // another key held.
    void MSFlexGrid1_MouseUp(int button, bool withModifier);
    void MSFlexGrid1_Click(int row); // the available books: a book activated
    void MSFlexGrid1_GotFocus();     // the available books
    void MSFlexGrid1_LostFocus();    // the available books
    void Command6_Click();           // >
    void Command7_Click();           // <
    void Command5_Click();           // 新增领用 / 取消新增
    void Command2_Click();           // 领用确认
    void Command1_Click();           // 领用清单打印
    void Command3_Click();           // 领用记录查询
    void Command9_Click();           // 票据查询
    void Command4_Click();           // 退出
    void Option2_Click();            // 按票据查询
    void Option3_Click();            // 按票据本查询
    void Command10_Click();          // 查询确定
    void Command11_Click();          // 关闭

    // The person codes parallel to Combo3's items.
    QStringList personCodes;
    // The two lists with the rows they show.
    BillsIssue::BookList availableList;
    BillsIssue::BookList issueList;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // What the resize rules leave to the screen.
    void layOutRest();
    void placeTree(QWidget* tree);
    void makeLookup();
    // The department taken (a node clicked, a machine's): shown in Text5,
    // its staff listed in Combo3.
    void takeDepartment(const QString& code, const QString& nodeText);
    void buildRecordFrame();
    void wire();
    struct TypeItem {
        QString code;
        bool taxControlled = false;
        StoredMoney faceValue;
    };
    std::vector<TypeItem> types_; // parallel to Combo1
    bool wheelHooked_ = false;
    // The chosen group's departments (the tree lists them once made), and
    // the one taken: none until one is, and again after a group change.
    std::vector<BillsSettings::ManagedDepartment> departments_;
    std::optional<QString> department_;

    bool issueOpen() const;
    // The first branch of 新增领用; the issue list is kept when asked.
    void startIssue(bool keepIssueList);
    void showCounts(int count, const QString& amount);
};
