/*
 * Runs the salary payment screen: approved, unpaid sheets sit in a check tree and this year's
 * batches in a second tree. 工资单选择确定 reads the checked sheets' split into a card list and a cash
 * list, which are shown one at a time in two stacked grids. 支付确定 passes the kept split and its
 * sheets to paySalaryBatch, writes the returned keys into the rows shown, adds the new batch node
 * and removes the paid sheets. lists_ holds the rows shown, split_ and splitSheets_ hold what may
 * be paid, and MSFlexGrid1Tag holds the batch number of the lists shown. Any tick, 全部 or batch
 * click drops split_, so a payment always follows a fresh split.
 */
#include "payroll/SalaryPaymentScreen.h"

#include "payroll/SalaryBatches.h"
#include "payroll/SalaryPaymentScreenParts.h"
#include "platform/App.h"
#include "platform/CheckTree.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "reports/ExportScreen.h"
#include "reports/PrintGrid.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"
#include "shell/WheelScroll.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace Forms;
using namespace Payroll;

using namespace Payroll::SalaryParts;

frm工资财务处理::frm工资财务处理()
{
    setObjectName(QStringLiteral("frm工资财务处理"));
    setWindowTitle(QStringLiteral("工资财务处理（支付）"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);
    formSize(this, 15000, 8700);

    Label1[0] = label(this, QStringLiteral("Label1(0)"), QStringLiteral("尚未支付的工资单列表"), {120, 120, 2700, 270});
    Check1 = checkBox(this, QStringLiteral("Check1"), QStringLiteral("全部"), {3400, 90, 900, 300});
    TreeView1 = named(new CheckTree(this), QStringLiteral("TreeView1"));
    place(TreeView1, 120, 420, 4200, 4800);
    // Its caption shares its line with 全部, which a screen reader does not link.
    TreeView1->setAccessibleName(QStringLiteral("尚未支付的工资单列表"));
    Label1[2] = label(this, QStringLiteral("Label1(2)"), QStringLiteral("工资支付清单"), {120, 5280, 2300, 240});
    TreeView2 = treeView(this, QStringLiteral("TreeView2"), {120, 5520, 4200, 2760});
    Label1[1] = label(this, QStringLiteral("Label1(1)"), QStringLiteral("入卡清单"), {4440, 120, 3000, 270});
    // Both grids take the same rectangle; showList hides one and raises the other.
    MSFlexGrid1 = flexGrid(this, QStringLiteral("MSFlexGrid1"), {4440, 420, 10500, 7080}, screenFont);
    MSFlexGrid2 = flexGrid(this, QStringLiteral("MSFlexGrid2"), {4440, 420, 10500, 7080}, screenFont);
    Frame1 = panel(this, QStringLiteral("Frame1"), {4440, 7545, 10500, 645}, PanelLook::Box);
    Command1 = button(Frame1, QStringLiteral("Command1"), QStringLiteral("工资单选择确定"), {120, 135, 1400, 375});
    Command2 = button(Frame1, QStringLiteral("Command2"), QStringLiteral("入卡清单"), {1600, 135, 1400, 375});
    Command3 = button(Frame1, QStringLiteral("Command3"), QStringLiteral("现金清单"), {3080, 135, 1400, 375});
    Command4 = button(Frame1, QStringLiteral("Command4"), QStringLiteral("清单打印"), {4560, 135, 1400, 375});
    Command5 = button(Frame1, QStringLiteral("Command5"), QStringLiteral("清单导出"), {6040, 135, 1400, 375});
    Command6 = button(Frame1, QStringLiteral("Command6"), QStringLiteral("支付确定"), {7520, 135, 1400, 375});
    Command7 = button(Frame1, QStringLiteral("Command7"), QStringLiteral("退出"), {8980, 135, 1400, 375});
    StatusBar1 = Shell::plainStatusBar(this, QStringLiteral("StatusBar1"));
    place(StatusBar1, 0, 8700 - StatusHeight, 15000, StatusHeight);

    // Whole names: the trees scroll sideways rather than cut a name. The
    // column is fitted to the names once per fill, not at every tick (which
    // would measure every name again).
    for (Forms::TreeView* t : {static_cast<Forms::TreeView*>(TreeView1), TreeView2}) {
        t->setTextElideMode(Qt::ElideNone);
        t->header()->setStretchLastSection(false);
    }
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setSelectionMode(flexSelectionByRow);
        g->setRows(1);
    }
    Forms::setHeaders(*MSFlexGrid1, CardColumns);
    Forms::setHeaders(*MSFlexGrid2, CashColumns);
    // The cash list starts hidden, so the card list is the one shown first.
    MSFlexGrid2->hide();
    // Only 退出 works at first; Form_Load enables 工资单选择确定 when there are sheets, and a split or a
    // batch click enables the rest.
    enableAll({Command1, Command2, Command3, Command4, Command5, Command6}, false);
    ImageList1 = {leafIcon(), folderIcon()};
    wire();
}

