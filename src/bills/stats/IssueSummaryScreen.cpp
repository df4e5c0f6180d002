/*
 * Sums the open issued bill books per department and bill type for the departments and types
 * ticked in two check trees. Form_Load puts a placeholder header on the grid, then fills the
 * department tree and the type tree from the database. The 统计 button reads every open issue once
 * through countOpenIssues. It then keeps only the ticked entries, builds the rows with
 * summaryRows, rebuilds the grid's columns and sizes them. Type nodes carry the key "P" plus the
 * type code, and 统计 relies on that prefix both to pick type nodes and to recover the code. The
 * resize rules stretch the left frame and the grid, and layOutRest then sets the button panel
 * under the type tree.
 */
#include "bills/stats/IssueSummaryScreen.h"

#include "bills/stats/Stats.h"
#include "bills/stats/StatsCommon.h"

#include "platform/App.h"
#include "platform/CheckTree.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "shell/GroupTree.h"
#include "shell/Helpers.h"
#include "shell/LoginStatusBar.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>

using namespace BillStats;
using namespace Forms;

namespace {

const QString Title = QStringLiteral("部门票据领用汇总表");
const QString SystemTitle = QStringLiteral("系统提示");
// Width of the left frame in twips. The title, the unit label and the grid start just right of it,
// and the trees are 120 narrower so 60 remains on each side.
const int FrameWidth = 3600;
// 部门名称, after 序; the type columns follow.
constexpr int ColName = 1;
const QString NameHeader = QStringLiteral("部门名称");
constexpr int ColFirstType = 2;

} // namespace

frm部门票据领用汇总::frm部门票据领用汇总()
{
    setObjectName(QStringLiteral("frm部门票据领用汇总"));
    setWindowTitle(QStringLiteral("部门票据领用汇总"));

    Frame1 = panel(this, QStringLiteral("Frame1"), {0, 0, FrameWidth, 7000}, PanelLook::Box);
    label(Frame1, QString(), QStringLiteral("选择部门"), {120, 30, 1200, 270});
    Check1 = checkBox(Frame1, QStringLiteral("Check1"), QStringLiteral("全选"), {2520, 30, 900, 270});
    TreeView1 = named(new CheckTree(Frame1), QStringLiteral("TreeView1"));
    place(TreeView1, 60, 330, FrameWidth - 120, 3600);
    Label4 = label(Frame1, QStringLiteral("Label4"), QStringLiteral("选择票据类型"), {120, 4020, 1500, 270});
    Check2 = checkBox(Frame1, QStringLiteral("Check2"), QStringLiteral("全选"), {2520, 4020, 900, 270});
    TreeView2 = named(new CheckTree(Frame1), QStringLiteral("TreeView2"));
    place(TreeView2, 60, 4320, FrameWidth - 120, 1800);
    // Their captions share their lines with 全选, which a screen reader does not link.
    TreeView1->setAccessibleName(QStringLiteral("选择部门"));
    TreeView2->setAccessibleName(QStringLiteral("选择票据类型"));
    Picture1 = panel(Frame1, QStringLiteral("Picture1"), {60, 6180, FrameWidth - 120, 450});
    Command4 = button(Picture1, QStringLiteral("Command4"), QStringLiteral("统计"), {0, 30, 1080, 375});
    Command6 = button(Picture1, QStringLiteral("Command6"), QStringLiteral("输出EXCEL"), {1140, 30, 1080, 375});
    Command3 = button(Picture1, QStringLiteral("Command3"), QStringLiteral("退出"), {2280, 30, 1080, 375});
    Label1 = label(this, QStringLiteral("Label1"), Title, {FrameWidth + 10, 60, 7000, 480}, Qt::AlignCenter);
    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("单位：本"), {FrameWidth + 70, 570, 1500, 300});
    MSFlexGrid1 = flexGrid(this, QStringLiteral("MSFlexGrid1"), {FrameWidth + 10, 900, 7000, 5000});
    // Its panel 7 carries the progress and result messages of 统计.
    StatusBar1 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar1"), StatusBarLook);
    StatusBar1->showLogin();

    QFont big = Label1->font();
    big.setPointSize(16);
    big.setBold(true);
    Label1->setFont(big);

    // The frame takes the height; its type tree grows so that the buttons
    // under it end 60 twips above the frame's bottom; the title and the
    // list take the width beside it.
    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar1);
    rules.control(Frame1).stretchDown().atLeast(0, 0);
    // Picture1's height is read once, here. With its 450 twips the tree keeps 60 + 450 = 510 twips
    // free below it, which is where layOutRest puts the panel.
    rules.control(TreeView2).stretchDown(60 + twipsRect(Picture1).height()).atLeast(0, 300);
    // Registered after the tree's rule, so layOutRest places the panel against the tree's newly
    // stretched bottom.
    rules.then([this] { layOutRest(); });
    rules.control(Label1).stretchRight().atLeast(0, 0);
    rules.control(MSFlexGrid1).stretchRight().stretchDown(20).atLeast(0, 0);

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    TreeView1->onNodeCheck = [this](const QString& key, bool on) { TreeView_NodeCheck(TreeView1, key, on); };
    TreeView2->onNodeCheck = [this](const QString& key, bool on) { TreeView_NodeCheck(TreeView2, key, on); };
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // The starting size in twips is 11000 by 7500.
    formSize(this, 11000, 7500);
}

