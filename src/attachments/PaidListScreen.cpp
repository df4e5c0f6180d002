/*
 * Lists paid reimbursements on two tab pages. The cash page narrows by department tree, person
 * list and date range; the bank page narrows by department tree and date range. A refresh reads a
 * listing through the PaidLists functions and shows its rows plus a closing total row. It also
 * records whether the total is in range, and printing checks that flag. Export hands the page's
 * grid to the Excel export screen. The constructor builds the controls, then runs setUp for
 * headers and resize rules and wire for the handlers; Form_Load then fills both trees and sets the
 * dates.
 */
#include "attachments/PaidListScreen.h"

#include "attachments/PaidLists.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "reports/ExportScreen.h"
#include "reports/PrintGrid.h"
#include "shell/DeptTree.h"
#include "shell/GroupTree.h"
#include "shell/Helpers.h"
#include "shell/LoginStatusBar.h"

#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>

using namespace Forms;
using namespace PaidLists;

namespace {

// Used both as the print title and as the export screen's title.
const QString CashTitle = QStringLiteral("现金报销清单");
const QString BankTitle = QStringLiteral("银行报销清单");
constexpr int TreeWidth = 2500;
constexpr int ListHeight = 2400;
constexpr int BarHeight = 500;
// The exit button's left edge in twips, and the furthest left it is ever placed.
constexpr int ExitMinLeft = 7590;
constexpr int ButtonWidth = 1000;
constexpr int ButtonH = 375;
constexpr int PickerH = 315;

// Trapped failures: the description alone, titled with the program's name.
void notice(const QString& text)
{
    // Failures show only their description, titled with the program's name.
    MsgBox(text, vbInformation, Platform::exeBaseName());
}

// Negative sizes are clamped to 0. Example: a page 2000 twips wide with the grid's left at 2560
// gives a width of -560, placed as 0.
void placeKeepingSize(QWidget* w, int left, int top, int width, int height)
{
    place(w, left, top, std::max(0, width), std::max(0, height));
}

} // namespace

frm报销清单::frm报销清单()
{
    setObjectName(QStringLiteral("frm报销清单"));
    setWindowTitle(QStringLiteral("报销清单"));
    const QFont screenFont(QStringLiteral("微软雅黑"), 9);
    setFont(screenFont);
    const QString dates = Platform::shortDateFormat();

    TabStrip1 = named(new QTabBar(this), QStringLiteral("TabStrip1"));
    place(TabStrip1, 60, 60, 6000, 420);
    // The pages and their button bars are placed by the resize rules.
    for (int i = 0; i < 2; ++i) {
        // Created with no size; the resize rules and Picture1_Resize place the pages and their
        // bars.
        Picture1[i] = panel(this, QStringLiteral("Picture1(%1)").arg(i), {90, 540, 0, 0});
        Picture2[i] = panel(Picture1[i], QStringLiteral("Picture2(%1)").arg(i), {});
    }

    // Cash page.
    TreeView1 = treeView(Picture1[0], QStringLiteral("TreeView1"), {});
    List1 = listBox(Picture1[0], QStringLiteral("List1"), {});
    MSFlexGrid1 = flexGrid(Picture1[0], QStringLiteral("MSFlexGrid1"), {}, screenFont);
    // A screen reader reads the page's lists by these names: no caption stands beside them.
    TreeView1->setAccessibleName(QStringLiteral("部门"));
    List1->setAccessibleName(QStringLiteral("人员"));
    MSFlexGrid1->setAccessibleName(QStringLiteral("现金支付清单"));
    Label1 = label(Picture2[0], QStringLiteral("Label1"), QStringLiteral("日期范围"), {120, 120, 900, 300});
    DTPicker1 = datePicker(Picture2[0], QStringLiteral("DTPicker1"), {1050, 90, 1500, PickerH}, dates);
    DTPicker2 = datePicker(Picture2[0], QStringLiteral("DTPicker2"), {2640, 90, 1500, PickerH}, dates);
    DTPicker2->setAccessibleName(QStringLiteral("日期范围（止）"));
    Command1 =
        button(Picture2[0], QStringLiteral("Command1"), QStringLiteral("刷新"), {4260, 60, ButtonWidth, ButtonH});
    Command2 =
        button(Picture2[0], QStringLiteral("Command2"), QStringLiteral("打印"), {5340, 60, ButtonWidth, ButtonH});
    Command7 = button(Picture2[0], QStringLiteral("Command7"), QStringLiteral("导出EXCEL"), {6420, 60, 1100, ButtonH});
    Command5 = button(Picture2[0], QStringLiteral("Command5"), QStringLiteral("退出"),
                      {ExitMinLeft, 60, ButtonWidth, ButtonH});

    // Bank page.
    TreeView2 = treeView(Picture1[1], QStringLiteral("TreeView2"), {});
    MSFlexGrid2 = flexGrid(Picture1[1], QStringLiteral("MSFlexGrid2"), {}, screenFont);
    Label2 = label(Picture2[1], QStringLiteral("Label2"), QStringLiteral("日期范围"), {120, 120, 900, 300});
    DTPicker3 = datePicker(Picture2[1], QStringLiteral("DTPicker3"), {1050, 90, 1500, PickerH}, dates);
    DTPicker4 = datePicker(Picture2[1], QStringLiteral("DTPicker4"), {2640, 90, 1500, PickerH}, dates);
    Command4 =
        button(Picture2[1], QStringLiteral("Command4"), QStringLiteral("刷新"), {4260, 60, ButtonWidth, ButtonH});
    Command3 =
        button(Picture2[1], QStringLiteral("Command3"), QStringLiteral("打印"), {5340, 60, ButtonWidth, ButtonH});
    Command8 = button(Picture2[1], QStringLiteral("Command8"), QStringLiteral("导出EXCEL"), {6420, 60, 1100, ButtonH});
    Command6 = button(Picture2[1], QStringLiteral("Command6"), QStringLiteral("退出"),
                      {ExitMinLeft, 60, ButtonWidth, ButtonH});

    StatusBar1 = Shell::plainStatusBar(this, QStringLiteral("StatusBar1"));

    setUp();
    wire();
    formSize(this, 12600, 7800);
}

