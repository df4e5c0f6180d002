#pragma once
// Bonus payment: the unpaid slips, the payment list with the employees'
// bank cards and its in-grid editor, confirming a numbered batch, the
// history of paid batches with their slips and employees, and the two
// workbooks for the bank.

#include "payroll/BonusSlips.h"
#include "platform/Later.h"
#include "platform/Screens.h"
#include "platform/grid/KeptRows.h"

#include <QDateTime>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class CheckTree;
class FlexGrid;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace Forms {
class CellEditor;
} // namespace Forms

class frm奖金财务处理 : public QWidget, public Screens::Screen {
public:
    frm奖金财务处理();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }
    void Form_Resize();

    std::array<QFrame*, 3> Picture1{}; // top strip, left pane, bottom strip
    // 未支付奖金单, 奖金支付处理, 经办人, 支付方式, 支付日期, 已支付列表,
    // 支付日期 从 至, 奖金单列表, 奖金名单列表 (twice)
    std::array<QLabel*, 10> Label1{};
    QLabel* Label2;        // the payment total
    QPushButton* Command5; // 打印清单
    QPushButton* Command6; // 导出清单
    QCheckBox* Check1;     // 全选
    CheckTree* TreeView1;  // the unpaid slips
    QDateEdit* DTPicker1;  // 支付日期
    QComboBox* Combo1;     // 支付方式: 银行卡, 现金
    QLineEdit* Text1;      // 经办人
    QPushButton* Command1; // 支付清单列表
    QPushButton* Command2; // 已支付情况
    QPushButton* Command3; // 支付确认
    QPushButton* Command4; // 退出
    FlexGrid* MSFlexGrid1; // payment list
    QLineEdit* Text2;      // the in-grid editor

    // History.
    QFrame* Picture2;                         // batch list
    FlexGrid* MSFlexGrid2;                    // 已支付列表
    QFrame* Picture3;                         // date range bar
    std::array<QLineEdit*, 2> Text3{};        // 从, 至
    std::array<QToolButton*, 2> Command7{};   // ▼ (the calendar)
    QPushButton* Command8;                    // 确定
    QPushButton* Command9;                    // 返回
    Forms::Later<QCalendarWidget> MonthView1; // the calendar of the date boxes, made when first opened
    // The date box the calendar fills.
    enum class DateBox { From = 0, To = 1 };
    DateBox MonthView1Target = DateBox::From;
    QFrame* Picture4;       // slips
    FlexGrid* MSFlexGrid3;  // 奖金单列表
    QPushButton* Command12; // 查看详细
    QFrame* Picture5;       // a slip's employees
    FlexGrid* MSFlexGrid4;  // 奖金名单列表
    QPushButton* Command10; // 导出 (no action)
    QPushButton* Command11; // 关闭
    QToolButton* Image1;    // close icon
    QFrame* Picture6;       // the batch's detailed list
    FlexGrid* MSFlexGrid5;  // 奖金名单列表
    QPushButton* Command14; // 导出
    QPushButton* Command13; // 关闭
    QToolButton* Image2;    // close icon
    QStatusBar* StatusBar1; // the message bar
    // The save dialog's file name, offered again by the next export.
    QString CommonDialog1FileName;

    // The clock read at loading and at each payment (tests replace it).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    void 获取未支付奖金单();
    void Check1_Click();                                      // 全选
    void TreeView1_NodeCheck();                               // a slip's tick
    void Command1_Click();                                    // 支付清单列表
    void MSFlexGrid1_Click();                                 // a payment list cell: a 银行 or 卡号 cell activated
    void Text2_Change(int row, int col, const QString& text); // the in-grid editor over (row, col)
    void Text2_KeyPress(int keyAscii);                        // the in-grid editor
    void Command3_Click();                                    // 支付确认
    void Command5_Click();                                    // 打印清单
    void Command6_Click();                                    // 导出清单
    void Command2_Click();                                    // 已支付情况
    void Command9_Click();                                    // 返回
    void Command7_Click(int index);                           // ▼ (the calendar)
    void MonthView1_DateClick(const QDate& day);              // a day of the calendar
    void Command8_Click();                                    // 确定
    void MSFlexGrid2_Click();                                 // a batch chosen
    void MSFlexGrid3_Click(int row);                          // a slip's 查看 cell activated
    void MSFlexGrid3_DblClick(int row);                       // a slip activated
    void Command12_Click();                                   // 查看详细
    void Command14_Click();                                   // 导出

    // The payment list's rows with their card marks, as the grid shows them.
    const std::vector<Payroll::BonusRow>& listRows() const { return rows_.rows(); }
    // The in-grid editor over the payment list's 银行 and 卡号 cells.
    Forms::CellEditor* cardEditor() const { return cardEditor_; }

    // Writes the sheets "清单" and "详细清单"; false after the message.
    bool 导出清单(const QString& filename);
    bool 导出详细清单(const QString& filename);

private:
    void buildStrips(const QFont& screenFont);
    void buildHistory(const QFont& screenFont);
    void setResizeRules();
    void wire();
    void fullReset();
    void partialReset();
    void setReady(bool ready);
    void showSlipEmployees(int row);
    QString chooseWorkbook();

    // The payment list's rows beside its grid's.
    Forms::KeptRows<Payroll::BonusRow> rows_;
    QStringList listSlips_; // the slips the list was built from
    // The history lists' rows as read, beside their grids' rows (each grid's
    // first empty row keeps an empty one); the detailed list counts as
    // unfilled until first filled.
    Forms::KeptRows<Payroll::PaidBatch> batches_;
    Forms::KeptRows<Payroll::PaidSlip> slips_;
    Forms::KeptRows<Payroll::PaidEmployee> detailed_;
    bool detailedFilled_ = false;
    Forms::CellEditor* cardEditor_ = nullptr;
};
