#pragma once
// Stock-in of bill books: the group's bill types and machines, the book
// list with its query panel, the entry panel (new book, save with its
// bills, edit, delete) and the direct issue of a new tax-controlled book.

#include "platform/Screens.h"
#include "platform/db/Money.h"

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
class QTreeWidget;
class QTreeWidgetItem;

namespace BillsStock {
class StatusPanels;
struct BookRow;
} // namespace BillsStock

class frm票据入库 : public QWidget, public Screens::Screen {
public:
    frm票据入库();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }
    void Form_Resize();

    QLabel* Label3; // "票据管理组"
    QComboBox* Combo4;
    QPushButton* Command4;
    QLabel* Label4; // "票据类型"
    QTreeWidget* TreeView1;
    QLabel* Label5; // "票据"
    FlexGrid* MSFlexGrid1;

    QFrame* Frame1;
    QLabel* Label1[17] = {};
    QLineEdit* Text1;
    QCheckBox* Check1;
    QComboBox* Combo2;
    QLineEdit* Text2;
    QDateEdit* dtDate;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QPushButton* Command5;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command9;
    QPushButton* Command7;
    BillsStock::StatusPanels* StatusBar2;

    QFrame* Picture1;
    QGroupBox* Frame2;
    QCheckBox* Check2[5];
    QDateEdit* DTPicker1;
    QDateEdit* DTPicker2;
    QComboBox* Combo1;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;
    QComboBox* Combo3;
    QGroupBox* Frame3;
    QRadioButton* Option1[4];
    QPushButton* Command6;
    QPushButton* Command8;

    // The chosen group, 0 until one is chosen.
    int groupId = 0;

    void 获取管理人ID();
    void Combo4_Click();
    void Command7_Click();
    void Command6_Click();
    void Command8_Click();
    void MSFlexGrid1_Click();
    void 查询();
    void MSFlexGrid1_LostFocus();
    void Command9_Click();
    void Command5_Click();
    void Command4_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Check1_Click();
    void Text2_LostFocus();
    void Text3_LostFocus();
    // Key filter of the bill-number boxes; a refused key is set to 0.
    void Text3_KeyPress(int& keyAscii);
    void Text4_KeyPress(int& keyAscii);
    void 领用处理();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A bill type of the group, by the position of its node in the tree.
    struct TypeInfo {
        QString code;
        QString name;
        bool taxControlled = false;
        int count = 0;
        Money faceValue;
    };
    std::vector<TypeInfo> types_;
    bool wheelHooked_ = false;

    void 票据本列表();
    // The chosen type: its node's position (from 0), -1 when none.
    int chosenType() const;
    bool newMode() const;
    // The machine number chosen in the entry panel, empty for "[无]".
    QString chosenMachine() const;
    void fillRow(int row, const BillsStock::BookRow& b);
    // The list row of a book, -1 when it is not listed.
    int bookRow(const QString& number) const;
    void saveNew();
    void saveEdit();
    void showAutoNumber();
};
