/*
 * Lists a group's issue records within a date range in MSFlexGrid1, either all of them or one
 * department's, and the clicked record's lines in MSFlexGrid2, keeping each grid's rows beside it
 * in records_ and lines_. The issue screen calls handOver to store the group in nextGroup_ before
 * the browser loads, so that Form_Load can copy it. It then calls setDepartmentTag, whose code
 * Form_Activate reads back to pick and check the department before relisting. Print and preview
 * build the slip from the chosen record's row texts and its lines' cells through drawIssueSlip.
 * The department tree is only built when first opened, and it is placed above Text1.
 */
#include "bills/issue/RecordBrowserScreen.h"
#include "platform/db/MoneyRounding.h"

#include "bills/issue/IssueRecords.h"
#include "bills/issue/IssueSlip.h"
#include "bills/settings/Readers.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/draw/Printer.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "reports/ExportScreen.h"
#include "shell/GroupTree.h"
#include "shell/LoginStatusBar.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

using namespace BillsIssue;
using namespace Forms;

namespace {

// Used for both of the export dialog's title boxes and for both of the titles passed to Config.
const QString ExportName = QStringLiteral("票据领用记录列表");

// The record list's columns: 序, 编号, 领用日期, 领用部门, 领用人, 数量, 票面金额;
// the lines' count and amount columns.
constexpr int ColNumber = 1;
constexpr int ColDate = 2;
constexpr int ColDepartment = 3;
constexpr int ColPerson = 4;
// showLines keeps only these two line columns (份数 and 金额) right-aligned and centres every other
// line cell.
constexpr int ColLineCount = 5;
// Also used as the number of slip cells: slipRows keeps cells 0 to 6 through mid(0, 7), and the
// amount travels separately in SlipRow::amount.
constexpr int ColLineAmount = 7;
// 状态, the first column the slip leaves out.
constexpr int ColLineState = 8;

// Widths: the format string's, then widened to the fill's texts (the
// records' columns, so that a long number or amount shows whole); the
// header row centred.
const ListColumns<IssueRecordRow>& recordColumns()
{
    using R = const IssueRecordRow&;
    constexpr int Left = flexAlignLeftCenter;
    constexpr int Right = flexAlignRightCenter;
    const auto fitted = WidthRule::fitted();
    // The function-local static is built on the first call and shared by setHeaders, the row fill
    // and chosen(), so chosen() reads exactly the texts the grid shows.
    static const ListColumns<IssueRecordRow> columns = {
        {QStringLiteral("序   "), Left, fitted, [](R, int n) { return numberText(n); }},
        {QStringLiteral("编号             "), Left, fitted, [](R r, int) { return r.number; }},
        {QStringLiteral("领用日期      "), Left, fitted, [](R r, int) { return CellText::day(r.date, '/'); }},
        {QStringLiteral("领用部门              "), Left, fitted, [](R r, int) { return r.department; }},
        {QStringLiteral("领用人   "), Left, fitted, [](R r, int) { return r.person; }},
        {QStringLiteral("数量  "), Right, fitted, [](R r, int) { return r.count.cell(); }},
        {QStringLiteral("票面金额   "), Right, fitted, [](R r, int) { return r.amount.cell(2); }},
    };
    return columns;
}

const ListColumns<IssueLineRow>& lineColumns()
{
    using L = const IssueLineRow&;
    constexpr int Left = flexAlignLeftCenter;
    constexpr int Right = flexAlignRightCenter;
    const auto kept = WidthRule::kept();
    // Only the 序 lambda uses the row number n. 票据号码范围 joins first and last with a hyphen, so first
    // 0001 and last 0050 show as 0001-0050. 状态 reads 使用中 for an open line and 已核销并归还 otherwise.
    static const ListColumns<IssueLineRow> columns = {
        {QStringLiteral("序  "), flexAlignGeneral, kept, [](L, int n) { return numberText(n); }},
        {QStringLiteral("票据类型   "), Left, kept, [](L l, int) { return l.typeName; }},
        {QStringLiteral("票据本编号      "), Left, kept, [](L l, int) { return l.book; }},
        {QStringLiteral("入库时间   "), Left, kept, [](L l, int) { return l.stockInDate; }},
        {QStringLiteral("票据号码范围          "), Left, kept,
         [](L l, int) { return l.first + QLatin1Char('-') + l.last; }},
        {QStringLiteral("份数  "), Right, kept, [](L l, int) { return l.count.text(); }},
        {QStringLiteral("领用票据起始号码"), Left, kept, [](L l, int) { return l.firstIssued; }},
        {QStringLiteral("金额    "), Right, kept, [](L l, int) { return l.amount.plainText(); }},
        {QStringLiteral("状态  "), flexAlignCenterCenter, kept,
         [](L l, int) { return l.open ? QStringLiteral("使用中") : QStringLiteral("已核销并归还"); }},
    };
    return columns;
}

} // namespace

