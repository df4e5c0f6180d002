// The audit screen built: its controls, grids, resize rules and the
// splitter between the bill list and the bill details.
#include "income/IncomeAuditScreen.h"

#include "income/IncomeAuditScreenParts.h"
#include "platform/FigureBox.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "shell/LoginStatusBar.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

using namespace Forms;
using namespace IncomeAudit;
using Platform::toTwips;

namespace {

// A read-only cell of the voucher panel; amounts to the right.
QLineEdit* cellBox(QWidget* parent, const QString& name, const QRect& twips, bool amount)
{
    auto* box = textBox(parent, name, twips);
    box->setReadOnly(true);
    if (amount) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        showWholeFigures(box);
    }
    return box;
}

// The splitter's and panels' fixed measures, twips.
constexpr int StatusHeight = 315;
// PanelWidth is the voucher panel's width and also the room the tree leaves on its right for that
// panel.
constexpr int PanelWidth = 9225;
// FrameHeight sets the height of the attachment frame and of the button column. The tree and the
// voucher panel leave this much room (plus 40) below them.
constexpr int FrameHeight = 3795;
// ButtonsWidth is the button column's width. The frame, both in its resize rule and in placeInner,
// stops this far (plus 20) from the right edge.
constexpr int ButtonsWidth = 1275;

} // namespace

frm收入凭证审核::frm收入凭证审核()
{
    setObjectName(QStringLiteral("frm收入凭证审核"));
    setWindowTitle(QStringLiteral("收入凭证审核"));
    formSize(this, 15360, 11400);

    Label1[0] = label(this, "Label1(0)", "待审核收入凭证", {75, 180, 1800, 270});
    Label1[6] = label(this, "Label1(6)", "部门关键字", {2000, 180, 1000, 270});
    Text6 = textBox(this, "Text6", {3000, 120, 1800, 330});
    Check1 = checkBox(this, "Check1", "用于查询", {5000, 150, 1150, 300});
    Label1[5] = label(this, "Label1(5)", "收入凭证提交日期范围", {6250, 180, 2000, 270});
    DTPicker1[0] = datePicker(this, "DTPicker1(0)", {8300, 120, 1550, 330});
    DTPicker1[1] = datePicker(this, "DTPicker1(1)", {9950, 120, 1550, 330});
    DTPicker1[1]->setAccessibleName(QStringLiteral("收入凭证提交日期范围（止）"));
    Command6 = button(this, "Command6", "查询", {11700, 90, 900, 375});
    Command4 = button(this, "Command4", "退出", {14200, 90, 1035, 375});
    TreeView1 = treeView(this, "TreeView1", {75, 510, 4000, 6360});
    // The factory runs only when the list is first made. It connects the double click there,
    // because the list does not exist before that.
    List1.declare(this, QStringLiteral("List1"), Text6, [this] {
        QListWidget* list = listBox(this, QString(), {3000, 465, 1800, 1500});
        list->setToolTip(QStringLiteral("双击选中部门"));
        // Where it stands in Tab order had it been made with the tree.
        setTabOrder(TreeView1, list);
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
        return list;
    });
    Command6->setEnabled(false);

    buildVoucherPanel();
    buildAttachmentFrame();

    Picture4 = panel(this, "Picture4", {13850, 6900, ButtonsWidth, FrameHeight});
    Command5 = button(Picture4, "Command5", "打印凭证", {60, 120, 1155, 495});
    Command8 = button(Picture4, "Command8", "导出附件", {60, 720, 1155, 495});
    Command7 = button(Picture4, "Command7", "打印附件", {60, 1320, 1155, 495});
    Command2 = button(Picture4, "Command2", "同意", {60, 1920, 1155, 495});
    Command3 = button(Picture4, "Command3", "不同意", {60, 2520, 1155, 495});
    Command2->setIcon(Forms::stylePicture(QStyle::SP_DialogApplyButton));
    Command3->setIcon(Forms::stylePicture(QStyle::SP_DialogCancelButton));
    // Print, attachment print, approve and reject start disabled. Export (Command8) is left out
    // and stays enabled.
    enableAll({Command5, Command7, Command2, Command3}, false);

    StatusBar2 = new Shell::LoginStatusBar(
        this, QStringLiteral("StatusBar2"),
        {.panels = 9, .clockPanel = 7, .clock = Shell::Clock::AtStart, .qualifiedNames = true});

    // The tree stretches right but leaves PanelWidth + 60 for the voucher panel, and down but
    // leaves FrameHeight + 40 for the frame. The panel and the button column are pinned right, and
    // the frame fills the width left of the buttons. placeInner runs after these rules because it
    // reads the sizes they set.
    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar2, StatusHeight);
    rules.control(Command4).pinRight(120);
    rules.control(TreeView1).stretchRight(PanelWidth + 60).stretchDown(FrameHeight + 40).atLeast(0, 0);
    rules.control(Picture1).pinRight(20).stretchDown(FrameHeight + 40).atLeast(0, 0);
    rules.control(Frame1).stretchRight(ButtonsWidth + 20).pinBottom(20).atLeast(0, 0);
    rules.control(Picture4).pinRight(0).pinBottom(20);
    rules.then([this] { placeInner(); });

    // Runs last, because it connects controls that the builders above create.
    wire();
}