void frm部门票据领用汇总::Form_Load()
{
    // Until the first 统计 the grid shows only 序, 部门名称 and an empty, zero-width third column. The
    // first two columns stay fixed.
    setHeaders(*MSFlexGrid1,
               captionedColumns({QStringLiteral("<序  "), QStringLiteral("<部门名称           "), QString()}));
    MSFlexGrid1->setColWidth(ColFirstType, 0);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedCols(2);
    // A failure stops the loading; what was built stays.
    try {
        // The department tree is loaded first. If its reading throws, the type tree is not loaded
        // at all.
        LoadDeptTree();
        LoadTypeTree();
    } catch (const Db::DbError& e) {
        // A load failure is shown in an information box titled 提示, not through trappedError.
        MsgBox(errorBoxText(e), vbInformation, QStringLiteral("提示"));
    }
}

// Builds the tree from open departments under their latest parents, with siblings in display
// order. When the tree has nodes, the first one is selected and expanded; an empty result leaves
// nothing selected.
void frm部门票据领用汇总::LoadDeptTree()
{
    TreeView1->clearNodes();
    DeptTree::Options o;
    o.departments = DeptTree::Departments::Open;
    o.parents = DeptTree::Parents::Latest;
    o.order = DeptTree::SiblingOrder::DisplayPosition;
    const std::vector<DeptTree::Node> nodes = DeptTree::build(o);
    DeptTree::fillChecks(TreeView1, nodes, folderIcon(), leafIcon());
    if (!nodes.empty()) {
        TreeView1->setSelectedKey(nodes.front().key);
        TreeView1->setExpanded(nodes.front().key, true);
    }
}

void frm部门票据领用汇总::LoadTypeTree()
{
    // The types are read before the tree is cleared, so a failed read leaves the old nodes in
    // place.
    const QList<BillType> types = readTypesByCode();
    TreeView2->clearNodes();
    // Each type becomes a top-level node keyed "P" plus its code. A tax-controlled type shows the
    // folder icon and any other type shows the leaf icon.
    for (const BillType& t : types)
        TreeView2->addNode(QString(), QStringLiteral("P") + t.code, t.code + QLatin1Char(' ') + t.name,
                           t.taxControlled ? folderIcon() : leafIcon());
}

// Ticks or unticks every node of the department tree at once.
void frm部门票据领用汇总::Check1_Click()
{
    const bool on = Check1->isChecked();
    TreeView1->setAllChecked(on);
}

void frm部门票据领用汇总::Check2_Click()
{
    const bool on = Check2->isChecked();
    TreeView2->setAllChecked(on);
}

// The clicked node has its new state already; this call brings every node below it into line.
void frm部门票据领用汇总::TreeView_NodeCheck(CheckTree* tree, const QString& key, bool checked)
{
    // The whole branch follows the node.
    tree->setChecked(tree->descendantKeys(key), checked);
}

