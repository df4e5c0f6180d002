/*
 * Runs the stock-in screen for bill books. Choosing a management group loads its bill types into
 * the tree, kept in step with types_, and its valid tax machines into the entry and query combos,
 * and enables the main buttons. The query panel is built on first use and gathers its filters into
 * a BookQuery; listBooks then fills the grid through books_ using the static bookColumns table.
 * Choosing a book copies it into the entry panel and enables 确定 only for an untouched book whose
 * type and machine are offered. Widgets are placed in twips, and the resize rules stretch the grid
 * and entry panel before placeEntryPanel lays out the entry row again.
 */
#include "bills/stock/StockInScreen.h"
#include "shell/BookHandOffs.h"

#include "bills/settings/Readers.h"
#include "bills/stock/BillNumbers.h"
#include "bills/stock/Books.h"
#include "bills/stock/StockInScreenParts.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "reports/ExportScreen.h"
#include "shell/Formats.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"
#include "shell/WheelScroll.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace BillsStock;
using namespace BillsStock::StockInParts;
using namespace Forms;

namespace {

// Tax-controlled types are drawn in this colour in the type tree.
const QColor TaxTypeColour(0, 0, 255);

// The icon marks a type as tax-controlled or not.
QIcon typeIcon(bool taxControlled)
{
    return taxControlled ? Forms::folderIcon() : Forms::leafIcon();
}

// A column of the book list from the row's text, with the blanks after its
// header.
Forms::ListColumn<BookRow> bookColumn(const char* header, int blanks, int alignment, Forms::WidthRule width,
                                      std::function<QString(const BookRow&)> text)
{
    // The row-only text function is wrapped to fit the list's (row, index) signature; the index is
    // ignored.
    return {QString::fromUtf8(header), alignment, width, [text](const BookRow& b, int) { return text(b); }, blanks};
}

} // namespace

namespace BillsStock::StockInParts {

// fillRow and the selection range index cells by the column constants (ColNumber, ColView, ColId,
// GridCols), so this table's order goes together with them.
const Forms::ListColumns<BookRow>& bookColumns()
{
    using Forms::WidthRule;
    const WidthRule fitted = WidthRule::fitted();
    const WidthRule kept = WidthRule::kept();
    const WidthRule hidden = WidthRule::fixed(0);
    // The table is built once, on the first call. The first column numbers rows by their index, 查看
    // shows an ellipsis that opens the book, and the five trailing columns are hidden (width 0)
    // and carry the used flag as "True"/"False", the first and last numbers, the type code and the
    // id.
    static const Forms::ListColumns<BookRow> columns = {
        {QStringLiteral("序"), flexAlignLeftCenter, fitted, [](const BookRow&, int n) { return Forms::numberText(n); },
         2},
        bookColumn("票据类型", 19, flexAlignLeftCenter, fitted, [](const BookRow& b) { return b.typeName; }),
        bookColumn("票据本编号", 5, flexAlignLeftCenter, fitted, [](const BookRow& b) { return b.number; }),
        bookColumn("税控机编号", 6, flexAlignLeftCenter, fitted, [](const BookRow& b) { return b.machine; }),
        bookColumn("份数", 0, flexAlignRightCenter, fitted,
                   [](const BookRow& b) { return b.count ? b.count->text() : QString(); }),
        bookColumn("票据号码范围", 20, flexAlignLeftCenter, fitted,
                   [](const BookRow& b) { return b.first + QStringLiteral(" - ") + b.last; }),
        bookColumn("入库时间", 6, flexAlignLeftCenter, fitted,
                   [](const BookRow& b) { return Shell::shortDate(b.stockInDate); }),
        bookColumn("领用时间", 6, flexAlignLeftCenter, fitted,
                   [](const BookRow& b) { return Shell::isoDay(b.issueDay); }),
        bookColumn("核销时间", 6, flexAlignLeftCenter, fitted,
                   [](const BookRow& b) { return Shell::isoDay(b.lineWriteOffDate); }),
        bookColumn("税务注销时间", 0, flexAlignLeftCenter, fitted,
                   [](const BookRow& b) { return Shell::isoDay(b.taxCancelDate); }),
        bookColumn("查看", 0, flexAlignCenterCenter, kept, [](const BookRow&) { return QStringLiteral("…"); }),
        bookColumn("备注", 10, flexAlignLeftCenter, kept, [](const BookRow& b) { return b.remark; }),
        bookColumn("状态", 7, flexAlignCenterCenter, fitted, shownState),
        bookColumn("", 0, flexAlignLeftCenter, hidden,
                   [](const BookRow& b) { return b.used ? QStringLiteral("True") : QStringLiteral("False"); }),
        bookColumn("", 0, flexAlignLeftCenter, hidden, [](const BookRow& b) { return b.first; }),
        bookColumn("", 0, flexAlignLeftCenter, hidden, [](const BookRow& b) { return b.last; }),
        bookColumn("", 0, flexAlignLeftCenter, hidden, [](const BookRow& b) { return b.typeCode; }),
        bookColumn("", 0, flexAlignLeftCenter, hidden, [](const BookRow& b) { return QString::number(b.id); }),
    };
    // Every caller shares this one static table.
    return columns;
}

} // namespace BillsStock::StockInParts

