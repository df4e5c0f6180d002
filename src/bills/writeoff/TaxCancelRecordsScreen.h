#pragma once
// The stored tax-cancellation records of a date range with the books of
// the clicked record. It only reads.

#include "bills/writeoff/Records.h"
#include "platform/Screens.h"
#include "platform/grid/KeptRows.h"

#include <QDialog>
#include <vector>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Shell {
class LoginStatusBar;
}

class frm票据税务注销记录 : public QDialog, public Screens::Screen {
public:
    frm票据税务注销记录();
    void Form_Load() override;
    void Form_Activate() override;

    QLabel* Label1[4] = {};   // 注销记录, 日期范围 从, 到, 注销记录明细
    FlexGrid* MSFlexGrid1;    // the records
    FlexGrid* MSFlexGrid2;    // the clicked record's books
    QLineEdit* Text1[2] = {}; // the date range
    QPushButton* Command1;    // 刷新列表
    QPushButton* Command3;    // 退出
    Shell::LoginStatusBar* StatusBar2;

    void Command1_Click();           // 刷新列表
    void MSFlexGrid1_Click(int row); // the records: a record chosen
    void Command3_Click();           // 退出

private:
    // The listed records beside the grid's rows.
    Forms::KeptRows<WriteOff::CancellationRecord> records_;
};
