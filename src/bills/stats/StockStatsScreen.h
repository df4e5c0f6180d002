#pragma once
// The stock of bill books by state and bill type, with a total row, for
// the whole database; exported through the export dialog.

#include "platform/Screens.h"

#include <QStringList>
#include <QWidget>

class FlexGrid;
class QLabel;
class QPushButton;
namespace BillStats {
class StatusPanels;
}

class frm票据库存情况统计 : public QWidget, public Screens::Screen {
public:
    frm票据库存情况统计();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    bool opensMaximised() const override { return true; }

    QLabel* Label1; // title
    QLabel* Label2; // unit
    FlexGrid* MSFlexGrid1;
    QWidget* Picture1; // button panel
    QPushButton* Command4;
    QPushButton* Command6;
    QPushButton* Command3;
    BillStats::StatusPanels* StatusBar1;

    // The type code of each type column, from column 2 on.
    QStringList typeCodes;

    void Command4_Click();
    void Command6_Click();
    void Command3_Click();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* e) override;
};