// It is static so that handOver can set the group before any browser exists; Form_Load copies it
// into groupId_.
int Frm票据领用记录::nextGroup_ = 0;

Frm票据领用记录::Frm票据领用记录()
{
    setObjectName(QStringLiteral("Frm票据领用记录"));
    setWindowTitle(QStringLiteral("票据领用记录"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);

    Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("领用记录"), {120, 90, 2000, 270});
    MSFlexGrid1 = flexGrid(this, QStringLiteral("MSFlexGrid1"), {120, 390, 7000, 5400}, screenFont);
    // Attaching ties the kept rows to the grid, so that setRows, chosenRow, at and find all refer
    // to that grid's rows.
    records_.attach(MSFlexGrid1);
    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("领用记录明细"), {7260, 90, 2000, 270});
    MSFlexGrid2 = flexGrid(this, QStringLiteral("MSFlexGrid2"), {7260, 390, 7600, 5400}, screenFont);
    lines_.attach(MSFlexGrid2);
    Picture2 = panel(this, QStringLiteral("Picture2"), {120, 5880, 7000, 1000}, PanelLook::Box);
    Check1 = checkBox(Picture2, QStringLiteral("Check1"), QStringLiteral("选择部门"), {90, 120, 1100, 300});
    Text1 = textBox(Picture2, QStringLiteral("Text1"), {1230, 120, 3000, 300});
    Command5 = button(Picture2, QStringLiteral("Command5"), QString(), {4260, 120, 360, 300});
    Command5->setAccessibleName(QStringLiteral("选择部门"));
    Label3 = label(Picture2, QStringLiteral("Label3"), QStringLiteral("日期范围  从"), {90, 570, 1100, 300});
    DTPicker1[0] =
        datePicker(Picture2, QStringLiteral("DTPicker1(0)"), {1230, 570, 1500, 300}, QStringLiteral("yyyy-MM-dd"), {});
    DTPicker1[1] =
        datePicker(Picture2, QStringLiteral("DTPicker1(1)"), {3150, 570, 1500, 300}, QStringLiteral("yyyy-MM-dd"), {});
    Label4 = label(Picture2, QStringLiteral("Label4"), QStringLiteral("到"), {2820, 570, 300, 300});
    Command1 = button(Picture2, QStringLiteral("Command1"), QStringLiteral("刷新列表"), {4800, 540, 1300, 375});
    Picture1 = panel(this, QStringLiteral("Picture1"), {7260, 6390, 6000, 480});
    Command2 = button(Picture1, QStringLiteral("Command2"), QStringLiteral("打印领用清单"), {0, 30, 1400, 375});
    Command6 = button(Picture1, QStringLiteral("Command6"), QStringLiteral("打印预览"), {1500, 30, 1400, 375});
    Command4 = button(Picture1, QStringLiteral("Command4"), QStringLiteral("导出至Excel"), {3000, 30, 1400, 375});
    Command3 = button(Picture1, QStringLiteral("Command3"), QStringLiteral("退出"), {4500, 30, 1400, 375});
    // Until its first use TreeView1.built() is null, and Form_Activate, layOutRest and
    // Command1_Click all check for that. When it is built, the tree is filled from departments_
    // and selects handedDepartment_ if a code was handed over earlier.
    TreeView1.declare(this, QStringLiteral("TreeView1"), Text1, [this] {
        Forms::TreeView* tree = treeView(this, QString(), {1350, 2400, 3000, 3600});
        placeTree(tree);
        // A click takes the node and hides the picker: keys only move in it.
        tree->setDropDown(true);
        tree->onNodeClick = [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); };
        // departments_ is read in Form_Load; if that read failed, departments_ is left empty and
        // the tree has no departments.
        DeptTree::fillGroupDepartments(tree, departments_);
        if (!handedDepartment_.isEmpty())
            tree->setCurrentItem(DeptTree::findDepartment(tree, handedDepartment_));
        return tree;
    });
    StatusBar2 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar2"), Shell::ClockStatusBar);
    place(StatusBar2, 0, 7000, 15000, 330);

    // The department only comes from the tree. Command1_Click therefore takes the tree's current
    // node, or the handed department, and never parses this text.
    Text1->setReadOnly(true);
    Command5->setIcon(Forms::folderIcon());
    // Command5 waits for Check1. Command2 and Command6 wait for a chosen record, through
    // enableWhenChosen below.
    enableAll({Command5, Command2, Command6}, false);

    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar2);
    rules.control(Picture2).pinBottom().elseStop();
    rules.control(MSFlexGrid1).stretchDown(45, Picture2).whenUsable();
    rules.control(MSFlexGrid2).stretchRight(15).stretchDown(45, Picture2).eachWhenUsable();
    // layOutRest runs after the rules, so it works from the grids' and the panel's new places.
    rules.then([this] { layOutRest(); });

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // Records are keyed by their number. A choice calls MSFlexGrid1_Click with the grid row.
    records_.trackChosen([](const IssueRecordRow& r) { return QVariant(r.number); },
                         [this](int row) { MSFlexGrid1_Click(row); });
    records_.enableWhenChosen(Command2);
    records_.enableWhenChosen(Command6);
}

