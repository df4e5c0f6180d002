#pragma once
// 收入凭证审核: the departments with income vouchers waiting for audit and
// their vouchers in a tree (or, in query mode, those submitted within a
// range of days), the selected voucher as paper sheets of seven lines,
// approval and rejection, the hand-off to the receipt print, and the frame
// of the attached bills.

#include "income/IncomeVouchers.h"
#include "platform/Screens.h"

#include <QWidget>
#include <array>

class FlexGrid;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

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

    std::array<QLabel*, 7> Label1{};
    QLineEdit* Text6;
    QListWidget* List1;
    QCheckBox* Check1;
    std::array<QDateEdit*, 2> DTPicker1{};
    QPushButton* Command6; // 查询
    QPushButton* Command4; // 退出
    QTreeWidget* TreeView1;
    QStatusBar* StatusBar2;
    std::array<QLabel*, 9> statusPanels{};

    // The voucher panel.
    QFrame* Picture1;
    std::array<QLabel*, 6> Label2{}; // captions of the header values
    std::array<QLabel*, 6> Label5{};
    std::array<QLineEdit*, 8> Text1{}, Text2{}, Text3{}, Text4{}, Text5{};
    std::array<QLabel*, 2> Label6{};
    QLabel* Label4;  // 制单人
    QLabel* Label9;  // approval mark
    QLabel* Label10; // kind
    QFrame* Picture3;
    std::array<QPushButton*, 4> Command1{}; // <<, <, >, >>
    QLabel* Label3;                         // sheet counter
    FlexGrid* MSFlexGrid2;                  // the sheets, hidden

    // The attachment frame.
    QGroupBox* Frame1;
    FlexGrid* MSFlexGrid1;
    QFrame* Picture5; // splitter
    QFrame* Picture2; // bill details
    std::array<QLabel*, 6> Label7{}, Label8{};
    FlexGrid* MSFlexGrid3;

    QFrame* Picture4;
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
    // The paging tags: the sheet shown and the number of sheets.
    int currentSheet = 0;
    int sheetCount = 0;

    void 加载待审部门();
    void 加载查询部门();
    void ClearControl();
    void ShouCertificate();
    void ShowSheet(int sheet);
    void ShouNotesNew();
    void MSFlexGrid1_Click();

    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Check1_Click();
    void Command1_Click(int index);
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Text6_Change();
    void List1_DblClick();
    void Picture5_MouseDown(int x);
    void Picture5_MouseMove(int x);
    void Picture5_MouseUp();
    void Picture5_DblClick();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The scope of the tree as shown (pickers read now).
    Income::TreeScope scope() const;
    // The selected node when it is a voucher node, else null.
    QTreeWidgetItem* selectedVoucher() const;
    void loadTree(const QStringList& names);
    void addVouchers(QTreeWidgetItem* dept);
    // After a write that found the voucher changed: says so and reads the
    // department's vouchers again.
    void reportChanged(QTreeWidgetItem* voucher, const QString& number);
    void removeVoucherNode(QTreeWidgetItem* voucher);
    void setUpGrids();
    // Widens the columns (all but `skip`) to the row's texts plus 90 twips.
    void fitColumns(FlexGrid* grid, int row, int lastCol, int skip = -1);

    QStringList auditDepts_;
    bool connectionFailed_ = false;
    // Whole-voucher figures kept for the receipt hand-off.
    Income::Voucher shown_;
};
