/*
 * Browses payment confirmation records. List1 holds one entry for each record that matches the
 * query frame, and listedIds_ holds each row's record ID in the same order. Choosing a row reads
 * its header into shown and its lines into the kept rows of the grid its payment mode selects; the
 * other two grids are hidden. Form_Load sets the defaults, the first Form_Activate lists, and 刷新
 * clears and lists again. The buttons act on the shown record: print the chosen line's voucher,
 * export the visible grid, or write and open the mode's payment file.
 */
#include "payments/ConfirmationBrowserScreen.h"
#include "payments/ConfirmationBrowserScreenParts.h"
#include "payments/PaymentFileOpening.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "reports/ExportScreen.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/LoginStatusBar.h"
#include "shell/VoucherPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace Forms;
using namespace Payments;

using namespace Payments::BrowserParts;

frm报销支付确认单::frm报销支付确认单()
{
    setObjectName(QStringLiteral("frm报销支付确认单"));
    setWindowTitle(QStringLiteral("报销支付确认单"));
    buildControls();
    wire();
    formSize(this, 15000, 9000);
}

void frm报销支付确认单::buildControls()
{
    Label1[0] = label(this, QStringLiteral("Label1_0"), QStringLiteral("支付确认单"), {120, 60, 2600, 300});
    List1 = listBox(this, QStringLiteral("List1"), {120, 360, 2900, 5000});
    Frame1 = groupBox(this, QStringLiteral("Frame1"), QStringLiteral("查询条件"), {120, 5400, 10800, 1300});
    // The option order matches RecordQuery::ModeChoice as read in queryConditions; index 3 (全部) is
    // the default Form_Load sets.
    static const char* modes[] = {"现金", "支票", "网上银行", "全部"};
    for (int i = 0; i < 4; ++i)
        Option1[i] = optionButton(Frame1, QStringLiteral("Option1_%1").arg(i), QString::fromUtf8(modes[i]),
                                  {240 + i * 1300, 300, 1200, 300});
    Check1[0] = checkBox(Frame1, QStringLiteral("Check1_0"), QStringLiteral("日期范围"), {240, 780, 1300, 300});
    for (int i = 0; i < 2; ++i)
        DTPicker1[i] = datePicker(Frame1, QStringLiteral("DTPicker1_%1").arg(i), {1560 + i * 1700, 780, 1600, 300},
                                  QStringLiteral("yyyy-MM-dd"), QDate());
    Check1[1] = checkBox(Frame1, QStringLiteral("Check1_1"), QStringLiteral("部门"), {5400, 300, 900, 300});
    Combo1 = comboBox(Frame1, QStringLiteral("Combo1"), {6300, 300, 3000, 300});
    Check1[2] = checkBox(Frame1, QStringLiteral("Check1_2"), QStringLiteral("支付确认单编号"), {5400, 780, 1800, 300});
    Text1 = textBox(Frame1, QStringLiteral("Text1"), {7200, 780, 2100, 300});
    // Right of the department and number boxes (they end at 9300), inside the frame.
    Command2 = button(Frame1, QStringLiteral("Command2"), QStringLiteral("刷新"), {9420, 540, 1260, 375});
    Frame2 = groupBox(this, QStringLiteral("Frame2"), QString(), {3120, 360, 11700, 900});
    static const char* captions[] = {"支付确认单编号", "支付日期", "支付方式", "支付确认人", "支付金额"};
    for (int i = 0; i < 5; ++i) {
        // Three label pairs per row: i % 3 picks the column and i / 3 the row. So 支付金额 (i = 4)
        // sits at left 4020, top 510, with its value label at 5420.
        const int left = 120 + (i % 3) * 3900, top = 150 + (i / 3) * 360;
        Label1[i + 1] = label(Frame2, QStringLiteral("Label1_%1").arg(i + 1), QString::fromUtf8(captions[i]),
                              {left, top, 1400, 300});
        Label2[i] = label(Frame2, QStringLiteral("Label2_%1").arg(i), QString(), {left + 1400, top, 2400, 300});
    }
    // The three grids share one rectangle; showRecord leaves visible only the grid of the record's
    // mode.
    MSFlexGrid1 = flexGrid(this, QStringLiteral("MSFlexGrid1"), {3120, 1320, 11700, 4020}, font());
    MSFlexGrid2 = flexGrid(this, QStringLiteral("MSFlexGrid2"), {3120, 1320, 11700, 4020}, font());
    MSFlexGrid3 = flexGrid(this, QStringLiteral("MSFlexGrid3"), {3120, 1320, 11700, 4020}, font());
    // A screen reader reads the lists by this name: no caption stands beside them.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3})
        g->setAccessibleName(QStringLiteral("支付确认单明细"));
    Frame3 = groupBox(this, QStringLiteral("Frame3"), QString(), {11500, 5400, 3300, 1300});
    Command4 = button(Frame3, QStringLiteral("Command4"), QStringLiteral("打印支付凭证"), {120, 300, 1500, 375});
    Command5 = button(Frame3, QStringLiteral("Command5"), QStringLiteral("导出支付凭证"), {1680, 300, 1500, 375});
    Command1 = button(Frame3, QStringLiteral("Command1"), QStringLiteral("打印支付确认单"), {120, 780, 1500, 375});
    Command3 = button(Frame3, QStringLiteral("Command3"), QStringLiteral("退出"), {1680, 780, 1500, 375});
    StatusBar1 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar1"),
                                           {.panels = 6, .frame = Shell::PanelFrame::Styled, .stretchPanel = 6});
    // Grid i gets the columns of lineColumns(i) and is tied to lines[i], which holds its
    // RecordLine rows.
    for (int i = 0; i < 3; ++i) {
        Forms::setHeaders(*lineGrid(i), lineColumns(i));
        lines[size_t(i)].attach(lineGrid(i));
    }
}