// An open browser only takes the new groupId_: it neither rereads departments_ nor relists here,
// so its tree keeps the earlier group's departments. Otherwise the group waits in nextGroup_ for
// the new screen's Form_Load.
Frm票据领用记录* Frm票据领用记录::handOver(int groupId)
{
    if (auto* open = Screens::existing<Frm票据领用记录>()) {
        open->groupId_ = groupId;
        return open;
    }
    nextGroup_ = groupId;
    return Screens::load<Frm票据领用记录>();
}

void Frm票据领用记录::setDepartmentTag(const QString& code)
{
    // The code is parked on the records grid's Tag property and read at every Form_Activate; an
    // empty code leaves the filter as it is.
    MSFlexGrid1->setProperty("Tag", code);
}

void Frm票据领用记录::Form_Load()
{
    groupId_ = nextGroup_;
    StatusBar2->showLogin();
    const int year = QDate::currentDate().year();
    // The range defaults to the whole current year, from 1 January to 31 December.
    DTPicker1[0]->setDate(QDate(year, 1, 1));
    DTPicker1[1]->setDate(QDate(year, 12, 31));
    // A failed read shows the error and leaves departments_ empty, so a handed code then finds
    // nothing.
    try {
        departments_ = BillsSettings::groupDepartments(groupId_);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    // The header row only, every header centred.
    setHeaders(*MSFlexGrid1, recordColumns());
    setHeaders(*MSFlexGrid2, lineColumns());
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        Forms::headerRowOnly(*g, 1);
    }
}

void Frm票据领用记录::Form_Activate()
{
    // Nothing shown clears the tag, so every activation checks Check1 again and reselects the
    // handed department.
    const QString tag = MSFlexGrid1->property("Tag").toString();
    if (!tag.isEmpty()) {
        // Found among the departments read; the tree, once made, shows it.
        const auto d = std::find_if(departments_.begin(), departments_.end(),
                                    [&tag](const BillsSettings::ManagedDepartment& m) { return m.code == tag; });
        if (d != departments_.end()) {
            handedDepartment_ = d->code;
            if (Forms::TreeView* tree = TreeView1.built())
                tree->setCurrentItem(DeptTree::findDepartment(tree, d->code));
            // Text1 gets the code and the name with one space between them; code 01 and name X
            // give "01 X".
            Text1->setText(d->code + QLatin1Char(' ') + d->name);
        }
        Check1->setChecked(true);
        Check1_Click();
    }
    // Every activation relists the records, with or without a tag.
    Command1_Click();
}

void Frm票据领用记录::Form_Resize()
{
    resizeRules(this).apply();
}

