#pragma once
// The register of tax-control machines: the machine tree, the machine's
// fields with the department picker (departments valid today), add, edit,
// delete, and the start and stop dates.

#include "platform/Screens.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frm税控机设置 : public QWidget, public Screens::Screen {
public:
    frm税控机设置();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;

    QTreeWidget* TreeView1;
    QCheckBox* Check1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QPushButton* Command1;
    QTreeWidget* TreeView2;
    QComboBox* Combo1;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QFrame* Frame1;
    QLabel* Label2; // the date frame's caption
    QDateEdit* DTPicker1;
    QPushButton* Command7;
    QPushButton* Command8;
    QLabel* Label3; // the note under the fields

    // The department code held with Text2.
    QString Text2Tag;

    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Check1_Click();
    void Command1_Click();
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();

    // Rebuilds the machine tree (leaves adding, selects the root).
    void 刷新税控机列表();

private:
    void fillDepartmentPicker();
    // Fills the fields from the stored machine; false when it is not there.
    bool showMachine(const QString& number);
    // After a write: the tree again, and the machine as stored.
    void showStored(const QString& number);
    void clearFields();
    bool adding() const;
};