void frm工资财务处理::wire()
{
    QObject::connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    TreeView1->onNodeCheck = [this](const QString&, bool) { TreeView1_NodeCheck(); };
    TreeView2->onNodeClick = [this](QTreeWidgetItem* node) { TreeView2_NodeClick(node); };
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    QObject::connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    QObject::connect(Command7, &QPushButton::clicked, this, [this] { Screens::unload(this); });
    // The lists only show: a click makes the wheel scroll the list
    // clicked, a mouse matter the keys have no part in.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        QObject::connect(g, &FlexGrid::mouseUp, this, [this, g](int button) {
            // Only button 1 turns the wheel to this grid.
            if (button == 1)
                Grid_Click(g);
        });
        QObject::connect(g, &FlexGrid::lostFocus, this, [this, g] { Grid_LostFocus(g); });
    }

    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar1, StatusHeight);
    // Left column: the batch tree at the bottom, its caption on it, the
    // sheet tree above down to the caption.
    rules.control(TreeView2).pinBottom(90).whenUsable();
    rules.control(Label1[2]).pinBottom(0, TreeView2).whenUsable();
    rules.control(TreeView1).stretchDown(60, Label1[2]).whenUsable();
    // Right: the button row above the status bar, the lists above it, 退出
    // at the row's right end.
    rules.control(Frame1).stretchRight(60).pinBottom(90).elseStop();
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        rules.control(g).stretchRight(60).stretchDown(45, Frame1).whenUsable();
    // Runs after the rules have placed Frame1. 退出 keeps its y, width and height and ends 120 twips
    // short of the frame's right edge: a frame 10500 twips wide and a button 1400 wide give x =
    // 10500 - 120 - 1400 = 8980, its place at design size.
    rules.then([this] {
        const QRect exit = twipsRect(Command7);
        place(Command7, Platform::toTwips(Frame1->width()) - 120 - exit.width(), exit.y(), exit.width(), exit.height());
    });
}

void frm工资财务处理::Form_Load()
{
    try {
        // Without the right the trees stay empty and every command but 退出 stays disabled.
        if (!hasSalaryRight(Module1::LoginDeptCode, Module1::LoginPostCode)) {
            MsgBox(QStringLiteral("你没有处理工资支付的权限"), vbOKOnly);
            return;
        }
        std::vector<CheckTree::NewNode> sheets;
        for (const PayableSheet& s : readPayableSheets())
            sheets.push_back({QString(), QStringLiteral("G") + s.number, s.text, ImageList1[0]});
        TreeView1->addNodes(sheets);
        Command1->setEnabled(TreeView1->topLevelItemCount() > 0);
        QList<QTreeWidgetItem*> batches;
        // The batches are those of the clock's year, so a test clock picks the year.
        for (const BatchNode& b : readBatchesOfYear(clock().date().year()))
            batches << treeNode(b.text, KeyRole, QStringLiteral("G") + b.number, ImageList1[1]);
        TreeView2->addTopLevelItems(batches);
    } catch (const Db::DbError& e) {
        // The column fitting below is skipped after an error.
        showDbError(e);
        return;
    }
    TreeView1->fitColumnToTexts();
    TreeView2->fitColumnToTexts();
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        g->setColWidth(g->Cols() - 1, 0);
}