void frm收入凭证审核::buildVoucherPanel()
{
    Picture1 = panel(this, "Picture1", {4200, 510, PanelWidth, 6360}, PanelLook::Box);
    const char* const captions[] = {"凭证编号", "生成日期", "收款部门", "收款方式", "交审日期", "附件数量"};
    for (int i = 0; i < 6; ++i) {
        // Three headers per row, 3030 twips apart. For example, i = 4 gives x = 3150 and y = 510;
        // the 900 caption and 2100 value fill 3000 of that step.
        const int x = 120 + (i % 3) * 3030;
        const int y = 150 + (i / 3) * 360;
        Label2[i] = label(Picture1, QStringLiteral("Label2(%1)").arg(i),
                          QString::fromUtf8(captions[i]) + QStringLiteral("："), {x, y, 900, 270});
        Label5[i] = label(Picture1, QStringLiteral("Label5(%1)").arg(i), QString(), {x + 900, y, 2100, 270});
    }
    // The five columns of seven lines and the 合计 line, under their headings.
    const char* const headings[] = {"摘要", "科目代码", "科目名称", "借方金额", "贷方金额"};
    // The widths add up to 9000, so the columns run from 120 to 9120, inside the 9225-wide panel.
    const int widths[] = {2700, 1400, 2000, 1450, 1450};
    std::array<std::array<QLineEdit*, 8>*, 5> columns = {&Text1, &Text2, &Text3, &Text4, &Text5};
    int x = 120;
    for (int c = 0; c < 5; ++c) {
        label(Picture1, QString(), QString::fromUtf8(headings[c]), {x, 900, widths[c], 330}, Qt::AlignCenter)
            ->setFrameShape(QFrame::Box);
        // Rows 0 to 6 are the seven lines, and row 7 is the 合计 line at y = 3960. Columns 3 and 4
        // (the amounts) are right-aligned.
        for (int r = 0; r < 8; ++r) {
            (*columns[c])[r] = cellBox(Picture1, QStringLiteral("Text%1(%2)").arg(c + 1).arg(r),
                                       {x, 1230 + r * 390, widths[c], 390}, c >= 3);
            // A screen reader reads each box by its heading and line.
            (*columns[c])[r]->setAccessibleName(
                r < 7 ? QStringLiteral("%1 第%2行").arg(QString::fromUtf8(headings[c])).arg(r + 1)
                      : QStringLiteral("合计 ") + QString::fromUtf8(headings[c]));
        }
        x += widths[c];
    }
    Text1[7]->setText(QStringLiteral("合计："));
    // The capitals line spans the three text columns.
    place(Text1[7], 120, 1230 + 7 * 390, widths[0] + widths[1] + widths[2], 390);
    Text2[7]->hide();
    Text3[7]->hide();
    Label6[0] = label(Picture1, "Label6(0)", "总计：0.00", {3150, 4500, 2900, 270});
    Label6[1] = label(Picture1, "Label6(1)", "总计：0.00", {120, 4500, 2900, 270});
    Label4 = label(Picture1, "Label4", "制单人", {6180, 4500, 2900, 270});
    Label10 = label(Picture1, "Label10", "该凭证为:", {120, 4900, 3000, 270});
    Label9 = label(Picture1, "Label9", QString(), {6180, 4900, 2900, 300});
    Label9->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label9->hide();
    // This position lasts only until the first placeInner, which moves the strip to the panel's
    // bottom.
    Picture3 = panel(Picture1, "Picture3", {60, 5900, 9100, 375});
    Command1[0] = button(Picture3, "Command1(0)", "<<", {60, 30, 540, 315});
    Command1[1] = button(Picture3, "Command1(1)", "<", {620, 30, 540, 315});
    Command1[2] = button(Picture3, "Command1(2)", ">", {1180, 30, 540, 315});
    Command1[3] = button(Picture3, "Command1(3)", ">>", {1740, 30, 540, 315});
    // What the arrow buttons do, for a screen reader.
    const char* const paging[] = {"首张凭证", "上一张凭证", "下一张凭证", "末张凭证"};
    for (int i = 0; i < 4; ++i)
        Command1[i]->setAccessibleName(QString::fromUtf8(paging[i]));
    for (QPushButton* b : Command1)
        b->setEnabled(false);
    Label3 = label(Picture3, "Label3", "第 0 张 共 0 张", {2400, 60, 2400, 270});
    // The hidden grid holds the sheets; sheets_ keeps its rows beside them.
    MSFlexGrid2 = flexGrid(this, "MSFlexGrid2", {});
    sheets_.attach(MSFlexGrid2);
    MSFlexGrid2->hide();
}