void frm报销支付确认单::wire()
{
    // currentRowChanged fires for keys as well as clicks; ShouNotesToList blocks it while
    // refilling the list.
    QObject::connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    // 打印支付凭证 acts on the line chosen (a click or a key), shown whole:
    // on its voucher, which is all it reads of the line.
    for (auto& kept : lines) {
        kept.trackChosen([](const RecordLine& l) { return QVariant(l.voucher); });
        kept.enableWhenChosen(Command4);
    }
    // Each step needs room; a step without it is left as it was.
    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar1, 330);
    // The list leaves room below it for the query frame's height of 1300 plus a 120 gap.
    rules.control(List1).stretchDown(1300 + 120).whenUsable();
    rules.control(Frame1).pinBottom(60).whenUsable();
    rules.control(Frame2).stretchRight(45).whenUsable();
    for (int i = 0; i < 3; ++i)
        rules.control(lineGrid(i)).stretchRight(45).stretchDown(60, Frame1).whenUsable();
    rules.then([this] {
        // The buttons' frame beside the query frame, right-aligned with the grids.
        const QRect frame1 = twipsRect(Frame1);
        const QRect f3 = twipsRect(Frame3);
        // The window width in twips, less a 45 margin, a 120 gap and the frame's own width. On a
        // window 15000 wide, a frame 3300 wide goes to 11535. Frame3 moves only when that spot is
        // more than 1000 right of Frame1's left edge; otherwise it stays where it was.
        const int f3Left = Platform::toTwips(width()) - 45 - 120 - f3.width();
        if (f3Left > frame1.x() + 1000)
            place(Frame3, f3Left, frame1.y(), f3.width(), f3.height());
    });
}

// Any index other than 0 or 1 gives MSFlexGrid3.
FlexGrid* frm报销支付确认单::lineGrid(int i) const
{
    return i == 0 ? MSFlexGrid1 : i == 1 ? MSFlexGrid2 : MSFlexGrid3;
}

// The first of the three grids that is not hidden, in order; MSFlexGrid2 when all three are
// hidden.
FlexGrid* frm报销支付确认单::shownGrid() const
{
    for (int i = 0; i < 3; ++i)
        if (!lineGrid(i)->isHidden())
            return lineGrid(i);
    return MSFlexGrid2;
}