void frm工资财务处理::clearLists()
{
    // 工资单选择确定 keeps its state; the tag is cleared because the lists no longer show a batch.
    enableAll({Command2, Command3, Command4, Command5, Command6}, false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
    MSFlexGrid1Tag.clear();
    lists_ = SalaryLists();
    split_.reset();
    splitSheets_.clear();
}

namespace {

// A list's rows and its totals row under the amounts; nothing for lists
// that could not be read.
template <class Row>
std::vector<QStringList> listTexts(const Forms::ListColumns<Row>& columns, const std::vector<Row>& rows, int amountCol,
                                   const StoredMoney& total, const QString& error)
{
    // Refused lists get no rows at all, not even a totals row, so the grid keeps only its header.
    if (!error.isEmpty())
        return {};
    std::vector<QStringList> texts = Forms::rowTexts(columns, rows);
    QStringList totals;
    for (int c = 0; c < int(columns.size()); ++c)
        totals << (c == amountCol ? total.shown() : c == amountCol - 1 ? QStringLiteral("合计") : QString());
    texts.push_back(totals);
    return texts;
}

} // namespace

void frm工资财务处理::fillLists(const SalaryLists& lists)
{
    // Both grids stay undrawn until the function returns.
    FlexGrid::RedrawOff off1(MSFlexGrid1), off2(MSFlexGrid2);
    // lists_ keeps the rows in grid order, so a payment can give row i its key by index.
    lists_ = lists;
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
    const std::vector<QStringList> card =
        listTexts(CardColumns, lists_.card, CardColAmount, lists_.cardTotal, lists_.error);
    const std::vector<QStringList> cash =
        listTexts(CashColumns, lists_.cash, CashColAmount, lists_.cashTotal, lists_.error);
    MSFlexGrid1->setRowTexts(1, card);
    MSFlexGrid2->setRowTexts(1, cash);
    // A cut employee number or card number could be another person's.
    Forms::fitColumns(*MSFlexGrid1, CardColumns, card, font());
    Forms::fitColumns(*MSFlexGrid2, CashColumns, cash, font());
}

FlexGrid* frm工资财务处理::visibleList() const
{
    // Visibility is asked relative to the screen, so the answer holds even while the screen itself
    // is hidden; when the card list is hidden the cash list counts as shown.
    return MSFlexGrid1->isVisibleTo(const_cast<frm工资财务处理*>(this)) ? MSFlexGrid1 : MSFlexGrid2;
}

void frm工资财务处理::showList(bool card)
{
    FlexGrid* shown = card ? MSFlexGrid1 : MSFlexGrid2;
    (card ? MSFlexGrid2 : MSFlexGrid1)->hide();
    shown->show();
    // Raised because the hidden grid covers the same area.
    shown->raise();
    Label1[1]->setText(card ? QStringLiteral("入卡清单") : QStringLiteral("现金清单"));
}

void frm工资财务处理::Check1_Click()
{
    const bool on = Check1->isChecked();
    TreeView1->setAllChecked(on);
    // The lists must never be paid for sheets other than those split.
    clearLists();
}

void frm工资财务处理::TreeView1_NodeCheck()
{
    clearLists();
}

void frm工资财务处理::Command1_Click()
{
    // Cleared first, so a failed read leaves no earlier split payable.
    clearLists();
    QStringList sheets;
    for (const QString& key : TreeView1->checkedKeys())
        sheets << sheetOfKey(key);
    if (sheets.isEmpty()) {
        MsgBox(QStringLiteral("请选择工资单"), vbOKOnly);
        return;
    }
    SalaryLists lists;
    {
        Platform::Hourglass busy;
        // The card list is shown afterwards whether the read succeeded or not; on failure it holds
        // only its header.
        MSFlexGrid1->hide();
        MSFlexGrid2->hide();
        try {
            lists = readSalarySplit(sheets);
        } catch (const Db::DbError& e) {
            // A database error is reported like a refused split: one message and no lists.
            lists.error = Db::userMessage(e);
        }
        if (lists.error.isEmpty())
            fillLists(lists);
        showList(true);
    }
    if (!lists.error.isEmpty()) {
        MsgBox(lists.error, vbOKOnly | vbExclamation);
        return;
    }
    // Only this split and these sheets can be paid; a later tick clears both.
    split_ = std::move(lists);
    splitSheets_ = sheets;
    enableAll({Command2, Command3, Command4, Command5, Command6}, true);
}

void frm工资财务处理::Command2_Click()
{
    showList(true);
}

void frm工资财务处理::Command3_Click()
{
    showList(false);
}

void frm工资财务处理::Command4_Click()
{
    // Prints whichever list is shown, titled with its caption.
    Module1::PrintGrid(*visibleList(), 1, Label1[1]->text(), QString(), true, 1);
}

void frm工资财务处理::Command5_Click()
{
    FlexGrid* list = visibleList();
    frmToExcel* x = Screens::load<frmToExcel>();
    // The export receives the batch number: empty for an unpaid split, set for a paid or stored
    // batch.
    x->Config(list, list == MSFlexGrid1 ? QStringLiteral("入卡清单") : QStringLiteral("现金清单"), MSFlexGrid1Tag);
    Screens::showModeless(x);
}

void frm工资财务处理::Command6_Click()
{
    // A set tag means the lists shown are a stored or just paid batch, so a second click after a
    // payment stops here and the same split is never paid twice.
    if (!MSFlexGrid1Tag.isEmpty() || !split_)
        return;
    // A screen left open over midnight pays on the new day.
    const QDate today = clock().date();
    PayResult r;
    {
        Platform::Hourglass busy;
        r = paySalaryBatch(*split_, splitSheets_, today, Module1::LoginUserName);
    }
    // On any other outcome split_ is kept, so the payment can be tried again.
    if (r.kind != PayResult::Done) {
        MsgBox(r.message(), vbOKOnly | vbExclamation);
        return;
    }
    MSFlexGrid1Tag = r.number;
    // The rows shown now have their keys.
    for (size_t i = 0; i < r.cardIds.size() && i < lists_.card.size(); ++i) {
        lists_.card[i].id = r.cardIds[i];
        MSFlexGrid1->setTextMatrix(int(i) + 1, CardColKey, CardColumns[CardColKey].cell(lists_.card[i], int(i) + 1));
    }
    for (size_t i = 0; i < r.cashIds.size() && i < lists_.cash.size(); ++i) {
        lists_.cash[i].id = r.cashIds[i];
        MSFlexGrid2->setTextMatrix(int(i) + 1, CashColKey, CashColumns[CashColKey].cell(lists_.cash[i], int(i) + 1));
    }
    TreeView2->addTopLevelItem(
        treeNode(batchNodeText(r.number, today, today), KeyRole, QStringLiteral("G") + r.number, ImageList1[1]));
    for (const QString& sheet : splitSheets_)
        TreeView1->removeNode(QStringLiteral("G") + sheet);
    TreeView1->fitColumnToTexts();
    TreeView2->fitColumnToTexts();
    // With split_ gone and the tag set, 支付确定 does nothing until a new split.
    split_.reset();
    splitSheets_.clear();
}

void frm工资财务处理::TreeView2_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // A stored batch can be viewed, printed and exported but never paid again.
    enableAll({Command2, Command3, Command4, Command5}, true);
    Command6->setEnabled(false);
    split_.reset();
    splitSheets_.clear();
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
    lists_ = SalaryLists();
    const QString number = sheetOfKey(node->data(0, KeyRole).toString());
    // Set before the read, so even after a failed read the export gets the number and payment
    // stays blocked.
    MSFlexGrid1Tag = number;
    Platform::Hourglass busy;
    try {
        const SalaryLists lists = readStoredBatch(number);
        MSFlexGrid1->hide();
        MSFlexGrid2->hide();
        fillLists(lists);
        showList(true);
    } catch (const Db::DbError& e) {
        // After an error the card list is shown with its header only.
        showList(true);
        showDbError(e);
    }
}

void frm工资财务处理::Grid_Click(FlexGrid* grid)
{
    // The wheel is hooked once until focus is lost; WheelGrid changes at each click, so the wheel
    // scrolls the grid clicked last.
    if (!wheelHooked_) {
        WYGL1::HookWheel(grid->hWnd());
        wheelHooked_ = true;
    }
    WYGL1::WheelGrid = grid;
}

void frm工资财务处理::Grid_LostFocus(FlexGrid* grid)
{
    // Either grid losing focus unhooks and clears the flag, so the next click hooks again.
    WYGL1::UnhookWheel(grid->hWnd());
    wheelHooked_ = false;
}
