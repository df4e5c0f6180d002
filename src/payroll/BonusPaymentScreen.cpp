/*
 * Builds and runs the bonus payment screen. It has a tree of unpaid bonus slips, a payment list
 * for the checked slips with editable bank and card cells, and a history mode for paid batches,
 * their slips, one slip's employees and a detailed list. The constructor builds both sets of
 * controls, then the resize rules, then the signal wiring; Form_Load fills the defaults and the
 * tree. Payment runs through Command1 (build the list), the cell editor (Text2_Change,
 * Text2_KeyPress) and Command3 (check the cards, confirm, reload). Any change to the checked slips
 * goes through partialReset or fullReset, which drop the list and disable confirmation, so only a
 * list built from the current checks can be paid.
 */
#include "payroll/BonusPaymentScreen.h"

#include "payroll/BonusPaymentScreenParts.h"
#include "payroll/BonusWorkbooks.h"
#include "platform/App.h"
#include "platform/CheckTree.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/db/MoneyRounding.h"
#include "platform/grid/CellEditor.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "reports/PrintGrid.h"
#include "shell/Connection.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Forms;
using namespace Payroll;

using namespace Payroll::BonusParts;

namespace {

// The screen's starting size, which the rules below follow from.
constexpr int FormWidth = 15000;
// Positions and sizes across the screen use the same units as twipsRect and Platform::toTwips.
constexpr int FormHeight = 9000;
// The pane's height is what the top strip, the bottom strip and the status bar leave of the form.
constexpr int PaneHeight = FormHeight - TopHeight - BottomHeight - StatusHeight;
// The payment list and the history slips take the width right of the pane.
constexpr int SlipsWidth = FormWidth - PaneWidth;
// The date range bar: over the bottom strip's left up to 已支付情况.
constexpr int BarWidth = 7200 + 1400 + 1300 + 60;
// The bar sits just above the status bar, over the left of the bottom strip. Its width is
// 7200+1400+1300+60 = 9960: Command2 starts at 8600 and ends at 9900, and the bar runs 60 past
// that.
constexpr int BarHeight = 1065;

} // namespace

// The order matters here. Both build steps must create every control before setResizeRules refers
// to them, StatusBar1 must exist before it is docked, and Form_Resize applies the rules once at
// the starting size.
frm奖金财务处理::frm奖金财务处理()
{
    setObjectName(QStringLiteral("frm奖金财务处理"));
    setWindowTitle(QStringLiteral("奖金财务处理"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);
    formSize(this, FormWidth, FormHeight);

    buildStrips(screenFont);
    buildHistory(screenFont);
    StatusBar1 = Shell::plainStatusBar(this, QStringLiteral("StatusBar1"));

    QFont titleFont = screenFont;
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);
    Label1[1]->setFont(titleFont);
    // Index 0, 银行卡, is the mode in which Command3 requires a card on every row.
    Combo1->addItems({QStringLiteral("银行卡"), QStringLiteral("现金")});
    // Row 0 is the header, so the payment list starts with no data rows.
    MSFlexGrid1->setRows(1);
    // The editor box and every history pane start hidden. Command2 shows the history panes, and
    // the row buttons show the overlays.
    hideAll({Text2, Picture2, Picture3, Picture4, Picture5, Picture6});

    setResizeRules();
    wire();
    Form_Resize();
}