void frm报销清单::setUp()
{
    TabStrip1->addTab(QStringLiteral("现金报销确定"));
    TabStrip1->addTab(QStringLiteral("银行报销确定"));
    TabStrip1->setDrawBase(true);
    for (QFrame* page : Picture1)
        page->setFrameShape(QFrame::StyledPanel);
    Forms::setHeaders(*MSFlexGrid1, cashColumns());
    Forms::setHeaders(*MSFlexGrid2, bankColumns());
    // The header and one empty row until the first refresh.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        g->setRows(2);
    // Whole names: the trees scroll sideways rather than cut a name. The
    // column is fitted to the names shown once per fill and per node opened
    // or closed, not at every layout (which would measure every name again).
    for (Forms::TreeView* t : {TreeView1, TreeView2}) {
        t->setTextElideMode(Qt::ElideNone);
        t->header()->setStretchLastSection(false);
        // Refitted whenever a node is opened or closed, since that changes which names are shown.
        connect(t, &QTreeWidget::itemExpanded, this, [t] { t->fitColumnToTexts(); });
        connect(t, &QTreeWidget::itemCollapsed, this, [t] { t->fitColumnToTexts(); });
    }

    // The status bar at the foot; the tab strip and the pages fill the
    // rest, never narrower than nothing; each page lays out its own side.
    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar1);
    rules.control(TabStrip1).stretchRight(60).atLeast(0, 0);
    for (QFrame* page : Picture1)
        rules.control(page).stretchRight(150).stretchDown(105).atLeast(0, 0);
    // After the rules place the pages, each page lays out its own tree, list, grid and bar from
    // its new size.
    rules.then([this] {
        Picture1_Resize(0);
        Picture1_Resize(1);
    });
}

void frm报销清单::wire()
{
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    TreeView1->onNodeClick = [this](QTreeWidgetItem* item) { TreeView1_NodeClick(item); };
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    for (QPushButton* exit : {Command5, Command6})
        connect(exit, &QPushButton::clicked, this, [this] { Screens::unload(this, false); });
}

