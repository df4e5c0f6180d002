// The workbench's controls, their places and their resize rules.

#include "payments/PaymentWorkbenchScreen.h"
#include "payments/PaymentWorkbenchScreenParts.h"
#include "payments/Payments.h"
#include "payments/ReimbursementDetail.h"

#include "platform/FigureBox.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "shell/LoginStatusBar.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace Forms;
using namespace Payments;
using namespace Payments::WorkbenchParts;

// Controls are built first and the status bar after them. The kept rows are tied to the grids only
// once buildModePanel has made the grids, and the resize rules and handlers come last because they
// refer to every control.
frm报销支付确认::frm报销支付确认()
{
    setObjectName(QStringLiteral("frm报销支付确认"));
    setWindowTitle(QStringLiteral("报销支付确认"));
    setFont(QFont(Platform::fontFamilyFor(QStringLiteral("微软雅黑")), 9));
    // Sizes and places in this file are in twips; the screen is 15360 by 9600.
    formSize(this, 15360, 9600);
    buildTopBar();
    for (Mode m : AllModes)
        buildModePanel(m);
    buildPanels();
    StatusBar1 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar1"),
                                           {.panels = 9,
                                            .frame = Shell::PanelFrame::Styled,
                                            .stretchPanel = 7,
                                            .clockPanel = 8,
                                            .clock = Shell::Clock::Running});
    for (Mode m : AllModes)
        rows(m).attach(grid(m), ColNumber);
    MSFlexGrid4Lines.attach(MSFlexGrid4);
    setResizeRules();
    connectHandlers();
}

void frm报销支付确认::buildTopBar()
{
    QWidget* bar = Picture2[0] = panel(this, QStringLiteral("Picture2(0)"), {0, 0, 15360, 495});
    Label1[6] =
        label(bar, QStringLiteral("Label1(6)"), QStringLiteral("部门选择"), {120, 105, 840, 300}, Qt::AlignLeft);
    Text10 = textBox(bar, QStringLiteral("Text10"), {990, 90, 3945, 315});
    // The arrow's left edge is 990 + 3945 - 300 = 4635, so it sits at the right end of the
    // department box.
    Command11 = dropDown(bar, QStringLiteral("Command11"), 990 + 3945 - 300, 105);
    Command11->setAccessibleName(QStringLiteral("选择部门"));
    Check1 = checkBox(bar, QStringLiteral("Check1"), QStringLiteral("全部部门"), {5100, 105, 1200, 300});
    Label1[7] =
        label(bar, QStringLiteral("Label1(7)"), QStringLiteral("截止日期"), {6450, 105, 840, 300}, Qt::AlignLeft);
    DTPicker4 = picker(bar, QStringLiteral("DTPicker4"), {7320, 90, 1800, 300});
    Command12 = button(bar, QStringLiteral("Command12"), QStringLiteral("刷新"), {9300, 60, 900, 375});
    Command13 = button(bar, QStringLiteral("Command13"), QStringLiteral("退出"), {10320, 60, 900, 375});
    // The tree opens at y 405, just under the box (90 + 315), and is as wide as the box.
    TreeView1 = treeView(this, QStringLiteral("TreeView1"), {990, 405, 3945, 4800});
    // The page border from just under the tabs; its size follows the screen.
    TabFrame = panel(this, QStringLiteral("TabStrip1.Page"), {60, 645 + 435 - 15, 0, 0});
    TabStrip1 = named(new QTabBar(this), QStringLiteral("TabStrip1"));
    place(TabStrip1, 60, 645, 4500, 435);

    // Text10 is read-only, so it changes only through the tree.
    Text10->setReadOnly(true);
    // A click marks a department; a double click, Enter or Space takes it.
    TreeView1->setDropDown(true, TreeView::TakenBy::DoubleClick);
    TreeView1->hide();
    TabFrame->setFrameShape(QFrame::StyledPanel);
    for (Mode m : AllModes)
        TabStrip1->addTab(modeInfo(m).tabCaption);
    TabStrip1->setDrawBase(false);
}