// The strips at the top and the foot, the pane of unpaid slips with the
// paid list over it, and the payment list right of the pane.
void frm奖金财务处理::buildStrips(const QFont& screenFont)
{
    // Top strip.
    QWidget* top = Picture1[0] =
        panel(this, QStringLiteral("Picture1(0)"), {0, 0, FormWidth, TopHeight}, PanelLook::Raised, true);
    Label1[1] = label(top, QStringLiteral("Label1(1)"), QStringLiteral("奖金支付处理"), {120, 150, 2400, 330});
    Label2 = label(top, QStringLiteral("Label2"), QString(), {2700, 180, 4000, 270});
    Command5 = button(top, QStringLiteral("Command5"), QStringLiteral("打印清单"), {FormWidth - 2700, 120, 1200, 375});
    Command6 = button(top, QStringLiteral("Command6"), QStringLiteral("导出清单"), {FormWidth - 1400, 120, 1200, 375});
    // Left pane.
    QWidget* pane = Picture1[1] =
        panel(this, QStringLiteral("Picture1(1)"), {0, TopHeight, PaneWidth, PaneHeight}, PanelLook::Flat, true);
    Label1[0] = label(pane, QStringLiteral("Label1(0)"), QStringLiteral("未支付奖金单"), {60, 60, 2000, 270});
    Check1 = checkBox(pane, QStringLiteral("Check1"), QStringLiteral("全选"), {3000, 30, 900, 300});
    TreeView1 = named(new CheckTree(pane), QStringLiteral("TreeView1"));
    place(TreeView1, 60, 360, PaneWidth - 120, PaneHeight - 360);
    // Its caption shares its line with 全选, which a screen reader does not link.
    TreeView1->setAccessibleName(QStringLiteral("未支付奖金单"));
    // Picture2's height, PaneHeight + BottomHeight - BarHeight, carries the paid list past the
    // pane's bottom down to the top of the date range bar.
    Picture2 = panel(pane, QStringLiteral("Picture2"), {0, 0, PaneWidth, PaneHeight + BottomHeight - BarHeight},
                     PanelLook::Flat, true);
    Label1[5] = label(Picture2, QStringLiteral("Label1(5)"), QStringLiteral("已支付列表"), {60, 60, 2000, 270});
    MSFlexGrid2 = listGrid(Picture2, QStringLiteral("MSFlexGrid2"),
                           {60, 360, PaneWidth - 120, PaneHeight + BottomHeight - BarHeight - 360 - 45}, BatchColumns,
                           screenFont);
    // Bottom strip.
    QWidget* bottom = Picture1[2] =
        panel(this, QStringLiteral("Picture1(2)"), {0, TopHeight + PaneHeight, FormWidth, BottomHeight},
              PanelLook::Raised, true);
    Label1[4] = label(bottom, QStringLiteral("Label1(4)"), QStringLiteral("支付日期"), {120, 150, 800, 270});
    DTPicker1 =
        datePicker(bottom, QStringLiteral("DTPicker1"), {960, 105, 1500, 330}, Platform::shortDateFormat(), QDate());
    Label1[3] = label(bottom, QStringLiteral("Label1(3)"), QStringLiteral("支付方式"), {2640, 150, 800, 270});
    Combo1 = comboBox(bottom, QStringLiteral("Combo1"), {3480, 105, 1200, 330});
    Label1[2] = label(bottom, QStringLiteral("Label1(2)"), QStringLiteral("经办人"), {4860, 150, 700, 270});
    Text1 = textBox(bottom, QStringLiteral("Text1"), {5580, 105, 1400, 330});
    Command1 = button(bottom, QStringLiteral("Command1"), QStringLiteral("支付清单列表"), {7200, 90, 1300, 375});
    Command2 = button(bottom, QStringLiteral("Command2"), QStringLiteral("已支付情况"), {8600, 90, 1300, 375});
    Command3 = button(bottom, QStringLiteral("Command3"), QStringLiteral("支付确认"), {10000, 90, 1300, 375});
    Command4 = button(bottom, QStringLiteral("Command4"), QStringLiteral("退出"), {FormWidth - 1400, 90, 1200, 375});
    // The payment list right of the pane, the slips over it in history mode.
    MSFlexGrid1 =
        listGrid(this, QStringLiteral("MSFlexGrid1"),
                 {PaneWidth + 60, TopHeight + 60, SlipsWidth - 60 - 45, PaneHeight - 90}, PaymentColumns, screenFont);
    MSFlexGrid1->setAccessibleName(QStringLiteral("奖金支付清单"));
    // rows_ holds the BonusRow behind each data row of MSFlexGrid1, so that row n of the grid is
    // rows_.at(n).
    rows_.attach(MSFlexGrid1);
    // Text2 is the box that the card CellEditor places over a bank or card cell.
    Text2 = named(new QLineEdit(this), QStringLiteral("Text2"));
}

