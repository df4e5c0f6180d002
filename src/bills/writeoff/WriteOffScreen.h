#pragma once
// Write-off of a department's issued books: the group, department and type
// choices, the book list with ticks and seven totals, the record-number
// proposal with its prefix panel, the confirmation and the write-off
// sheet.

#include "platform/Screens.h"
#include "platform/db/Money.h"

#include <QHash>
#include <QWidget>
#include <memory>
#include <vector>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace BillsStock {
class StatusPanels;
}
namespace WriteOff {
class TickList;
struct TickedBook;
struct IssuedBook;
} // namespace WriteOff

class frm票据核销 : public QWidget, public Screens::Screen {
public:
    frm票据核销();
    ~frm票据核销() override;
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }

    QLabel* Label1[13] = {};
    QComboBox* Combo3; // groups
    QLineEdit* Text10; // the department
    QPushButton* Command6;
    QTreeWidget* TreeView1;
    QComboBox* Combo1;     // bill types
    QCheckBox* Check4;     // 已使用完
    QCheckBox* Check5;     // 全选
    QPushButton* Command5; // 编辑字
    QFrame* Picture1;      // prefix panel
    QLineEdit* Text9;      // prefix
    QPushButton* Command7; // 确定
    QFrame* Shape1;
    FlexGrid* MSFlexGrid1;
    QFrame* Frame1;
    QDateEdit* DTPicker1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QComboBox* Combo2; // 核销原因
    QLineEdit* Text8;  // record number
    QString Text8Tag;  // its serial
    QCheckBox* Check3; // 做归还处理
    QFrame* Picture2;  // bottom bar
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    BillsStock::StatusPanels* StatusBar2;

    int 管理人ID = 0;
    QString 部门代号;

    void 获取管理人ID();
    void 查询();
    void Combo3_Click();
    void Combo1_Click();
    void Check4_Click();
    void Command6_Click();
    void TreeView1_DblClick();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_MouseUp(Qt::KeyboardModifiers modifiers);
    void Check5_Click();
    void Command5_Click();
    void Command7_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Picture2_Resize();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void 获取管理部门();
    void 刷新票据本列表();
    void propose();
    std::vector<WriteOff::TickedBook> tickedBooks(std::vector<int>* rows = nullptr) const;
    void removeTicked();
    void keepStoredAmounts(const std::vector<WriteOff::IssuedBook>& books);

    // The listed lines' amounts as stored, by line ID: the grid shows them
    // rounded to cents, and the confirmation compares the stored figures.
    struct StoredAmounts {
        Money written;
        Money unpaid;
    };
    QHash<qint64, StoredAmounts> storedAmounts_;

    std::unique_ptr<WriteOff::TickList> ticks_;
};