// Positions and sizes are in twips. The screen font is used by the grid; the entry panel and the
// query panel use panelFont.
frm票据入库::frm票据入库()
{
    setObjectName(QStringLiteral("frm票据入库"));
    setWindowTitle(QStringLiteral("票据入库"));
    QFont screenFont(QStringLiteral("微软雅黑"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);
    QFont panelFont(QStringLiteral("宋体"));
    panelFont.setPointSizeF(9);

    const Qt::Alignment right = Qt::AlignRight;
    Label3 = label(this, "Label3", "票据管理组", {120, 90, 1000, 300}, right);
    Combo4 = comboBox(this, "Combo4", {1200, 90, 3000, 300});
    Command4 = button(this, "Command4", "退出", {13800, 60, 1000, 375});
    Label4 = label(this, "Label4", "票据类型", {120, 480, 1500, 270});
    TreeView1 = treeView(this, "TreeView1", {120, 780, 3000, 6600});
    Label5 = label(this, "Label5", "票据", {3240, 480, 1500, 270});
    MSFlexGrid1 = flexGrid(this, "MSFlexGrid1", {3240, 780, 11580, 4950}, screenFont);
    books_.attach(MSFlexGrid1, ColNumber);
    // The entry panel.
    Frame1 = panel(this, "Frame1", {3240, 5790, 11580, 1560}, PanelLook::Box);
    Frame1->setFont(panelFont);
    Label1[0] = label(Frame1, "Label1(0)", "票据本编号", {90, 150, 1000, 300}, right);
    Text1 = textBox(Frame1, "Text1", {1140, 150, 2100, 300});
    Check1 = checkBox(Frame1, "Check1", "自动生成编号", {3330, 150, 1500, 300}, true);
    Label1[1] = label(Frame1, "Label1(1)", "税控机", {4830, 150, 700, 300}, right);
    Combo2 = comboBox(Frame1, "Combo2", {5580, 150, 2400, 300});
    Label1[2] = label(Frame1, "Label1(2)", "每本份数", {8040, 150, 800, 300}, right);
    Text2 = textBox(Frame1, "Text2", {8880, 150, 700, 300});
    Label1[5] = label(Frame1, "Label1(5)", "入库时间", {9630, 150, 800, 300}, right);
    dtDate = datePicker(Frame1, "dtDate", {10470, 150, 1300, 300});
    Label1[3] = label(Frame1, "Label1(3)", "票据起始号码", {30, 570, 1060, 300}, right);
    Text3 = textBox(Frame1, "Text3", {1140, 570, 2100, 300});
    Label1[4] = label(Frame1, "Label1(4)", "终止号码", {3330, 570, 800, 300}, right);
    Text4 = textBox(Frame1, "Text4", {4170, 570, 2100, 300});
    Label1[6] = label(Frame1, "Label1(6)", "备注", {6330, 570, 500, 300}, right);
    Text5 = textBox(Frame1, "Text5", {6900, 570, 4590, 300});
    Command5 = button(Frame1, "Command5", "批量生成", {1140, 1020, 1100, 375});
    Command1 = button(Frame1, "Command1", "新增", {2340, 1020, 1100, 375});
    Command2 = button(Frame1, "Command2", "确定", {3540, 1020, 1100, 375});
    Command3 = button(Frame1, "Command3", "删除", {4740, 1020, 1100, 375});
    Command9 = button(Frame1, "Command9", "输出EXCEL", {5940, 1020, 1100, 375});
    Command7 = button(Frame1, "Command7", "票据查询", {7140, 1020, 1100, 375});
    StatusBar2 = new Shell::LoginStatusBar(this, "StatusBar2",
                                           {.panels = 9,
                                            .frame = Shell::PanelFrame::Sunken,
                                            .stretchPanel = 7,
                                            .clockPanel = 8,
                                            .clock = Shell::Clock::Running,
                                            .minimumWidth = 60,
                                            .stretchMinimumWidth = 200});
    place(StatusBar2, 0, 7440, 14900, 330);
    // The query panel is only built when first needed. The lambda captures panelFont by value
    // because the constructor's local is gone by then.
    Picture1.declare(this, QStringLiteral("Picture1"), Command7,
                     [this, panelFont] { return buildQueryPanel(panelFont); });

    // The count stays read-only until a book is chosen; MSFlexGrid1_Click makes it writable.
    Text2->setReadOnly(true);
    // All the action buttons wait for a group. Combo4_Click enables 新增, 批量生成, 票据查询 and 输出EXCEL;
    // choosing a book decides 确定 and 删除.
    enableAll({Command5, Command1, Command2, Command3, Command9, Command7}, false);
    setUpResizeRules();
    wire();
}

// Builds the query panel on first demand. Its machine list and dates come from state that
// Combo4_Click and Form_Load may already have set.
QFrame* frm票据入库::buildQueryPanel(const QFont& panelFont)
{
    const Qt::Alignment right = Qt::AlignRight;
    QFrame* p = overlayPanel(this, "Picture1", {4000, 1200, 6900, 4500});
    p->setFont(panelFont);
    Frame2 = groupBox(p, "Frame2", "票据查询条件", {90, 60, 6720, 2520});
    Check2[0] = checkBox(Frame2, "Check2(0)", "按入库时间", {120, 300, 1650, 300});
    Check2[1] = checkBox(Frame2, "Check2(1)", "按税控机", {120, 720, 1650, 300});
    Check2[2] = checkBox(Frame2, "Check2(2)", "按票据号码范围", {120, 1140, 1650, 300});
    Check2[3] = checkBox(Frame2, "Check2(3)", "按票据号码", {120, 1560, 1650, 300});
    Check2[4] = checkBox(Frame2, "Check2(4)", "按票据本状态", {120, 1980, 1650, 300});
    Label1[7] = label(Frame2, "Label1(7)", "入库时间", {1760, 300, 1000, 300}, right);
    DTPicker1 = datePicker(Frame2, "DTPicker1", {2820, 300, 1400, 300});
    Label1[8] = label(Frame2, "Label1(8)", "入库时间", {4260, 300, 850, 300}, right);
    DTPicker2 = datePicker(Frame2, "DTPicker2", {5160, 300, 1400, 300});
    Label1[9] = label(Frame2, "Label1(9)", "税控机", {1760, 720, 1000, 300}, right);
    Combo1 = comboBox(Frame2, "Combo1", {2820, 720, 3740, 300});
    Label1[10] = label(Frame2, "Label1(10)", "起始号码", {1760, 1140, 1000, 300}, right);
    Text6 = textBox(Frame2, "Text6", {2820, 1140, 1400, 300});
    Label1[11] = label(Frame2, "Label1(11)", "终止号码", {4260, 1140, 850, 300}, right);
    Text7 = textBox(Frame2, "Text7", {5160, 1140, 1400, 300});
    Label1[12] = label(Frame2, "Label1(12)", "票据号码", {1760, 1560, 1000, 300}, right);
    Text8 = textBox(Frame2, "Text8", {2820, 1560, 3740, 300});
    Label1[13] = label(Frame2, "Label1(13)", "票据本状态", {1760, 1980, 1000, 300}, right);
    Combo3 = comboBox(Frame2, "Combo3", {2820, 1980, 3740, 300});
    Frame3 = groupBox(p, "Frame3", "排序", {90, 2640, 6720, 900});
    Option1[0] = optionButton(Frame3, "Option1(0)", "按票据本编号", {120, 270, 2800, 300}, true);
    Option1[1] = optionButton(Frame3, "Option1(1)", "按入库时间", {3120, 270, 2800, 300});
    Option1[2] = optionButton(Frame3, "Option1(2)", "按领用时间", {120, 570, 2800, 300});
    Option1[3] = optionButton(Frame3, "Option1(3)", "按核销时间", {3120, 570, 2800, 300});
    Command6 = button(p, "Command6", "查询确定", {3600, 3900, 1300, 375});
    Command8 = button(p, "Command8", "关闭", {5100, 3900, 1300, 375});
    Label1[16] = label(p, "Label1(16)", queryCaption_, {120, 3600, 2800, 300});

    // No state is selected at first. If 按票据本状态 is checked with none picked, 票据本列表 sends an empty
    // state text, which lists nothing.
    Combo3->addItems({InStock, Issued, WrittenOff, TaxCancelled});
    Combo3->setCurrentIndex(-1);
    // The machines come from queryMachines_, so a panel built after a group was chosen still gets
    // that group's machines.
    Combo1->addItems(queryMachines_);
    Combo1->setCurrentIndex(-1);
    // loadDay_ is set in Form_Load; before that it is invalid and the pickers keep their own
    // dates.
    if (loadDay_.isValid()) {
        DTPicker1->setDate(loadDay_);
        DTPicker2->setDate(loadDay_);
    }
    setCloseButton(p, Command8);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    return p;
}

void frm票据入库::setUpResizeRules()
{
    // Each measure is applied only when it leaves a usable size; one that
    // does not keeps its old value and the next is still tried. The grid
    // leaves room for the entry panel (1560 high) and a gap of 60 above
    // and below it.
    auto& rules = Forms::resizeRules(this);
    rules.dockBottom(StatusBar2);
    rules.control(MSFlexGrid1).stretchRight(45).stretchDown(60 + 1560 + 60).eachWhenUsable();
    rules.control(Frame1).stretchRight(45).pinBottom(60).eachWhenUsable();
    rules.control(TreeView1).stretchDown(60).whenUsable();
    rules.control(Command4).pinRight(120).whenUsable();
    // The entry row is laid out again after the rules run, because placeEntryPanel reads the entry
    // panel's new width.
    rules.then([this] { placeEntryPanel(); });
}

void frm票据入库::wire()
{
    // Only a user's choice fires activated, so the programmatic resets in 获取管理人ID do not load a
    // group. Form_Load calls Combo4_Click itself for a single group.
    connect(Combo4, &QComboBox::activated, this, [this] { Combo4_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // A type empties the list: the keys only move through the tree until
    // Enter or Space chooses one.
    TreeView1->setKeysOnlyMove(true);
    TreeView1->onNodeClick = [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); };
    // A click or a key chooses a book: the entry panel shows it, 删除 acts
    // on it. A click, Enter or Space on 查看 opens it.
    books_.trackChosen([](const BookRow& b) { return QVariant(b.id); }, [this](int) { MSFlexGrid1_Click(); });
    // 删除 is enabled only while the chosen book satisfies untouched.
    books_.enableWhenChosen(Command3, untouched);
    // Only the 查看 column reacts to activation, and that opens the chosen book through 查询.
    MSFlexGrid1->setActiveColumns({ColView});
    connect(MSFlexGrid1, &FlexGrid::cellActivated, this, [this] { 查询(); });
    connect(MSFlexGrid1, &FlexGrid::lostFocus, this, [this] { MSFlexGrid1_LostFocus(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // The screen's event filter sees the count and both number boxes.
    for (QLineEdit* box : {Text2, Text3, Text4})
        box->installEventFilter(this);
}

void frm票据入库::Form_Load()
{
    // Every header is centred, and each column starts as wide as its header and blanks in the
    // grid's font.
    StatusBar2->showLogin();
    // Every header centred, each column starting as wide as its header and
    // blanks in the grid's font; the header row only.
    setHeaders(*MSFlexGrid1, bookColumns(), {.width = HeaderSetUp::Width::Measured, .padding = 90});
    headerRowOnly(*MSFlexGrid1, 1);
    dtDate->setDate(QDate::currentDate());
    // This day seeds both stock-in date pickers when the query panel is built later.
    loadDay_ = QDate::currentDate();
    try {
        // If the groups cannot be read, the error is shown and no group is chosen automatically.
        获取管理人ID();
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // With exactly one group it is chosen and loaded at once, since setting the index does not
    // fire activated.
    if (Combo4->count() == 1) {
        Combo4->setCurrentIndex(0);
        Combo4_Click();
    }
}

void frm票据入库::Form_Resize()
{
    Forms::resizeRules(this).apply();
}

// Right-aligns the date, its label, the count and its label from the panel's right edge, with a 90
// margin, 30 after each label and 55 after the count box. For example, with a panel width of 11580
// the date starts at 11580-1300-90=10190, its label at 9360, the count at 8605 and the count label
// at 7775. The machine combo at x 5580 then gets 7775-5580-55=2140.
void frm票据入库::placeEntryPanel()
{
    const int panelW = twipsRect(Frame1).width();
    // Inside the entry panel, from the right.
    auto move = [](QWidget* w, int leftTwips) {
        const QRect r = twipsRect(w);
        place(w, leftTwips, r.y(), r.width(), r.height());
    };
    const int dateLeft = panelW - twipsRect(dtDate).width() - 90;
    move(dtDate, dateLeft);
    const int label5Left = dateLeft - twipsRect(Label1[5]).width() - 30;
    move(Label1[5], label5Left);
    const int text2Left = label5Left - twipsRect(Text2).width() - 55;
    move(Text2, text2Left);
    const int label2Left = text2Left - twipsRect(Label1[2]).width() - 30;
    move(Label1[2], label2Left);
    const QRect combo = twipsRect(Combo2);
    // A non-positive width keeps the combo's old width.
    if (label2Left - combo.x() - 55 > 0)
        place(Combo2, combo.x(), combo.y(), label2Left - combo.x() - 55, combo.height());
    const QRect remark = twipsRect(Text5);
    // The remark box is stretched to 90 short of the panel's right edge; for example
    // 11580-6900-90=4590.
    if (panelW - remark.x() - 90 > 0)
        place(Text5, remark.x(), remark.y(), panelW - remark.x() - 90, remark.height());
}

void frm票据入库::获取管理人ID()
{
    // Only groups of the login post that carry the stock-in right are offered. Each item keeps the
    // group id as its data.
    const auto groups = BillsSettings::groupsOfPost(Module1::LoginPostCode, BillsSettings::Right::StockIn);
    Combo4->clear();
    for (const BillsSettings::ManagerGroup& g : groups)
        Combo4->addItem(g.name, g.id);
    // No group is current, so the user has to pick one.
    Combo4->setCurrentIndex(-1);
}

void frm票据入库::Combo4_Click()
{
    if (Combo4->currentIndex() < 0)
        return;
    groupId = Combo4->currentData().toInt();
    for (QPushButton* b : {Command1, Command5, Command7, Command9})
        b->setEnabled(true);
    try {
        // Both reads come before anything is cleared, so a failing read leaves the previous tree
        // and machine lists as they were.
        const auto billTypes = BillsSettings::groupBillTypes(groupId);
        const auto machines = BillsSettings::machinesValidOn(QDate::currentDate(), groupId);
        // types_ is rebuilt in step with the tree: top-level node i describes types_[i], and
        // chosenType and MSFlexGrid1_Click rely on that.
        types_.clear();
        TreeView1->clear();
        TreeView1->setCurrentItem(nullptr);
        for (const BillsSettings::BillType& t : billTypes) {
            auto* node = new QTreeWidgetItem(QStringList{t.code + QLatin1Char(' ') + t.name});
            node->setData(0, Qt::UserRole, QStringLiteral("P") + t.code);
            node->setIcon(0, typeIcon(t.taxControlled));
            TreeView1->addTopLevelItem(node);
            if (t.taxControlled) {
                node->setForeground(0, TaxTypeColour);
                // Each tax-controlled type becomes current in turn, so the last one listed ends up
                // current.
                TreeView1->setCurrentItem(node);
            }
            types_.push_back({t.code, t.name, t.taxControlled, t.count, t.faceValue});
        }
        Combo2->clear();
        // Index 0, "[无]", means no machine; chosenMachine returns an empty text for it.
        Combo2->addItem(QStringLiteral("[无]"));
        queryMachines_.clear();
        for (const BillsSettings::TaxMachine& m : machines) {
            // The text is the machine number, a space, then the department. Elsewhere the number
            // is read back as the part before the first space.
            const QString text =
                m.number + QLatin1Char(' ') + (m.deptName.isEmpty() ? QStringLiteral("无使用单位") : m.deptName);
            Combo2->addItem(text);
            queryMachines_.push_back(text);
        }
        // Combo1 exists only once the query panel has been built; until then only queryMachines_
        // is kept.
        if (Combo1) {
            Combo1->clear();
            Combo1->addItems(queryMachines_);
            Combo1->setCurrentIndex(-1);
        }
        Combo2->setCurrentIndex(0);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

int frm票据入库::chosenType() const
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    // A current node that is not selected counts as no type.
    if (!node || !node->isSelected())
        return -1;
    // The top-level index is also the index into types_.
    return TreeView1->indexOfTopLevelItem(node);
}

QString frm票据入库::chosenMachine() const
{
    if (Combo2->currentIndex() <= 0)
        return {};
    // The machine number is the text before the first space.
    return Combo2->currentText().section(QLatin1Char(' '), 0, 0);
}

// Centres the panel over the grid horizontally and in the window vertically. For example, with the
// grid at x 3240 and width 11580 and the panel 6900 wide, x = 3240 + (11580-6900)/2 = 5580.
void frm票据入库::Command7_Click()
{
    QFrame* p = Picture1.get();
    const QRect grid = twipsRect(MSFlexGrid1);
    const QRect panel = twipsRect(p);
    place(p, grid.x() + (grid.width() - panel.width()) / 2, (Platform::toTwips(height()) - panel.height()) / 2,
          panel.width(), panel.height());
    p->show();
    p->raise();
}

void frm票据入库::Command6_Click()
{
    票据本列表();
    // built() returns the panel only if it already exists, so closing never creates it.
    if (QFrame* p = Picture1.built())
        p->hide();
}

void frm票据入库::Command8_Click()
{
    if (QFrame* p = Picture1.built())
        p->hide();
}

void frm票据入库::票据本列表()
{
    const int type = chosenType();
    if (type < 0) {
        MsgBox(QStringLiteral("请选择票据类型！"));
        return;
    }
    BookQuery query;
    query.groupId = groupId;
    query.typeCode = types_[type].code;
    // The type name is the part of the node text after the first space, so "code name" gives
    // "name"; a name with further spaces keeps only its first word.
    query.typeName = TreeView1->currentItem()->text(0).section(QLatin1Char(' '), 1, 1);
    if (Check2[3]->isChecked()) {
        // A bill-number search with an empty number is refused with a message, and no query runs.
        if (Text8->text().isEmpty()) {
            MsgBox(QStringLiteral("请输入查询的票据编号"));
            return;
        }
        query.billNumber = Text8->text();
    } else {
        if (Check2[0]->isChecked())
            query.stockInDays = std::make_pair(DTPicker1->date(), DTPicker2->date());
        if (Check2[1]->isChecked()) {
            // A checked machine filter without a chosen machine returns silently and leaves the
            // list as it was.
            if (Combo1->currentIndex() < 0)
                return;
            query.machine = Combo1->currentText().section(QLatin1Char(' '), 0, 0);
        }
        if (Check2[2]->isChecked())
            query.range = std::make_pair(Text6->text(), Text7->text());
        if (Check2[4]->isChecked())
            query.state = Combo3->currentIndex() < 0 ? QString() : Combo3->currentText();
    }
    // The order buttons follow BookOrder's order: number, stock-in date, issue date, write-off
    // date.
    for (int i = 0; i < 4; ++i)
        if (Option1[i]->isChecked())
            query.order = static_cast<BookOrder>(i);

    // The hourglass stays on for the query and is suspended while the error dialog is shown.
    Platform::Hourglass wait;
    std::vector<BookRow> books;
    try {
        books = listBooks(query);
    } catch (const Db::DbError& e) {
        Platform::Hourglass::suspend normal;
        showDbError(e);
        return;
    }
    {
        // Redraw is off while the rows are filled and comes back when this block ends.
        FlexGrid::RedrawOff off(MSFlexGrid1);
        // A new list: no book is chosen until the user picks one.
        books_.forgetChosen();
        // One pass: each book's row goes into the grid as it is made.
        books_.setRows(std::move(books), [this](FlexGrid& g, const std::vector<BookRow>& listed) {
            Forms::appendListRows(g, bookColumns(), listed, font());
        });
    }
    // After a new list, adding, deleting and batch generation wait for a new choice, and the entry
    // panel is emptied.
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5})
        box->clear();
    Combo2->setCurrentIndex(-1);
}

// Rewrites one row's cells from books_ and widens the columns marked to widen. Column ColNumber is
// only measured here; the loop writes columns 1 onwards. It ends by selecting the row from
// ColNumber through ColId.
void frm票据入库::fillRow(int row)
{
    const Forms::ListColumns<BookRow>& columns = bookColumns();
    const QStringList cells = Forms::cellTexts(columns, books_.at(row), row);
    GridWidths::ColumnFitter widener(MSFlexGrid1, font());
    widener.fit(ColNumber, cells[ColNumber]);
    for (int c = 1; c < GridCols; ++c) {
        MSFlexGrid1->setTextMatrix(row, c, cells[c]);
        if (Forms::widens(columns[size_t(c)]))
            widener.fit(c, cells[c]);
    }
    widener.widen();
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(ColNumber);
    MSFlexGrid1->setRowSel(row);
    MSFlexGrid1->setColSel(ColId);
}

void frm票据入库::MSFlexGrid1_Click()
{
    // 确定 is disabled and the 新增 caption restored before the chosen book is read, so an empty
    // choice leaves them in that state.
    Command2->setEnabled(false);
    Command1->setText(QStringLiteral("新增"));
    const BookRow* chosen = books_.chosen();
    if (!chosen)
        return;
    const BookRow& b = *chosen;
    Text1->setText(b.number);
    // The number cannot be edited, because the edit is addressed to this book's number.
    Text1->setReadOnly(true);

    // The book's type and machine; a book whose type or machine is not
    // offered can be deleted but not edited.
    bool editable = false;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        // The bound on types_ keeps the loop within the types when the tree holds more nodes than
        // types_.
        if (i < static_cast<int>(types_.size()) && types_[i].code == b.typeCode) {
            QTreeWidgetItem* node = TreeView1->topLevelItem(i);
            TreeView1->setCurrentItem(node);
            if (!types_[i].taxControlled) {
                Combo2->setCurrentIndex(0);
                Combo2->setEnabled(false);
                editable = true;
            } else {
                Combo2->setEnabled(true);
                // Items from index 1 are compared by machine number, skipping "[无]". If none
                // matches, the book stays not editable.
                for (int m = 1; m < Combo2->count(); ++m)
                    if (Combo2->itemText(m).section(QLatin1Char(' '), 0, 0) == b.machine) {
                        Combo2->setCurrentIndex(m);
                        editable = true;
                        break;
                    }
            }
            break;
        }
    }
    // A count that is not stored leaves the count box empty.
    Text2->setText(b.count ? b.count->text() : QString());
    Text2->setReadOnly(false);
    Text3->setText(b.first);
    Text4->setText(b.last);
    dtDate->setDate(b.stockInDate.isValid() ? b.stockInDate : QDate::currentDate());
    Text5->setText(b.remark);
    StatusBar2->setPanelText(1, shownState(b));

    // 确定 needs both an untouched book and a type and machine on offer.
    Command2->setEnabled(untouched(b) && editable);

    // The wheel hook is installed once while the grid has focus and removed in
    // MSFlexGrid1_LostFocus; the target grid is set on every click.
    if (!wheelHooked_) {
        WYGL1::HookWheel(MSFlexGrid1->hWnd());
        wheelHooked_ = true;
    }
    WYGL1::WheelGrid = MSFlexGrid1;
}

void frm票据入库::查询()
{
    const BookRow* b = books_.chosen();
    // Nothing opens without a chosen book that has a number.
    if (!b || b->number.isEmpty())
        return;
    Shell::openBookViewer(b->number);
}

void frm票据入库::MSFlexGrid1_LostFocus()
{
    if (wheelHooked_) {
        WYGL1::UnhookWheel(MSFlexGrid1->hWnd());
        wheelHooked_ = false;
    }
}

void frm票据入库::Command9_Click()
{
    frmToExcel* dialog = Screens::load<frmToExcel>();
    // Tag is cleared before Config hands over the grid and the 票据清单 titles.
    dialog->Tag = QString();
    dialog->Config(MSFlexGrid1, QStringLiteral("票据清单"), QStringLiteral("票据清单"));
    Screens::show<frmToExcel>();
}

void frm票据入库::Command5_Click()
{
    // Batch generation is opened for the current group id.
    Shell::openBatchGeneration(groupId);
}

void frm票据入库::Command4_Click()
{
    Screens::unload(this);
}
