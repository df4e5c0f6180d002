#pragma once
// The browser of the stored payment confirmation records: the records of
// a payment mode, date range, department or number, a record's header and
// lines, its payment file written again, the voucher of a line and the
// export of the lines.

#include "payments/ConfirmationRecords.h"
#include "platform/Screens.h"
#include "platform/grid/KeptRows.h"

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
namespace Shell {
class LoginStatusBar;
}

class frm报销支付确认单 : public QWidget, public Screens::Screen {
public:
    frm报销支付确认单();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Activate() override;

    QGroupBox* Frame1;                      // 查询条件
    std::array<QRadioButton*, 4> Option1{}; // 现金, 支票, 网上银行, 全部
    std::array<QCheckBox*, 3> Check1{};     // 日期范围, 部门, 支付确认单编号
    std::array<QDateEdit*, 2> DTPicker1{};  // the date range
    QComboBox* Combo1;                      // the department
    QLineEdit* Text1;                       // the record's number
    QPushButton* Command2;                  // 刷新

    std::array<QLabel*, 6> Label1{}; // 支付确认单, 支付确认单编号, 支付日期, 支付方式, 支付确认人, 支付金额
    QListWidget* List1;              // the records
    QGroupBox* Frame2;               // the record's header
    std::array<QLabel*, 5> Label2{}; // the header's values
    FlexGrid* MSFlexGrid1;           // cash lines
    FlexGrid* MSFlexGrid2;           // online-bank lines
    FlexGrid* MSFlexGrid3;           // cheque lines

    QGroupBox* Frame3;                 // the buttons
    QPushButton* Command4;             // 打印支付凭证
    QPushButton* Command5;             // 导出支付凭证
    QPushButton* Command1;             // 打印支付确认单
    QPushButton* Command3;             // 退出
    Shell::LoginStatusBar* StatusBar1; // 操作员, 部门, 岗位

    // The line grids in the order of Payments::gridOfMode.
    FlexGrid* lineGrid(int i) const;
    // The grid on display.
    FlexGrid* shownGrid() const;

    Payments::RecordQuery queryConditions() const;
    void ShouNotesToList();
    void List1_Click();    // a record
    void Command1_Click(); // 打印支付确认单
    void Command2_Click(); // 刷新
    void Command3_Click(); // 退出
    void Command4_Click(); // 打印支付凭证
    void Command5_Click(); // 导出支付凭证
    void LoadDepartments();

    // The record on display (none before the first click or when its
    // header was gone).
    std::optional<Payments::RecordHeader> shown;
    // The lines each grid was filled from (in the order of lineGrid), kept
    // beside its rows. The buttons read these, never the grid's text.
    std::array<Forms::KeptRows<Payments::RecordLine>, 3> lines;
    // The lines of the grid on display.
    const Forms::KeptRows<Payments::RecordLine>& shownLines() const;

private:
    void buildControls();
    void wire();
    void showRecord(const Payments::RecordHeader& h);
    void clearRecord();
    void fillLines(int grid, const std::vector<Payments::RecordLine>& lines);

    bool activated_ = false;
    // The ID of the record each row of the list stands for, in its order.
    std::vector<qint64> listedIds_;
};
