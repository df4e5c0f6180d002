/*
 * The write-off screen for a department's issued bill books. The constructor lays out widgets in
 * twips; the department tree and the prefix panel are built lazily on first use. Choosing a group
 * fills the types and departments, and taking a department refreshes the book list, clears the
 * ticks and proposes a record number. A TickList keeps the total boxes in step with the ticked
 * rows. Confirming saves the ticked books and drops their rows, printing draws the ticked rows on
 * a sheet, and 核销记录查询 opens the records screen. State shared by the handlers: 管理人ID, 部门代号,
 * prefix_, Text8Tag, books_ and ticks_.
 */
#include "bills/writeoff/WriteOffScreen.h"

#include "bills/settings/Readers.h"
#include "bills/writeoff/Ticks.h"
#include "bills/writeoff/WriteOff.h"
#include "bills/writeoff/WriteOffRecordsScreen.h"
#include "bills/writeoff/WriteOffSheet.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/FigureBox.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/db/MoneyRounding.h"
#include "platform/draw/Printer.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "platform/grid/TickColumn.h"
#include "shell/BookHandOffs.h"
#include "shell/Connection.h"
#include "shell/GroupTree.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Forms;
using namespace WriteOff;

namespace {

// The book list's columns; the last holds the issue line's ID, hidden.
enum Col {
    ColNumber,
    ColTick,
    ColBook,
    ColType,
    ColIssued,
    ColFirst,
    ColLast,
    ColCount,
    ColWritten,
    ColVoided,
    ColUnused,
    ColWrittenAmount,
    ColUnpaid,
    ColUnpaidAmount,
    ColWrittenOff,
    ColView,
    // Hidden: Form_Load sets its width to 0, and the list fill widens only columns before ColView,
    // so it stays hidden.
    ColId,
    // The column count, 17; setCols uses it, and bookColumns must list exactly this many entries
    // in this order.
    GridCols
};

// Painted behind a non-zero 未用数 cell, with white text, when the list is filled.
const QColor UnusedBack(43, 141, 201);

// The prefix panel stands 120 twips from the screen's right edge.
void pinPrefixPanel(QWidget* screen, QWidget* panel)
{
    // Only x changes: screen width in twips, less the panel width, less 120. A 15000-twip screen
    // and a 3180-twip panel give a left of 11700.
    const QRect r = twipsRect(panel);
    place(panel, Platform::toTwips(screen->width()) - r.width() - 120, r.y(), r.width(), r.height());
}

// Plain decimal text for count cells and the row number.
QString count(int n)
{
    return QString::number(n);
}

// Widths: the format string's, then widened to the fill's texts.
const Forms::ListColumns<IssuedBook>& bookColumns()
{
    using B = const IssuedBook&;
    constexpr int Left = flexAlignLeftCenter;
    constexpr int Right = flexAlignRightCenter;
    // Each column starts kept; the list fill then widens the columns before ColView to their
    // texts.
    const auto kept = Forms::WidthRule::kept();
    // Built once on first call. Positions must match Col, since headers, cell texts and the print
    // sheet's captions are all read by index.
    static const Forms::ListColumns<IssuedBook> columns = {
        {QStringLiteral("序  "), flexAlignGeneral, kept, [](B, int n) { return count(n); }},
        {QStringLiteral("选择"), flexAlignCenterCenter, kept, [](B, int) { return QString(); }},
        {QStringLiteral("票据本（箱）编号"), Left, kept, [](B b, int) { return b.book; }},
        {QStringLiteral("票据类型"), Left, kept, [](B b, int) { return b.typeName; }},
        {QStringLiteral("领用日期"), Left, kept, [](B b, int) { return b.issued; }},
        {QStringLiteral("票据起始号码"), Left, kept, [](B b, int) { return b.first; }},
        {QStringLiteral("票据终止号码"), Left, kept, [](B b, int) { return b.last; }},
        {QStringLiteral("份数"), Right, kept, [](B b, int) { return b.count.text(); }},
        {QStringLiteral("已开票数"), Right, kept, [](B b, int) { return count(b.written); }},
        {QStringLiteral("作废数"), Right, kept, [](B b, int) { return count(b.voided); }},
        {QStringLiteral("未用数"), Right, kept, [](B b, int) { return count(b.unused); }},
        {QStringLiteral("开票金额合计"), Right, kept, [](B b, int) { return b.writtenAmount.text(2); }},
        {QStringLiteral("未收款数"), Right, kept, [](B b, int) { return count(b.unpaid); }},
        {QStringLiteral("未收款金额合计"), Right, kept, [](B b, int) { return b.unpaidAmount.text(2); }},
        {QStringLiteral("核销数"), Right, kept, [](B b, int) { return count(b.writtenOff); }},
        {QStringLiteral("查看"), flexAlignCenterCenter, kept, [](B, int) { return QStringLiteral("…"); }},
        {QString(), flexAlignGeneral, kept, [](B b, int) { return QString::number(b.lineId); }},
    };
    return columns;
}

} // namespace