// The strips at the top and the foot with the status bar, the pane and the
// lists between them; nothing moves while the screen is too small.
void frm奖金财务处理::setResizeRules()
{
    auto& rules = resizeRules(this);
    // Below this size, apply() leaves every control where it is.
    rules.onlyFrom(PaneWidth + 2000, TopHeight + BottomHeight + StatusHeight + 1500);
    rules.control(Picture1[0]).fullWidth();
    // Each pin and stretch margin keeps a starting gap. Command6 ends at FormWidth-1400+1200,
    // leaving 200, and Command5 ends at FormWidth-1500, leaving 1500.
    rules.control(Command6).pinRight(200);
    rules.control(Command5).pinRight(1500);
    rules.dockBottom(StatusBar1, StatusHeight);
    rules.control(Picture3).pinBottom();
    rules.dockBottom(Picture1[2], BottomHeight);
    rules.control(Command4).pinRight(200);
    rules.control(Picture1[1]).stretchDown();
    rules.control(TreeView1).inParent().stretchDown();
    // The margin is the pane's height minus Picture2's starting height, PaneHeight - (PaneHeight +
    // BottomHeight - BarHeight), which is BarHeight - BottomHeight.
    rules.control(Picture2).inParent().stretchDown(BarHeight - BottomHeight);
    // The 45 is Picture2's height less the grid's top (360) and its height. MSFlexGrid3 and
    // MSFlexGrid5 use their own gaps in the same way: 45 and 465 (PaneHeight - 420 - (PaneHeight -
    // 885)).
    rules.control(MSFlexGrid2).inParent().stretchDown(45);
    rules.control(MSFlexGrid1).stretchRight(45).stretchDown(30);
    rules.control(Picture4).stretchRight().stretchDown();
    rules.control(MSFlexGrid3).inParent().stretchRight(45).stretchDown(45);
    // A slip's employees left of and above the middle of the slips.
    rules.then([this] {
        const QRect slips = twipsRect(Picture4);
        const QRect e = twipsRect(Picture5);
        place(Picture5, int((slips.width() - e.width()) / 2.5), (slips.height() - e.height()) / 3, e.width(),
              e.height());
    });
    // Picture6 starts at -10,-10 with Picture4's full size, which leaves 10 at its right and
    // bottom.
    rules.control(Picture6).inParent().stretchRight(10).stretchDown(10);
    // The buttons end at SlipsWidth-2565 and SlipsWidth-1125, and at PaneHeight-45 on the
    // vertical, so these margins hold them in place.
    rules.control(Command14).inParent().pinRight(2565).pinBottom(45);
    rules.control(Command13).inParent().pinRight(1125).pinBottom(45);
    rules.control(MSFlexGrid5).inParent().stretchRight(45).stretchDown(465);
    rules.control(Image2).inParent().pinRight(45);
}

