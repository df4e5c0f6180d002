#pragma once
// Write-off of a department's issued books: the group, department and type
// choices, the book list with ticks and seven totals, the record-number
// proposal with its prefix panel, the confirmation and the write-off
// sheet.

#include "bills/settings/Readers.h"
#include "bills/writeoff/WriteOff.h"
#include "platform/Later.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"
#include "platform/db/Money.h"
#include "platform/grid/KeptRows.h"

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

namespace Shell {
class LoginStatusBar;
}
namespace WriteOff {
class TickList;
} // namespace WriteOff

class frm票据核销 : public QWidget, public Screens::Screen {
public:
    frm票据核销();
    ~frm票据核销() override;
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }

    // 票据管理组, 部门, 票据类型, 核销日期, the seven totals' captions, 核销原因,
    // 核销记录编号.
    QLabel* Label1[13] = {};
    QComboBox* Combo3;                       // 票据管理组
    QLineEdit* Text10;                       // 部门
    QPushButton* Command6;                   // ▼
    Forms::Later<Forms::TreeView> TreeView1; // the group's departments, made when first opened
    QComboBox* Combo1;                       // 票据类型
    QCheckBox* Check4;                       // 已使用完
    QCheckBox* Check5;                       // 全选
    QPushButton* Command5;                   // 编辑字
    Forms::Later<QFrame> Picture1;           // prefix panel, made when first opened
    QLineEdit* Text9 = nullptr;              // prefix
    QPushButton* Command7 = nullptr;         // 确定
    QFrame* Shape1;                          // 领用的票据（本）
    FlexGrid* MSFlexGrid1;                   // the books
    QFrame* Frame1;                          // the totals and the confirmation
    QDateEdit* DTPicker1;                    // 核销日期
    QLineEdit* Text1;                        // 核销数量
    QLineEdit* Text2;                        // 开票数量合计
    QLineEdit* Text3;                        // 作废数量合计
    QLineEdit* Text4;                        // 未用数量合计
    QLineEdit* Text5;                        // 未收款数量合计
    QLineEdit* Text6;                        // 开票金额合计
    QLineEdit* Text7;                        // 未收款金额合计
    QCheckBox* Check1;                       // 剩余票据做作废处理
    QCheckBox* Check2;                       // 未收款票据做作废处理
    QComboBox* Combo2;                       // 核销原因
    QLineEdit* Text8;                        // 核销记录编号
    QString Text8Tag;                        // its serial
    QCheckBox* Check3;                       // 做归还处理
    QFrame* Picture2;                        // bottom bar
    QPushButton* Command1;                   // 打印核销处理单
    QPushButton* Command2;                   // 核销处理确认
    QPushButton* Command3;                   // 核销记录查询
    QPushButton* Command4;                   // 退出
    Shell::LoginStatusBar* StatusBar2;

    int 管理人ID = 0;
    QString 部门代号;

    void 获取管理人ID();
    void 查询(int row);
    void Combo3_Click();                      // 票据管理组
    void Combo1_Click();                      // 票据类型
    void Check4_Click();                      // 已使用完
    void Command6_Click();                    // ▼
    void TreeView1_DblClick();                // the department tree
    void MSFlexGrid1_Click(int row, int col); // the books
    void Check5_Click();                      // 全选
    void Command5_Click();                    // 编辑字
    void Command7_Click();                    // 确定
    void Command1_Click();                    // 打印核销处理单
    void Command2_Click();                    // 核销处理确认
    void Command3_Click();                    // 核销记录查询
    void Command4_Click();                    // 退出
    void Picture2_Resize();                   // the bottom bar

private:
    // The group's departments as read; the tree is filled from them.
    std::vector<BillsSettings::ManagedDepartment> departments_;
    // The record number's prefix, as the prefix panel's box holds it.
    QString prefix_;
    void caption(QWidget* parent, const QString& text, const QRect& twips);
    void makeConfirmation();
    void wire();
    void 获取管理部门();
    void 刷新票据本列表();
    void propose();
    std::vector<WriteOff::TickedBook> tickedBooks(std::vector<int>* rows = nullptr) const;

    // The listed books beside the list's rows: the grid shows their amounts
    // rounded to cents, and the confirmation takes the stored figures.
    Forms::KeptRows<WriteOff::IssuedBook> books_;
    std::unique_ptr<WriteOff::TickList> ticks_;
    int nextLabel_ = 0;
};