frm票据核销::frm票据核销()
{
    setObjectName(QStringLiteral("frm票据核销"));
    setWindowTitle(QStringLiteral("票据核销"));
    // The same font is passed to the book grid below.
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);

    // caption() fills Label1 in call order: 0 to 2 here, 3 to 12 in makeConfirmation. Label1 holds
    // 13, so each added caption needs a larger array.
    caption(this, QStringLiteral("票据管理组"), {60, 90, 1000, 300});
    Combo3 = comboBox(this, QStringLiteral("Combo3"), {1110, 90, 2400, 300});
    caption(this, QStringLiteral("部门"), {3570, 90, 500, 300});
    Text10 = textBox(this, QStringLiteral("Text10"), {4110, 90, 2700, 300});
    Command6 = button(this, QStringLiteral("Command6"), QStringLiteral("▼"), {6810, 90, 300, 300});
    Command6->setAccessibleName(QStringLiteral("选择部门"));
    // The lambda runs when the tree is first needed. It fills from departments_ as read then,
    // which is empty before a group is chosen.
    TreeView1.declare(this, QStringLiteral("TreeView1"), Text10, [this] {
        Forms::TreeView* tree = treeView(this, QString(), {4110, 390, 3000, 3000});
        setTabOrder(Command6, tree);
        // A double-click takes a department and a click only marks it; the
        // keys move in the tree, Enter or Space take the node, Escape closes
        // it.
        tree->setDropDown(true, TreeView::TakenBy::DoubleClick);
        // TreeView1_DblClick returns unless the current node is selected, so this handler checks
        // the node itself.
        tree->onNodeClick = [this](QTreeWidgetItem*) { TreeView1_DblClick(); };
        DeptTree::fillGroupDepartments(tree, departments_);
        return tree;
    });
    caption(this, QStringLiteral("票据类型"), {7230, 90, 900, 300});
    Combo1 = comboBox(this, QStringLiteral("Combo1"), {8190, 90, 2100, 300});
    Check4 = checkBox(this, QStringLiteral("Check4"), QStringLiteral("已使用完"), {10410, 90, 1100, 300}, true);
    Check5 = checkBox(this, QStringLiteral("Check5"), QStringLiteral("全选"), {11550, 90, 800, 300});
    Command5 = button(this, QStringLiteral("Command5"), QStringLiteral("编辑字"), {13650, 60, 1000, 360});
    Picture1.declare(this, QStringLiteral("Picture1"), Command5, [this] {
        QFrame* p = panel(this, QStringLiteral("Picture1"), {11490, 30, 3180, 420}, PanelLook::Box, true);
        Text9 = textBox(p, QStringLiteral("Text9"), {60, 45, 1980, 300});
        // The panel holds no caption: the box is the record number's prefix.
        Text9->setAccessibleName(QStringLiteral("核销记录编号字"));
        // The box starts with the current prefix_, and textChanged keeps prefix_ equal to its text
        // from then on.
        Text9->setText(prefix_);
        connect(Text9, &QLineEdit::textChanged, this, [this](const QString& t) { prefix_ = t; });
        Command7 = button(p, QStringLiteral("Command7"), QStringLiteral("确定"), {2100, 30, 1000, 360});
        connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
        // A panel shown over the list with no close button of its own.
        Forms::setCloseButton(p, nullptr);
        // Tabbed to after 编辑字, where it stood when made with the screen.
        setTabOrder(Command5, Text9);
        setTabOrder(Text9, Command7);
        // Placed when built; wire's rule re-pins it on each resize, but only once it exists.
        pinPrefixPanel(this, p);
        return p;
    });
    Shape1 = panel(this, QStringLiteral("Shape1"), {0, 480, 15000, 300});
    // The band's colours are set before its caption exists, so the caption
    // takes the band's style as it is made.
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background-color: #4a6ea9; }"));
    label(Shape1, QString(), QStringLiteral("领用的票据（本）"), {120, 0, 3000, 300})
        ->setStyleSheet(QStringLiteral("color: white;"));
    MSFlexGrid1 = flexGrid(this, QStringLiteral("MSFlexGrid1"), {60, 810, 14850, 4500}, screenFont);
    // Its caption stands on the band above, which a screen reader does not link.
    MSFlexGrid1->setAccessibleName(QStringLiteral("领用的票据（本）"));

    // Must run before ticks_ is made, since the TickList takes the Text1 to Text7 boxes it
    // creates.
    makeConfirmation();

    Picture2 = panel(this, QStringLiteral("Picture2"), {0, 6840, 15000, 540});
    Command1 = button(Picture2, QStringLiteral("Command1"), QStringLiteral("打印核销处理单"), {0, 60, 1600, 420});
    Command2 = button(Picture2, QStringLiteral("Command2"), QStringLiteral("核销处理确认"), {0, 60, 1600, 420});
    Command3 = button(Picture2, QStringLiteral("Command3"), QStringLiteral("核销记录查询"), {0, 60, 1600, 420});
    Command4 = button(Picture2, QStringLiteral("Command4"), QStringLiteral("退出"), {0, 60, 1600, 420});
    StatusBar2 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar2"), Shell::ClockStatusBar);
    place(StatusBar2, 0, 7380, 15000, 330);

    // The department is set only by taking a tree node.
    Text10->setReadOnly(true);
    books_.attach(MSFlexGrid1, ColNumber);
    // The totals sum the counts, and the amounts as the list shows them.
    auto figure = [this](int IssuedBook::*field) {
        return [this, field](int row) { return StoredMoney(Money::fromInt(books_.at(row).*field)); };
    };
    auto amount = [this](StoredMoney IssuedBook::*field) {
        return [this, field](int row) { return Db::roundedToCents(books_.at(row).*field); };
    };
    // Text1 is the 核销数量 box; each Sum ties a total box to a per-row figure.
    ticks_ = std::make_unique<TickList>(MSFlexGrid1, ColTick, Text1,
                                        std::vector<TickList::Sum>{{Text2, false, figure(&IssuedBook::written)},
                                                                   {Text3, false, figure(&IssuedBook::voided)},
                                                                   {Text4, false, figure(&IssuedBook::unused)},
                                                                   {Text5, false, figure(&IssuedBook::unpaid)},
                                                                   {Text6, true, amount(&IssuedBook::writtenAmount)},
                                                                   {Text7, true, amount(&IssuedBook::unpaidAmount)}},
                                        ColView, true);
    // Last, since wire connects to ticks_, which exists only from here.
    wire();
}