// The history's controls: the date range bar, the calendar, the slips with
// a slip's employees and a batch's detailed list.
void frm奖金财务处理::buildHistory(const QFont& screenFont)
{
    // The date range bar over the left of the bottom strip.
    Picture3 = panel(this, QStringLiteral("Picture3"), {0, FormHeight - StatusHeight - BarHeight, BarWidth, BarHeight},
                     PanelLook::Raised, true);
    Label1[6] = label(Picture3, QStringLiteral("Label1(6)"), QStringLiteral("支付日期 从                    至"),
                      {120, 120, 3900, 270});
    for (int i = 0; i < 2; ++i) {
        // Each box is 1320 wide, so the calendar buttons at 2460 and 4140 sit right against the
        // boxes at 1140 and 2820.
        Text3[i] = textBox(Picture3, QStringLiteral("Text3(%1)").arg(i), {i == 0 ? 1140 : 2820, 75, 1320, 330});
        Command7[i] = named(new QToolButton(Picture3), QStringLiteral("Command7(%1)").arg(i));
        place(Command7[i], i == 0 ? 2460 : 4140, 75, 270, 330);
    }
    Command8 = button(Picture3, QStringLiteral("Command8"), QStringLiteral("确定"), {1140, 555, 1100, 375});
    Command9 = button(Picture3, QStringLiteral("Command9"), QStringLiteral("返回"), {2640, 555, 1100, 375});
    // The factory lambda builds the calendar and sends its date clicks to MonthView1_DateClick.
    // Command7_Click places and toggles it.
    MonthView1.declare(this, QStringLiteral("MonthView1"), Text3[0], [this] {
        auto* calendar = new QCalendarWidget(this);
        place(calendar, 0, 0, 3600, 2700);
        QObject::connect(calendar, &QCalendarWidget::clicked, this,
                         [this](const QDate& d) { MonthView1_DateClick(d); });
        return calendar;
    });
    // History: the slips, over the right of the screen.
    Picture4 = panel(this, QStringLiteral("Picture4"), {PaneWidth, TopHeight, SlipsWidth, PaneHeight},
                     PanelLook::Raised, true);
    Label1[7] = label(Picture4, QStringLiteral("Label1(7)"), QStringLiteral("奖金单列表"), {120, 90, 2000, 270});
    Command12 = button(Picture4, QStringLiteral("Command12"), QStringLiteral("查看详细"), {2400, 30, 1200, 330});
    MSFlexGrid3 = listGrid(Picture4, QStringLiteral("MSFlexGrid3"),
                           {120, 420, SlipsWidth - 120 - 45, PaneHeight - 420 - 45}, SlipColumns, screenFont);
    // Picture5 floats over the slips with its own close image, which sits at its right edge
    // (8400-330).
    Picture5 = overlayPanel(Picture4, QStringLiteral("Picture5"), {1500, 900, 8400, 4800});
    Label1[8] = label(Picture5, QStringLiteral("Label1(8)"), QStringLiteral("奖金名单列表"), {120, 90, 2000, 270});
    Image1 = closePicture(Picture5, QStringLiteral("Image1"), {8400 - 330, 30, 270, 270});
    MSFlexGrid4 =
        listGrid(Picture5, QStringLiteral("MSFlexGrid4"), {120, 420, 8160, 3750}, EmployeeColumns, screenFont);
    Command10 = button(Picture5, QStringLiteral("Command10"), QStringLiteral("导出"), {5500, 4275, 1200, 375});
    Command11 = button(Picture5, QStringLiteral("Command11"), QStringLiteral("关闭"), {6940, 4275, 1200, 375});
    // Picture6 covers all of Picture4 with the detailed list.
    Picture6 = overlayPanel(Picture4, QStringLiteral("Picture6"), {-10, -10, SlipsWidth, PaneHeight});
    Label1[9] = label(Picture6, QStringLiteral("Label1(9)"), QStringLiteral("奖金名单列表"), {120, 90, 2000, 270});
    Image2 = closePicture(Picture6, QStringLiteral("Image2"), {SlipsWidth - 270 - 45, 30, 270, 270});
    MSFlexGrid5 = listGrid(Picture6, QStringLiteral("MSFlexGrid5"), {120, 420, SlipsWidth - 120 - 45, PaneHeight - 885},
                           DetailedColumns, screenFont);
    Command14 = button(Picture6, QStringLiteral("Command14"), QStringLiteral("导出"),
                       {SlipsWidth - 3765, PaneHeight - 420, 1200, 375});
    Command13 = button(Picture6, QStringLiteral("Command13"), QStringLiteral("关闭"),
                       {SlipsWidth - 2325, PaneHeight - 420, 1200, 375});

    setCloseButton(Picture5, Command11);
    setCloseButton(Picture6, Command13);
    // The history mode's panes are one view over the screen, left by 返回.
    for (QWidget* pane :
         {static_cast<QWidget*>(Picture2), static_cast<QWidget*>(Picture3), static_cast<QWidget*>(Picture4)})
        setCloseButton(pane, Command9);
    for (int i = 0; i < 2; ++i)
        Command7[i]->setArrowType(Qt::DownArrow);
    // One caption stands over both dates: each box and its calendar
    // button is read by its own end of the range.
    Text3[0]->setAccessibleName(QStringLiteral("支付日期 从"));
    Text3[1]->setAccessibleName(QStringLiteral("支付日期 至"));
    Command7[0]->setAccessibleName(QStringLiteral("选择起始日期"));
    Command7[1]->setAccessibleName(QStringLiteral("选择截止日期"));
    // Each history list object keeps the records behind its grid's rows, and keyOf and chosen()
    // read from them.
    batches_.attach(MSFlexGrid2);
    slips_.attach(MSFlexGrid3);
    detailed_.attach(MSFlexGrid5);
    // Each history grid opens with one empty data row.
    batches_.setRows(2);
    slips_.setRows(2);
    detailed_.setRows(2);
    MSFlexGrid4->setRows(2);
}

