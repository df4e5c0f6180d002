#pragma once
// The stored write-off records of one bill-manager group in a date range,
// of all its departments or one, with the books of the clicked record, the
// book viewer, and the write-off list's preview and print.

#include "bills/writeoff/Records.h"
#include "bills/writeoff/WriteOffList.h"
#include "platform/Later.h"
#include "platform/Screens.h"
#include "platform/grid/KeptRows.h"
#include "reports/PrintPreviewScreen.h"

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class FlexGrid;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Shell {
class LoginStatusBar;
}

class frm票据核销记录 : public QWidget, public Screens::Screen, public Reports::PreviewOwner {
public:
    frm票据核销记录();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;
    void Form_Activate() override;

    // The hand-off of the write-off screen: the group, and the department
    // when one is chosen there (then preselected with 选择部门 ticked).
    // Loads the screen for that group when it is not loaded, and shows it.
    static void open(int groupId, const QString& deptCode);

    int 管理人ID = 0;

    QFrame* Picture1[2] = {};                 // (0) the records and the filter, (1) the bottom bar
    QLabel* Label1[4] = {};                   // 核销记录, 日期范围 从, 到, 核销记录明细
    FlexGrid* MSFlexGrid1;                    // the records
    QString MSFlexGrid1Tag;                   // the handed department
    QFrame* Picture2;                         // the filter
    QLineEdit* Text1[2] = {};                 // the date range
    QPushButton* Command5[2] = {};            // ▼
    QCheckBox* Check1;                        // 选择部门
    QComboBox* Combo1;                        // the departments
    Forms::Later<QCalendarWidget> MonthView1; // the calendar of the date boxes, made when first opened
    FlexGrid* MSFlexGrid2;                    // the clicked record's books
    QPushButton* Command1;                    // 刷新列表
    QPushButton* Command2;                    // 核销清单预览
    QPushButton* Command4;                    // 打印核销清单
    QPushButton* Command3;                    // 退出
    Shell::LoginStatusBar* StatusBar2;

    void Command1_Click();                        // 刷新列表
    void Command2_Click();                        // 核销清单预览
    void Command4_Click();                        // 打印核销清单
    void Command3_Click();                        // 退出
    void Check1_Click();                          // 选择部门
    void Command5_Click(int index);               // ▼
    void MonthView1_DateClick(const QDate& date); // the calendar
    void MSFlexGrid1_Click(int row);              // the records: a record chosen
    void MSFlexGrid2_Click(int row);              // the books: 查看 activated

    QString previewTag() const override { return QStringLiteral("票据核销记录"); }
    void printFromPreview() override;

private:
    void wire();
    std::optional<WriteOff::ListData> chosenList() const;
    QStringList 部门代号;
    // The listed records, the chosen one kept by its number (its list and
    // preview wait for a choice otherwise), and the chosen record's books,
    // beside the grids' rows.
    Forms::KeptRows<WriteOff::WriteOffRecord> records_;
    Forms::KeptRows<WriteOff::WriteOffRecordBook> books_;
    // The date box the calendar fills.
    enum class DateBox { From, To };
    DateBox calendarFor_ = DateBox::From;
};
