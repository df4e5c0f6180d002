#pragma once
// The cashier's workbench: the reimbursements waiting for payment of one
// department or of all, one list per payment mode, with pay and print
// ticks, the ticked totals, the cashier's return and the Excel export.

#include "payments/PendingLists.h"
#include "platform/Screens.h"

#include <QDateTime>
#include <QWidget>
#include <array>
#include <functional>

class FlexGrid;
class QCheckBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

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
    std::array<QLabel*, 12> Label1{};
    QLineEdit* Text10;
    QString Text10Tag; // the chosen department's code
    QPushButton* Command11;
    QCheckBox* Check1;
    QDateTimeEdit* DTPicker4;
    QPushButton* Command12;
    QPushButton* Command13;
    QTreeWidget* TreeView1;

    QTabBar* TabStrip1;
    QFrame* TabFrame;                  // the tab strip's page border
    std::array<QFrame*, 3> Picture3{}; // mode panels
    std::array<QFrame*, 3> Picture4{}; // header strips
    std::array<QFrame*, 3> Frame1{};   // button frames
    FlexGrid* MSFlexGrid1;
    FlexGrid* MSFlexGrid2;
    FlexGrid* MSFlexGrid3;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QDateTimeEdit* DTPicker1;
    QDateTimeEdit* DTPicker2;
    QDateTimeEdit* DTPicker3;
    QPushButton* Command7;  // 财务凭证打印 cash
    QPushButton* Command23; // cheque
    QPushButton* Command8;  // online
    QPushButton* Command2;  // 支付确认 cash
    QPushButton* Command4;  // cheque
    QPushButton* Command6;  // online
    QPushButton* Command9;  // browser for cash
    QPushButton* Command17; // no action
    QPushButton* Command10; // browser for transfers
    QPushButton* Command1;  // 生成支付清单
    QPushButton* Command3;  // 打印支票开票单
    QPushButton* Command5;  // 打印转帐清单
    QPushButton* Command14; // 出纳退单
    QPushButton* Command15;
    QPushButton* Command16;
    QPushButton* Command20; // 输出EXCEL
    QPushButton* Command21;
    QPushButton* Command22;

    // The return panel.
    QFrame* Picture1;
    QLineEdit* Text4;
    QPushButton* Command18;
    QString Command18Tag; // "1" cash, "2" cheque, "3" online
    QPushButton* Command19;

    // The detail panel and the wait panel.
    QFrame* Picture5;
    QString Picture5Tag; // 报销单类型 of the reimbursement shown
    QFrame* TitleStrip;
    QLabel* Label5_0;      // "报销单明细"
    QToolButton* Image5_0; // close icon
    FlexGrid* MSFlexGrid4;
    QString MSFlexGrid4Tag; // its 报销单ID
    QPushButton* Command24;
    // Dragging the detail panel.
    bool Dragging = false;
    int DragX = 0, DragY = 0;
    QFrame* Picture6;
    QLabel* Label7;

    QStatusBar* StatusBar1;
    std::array<QLabel*, 9> Panels{};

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
    FlexGrid* grid(Payments::Mode m) const { return controls(m).grid; }

    // Handlers.
    void LoadDeptTree();
    void LoadList(Payments::Mode m);
    void LoadCashList() { LoadList(Payments::Mode::Cash); }
    void LoadChequeList() { LoadList(Payments::Mode::Cheque); }
    void LoadOnlineList() { LoadList(Payments::Mode::Online); }
    void Command12_Click();
    void Command11_Click();
    void Check1_Click();
    void Command13_Click();
    void TabStrip1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void TreeView1_DblClick();
    void Grid_Click(Payments::Mode m);
    void Grid_LostFocus(Payments::Mode m);
    void Grid_DblClick(Payments::Mode m);
    void ExportList(Payments::Mode m);
    void ReturnButton_Click(Payments::Mode m);
    void Command18_Click();
    void Command19_Click();
    void Command24_Click();
    // The detail panel: the lines of a list row, the attachment click.
    void LoadDetailLines(qint64 id, const QString& type, FlexGrid* list);
    void MSFlexGrid4_Click();
    void OpenLineAttachments(const QString& lineId);
    void OpenAllocationView();
    void NotInstalled();
    // Confirmation, voucher numbering with the hand-off to printing, and
    // the payment file of each mode.
    void Confirm(Payments::Mode m);
    void NumberAndPrint(Payments::Mode m);
    void WritePaymentFile(Payments::Mode m);
    // The number of the mode's latest confirmation (the tag of its 支付确认
    // button): what its file button writes.
    QString confirmationNumber(Payments::Mode m) const { return confirmTags_[int(m)]; }
    // The clock of the confirmations and numberings (tests replace it).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // The row the user last clicked in a list (0 when none): the row a
    // return acts on.
    int clickedRow(Payments::Mode m) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildTopBar();
    void buildModePanel(Payments::Mode m);
    void buildPanels();
    void buildStatusBar();
    void connectHandlers();
    void layoutForm();
    void layoutPanel(int i);
    void forgetClickedRow(Payments::Mode m);
    void updateClock();
    void showWaitPanel(bool on);

    bool loaded_ = false;
    std::array<qint64, 3> clickedId_{0, 0, 0};
    std::array<QString, 3> confirmTags_;
    QTimer* clock_ = nullptr;
};
