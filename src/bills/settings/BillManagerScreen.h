#pragma once
// The bill-manager settings: groups, their member posts with the four
// rights, and the departments and bill types each group manages.

#include "platform/Screens.h"

#include <QWidget>
#include <array>

class FlexGrid;
class QCheckBox;
class QListWidgetItem;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

class frm票据管理人员设置 : public QWidget, public Screens::Screen {
public:
    frm票据管理人员设置();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;

    std::array<QLabel*, 7> Label1{};
    QComboBox* Combo1;
    QPushButton* Command13;
    QFrame* Picture1; // the group panel
    QLineEdit* Text5;
    QPushButton* Command16;
    QPushButton* Command15;
    QPushButton* Command14;
    QPushButton* Command17;
    QListWidget* List1;
    QFrame* Shape1;
    QLineEdit* Text1;
    QPushButton* Command1;
    QLineEdit* Text3;
    QPushButton* Command9;
    std::array<QCheckBox*, 4> Check1{};
    QPushButton* Command3;
    QPushButton* Command5;
    QPushButton* Command6;
    QTreeWidget* TreeView1;
    QListWidget* List2;
    FlexGrid* MSFlexGrid1;
    FlexGrid* MSFlexGrid2;
    QLineEdit* Text2;
    QLineEdit* Text4;
    QPushButton* Command2;
    QPushButton* Command12;
    QListWidget* List3;
    QPushButton* Command4;
    QPushButton* Command18;
    QPushButton* Command7;
    QPushButton* Command10;
    QPushButton* Command19;
    QPushButton* Command11;
    QPushButton* Command8;
    QStatusBar* StatusBar1;

    // The modes the screen keeps in its controls' tags.
    QString Command16Tag; // the group the panel was opened for
    QString Command3Tag;  // "ADD" while a new member is entered
    QString TreeView1Tag; // "text1": the tree serves the member's department

    // Public procedures. The two saves return whether the member was stored
    // (a refusal has been told).
    bool 新数据();
    bool 保存数据();
    void 岗位列表();
    void 管理部门列表(int group);
    void 管理票据类型列表(int group);

    // Event handlers.
    void Combo1_Click();
    void Command13_Click();
    void Command16_Click();
    void Command15_Click();
    void Command14_Click();
    void Command17_Click();
    void Command3_Click();
    void Command1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command9_Click();
    void List2_Click();
    void List1_Click();
    void Command5_Click();
    void Command6_Click();
    void Command8_Click();
    void MSFlexGrid1_Click();
    void MSFlexGrid2_Click();
    void Command4_Click();
    void Command10_Click();
    void Command2_Click();
    void Command12_Click();
    void List3_Click();
    void Command7_Click();
    void Command11_Click();
    void Command18_Click();
    void Command19_Click();

    // The chosen group's key; 0 while no group is chosen (none picked, or
    // other text typed into the chooser).
    int chosenGroup() const;

    // The two grids with their editors and buttons.
    static constexpr int DeptSide = 0;
    static constexpr int TypeSide = 1;

private:
    struct GridSide {
        FlexGrid* grid = nullptr;
        QLineEdit* editor = nullptr;
        QPushButton* picker = nullptr;
        QPushButton* add = nullptr;
        QPushButton* save = nullptr;
        QPushButton* remove = nullptr;
    };
    std::array<GridSide, 2> sides_{};
    void 加载部门树();
    void fillGroups();
    void prepareGrid(FlexGrid* grid, const QString& header);
    void loadGrid(int which, int group);
    void openEditor(int which);
    void addRow(int which);
    void togglePicker(int which);
    void pick(int which, const QString& text);
    void deleteRow(int which);
    void saveGrid(int which);
    void cutGrids();
    void showPanel(bool on);
    void groupCommands();
    void chooseMember(QListWidgetItem* item);
    void clearMember();
    qint64 chosenMemberId() const;

    // The group whose rows the grids and the member list show.
    int loadedGroup_ = 0;
};