// Nothing is listed here. The defaults set below (all modes, date filter on, both ends today) are
// what queryConditions reads when ShouNotesToList first lists.
void frm报销支付确认单::Form_Load()
{
    StatusBar1->showLogin();
    for (int i = 0; i < 3; ++i) {
        FlexGrid* g = lineGrid(i);
        g->setRows(1);
    }
    try {
        LoadDepartments();
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    // The buttons that act on a record wait for one.
    clearRecord();
    Option1[3]->setChecked(true);
    Check1[0]->setChecked(true);
    for (QDateEdit* p : DTPicker1)
        p->setDate(QDate::currentDate());
}

void frm报销支付确认单::LoadDepartments()
{
    // The combo is emptied before departmentEntries runs, so when that call throws the combo stays
    // empty.
    Combo1->clear();
    Combo1->addItems(departmentEntries());
    // No entry is chosen, so queryConditions leaves deptCode unset until the user picks one.
    Combo1->setCurrentIndex(-1);
}

// The first activation lists; later ones, and a second opening while the
// screen is open, leave everything as it is. The flag goes with the screen,
// so every way of closing it makes the next opening list again.
void frm报销支付确认单::Form_Activate()
{
    if (activated_)
        return;
    activated_ = true;
    ShouNotesToList();
    // The list is the screen's first control: it opens on its newest
    // record, shown, whether or not the window is active yet (an item
    // view lights its first entry only as the focus comes in).
    if (List1->count() > 0)
        List1->setCurrentRow(0);
    // Tag picks the grid brought forward: 现金 raises MSFlexGrid1 and 转账 raises MSFlexGrid2; any
    // other tag leaves the order as it is.
    if (Tag == QStringLiteral("现金"))
        MSFlexGrid1->raise();
    else if (Tag == QStringLiteral("转账"))
        MSFlexGrid2->raise();
}

RecordQuery frm报销支付确认单::queryConditions() const
{
    RecordQuery q;
    // The last checked option wins; with none checked, mode keeps RecordQuery's default.
    for (int i = 0; i < 4; ++i)
        if (Option1[i]->isChecked())
            q.mode = RecordQuery::ModeChoice(i);
    q.byDate = Check1[0]->isChecked();
    q.from = DTPicker1[0]->date();
    q.to = DTPicker1[1]->date();
    q.byDept = Check1[1]->isChecked();
    // deptCode is set only when an entry is chosen; the number goes in as typed, untrimmed.
    if (Combo1->currentIndex() >= 0)
        q.deptCode = departmentCode(Combo1->currentText());
    q.byNumber = Check1[2]->isChecked();
    q.number = Text1->text();
    return q;
}

void frm报销支付确认单::ShouNotesToList()
{
    std::vector<RecordEntry> entries;
    try {
        // When the read fails, List1 and listedIds_ keep the previous listing, still in step with
        // each other.
        entries = listRecords(queryConditions());
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // The entries go in at once, their records' IDs beside them: the list
    // may hold tens of thousands.
    QStringList texts;
    texts.reserve(qsizetype(entries.size()));
    listedIds_.clear();
    listedIds_.reserve(entries.size());
    for (const RecordEntry& e : entries) {
        texts << e.text();
        listedIds_.push_back(e.id);
    }
    // Blocked signals keep List1_Click from running while rows are cleared and added, and row -1
    // leaves no record shown. Row i of List1 matches listedIds_[i].
    const QSignalBlocker quiet(List1);
    const Forms::UpdatesOff off(List1);
    List1->clear();
    List1->addItems(texts);
    List1->setCurrentRow(-1);
}

void frm报销支付确认单::List1_Click()
{
    const int row = List1->currentRow();
    // Row -1 (no selection) and any row beyond listedIds_ are ignored.
    if (row < 0 || size_t(row) >= listedIds_.size())
        return;
    try {
        const std::optional<RecordHeader> h = readHeader(listedIds_[size_t(row)]);
        // A record deleted since the listing clears the panel before the message appears.
        if (!h) {
            clearRecord();
            MsgBox(QStringLiteral("该支付确认单已不存在，请刷新！"), vbExclamation, QStringLiteral("系统提示"));
            return;
        }
        showRecord(*h);
    } catch (const Db::DbError& e) {
        // The record shown before must not be taken for the clicked one.
        clearRecord();
        showDbError(e);
    }
}

const KeptRows<RecordLine>& frm报销支付确认单::shownLines() const
{
    // Grid 0's rows are used when no record is shown.
    const int g = shown ? gridOfMode(shown->mode) : 0;
    return lines[size_t(g)];
}

void frm报销支付确认单::clearRecord()
{
    shown.reset();
    for (auto& kept : lines)
        kept.clear();
    for (QLabel* l : Label2)
        l->clear();
    for (QPushButton* b : {Command4, Command5, Command1})
        b->setEnabled(false);
}

void frm报销支付确认单::showRecord(const RecordHeader& h)
{
    // The lines are read before shown is replaced, so a failing read changes nothing here and
    // List1_Click clears the panel.
    std::vector<RecordLine> read = readRecordLines(h.number);
    shown = h;
    // Another record: no line is chosen until the user chooses one.
    for (auto& kept : lines)
        kept.forgetChosen();
    // 打印支付凭证 is not enabled here; it follows the chosen line through enableWhenChosen.
    for (QPushButton* b : {Command5, Command1})
        b->setEnabled(true);
    Label2[0]->setText(h.number);
    Label2[1]->setText(headerText(h.paidOn, true));
    Label2[2]->setText(h.mode);
    Label2[3]->setText(h.user);
    // A Null amount leaves the label empty; otherwise the amount shows with two decimals.
    Label2[4]->setText(h.amount ? h.amount->shown(2) : QString());
    const int g = gridOfMode(h.mode);
    for (int i = 0; i < 3; ++i)
        lineGrid(i)->setVisible(i == g);
    lineGrid(g)->raise();
    // Only the three known modes fill a grid.
    KeptRows<RecordLine>& kept = lines[size_t(g)];
    // A mode with no file kind shows its grid empty, and its lines are dropped.
    if (fileKindOfMode(h.mode))
        kept.setRows(std::move(read),
                     [this, g](FlexGrid&, const std::vector<RecordLine>& listed) { fillLines(g, listed); });
    else
        kept.clear();
}

// One pass over the lines; a column only grows to fit its texts.
void frm报销支付确认单::fillLines(int grid, const std::vector<RecordLine>& lines)
{
    FlexGrid* g = lineGrid(grid);
    std::vector<QStringList> rows;
    rows.reserve(lines.size());
    for (const RecordLine& l : lines)
        rows.push_back(recordLineCells(grid, l, int(rows.size()) + 1));
    FlexGrid::RedrawOff off(g);
    // Shrinking to the header row first drops the old rows. With three lines the grid then has
    // four rows: cells start at row 1, serials run 1 to 3, and row 3 becomes current.
    g->setRows(1);
    g->setRows(int(rows.size()) + 1);
    g->setRowTexts(1, rows);
    if (!rows.empty()) {
        g->setRow(int(rows.size()));
        // Columns are fitted, over every column, only when there are rows.
        GridWidths::ColumnFitter fit(g, font(), 90, GridWidths::Measure::WholePixels);
        fit.fitRows(rows, 0, g->Cols() - 1);
        fit.widen();
    }
}

void frm报销支付确认单::Command2_Click()
{
    // The list is read again with no record chosen: none stays shown.
    clearRecord();
    ShouNotesToList();
}

void frm报销支付确认单::Command3_Click()
{
    Screens::unload(this);
}

void frm报销支付确认单::Command4_Click()
{
    // The mode is read from the 支付方式 label, which showRecord fills from the same header it stores
    // in shown.
    if (!shown || Label2[2]->text().isEmpty())
        return;
    const RecordLine* line = lines[size_t(gridOfMode(Label2[2]->text()))].chosen();
    if (!line)
        return;
    std::optional<qint64> id;
    try {
        id = reimbursementOfVoucher(line->voucher);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    // A voucher with no reimbursement found ends here, with no message.
    if (!id)
        return;
    // The print screen gets the 支付确认清单 layout and the one reimbursement ID. A false result is
    // reported as the feature not being installed.
    if (!Shell::openVoucherPrint({QStringLiteral("支付确认清单"), QString(), {*id}}))
        MsgBox(QStringLiteral("该功能尚未安装"), vbInformation);
}

void frm报销支付确认单::Command5_Click()
{
    const QString title = QStringLiteral("支付凭证列表");
    // The export screen gets the title in both its title boxes and the visible grid, then is shown
    // modally; if it refuses, its reason is shown.
    auto* x = Screens::load<frmToExcel>();
    x->Text1[1]->setText(title);
    x->Text1[2]->setText(title);
    x->Config(shownGrid(), title, title);
    QString refused;
    if (!frmToExcel::ShowModal(&refused))
        MsgBox(refused, vbInformation, Platform::exeBaseName());
}

void frm报销支付确认单::Command1_Click()
{
    // Needs both a current list row and a shown record whose mode has a file kind; the number
    // comes from the current row's text, not from shown.
    QListWidgetItem* item = List1->currentItem();
    if (!item || !shown)
        return;
    const std::optional<FileKind> kind = fileKindOfMode(shown->mode);
    if (!kind)
        return;
    // The file name takes the payment day as yyyyMMdd.
    const QString stamp = Db::toDateTime(shown->paidOn).toString(QStringLiteral("yyyyMMdd"));
    writeAndOpenPaymentFile(*kind, entryNumber(item->text()), paymentFilePath(*kind, stamp));
}