void frm报销清单::Form_Load()
{
    const QDate today = QDate::currentDate();
    // Both date ranges start and end on today.
    for (QDateEdit* d : {DTPicker1, DTPicker2, DTPicker3, DTPicker4})
        d->setDate(today);
    try {
        // One read of the department nodes fills both trees. On a failure a notice is shown, the
        // trees stay empty and loading carries on.
        const auto nodes = departmentNodes();
        DeptTree::fill(TreeView1, nodes, folderIcon(), folderIcon());
        DeptTree::fill(TreeView2, nodes, folderIcon(), folderIcon());
        for (Forms::TreeView* t : {TreeView1, TreeView2}) {
            t->collapseAll();
            t->clearSelection();
            // No department is chosen at the start, so a refresh asks for one first.
            t->setCurrentItem(nullptr);
            t->fitColumnToTexts();
        }
    } catch (const Db::DbError& e) {
        notice(Db::userMessage(e));
    }
    setTabOrder(TabStrip1, TreeView1);
    Picture1[0]->show();
    Picture1[0]->raise();
    Picture1[1]->hide();
    // The cash grid's hidden column is set to width 0 on each load.
    MSFlexGrid1->setColWidth(CashHiddenCol, 0);
    Form_Resize();
}

void frm报销清单::Form_Resize()
{
    resizeRules(this).apply();
}

void frm报销清单::Picture1_Resize(int index)
{
    // Measured inside the page's border, placed from its corner.
    QFrame* page = Picture1[index];
    // The inside is converted to twips. Example: h = 6000 gives a bar top of 5500 and a grid
    // height of 5500; on the cash page the list top is 3600 and the tree is 3555 high, leaving 45
    // between tree and list.
    const int w = Platform::toTwips(page->contentsRect().width());
    const int h = Platform::toTwips(page->contentsRect().height());
    FlexGrid* grid = index == 0 ? MSFlexGrid1 : MSFlexGrid2;
    const int left = TreeWidth + 60;
    // On a page shorter than the bar, the bar's top clamps to 0.
    const int barTop = std::max(0, h - BarHeight);
    placeKeepingSize(Picture2[index], left, barTop, w - left, BarHeight);
    placeKeepingSize(grid, left, 0, w - left, barTop);
    if (index == 0) {
        const int listTop = std::max(0, h - ListHeight);
        placeKeepingSize(List1, 0, listTop, TreeWidth, ListHeight);
        placeKeepingSize(TreeView1, 0, 0, TreeWidth, listTop - 45);
    } else {
        placeKeepingSize(TreeView2, 0, 0, TreeWidth, h);
    }
    Picture2_Resize(index);
}

void frm报销清单::Picture2_Resize(int index)
{
    // 退出 keeps to the bar's right end, never left of its place.
    QPushButton* exit = index == 0 ? Command5 : Command6;
    const int barW = Platform::toTwips(Picture2[index]->width());
    // Example: a bar 10000 twips wide puts the exit at 8880; at 8000 the result, 6880, is below
    // 7590, so 7590 is used.
    const int left = barW - ButtonWidth - 120;
    place(exit, left > ExitMinLeft ? left : ExitMinLeft, 60, ButtonWidth, ButtonH);
}

void frm报销清单::TabStrip1_Click()
{
    // Any index other than 0, including -1, shows the bank page.
    const int shown = TabStrip1->currentIndex() == 0 ? 0 : 1;
    Picture1[shown]->show();
    Picture1[shown]->raise();
    Picture1[1 - shown]->hide();
}

void frm报销清单::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString code = DeptTree::departmentOf(node);
    try {
        const QStringList items = personItems(code);
        // The person list is refilled for the clicked department, with no person chosen, so a
        // refresh requires a fresh pick.
        List1->clear();
        List1->addItems(items);
        List1->setCurrentRow(-1);
        List1->clearSelection();
    } catch (const Db::DbError& e) {
        notice(Db::userMessage(e));
    }
}

void frm报销清单::fitColumns(FlexGrid* grid, const std::vector<QStringList>& rows, int last, int margin)
{
    // fitRows measures the texts of columns 0 to last in whole pixels with the given margin, and
    // widen then sets the columns from those measures.
    GridWidths::ColumnFitter fit(grid, grid->gridFont(), margin, GridWidths::Measure::WholePixels);
    fit.fitRows(rows, 0, last);
    fit.widen();
}

