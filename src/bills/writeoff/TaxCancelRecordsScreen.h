#pragma once
// The stored tax-cancellation records of a date range with the books of
// the clicked record. It only reads.

#include "platform/Screens.h"

#include <QDialog>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

namespace BillsStock {
class StatusPanels;
}

class frm票据税务注销记录 : public QDialog, public Screens::Screen {
public:
    frm票据税务注销记录();
    void Form_Load() override;
    void Form_Activate() override;

    QLabel* Label1[4] = {};
    FlexGrid* MSFlexGrid1;
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text1[2] = {};
    QPushButton* Command1;
    QPushButton* Command3;
    BillsStock::StatusPanels* StatusBar2;

    void Command1_Click();
    void MSFlexGrid1_Click();
    void Command3_Click();
};
