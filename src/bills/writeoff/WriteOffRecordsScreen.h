#pragma once
// The stored write-off records of one bill-manager group in a date range,
// of all its departments or one, with the books of the clicked record, the
// book viewer, and the write-off list's preview and print.

#include "platform/Screens.h"
#include "reports/PrintPreviewScreen.h"

#include <QStringList>
#include <QWidget>

class FlexGrid;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace BillsStock {
class StatusPanels;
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

    QFrame* Picture1[2] = {};
    QLabel* Label1[4] = {};
    FlexGrid* MSFlexGrid1;
    QString MSFlexGrid1Tag; // the handed department
    QFrame* Picture2;
    QLineEdit* Text1[2] = {};
    QPushButton* Command5[2] = {};
    QCheckBox* Check1;
    QComboBox* Combo1;
    QCalendarWidget* MonthView1;
    QString MonthView1Tag;
    FlexGrid* MSFlexGrid2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command4;
    QPushButton* Command3;
    BillsStock::StatusPanels* StatusBar2;

    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command3_Click();
    void Check1_Click();
    void Command5_Click(int index);
    void MonthView1_DateClick(const QDate& date);
    void MSFlexGrid1_Click();
    void MSFlexGrid2_Click();
    void Picture1_Resize();

    QString previewTag() const override { return QStringLiteral("票据核销记录"); }
    void printFromPreview() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QStringList 部门代号;
};