void frm报销清单::Command1_Click()
{
    const auto nodes = TreeView1->selectedItems();
    if (nodes.isEmpty()) {
        notice(QStringLiteral("请选择部门！"));
        return;
    }
    const auto persons = List1->selectedItems();
    if (persons.isEmpty()) {
        notice(QStringLiteral("请选择报销人！"));
        return;
    }
    // Only the first selected node and person are used; the department code comes from the node's
    // text.
    const QString code = codeOfNodeText(nodes.first()->text(0));
    const QString person = nameOfPersonItem(persons.first()->text());
    fill(MSFlexGrid1, CashLastCol, cashTotalInRange_,
         [&] { return cashListing(cashRows(code, person, DTPicker1->date(), DTPicker2->date())); });
}

void frm报销清单::Command4_Click()
{
    const auto nodes = TreeView2->selectedItems();
    if (nodes.isEmpty()) {
        notice(QStringLiteral("请选择部门！"));
        return;
    }
    const QString code = codeOfNodeText(nodes.first()->text(0));
    fill(MSFlexGrid2, BankLastCol, bankTotalInRange_,
         [&] { return bankListing(bankRows(code, DTPicker3->date(), DTPicker4->date())); });
}

void frm报销清单::fill(FlexGrid* g, int lastCol, bool& totalInRange, const std::function<PaidLists::Listing()>& read)
{
    // The grid is cut back to its header and hidden while reading; on a failure it is shown again,
    // empty.
    g->setRows(1);
    g->setVisible(false);
    PaidLists::Listing listing;
    try {
        listing = read();
    } catch (const Db::DbError& e) {
        g->setVisible(true);
        notice(Db::userMessage(e));
        return;
    }
    // The flag changes only on a successful read, so after a failed refresh it keeps the earlier
    // listing's value while the grid is empty.
    totalInRange = listing.totalInRange;
    showRows(g, listing.rows, lastCol, listing.totalRow);
}

void frm报销清单::showRows(FlexGrid* g, const std::vector<QStringList>& texts, int lastCol, const QStringList& totalRow)
{
    // Rows start under the header. For a non-empty listing, the total row is added after the last
    // row, made current and fitted with a wider margin up to TotalRowLastCol. An empty listing
    // gets no total row.
    g->setRowTexts(1, texts);
    fitColumns(g, texts, lastCol, 90);
    if (!texts.empty()) {
        g->setRowTexts(g->Rows(), {totalRow});
        g->setRow(g->Rows() - 1);
        fitColumns(g, {totalRow}, TotalRowLastCol, 120);
    }
    g->setVisible(true);
}

void frm报销清单::print(FlexGrid* grid, bool totalInRange, const QString& title, QDateEdit* from, QDateEdit* to)
{
    // Printing is refused while the last listing's total is out of range.
    if (!totalInRange) {
        notice(QStringLiteral("金额超出范围，无法打印！"));
        return;
    }
    const QString subtitle =
        QStringLiteral("日期范围：") + Shell::shortDate(from->date()) + QLatin1Char('-') + Shell::shortDate(to->date());
    try {
        // Failures thrown while printing are shown as notices.
        Module1::PrintGrid(*grid, 1, title, subtitle, true, 0);
    } catch (const std::exception& e) {
        notice(QString::fromStdString(e.what()));
    }
}

void frm报销清单::Command2_Click()
{
    print(MSFlexGrid1, cashTotalInRange_, CashTitle, DTPicker1, DTPicker2);
}

void frm报销清单::Command3_Click()
{
    print(MSFlexGrid2, bankTotalInRange_, BankTitle, DTPicker3, DTPicker4);
}

void frm报销清单::exportList(FlexGrid* grid, const QString& title)
{
    // The export screen is loaded, both title boxes are set to the title, it is configured with
    // the grid and then shown modally.
    frmToExcel* x = Screens::load<frmToExcel>();
    x->Text1[1]->setText(title);
    x->Text1[2]->setText(title);
    x->Config(grid, title, title);
    Screens::showModal(x);
}

void frm报销清单::Command7_Click()
{
    exportList(MSFlexGrid1, CashTitle);
}

void frm报销清单::Command8_Click()
{
    exportList(MSFlexGrid2, BankTitle);
}

namespace Attachments {

void openPaidLists()
{
    // Opens the paid lists screen through the screen registry.
    Screens::show<frm报销清单>();
}

} // namespace Attachments
