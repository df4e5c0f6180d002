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

    QLabel* Label1;        // 部门
    QComboBox* Combo1;     // the departments
    FlexGrid* MSFlexGrid2; // the books held
    QPushButton* Command1; // 导出至Excel
    QPushButton* Command3; // 退出

    void Combo1_Click();   // the departments
    void Command1_Click(); // 导出至Excel
    void Command3_Click(); // 退出

protected:
    // The close box unloads the dialog as 退出 does.
    void reject() override;
};
