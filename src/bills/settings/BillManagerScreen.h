#pragma once
// The bill-manager settings: groups, their member posts with the four
// rights, and the departments and bill types each group manages.

#include "bills/settings/ManagerGroups.h"
#include "platform/Later.h"
#include "platform/Screens.h"
#include "platform/TreeView.h"
#include "platform/grid/KeptRows.h"
#include "platform/grid/ListColumns.h"
#include "shell/DeptTree.h"

#include <QFrame>
#include <QListWidget>
#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>

class FlexGrid;
namespace Forms {
class CellEditor;
} // namespace Forms
class QCheckBox;
class QListWidgetItem;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;

class frm票据管理人员设置 : public QWidget, public Screens::Screen {
public:
    frm票据管理人员设置();
    bool isMdiChild() const override { return true; }
    void Form_Load() override;

    std::array<QLabel*, 7>
        Label1{}; // 票据管理人列表, 管理人部门, 所管理部门, 管理人岗位, 所管理票据类型, 票据管理组, 管理组
    QComboBox* Combo1;                       // 票据管理组 chooser
    QPushButton* Command13;                  // 管理组编辑
    Forms::Later<QFrame> Picture1;           // the group panel, made when first opened
    QLineEdit* Text5 = nullptr;              // 管理组 name (in Picture1)
    QPushButton* Command16 = nullptr;        // 新增 / 取消 (in Picture1)
    QPushButton* Command15 = nullptr;        // 保存 (in Picture1)
    QPushButton* Command14 = nullptr;        // 删除 (in Picture1)
    QPushButton* Command17 = nullptr;        // 关闭 (in Picture1)
    QListWidget* List1;                      // 票据管理人列表
    QFrame* Shape1;                          // the member editor's frame line
    QLineEdit* Text1;                        // 管理人部门
    QPushButton* Command1;                   // ▼ (departments)
    QLineEdit* Text3;                        // 管理人岗位
    QPushButton* Command9;                   // ▼ (posts)
    std::array<QCheckBox*, 4> Check1{};      // 入库处理, 领用处理, 核销处理, 凭证审核
    QPushButton* Command3;                   // 添加人员
    QPushButton* Command5;                   // 保存
    QPushButton* Command6;                   // 删除人员
    Forms::Later<Forms::TreeView> TreeView1; // department drop-down, made when first opened
    Forms::Later<QListWidget> List2;         // post drop-down, made when first opened
    FlexGrid* MSFlexGrid1;                   // 所管理部门
    FlexGrid* MSFlexGrid2;                   // 所管理票据类型
    QLineEdit* Text2;                        // department cell editor
    QLineEdit* Text4;                        // bill-type cell editor
    QPushButton* Command2;                   // ▼ (department cell)
    QPushButton* Command12;                  // ▼ (bill-type cell)
    Forms::Later<QListWidget> List3;         // bill-type drop-down, made when first opened
    QPushButton* Command4;                   // 添加部门
    QPushButton* Command18;                  // 部门保存
    QPushButton* Command7;                   // 删除部门
    QPushButton* Command10;                  // 添加票据
    QPushButton* Command19;                  // 票据保存
    QPushButton* Command11;                  // 删除票据
    QPushButton* Command8;                   // 退出
    QStatusBar* StatusBar1;                  // status bar

    // What the screen kept in its controls' tags.
    enum class MemberEntry { None, Adding };
    MemberEntry memberEntry = MemberEntry::None; // Command3: Adding while a new member is entered
    enum class TreeServes { Grid, Member };
    TreeServes treeServes = TreeServes::Grid; // TreeView1: the member's department or the department grid
    std::optional<int> panelGroup;            // Command16: the group the panel was opened for

    // Public procedures. The two saves return whether the member was stored
    // (a refusal has been told).
    bool 新数据();
    bool 保存数据();
    void 岗位列表();
    void 管理部门列表(int group);
    void 管理票据类型列表(int group);

    // Event handlers.
    void Combo1_Click();                             // 票据管理组
    void Command13_Click();                          // 管理组编辑
    void Command16_Click();                          // 新增 / 取消
    void Command15_Click();                          // 保存 (group)
    void Command14_Click();                          // 删除 (group)
    void Command17_Click();                          // 关闭
    void Command3_Click();                           // 添加人员
    void Command1_Click();                           // ▼ (departments)
    void TreeView1_NodeClick(QTreeWidgetItem* node); // department drop-down
    void Command9_Click();                           // ▼ (posts)
    void List2_Click();                              // post drop-down
    void List1_Click();                              // 票据管理人列表
    void Command5_Click();                           // 保存
    void Command6_Click();                           // 删除人员
    void Command8_Click();                           // 退出
    void MSFlexGrid1_Click();                        // 所管理部门: a cell activated
    void MSFlexGrid2_Click();                        // 所管理票据类型: a cell activated
    void Command4_Click();                           // 添加部门
    void Command10_Click();                          // 添加票据
    void Command2_Click();                           // ▼ (department cell)
    void Command12_Click();                          // ▼ (bill-type cell)
    void List3_Click();                              // bill-type drop-down
    void Command7_Click();                           // 删除部门
    void Command11_Click();                          // 删除票据
    void Command18_Click();                          // 部门保存
    void Command19_Click();                          // 票据保存

    // The chosen group's key; 0 while no group is chosen (none picked, or
    // other text typed into the chooser).
    int chosenGroup() const;

    // The two grids with their editors and buttons.
    static constexpr int DeptSide = 0;
    static constexpr int TypeSide = 1;
    // A side's cell editor, always over the row a pick writes and a delete
    // removes.
    Forms::CellEditor* editorOf(int which) const { return sides_[static_cast<size_t>(which)].cellEditor; }

private:
    struct GridSide {
        FlexGrid* grid = nullptr;
        QLineEdit* editor = nullptr;
        QPushButton* picker = nullptr;
        QPushButton* add = nullptr;
        QPushButton* save = nullptr;
        QPushButton* remove = nullptr;
        Forms::ListColumns<BillsSettings::GridRow> columns{};
        // The grid's data rows, beside its rows.
        Forms::KeptRows<BillsSettings::GridRow> rows{};
        Forms::CellEditor* cellEditor = nullptr;
    };
    std::array<GridSide, 2> sides_{};
    void wire();
    void 加载部门树();
    void fillGroups();
    void prepareGrid(int which, const QString& header);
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
    // What the drop-downs list, kept while they are not made.
    std::vector<DeptTree::Node> departments_;
    QStringList posts_;
    QStringList billTypes_;
    void setPosts(const QStringList& posts);
    // Hides each control given; a drop-down not made yet comes as null.
    static void hideMade(std::initializer_list<QWidget*> controls);
};