// The next caption of the Label1 array, right-aligned.
void frm票据核销::caption(QWidget* parent, const QString& text, const QRect& twips)
{
    // The object name carries the index, as in "Label1(3)".
    Label1[nextLabel_] = label(parent, QStringLiteral("Label1(%1)").arg(nextLabel_), text, twips, Qt::AlignRight);
    ++nextLabel_;
}

// The frame under the list: the date, the totals of the ticked books, the
// choices and the record number.
void frm票据核销::makeConfirmation()
{
    Frame1 = panel(this, QStringLiteral("Frame1"), {300, 5400, 14400, 1380}, PanelLook::Box);
    caption(Frame1, QStringLiteral("核销日期"), {60, 120, 900, 300});
    DTPicker1 = datePicker(Frame1, QStringLiteral("DTPicker1"), {1020, 120, 1500, 300});
    // Each entry puts a caption at (left, top) and a 1200-wide box 1380 twips to its right;
    // Text2's box sits at 6480.
    const struct {
        QLineEdit** box;
        const char* name;
        const char* caption;
        int left, top;
    } totals[] = {
        {&Text1, "Text1", "核销数量", 2580, 120},       {&Text2, "Text2", "开票数量合计", 5100, 120},
        {&Text3, "Text3", "作废数量合计", 7860, 120},   {&Text4, "Text4", "未用数量合计", 10620, 120},
        {&Text5, "Text5", "未收款数量合计", 2580, 540}, {&Text6, "Text6", "开票金额合计", 5100, 540},
        {&Text7, "Text7", "未收款金额合计", 7860, 540},
    };
    for (const auto& t : totals) {
        caption(Frame1, QString::fromUtf8(t.caption), {t.left, t.top, 1320, 300});
        *t.box = textBox(Frame1, QString::fromUtf8(t.name), {t.left + 1380, t.top, 1200, 300});
        (*t.box)->setReadOnly(true);
        (*t.box)->setAlignment(Qt::AlignRight);
        showWholeFigures(*t.box);
    }
    Check1 = checkBox(Frame1, QStringLiteral("Check1"), QStringLiteral("剩余票据做作废处理"), {10620, 540, 2200, 300});
    Check2 =
        checkBox(Frame1, QStringLiteral("Check2"), QStringLiteral("未收款票据做作废处理"), {12000, 960, 2300, 300});
    caption(Frame1, QStringLiteral("核销原因"), {60, 960, 900, 300});
    Combo2 = comboBox(Frame1, QStringLiteral("Combo2"), {1020, 960, 2700, 300});
    caption(Frame1, QStringLiteral("核销记录编号"), {3840, 960, 1200, 300});
    Text8 = textBox(Frame1, QStringLiteral("Text8"), {5100, 960, 2000, 300});
    Check3 = checkBox(Frame1, QStringLiteral("Check3"), QStringLiteral("做归还处理"), {7260, 960, 1500, 300}, true);
    for (QCheckBox* c : {Check1, Check2})
        c->setStyleSheet(QStringLiteral("color: blue;"));
    // Editable, so a reason outside the four can be typed; the confirmation takes the current
    // text.
    Combo2->setEditable(true);
    Combo2->addItems(
        {QStringLiteral("已用完"), QStringLiteral("不再使用归还"), QStringLiteral("审计"), QStringLiteral("部门撤销")});
    Combo2->setCurrentIndex(0);
}