void frm奖金财务处理::wire()
{
    QObject::connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    TreeView1->onNodeCheck = [this](const QString&, bool) { TreeView1_NodeCheck(); };
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // 退出 unloads the screen directly and has no handler of its own.
    QObject::connect(Command4, &QPushButton::clicked, this, [this] { Screens::unload(this); });
    QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    QObject::connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // A click, Enter, Space or F2 on a bank or card cell opens the editor
    // over it. It stands over the row it writes: a key moving to another row
    // hides it as a click elsewhere does, the edit being in the cell
    // already; Escape puts the cell and the row's card mark back.
    MSFlexGrid1->setActiveColumns({ColBank, ColCard});
    QObject::connect(MSFlexGrid1, &FlexGrid::cellActivated, this, [this] { MSFlexGrid1_Click(); });
    // With KeepEdit, a move to another row keeps the text already typed, because Text2_Change
    // writes each edit into the cell and the row as it is made.
    cardEditor_ = new CellEditor(MSFlexGrid1, Text2, CellEditor::RowLeft::KeepEdit);
    // The editor saves the row's cardMark when it opens and writes it back on Escape. This undoes
    // the false that Text2_Change sets.
    cardEditor_->keepAlso([this](int row) { return QVariant(rows_.at(row).cardMark); },
                          [this](int row, const QVariant& mark) {
                              if (BonusRow* r = rows_.find(row))
                                  r->cardMark = mark.toBool();
                          });
    QObject::connect(cardEditor_, &CellEditor::edited, this,
                     [this](int row, int col, const QString& text) { Text2_Change(row, col, text); });
    // Enter reaches Text2_KeyPress as code 13, the only key it acts on.
    QObject::connect(Text2, &QLineEdit::returnPressed, this, [this] { Text2_KeyPress(13); });
    for (int i = 0; i < 2; ++i)
        QObject::connect(Command7[i], &QToolButton::clicked, this, [this, i] { Command7_Click(i); });
    QObject::connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    QObject::connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    // Choosing a batch, by a click or a key, lists its slips.
    batches_.trackChosen([](const PaidBatch& b) { return QVariant(b.number); }, [this](int) { MSFlexGrid2_Click(); });
    // A slip chosen is highlighted; its 查看 (a click, Enter or Space) and
    // the slip itself (a double click, Enter elsewhere) show its employees.
    slips_.trackChosen([](const PaidSlip& s) { return QVariant(s.number); });
    MSFlexGrid3->setActiveColumns({ColView});
    QObject::connect(MSFlexGrid3, &FlexGrid::cellActivated, this, [this](int row) { MSFlexGrid3_Click(row); });
    QObject::connect(MSFlexGrid3, &FlexGrid::rowActivated, this, [this](int row) { MSFlexGrid3_DblClick(row); });
    QObject::connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    QObject::connect(Command11, &QPushButton::clicked, Picture5, &QWidget::hide);
    QObject::connect(Image1, &QToolButton::clicked, Picture5, &QWidget::hide);
    QObject::connect(Command13, &QPushButton::clicked, Picture6, &QWidget::hide);
    QObject::connect(Image2, &QToolButton::clicked, Picture6, &QWidget::hide);
    QObject::connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
}

// The ColCards column is kept at zero width. The handler defaults to the logged-in user, and both
// range boxes default to today.
void frm奖金财务处理::Form_Load()
{
    const QDate today = clock().date();
    MSFlexGrid1->setColWidth(ColCards, 0);
    DTPicker1->setDate(today);
    Text1->setText(Module1::LoginUserName);
    Combo1->setCurrentIndex(0);
    获取未支付奖金单();
    Text3[0]->setText(Shell::shortDate(today));
    Text3[1]->setText(Shell::shortDate(today));
}

void frm奖金财务处理::Form_Resize()
{
    resizeRules(this).apply();
}

// The pay-date, mode and handler controls are enabled and disabled together with 支付确认.
void frm奖金财务处理::setReady(bool ready)
{
    enableAll({Label1[2], Label1[3], Label1[4], Combo1, DTPicker1, Command3}, ready);
}

// Any change to the checked slips ends here, so that a list built from earlier checks can no
// longer be confirmed. Print and export stay as they were.
void frm奖金财务处理::partialReset()
{
    Text2->hide();
    rows_.clear();
    listSlips_.clear();
    setReady(false);
    Label2->clear();
}

// After a reload or a select-all there is no list at all, so print and export are disabled too.
void frm奖金财务处理::fullReset()
{
    partialReset();
    enableAll({Command5, Command6}, false);
}