void frm收入凭证审核::buildAttachmentFrame()
{
    Frame1 = groupBox(this, "Frame1", "附件信息（开票信息）", {30, 6900, 13800, FrameHeight});
    // The grid runs from 90 to 5290, the 30-wide splitter from 5290, and the details from 5320 to
    // 13675, inside the 13800-wide frame.
    MSFlexGrid1 = flexGrid(Frame1, "MSFlexGrid1", {90, 270, 5200, 3420});
    bills_.attach(MSFlexGrid1);
    Picture5 = panel(Frame1, "Picture5", {5290, 270, 30, 3420}, PanelLook::Flat, true);
    Picture5->setCursor(Qt::SplitHCursor);
    // Sends the splitter's mouse events to eventFilter, which calls the Picture5 handlers.
    Picture5->installEventFilter(this);
    Picture2 = panel(Frame1, "Picture2", {5320, 270, 8355, 3420});
    const char* const details[] = {"付款人：", "开票日期：", "收款人：", "收款日期：", "开票人：", "票据编号 :"};
    for (int i = 0; i < 6; ++i) {
        // For example, i = 5 gives dx = 5460 and dy = 330: the third pair on the second row.
        const int dx = 60 + (i % 3) * 2700;
        const int dy = 30 + (i / 3) * 300;
        Label7[i] =
            label(Picture2, QStringLiteral("Label7(%1)").arg(i), QString::fromUtf8(details[i]), {dx, dy, 1000, 270});
        Label8[i] = label(Picture2, QStringLiteral("Label8(%1)").arg(i), QString(), {dx + 1000, dy, 1650, 270});
    }
    MSFlexGrid3 = flexGrid(Picture2, "MSFlexGrid3", {60, 660, 8200, 2700});
    billLines_.attach(MSFlexGrid3);
}

void frm收入凭证审核::wire()
{
    for (int i = 0; i < 4; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    TreeView1->onNodeClick = [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); };
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Text6, &QLineEdit::textChanged, this, [this] { Text6_Change(); });
    // A click or a key move on an attached bill shows its lines; Enter
    // and a double click show them as well.
    MSFlexGrid1->setChoosesRows(true);
    connect(MSFlexGrid1, &FlexGrid::rowChosen, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::rowActivated, this, [this] { MSFlexGrid1_Click(); });
}

void frm收入凭证审核::setUpGrids()
{
    MSFlexGrid1->setCols(BillCols);
    MSFlexGrid1->setFixedCols(1);
    Forms::setHeaders(*MSFlexGrid1, billColumns());
    MSFlexGrid1->setRows(1);
    // A zero width hides the ID column, while the rows still carry the ID.
    MSFlexGrid1->setColWidth(BillId, 0);
    MSFlexGrid1->setMergeCells(3);
    // Merging applies only to the columns marked here, the book and the number.
    MSFlexGrid1->setMergeCol(BillBook, true);
    MSFlexGrid1->setMergeCol(BillNumber, true);

    MSFlexGrid3->setCols(LineCols);
    MSFlexGrid3->setFixedCols(1);
    Forms::setHeaders(*MSFlexGrid3, lineColumns());
    MSFlexGrid3->setRows(1);

    MSFlexGrid2->setCols(SheetCols);
    MSFlexGrid2->setRows(1);
    // The sheet store has one fixed header row and no fixed columns.
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(0);
}