void frm报销支付确认::buildModePanel(Mode m)
{
    const int i = int(m);
    // Control names and labels per mode, as the screen's design numbers them.
    static const char* gridNames[] = {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"};
    // The unpaid labels are numbered out of order: Label4 belongs to the cheque list and Label3 to
    // the online list, as in members().
    static const char* unpaidNames[] = {"Label2", "Label4", "Label3"};
    // Label1 holds the top bar's labels at 6 and 7 and the page titles at 8, 10 and 11. Each
    // mode's frame labels take 2i and 2i + 1.
    static const int modeLabel[] = {8, 10, 11};
    static const char* totalNames[] = {"Text1", "Text2", "Text3"};
    static const char* pickerNames[] = {"DTPicker1", "DTPicker2", "DTPicker3"};
    static const char* printNames[] = {"Command7", "Command23", "Command8"};
    static const char* confirmNames[] = {"Command2", "Command4", "Command6"};
    static const char* dropNames[] = {"Command9", "Command17", "Command10"};
    static const char* fileNames[] = {"Command1", "Command3", "Command5"};
    static const char* fileCaptions[] = {"生成支付清单", "打印支票开票单", "打印转帐清单"};
    static const char* returnNames[] = {"Command14", "Command15", "Command16"};
    static const char* excelNames[] = {"Command20", "Command21", "Command22"};
    auto name = [](const char* n) { return QString::fromLatin1(n); };

    // The strip sits at the top right, beside the tab strip.
    QWidget* strip = Picture4[i] = panel(this, QStringLiteral("Picture4(%1)").arg(i), {6030, 540, 4965, 435});
    auto* title = Label1[modeLabel[i]] = label(strip, QStringLiteral("Label1(%1)").arg(modeLabel[i]),
                                               modeInfo(m).tabCaption, {60, 45, 1400, 360}, Qt::AlignLeft);
    auto* unpaid =
        label(strip, name(unpaidNames[i]), QStringLiteral("合计未支付金额："), {1560, 75, 3360, 300}, Qt::AlignLeft);
    // The grid fills the panel down to 6200. The button frame starts at 6235 and its 765 twips end
    // at 7000, the panel's height.
    Picture3[i] = panel(this, QStringLiteral("Picture3(%1)").arg(i), {105, 1080, 15150, 7000});
    auto* g = flexGrid(Picture3[i], name(gridNames[i]), {60, 0, 15000, 6200}, font());
    QWidget* f = Frame1[i] = panel(Picture3[i], QStringLiteral("Frame1(%1)").arg(i), {105, 6235, 15000, 765});
    Label1[i * 2] = label(f, QStringLiteral("Label1(%1)").arg(i * 2), QStringLiteral("所选凭证金额合计"),
                          {120, 240, 1500, 300}, Qt::AlignLeft);
    auto* total = textBox(f, name(totalNames[i]), {1650, 225, 1350, 315}, QStringLiteral("0"));
    Label1[i * 2 + 1] = label(f, QStringLiteral("Label1(%1)").arg(i * 2 + 1), QStringLiteral("支付日期"),
                              {3120, 240, 800, 300}, Qt::AlignLeft);
    auto* date = picker(f, name(pickerNames[i]), {3930, 225, 1700, 300});
    auto* print = button(f, name(printNames[i]), QStringLiteral("财务凭证打印"), {5760, 195, 1300, 375});
    auto* confirm = button(f, name(confirmNames[i]), QStringLiteral("支付确认"), {7140, 195, 1100, 375});
    auto* drop = dropDown(f, name(dropNames[i]), 8250, 240);
    auto* file = button(f, name(fileNames[i]), QString::fromUtf8(fileCaptions[i]), {8640, 195, 1500, 375});
    auto* ret = button(f, name(returnNames[i]), QStringLiteral("出纳退单"), {10230, 195, 1100, 375});
    auto* excel = button(f, name(excelNames[i]), QStringLiteral("输出EXCEL"), {11430, 195, 1100, 375});

    title->setFont(QFont(Platform::fontFamilyFor(QStringLiteral("微软雅黑")), 12));
    // What a screen reader calls the list and the arrow (its captions stand
    // apart from it, on the strip above).
    g->setAccessibleName(modeInfo(m).tabCaption);
    drop->setAccessibleName(QStringLiteral("支付确认清单查询"));
    Frame1[i]->setFrameShape(QFrame::StyledPanel);
    total->setAlignment(modeInfo(m).totalAlignment);
    showWholeFigures(total);
    // The file button waits for a confirmation and the return button waits for a chosen row.
    file->setEnabled(false);
    ret->setEnabled(false);
    // Stored through the members() table so that controls(m) finds them.
    const ModeMembers& k = members(m);
    this->*k.grid = g;
    this->*k.unpaid = unpaid;
    this->*k.total = total;
    this->*k.payDate = date;
    this->*k.print = print;
    this->*k.confirm = confirm;
    this->*k.dropDown = drop;
    this->*k.file = file;
    this->*k.ret = ret;
    this->*k.excel = excel;
}

void frm报销支付确认::buildPanels()
{
    // The bottom strip starts with no size; its dock rule gives it one.
    Picture2[1] = panel(this, QStringLiteral("Picture2(1)"), {0, 0, 0, 0}, PanelLook::Flat, true);
    // The return panel.
    Picture1 = panel(this, QStringLiteral("Picture1"), {0, 0, 4815, 1965}, PanelLook::Box, true);
    label(Picture1, QStringLiteral("Label5"), QStringLiteral("请输入退回原因"), {150, 120, 3000, 300}, Qt::AlignLeft);
    Text4 = textBox(Picture1, QStringLiteral("Text4"), {150, 480, 4500, 600});
    Command18 = button(Picture1, QStringLiteral("Command18"), QStringLiteral("确定"), {2250, 1320, 1100, 375});
    Command19 = button(Picture1, QStringLiteral("Command19"), QStringLiteral("关闭"), {3510, 1320, 1100, 375});
    // The detail panel: dragged by its surface, over everything else.
    Picture5 = panel(this, QStringLiteral("Picture5"), {0, 0, 13590, 7650}, PanelLook::Box, true);
    TitleStrip = panel(Picture5, QStringLiteral("TitleStrip"), {15, 15, 13560, 360}, PanelLook::Flat, true);
    Label5_0 = label(TitleStrip, QStringLiteral("Label5_0"), QStringLiteral("报销单明细"), {120, 30, 3000, 300},
                     Qt::AlignLeft);
    Image5_0 = named(new QToolButton(TitleStrip), QStringLiteral("Image5_0"));
    // The close icon starts at 13200 and is 330 wide, so it ends 30 short of the strip's width.
    place(Image5_0, 13560 - 360, 15, 330, 330);
    MSFlexGrid4 = flexGrid(Picture5, QStringLiteral("MSFlexGrid4"), {60, 420, 13470, 6600}, font());
    // The close button sits at x 12330, 1260 in from the panel's right edge.
    Command24 = button(Picture5, QStringLiteral("Command24"), QStringLiteral("关闭"), {13590 - 1260, 7140, 1100, 375});
    // The wait panel.
    Picture6 = panel(this, QStringLiteral("Picture6"), {0, 0, 4200, 900}, PanelLook::Box, true);
    Label7 = label(Picture6, QStringLiteral("Label7"), QStringLiteral("正在处理,请稍等......"), {300, 300, 3600, 300},
                   Qt::AlignLeft);

    QPalette pal = Picture2[1]->palette();
    pal.setColor(QPalette::Window, QColor(210, 224, 230));
    Picture2[1]->setPalette(pal);
    QPalette title = TitleStrip->palette();
    title.setColor(QPalette::Window, QColor(70, 110, 170));
    title.setColor(QPalette::WindowText, Qt::white);
    TitleStrip->setPalette(title);
    Image5_0->setText(QStringLiteral("×"));
    Image5_0->setAutoRaise(true);
    Image5_0->setToolTip(QStringLiteral("关闭"));
    // The screen's eventFilter drags the panel using these events.
    Picture5->installEventFilter(this);
    // Escape closes each panel by its 关闭.
    Forms::setCloseButton(Picture1, Command19);
    Forms::setCloseButton(Picture5, Command24);
    // All three panels start hidden.
    for (QWidget* w : {Picture1, Picture5, Picture6})
        w->hide();
}

// Each step needs room; a step without it is left as it was and the next
// runs.
void frm报销支付确认::setResizeRules()
{
    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar1, 330);
    rules.dockBottom(Picture2[1], 30);
    rules.control(Picture2[0]).fullWidth();
    rules.control(TabFrame).stretchRight(60).stretchDown().whenUsable();
    rules.then([this] {
        // The return panel in the middle of the tab's page.
        const int tabWidth = Platform::toTwips(width()) - 2 * 60;
        // The width is less 60 on each side, and the height is less the status bar, the bottom
        // strip and the tab top of 645. At the design size of 15360 by 9600 this gives 15240 by
        // 8595, so the 4815 by 1965 panel goes to 5212, 3315.
        const int tabHeight = Platform::toTwips(height()) - 330 - 30 - 645;
        const QRect panel = twipsRect(Picture1);
        // A screen too small for those sums leaves the panel where it was.
        if (tabWidth >= 0 && tabHeight >= 0)
            place(Picture1, (tabWidth - panel.width()) / 2, (tabHeight - panel.height()) / 2, panel.width(),
                  panel.height());
    });
    for (int i = 0; i < 3; ++i) {
        rules.control(Picture3[i]).stretchRight(105).stretchDown(45).whenUsable();
        // Each panel stretches first, and then its frame and grid are laid out to the panel's new
        // size.
        rules.then([this, i] { layoutPanel(i); });
    }
    rules.control(Command13).centreAcross();
}

