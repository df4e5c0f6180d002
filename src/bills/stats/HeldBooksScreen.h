#pragma once
// The books one department holds at present: picked from the departments
// that receive bill books, listed at once and exported through the export
// dialog.

#include "platform/Screens.h"

#include <QDialog>

class FlexGrid;
class QComboBox;
class QLabel;
class QPushButton;

class frm管理处现有票据查询 : public QDialog, public Screens::Screen {
public:
    frm管理处现有票据查询();
    void Form_Load() override;

    QLabel* Label1;
    QComboBox* Combo1;
    FlexGrid* MSFlexGrid2;
    QPushButton* Command1;
    QPushButton* Command3;

    void Combo1_Click();
    void Command1_Click();
    void Command3_Click();

protected:
    // The close box unloads the dialog as 退出 does.
    void reject() override;
};