// The buttons centred under the lines, level with 刷新列表, and the
// department tree above its box.
void Frm票据领用记录::layOutRest()
{
    const QRect panel = twipsRect(Picture2);
    const QRect lines = twipsRect(MSFlexGrid2);
    const QRect actions = twipsRect(Picture1);
    const QRect refresh = twipsRect(Command1);
    place(Picture1, lines.x() + (lines.width() - actions.width()) / 2, panel.y() + refresh.y() - 30, actions.width(),
          actions.height());
    if (QWidget* tree = TreeView1.built())
        placeTree(tree);
}

void Frm票据领用记录::placeTree(QWidget* tree)
{
    const QRect panel = twipsRect(Picture2);
    const QRect at = twipsRect(tree);
    const QRect box = twipsRect(Text1);
    // Text1's rect is relative to Picture2, so the panel's origin is added in. With the panel at
    // 120, 5880 and Text1 at 1230, 120, a tree 3600 high lands at 1350, 2400, with its bottom on
    // Text1's top.
    place(tree, panel.x() + box.x(), panel.y() + box.y() - at.height(), at.width(), at.height());
}

void Frm票据领用记录::Check1_Click()
{
    // Unchecking keeps Text1's text; Command1_Click ignores the department while Check1 is off.
    Command5->setEnabled(Check1->isChecked());
}

void Frm票据领用记录::Command5_Click()
{
    TreeView1->togglePopUp();
}

void Frm票据领用记录::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    Text1->setText(node->text(0));
    TreeView1->hide();
}

