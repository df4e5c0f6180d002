#include "bills/stock/StockInScreen.h"
#include "shell/BookHandOffs.h"

#include "bills/settings/Readers.h"
#include "bills/stock/BillNumbers.h"
#include "bills/stock/Books.h"
#include "bills/stock/StockCommon.h"
#include "bills/stock/StockInScreenParts.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "reports/frmToExcel.h"
#include "shell/Helpers.h"
#include "shell/Module1.h"
#include "shell/WYGL1.h"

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

const QColor TaxTypeColour(0, 0, 255);

QString isoDate(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QIcon typeIcon(bool taxControlled)
{
    return taxControlled ? Forms::folderIcon() : Forms::leafIcon();
}

} // namespace

frm票据入库::frm票据入库()
{
    setObjectName(QStringLiteral("frm票据入库"));
    setWindowTitle(QStringLiteral("票据入库"));
    QFont screenFont(QStringLiteral("微软雅黑"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);
    QFont panelFont(QStringLiteral("宋体"));
    panelFont.setPointSizeF(9);

    auto label = [](const QString& caption, QWidget* parent, const QString& name) {
        auto* l = named(new QLabel(caption, parent), name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto button = [](const QString& name, const QString& caption, QWidget* parent) {
        auto* b = named(new QPushButton(caption, parent), name);
        b->setAutoDefault(false);
        return b;
    };

    Label3 = label(QStringLiteral("票据管理组"), this, QStringLiteral("Label3"));
    place(Label3, 120, 90, 1000, 300);
    Combo4 = named(new QComboBox(this), QStringLiteral("Combo4"));
    place(Combo4, 1200, 90, 3000, 300);
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("退出"), this);
    place(Command4, 13800, 60, 1000, 375);
    Label4 = named(new QLabel(QStringLiteral("票据类型"), this), QStringLiteral("Label4"));
    place(Label4, 120, 480, 1500, 270);
    TreeView1 = named(new QTreeWidget(this), QStringLiteral("TreeView1"));
    setUpTree(TreeView1);
    place(TreeView1, 120, 780, 3000, 6600);
    Label5 = named(new QLabel(QStringLiteral("票据"), this), QStringLiteral("Label5"));
    place(Label5, 3240, 480, 1500, 270);
    MSFlexGrid1 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGridFont(screenFont);
    place(MSFlexGrid1, 3240, 780, 11580, 4950);

    Frame1 = named(new QFrame(this), QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFont(panelFont);
    place(Frame1, 3240, 5790, 11580, 1560);
    Label1[0] = label(QStringLiteral("票据本编号"), Frame1, QStringLiteral("Label1(0)"));
    place(Label1[0], 90, 150, 1000, 300);
    Text1 = named(new QLineEdit(Frame1), QStringLiteral("Text1"));
    place(Text1, 1140, 150, 2100, 300);
    Check1 = named(new QCheckBox(QStringLiteral("自动生成编号"), Frame1), QStringLiteral("Check1"));
    Check1->setChecked(true);
    place(Check1, 3330, 150, 1500, 300);
    Label1[1] = label(QStringLiteral("税控机"), Frame1, QStringLiteral("Label1(1)"));
    place(Label1[1], 4830, 150, 700, 300);
    Combo2 = named(new QComboBox(Frame1), QStringLiteral("Combo2"));
    place(Combo2, 5580, 150, 2400, 300);
    Label1[2] = label(QStringLiteral("每本份数"), Frame1, QStringLiteral("Label1(2)"));
    place(Label1[2], 8040, 150, 800, 300);
    Text2 = named(new QLineEdit(Frame1), QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    place(Text2, 8880, 150, 700, 300);
    Label1[5] = label(QStringLiteral("入库时间"), Frame1, QStringLiteral("Label1(5)"));
    place(Label1[5], 9630, 150, 800, 300);
    dtDate = named(new QDateEdit(QDate::currentDate(), Frame1), QStringLiteral("dtDate"));
    dtDate->setCalendarPopup(true);
    dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    place(dtDate, 10470, 150, 1300, 300);
    Label1[3] = label(QStringLiteral("票据起始号码"), Frame1, QStringLiteral("Label1(3)"));
    place(Label1[3], 30, 570, 1060, 300);
    Text3 = named(new QLineEdit(Frame1), QStringLiteral("Text3"));
    place(Text3, 1140, 570, 2100, 300);
    Label1[4] = label(QStringLiteral("终止号码"), Frame1, QStringLiteral("Label1(4)"));
    place(Label1[4], 3330, 570, 800, 300);
    Text4 = named(new QLineEdit(Frame1), QStringLiteral("Text4"));
    place(Text4, 4170, 570, 2100, 300);
    Label1[6] = label(QStringLiteral("备注"), Frame1, QStringLiteral("Label1(6)"));
    place(Label1[6], 6330, 570, 500, 300);
    Text5 = named(new QLineEdit(Frame1), QStringLiteral("Text5"));
    place(Text5, 6900, 570, 4590, 300);
    int left = 1140;
    auto rowButton = [&](const QString& name, const QString& caption) {
        auto* b = button(name, caption, Frame1);
        place(b, left, 1020, 1100, 375);
        b->setEnabled(false);
        left += 1200;
        return b;
    };
    Command5 = rowButton(QStringLiteral("Command5"), QStringLiteral("批量生成"));
    Command1 = rowButton(QStringLiteral("Command1"), QStringLiteral("新增"));
    Command2 = rowButton(QStringLiteral("Command2"), QStringLiteral("确定"));
    Command3 = rowButton(QStringLiteral("Command3"), QStringLiteral("删除"));
    Command9 = rowButton(QStringLiteral("Command9"), QStringLiteral("输出EXCEL"));
    Command7 = rowButton(QStringLiteral("Command7"), QStringLiteral("票据查询"));

    StatusBar2 = named(new StatusPanels(this), QStringLiteral("StatusBar2"));
    place(StatusBar2, 0, 7440, 14900, 330);

    // The query panel.
    Picture1 = named(new QFrame(this), QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Panel);
    Picture1->setFrameShadow(QFrame::Raised);
    Picture1->setAutoFillBackground(true);
    Picture1->setFont(panelFont);
    place(Picture1, 4000, 1200, 6900, 4500);
    Frame2 = named(new QGroupBox(QStringLiteral("票据查询条件"), Picture1), QStringLiteral("Frame2"));
    place(Frame2, 90, 60, 6720, 2520);
    const QStringList checks{QStringLiteral("按入库时间"), QStringLiteral("按税控机"), QStringLiteral("按票据号码范围"),
                             QStringLiteral("按票据号码"), QStringLiteral("按票据本状态")};
    for (int i = 0; i < 5; ++i) {
        Check2[i] = named(new QCheckBox(checks[i], Frame2), QStringLiteral("Check2(%1)").arg(i));
        place(Check2[i], 120, 300 + i * 420, 1650, 300);
    }
    Label1[7] = label(QStringLiteral("入库时间"), Frame2, QStringLiteral("Label1(7)"));
    place(Label1[7], 1760, 300, 1000, 300);
    DTPicker1 = named(new QDateEdit(QDate::currentDate(), Frame2), QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    place(DTPicker1, 2820, 300, 1400, 300);
    Label1[8] = label(QStringLiteral("入库时间"), Frame2, QStringLiteral("Label1(8)"));
    place(Label1[8], 4260, 300, 850, 300);
    DTPicker2 = named(new QDateEdit(QDate::currentDate(), Frame2), QStringLiteral("DTPicker2"));
    DTPicker2->setCalendarPopup(true);
    DTPicker2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    place(DTPicker2, 5160, 300, 1400, 300);
    Label1[9] = label(QStringLiteral("税控机"), Frame2, QStringLiteral("Label1(9)"));
    place(Label1[9], 1760, 720, 1000, 300);
    Combo1 = named(new QComboBox(Frame2), QStringLiteral("Combo1"));
    place(Combo1, 2820, 720, 3740, 300);
    Label1[10] = label(QStringLiteral("起始号码"), Frame2, QStringLiteral("Label1(10)"));
    place(Label1[10], 1760, 1140, 1000, 300);
    Text6 = named(new QLineEdit(Frame2), QStringLiteral("Text6"));
    place(Text6, 2820, 1140, 1400, 300);
    Label1[11] = label(QStringLiteral("终止号码"), Frame2, QStringLiteral("Label1(11)"));
    place(Label1[11], 4260, 1140, 850, 300);
    Text7 = named(new QLineEdit(Frame2), QStringLiteral("Text7"));
    place(Text7, 5160, 1140, 1400, 300);
    Label1[12] = label(QStringLiteral("票据号码"), Frame2, QStringLiteral("Label1(12)"));
    place(Label1[12], 1760, 1560, 1000, 300);
    Text8 = named(new QLineEdit(Frame2), QStringLiteral("Text8"));
    place(Text8, 2820, 1560, 3740, 300);
    Label1[13] = label(QStringLiteral("票据本状态"), Frame2, QStringLiteral("Label1(13)"));
    place(Label1[13], 1760, 1980, 1000, 300);
    Combo3 = named(new QComboBox(Frame2), QStringLiteral("Combo3"));
    Combo3->addItems(
        {QStringLiteral("在库"), QStringLiteral("领用"), QStringLiteral("核销"), QStringLiteral("税务注销")});
    Combo3->setCurrentIndex(-1);
    place(Combo3, 2820, 1980, 3740, 300);
    Frame3 = named(new QGroupBox(QStringLiteral("排序"), Picture1), QStringLiteral("Frame3"));
    place(Frame3, 90, 2640, 6720, 900);
    const QStringList orders{QStringLiteral("按票据本编号"), QStringLiteral("按入库时间"), QStringLiteral("按领用时间"),
                             QStringLiteral("按核销时间")};
    for (int i = 0; i < 4; ++i) {
        Option1[i] = named(new QRadioButton(orders[i], Frame3), QStringLiteral("Option1(%1)").arg(i));
        place(Option1[i], 120 + (i % 2) * 3000, 270 + (i / 2) * 300, 2800, 300);
    }
    Option1[0]->setChecked(true);
    Command6 = button(QStringLiteral("Command6"), QStringLiteral("查询确定"), Picture1);
    place(Command6, 3600, 3900, 1300, 375);
    Command8 = button(QStringLiteral("Command8"), QStringLiteral("关闭"), Picture1);
    place(Command8, 5100, 3900, 1300, 375);
    Label1[16] = named(new QLabel(QStringLiteral("票据"), Picture1), QStringLiteral("Label1(16)"));
    place(Label1[16], 120, 3600, 2800, 300);
    Picture1->hide();

    connect(Combo4, &QComboBox::activated, this, [this] { Combo4_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    MSFlexGrid1->onClick = [this] { MSFlexGrid1_Click(); };
    MSFlexGrid1->onLostFocus = [this] { MSFlexGrid1_LostFocus(); };
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    for (QLineEdit* box : {Text2, Text3, Text4})
        box->installEventFilter(this);
}

void frm票据入库::Form_Load()
{
    StatusBar2->showLogin();
    setUpColumns(MSFlexGrid1,
                 {{QStringLiteral("序"), flexAlignLeftCenter, 2},
                  {QStringLiteral("票据类型"), flexAlignLeftCenter, 19},
                  {QStringLiteral("票据本编号"), flexAlignLeftCenter, 5},
                  {QStringLiteral("税控机编号"), flexAlignLeftCenter, 6},
                  {QStringLiteral("份数"), flexAlignRightCenter, 0},
                  {QStringLiteral("票据号码范围"), flexAlignLeftCenter, 20},
                  {QStringLiteral("入库时间"), flexAlignLeftCenter, 6},
                  {QStringLiteral("领用时间"), flexAlignLeftCenter, 6},
                  {QStringLiteral("核销时间"), flexAlignLeftCenter, 6},
                  {QStringLiteral("税务注销时间"), flexAlignLeftCenter, 0},
                  {QStringLiteral("查看"), flexAlignCenterCenter, 0},
                  {QStringLiteral("备注"), flexAlignLeftCenter, 10},
                  {QStringLiteral("状态"), flexAlignCenterCenter, 7},
                  {QString(), flexAlignLeftCenter},
                  {QString(), flexAlignLeftCenter},
                  {QString(), flexAlignLeftCenter},
                  {QString(), flexAlignLeftCenter},
                  {QString(), flexAlignLeftCenter}},
                 13);
    dtDate->setDate(QDate::currentDate());
    DTPicker1->setDate(QDate::currentDate());
    DTPicker2->setDate(QDate::currentDate());
    try {
        获取管理人ID();
    } catch (const Db::DbError& e) {
        showDbError(e);
        return;
    }
    if (Combo4->count() == 1) {
        Combo4->setCurrentIndex(0);
        Combo4_Click();
    }
}

void frm票据入库::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frm票据入库::Form_Resize()
{
    // Each measure is applied only when it leaves a usable size; one that
    // does not keeps its old value and the next is still tried.
    const int innerW = Platform::toTwips(width());
    const int innerH = Platform::toTwips(height());
    const QRect grid = twipsRect(MSFlexGrid1);
    const QRect panel = twipsRect(Frame1);
    const int bar = Platform::toTwips(StatusBar2->height());
    place(StatusBar2, 0, innerH - bar, innerW, bar);
    const int gridW = innerW - grid.x() - 45;
    const int panelTop = innerH - bar - panel.height() - 60;
    const int gridH = panelTop - grid.y() - 60;
    place(MSFlexGrid1, grid.x(), grid.y(), gridW > 0 ? gridW : grid.width(), gridH > 0 ? gridH : grid.height());
    place(Frame1, panel.x(), panelTop > 0 ? panelTop : panel.y(), gridW > 0 ? gridW : panel.width(), panel.height());
    const int panelW = twipsRect(Frame1).width();
    const QRect tree = twipsRect(TreeView1);
    const int treeH = innerH - tree.y() - bar - 60;
    if (treeH > 0)
        place(TreeView1, tree.x(), tree.y(), tree.width(), treeH);
    const QRect exitButton = twipsRect(Command4);
    if (innerW - exitButton.width() - 120 > 0)
        place(Command4, innerW - exitButton.width() - 120, exitButton.y(), exitButton.width(), exitButton.height());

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
    if (label2Left - combo.x() - 55 > 0)
        place(Combo2, combo.x(), combo.y(), label2Left - combo.x() - 55, combo.height());
    const QRect remark = twipsRect(Text5);
    if (panelW - remark.x() - 90 > 0)
        place(Text5, remark.x(), remark.y(), panelW - remark.x() - 90, remark.height());
}

void frm票据入库::获取管理人ID()
{
    const auto groups = BillsSettings::groupsOfPost(Module1::LoginPostCode, BillsSettings::Right::StockIn);
    Combo4->clear();
    for (const BillsSettings::ManagerGroup& g : groups)
        Combo4->addItem(g.name, g.id);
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
        const auto billTypes = BillsSettings::groupBillTypes(groupId);
        const auto machines = BillsSettings::machinesValidOn(QDate::currentDate(), groupId);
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
                TreeView1->setCurrentItem(node);
            }
            types_.push_back({t.code, t.name, t.taxControlled, t.count, t.faceValue});
        }
        Combo2->clear();
        Combo2->addItem(QStringLiteral("[无]"));
        Combo1->clear();
        for (const BillsSettings::TaxMachine& m : machines) {
            const QString text =
                m.number + QLatin1Char(' ') + (m.deptName.isEmpty() ? QStringLiteral("无使用单位") : m.deptName);
            Combo2->addItem(text);
            Combo1->addItem(text);
        }
        Combo1->setCurrentIndex(-1);
        Combo2->setCurrentIndex(0);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

int frm票据入库::chosenType() const
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || !node->isSelected())
        return -1;
    return TreeView1->indexOfTopLevelItem(node);
}

QString frm票据入库::chosenMachine() const
{
    if (Combo2->currentIndex() <= 0)
        return {};
    return Combo2->currentText().section(QLatin1Char(' '), 0, 0);
}

void frm票据入库::Command7_Click()
{
    const QRect grid = twipsRect(MSFlexGrid1);
    const QRect panel = twipsRect(Picture1);
    place(Picture1, grid.x() + (grid.width() - panel.width()) / 2, (Platform::toTwips(height()) - panel.height()) / 2,
          panel.width(), panel.height());
    Picture1->show();
    Picture1->raise();
}

void frm票据入库::Command6_Click()
{
    票据本列表();
    Picture1->hide();
}

void frm票据入库::Command8_Click()
{
    Picture1->hide();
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
    query.typeName = TreeView1->currentItem()->text(0).section(QLatin1Char(' '), 1, 1);
    if (Check2[3]->isChecked()) {
        if (Text8->text().isEmpty()) {
            MsgBox(QStringLiteral("请输入查询的票据编号"));
            return;
        }
        query.billNumber = Text8->text();
    } else {
        if (Check2[0]->isChecked())
            query.stockInDays = std::make_pair(DTPicker1->date(), DTPicker2->date());
        if (Check2[1]->isChecked()) {
            if (Combo1->currentIndex() < 0)
                return;
            query.machine = Combo1->currentText().section(QLatin1Char(' '), 0, 0);
        }
        if (Check2[2]->isChecked())
            query.range = std::make_pair(Text6->text(), Text7->text());
        if (Check2[4]->isChecked())
            query.state = Combo3->currentIndex() < 0 ? QString() : Combo3->currentText();
    }
    for (int i = 0; i < 4; ++i)
        if (Option1[i]->isChecked())
            query.order = static_cast<BookOrder>(i);

    Platform::Hourglass wait;
    std::vector<BookRow> books;
    try {
        books = listBooks(query);
    } catch (const Db::DbError& e) {
        Platform::Hourglass::suspend normal;
        showDbError(e);
        return;
    }
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    ColumnWidener widener(MSFlexGrid1, font(), 9);
    // One pass: each book's row goes into the grid as it is made.
    size_t next = 0;
    MSFlexGrid1->appendRows([&](QStringList& cells) {
        if (next == books.size())
            return false;
        const BookRow& b = books[next++];
        cells.reserve(GridCols);
        cells << QString::number(next) << b.typeName << b.number << b.machine << b.count
              << b.first + QStringLiteral(" - ") + b.last << Shell::shortDate(b.stockInDate) << isoDate(b.issueDay)
              << isoDate(b.lineWriteOffDate) << isoDate(b.taxCancelDate) << QStringLiteral("…") << b.remark
              << displayedBookState(b.state, b.taxCancelDate.isValid())
              << (b.used ? QStringLiteral("True") : QStringLiteral("False")) << b.first << b.last << b.typeCode
              << QString::number(b.id);
        for (int c = 0; c < WidenedCols; ++c)
            widener.fit(c, cells[c]);
        return true;
    });
    widener.apply();
    MSFlexGrid1->setRedraw(true);
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5})
        box->clear();
    Combo2->setCurrentIndex(-1);
}

void frm票据入库::fillRow(int row, const BookRow& b)
{
    const QStringList cells{b.typeName,
                            b.number,
                            b.machine,
                            b.count,
                            b.first + QStringLiteral(" - ") + b.last,
                            Shell::shortDate(b.stockInDate),
                            isoDate(b.issueDay),
                            isoDate(b.lineWriteOffDate),
                            isoDate(b.taxCancelDate),
                            QStringLiteral("…"),
                            b.remark,
                            displayedBookState(b.state, b.taxCancelDate.isValid()),
                            b.used ? QStringLiteral("True") : QStringLiteral("False"),
                            b.first,
                            b.last,
                            b.typeCode,
                            QString::number(b.id)};
    ColumnWidener widener(MSFlexGrid1, font(), 9);
    widener.fit(ColNumber, MSFlexGrid1->TextMatrix(row, ColNumber));
    for (int c = 1; c < GridCols; ++c) {
        MSFlexGrid1->setTextMatrix(row, c, cells[c - 1]);
        if (c < WidenedCols)
            widener.fit(c, cells[c - 1]);
    }
    widener.apply();
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(ColNumber);
    MSFlexGrid1->setRowSel(row);
    MSFlexGrid1->setColSel(ColId);
}

void frm票据入库::MSFlexGrid1_Click()
{
    Command3->setEnabled(false);
    Command2->setEnabled(false);
    Command1->setText(QStringLiteral("新增"));
    if (MSFlexGrid1->Rows() <= 1)
        return;
    const int row = MSFlexGrid1->Row();
    if (MSFlexGrid1->Col() == ColView)
        查询();
    auto cell = [&](int c) { return MSFlexGrid1->TextMatrix(row, c); };
    Text1->setText(cell(2));
    Text1->setReadOnly(true);

    // The book's type and machine; a book whose type or machine is not
    // offered can be deleted but not edited.
    bool editable = false;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        if (i < static_cast<int>(types_.size()) && types_[i].code == cell(ColType)) {
            QTreeWidgetItem* node = TreeView1->topLevelItem(i);
            TreeView1->setCurrentItem(node);
            if (!types_[i].taxControlled) {
                Combo2->setCurrentIndex(0);
                Combo2->setEnabled(false);
                editable = true;
            } else {
                Combo2->setEnabled(true);
                for (int m = 1; m < Combo2->count(); ++m)
                    if (Combo2->itemText(m).section(QLatin1Char(' '), 0, 0) == cell(3)) {
                        Combo2->setCurrentIndex(m);
                        editable = true;
                        break;
                    }
            }
            break;
        }
    }
    Text2->setText(cell(4));
    Text2->setReadOnly(false);
    Text3->setText(cell(ColFirst));
    Text4->setText(cell(ColLast));
    const QDate stocked = QDate::fromString(cell(6), QStringLiteral("yyyy/M/d"));
    dtDate->setDate(stocked.isValid() ? stocked : QDate::currentDate());
    Text5->setText(cell(11));
    StatusBar2->setPanelText(1, cell(ColState));

    Command3->setEnabled(true);
    const bool untouched = cell(ColIssued).isEmpty() && cell(ColState) == QStringLiteral("在库") &&
                           cell(ColUsed) == QStringLiteral("False");
    Command2->setEnabled(untouched && editable);
    Command3->setEnabled(untouched);

    MSFlexGrid1->setCol(ColNumber);
    MSFlexGrid1->setColSel(ColState);
    if (!wheelHooked_) {
        WYGL1::HookWheel(MSFlexGrid1->hWnd());
        wheelHooked_ = true;
    }
    WYGL1::WheelGrid = MSFlexGrid1;
}

void frm票据入库::查询()
{
    if (MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), 2).isEmpty())
        return;
    Shell::openBookViewer(MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), 2));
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
    dialog->Tag = QString();
    dialog->Config(MSFlexGrid1, QStringLiteral("票据清单"), QStringLiteral("票据清单"));
    Screens::show<frmToExcel>();
}

void frm票据入库::Command5_Click()
{
    Shell::openBatchGeneration(groupId);
}

void frm票据入库::Command4_Click()
{
    Screens::unload(this);
}