void frm报销支付确认::layoutPanel(int i)
{
    const int w = Platform::toTwips(Picture3[i]->width());
    const int h = Platform::toTwips(Picture3[i]->height());
    const QRect frame = twipsRect(Frame1[i]);
    // The frame keeps its height at the panel's bottom: a 7000-high panel and a 765-high frame
    // give a top of 6235.
    const int frameTop = h - frame.height();
    // A panel shorter than its frame leaves both as they were.
    if (frameTop < 0)
        return;
    Forms::place(Frame1[i], frame.x(), frameTop, w, frame.height());
    FlexGrid* g = grid(Mode(i));
    const QRect gr = twipsRect(g);
    // The grid keeps its top, takes the full width and gets frameTop as its height. With its top
    // at 0, where buildModePanel puts it, the grid ends where the frame starts.
    Forms::place(g, gr.x(), gr.y(), w, frameTop);
}

void frm报销支付确认::connectHandlers()
{
    QObject::connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    QObject::connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    QObject::connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    QObject::connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    // Setting the index first makes the handler act on the clicked tab, and a click on the current
    // tab still runs it again.
    QObject::connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
        TabStrip1->setCurrentIndex(index);
        TabStrip1_Click();
    });
    QObject::connect(TreeView1, &QTreeWidget::itemClicked, this,
                     [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    // onNodeClick, the tree's take, marks the node and then runs the double-click handler, which
    // refreshes the lists.
    TreeView1->onNodeClick = [this](QTreeWidgetItem* n) {
        TreeView1_NodeClick(n);
        TreeView1_DblClick();
    };
    for (Mode m : AllModes) {
        ModeControls c = controls(m);
        // A click or a key move chooses a row: 出纳退单 acts on it. A click,
        // Enter or Space on a tick or on 查看 acts there (Space on any cell
        // ticks for payment); a double click or Enter elsewhere opens the
        // detail.
        rows(m).trackChosen([](const PendingRow& r) { return QVariant(r.id); });
        // Ties the return button's enabled state to a row being chosen in this list.
        rows(m).enableWhenChosen(c.ret);
        c.grid->setTickColumns({ColPayTick, ColPrintTick});
        c.grid->setActiveColumns({modeInfo(m).detailCol});
        QObject::connect(c.grid, &FlexGrid::cellActivated, this,
                         [this, m](int row, int col) { Grid_CellActivated(m, row, col); });
        QObject::connect(c.grid, &FlexGrid::rowActivated, this, [this, m] { Grid_DblClick(m); });
        // The wheel follows the list last clicked, not one reached by keys.
        QObject::connect(c.grid, &FlexGrid::mouseUp, this, [this, m](int button) {
            // Button 1 is the left button.
            if (button == 1)
                HookWheelOn(m);
        });
        QObject::connect(c.grid, &FlexGrid::lostFocus, this, [this, m] { Grid_LostFocus(m); });
        QObject::connect(c.ret, &QPushButton::clicked, this, [this, m] { ReturnButton_Click(m); });
        QObject::connect(c.excel, &QPushButton::clicked, this, [this, m] { ExportList(m); });
        QObject::connect(c.print, &QPushButton::clicked, this, [this, m] { NumberAndPrint(m); });
        QObject::connect(c.confirm, &QPushButton::clicked, this, [this, m] { Confirm(m); });
        QObject::connect(c.file, &QPushButton::clicked, this, [this, m] { WritePaymentFile(m); });
    }
    // Command9 and Command10 open the record browser for cash and for transfers; Command17 gets no
    // handler.
    QObject::connect(Command9, &QPushButton::clicked, this,
                     [] { Payments::openRecordBrowser(QStringLiteral("现金"), 0); });
    QObject::connect(Command10, &QPushButton::clicked, this,
                     [] { Payments::openRecordBrowser(QStringLiteral("转账"), 2); });
    QObject::connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    QObject::connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    QObject::connect(Command24, &QPushButton::clicked, this, [this] { Command24_Click(); });
    // The × icon hides the panel directly, as its close button does.
    QObject::connect(Image5_0, &QToolButton::clicked, this, [this] { Picture5->hide(); });
    // A line is shown chosen whole; a click, Enter or Space on its
    // attachment picture opens it.
    MSFlexGrid4->setSelectionMode(flexSelectionByRow);
    MSFlexGrid4->setActiveColumns({DetailIconCol});
    QObject::connect(MSFlexGrid4, &FlexGrid::cellActivated, this, [this] { MSFlexGrid4_Click(); });
    // The date boxes under an open panel keep their dates: the keys meant
    // for the panel never reach a box no one sees.
    for (QDateTimeEdit* date : {DTPicker1, DTPicker2, DTPicker3, DTPicker4}) {
        date->installEventFilter(this);
        // Typing in a date box goes to its inner line edit, so that edit is filtered too;
        // eventFilter checks the parent to find the date box.
        for (QLineEdit* inner : date->findChildren<QLineEdit*>())
            inner->installEventFilter(this);
    }
}
