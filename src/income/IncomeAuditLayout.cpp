// The audit screen built: its controls, grids, layout on resize and the splitter between the trees and the sheets.
#include "income/IncomeAuditScreen.h"

#include "income/AttachedBills.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "reports/PrintGrid.h"
#include "reports/frmToExcel.h"
#include "shell/Connection.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

using Forms::named;
using Forms::place;
using Platform::toPixels;
using Platform::toTwips;

namespace {

const QColor ShownVoucherColor(0, 192, 192);
const QColor ChosenBillColor(208, 255, 253);
const QColor AccountCellColor(230, 210, 240);
constexpr int SheetCols = 37;

// The hourglass while a load runs.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

QLineEdit* cellBox(QWidget* parent, const QString& name, bool amount)
{
    auto* box = named(new QLineEdit(parent), name);
    box->setReadOnly(true);
    if (amount)
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

} // namespace

frm收入凭证审核::frm收入凭证审核()
{
    setObjectName(QStringLiteral("frm收入凭证审核"));
    setWindowTitle(QStringLiteral("收入凭证审核"));
    resize(toPixels(15360), toPixels(11400));

    const QStringList label1 = {QStringLiteral("待审核收入凭证"),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QStringLiteral("收入凭证提交日期范围"),
                                QStringLiteral("部门关键字")};
    for (int i = 0; i < 7; ++i) {
        if (label1[i].isEmpty())
            continue;
        Label1[i] = named(new QLabel(label1[i], this), QStringLiteral("Label1(%1)").arg(i));
    }
    place(Label1[0], 75, 180, 1800, 270);
    place(Label1[6], 2000, 180, 1000, 270);
    Text6 = named(new QLineEdit(this), QStringLiteral("Text6"));
    place(Text6, 3000, 120, 1800, 330);
    Check1 = named(new QCheckBox(QStringLiteral("用于查询"), this), QStringLiteral("Check1"));
    place(Check1, 5000, 150, 1150, 300);
    place(Label1[5], 6250, 180, 2000, 270);
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = named(new QDateEdit(this), QStringLiteral("DTPicker1(%1)").arg(i));
        DTPicker1[i]->setCalendarPopup(true);
        place(DTPicker1[i], 8300 + i * 1650, 120, 1550, 330);
    }
    Command6 = named(new QPushButton(QStringLiteral("查询"), this), QStringLiteral("Command6"));
    place(Command6, 11700, 90, 900, 375);
    Command6->setEnabled(false);
    Command4 = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command4"));
    place(Command4, 14200, 90, 1035, 375);

    TreeView1 = named(new QTreeWidget(this), QStringLiteral("TreeView1"));
    Forms::setUpTree(TreeView1);
    place(TreeView1, 75, 510, 4000, 6360);

    List1 = named(new QListWidget(this), QStringLiteral("List1"));
    List1->setToolTip(QStringLiteral("双击选中部门"));
    place(List1, 3000, 465, 1800, 1500);
    List1->hide();

