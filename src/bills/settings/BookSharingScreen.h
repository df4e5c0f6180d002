#pragma once
// Which departments share the bill books of an issuing department: the
// issuing department, the tree of departments in service and the list of
// sharing departments, saved as a whole.

#include "platform/Screens.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

class frm票据簿共用设置 : public QWidget, public Screens::Screen {
public:
    frm票据簿共用设置();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;

    QLabel* Label1;                         // 领用部门
    QComboBox* Combo1;                      // the issuing departments
    QLabel* Label2;                         // 选择部门
    QTreeWidget* TreeView1;                 // the departments in service
    QLabel* Label3;                         // 共用部门
    QListWidget* List1;                     // the sharing departments
    std::array<QPushButton*, 3> Command1{}; // ">", "<", "<<"
    QPushButton* Command2;                  // 确定
    QPushButton* Command3;                  // 退出

    // Fills the issuing departments.
    void DataToCombo();

    void Combo1_Click();            // 领用部门
    void Command1_Click(int Index); // ">", "<", "<<"
    void TreeView1_DblClick();      // 选择部门
    void Command2_Click();          // 确定
    void Command3_Click();          // 退出

private:
    void buildTree();
    // The issuing code of the chosen item; empty when none is chosen.
    QString issuingCode() const;
    QStringList listItems() const;
    void appendNode(const QString& nodeText);
};
