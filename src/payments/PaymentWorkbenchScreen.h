#pragma once
// The cashier's workbench: the reimbursements waiting for payment of one
// department or of all, one list per payment mode, with pay and print
// ticks, the ticked totals, the cashier's return and the Excel export.

#include "payments/PendingLists.h"
#include "payments/ReimbursementDetail.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"
#include "platform/grid/KeptRows.h"
#include "platform/grid/TickColumn.h"

#include <QDateTime>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class FlexGrid;
class QCheckBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;
class QTreeWidgetItem;
namespace Shell {
class LoginStatusBar;
}

class frm报销支付确认 : public QWidget, public Screens::Screen {
public:
    frm报销支付确认();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }
    void Form_Unload() override;
    // False when the loading failed (the screen is then unloaded unseen).
    bool loaded() const { return loaded_; }

    // Top bar.
    std::array<QFrame*, 2> Picture2{}; // 0 top bar, 1 bottom strip
    std::array<QLabel*, 12> Label1{}; // 部门选择, 截止日期, 所选凭证金额合计, 支付日期, the tab titles
    QLineEdit* Text10;                // the chosen department
    QString Text10Tag;                // the chosen department's code
    QPushButton* Command11;           // ▼ (the department tree)
    QCheckBox* Check1;                // 全部部门
    QDateTimeEdit* DTPicker4;         // 截止日期
    QPushButton* Command12;           // 刷新
    QPushButton* Command13;           // 退出
    Forms::TreeView* TreeView1;       // the department tree

    QTabBar* TabStrip1;                // 现金支付, 支票支付, 网上银行
    QFrame* TabFrame;                  // the tab strip's page border
    std::array<QFrame*, 3> Picture3{}; // mode panels
    std::array<QFrame*, 3> Picture4{}; // header strips
    std::array<QFrame*, 3> Frame1{};   // button frames
    FlexGrid* MSFlexGrid1;             // the cash list
    FlexGrid* MSFlexGrid2;             // the cheque list
    FlexGrid* MSFlexGrid3;             // the online-bank list
    QLabel* Label2;                    // 合计未支付金额： (cash)
    QLabel* Label3;                    // 合计未支付金额： (online)
    QLabel* Label4;                    // 合计未支付金额： (cheque)
    QLineEdit* Text1;                  // the ticked total (cash)
    QLineEdit* Text2;                  // the ticked total (cheque)
    QLineEdit* Text3;                  // the ticked total (online)
    QDateTimeEdit* DTPicker1;          // 支付日期 (cash)
    QDateTimeEdit* DTPicker2;          // 支付日期 (cheque)
    QDateTimeEdit* DTPicker3;          // 支付日期 (online)
    QPushButton* Command7;             // 财务凭证打印 (cash)
    QPushButton* Command23;            // 财务凭证打印 (cheque)
    QPushButton* Command8;             // 财务凭证打印 (online)
    QPushButton* Command2;             // 支付确认 (cash)
    QPushButton* Command4;             // 支付确认 (cheque)
    QPushButton* Command6;             // 支付确认 (online)
    QPushButton* Command9;             // ▼ (the record browser for cash)
    QPushButton* Command17;            // ▼ (cheque; no action)
    QPushButton* Command10;            // ▼ (the record browser for transfers)
    QPushButton* Command1;             // 生成支付清单
    QPushButton* Command3;             // 打印支票开票单
    QPushButton* Command5;             // 打印转帐清单
    QPushButton* Command14;            // 出纳退单 (cash)
    QPushButton* Command15;            // 出纳退单 (cheque)
    QPushButton* Command16;            // 出纳退单 (online)
    QPushButton* Command20;            // 输出EXCEL (cash)
    QPushButton* Command21;            // 输出EXCEL (cheque)
    QPushButton* Command22;            // 输出EXCEL (online)

    // The return panel.
    QFrame* Picture1;                            // 请输入退回原因
    QLineEdit* Text4;                            // the reason
    QPushButton* Command18;                      // 确定
    std::optional<Payments::Mode> Command18Mode; // the list the return acts on
    QPushButton* Command19;                      // 关闭

    // The detail panel and the wait panel.
    QFrame* Picture5;       // the detail panel
    QString Picture5Tag;    // 报销单类型 of the reimbursement shown
    QFrame* TitleStrip;     // its title strip
    QLabel* Label5_0;       // 报销单明细
    QToolButton* Image5_0;  // close icon
    FlexGrid* MSFlexGrid4;  // the reimbursement's lines
    QString MSFlexGrid4Tag; // its 报销单ID
    // Its lines beside its rows, then the total row's line of no ID.
    Forms::KeptRows<Payments::DetailLine> MSFlexGrid4Lines;
    QPushButton* Command24; // 关闭
    // Dragging the detail panel.
    bool Dragging = false;
    int DragX = 0, DragY = 0;
    QFrame* Picture6; // the wait panel
    QLabel* Label7;   // 正在处理,请稍等......

    Shell::LoginStatusBar* StatusBar1; // 操作员, 部门, 岗位, date and time

    // Whether one of the list grids holds the wheel hook.
    bool WheelHooked = false;

    // The mode's controls.
    struct ModeControls {
        FlexGrid* grid;
        QLabel* unpaid;
        QLineEdit* total;
        QDateTimeEdit* payDate;
        QPushButton *print, *confirm, *dropDown, *file, *ret, *excel;
    };
    ModeControls controls(Payments::Mode m) const;
    // The members that hold each mode's controls, as the screen's design
    // names them.
    struct ModeMembers {
        FlexGrid* frm报销支付确认::*grid;
        QLabel* frm报销支付确认::*unpaid;
        QLineEdit* frm报销支付确认::*total;
        QDateTimeEdit* frm报销支付确认::*payDate;
        QPushButton *frm报销支付确认::*print, *frm报销支付确认::*confirm, *frm报销支付确认::*dropDown,
            *frm报销支付确认::*file, *frm报销支付确认::*ret, *frm报销支付确认::*excel;
    };
    static const ModeMembers& members(Payments::Mode m);
    FlexGrid* grid(Payments::Mode m) const { return controls(m).grid; }
    // The rows a list grid was filled from, kept beside its rows: grid row r
    // shows rows(m).at(r). The handlers read these, never the grid's text.
    Forms::KeptRows<Payments::PendingRow>& rows(Payments::Mode m) { return rows_[size_t(m)]; }
    const Forms::KeptRows<Payments::PendingRow>& rows(Payments::Mode m) const { return rows_[size_t(m)]; }

    // Handlers.
    void LoadDeptTree();
    void LoadList(Payments::Mode m);
    void LoadCashList() { LoadList(Payments::Mode::Cash); }
    void LoadChequeList() { LoadList(Payments::Mode::Cheque); }
    void LoadOnlineList() { LoadList(Payments::Mode::Online); }
    void Command12_Click();                          // 刷新
    void Command11_Click();                          // ▼ (the department tree)
    void Check1_Click();                             // 全部部门
    void Command13_Click();                          // 退出
    void TabStrip1_Click();                          // 现金支付, 支票支付, 网上银行
    void TreeView1_NodeClick(QTreeWidgetItem* node); // a department
    void TreeView1_DblClick();                       // a department
    // A tick or 查看 of a list's row activated (a click, Enter or Space).
    // Choosing the row (a click, a key that moves the current row) enables
    // 出纳退单 and nothing more.
    void Grid_CellActivated(Payments::Mode m, int row, int col);
    // A click on a list's row: the wheel scrolls that list.
    void HookWheelOn(Payments::Mode m);
    void Grid_LostFocus(Payments::Mode m);     // a list
    void Grid_DblClick(Payments::Mode m);      // a list's cell
    void ExportList(Payments::Mode m);         // 输出EXCEL
    void ReturnButton_Click(Payments::Mode m); // 出纳退单
    void Command18_Click();                    // 确定 (the return)
    void Command19_Click();                    // 关闭 (the return panel)
    void Command24_Click();                    // 关闭 (the detail panel)
    // The detail panel: the lines of a list row, the attachment click.
    void LoadDetailLines(Payments::Mode m, int row);
    void MSFlexGrid4_Click(); // a line's 附件 cell
    void OpenLineAttachments(qint64 lineId);
    void OpenAllocationView();
    void NotInstalled();
    // Confirmation, voucher numbering with the hand-off to printing, and
    // the payment file of each mode.
    void Confirm(Payments::Mode m);          // 支付确认
    void NumberAndPrint(Payments::Mode m);   // 财务凭证打印
    void WritePaymentFile(Payments::Mode m); // 生成支付清单, 打印支票开票单, 打印转帐清单
    // The number of the mode's latest confirmation (the tag of its 支付确认
    // button): what its file button writes.
    QString confirmationNumber(Payments::Mode m) const { return confirmTags_[int(m)]; }
    // The clock of the confirmations and numberings (tests replace it).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // The row the user last chose in a list, by a click or the keys,
    // followed by its key (0 when none): the row a return acts on.
    int clickedRow(Payments::Mode m) const;
    // Whether a panel shown over the screen hides part of `w` (its keys
    // would change what no one sees).
    bool coveredByPanel(QWidget* w) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Escape closes the detail or the return panel as its close button does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildTopBar();
    void buildModePanel(Payments::Mode m);
    void buildPanels();
    void setResizeRules();
    void connectHandlers();
    void layoutPanel(int i);
    void forgetClickedRow(Payments::Mode m);

    // The totals of the rows ticked to pay once `row` is ticked or not.
    std::vector<StoredMoney> payTickedTotals(Payments::Mode m, int row, bool rowTicked) const;
    void showWaitPanel(bool on);

    bool loaded_ = false;
    std::array<Forms::KeptRows<Payments::PendingRow>, 3> rows_;
    std::array<QString, 3> confirmTags_;
};