void frm收入凭证审核::Form_Resize()
{
    resizeRules(this).apply();
}

void frm收入凭证审核::placeInner()
{
    const int W = toTwips(width());
    // The paging strip sits 40 above the bottom of the panel's content and is 120 narrower than
    // it. Both values are clamped at zero for a tiny panel.
    place(Picture3, 60, std::max(0, toTwips(Picture1->contentsRect().height()) - 375 - 40),
          std::max(0, toTwips(Picture1->contentsRect().width()) - 120), 375);
    // Mirrors Frame1's resize rule: left at 30 and right margin ButtonsWidth + 20. For example, W
    // = 15360 gives frameWidth = 14035.
    const int frameWidth = std::max(0, W - 30 - ButtonsWidth - 20);
    const QRect p2 = twipsRect(Picture2);
    // The details keep their width and stay 40 from the frame's right edge, and the bill grid
    // takes what is left. For example, with frameWidth 14035 and width 8355, the details start at
    // 5640, the grid is 14035 - 90 - 8355 - 75 = 5515 wide, and the splitter sits at 5605.
    const int p2Left = frameWidth - p2.width() - 40;
    place(Picture2, p2Left, p2.y(), p2.width(), p2.height());
    const QRect g1 = twipsRect(MSFlexGrid1);
    const int gridWidth = std::max(0, frameWidth - 90 - p2.width() - 75);
    place(MSFlexGrid1, 90, g1.y(), gridWidth, g1.height());
    // These widths are what a double click on the splitter restores.
    清单宽度 = gridWidth;
    明细宽度 = p2.width();
    const QRect p5 = twipsRect(Picture5);
    place(Picture5, 90 + gridWidth, p5.y(), p5.width(), p5.height());
}

bool frm收入凭证审核::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse events on the splitter are consumed (true) after being passed on in twips relative to
    // the splitter. All other events go to QWidget.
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
    // Darkens the splitter while it is being dragged.
    p.setColor(QPalette::Window, palette().color(QPalette::Dark));
    Picture5->setPalette(p);
    // The press point is measured inside the splitter. MouseMove subtracts it so the splitter does
    // not jump to the pointer.
    拖动起点X = x;
}

void frm收入凭证审核::Picture5_MouseMove(int x)
{
    if (!拖动中)
        return;
    const QRect s = twipsRect(Picture5);
    const int frameWidth = toTwips(Frame1->width());
    // x is relative to the splitter, which moves with each move, so the new left is its current
    // left plus the offset. For example, splitter at 5605, press at 15 and move at 215 give 5805.
    int left = s.x() + x - 拖动起点X;
    // The split is kept between 500 and 1000 from the frame's right edge. If the frame is narrower
    // than 1500, the second check wins and left can fall below 500.
    if (left < 500)
        left = 500;
    if (left > frameWidth - 1000)
        left = frameWidth - 1000;
    place(Picture5, left, s.y(), s.width(), s.height());
    const QRect g = twipsRect(MSFlexGrid1);
    // The grid ends at the splitter, and the details start just after it and stop 45 short of the
    // frame's edge.
    place(MSFlexGrid1, g.x(), g.y(), left - g.x(), g.height());
    const QRect d = twipsRect(Picture2);
    const int dLeft = left + s.width();
    place(Picture2, dLeft, d.y(), frameWidth - dLeft - 45, d.height());
}

void frm收入凭证审核::Picture5_MouseUp()
{
    拖动中 = false;
    // Gives the splitter the form's palette again, ending the dark colour.
    Picture5->setPalette(palette());
}

// Restores the split last set by placeInner, not one worked out from the frame's current width.
void frm收入凭证审核::Picture5_DblClick()
{
    const QRect g = twipsRect(MSFlexGrid1);
    place(MSFlexGrid1, g.x(), g.y(), 清单宽度, g.height());
    const QRect s = twipsRect(Picture5);
    place(Picture5, g.x() + 清单宽度, s.y(), s.width(), s.height());
    const QRect d = twipsRect(Picture2);
    place(Picture2, g.x() + 清单宽度 + s.width(), d.y(), 明细宽度, d.height());
}
