#include "bills/stats/IssueSummaryScreen.h"

#include "bills/stats/Stats.h"
#include "bills/stats/StatsCommon.h"

#include "platform/App.h"
#include "platform/CheckTree.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/DeptTree.h"
#include "shell/Helpers.h"

#include <QCheckBox>
#include <QFontMetrics>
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
const int FrameWidth = 3600;

} // namespace

frm部门票据领用汇总::frm部门票据领用汇总()
{
    setObjectName(QStringLiteral("frm部门票据领用汇总"));
    setWindowTitle(QStringLiteral("部门票据领用汇总"));

    Frame1 = named(new QFrame(this), QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    place(Frame1, 0, 0, FrameWidth, 7000);
    auto* caption = new QLabel(QStringLiteral("选择部门"), Frame1);
    place(caption, 120, 30, 1200, 270);
    Check1 = named(new QCheckBox(QStringLiteral("全选"), Frame1), QStringLiteral("Check1"));
    place(Check1, 2520, 30, 900, 270);
    TreeView1 = named(new CheckTree(Frame1), QStringLiteral("TreeView1"));
    place(TreeView1, 60, 330, FrameWidth - 120, 3600);
    Label4 = named(new QLabel(QStringLiteral("选择票据类型"), Frame1), QStringLiteral("Label4"));
    place(Label4, 120, 4020, 1500, 270);
    Check2 = named(new QCheckBox(QStringLiteral("全选"), Frame1), QStringLiteral("Check2"));
    place(Check2, 2520, 4020, 900, 270);
    TreeView2 = named(new CheckTree(Frame1), QStringLiteral("TreeView2"));
    place(TreeView2, 60, 4320, FrameWidth - 120, 1800);
    Picture1 = named(new QWidget(Frame1), QStringLiteral("Picture1"));
    place(Picture1, 60, 6180, FrameWidth - 120, 450);
    Command4 = named(new QPushButton(QStringLiteral("统计"), Picture1), QStringLiteral("Command4"));
    Command6 = named(new QPushButton(QStringLiteral("输出EXCEL"), Picture1), QStringLiteral("Command6"));
    Command3 = named(new QPushButton(QStringLiteral("退出"), Picture1), QStringLiteral("Command3"));
    int left = 0;
    for (QPushButton* b : {Command4, Command6, Command3}) {
        place(b, left, 30, 1080, 375);
        b->setAutoDefault(false);
        left += 1140;
    }

    Label1 = named(new QLabel(Title, this), QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setPointSize(16);
    big.setBold(true);
    Label1->setFont(big);
    place(Label1, FrameWidth + 10, 60, 7000, 480);
    Label2 = named(new QLabel(QStringLiteral("单位：本"), this), QStringLiteral("Label2"));
    place(Label2, FrameWidth + 70, 570, 1500, 300);
    MSFlexGrid1 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    place(MSFlexGrid1, FrameWidth + 10, 900, 7000, 5000);
    StatusBar1 = new StatusPanels(this);

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    TreeView1->onNodeCheck = [this](const QString& key, bool on) { TreeView_NodeCheck(TreeView1, key, on); };
    TreeView2->onNodeCheck = [this](const QString& key, bool on) { TreeView_NodeCheck(TreeView2, key, on); };
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    resize(Platform::toPixels(11000), Platform::toPixels(7500));
}

void frm部门票据领用汇总::Form_Load()
{
    MSFlexGrid1->setFormatString(QStringLiteral("<序  |<部门名称           |"));
    MSFlexGrid1->setCols(3);
    MSFlexGrid1->setColWidth(2, 0);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedCols(2);
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    // A failure stops the loading; what was built stays.
    try {
        LoadDeptTree();
        LoadTypeTree();
    } catch (const Db::DbError& e) {
        MsgBox(errorBoxText(e), vbInformation, QStringLiteral("提示"));
    }
}

void frm部门票据领用汇总::LoadDeptTree()
{
    TreeView1->clearNodes();
    DeptTree::Options o;
    o.departments = DeptTree::Departments::Open;
    o.parents = DeptTree::Parents::Latest;
    o.order = DeptTree::SiblingOrder::DisplayPosition;
    o.keyPrefix = QStringLiteral("$");
    const std::vector<DeptTree::Node> nodes = DeptTree::build(o);
    for (const DeptTree::Node& n : nodes) {
        const QString parent = n.parent < 0 ? QString() : nodes[size_t(n.parent)].key;
        TreeView1->addNode(parent, n.key, n.text, n.parent < 0 ? folderIcon() : leafIcon());
    }
    if (!nodes.empty()) {
        TreeView1->setSelectedKey(nodes.front().key);
        TreeView1->setExpanded(nodes.front().key, true);
    }
}

void frm部门票据领用汇总::LoadTypeTree()
{
    const QList<BillType> types = readTypesByCode();
    TreeView2->clearNodes();
    for (const BillType& t : types)
        TreeView2->addNode(QString(), QStringLiteral("P") + t.code, t.code + QLatin1Char(' ') + t.name,
                           t.taxControlled ? folderIcon() : leafIcon());
}

void frm部门票据领用汇总::Check1_Click()
{
    const bool on = Check1->isChecked();
    for (const QString& key : TreeView1->keys())
        TreeView1->setChecked(key, on);
}

void frm部门票据领用汇总::Check2_Click()
{
    const bool on = Check2->isChecked();
    for (const QString& key : TreeView2->keys())
        TreeView2->setChecked(key, on);
}

void frm部门票据领用汇总::TreeView_NodeCheck(CheckTree* tree, const QString& key, bool checked)
{
    // The whole branch follows the node.
    QStringList pending = tree->childKeys(key);
    while (!pending.isEmpty()) {
        const QString k = pending.takeFirst();
        tree->setChecked(k, checked);
        pending << tree->childKeys(k);
    }
}

void frm部门票据领用汇总::Command4_Click()
{
    std::vector<SummaryDepartment> departments;
    for (const QString& key : TreeView1->keys())
        if (key.startsWith(QLatin1Char('$')) && TreeView1->Checked(key)) {
            const QString text = TreeView1->nodeText(key);
            const qsizetype blank = text.indexOf(QLatin1Char(' '));
            departments.push_back({key.mid(1), blank < 0 ? QString() : text.mid(blank + 1)});
        }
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
    Platform::Hourglass wait;
    StatusBar1->setPanelText(7, QStringLiteral("正在进行统计，请稍候... "));
    StatusBar1->repaint();
    Counts counts;
    try {
        counts = countOpenIssues();
    } catch (const Db::DbError& e) {
        StatusBar1->setPanelText(7, QString());
        trappedError(errorNumberAndText(e, QStringLiteral(" ")));
        return;
    }
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setCols(2);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFormatString(QStringLiteral("<序|部门名称|") + headers.join(QLatin1Char('|')));
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    MSFlexGrid1->setRowTexts(1, summaryRows(departments, typeCodes, counts));
    // The department names show whole.
    const QFontMetrics names(MSFlexGrid1->gridFont());
    int widest = 0;
    for (int r = 0; r < MSFlexGrid1->Rows(); ++r)
        widest = std::max(widest, names.horizontalAdvance(MSFlexGrid1->TextMatrix(r, 1)));
    MSFlexGrid1->setColWidth(1, Platform::toTwips(widest + 8));
    MSFlexGrid1->setRedraw(true);
    Connection::调整列宽(*MSFlexGrid1, 2, MSFlexGrid1->Cols() - 1, 200);
    StatusBar1->setPanelText(7, QStringLiteral("统计完成！ "));
}

void frm部门票据领用汇总::Command6_Click()
{
    exportModeless(MSFlexGrid1, Title);
}

void frm部门票据领用汇总::Command3_Click()
{
    Screens::unload(this);
}

void frm部门票据领用汇总::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frm部门票据领用汇总::Form_Resize()
{
    const int statusPixels = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - statusPixels, width(), statusPixels);
    const int innerWidth = Platform::toTwips(width());
    const int innerHeight = Platform::toTwips(height());
    const int statusHeight = Platform::toTwips(statusPixels);
    const int frameHeight = std::max(innerHeight - statusHeight, 0);
    place(Frame1, 0, 0, FrameWidth, frameHeight);
    // The type tree grows so that the buttons under it end 60 twips above
    // the frame's bottom.
    const QRect panel = twipsRect(Picture1);
    const QRect types = twipsRect(TreeView2);
    const int typesHeight = std::max(frameHeight - 60 - panel.height() - types.y(), 300);
    place(TreeView2, types.x(), types.y(), types.width(), typesHeight);
    place(Picture1, panel.x(), types.y() + typesHeight, panel.width(), panel.height());
    const int left = FrameWidth + 10;
    const int contentWidth = std::max(innerWidth - FrameWidth - 10, 0);
    const QRect title = twipsRect(Label1);
    place(Label1, left, title.y(), contentWidth, title.height());
    const QRect grid = twipsRect(MSFlexGrid1);
    place(MSFlexGrid1, left, grid.y(), contentWidth, std::max(innerHeight - statusHeight - 20 - grid.y(), 0));
}
