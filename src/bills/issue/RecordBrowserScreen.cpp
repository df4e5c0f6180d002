#include "bills/issue/RecordBrowserScreen.h"

#include "bills/issue/IssueRecords.h"
#include "bills/issue/IssueSlip.h"
#include "bills/settings/Readers.h"
#include "bills/stock/StockCommon.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/draw/Printer.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "shell/DeptTree.h"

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

const QString RecordFormat =
    QStringLiteral("<序   |<编号             |<领用日期      |<领用部门              |<领用人   |>数量  |>票面金额   ");
const QString LinesFormat =
    QStringLiteral("序  |<票据类型   |<票据本编号      |<入库时间   |<票据号码范围          |>份数  "
                   "|<领用票据起始号码|>金额    |^状态  ");
const QString ExportName = QStringLiteral("票据领用记录列表");

void setUpGrid(FlexGrid* grid, const QString& format)
{
    grid->setRows(1);
    grid->setCols(1);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    grid->setFormatString(format);
    for (int c = 0; c < grid->Cols(); ++c)
        grid->setFixedAlignment(c, flexAlignCenterCenter);
}

} // namespace

int Frm票据领用记录::nextGroup_ = 0;

Frm票据领用记录::Frm票据领用记录()
{
    setObjectName(QStringLiteral("Frm票据领用记录"));
    setWindowTitle(QStringLiteral("票据领用记录"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);
    auto button = [](const QString& name, const QString& caption, QWidget* parent) {
        auto* b = named(new QPushButton(caption, parent), name);
        b->setAutoDefault(false);
        return b;
    };

    Label1 = named(new QLabel(QStringLiteral("领用记录"), this), QStringLiteral("Label1"));
    place(Label1, 120, 90, 2000, 270);
    MSFlexGrid1 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGridFont(screenFont);
    place(MSFlexGrid1, 120, 390, 7000, 5400);
    Label2 = named(new QLabel(QStringLiteral("领用记录明细"), this), QStringLiteral("Label2"));
    place(Label2, 7260, 90, 2000, 270);
    MSFlexGrid2 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setGridFont(screenFont);
    place(MSFlexGrid2, 7260, 390, 7600, 5400);

    Picture2 = named(new QFrame(this), QStringLiteral("Picture2"));
    Picture2->setFrameShape(QFrame::Box);
    place(Picture2, 120, 5880, 7000, 1000);
    Check1 = named(new QCheckBox(QStringLiteral("选择部门"), Picture2), QStringLiteral("Check1"));
    place(Check1, 90, 120, 1100, 300);
    Text1 = named(new QLineEdit(Picture2), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    place(Text1, 1230, 120, 3000, 300);
    Command5 = button(QStringLiteral("Command5"), QString(), Picture2);
    Command5->setIcon(Forms::folderIcon());
    Command5->setEnabled(false);
    place(Command5, 4260, 120, 360, 300);
    Label3 = named(new QLabel(QStringLiteral("日期范围  从"), Picture2), QStringLiteral("Label3"));
    place(Label3, 90, 570, 1100, 300);
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = named(new QDateEdit(Picture2), QStringLiteral("DTPicker1(%1)").arg(i));
        DTPicker1[i]->setCalendarPopup(true);
        DTPicker1[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    place(DTPicker1[0], 1230, 570, 1500, 300);
    Label4 = named(new QLabel(QStringLiteral("到"), Picture2), QStringLiteral("Label4"));
    place(Label4, 2820, 570, 300, 300);
    place(DTPicker1[1], 3150, 570, 1500, 300);
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("刷新列表"), Picture2);
    place(Command1, 4800, 540, 1300, 375);

    Picture1 = named(new QFrame(this), QStringLiteral("Picture1"));
    place(Picture1, 7260, 6390, 6000, 480);
    int left = 0;
    for (QPushButton** b : {&Command2, &Command6, &Command4, &Command3}) {
        const QString name = b == &Command2   ? QStringLiteral("Command2")
                             : b == &Command6 ? QStringLiteral("Command6")
                             : b == &Command4 ? QStringLiteral("Command4")
                                              : QStringLiteral("Command3");
        const QString caption = b == &Command2   ? QStringLiteral("打印领用清单")
                                : b == &Command6 ? QStringLiteral("打印预览")
                                : b == &Command4 ? QStringLiteral("导出至Excel")
                                                 : QStringLiteral("退出");
        *b = button(name, caption, Picture1);
        place(*b, left, 30, 1400, 375);
        left += 1500;
    }
    Command2->setEnabled(false);
    Command6->setEnabled(false);

    TreeView1 = named(new QTreeWidget(this), QStringLiteral("TreeView1"));
    setUpTree(TreeView1);
    place(TreeView1, 1350, 2400, 3000, 3600);
    TreeView1->hide();

    StatusBar2 = named(new BillsStock::StatusPanels(this), QStringLiteral("StatusBar2"));
    place(StatusBar2, 0, 7000, 15000, 330);

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    MSFlexGrid1->onClick = [this] { MSFlexGrid1_Click(); };
}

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
    MSFlexGrid1->setProperty("Tag", code);
}

void Frm票据领用记录::Form_Load()
{
    groupId_ = nextGroup_;
    StatusBar2->showLogin();
    const int year = QDate::currentDate().year();
    DTPicker1[0]->setDate(QDate(year, 1, 1));
    DTPicker1[1]->setDate(QDate(year, 12, 31));
    try {
        for (const BillsSettings::ManagedDepartment& d : BillsSettings::groupDepartments(groupId_))
            TreeView1->addTopLevelItem(treeNode(d.code + QLatin1Char(' ') + d.name, DeptTree::KeyRole,
                                                QStringLiteral("$") + d.code, Forms::leafIcon()));
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    setUpGrid(MSFlexGrid1, RecordFormat);
    setUpGrid(MSFlexGrid2, LinesFormat);
}

void Frm票据领用记录::Form_Activate()
{
    const QString tag = MSFlexGrid1->property("Tag").toString();
    if (!tag.isEmpty()) {
        if (QTreeWidgetItem* node = DeptTree::findKey(TreeView1, QStringLiteral("$") + tag)) {
            TreeView1->setCurrentItem(node);
            Text1->setText(node->text(0));
        }
        Check1->setChecked(true);
        Check1_Click();
    }
    Command1_Click();
}

void Frm票据领用记录::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void Frm票据领用记录::Form_Resize()
{
    const int scaleW = Platform::toTwips(width());
    const int scaleH = Platform::toTwips(height());
    const int bar = Platform::toTwips(StatusBar2->height());
    place(StatusBar2, 0, scaleH - bar, scaleW, bar);
    const QRect panel = twipsRect(Picture2);
    const int panelTop = scaleH - bar - panel.height();
    if (panelTop <= 0)
        return;
    place(Picture2, panel.x(), panelTop, panel.width(), panel.height());
    const QRect g1 = twipsRect(MSFlexGrid1);
    const QRect g2 = twipsRect(MSFlexGrid2);
    const int gridH = panelTop - g1.y() - 45;
    const int g2W = scaleW - g2.x() - 15;
    if (gridH > 0) {
        place(MSFlexGrid1, g1.x(), g1.y(), g1.width(), gridH);
        place(MSFlexGrid2, g2.x(), g2.y(), g2W > 0 ? g2W : g2.width(), gridH);
    }
    const QRect lines = twipsRect(MSFlexGrid2);
    const QRect actions = twipsRect(Picture1);
    const QRect refresh = twipsRect(Command1);
    place(Picture1, lines.x() + (lines.width() - actions.width()) / 2, panelTop + refresh.y() - 30, actions.width(),
          actions.height());
    const QRect tree = twipsRect(TreeView1);
    const QRect box = twipsRect(Text1);
    place(TreeView1, panel.x() + box.x(), panelTop + box.y() - tree.height(), tree.width(), tree.height());
}

void Frm票据领用记录::Check1_Click()
{
    Command5->setEnabled(Check1->isChecked());
}

void Frm票据领用记录::Command5_Click()
{
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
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
    if (Check1->isChecked() && Text1->text().isEmpty()) {
        MsgBox(QStringLiteral("请选择部门"));
        return;
    }
    RecordQuery query;
    query.groupId = groupId_;
    query.from = DTPicker1[0]->date();
    query.to = DTPicker1[1]->date();
    if (Check1->isChecked()) {
        QTreeWidgetItem* node = TreeView1->currentItem();
        query.department = node ? DeptTree::keyOf(node).mid(1) : QString();
    }
    std::vector<IssueRecordRow> records;
    try {
        records = issueRecords(query);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->hide();
    MSFlexGrid1->setRows(1);
    std::vector<QStringList> rows;
    rows.reserve(records.size());
    BillsStock::ColumnWidener widener(MSFlexGrid1, font(), 5, 110);
    int chosenRow = 0;
    for (const IssueRecordRow& r : records) {
        QStringList cells{QString::number(rows.size() + 1),
                          r.number,
                          r.date.date().toString(QStringLiteral("yyyy/MM/dd")),
                          r.department,
                          r.person,
                          QString::number(r.count),
                          r.amount.toString(2)};
        for (int c = 0; c < 5; ++c)
            widener.fit(c, cells[c]);
        rows.push_back(std::move(cells));
        if (chosen_ && r.number == chosen_->number)
            chosenRow = static_cast<int>(rows.size());
    }
    if (!rows.empty())
        MSFlexGrid1->setRowTexts(1, rows);
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        for (int c = 0; c < 5; ++c)
            MSFlexGrid1->setCellAlignment(r, c, flexAlignLeftCenter);
    widener.apply();
    MSFlexGrid1->setRedraw(true);
    MSFlexGrid1->show();
    // The chosen record stays chosen while it is listed; its slip never
    // takes another row's header.
    if (chosenRow > 0) {
        MSFlexGrid1->setRow(chosenRow);
        MSFlexGrid1->setCol(1);
        MSFlexGrid1->setColSel(MSFlexGrid1->Cols() - 1);
        const QStringList& r = rows[chosenRow - 1];
        chosen_ = Chosen{r[1], r[2], r[3], r[4]};
    } else {
        dropChosen();
    }
}

void Frm票据领用记录::dropChosen()
{
    chosen_.reset();
    MSFlexGrid2->setRows(1);
    Command2->setEnabled(false);
    Command6->setEnabled(false);
}

void Frm票据领用记录::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() <= 1)
        return;
    const int row = MSFlexGrid1->Row();
    MSFlexGrid1->setCol(1);
    MSFlexGrid1->setColSel(MSFlexGrid1->Cols() - 1);
    auto cell = [&](int c) { return MSFlexGrid1->TextMatrix(row, c); };
    Command2->setEnabled(true);
    Command6->setEnabled(true);
    chosen_ = Chosen{cell(1), cell(2), cell(3), cell(4)};
    showLines(cell(1));
}

void Frm票据领用记录::showLines(const QString& number)
{
    std::vector<IssueLineRow> lines;
    try {
        lines = recordLines(number);
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    MSFlexGrid2->setRedraw(false);
    MSFlexGrid2->hide();
    MSFlexGrid2->setRows(1);
    std::vector<QStringList> rows;
    BillsStock::ColumnWidener widener(MSFlexGrid2, font(), MSFlexGrid2->Cols(), 110);
    for (const IssueLineRow& l : lines) {
        QStringList cells{QString::number(rows.size() + 1),
                          l.typeName,
                          l.book,
                          l.stockInDate,
                          l.first + QLatin1Char('-') + l.last,
                          QString::number(l.count),
                          l.firstIssued,
                          l.amount.toPlainString(),
                          l.open ? QStringLiteral("使用中") : QStringLiteral("已核销并归还")};
        for (int c = 0; c < cells.size(); ++c)
            widener.fit(c, cells[c]);
        rows.push_back(std::move(cells));
    }
    if (!rows.empty())
        MSFlexGrid2->setRowTexts(1, rows);
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
            if (c != 5 && c != 7)
                MSFlexGrid2->setCellAlignment(r, c, flexAlignCenterCenter);
    widener.apply();
    MSFlexGrid2->setRedraw(true);
    MSFlexGrid2->show();
}

namespace {

std::vector<SlipRow> gridRows(const FlexGrid& grid)
{
    std::vector<SlipRow> rows;
    for (int r = 1; r < grid.Rows(); ++r) {
        SlipRow row;
        for (int c = 0; c < 8; ++c)
            row << grid.TextMatrix(r, c);
        rows.push_back(row);
    }
    return rows;
}

} // namespace

void Frm票据领用记录::printSlip()
{
    if (!chosen_)
        return;
    Draw::Printer& p = Draw::printer();
    drawIssueSlip(p, browserPrintSlip(), {chosen_->department, chosen_->person, chosen_->date, chosen_->number},
                  gridRows(*MSFlexGrid2), &p);
    p.EndDoc();
}

void Frm票据领用记录::Command2_Click()
{
    Draw::runPrintJob([this] { printSlip(); });
}

void Frm票据领用记录::printFromPreview()
{
    printSlip();
}

void Frm票据领用记录::Command6_Click()
{
    if (!chosen_)
        return;
    frm打印预览* f = frm打印预览::BeginPreview();
    drawIssueSlip(*f->Picture2, browserPreviewSlip(),
                  {chosen_->department, chosen_->person, chosen_->date, chosen_->number}, gridRows(*MSFlexGrid2));
    Screens::show<frm打印预览>();
    f->Tag = previewTag();
    f->updatePrintButton();
}

void Frm票据领用记录::Command4_Click()
{
    try {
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
