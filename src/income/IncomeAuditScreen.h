#pragma once
// 收入凭证审核: the departments with income vouchers waiting for audit and
// their vouchers in a tree (or, in query mode, those submitted within a
// range of days), the selected voucher as paper sheets of seven lines,
// approval and rejection, the hand-off to the receipt print, and the frame
// of the attached bills.

#include "income/AttachedBills.h"
#include "income/IncomeVouchers.h"
#include "platform/Later.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"
#include "platform/grid/KeptRows.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <vector>

class FlexGrid;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidgetItem;
namespace Shell {
class LoginStatusBar;
}

class frm收入凭证审核 : public QWidget, public Screens::Screen {
public:
    frm收入凭证审核();
    bool isMdiChild() const override { return true; }
    bool opensMaximised() const override { return true; }
    void Form_Load() override;
    void Form_Activate() override;

    // Node keys: "L" + department name, "X" + voucher ID.
    static constexpr int KeyRole = Qt::UserRole + 1;
    static QString keyOf(const QTreeWidgetItem* node);

    std::array<QLabel*, 7> Label1{}; // 待审核收入凭证, 收入凭证提交日期范围, 部门关键字
    QLineEdit* Text6;                // department key word
    // Matching departments (双击选中部门): made when a key word first finds
    // one, as it is shown only then.
    Forms::Later<QListWidget> List1;       // the matching departments, made when a key word first finds one
    QCheckBox* Check1;                     // 用于查询
    std::array<QDateEdit*, 2> DTPicker1{}; // submitted from, to
    QPushButton* Command6;                 // 查询
    QPushButton* Command4;                 // 退出
    Forms::TreeView* TreeView1;            // departments and their vouchers
    Shell::LoginStatusBar* StatusBar2;     // 操作员, 部门, 岗位, date, time

    // The voucher panel.
    QFrame* Picture1;                // the voucher panel
    std::array<QLabel*, 6> Label2{}; // 凭证编号, 生成日期, 收款部门, 收款方式, 交审日期, 附件数量
    std::array<QLabel*, 6> Label5{}; // the header values
    // 摘要, 科目代码, 科目名称, 借方金额, 贷方金额: seven lines and the 合计 line.
    std::array<QLineEdit*, 8> Text1{}, Text2{}, Text3{}, Text4{}, Text5{};
    std::array<QLabel*, 2> Label6{};        // 贷方总计, 借方总计
    QLabel* Label4;                         // 制单人
    QLabel* Label9;                         // approval mark
    QLabel* Label10;                        // 该凭证为:
    QFrame* Picture3;                       // paging strip
    std::array<QPushButton*, 4> Command1{}; // <<, <, >, >>
    QLabel* Label3;                         // sheet counter
    FlexGrid* MSFlexGrid2;                  // the sheets, hidden

    // The attachment frame.
    QGroupBox* Frame1;     // 附件信息（开票信息）
    FlexGrid* MSFlexGrid1; // attached bills
    QFrame* Picture5;      // splitter
    QFrame* Picture2;      // bill details
    // 付款人, 开票日期, 收款人, 收款日期, 开票人, 票据编号 and their values.
    std::array<QLabel*, 6> Label7{}, Label8{};
    FlexGrid* MSFlexGrid3; // the bill's invoicing lines

    QFrame* Picture4;      // button column
    QPushButton* Command5; // 打印凭证
    QPushButton* Command8; // 导出附件
    QPushButton* Command7; // 打印附件
    QPushButton* Command2; // 同意
    QPushButton* Command3; // 不同意

    bool 已激活 = false;
    bool 拖动中 = false;
    int 拖动起点X = 0;
    int 清单宽度 = 0;
    int 明细宽度 = 0;
    int 附件选中行 = 0;
    // The attached bills' totals are inside the money range (their list
    // prints only then).
    bool billTotalsInRange = true;
    // The paging tags: the sheet shown and the number of sheets.
    int currentSheet = 0;
    int sheetCount = 0;

    void 加载待审部门();
    void 加载查询部门();
    void ClearControl();
    void ShouCertificate();
    void ShowSheet(int sheet);
    void ShouNotesNew();
    void MSFlexGrid1_Click(); // attached bills

    void TreeView1_NodeClick(QTreeWidgetItem* node); // department or voucher tree
    void Check1_Click();                             // 用于查询
    void Command1_Click(int index);                  // <<, <, >, >>
    void Command2_Click();                           // 同意
    void Command3_Click();                           // 不同意
    void Command4_Click();                           // 退出
    void Command5_Click();                           // 打印凭证
    void Command6_Click();                           // 查询
    void Command7_Click();                           // 打印附件
    void Command8_Click();                           // 导出附件
    void Text6_Change();                             // department key word
    void List1_DblClick();                           // matching departments
    // The splitter between the bills and the bill details.
    void Picture5_MouseDown(int x);
    void Picture5_MouseMove(int x);
    void Picture5_MouseUp();
    void Picture5_DblClick();
    void Form_Resize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The scope of the tree as shown (pickers read now).
    Income::TreeScope scope() const;
    // The selected node when it is a voucher node, else null.
    QTreeWidgetItem* selectedVoucher() const;
    // The number of a voucher node's voucher.
    QString numberOf(const QTreeWidgetItem* voucher) const;
    void loadTree(const QStringList& names);
    void addVouchers(QTreeWidgetItem* dept);
    // After a write that found the voucher changed: says so and reads the
    // department's vouchers again.
    void reportChanged(QTreeWidgetItem* voucher, const QString& number);
    void removeVoucherNode(QTreeWidgetItem* voucher);
    void setUpGrids();
    void buildVoucherPanel();
    void buildAttachmentFrame();
    void wire();
    // What the resize rules do not say: the paging strip in the voucher
    // panel and the bill list, splitter and details in the frame.
    void placeInner();

    QStringList auditDepts_;
    bool connectionFailed_ = false;
    // Whole-voucher figures kept for the receipt hand-off.
    Income::Voucher shown_;
    // The voucher nodes of the tree, by voucher ID.
    QHash<qint64, Income::VoucherNode> vouchers_;
    // The shown voucher's number and its lines by sheet of seven.
    QString shownNumber_;
    Forms::KeptRows<Shell::IncomeVoucherSheet> sheets_;
    // The rows of the attached bills' grid (the 合计 row after them, a row
    // of no ID) and of the clicked bill's invoicing lines (the 合计 row an
    // empty line), beside the grids' rows.
    Forms::KeptRows<Income::AttachedRow> bills_;
    Forms::KeptRows<Income::BillItem> billLines_;
};
