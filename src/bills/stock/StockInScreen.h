#pragma once
// Stock-in of bill books: the group's bill types and machines, the book
// list with its query panel, the entry panel (new book, save with its
// bills, edit, delete) and the direct issue of a new tax-controlled book.

#include "bills/stock/Books.h"
#include "platform/Later.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"
#include "platform/db/Money.h"
#include "platform/grid/KeptRows.h"

#include <QDate>
#include <QStringList>
#include <QWidget>
#include <vector>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

namespace Shell {
class LoginStatusBar;
} // namespace Shell

class frm票据入库 : public QWidget, public Screens::Screen {
public:
    frm票据入库();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }
    void Form_Resize();

    QLabel* Label3;             // 票据管理组
    QComboBox* Combo4;          // the group chooser
    QPushButton* Command4;      // 退出
    QLabel* Label4;             // 票据类型
    Forms::TreeView* TreeView1; // the group's bill types
    QLabel* Label5;             // 票据
    FlexGrid* MSFlexGrid1;      // the book list

    QFrame* Frame1;                    // the entry panel
    QLabel* Label1[17] = {};           // the panels' captions
    QLineEdit* Text1;                  // 票据本编号
    QCheckBox* Check1;                 // 自动生成编号
    QComboBox* Combo2;                 // 税控机
    QLineEdit* Text2;                  // 每本份数
    QDateEdit* dtDate;                 // 入库时间
    QLineEdit* Text3;                  // 票据起始号码
    QLineEdit* Text4;                  // 终止号码
    QLineEdit* Text5;                  // 备注
    QPushButton* Command5;             // 批量生成
    QPushButton* Command1;             // 新增 / 取消新增
    QPushButton* Command2;             // 确定
    QPushButton* Command3;             // 删除
    QPushButton* Command9;             // 输出EXCEL
    QPushButton* Command7;             // 票据查询
    Shell::LoginStatusBar* StatusBar2; // 操作员, 部门, 岗位, the state, the date and time

    // The query panel and its controls, made when 票据查询 first opens it.
    Forms::Later<QFrame> Picture1;
    QGroupBox* Frame2 = nullptr; // 票据查询条件
    QCheckBox* Check2[5] = {}; // 按入库时间, 按税控机, 按票据号码范围, 按票据号码, 按票据本状态
    QDateEdit* DTPicker1 = nullptr;  // 入库时间 from
    QDateEdit* DTPicker2 = nullptr;  // 入库时间 to
    QComboBox* Combo1 = nullptr;     // 税控机
    QLineEdit* Text6 = nullptr;      // 起始号码
    QLineEdit* Text7 = nullptr;      // 终止号码
    QLineEdit* Text8 = nullptr;      // 票据号码
    QComboBox* Combo3 = nullptr;     // 票据本状态
    QGroupBox* Frame3 = nullptr;     // 排序
    QRadioButton* Option1[4] = {};   // 按票据本编号, 按入库时间, 按领用时间, 按核销时间
    QPushButton* Command6 = nullptr; // 查询确定
    QPushButton* Command8 = nullptr; // 关闭

    // The chosen group, 0 until one is chosen.
    int groupId = 0;

    void 获取管理人ID();
    void Combo4_Click();      // the group chooser
    void Command7_Click();    // 票据查询
    void Command6_Click();    // 查询确定
    void Command8_Click();    // 关闭
    void MSFlexGrid1_Click(); // the book list
    void 查询();
    void MSFlexGrid1_LostFocus();                    // the book list
    void Command9_Click();                           // 输出EXCEL
    void Command5_Click();                           // 批量生成
    void Command4_Click();                           // 退出
    void TreeView1_NodeClick(QTreeWidgetItem* node); // the group's bill types
    void Command1_Click();                           // 新增 / 取消新增
    void Command2_Click();                           // 确定
    void Command3_Click();                           // 删除
    void Check1_Click();                             // 自动生成编号
    void Text2_LostFocus();                          // 每本份数
    void Text3_LostFocus();                          // 票据起始号码
    // Key filter of the bill-number boxes; a refused key is set to 0.
    void Text3_KeyPress(int& keyAscii); // 票据起始号码
    void Text4_KeyPress(int& keyAscii); // 终止号码
    void 领用处理();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A bill type of the group, by the position of its node in the tree.
    struct TypeInfo {
        QString code;
        QString name;
        bool taxControlled = false;
        StoredCount count;
        StoredMoney faceValue;
    };
    std::vector<TypeInfo> types_;
    // The books the list shows, beside its rows.
    Forms::KeptRows<BillsStock::BookRow> books_;
    bool wheelHooked_ = false;
    // What the query panel shows, kept while it is not made: the group's
    // machines, the day the screen loaded and the caption naming the type.
    QStringList queryMachines_;
    QDate loadDay_;
    QString queryCaption_ = QStringLiteral("票据");

    // The query panel, hidden until 票据查询.
    QFrame* buildQueryPanel(const QFont& panelFont);
    void setUpResizeRules();
    void wire();
    // The entry panel's controls from its right edge.
    void placeEntryPanel();

    void 票据本列表();
    // The chosen type: its node's position (from 0), -1 when none.
    int chosenType() const;
    bool newMode() const;
    // The machine number chosen in the entry panel, empty for "[无]".
    QString chosenMachine() const;
    // Writes list row `row` from its kept book and selects it.
    void fillRow(int row);
    // The list row of a book, -1 when it is not listed.
    int bookRow(const QString& number) const;
    void saveNew();
    void saveEdit();
    void showAutoNumber();
};