void frm票据核销::wire()
{
    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar2);
    rules.dockBottom(Picture2);
    rules.control(Frame1).pinBottom().centreAcross();
    rules.control(MSFlexGrid1).stretchRight(45).stretchDown(30, Frame1).whenUsable();
    // Picture2_Resize reads Frame1's rectangle, so it is queued after Frame1's rule.
    rules.then([this] { Picture2_Resize(); });
    rules.control(Shape1).fullWidth();
    rules.control(Command5).pinRight(120);
    rules.then([this] {
        // The prefix panel is re-pinned only if it has been built.
        if (QFrame* p = Picture1.built())
            pinPrefixPanel(this, p);
    });

    // activated fires only on a user's choice, so the setCurrentIndex calls in 获取管理人ID and
    // Combo3_Click do not run these handlers.
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
    connect(Check5, &QCheckBox::clicked, this, [this] { Check5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // A click on a book's cells before 查看, or Space on any, ticks it; a
    // click or Enter on 查看 opens the book.
    MSFlexGrid1->setTickColumns(columnsBefore(ColView));
    MSFlexGrid1->setActiveColumns({ColView});
    // A click with Shift, Ctrl or Alt ticks a range instead (the list's own).
    connect(ticks_->clicks(), &Forms::TickClicks::activated, this,
            [this](int row, int col) { MSFlexGrid1_Click(row, col); });
}

frm票据核销::~frm票据核销() = default;

void frm票据核销::Form_Load()
{
    StatusBar2->showLogin();
    try {
        // A read failure is shown, but the load goes on with an empty group list.
        获取管理人ID();
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    DTPicker1->setDate(QDate::currentDate());
    MSFlexGrid1->setCols(GridCols);
    MSFlexGrid1->setFixedRows(1);
    Forms::setHeaders(*MSFlexGrid1, bookColumns(), {.centred = false});
    // Fixed columns keep 序, 选择, the book number and type in view when scrolling sideways.
    MSFlexGrid1->setFixedCols(4);
    MSFlexGrid1->setColWidth(ColId, 0);
    // Header row only, until a department is taken.
    MSFlexGrid1->setRows(1);
}

// The bottom buttons follow the centred frame: three from 2000 twips into
// it, 退出 at its right edge.
void frm票据核销::Picture2_Resize()
{
    const QRect frame = twipsRect(Frame1);
    // Example: a 16000-twip screen and the 14400-twip frame give 800. Buttons land at 2800, 4460
    // and 6120, and 退出 at 13600. A screen narrower than the frame gives 0.
    const int frameLeft = std::max(0, (Platform::toTwips(width()) - frame.width()) / 2);
    int left = frameLeft + 2000;
    for (QPushButton* b : {Command1, Command2, Command3}) {
        const QRect r = twipsRect(b);
        place(b, left, r.y(), r.width(), r.height());
        left += r.width() + 60;
    }
    const QRect exit = twipsRect(Command4);
    place(Command4, frameLeft + frame.width() - exit.width(), exit.y(), exit.width(), exit.height());
}

void frm票据核销::获取管理人ID()
{
    Combo3->clear();
    // Only groups where the login post holds the write-off right.
    for (const auto& g : BillsSettings::groupsOfPost(Module1::LoginPostCode, BillsSettings::Right::WriteOff))
        Combo3->addItem(g.name, g.id);
    // No group is chosen until the user picks one.
    Combo3->setCurrentIndex(-1);
}

void frm票据核销::Combo3_Click()
{
    try {
        Combo1->clear();
        // Index 0, 全部, filters no type (see 刷新票据本列表).
        Combo1->addItem(QStringLiteral("全部"));
        for (const auto& t : BillsSettings::billTypesOfPost(Module1::LoginPostCode, BillsSettings::Right::WriteOff))
            Combo1->addItem(t.name);
        Combo1->setCurrentIndex(0);
        Combo1_Click();
        管理人ID = Combo3->currentData().toInt();
        获取管理部门();
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm票据核销::获取管理部门()
{
    departments_ = BillsSettings::groupDepartments(管理人ID);
    // An unbuilt tree fills from departments_ when it is first made.
    if (Forms::TreeView* tree = TreeView1.built())
        DeptTree::fillGroupDepartments(tree, departments_);
}

void frm票据核销::Combo1_Click()
{
    // (A tree not made yet has no node taken.)
    const Forms::TreeView* tree = TreeView1.built();
    const QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
    // Re-takes the chosen department, so the list refreshes under the new type or 已使用完 setting;
    // nothing happens before a department is taken.
    if (node && node->isSelected())
        TreeView1_DblClick();
}

void frm票据核销::Check4_Click()
{
    Combo1_Click();
}

void frm票据核销::Command6_Click()
{
    // get() builds the tree on first use; a second click hides it.
    Forms::TreeView* tree = TreeView1.get();
    if (tree->isVisible()) {
        tree->hide();
        return;
    }
    // Down to the list's bottom edge, in front, with the focus for the keys.
    const QRect at = twipsRect(tree);
    const QRect grid = twipsRect(MSFlexGrid1);
    // With the tree at 390 and the grid's bottom at 5310, h is 4920; a height of zero or less
    // keeps the tree's own height.
    const int h = grid.y() + grid.height() - at.y();
    if (h > 0)
        place(tree, at.x(), at.y(), at.width(), h);
    tree->popUp();
}

void frm票据核销::TreeView1_DblClick()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || !node->isSelected())
        return;
    Text10->setText(node->text(0));
    部门代号 = DeptTree::departmentOf(node);
    刷新票据本列表();
    TreeView1->hide();
}

void frm票据核销::刷新票据本列表()
{
    BookFilter filter;
    filter.deptCode = 部门代号;
    // Empty when 全部 is chosen.
    filter.typeName = Combo1->currentIndex() > 0 ? Combo1->currentText() : QString();
    filter.usedUpOnly = Check4->isChecked();
    std::vector<IssuedBook> books;
    try {
        // If the read fails, the error is shown and the list is left as it was.
        Connection::Reconnect(0);
        Platform::Hourglass wait;
        books = issuedBooks(filter);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    {
        // Redraw is off only within this block, so the grid repaints once after the fill.
        FlexGrid::RedrawOff off(MSFlexGrid1);
        // The new rows start unticked, so 全选 is cleared to match.
        Check5->setChecked(false);
        books_.setRows(std::move(books), [this](FlexGrid& g, const std::vector<IssuedBook>& listed) {
            std::vector<QStringList> rows;
            rows.reserve(listed.size());
            GridWidths::ColumnFitter widen(&g, font());
            for (size_t i = 0; i < listed.size(); ++i) {
                QStringList r = Forms::cellTexts(bookColumns(), listed[i], int(i) + 1);
                // Columns from 查看 on are not widened, which keeps ColId at width 0.
                for (int c = 0; c < ColView; ++c)
                    widen.fit(c, r[c]);
                rows.push_back(std::move(r));
            }
            // Rows start at 1, under the header.
            if (!rows.empty())
                g.setRowTexts(1, rows);
            for (size_t i = 0; i < listed.size(); ++i)
                if (listed[i].unused != 0) {
                    g.setCellBackColor(static_cast<int>(i) + 1, ColUnused, UnusedBack);
                    g.setCellForeColor(static_cast<int>(i) + 1, ColUnused, Qt::white);
                }
            widen.widen();
        });
    }
    // The ticks are reset after the rows change, then a fresh number is proposed for the new list.
    ticks_->reset();
    propose();
}

void frm票据核销::propose()
{
    try {
        const std::optional<Proposal> p = proposeNumber(QStringLiteral("票据核销记录"), QStringLiteral("核销日期"));
        // No earlier record: the number is the current prefix plus 00001, serial 1; a prefix of HX
        // gives HX00001.
        if (!p) {
            Text8->setText(prefix_ + QStringLiteral("00001"));
            Text8Tag = QStringLiteral("1");
            return;
        }
        Text8->setText(p->number());
        Text8Tag = QString::number(p->serial);
        prefix_ = p->prefix;
        // Text9 exists only once the prefix panel is built.
        if (Text9)
            Text9->setText(prefix_);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm票据核销::查询(int row)
{
    // Null for rows with no kept book, such as the header.
    const IssuedBook* b = books_.find(row);
    if (!b || b->book.isEmpty())
        return;
    const QString book = b->book;
    Shell::openBookViewer(book);
}

void frm票据核销::MSFlexGrid1_Click(int row, int col)
{
    // The TickList handles the click first; only a click it does not take on 查看 opens the viewer.
    if (ticks_->activated(row, col))
        return;
    if (col == ColView)
        查询(row);
}

void frm票据核销::Check5_Click()
{
    ticks_->setAll(Check5->isChecked());
}

void frm票据核销::Command5_Click()
{
    QFrame* p = Picture1.get();
    p->show();
    p->raise();
    Text9->setFocus();
    Text9->selectAll();
}

void frm票据核销::Command7_Click()
{
    // Rebuilds the number with the edited prefix and the unchanged serial.
    Text8->setText(recordNumber(prefix_, Text8Tag.toLongLong()));
    if (QFrame* p = Picture1.built())
        p->hide();
}

std::vector<TickedBook> frm票据核销::tickedBooks(std::vector<int>* rows) const
{
    std::vector<TickedBook> ticked;
    // Row 0 is the header, so books run from 1.
    for (int r = 1; r <= books_.size(); ++r) {
        if (!ticks_->isTicked(r))
            continue;
        const IssuedBook& b = books_.at(r);
        // Takes the stored figures, not the cent-rounded texts the grid shows.
        ticked.push_back({b.lineId, b.book, b.count, b.written, b.voided, b.unused, b.writtenAmount, b.unpaid,
                          b.unpaidAmount, b.writtenOff});
        if (rows)
            rows->push_back(r);
    }
    return ticked;
}

void frm票据核销::Command2_Click()
{
    std::vector<int> rows;
    std::vector<TickedBook> books = tickedBooks(&rows);
    // Nothing ticked: no message, nothing saved.
    if (books.empty())
        return;
    if (Check1->isChecked() && MsgBox(QStringLiteral("是否确认剩余票据做作废处理？"), vbYesNo + vbExclamation) != vbYes)
        return;
    if (Check2->isChecked()) {
        if (MsgBox(QStringLiteral("是否确认未收款票据做作废处理？"), vbYesNo + vbExclamation) != vbYes)
            return;
    } else if (const int i = firstUnpaid(books); i >= 0) {
        FlexGrid* g = MSFlexGrid1;
        g->setRow(rows[i]);
        g->setCol(0);
        g->setRowSel(rows[i]);
        g->setColSel(g->Cols() - 1);
        MsgBox(QStringLiteral("存在未收款的预开票据，不能核销，请核对"));
        return;
    }

    Confirmation c;
    c.groupId = 管理人ID;
    c.deptCode = 部门代号;
    c.date = DTPicker1->date();
    c.reason = Combo2->currentText();
    c.user = Module1::LoginUserCode;
    c.number = Text8->text();
    c.serial = Text8Tag.toLongLong();
    c.prefix = prefix_;
    c.voidBlank = Check1->isChecked();
    c.voidUnpaid = Check2->isChecked();
    c.returnBooks = Check3->isChecked();
    c.books = std::move(books);
    const QString notSaved = QStringLiteral("核销未完成，未保存任何数据。");
    ConfirmResult r;
    {
        Platform::Hourglass wait;
        try {
            Connection::Reconnect(0);
            r = confirm(c);
        } catch (const Db::DbError& e) {
            // A commit whose outcome is unknown maps to Unknown; any other database error maps to
            // Failed.
            r.status = e.kind() == Db::DbError::CommitUnknown ? ConfirmResult::Unknown : ConfirmResult::Failed;
            r.error = Db::userMessage(e);
        }
    }
    switch (r.status) {
    // Another user changed the named book, so nothing was saved.
    case ConfirmResult::Changed:
        MsgBox(
            QStringLiteral("票据本“%1”已被其他用户核销、归还或开票，本次核销未保存任何数据，请重新选择部门刷新列表。")
                .arg(r.book));
        return;
    case ConfirmResult::Failed:
        MsgBox(r.error + QStringLiteral("\n") + notSaved);
        return;
    case ConfirmResult::BadAmount:
    // These show only the error, without the nothing-saved line.
    case ConfirmResult::Unknown:
        MsgBox(r.error);
        return;
    case ConfirmResult::Done:
        break;
    }
    // Ticked rows are removed before the reset, since removeRows asks the TickList for each row.
    books_.removeRows([this](int row) { return ticks_->isTicked(row); });
    ticks_->reset();
    // The next number follows the saved serial: a saved 41 proposes 42 with the current prefix.
    Text8Tag = QString::number(r.serial + 1);
    Text8->setText(recordNumber(prefix_, r.serial + 1));
    MsgBox(QStringLiteral("票据核销处理完成！"), vbInformation, QStringLiteral("提醒"));
}

void frm票据核销::Command1_Click()
{
    // A non-empty refusal from the TickList stops the print.
    if (const QString refusal = ticks_->refusal(); !refusal.isEmpty()) {
        MsgBox(refusal + QStringLiteral("，无法打印！"), vbExclamation);
        return;
    }
    const FlexGrid* g = MSFlexGrid1;
    const Forms::ListColumns<IssuedBook>& columns = bookColumns();
    SheetData d;
    d.department = Text10->text();
    d.date = DTPicker1->date();
    d.number = Text8->text();
    double left = 0;
    // Columns ColBook to ColUnpaidAmount, 12 in all, become the sheet's columns. Each left is the
    // sum of the grid widths before it, so widths of 500 and 400 for the first two columns put the
    // book number at 900.
    for (int c = 0; c < ColWrittenOff; ++c) {
        if (c >= ColBook) {
            d.captions[c - ColBook] = columns[size_t(c)].header.trimmed();
            d.columnLefts[c - ColBook] = left;
        }
        left += g->ColWidth(c);
    }
    for (int r = 1; r <= books_.size(); ++r)
        if (ticks_->isTicked(r))
            d.rows.push_back(Forms::cellTexts(columns, books_.at(r), r).mid(ColBook, ColWrittenOff - ColBook));
    // The order differs from the boxes' own: written, voided and unused counts, the written
    // amount, then the unpaid count and amount.
    d.totals = {Text2->text(), Text3->text(), Text4->text(), Text6->text(), Text5->text(), Text7->text()};
    d.printed = QDate::currentDate();
    // The lambda takes d by reference, so d must outlive the call.
    Draw::runPrintJob([&] { printSheet(Draw::printer(), d); });
}

void frm票据核销::Command3_Click()
{
    // Passes the current group and the taken department; the department is empty if none has been
    // taken.
    frm票据核销记录::open(管理人ID, 部门代号);
}

void frm票据核销::Command4_Click()
{
    Screens::unload(this);
}