    // The voucher panel.
    Picture1 = named(new QFrame(this), QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    place(Picture1, 4200, 510, 9225, 6360);
    const QStringList captions = {QStringLiteral("凭证编号"), QStringLiteral("生成日期"), QStringLiteral("收款部门"),
                                  QStringLiteral("收款方式"), QStringLiteral("交审日期"), QStringLiteral("附件数量")};
    for (int i = 0; i < 6; ++i) {
        const int x = 120 + (i % 3) * 3030;
        const int y = 150 + (i / 3) * 360;
        Label2[i] =
            named(new QLabel(captions[i] + QStringLiteral("："), Picture1), QStringLiteral("Label2(%1)").arg(i));
        place(Label2[i], x, y, 900, 270);
        Label5[i] = named(new QLabel(Picture1), QStringLiteral("Label5(%1)").arg(i));
        place(Label5[i], x + 900, y, 2100, 270);
    }
    const QStringList headings = {QStringLiteral("摘要"), QStringLiteral("科目代码"), QStringLiteral("科目名称"),
                                  QStringLiteral("借方金额"), QStringLiteral("贷方金额")};
    const int widths[] = {2700, 1400, 2000, 1450, 1450};
    std::array<std::array<QLineEdit*, 8>*, 5> columns = {&Text1, &Text2, &Text3, &Text4, &Text5};
    int x = 120;
    for (int c = 0; c < 5; ++c) {
        auto* h = new QLabel(headings[c], Picture1);
        h->setAlignment(Qt::AlignCenter);
        h->setFrameShape(QFrame::Box);
        place(h, x, 900, widths[c], 330);
        for (int r = 0; r < 8; ++r) {
            (*columns[c])[r] = cellBox(Picture1, QStringLiteral("Text%1(%2)").arg(c + 1).arg(r), c >= 3);
            place((*columns[c])[r], x, 1230 + r * 390, widths[c], 390);
        }
        x += widths[c];
    }
    Text1[7]->setText(QStringLiteral("合计："));
    // The capitals line spans the three text columns.
    place(Text1[7], 120, 1230 + 7 * 390, widths[0] + widths[1] + widths[2], 390);
    Text2[7]->hide();
    Text3[7]->hide();
    for (int i = 0; i < 2; ++i) {
        Label6[i] = named(new QLabel(QStringLiteral("总计：0.00"), Picture1), QStringLiteral("Label6(%1)").arg(i));
        place(Label6[i], 120 + (1 - i) * 3030, 4500, 2900, 270);
    }
    Label4 = named(new QLabel(QStringLiteral("制单人"), Picture1), QStringLiteral("Label4"));
    place(Label4, 6180, 4500, 2900, 270);
    Label10 = named(new QLabel(QStringLiteral("该凭证为:"), Picture1), QStringLiteral("Label10"));
    place(Label10, 120, 4900, 3000, 270);
    Label9 = named(new QLabel(Picture1), QStringLiteral("Label9"));
    Label9->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    place(Label9, 6180, 4900, 2900, 300);
    Label9->hide();
    Picture3 = named(new QFrame(Picture1), QStringLiteral("Picture3"));
    place(Picture3, 60, 5900, 9100, 375);
    const QStringList paging = {QStringLiteral("<<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">>")};
    for (int i = 0; i < 4; ++i) {
        Command1[i] = named(new QPushButton(paging[i], Picture3), QStringLiteral("Command1(%1)").arg(i));
        place(Command1[i], 60 + i * 560, 30, 540, 315);
        Command1[i]->setEnabled(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Label3 = named(new QLabel(QStringLiteral("第 0 张 共 0 张"), Picture3), QStringLiteral("Label3"));
    place(Label3, 2400, 60, 2400, 270);
    MSFlexGrid2 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->hide();

    // The attachment frame.
    Frame1 = named(new QGroupBox(QStringLiteral("附件信息（开票信息）"), this), QStringLiteral("Frame1"));
    place(Frame1, 30, 6900, 13800, 3795);
    MSFlexGrid1 = named(new FlexGrid(Frame1), QStringLiteral("MSFlexGrid1"));
    place(MSFlexGrid1, 90, 270, 5200, 3420);
    Picture5 = named(new QFrame(Frame1), QStringLiteral("Picture5"));
    Picture5->setAutoFillBackground(true);
    Picture5->setCursor(Qt::SplitHCursor);
    place(Picture5, 5290, 270, 30, 3420);
    Picture5->installEventFilter(this);
    Picture2 = named(new QFrame(Frame1), QStringLiteral("Picture2"));
    place(Picture2, 5320, 270, 8355, 3420);
    const QStringList details = {QStringLiteral("付款人："), QStringLiteral("开票日期："),
                                 QStringLiteral("收款人："), QStringLiteral("收款日期："),
                                 QStringLiteral("开票人："), QStringLiteral("票据编号 :")};
    for (int i = 0; i < 6; ++i) {
        const int dx = 60 + (i % 3) * 2700;
        const int dy = 30 + (i / 3) * 300;
        Label7[i] = named(new QLabel(details[i], Picture2), QStringLiteral("Label7(%1)").arg(i));
        place(Label7[i], dx, dy, 1000, 270);
        Label8[i] = named(new QLabel(Picture2), QStringLiteral("Label8(%1)").arg(i));
        place(Label8[i], dx + 1000, dy, 1650, 270);
    }
    MSFlexGrid3 = named(new FlexGrid(Picture2), QStringLiteral("MSFlexGrid3"));
    place(MSFlexGrid3, 60, 660, 8200, 2700);

    Picture4 = named(new QFrame(this), QStringLiteral("Picture4"));
    place(Picture4, 13850, 6900, 1275, 3795);
    Command5 = named(new QPushButton(QStringLiteral("打印凭证"), Picture4), QStringLiteral("Command5"));
    Command8 = named(new QPushButton(QStringLiteral("导出附件"), Picture4), QStringLiteral("Command8"));
    Command7 = named(new QPushButton(QStringLiteral("打印附件"), Picture4), QStringLiteral("Command7"));
    Command2 = named(new QPushButton(QStringLiteral("同意"), Picture4), QStringLiteral("Command2"));
    Command3 = named(new QPushButton(QStringLiteral("不同意"), Picture4), QStringLiteral("Command3"));
    Command2->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton));
    Command3->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton));
    int y = 120;
    for (QPushButton* b : {Command5, Command8, Command7, Command2, Command3}) {
        place(b, 60, y, 1155, 495);
        y += 600;
    }
    Forms::enableAll({Command5, Command7, Command2, Command3}, false);

    StatusBar2 = named(new QStatusBar(this), QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    const QStringList panels = {QStringLiteral("操作员"),
                                QString(),
                                QStringLiteral("部门"),
                                QString(),
                                QStringLiteral("岗位"),
                                QString(),
                                QString(),
                                QString(),
                                QString()};
    for (int i = 0; i < 9; ++i) {
        statusPanels[i] = named(new QLabel(panels[i], StatusBar2), QStringLiteral("StatusBar2.Panel%1").arg(i + 1));
        StatusBar2->addWidget(statusPanels[i], i % 2 ? 1 : 0);
    }
    statusPanels[6]->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    statusPanels[7]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Text6, &QLineEdit::textChanged, this, [this] { Text6_Change(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    MSFlexGrid1->onClick = [this] { MSFlexGrid1_Click(); };
}

void frm收入凭证审核::setUpGrids()
{
    MSFlexGrid1->setCols(14);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(
        QStringLiteral("<序|<票据簿  |<票据       |<付款人|<收费项目|<摘要|<开票日期   |>金额       |>税额      |>收入 "
                       "      |<开票人|<收款人|<收款日期   |"));
    MSFlexGrid1->setRows(1);
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    MSFlexGrid1->setColWidth(MSFlexGrid1->Cols() - 1, 0);
    MSFlexGrid1->setMergeCells(3);
    MSFlexGrid1->setMergeCol(1, true);
    MSFlexGrid1->setMergeCol(2, true);

    MSFlexGrid3->setCols(9);
    MSFlexGrid3->setFixedCols(1);
    MSFlexGrid3->setFormatString(
        QStringLiteral("项  目        |摘  要          |单位|数量 |单价   |金额     |税额     ||对应科目         "));
    MSFlexGrid3->setRows(1);
    for (int c = 0; c < MSFlexGrid3->Cols(); ++c)
        MSFlexGrid3->setFixedAlignment(c, flexAlignCenterCenter);

    MSFlexGrid2->setCols(SheetCols);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(0);
}

void frm收入凭证审核::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frm收入凭证审核::Form_Resize()
{
    const int statusHeight = 315;
    StatusBar2->setGeometry(0, height() - toPixels(statusHeight), width(), toPixels(statusHeight));
    const int W = toTwips(width());
    const int H = toTwips(height());
    const QRect c4 = Forms::twipsRect(Command4);
    place(Command4, W - 1035 - 120, c4.y(), 1035, c4.height());
    const int treeTop = 510;
    const int frameHeight = 3795;
    const int panelWidth = 9225;
    const int treeHeight = std::max(0, H - treeTop - statusHeight - frameHeight - 40);
    const int treeWidth = std::max(0, W - 75 - panelWidth - 60);
    place(TreeView1, 75, treeTop, treeWidth, treeHeight);
    place(Picture1, W - panelWidth - 20, treeTop, panelWidth, treeHeight);
    place(Picture3, 60, std::max(0, toTwips(Picture1->contentsRect().height()) - 375 - 40),
          std::max(0, toTwips(Picture1->contentsRect().width()) - 120), 375);
    const int frameTop = treeTop + treeHeight + 20;
    const int frameWidth = std::max(0, W - 30 - 1275 - 20);
    place(Frame1, 30, frameTop, frameWidth, frameHeight);
    const QRect p2 = Forms::twipsRect(Picture2);
    const int p2Left = frameWidth - p2.width() - 40;
    place(Picture2, p2Left, p2.y(), p2.width(), p2.height());
    const QRect g1 = Forms::twipsRect(MSFlexGrid1);
    const int gridWidth = std::max(0, frameWidth - 90 - p2.width() - 75);
    place(MSFlexGrid1, 90, g1.y(), gridWidth, g1.height());
    清单宽度 = gridWidth;
    明细宽度 = p2.width();
    const QRect p5 = Forms::twipsRect(Picture5);
    place(Picture5, 90 + gridWidth, p5.y(), p5.width(), p5.height());
    place(Picture4, 30 + frameWidth + 20, frameTop, 1275, frameHeight);
}

bool frm收入凭证审核::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture5) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Picture5_MouseDown(toTwips(static_cast<QMouseEvent*>(event)->position().toPoint().x()));
            return true;
        case QEvent::MouseMove:
            Picture5_MouseMove(toTwips(static_cast<QMouseEvent*>(event)->position().toPoint().x()));
            return true;
        case QEvent::MouseButtonRelease:
            Picture5_MouseUp();
            return true;
        case QEvent::MouseButtonDblClick:
            Picture5_DblClick();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frm收入凭证审核::Picture5_MouseDown(int x)
{
    拖动中 = true;
    QPalette p = Picture5->palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Dark));
    Picture5->setPalette(p);
    拖动起点X = x;
}

void frm收入凭证审核::Picture5_MouseMove(int x)
{
    if (!拖动中)
        return;
    const QRect s = Forms::twipsRect(Picture5);
    const int frameWidth = toTwips(Frame1->width());
    int left = s.x() + x - 拖动起点X;
    if (left < 500)
        left = 500;
    if (left > frameWidth - 1000)
        left = frameWidth - 1000;
    place(Picture5, left, s.y(), s.width(), s.height());
    const QRect g = Forms::twipsRect(MSFlexGrid1);
    place(MSFlexGrid1, g.x(), g.y(), left - g.x(), g.height());
    const QRect d = Forms::twipsRect(Picture2);
    const int dLeft = left + s.width();
    place(Picture2, dLeft, d.y(), frameWidth - dLeft - 45, d.height());
}

void frm收入凭证审核::Picture5_MouseUp()
{
    拖动中 = false;
    Picture5->setPalette(palette());
}

void frm收入凭证审核::Picture5_DblClick()
{
    const QRect g = Forms::twipsRect(MSFlexGrid1);
    place(MSFlexGrid1, g.x(), g.y(), 清单宽度, g.height());
    const QRect s = Forms::twipsRect(Picture5);
    place(Picture5, g.x() + 清单宽度, s.y(), s.width(), s.height());
    const QRect d = Forms::twipsRect(Picture2);
    place(Picture2, g.x() + 清单宽度 + s.width(), d.y(), 明细宽度, d.height());
}
