#include "attachments/PaidListScreen.h"

#include "attachments/PaidLists.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "reports/PrintGrid.h"
#include "shell/DeptTree.h"
#include "shell/Helpers.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>

using namespace Forms;
using namespace PaidLists;

namespace {

const QString CashTitle = QStringLiteral("现金报销清单");
const QString BankTitle = QStringLiteral("银行报销清单");
const QString CashFormat =
    QStringLiteral("序  |<凭证编号|>金额       |<制单人   |<报销日期     |<摘要             |<财务支付日期|"
                   "<受款人     |<卡号                    |");
const QString BankFormat =
    QStringLiteral("序  |<凭证编号     |<对方单位名称          |>金额         |<制单人   |<合同编号   |<财务支付日期");

constexpr int TreeWidth = 2500;
constexpr int ListHeight = 2400;
constexpr int BarHeight = 500;
constexpr int ExitMinLeft = 7590;
constexpr int ButtonWidth = 1000;

// Trapped failures: the description alone, titled with the program's name.
void notice(const QString& text)
{
    MsgBox(text, vbInformation, Platform::exeBaseName());
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int width = ButtonWidth)
{
    auto* b = named(new QPushButton(caption, parent), name);
    place(b, left, 60, width, 375);
    b->setAutoDefault(false);
    return b;
}

QDateEdit* datePicker(QWidget* parent, const QString& name, int left)
{
    auto* d = named(new QDateEdit(parent), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(Platform::shortDateFormat());
    place(d, left, 90, 1500, 315);
    return d;
}

FlexGrid* listGrid(QWidget* parent, const QString& name, const QString& format, const QFont& font)
{
    auto* g = named(new FlexGrid(parent), name);
    g->setGridFont(font);
    g->setFormatString(format);
    // The header and one empty row until the first refresh.
    g->setRows(2);
    return g;
}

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

    TabStrip1 = named(new QTabBar(this), QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("现金报销确定"));
    TabStrip1->addTab(QStringLiteral("银行报销确定"));
    TabStrip1->setDrawBase(true);
    place(TabStrip1, 60, 60, 6000, 420);

    for (int i = 0; i < 2; ++i) {
        Picture1[i] = named(new QFrame(this), QStringLiteral("Picture1(%1)").arg(i));
        Picture1[i]->setFrameShape(QFrame::StyledPanel);
        Picture2[i] = named(new QFrame(Picture1[i]), QStringLiteral("Picture2(%1)").arg(i));
    }

    // Cash page.
    TreeView1 = named(new QTreeWidget(Picture1[0]), QStringLiteral("TreeView1"));
    setUpTree(TreeView1);
    List1 = named(new QListWidget(Picture1[0]), QStringLiteral("List1"));
    MSFlexGrid1 = listGrid(Picture1[0], QStringLiteral("MSFlexGrid1"), CashFormat, screenFont);
    Label1 = named(new QLabel(QStringLiteral("日期范围"), Picture2[0]), QStringLiteral("Label1"));
    place(Label1, 120, 120, 900, 300);
    DTPicker1 = datePicker(Picture2[0], QStringLiteral("DTPicker1"), 1050);
    DTPicker2 = datePicker(Picture2[0], QStringLiteral("DTPicker2"), 2640);
    Command1 = button(Picture2[0], QStringLiteral("Command1"), QStringLiteral("刷新"), 4260);
    Command2 = button(Picture2[0], QStringLiteral("Command2"), QStringLiteral("打印"), 5340);
    Command7 = button(Picture2[0], QStringLiteral("Command7"), QStringLiteral("导出EXCEL"), 6420, 1100);
    Command5 = button(Picture2[0], QStringLiteral("Command5"), QStringLiteral("退出"), ExitMinLeft);

    // Bank page.
    TreeView2 = named(new QTreeWidget(Picture1[1]), QStringLiteral("TreeView2"));
    setUpTree(TreeView2);
    MSFlexGrid2 = listGrid(Picture1[1], QStringLiteral("MSFlexGrid2"), BankFormat, screenFont);
    Label2 = named(new QLabel(QStringLiteral("日期范围"), Picture2[1]), QStringLiteral("Label2"));
    place(Label2, 120, 120, 900, 300);
    DTPicker3 = datePicker(Picture2[1], QStringLiteral("DTPicker3"), 1050);
    DTPicker4 = datePicker(Picture2[1], QStringLiteral("DTPicker4"), 2640);
    Command4 = button(Picture2[1], QStringLiteral("Command4"), QStringLiteral("刷新"), 4260);
    Command3 = button(Picture2[1], QStringLiteral("Command3"), QStringLiteral("打印"), 5340);
    Command8 = button(Picture2[1], QStringLiteral("Command8"), QStringLiteral("导出EXCEL"), 6420, 1100);
    Command6 = button(Picture2[1], QStringLiteral("Command6"), QStringLiteral("退出"), ExitMinLeft);

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    // Whole names: the trees scroll sideways rather than cut a name.
    for (QTreeWidget* t : {TreeView1, TreeView2}) {
        t->setTextElideMode(Qt::ElideNone);
        t->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        t->header()->setStretchLastSection(false);
    }
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreeView1_NodeClick(item); });
    // A move with the keyboard lists the department's people as a click
    // does; a mouse press is left to the click that follows it.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !loading_ && QGuiApplication::mouseButtons() == Qt::NoButton)
            TreeView1_NodeClick(item);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    for (QPushButton* exit : {Command5, Command6})
        connect(exit, &QPushButton::clicked, this, [this] { Screens::unload(this, false); });

    resize(Platform::toPixels(12600), Platform::toPixels(7800));
}