void frm奖金财务处理::获取未支付奖金单()
{
    TreeView1->clearNodes();
    // A failed read leaves the tree empty after showing the error. The reset below still runs in
    // either case.
    try {
        std::vector<CheckTree::NewNode> slips;
        const QIcon folder = folderIcon();
        for (const UnpaidSlip& s : readUnpaidSlips())
            slips.push_back({QString(), s.key, s.text, folder});
        TreeView1->addNodes(slips);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    fullReset();
}

void frm奖金财务处理::Check1_Click()
{
    // fullReset runs whether or not setAllChecked reports node checks.
    const bool on = Check1->isChecked();
    TreeView1->setAllChecked(on);
    fullReset();
}

void frm奖金财务处理::TreeView1_NodeCheck()
{
    partialReset();
}

void frm奖金财务处理::Command1_Click()
{
    // The history panes are closed, so the payment list is visible.
    hideAll({Picture2, Picture4});
    QStringList slips;
    for (const QString& key : TreeView1->checkedKeys())
        slips << TreeView1->nodeText(key).section(QLatin1Char(' '), 0, 0);
    if (slips.isEmpty()) {
        MsgBox(QStringLiteral("没有选择任何奖金单，请选择奖金单"), vbOKOnly);
        return;
    }
    std::vector<BonusRow> rows;
    try {
        // Hourglass keeps the busy cursor for its scope, which covers only the read.
        Platform::Hourglass busy;
        rows = readPaymentList(slips);
    } catch (const Db::DbError& e) {
        // A failed read returns early and leaves the previous list and controls as they were.
        showDbError(e);
        return;
    }
    Text2->hide();
    MSFlexGrid1->hide();
    // The label adds the rows as they show, as the batch stores them.
    const MoneyTotal total = Db::shownSum(rows, [](const BonusRow& r) { return r.amount; });
    // The lambda paints the data rows from grid row 1 and then fits each column to the texts it
    // just set.
    rows_.setRows(std::move(rows), [this](FlexGrid& g, const std::vector<BonusRow>& listed) {
        const std::vector<QStringList> cells = Forms::rowTexts(PaymentColumns, listed);
        g.setRowTexts(1, cells);
        Forms::fitColumns(g, PaymentColumns, cells, font());
    });
    MSFlexGrid1->show();
    // These are the slips that Command3 pays, recorded together with the list built from them.
    listSlips_ = slips;
    // When the list is empty, the confirm button stays disabled and the label is cleared, but
    // print and export keep their earlier state.
    Command3->setEnabled(false);
    if (rows_.empty()) {
        Label2->clear();
        return;
    }
    setReady(true);
    enableAll({Command5, Command6}, true);
    Label2->setText(QStringLiteral("支付合计：") + total.text());
}

void frm奖金财务处理::MSFlexGrid1_Click()
{
    // A grid with one row has only its header, so there is nothing to edit.
    if (MSFlexGrid1->Rows() <= 1)
        return;
    const int col = MSFlexGrid1->Col();
    if (col == ColBank || col == ColCard)
        cardEditor_->open();
}

void frm奖金财务处理::Text2_Change(int row, int col, const QString& text)
{
    BonusRow* listed = rows_.find(row);
    if (!listed)
        return;
    // The edit goes to both the grid cell and the row record, so printing, export and confirmation
    // all see it.
    MSFlexGrid1->setTextMatrix(row, col, text);
    (col == ColBank ? listed->bank : listed->card) = text;
    // An edited row counts as unsaved. Command3 offers to store the cards of rows whose mark is
    // false.
    listed->cardMark = false;
}

void frm奖金财务处理::Text2_KeyPress(int keyAscii)
{
    if (keyAscii != 13 || !cardEditor_->isOpen())
        return;
    // Enter in the bank cell moves the editor to the same row's card cell, and Enter in the card
    // cell closes it.
    if (cardEditor_->col() == ColBank) {
        MSFlexGrid1->setCol(ColCard);
        cardEditor_->open();
    } else {
        cardEditor_->close();
    }
}

void frm奖金财务处理::Command3_Click()
{
    Text2->hide();
    // Card numbers are digits; blanks typed between them are taken out.
    for (int row = 1; row <= rows_.size(); ++row) {
        BonusRow& r = rows_.at(row);
        const QString digits = cardDigits(r.card);
        if (digits.isNull()) {
            MsgBox(badCard(r, row).message(), vbOKOnly | vbExclamation);
            return;
        }
        if (digits != r.card) {
            r.card = digits;
            // A cleaned card is painted back through the column's own cell function, so the grid
            // shows what will be paid.
            MSFlexGrid1->setTextMatrix(row, ColCard, PaymentColumns[ColCard].cell(r, row));
        }
    }
    BonusPayment p;
    p.mode = Combo1->currentText();
    // Only the bank-card mode requires a card on every row and asks about saving any unsaved
    // cards.
    if (Combo1->currentIndex() == 0) {
        for (const BonusRow& r : rows_)
            if (r.card.isEmpty()) {
                MsgBox(QStringLiteral("存在未设置银行卡的员工，请输入银行卡信息"), vbOKOnly);
                return;
            }
        const bool unsaved = std::any_of(rows_.begin(), rows_.end(), [](const BonusRow& r) { return !r.cardMark; });
        if (unsaved)
            p.saveCards = MsgBox(QStringLiteral("有员工的银行卡信息未保存，是否要保存这些银行卡信息，以便今后不必再"
                                                "输入？"),
                                 vbYesNo) == vbYes;
    }
    p.slips = listSlips_;
    p.rows = rows_.rows();
    p.payDate = DTPicker1->date();
    // A screen left open over midnight stamps the new day.
    p.today = clock().date();
    p.handler = Text1->text();
    try {
        // A failed reconnect stops the payment before anything is written.
        Connection::Reconnect();
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    BonusResult r;
    {
        Platform::Hourglass busy;
        r = confirmBonusPayment(p);
    }
    // Any result other than Done shows its message and leaves the list in place to be corrected.
    if (r.kind != BonusResult::Done) {
        MsgBox(r.message(), vbOKOnly | vbExclamation);
        return;
    }
    // A successful payment reloads the unpaid slips, and the fullReset inside clears the paid
    // list.
    获取未支付奖金单();
}

void frm奖金财务处理::Command5_Click()
{
    Text2->hide();
    Module1::PrintGrid(*MSFlexGrid1, 1, QStringLiteral("名册"), QString(), true, 1);
}

// The chosen path, as workbookPath gives it, becomes the starting path the next time. Cancelling
// returns empty and changes nothing.
QString frm奖金财务处理::chooseWorkbook()
{
    const QString chosen =
        Dialogs::saveFileName(this, QString(), QStringLiteral("Excel文件 (*.xlsx)"), CommonDialog1FileName, false);
    if (chosen.isEmpty())
        return QString();
    CommonDialog1FileName = frmToExcel::workbookPath(chosen);
    return CommonDialog1FileName;
}

void frm奖金财务处理::Command6_Click()
{
    Text2->hide();
    const QString path = chooseWorkbook();
    if (!path.isEmpty())
        导出清单(path);
}

void frm奖金财务处理::Command14_Click()
{
    const QString path = chooseWorkbook();
    if (!path.isEmpty())
        导出详细清单(path);
}

bool frm奖金财务处理::导出清单(const QString& filename)
{
    std::vector<QStringList> rows;
    // The sheet takes three columns per row, in grid order, through the same cell functions the
    // grid shows, so its texts match the screen.
    for (int n = 1; n <= rows_.size(); ++n) {
        const BonusRow& r = rows_.at(n);
        rows.push_back({PaymentColumns[ColName].cell(r, n), PaymentColumns[ColCard].cell(r, n),
                        PaymentColumns[ColAmount].cell(r, n)});
    }
    QString error;
    {
        Platform::Hourglass busy;
        error = writePaymentListSheet(rows, filename);
    }
    // Any non-empty error text means the file was not written. The message is shown and nothing is
    // opened.
    if (!error.isEmpty()) {
        MsgBox(QStringLiteral("输出到Execl失败: ") + error, vbInformation);
        return false;
    }
    Desktop::openWrittenFile(filename);
    return true;
}

bool frm奖金财务处理::导出详细清单(const QString& filename)
{
    // The header row, then the rows as numbered in the grid (one empty row
    // before the list is first filled).
    QStringList headers;
    for (const auto& col : DetailedColumns)
        headers << col.header.trimmed();
    std::vector<QStringList> rows{headers};
    if (!detailedFilled_)
        rows.push_back(QStringList(headers.size()));
    else
        for (int n = 1; n <= detailed_.size(); ++n)
            rows.push_back(Forms::cellTexts(DetailedColumns, detailed_.at(n), n));
    QString error;
    {
        Platform::Hourglass busy;
        error = writeDetailedListSheet(rows, filename);
    }
    if (!error.isEmpty()) {
        MsgBox(QStringLiteral("输出到Execl失败: ") + error, vbInformation);
        return false;
    }
    Desktop::openWrittenFile(filename);
    return true;
}

void frm奖金财务处理::Command2_Click()
{
    for (QWidget* w :
         {static_cast<QWidget*>(Picture2), static_cast<QWidget*>(Picture4), static_cast<QWidget*>(Picture3)}) {
        w->show();
        w->raise();
    }
    // While the history panes are up, the confirm button is hidden, so a payment can't be
    // confirmed from history.
    Command3->hide();
}

void frm奖金财务处理::Command9_Click()
{
    hideAll({Picture2, Picture4, Picture3});
    Command3->show();
}

void frm奖金财务处理::Command7_Click(int index)
{
    // The target records which box the next date click fills.
    MonthView1Target = index == 1 ? DateBox::To : DateBox::From;
    QCalendarWidget* calendar = MonthView1.get();
    const QDate d = parseShortDate(Text3[index]->text());
    if (d.isValid())
        calendar->setSelectedDate(d);
    const QRect bar = twipsRect(Picture3);
    const QRect b = twipsRect(Command7[index]);
    const int w = Platform::toTwips(calendar->width());
    const int h = Platform::toTwips(calendar->height());
    // The calendar's right edge lines up with the button's, and its bottom with the button's top,
    // in form coordinates from the bar's origin. For button 1 (x 4140, width 270) and a 3600-wide
    // calendar, x is 4410 - 3600 = 810.
    place(calendar, b.x() + bar.x() + b.width() - w, b.y() + bar.y() - h, w, h);
    // A second click on a button hides a calendar that is already showing.
    calendar->setVisible(!calendar->isVisibleTo(this));
    calendar->raise();
}

void frm奖金财务处理::MonthView1_DateClick(const QDate& day)
{
    Text3[MonthView1Target == DateBox::To ? 1 : 0]->setText(Shell::shortDate(day));
    MonthView1->hide();
}

void frm奖金财务处理::Command8_Click()
{
    const QDate from = parseShortDate(Text3[0]->text());
    const QDate to = parseShortDate(Text3[1]->text());
    // Both ends must parse as short dates, or nothing is read.
    if (!from.isValid() || !to.isValid()) {
        MsgBox(QStringLiteral("请输入正确的日期"), vbOKOnly);
        return;
    }
    try {
        fill(batches_, BatchColumns, readBonusBatches(from, to));
    } catch (const Db::DbError& e) {
        // The grid is shown again before the error message, so the screen does not stay blank.
        MSFlexGrid2->show();
        showDbError(e);
    }
}

void frm奖金财务处理::MSFlexGrid2_Click()
{
    const PaidBatch* chosen = batches_.chosen();
    if (!chosen)
        return;
    const QString batch = chosen->number;
    std::vector<PaidSlip> slips;
    try {
        slips = readBatchSlips(batch);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    fill(slips_, SlipColumns, std::move(slips));
    // Each data row's 查看 cell is drawn in ViewBlue, and row 0 is the header.
    for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
        MSFlexGrid3->setCellForeColor(r, ColView, ViewBlue);
}

void frm奖金财务处理::showSlipEmployees(int row)
{
    // A row with no slip key, such as the empty starting row, shows nothing.
    const QString slip = keyOf(slips_, row);
    if (slip.isEmpty())
        return;
    try {
        fill(MSFlexGrid4, EmployeeColumns, readSlipEmployees(slip));
    } catch (const Db::DbError& e) {
        MSFlexGrid4->show();
        showDbError(e);
        return;
    }
    Picture5->show();
    Picture5->raise();
}

void frm奖金财务处理::MSFlexGrid3_Click(int row)
{
    showSlipEmployees(row);
}

void frm奖金财务处理::MSFlexGrid3_DblClick(int row)
{
    showSlipEmployees(row);
}

void frm奖金财务处理::Command12_Click()
{
    // With no slips listed there is nothing to detail.
    if (MSFlexGrid3->Rows() <= 1)
        return;
    QStringList slips;
    // The detailed list covers every slip in the grid, not only the chosen one.
    for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
        slips << keyOf(slips_, r);
    try {
        fill(detailed_, DetailedColumns, readDetailedList(slips));
        // The flag is set only after a successful fill, so a failed read leaves the export on the
        // empty-row form.
        detailedFilled_ = true;
    } catch (const Db::DbError& e) {
        MSFlexGrid5->show();
        showDbError(e);
        return;
    }
    Picture6->show();
    Picture6->raise();
}
