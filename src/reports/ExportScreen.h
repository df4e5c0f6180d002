#pragma once
// The export dialog: a list screen hands it a grid (Config), the user picks
// the columns, the workbook file, the title and the sheet name, and 输出
// writes the three heading lines and the grid as a bordered table into that
// sheet of an .xlsx workbook, new or existing.

#include "platform/Screens.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <vector>

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

class frmToExcel : public QDialog, public Screens::Screen {
public:
    frmToExcel();

    // The caller's grid (the grid itself), set by Config; read when the
    // export runs.
    QPointer<FlexGrid> Grid;

    QWidget* Picture1;      // borderless container of the controls
    QLabel* Label1[3];      // Excel文件路径和名称, 文档标题, 工作表名称
    QLineEdit* Text1[3];    // path, title, sheet name
    QToolButton* Command1;  // opens the file dialog
    QCheckBox* Check1;      // open the workbook after the export
    QToolBar* Toolbar1;     // 输出, 退出
    FlexGrid* Grid1;        // the column picker: headers, and "√" marks in row 1
    QStatusBar* StatusBar1; // the dialog's foot, without panels

    void Form_Load() override;

    // Takes the grid to export, the sheet name and the title.
    void Config(FlexGrid* MGrid, const QString& TableName, const QString& Title);
    // Writes the workbook at the path box's file; true when it is saved.
    // The failure's description is left in LastError.
    bool To_Execl(FlexGrid* Grid, const QString& Caption, const QString& ExName);
    QString LastError;
    // The workbook file of a typed path: ".xlsx" added, a ".xls" ending
    // made ".xlsx"; empty for a path of blanks.
    static QString workbookPath(const QString& typed);

    void Grid1_Click();                            // a column marked for the export
    void Grid1_DblClick();                         // a column's mark taken off
    void Command1_Click();                         // the file dialog
    void Toolbar1_ButtonClick(const QString& key); // 输出, 退出

    // Shows the dialog modally; refused (false, with the reason) while it is
    // open modeless, as the form toolkit refuses it.
    static bool ShowModal(QString* error = nullptr);

protected:
    // Esc closes the dialog as its close box does.
    void reject() override;

private:
    // The picker's columns, one for each column of the grid in its order:
    // the header it shows and whether the column is marked for the export.
    struct PickerColumn {
        QString header;
        bool marked = false;
    };
    std::vector<PickerColumn> picker_;
    void exportSheet(FlexGrid& grid, const QString& path, const QString& title, const QString& sheetName);
};