void frm报销清单::Form_Load()
{
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : {DTPicker1, DTPicker2, DTPicker3, DTPicker4})
        d->setDate(today);
    const QScopedValueRollback<bool> filling(loading_, true);
    try {
        const auto nodes = departmentNodes();
        DeptTree::fill(TreeView1, nodes, folderIcon(), folderIcon());
        DeptTree::fill(TreeView2, nodes, folderIcon(), folderIcon());
        for (QTreeWidget* t : {TreeView1, TreeView2}) {
            t->collapseAll();
            t->clearSelection();
            t->setCurrentItem(nullptr);
        }
    } catch (const Db::DbError& e) {
        notice(Db::userMessage(e));
    }
    setTabOrder(TabStrip1, TreeView1);
    Picture1[0]->show();
    Picture1[0]->raise();
    Picture1[1]->hide();
    MSFlexGrid1->setColWidth(CashHiddenCol, 0);
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        for (int c = 0; c < g->Cols(); ++c)
            g->setFixedAlignment(c, flexAlignCenterCenter);
    Form_Resize();
}

void frm报销清单::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frm报销清单::Form_Resize()
{
    const int innerW = Platform::toTwips(width());
    const int innerH = Platform::toTwips(height());
    const int statusH = Platform::toTwips(StatusBar1->sizeHint().height());
    StatusBar1->setGeometry(0, height() - StatusBar1->sizeHint().height(), width(), StatusBar1->sizeHint().height());
    const QRect tab = twipsRect(TabStrip1);
    const int tabW = std::max(0, innerW - tab.left() - 60);
    const int tabH = std::max(0, innerH - tab.top() - statusH - 45);
    TabStrip1->resize(Platform::toPixels(tabW), TabStrip1->height());
    for (int i = 0; i < 2; ++i) {
        placeKeepingSize(Picture1[i], 90, 540, tabW - 120, tabH - 540);
        Picture1_Resize(i);
    }
}

void frm报销清单::Picture1_Resize(int index)
{
    QFrame* page = Picture1[index];
    const int w = Platform::toTwips(page->contentsRect().width());
    const int h = Platform::toTwips(page->contentsRect().height());
    FlexGrid* grid = index == 0 ? MSFlexGrid1 : MSFlexGrid2;
    const int left = TreeWidth + 60;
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
    QPushButton* exit = index == 0 ? Command5 : Command6;
    const int barW = Platform::toTwips(Picture2[index]->width());
    const int left = barW - ButtonWidth - 120;
    place(exit, left > ExitMinLeft ? left : ExitMinLeft, 60, ButtonWidth, 375);
}

void frm报销清单::TabStrip1_Click()
{
    const int shown = TabStrip1->currentIndex() == 0 ? 0 : 1;
    Picture1[shown]->show();
    Picture1[shown]->raise();
    Picture1[1 - shown]->hide();
}