void Frm票据领用记录::Command1_Click()
{
    // Only an empty box refuses. Any text at all goes through, because the department is taken
    // from the tree or from the handed code.
    if (Check1->isChecked() && Text1->text().isEmpty()) {
        MsgBox(QStringLiteral("请选择部门"));
        return;
    }
    RecordQuery query;
    query.groupId = groupId_;
    query.from = DTPicker1[0]->date();
    query.to = DTPicker1[1]->date();
    if (Check1->isChecked()) {
        const Forms::TreeView* tree = TreeView1.built();
        const QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
        // Before the tree exists the handed department is used. Once the tree is built its current
        // node decides, and a tree with no current node gives an empty department.
        query.department = tree ? (node ? DeptTree::departmentOf(node) : QString()) : handedDepartment_;
    }
    std::vector<IssueRecordRow> records;
    try {
        records = issueRecords(query);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    {
        // Redraw is off only inside this block, for the fill.
        FlexGrid::RedrawOff off(MSFlexGrid1);
        // The columns before 数量 are left-aligned as their format string
        // says: no cell needs a format of its own.
        records_.setRows(std::move(records), [this](FlexGrid& g, const std::vector<IssueRecordRow>& listed) {
            appendListRows(g, recordColumns(), listed, font(), 1, 110);
        });
    }
    // The chosen record stays chosen while it is listed; its slip never
    // takes another row's header, nor its lines another record's.
    if (records_.chosenRow() == 0)
        lines_.clear();
}

// Row 0 is the header row, so 0 means that no record is chosen. The texts come from the same
// column lambdas the grid uses; the date, for example, goes through CellText::day with '/'.
std::optional<Frm票据领用记录::Chosen> Frm票据领用记录::chosen() const
{
    const int row = records_.chosenRow();
    if (row == 0)
        return std::nullopt;
    const QStringList cells = cellTexts(recordColumns(), records_.at(row), row);
    return Chosen{cells[ColNumber], cells[ColDate], cells[ColDepartment], cells[ColPerson]};
}

void Frm票据领用记录::MSFlexGrid1_Click(int row)
{
    // A row that find has no record for does nothing.
    if (const IssueRecordRow* record = records_.find(row))
        showLines(record->number);
}

void Frm票据领用记录::showLines(const QString& number)
{
    std::vector<IssueLineRow> lines;
    try {
        lines = recordLines(number);
    } catch (const Db::DbError& e) {
        // No slip of this record over another record's lines.
        records_.forgetChosen();
        lines_.clear();
        showDbError(e);
        return;
    }
    {
        FlexGrid::RedrawOff off(MSFlexGrid2);
        // The grid stays hidden while it is filled, aligned and widened, and is shown again after
        // the redraw guard ends.
        MSFlexGrid2->hide();
        // The fitter measures every cell text in the screen font, and widen applies the widths
        // after alignment.
        GridWidths::ColumnFitter widener(MSFlexGrid2, font(), 110);
        lines_.setRows(std::move(lines), [&widener](FlexGrid& g, const std::vector<IssueLineRow>& listed) {
            std::vector<QStringList> rows;
            for (const IssueLineRow& l : listed) {
                // The row number is rows.size() + 1, so 序 counts from 1.
                QStringList cells = cellTexts(lineColumns(), l, int(rows.size()) + 1);
                for (int c = 0; c < cells.size(); ++c)
                    widener.fit(c, cells[c]);
                rows.push_back(std::move(cells));
            }
            if (!rows.empty())
                g.setRowTexts(1, rows);
        });
        // Alignment is set cell by cell from row 1, leaving the header row as setHeaders left it;
        // this overrides the columns' left alignment with centring.
        for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
                if (c != ColLineCount && c != ColLineAmount)
                    MSFlexGrid2->setCellAlignment(r, c, flexAlignCenterCenter);
        widener.widen();
    }
    MSFlexGrid2->show();
}

namespace {

// The slip's rows: the lines as the grid shows them, without 状态.
std::vector<SlipRow> slipRows(const std::vector<IssueLineRow>& lines)
{
    // Rows are numbered from 1 as in the grid. Each amount is rounded to cents, so the printed
    // total adds the same cents the rows print.
    std::vector<SlipRow> rows;
    for (size_t i = 0; i < lines.size(); ++i)
        rows.push_back({cellTexts(lineColumns(), lines[i], int(i) + 1).mid(0, ColLineAmount),
                        Db::roundedToCents(lines[i].amount)});
    return rows;
}

} // namespace

// Does nothing without a chosen record. The total is checked before anything is drawn, so a
// refused print draws nothing and never reaches EndDoc.
void Frm票据领用记录::printSlip()
{
    const std::optional<Chosen> picked = chosen();
    if (!picked)
        return;
    const std::vector<SlipRow> rows = slipRows(lines_.rows());
    if (const QString refusal = printedTotal(rows).refusal(); !refusal.isEmpty()) {
        MsgBox(refusal + QStringLiteral("，无法打印！"), vbExclamation);
        return;
    }
    Draw::Printer& p = Draw::printer();
    // The same printer serves as the surface and as the page source, so drawIssueSlip can break
    // pages on it.
    drawIssueSlip(p, browserPrintSlip(), {picked->department, picked->person, picked->date, picked->number}, rows, &p);
    p.EndDoc();
}

void Frm票据领用记录::Command2_Click()
{
    // The print button runs printSlip inside runPrintJob, while printFromPreview calls it
    // directly.
    Draw::runPrintJob([this] { printSlip(); });
}

void Frm票据领用记录::printFromPreview()
{
    printSlip();
}

void Frm票据领用记录::Command6_Click()
{
    const std::optional<Chosen> picked = chosen();
    if (!picked)
        return;
    // The preview is drawn on the preview's Picture2 with no printer, so drawIssueSlip makes no
    // page breaks.
    frm打印预览* f = frm打印预览::BeginPreview();
    drawIssueSlip(*f->Picture2, browserPreviewSlip(),
                  {picked->department, picked->person, picked->date, picked->number}, slipRows(lines_.rows()));
    Screens::show<frm打印预览>();
    f->Tag = previewTag();
    f->updatePrintButton();
}

void Frm票据领用记录::Command4_Click()
{
    try {
        // Exports MSFlexGrid2, the chosen record's lines, not the record list. A database error
        // while loading the dialog shows its number and text.
        frmToExcel* dialog = Screens::load<frmToExcel>();
        dialog->Text1[1]->setText(ExportName);
        dialog->Text1[2]->setText(ExportName);
        dialog->Config(MSFlexGrid2, ExportName, ExportName);
        Screens::show<frmToExcel>();
    } catch (const Db::DbError& e) {
        MsgBox(errorNumberAndText(e, QStringLiteral(" ")), vbInformation, Platform::exeBaseName());
    }
}

void Frm票据领用记录::Command3_Click()
{
    Screens::unload(this);
}
