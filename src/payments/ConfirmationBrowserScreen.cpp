#include "payments/ConfirmationBrowserScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "reports/frmToExcel.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/VoucherPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

using namespace Forms;
using namespace Payments;

namespace {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    place(b, left, top, 1500, 375);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width)
{
    auto* l = named(new QLabel(caption, parent), name);
    place(l, left, top, width, 300);
    return l;
}

// A header label's text: dates in the short form, the rest as stored.
QString headerText(const QVariant& v, bool isDate)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (isDate) {
        const QDateTime t = Db::toDateTime(v);
        return t.time() == QTime(0, 0) ? Shell::shortDate(t.date()) : Shell::shortDateTime(t);
    }
    return Db::toText(v);
}

} // namespace

frm报销支付确认单::frm报销支付确认单()
{
    setWindowTitle(QStringLiteral("报销支付确认单"));
    buildControls();
    resize(Platform::toPixels(15000), Platform::toPixels(9000));
}

void frm报销支付确认单::buildControls()
{
    Label1[0] = label(this, QStringLiteral("Label1_0"), QStringLiteral("支付确认单"), 120, 60, 2600);
    List1 = named(new QListWidget(this), QStringLiteral("List1"));
    place(List1, 120, 360, 2900, 5000);

    Frame1 = named(new QGroupBox(QStringLiteral("查询条件"), this), QStringLiteral("Frame1"));
    place(Frame1, 120, 5400, 10800, 1300);
    static const char* modes[] = {"现金", "支票", "网上银行", "全部"};
    for (int i = 0; i < 4; ++i) {
        Option1[i] = named(new QRadioButton(QString::fromUtf8(modes[i]), Frame1), QStringLiteral("Option1_%1").arg(i));
        place(Option1[i], 240 + i * 1300, 300, 1200, 300);
    }
    Check1[0] = named(new QCheckBox(QStringLiteral("日期范围"), Frame1), QStringLiteral("Check1_0"));
    place(Check1[0], 240, 780, 1300, 300);
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = named(new QDateEdit(Frame1), QStringLiteral("DTPicker1_%1").arg(i));
        DTPicker1[i]->setCalendarPopup(true);
        DTPicker1[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        place(DTPicker1[i], 1560 + i * 1700, 780, 1600, 300);
    }
    Check1[1] = named(new QCheckBox(QStringLiteral("部门"), Frame1), QStringLiteral("Check1_1"));
    place(Check1[1], 5400, 300, 900, 300);
    Combo1 = named(new QComboBox(Frame1), QStringLiteral("Combo1"));
    place(Combo1, 6300, 300, 3000, 300);
    Check1[2] = named(new QCheckBox(QStringLiteral("支付确认单编号"), Frame1), QStringLiteral("Check1_2"));
    place(Check1[2], 5400, 780, 1800, 300);
    Text1 = named(new QLineEdit(Frame1), QStringLiteral("Text1"));
    place(Text1, 7200, 780, 2100, 300);
    Command2 = button(Frame1, QStringLiteral("Command2"), QStringLiteral("刷新"), 9420, 540);
    // Right of the department and number boxes (they end at 9300), inside the frame.
    place(Command2, 9420, 540, 1260, 375);

    Frame2 = named(new QGroupBox(this), QStringLiteral("Frame2"));
    place(Frame2, 3120, 360, 11700, 900);
    static const char* captions[] = {"支付确认单编号", "支付日期", "支付方式", "支付确认人", "支付金额"};
    for (int i = 0; i < 5; ++i) {
        const int left = 120 + (i % 3) * 3900, top = 150 + (i / 3) * 360;
        Label1[i + 1] =
            label(Frame2, QStringLiteral("Label1_%1").arg(i + 1), QString::fromUtf8(captions[i]), left, top, 1400);
        Label2[i] = label(Frame2, QStringLiteral("Label2_%1").arg(i), QString(), left + 1400, top, 2400);
    }
    MSFlexGrid1 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid2 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid3 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid3"));
    for (int i = 0; i < 3; ++i) {
        FlexGrid* g = lineGrid(i);
        g->setGridFont(font());
        g->setFormatString(lineGridFormat(i));
        place(g, 3120, 1320, 11700, 4020);
    }

    Frame3 = named(new QGroupBox(this), QStringLiteral("Frame3"));
    place(Frame3, 11500, 5400, 3300, 1300);
    Command4 = button(Frame3, QStringLiteral("Command4"), QStringLiteral("打印支付凭证"), 0, 0);
    Command5 = button(Frame3, QStringLiteral("Command5"), QStringLiteral("导出支付凭证"), 0, 0);
    Command1 = button(Frame3, QStringLiteral("Command1"), QStringLiteral("打印支付确认单"), 0, 0);
    Command3 = button(Frame3, QStringLiteral("Command3"), QStringLiteral("退出"), 0, 0);
    int slot = 0;
    for (QPushButton* b : {Command4, Command5, Command1, Command3}) {
        place(b, 120 + (slot % 2) * 1560, 300 + (slot / 2) * 480, 1500, 375);
        ++slot;
    }

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    static const char* fixed[] = {"操作员", "", "部门", "", "岗位", ""};
    for (int p = 0; p < 6; ++p) {
        auto* l = named(new QLabel(QString::fromUtf8(fixed[p]), StatusBar1), QStringLiteral("Panel%1").arg(p + 1));
        l->setFrameShape(QFrame::StyledPanel);
        StatusBar1->addWidget(l, p == 5 ? 1 : 0);
    }

    QObject::connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    // The cash and online-bank grids select the clicked row whole.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        g->onClick = [g] {
            if (g->Row() < 1)
                return;
            g->setCol(0);
            g->setRowSel(g->Row());
            g->setColSel(g->Cols() - 1);
        };
}