void frm报销清单::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString code = DeptTree::keyOf(node).mid(1);
    try {
        const QStringList items = personItems(code);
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
    // Each column's widest text over the rows, each distinct text shaped
    // once. Where the font's digits are all equally wide, texts differing
    // only in digits (row and voucher numbers, amounts, dates) are as wide,
    // so one of them stands for all.
    const QFontMetrics fm(grid->gridFont());
    const QFontMetricsF exact(grid->gridFont());
    bool uniformDigits = true;
    for (char d = '1'; d <= '9'; ++d)
        uniformDigits =
            uniformDigits && exact.horizontalAdvance(QLatin1Char(d)) == exact.horizontalAdvance(QLatin1Char('0'));
    const auto shapeKey = [uniformDigits](const QString& text) {
        QString key = text;
        if (uniformDigits)
            for (qsizetype i = 0; i < text.size(); ++i)
                if (text[i] > QLatin1Char('0') && text[i] <= QLatin1Char('9'))
                    key[i] = QLatin1Char('0');
        return key;
    };
    QSet<QString> measured;
    for (int c = 0; c <= last && c < grid->Cols(); ++c) {
        measured.clear();
        int widest = -1;
        for (const QStringList& row : rows) {
            if (c >= row.size())
                continue;
            const QString& text = row.at(c);
            const qsizetype before = measured.size();
            measured.insert(shapeKey(text));
            if (measured.size() != before)
                widest = std::max(widest, fm.horizontalAdvance(text));
        }
        if (widest < 0)
            continue;
        const int needed = Platform::toTwips(widest) + margin;
        if (needed > grid->ColWidth(c))
            grid->setColWidth(c, needed);
    }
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
    const QString code = codeOfNodeText(nodes.first()->text(0));
    const QString person = nameOfPersonItem(persons.first()->text());
    FlexGrid* g = MSFlexGrid1;
    g->setRows(1);
    g->setVisible(false);
    QList<CashRow> rows;
    try {
        rows = cashRows(code, person, DTPicker1->date(), DTPicker2->date());
    } catch (const Db::DbError& e) {
        g->setVisible(true);
        notice(Db::userMessage(e));
        return;
    }
    std::vector<QStringList> texts;
    texts.reserve(size_t(rows.size()));
    Money total;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        texts.push_back(cashTexts(int(i + 1), rows[i]));
        total += rows[i].lineSum;
    }
    g->setRowTexts(1, texts);
    fitColumns(g, texts, CashLastCol, 90);
    if (!texts.empty()) {
        const QStringList totalRow{QString(), QStringLiteral("总计"), total.toString(2)};
        g->setRowTexts(g->Rows(), {totalRow});
        g->setRow(g->Rows() - 1);
        fitColumns(g, {totalRow}, TotalRowLastCol, 120);
    }
    g->setVisible(true);
}

void frm报销清单::Command4_Click()
{
    const auto nodes = TreeView2->selectedItems();
    if (nodes.isEmpty()) {
        notice(QStringLiteral("请选择部门！"));
        return;
    }
    const QString code = codeOfNodeText(nodes.first()->text(0));
    FlexGrid* g = MSFlexGrid2;
    g->setRows(1);
    g->setVisible(false);
    QList<BankRow> rows;
    try {
        rows = bankRows(code, DTPicker3->date(), DTPicker4->date());
    } catch (const Db::DbError& e) {
        g->setVisible(true);
        notice(Db::userMessage(e));
        return;
    }
    std::vector<QStringList> texts;
    texts.reserve(size_t(rows.size()));
    Money total;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        texts.push_back(bankTexts(int(i + 1), rows[i]));
        total += rows[i].amount;
    }
    g->setRowTexts(1, texts);
    fitColumns(g, texts, BankLastCol, 90);
    if (!texts.empty()) {
        const QStringList totalRow{QString(), QStringLiteral("总计"), QString(), total.toString(2)};
        g->setRowTexts(g->Rows(), {totalRow});
        g->setRow(g->Rows() - 1);
        fitColumns(g, {totalRow}, TotalRowLastCol, 120);
    }
    g->setVisible(true);
}

void frm报销清单::print(FlexGrid* grid, const QString& title, QDateEdit* from, QDateEdit* to)
{
    const QString subtitle =
        QStringLiteral("日期范围：") + Shell::shortDate(from->date()) + QLatin1Char('-') + Shell::shortDate(to->date());
    try {
        Module1::PrintGrid(*grid, 1, title, subtitle, true, 0);
    } catch (const std::exception& e) {
        notice(QString::fromStdString(e.what()));
    }
}

void frm报销清单::Command2_Click()
{
    print(MSFlexGrid1, CashTitle, DTPicker1, DTPicker2);
}

void frm报销清单::Command3_Click()
{
    print(MSFlexGrid2, BankTitle, DTPicker3, DTPicker4);
}

void frm报销清单::exportList(FlexGrid* grid, const QString& title)
{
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
    Screens::show<frm报销清单>();
}

} // namespace Attachments