// Gathers the ticked departments and types, counts the open issues, and rebuilds the grid with a
// row per department and a column per type.
void frm部门票据领用汇总::Command4_Click()
{
    std::vector<SummaryDepartment> departments;
    // Only nodes that map to a department code count. The tree's key order becomes the row order,
    // and the name comes from the node's text.
    for (const QString& key : TreeView1->keys())
        if (const QString code = DeptTree::departmentOf(key); !code.isEmpty() && TreeView1->Checked(key))
            departments.push_back({code, DeptTree::departmentName(TreeView1->nodeText(key))});
    // With nothing ticked, the grid keeps what it showed before.
    if (departments.empty()) {
        StatusBar1->setPanelText(7, QString());
        MsgBox(QStringLiteral("请选择要统计的部门！"), vbInformation, SystemTitle);
        return;
    }
    QStringList headers;
    QStringList typeCodes;
    for (const QString& key : TreeView2->keys())
        if (key.startsWith(QLatin1Char('P')) && TreeView2->Checked(key)) {
            headers << TreeView2->nodeText(key);
            typeCodes << key.mid(1);
        }
    if (typeCodes.isEmpty()) {
        StatusBar1->setPanelText(7, QString());
        MsgBox(QStringLiteral("请选择票据类型！"), vbInformation, SystemTitle);
        return;
    }
    // The hourglass stays for the rest of the click.
    Platform::Hourglass wait;
    StatusBar1->setPanelText(7, QStringLiteral("正在进行统计，请稍候... "));
    // Repainted now so the message shows before the query blocks.
    StatusBar1->repaint();
    Counts counts;
    try {
        // Every department and type is counted; summaryRows then keeps only the ticked ones.
        counts = countOpenIssues();
    } catch (const Db::DbError& e) {
        StatusBar1->setPanelText(7, QString());
        // On failure the grid keeps its previous contents and the message is cleared.
        trappedError(errorNumberAndText(e, QStringLiteral(" ")));
        return;
    }
    {
        FlexGrid::RedrawOff off(MSFlexGrid1);
        // Cutting the grid to 2 columns and 1 row drops the old type columns and data rows.
        // setHeaders then adds one column per ticked type.
        MSFlexGrid1->setCols(2);
        MSFlexGrid1->setRows(1);
        setHeaders(*MSFlexGrid1, captionedColumns(QStringList{QStringLiteral("<序"), NameHeader} + headers));
        const std::vector<QStringList> rows = summaryRows(departments, typeCodes, counts);
        MSFlexGrid1->setRowTexts(1, rows);
        // The department names show whole, their header too: the widest in
        // whole pixels and 8 pixels more, narrower or wider than before.
        GridWidths::ColumnFitter names(MSFlexGrid1, MSFlexGrid1->gridFont(), Platform::toTwips(8),
                                       GridWidths::Measure::WholePixels);
        names.fit(ColName, NameHeader);
        names.fitRows(rows, ColName, ColName);
        names.set();
    }
    // A type's caption shows whole at the size of the captions beside it:
    // the columns share the free room, none narrower than its caption.
    GridWidths::ColumnFitter captions(MSFlexGrid1, MSFlexGrid1->gridFont(),
                                      Platform::toTwips(FlexGrid::TextMarginLeft + FlexGrid::TextMarginRight + 2),
                                      GridWidths::Measure::WholePixels);
    // One minimum per column. The first two columns keep 0, and each type column gets its
    // caption's fitted width.
    std::vector<int> least(size_t(MSFlexGrid1->Cols()), 0);
    // Column c shows headers[c - 2]: with three types the grid has 5 columns, and columns 2 to 4
    // take headers 0 to 2.
    for (int c = ColFirstType; c < MSFlexGrid1->Cols(); ++c) {
        captions.fit(c, headers[c - ColFirstType]);
        least[size_t(c)] = captions.width(c);
    }
    GridWidths::stretchColumns(*MSFlexGrid1, ColFirstType, MSFlexGrid1->Cols() - 1, 200, least);
    StatusBar1->setPanelText(7, QStringLiteral("统计完成！ "));
}

void frm部门票据领用汇总::Command6_Click()
{
    // The export dialog gets the grid and the sheet title.
    exportModeless(MSFlexGrid1, Title);
}

void frm部门票据领用汇总::Command3_Click()
{
    Screens::unload(this);
}

void frm部门票据领用汇总::Form_Resize()
{
    // Runs the rules registered in the constructor, including layOutRest.
    resizeRules(this).apply();
}

// The buttons right under the type tree.
void frm部门票据领用汇总::layOutRest()
{
    // The panel keeps its x, width and height, and its top moves to the tree's bottom. A tree at
    // 4320 with height 1800 puts the panel at 6120.
    const QRect panel = twipsRect(Picture1);
    const QRect types = twipsRect(TreeView2);
    place(Picture1, panel.x(), types.y() + types.height(), panel.width(), panel.height());
}