FlexGrid* frm报销支付确认单::lineGrid(int i) const
{
    return i == 0 ? MSFlexGrid1 : i == 1 ? MSFlexGrid2 : MSFlexGrid3;
}

FlexGrid* frm报销支付确认单::shownGrid() const
{
    for (int i = 0; i < 3; ++i)
        if (!lineGrid(i)->isHidden())
            return lineGrid(i);
    return MSFlexGrid2;
}

void frm报销支付确认单::Form_Load()
{
    const auto panels = StatusBar1->findChildren<QLabel*>();
    for (QLabel* p : panels) {
        if (p->objectName() == QStringLiteral("Panel2"))
            p->setText(Module1::LoginUserName);
        else if (p->objectName() == QStringLiteral("Panel4"))
            p->setText(Module1::LoginDeptName);
        else if (p->objectName() == QStringLiteral("Panel6"))
            p->setText(Module1::LoginPostName);
    }
    for (int i = 0; i < 3; ++i) {
        FlexGrid* g = lineGrid(i);
        g->setRows(1);
        for (int c = 0; c < g->Cols(); ++c)
            g->setFixedAlignment(c, flexAlignCenterCenter);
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
    Combo1->clear();
    Combo1->addItems(departmentEntries());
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
    if (Tag == QStringLiteral("现金"))
        MSFlexGrid1->raise();
    else if (Tag == QStringLiteral("转账"))
        MSFlexGrid2->raise();
}

RecordQuery frm报销支付确认单::queryConditions() const
{
    RecordQuery q;
    for (int i = 0; i < 4; ++i)
        if (Option1[i]->isChecked())
            q.mode = RecordQuery::ModeChoice(i);
    q.byDate = Check1[0]->isChecked();
    q.from = DTPicker1[0]->date();
    q.to = DTPicker1[1]->date();
    q.byDept = Check1[1]->isChecked();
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
        entries = listRecords(queryConditions());
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    const QSignalBlocker quiet(List1);
    List1->setUpdatesEnabled(false);
    List1->clear();
    for (const RecordEntry& e : entries) {
        auto* item = new QListWidgetItem(e.text());
        item->setData(Qt::UserRole, e.id);
        List1->addItem(item);
    }
    List1->setCurrentRow(-1);
    List1->setUpdatesEnabled(true);
}

void frm报销支付确认单::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    try {
        const std::optional<RecordHeader> h = readHeader(item->data(Qt::UserRole).toLongLong());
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

void frm报销支付确认单::clearRecord()
{
    shown.reset();
    for (int i = 0; i < 3; ++i)
        lineGrid(i)->setRows(1);
    for (QLabel* l : Label2)
        l->clear();
    for (QPushButton* b : {Command4, Command5, Command1})
        b->setEnabled(false);
}

void frm报销支付确认单::showRecord(const RecordHeader& h)
{
    const std::vector<RecordLine> lines = readRecordLines(h.number);
    shown = h;
    for (QPushButton* b : {Command4, Command5, Command1})
        b->setEnabled(true);
    Label2[0]->setText(h.number);
    Label2[1]->setText(headerText(h.paidOn, true));
    Label2[2]->setText(h.mode);
    Label2[3]->setText(h.user);
    Label2[4]->setText(headerText(h.amount, false));
    const int g = gridOfMode(h.mode);
    for (int i = 0; i < 3; ++i)
        lineGrid(i)->setVisible(i == g);
    lineGrid(g)->raise();
    // Only the three known modes fill a grid.
    if (fileKindOfMode(h.mode))
        fillLines(g, lines);
}

// One pass over the lines; a column only grows to fit its texts.
void frm报销支付确认单::fillLines(int grid, const std::vector<RecordLine>& lines)
{
    FlexGrid* g = lineGrid(grid);
    std::vector<QStringList> rows;
    rows.reserve(lines.size());
    std::vector<int> widest(g->Cols(), 0);
    const QFontMetrics fm(font());
    for (const RecordLine& l : lines) {
        rows.push_back(recordLineCells(grid, l, int(rows.size()) + 1));
        for (int c = 0; c < g->Cols() && c < rows.back().size(); ++c)
            widest[c] = std::max(widest[c], fm.horizontalAdvance(rows.back()[c]));
    }
    g->setRedraw(false);
    g->setRows(1);
    g->setRows(int(rows.size()) + 1);
    g->setRowTexts(1, rows);
    if (!rows.empty()) {
        g->setRow(int(rows.size()));
        for (int c = 0; c < g->Cols(); ++c) {
            const int need = Platform::toTwips(widest[c]) + 90;
            if (need > g->ColWidth(c))
                g->setColWidth(c, need);
        }
    }
    g->setRedraw(true);
}

void frm报销支付确认单::Command2_Click()
{
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
    ShouNotesToList();
}

void frm报销支付确认单::Command3_Click()
{
    Screens::unload(this);
}

void frm报销支付确认单::Command4_Click()
{
    if (!shown || Label2[2]->text().isEmpty())
        return;
    FlexGrid* g = lineGrid(gridOfMode(Label2[2]->text()));
    if (g->Rows() <= 1 || g->Row() < 1)
        return;
    std::optional<qint64> id;
    try {
        id = reimbursementOfVoucher(g->TextMatrix(g->Row(), 1));
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    if (!id)
        return;
    if (!Shell::openVoucherPrint({QStringLiteral("支付确认清单"), QString(), {*id}}))
        MsgBox(QStringLiteral("该功能尚未安装"), vbInformation);
}

void frm报销支付确认单::Command5_Click()
{
    const QString title = QStringLiteral("支付凭证列表");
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
    QListWidgetItem* item = List1->currentItem();
    if (!item || !shown)
        return;
    const std::optional<FileKind> kind = fileKindOfMode(shown->mode);
    if (!kind)
        return;
    const QString stamp = Db::toDateTime(shown->paidOn).toString(QStringLiteral("yyyyMMdd"));
    writeAndOpenPaymentFile(*kind, entryNumber(item->text()), paymentFilePath(*kind, stamp));
}

void frm报销支付确认单::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

// Each step needs room; a step without it is skipped and the next runs.
void frm报销支付确认单::Form_Resize()
{
    const int innerW = Platform::toTwips(width());
    const int innerH = Platform::toTwips(height());
    const int bar = 330;
    place(StatusBar1, 0, innerH - bar, innerW, bar);
    const QRect list = twipsRect(List1);
    const QRect f1 = twipsRect(Frame1);
    const int listH = innerH - list.y() - bar - f1.height() - 120;
    if (listH > 0) {
        place(List1, list.x(), list.y(), list.width(), listH);
        place(Frame1, f1.x(), list.y() + listH + 60, f1.width(), f1.height());
    }
    const QRect f2 = twipsRect(Frame2);
    const int f2W = innerW - 45 - f2.x();
    if (f2W > 0)
        place(Frame2, f2.x(), list.y(), f2W, f2.height());
    const QRect frame1 = twipsRect(Frame1);
    const int gridW = innerW - 45 - f2.x();
    const int gridH = frame1.y() - 60 - 1320;
    if (gridW > 0 && gridH > 0)
        for (int i = 0; i < 3; ++i)
            place(lineGrid(i), f2.x(), 1320, gridW, gridH);
    const QRect f3 = twipsRect(Frame3);
    const int f3Left = f2.x() + gridW - 120 - f3.width();
    if (f3Left > frame1.x() + 1000)
        place(Frame3, f3Left, frame1.y(), f3.width(), f3.height());
}
