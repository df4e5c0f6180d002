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

    QLabel* Label1; // "领用部门"
    QComboBox* Combo1;
    QLabel* Label2; // "选择部门"
    QTreeWidget* TreeView1;
    QLabel* Label3; // "共用部门"
    QListWidget* List1;
    std::array<QPushButton*, 3> Command1{}; // ">", "<", "<<"
    QPushButton* Command2;
    QPushButton* Command3;

    // Fills the issuing departments.
    void DataToCombo();

    void Combo1_Click();
    void Command1_Click(int Index);
    void TreeView1_DblClick();
    void Command2_Click();
    void Command3_Click();

private:
    void buildTree();
    // The issuing code of the chosen item; empty when none is chosen.
    QString issuingCode() const;
    QStringList listItems() const;
    void appendNode(const QString& nodeText);
};
