#pragma once
// The browser of the stored payment confirmation records: the records of
// a payment mode, date range, department or number, a record's header and
// lines, its payment file written again, the voucher of a line and the
// export of the lines.

#include "payments/ConfirmationRecords.h"
#include "platform/Screens.h"

#include <QWidget>
#include <array>
#include <optional>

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
class QStatusBar;

class frm报销支付确认单 : public QWidget, public Screens::Screen {
public:
    frm报销支付确认单();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Activate() override;

    QGroupBox* Frame1; // 查询条件
    std::array<QRadioButton*, 4> Option1{};
    std::array<QCheckBox*, 3> Check1{};
    std::array<QDateEdit*, 2> DTPicker1{};
    QComboBox* Combo1;
    QLineEdit* Text1;
    QPushButton* Command2; // 刷新

    std::array<QLabel*, 6> Label1{};
    QListWidget* List1;
    QGroupBox* Frame2;
    std::array<QLabel*, 5> Label2{};
    FlexGrid* MSFlexGrid1; // cash lines
    FlexGrid* MSFlexGrid2; // online-bank lines
    FlexGrid* MSFlexGrid3; // cheque lines

    QGroupBox* Frame3;
    QPushButton* Command4; // 打印支付凭证
    QPushButton* Command5; // 导出支付凭证
    QPushButton* Command1; // 打印支付确认单
    QPushButton* Command3; // 退出
    QStatusBar* StatusBar1;

    // The line grids in the order of Payments::gridOfMode.
    FlexGrid* lineGrid(int i) const;
    // The grid on display.
    FlexGrid* shownGrid() const;

    Payments::RecordQuery queryConditions() const;
    void ShouNotesToList();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void LoadDepartments();
    void Form_Resize();

    // The record on display (none before the first click or when its
    // header was gone).
    std::optional<Payments::RecordHeader> shown;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildControls();
    void showRecord(const Payments::RecordHeader& h);
    void clearRecord();
    void fillLines(int grid, const std::vector<Payments::RecordLine>& lines);

    bool activated_ = false;
};
