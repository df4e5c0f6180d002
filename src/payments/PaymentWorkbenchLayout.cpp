// The workbench's controls and their places.

#include "payments/PaymentWorkbenchScreen.h"
#include "payments/Payments.h"

#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace Forms;
using namespace Payments;

namespace {

// Creates a named push button placed in twips, 375 high unless a height is given. autoDefault is
// off so the button does not become the default button when it takes focus.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                    int height = 375)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    place(b, left, top, width, height);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
              int height = 300)
{
    auto* l = named(new QLabel(caption, parent), name);
    // Text is left-aligned and centred vertically within the label's default height of 300 twips.
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(l, left, top, width, height);
    return l;
}

// The small down-pointing triangle of the drop-down buttons.
QPushButton* dropDown(QWidget* parent, const QString& name, int left, int top)
{
    // The button is a 285-twip square, and its triangle is set to 6 points so it fits.
    auto* b = button(parent, name, QStringLiteral("▼"), left, top, 285, 285);
    QFont f = b->font();
    f.setPointSize(6);
    b->setFont(f);
    return b;
}

// A date field with a calendar popup that shows year-month-day, always 300 twips high.
QDateTimeEdit* picker(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* p = named(new QDateTimeEdit(parent), name);
    p->setCalendarPopup(true);
    p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    place(p, left, top, width, 300);
    return p;
}

} // namespace

// The order matters: the top bar, each mode's panel, the overlay panels and the status bar must
// all exist before connectHandlers. Its lambdas and controls(m) read the member pointers these
// steps assign. The size is 15360×9600 twips converted to pixels.
frm报销支付确认::frm报销支付确认()
{
    setObjectName(QStringLiteral("frm报销支付确认"));
    setWindowTitle(QStringLiteral("报销支付确认"));
    setFont(QFont(Platform::fontFamilyFor(QStringLiteral("微软雅黑")), 9));
    resize(Platform::toPixels(15360), Platform::toPixels(9600));
    buildTopBar();
    for (Mode m : AllModes)
        buildModePanel(m);
    buildPanels();
    buildStatusBar();
    connectHandlers();
}

void frm报销支付确认::buildTopBar()
{
    // The top bar is 495 twips high, and its children are placed in its own coordinates.
    Picture2[0] = named(new QFrame(this), QStringLiteral("Picture2(0)"));
    place(Picture2[0], 0, 0, 15360, 495);
    QWidget* bar = Picture2[0];
    Label1[6] = label(bar, QStringLiteral("Label1(6)"), QStringLiteral("部门选择"), 120, 105, 840);
    Text10 = named(new QLineEdit(bar), QStringLiteral("Text10"));
    Text10->setReadOnly(true);
    place(Text10, 990, 90, 3945, 315);
    // Command11 sits inside the right end of Text10. 990+3945-300 = 4635, and with a width of 285
    // it ends at 4920, 15 twips inside the box's edge at 4935.
    Command11 = dropDown(bar, QStringLiteral("Command11"), 990 + 3945 - 300, 105);
    Check1 = named(new QCheckBox(QStringLiteral("全部部门"), bar), QStringLiteral("Check1"));
    place(Check1, 5100, 105, 1200, 300);
    Label1[7] = label(bar, QStringLiteral("Label1(7)"), QStringLiteral("截止日期"), 6450, 105, 840);
    DTPicker4 = picker(bar, QStringLiteral("DTPicker4"), 7320, 90, 1800);
    Command12 = button(bar, QStringLiteral("Command12"), QStringLiteral("刷新"), 9300, 60, 900);
    Command13 = button(bar, QStringLiteral("Command13"), QStringLiteral("退出"), 10320, 60, 900);

    // The tree lies just below the department box, at the same left and width, and is hidden from
    // the start.
    TreeView1 = named(new QTreeWidget(this), QStringLiteral("TreeView1"));
    setUpTree(TreeView1);
    place(TreeView1, 990, 405, 3945, 4800);
    TreeView1->hide();

    // The page frame is created before the tab bar, so the tab bar, a later sibling, is stacked
    // above the frame's top border.
    TabFrame = named(new QFrame(this), QStringLiteral("TabStrip1.Page"));
    TabFrame->setFrameShape(QFrame::StyledPanel);
    TabStrip1 = named(new QTabBar(this), QStringLiteral("TabStrip1"));
    for (Mode m : AllModes)
        TabStrip1->addTab(modeInfo(m).tabCaption);
    TabStrip1->setDrawBase(false);
    place(TabStrip1, 60, 645, 4500, 435);
}

void frm报销支付确认::buildModePanel(Mode m)
{
    // i indexes every table below and the screen's per-mode arrays. Entry i of each table must
    // name the control that the switch at the end stores for the mode numbered i.
    const int i = int(m);
    // Control names and labels per mode, as the screen's design numbers them.
    static const char* gridNames[] = {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"};
    static const char* unpaidNames[] = {"Label2", "Label4", "Label3"};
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

    Picture4[i] = named(new QFrame(this), QStringLiteral("Picture4(%1)").arg(i));
    // The three modes' title panels are created at the same spot, as are their grid panels, so
    // they lie stacked.
    place(Picture4[i], 6030, 540, 4965, 435);
    auto* title =
        label(Picture4[i], QStringLiteral("Label1(%1)").arg(modeLabel[i]), modeInfo(m).tabCaption, 60, 45, 1400, 360);
    Label1[modeLabel[i]] = title;
    title->setFont(QFont(Platform::fontFamilyFor(QStringLiteral("微软雅黑")), 12));
    auto* unpaid =
        label(Picture4[i], QString::fromLatin1(unpaidNames[i]), QStringLiteral("合计未支付金额："), 1560, 75, 3360);

    Picture3[i] = named(new QFrame(this), QStringLiteral("Picture3(%1)").arg(i));
    place(Picture3[i], 105, 1080, 15150, 7000);
    auto* g = named(new FlexGrid(Picture3[i]), QString::fromLatin1(gridNames[i]));
    g->setGridFont(font());
    place(g, 60, 0, 15000, 6200);
    Frame1[i] = named(new QFrame(Picture3[i]), QStringLiteral("Frame1(%1)").arg(i));
    Frame1[i]->setFrameShape(QFrame::StyledPanel);
    place(Frame1[i], 105, 6235, 15000, 765);
    QWidget* f = Frame1[i];
    // Label1 indices do not collide: mode i takes 2i and 2i+1 (0–5), the titles take 8, 10 and 11,
    // and the top bar takes 6 and 7.
    Label1[i * 2] =
        label(f, QStringLiteral("Label1(%1)").arg(i * 2), QStringLiteral("所选凭证金额合计"), 120, 240, 1500);
    auto* total = named(new QLineEdit(QStringLiteral("0"), f), QString::fromLatin1(totalNames[i]));
    // The cheque mode's total is left-aligned; the other two modes' totals are right-aligned.
    total->setAlignment(m == Mode::Cheque ? Qt::AlignLeft : Qt::AlignRight);
    place(total, 1650, 225, 1350, 315);
    Label1[i * 2 + 1] =
        label(f, QStringLiteral("Label1(%1)").arg(i * 2 + 1), QStringLiteral("支付日期"), 3120, 240, 800);
    auto* date = picker(f, QString::fromLatin1(pickerNames[i]), 3930, 225, 1700);
    auto* print = button(f, QString::fromLatin1(printNames[i]), QStringLiteral("财务凭证打印"), 5760, 195, 1300);
    auto* confirm = button(f, QString::fromLatin1(confirmNames[i]), QStringLiteral("支付确认"), 7140, 195, 1100);
    auto* drop = dropDown(f, QString::fromLatin1(dropNames[i]), 8250, 240);
    auto* file = button(f, QString::fromLatin1(fileNames[i]), QString::fromUtf8(fileCaptions[i]), 8640, 195, 1500);
    auto* ret = button(f, QString::fromLatin1(returnNames[i]), QStringLiteral("出纳退单"), 10230, 195, 1100);
    auto* excel = button(f, QString::fromLatin1(excelNames[i]), QStringLiteral("输出EXCEL"), 11430, 195, 1100);
    // The file and return buttons start disabled; nothing in this file enables them.
    file->setEnabled(false);
    ret->setEnabled(false);

    // Stores the widgets just created in the screen's named members, through which the handlers
    // reach them. Each case must agree with the name tables above.
    switch (m) {
    case Mode::Cash:
        MSFlexGrid1 = g, Label2 = unpaid, Text1 = total, DTPicker1 = date;
        Command7 = print, Command2 = confirm, Command9 = drop, Command1 = file, Command14 = ret, Command20 = excel;
        break;
    case Mode::Cheque:
        MSFlexGrid2 = g, Label4 = unpaid, Text2 = total, DTPicker2 = date;
        Command23 = print, Command4 = confirm, Command17 = drop, Command3 = file, Command15 = ret, Command21 = excel;
        break;
    case Mode::Online:
        MSFlexGrid3 = g, Label3 = unpaid, Text3 = total, DTPicker3 = date;
        Command8 = print, Command6 = confirm, Command10 = drop, Command5 = file, Command16 = ret, Command22 = excel;
        break;
    }
}

void frm报销支付确认::buildPanels()
{
    // A thin coloured strip. It has no place here; layoutForm gives it a height of 30 twips just
    // above the status bar.
    Picture2[1] = named(new QFrame(this), QStringLiteral("Picture2(1)"));
    Picture2[1]->setAutoFillBackground(true);
    QPalette pal = Picture2[1]->palette();
    pal.setColor(QPalette::Window, QColor(210, 224, 230));
    Picture2[1]->setPalette(pal);

    // The return panel.
    Picture1 = named(new QFrame(this), QStringLiteral("Picture1"));
    // The return panel is placed at the origin only to fix its size. layoutForm reads that size
    // back and centres the panel.
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    place(Picture1, 0, 0, 4815, 1965);
    label(Picture1, QStringLiteral("Label5"), QStringLiteral("请输入退回原因"), 150, 120, 3000);
    Text4 = named(new QLineEdit(Picture1), QStringLiteral("Text4"));
    place(Text4, 150, 480, 4500, 600);
    Command18 = button(Picture1, QStringLiteral("Command18"), QStringLiteral("确定"), 2250, 1320, 1100);
    Command19 = button(Picture1, QStringLiteral("Command19"), QStringLiteral("关闭"), 3510, 1320, 1100);
    Picture1->hide();

    // The detail panel: dragged by its surface, over everything else.
    Picture5 = named(new QFrame(this), QStringLiteral("Picture5"));
    Picture5->setFrameShape(QFrame::Box);
    Picture5->setAutoFillBackground(true);
    place(Picture5, 0, 0, 13590, 7650);
    TitleStrip = named(new QFrame(Picture5), QStringLiteral("TitleStrip"));
    TitleStrip->setAutoFillBackground(true);
    QPalette title = TitleStrip->palette();
    title.setColor(QPalette::Window, QColor(70, 110, 170));
    title.setColor(QPalette::WindowText, Qt::white);
    TitleStrip->setPalette(title);
    place(TitleStrip, 15, 15, 13560, 360);
    Label5_0 = label(TitleStrip, QStringLiteral("Label5_0"), QStringLiteral("报销单明细"), 120, 30, 3000);
    Image5_0 = named(new QToolButton(TitleStrip), QStringLiteral("Image5_0"));
    Image5_0->setText(QStringLiteral("×"));
    Image5_0->setAutoRaise(true);
    Image5_0->setToolTip(QStringLiteral("关闭"));
    // The close cross sits at the right end of the title strip: 13560-360 = 13200, and at 330 wide
    // it ends 30 twips short of the strip's edge.
    place(Image5_0, 13560 - 360, 15, 330, 330);
    MSFlexGrid4 = named(new FlexGrid(Picture5), QStringLiteral("MSFlexGrid4"));
    MSFlexGrid4->setGridFont(font());
    place(MSFlexGrid4, 60, 420, 13470, 6600);
    // The button is placed at 13590-1260 = 12330, so at 1100 wide it ends 160 twips inside the
    // panel's right edge.
    Command24 = button(Picture5, QStringLiteral("Command24"), QStringLiteral("关闭"), 13590 - 1260, 7140, 1100);
    // The screen's eventFilter receives Picture5's events; this is how presses and moves on its
    // surface reach the screen.
    Picture5->installEventFilter(this);
    Picture5->hide();

    // The wait panel.
    Picture6 = named(new QFrame(this), QStringLiteral("Picture6"));
    Picture6->setFrameShape(QFrame::Box);
    Picture6->setAutoFillBackground(true);
    place(Picture6, 0, 0, 4200, 900);
    Label7 = label(Picture6, QStringLiteral("Label7"), QStringLiteral("正在处理,请稍等......"), 300, 300, 3600);
    Picture6->hide();
}

void frm报销支付确认::buildStatusBar()
{
    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Nine panels: only the captions at 0, 2 and 4 are fixed, and the others start empty.
    static const char* fixed[] = {"操作员", "", "部门", "", "岗位", "", "", "", ""};
    for (int p = 0; p < 9; ++p) {
        Panels[p] = named(new QLabel(QString::fromUtf8(fixed[p]), StatusBar1), QStringLiteral("Panel%1").arg(p + 1));
        Panels[p]->setFrameShape(QFrame::StyledPanel);
        // Only the seventh panel has a stretch of 1, so it takes all the spare width of the bar.
        StatusBar1->addWidget(Panels[p], p == 6 ? 1 : 0);
    }
    // The clock ticks each second into updateClock, but it is not started here.
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    QObject::connect(clock_, &QTimer::timeout, this, [this] { updateClock(); });
}

void frm报销支付确认::resizeEvent(QResizeEvent* e)
{
    // The base class runs first, then the controls are placed for the new size.
    QWidget::resizeEvent(e);
    layoutForm();
}

// Each step needs room; a step without it is skipped and the next runs.
void frm报销支付确认::layoutForm()
{
    // All the arithmetic below is in twips. The status bar keeps a height of 330 at the bottom of
    // the form.
    const int inner = Platform::toTwips(width());
    const int statusTop = Platform::toTwips(height()) - 330;
    Forms::place(StatusBar1, 0, statusTop, inner, 330);
    Forms::place(Picture2[0], 0, 0, inner, 495);
    Forms::place(Picture2[1], 0, statusTop - 30, inner, 30);
    // bottomTop is the top of the 30-twip strip, which bounds everything above it.
    const int bottomTop = statusTop - 30;
    const QRect tab = twipsRect(TabStrip1);
    const int tabWidth = inner - 2 * 60;
    // The tab area runs from the tab strip's top at 645 down to bottomTop.
    const int tabHeight = bottomTop - 645;
    if (tabWidth >= 0 && tabHeight >= 0)
        Forms::place(TabFrame, 60, 645 + tab.height() - 15, tabWidth, tabHeight - tab.height() + 15);
    const QRect panel = twipsRect(Picture1);
    if (tabWidth >= 0 && tabHeight >= 0)
        Forms::place(Picture1, (tabWidth - panel.width()) / 2, (tabHeight - panel.height()) / 2, panel.width(),
                     panel.height());
    const int panelWidth = tabWidth - 90;
    // 1080 is the grid panels' top set in buildModePanel; 45 twips are left free below them.
    const int panelHeight = bottomTop - 1080 - 45;
    if (panelWidth >= 0 && panelHeight >= 0)
        for (int i = 0; i < 3; ++i) {
            Forms::place(Picture3[i], 105, 1080, panelWidth, panelHeight);
            // Each grid panel is resized first, then lays out its own grid and button frame.
            layoutPanel(i);
        }
    const QRect exit = twipsRect(Command13);
    // Command13's parent, the top bar, spans the whole width, so centring on inner centres the
    // button in the bar at its existing top.
    Forms::place(Command13, (inner - exit.width()) / 2, exit.y(), exit.width(), exit.height());
}

void frm报销支付确认::layoutPanel(int i)
{
    const int w = Platform::toTwips(Picture3[i]->width());
    const int h = Platform::toTwips(Picture3[i]->height());
    const QRect frame = twipsRect(Frame1[i]);
    // The frame keeps its height and is pinned to the panel's bottom. A panel shorter than the
    // frame leaves both the frame and the grid as they are.
    const int frameTop = h - frame.height();
    if (frameTop < 0)
        return;
    Forms::place(Frame1[i], frame.x(), frameTop, w, frame.height());
    FlexGrid* g = grid(Mode(i));
    const QRect gr = twipsRect(g);
    // The grid keeps its own x and y and fills the panel's width down to the frame. For example, h
    // = 6000 with a frame of 765 gives frameTop 5235 as the grid's height.
    Forms::place(g, gr.x(), gr.y(), w, frameTop);
}

void frm报销支付确认::connectHandlers()
{
    QObject::connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    QObject::connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    QObject::connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    QObject::connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    QObject::connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
        // The clicked index is made current before the handler runs, so TabStrip1_Click reads the
        // tab that was clicked.
        TabStrip1->setCurrentIndex(index);
        TabStrip1_Click();
    });
    QObject::connect(TreeView1, &QTreeWidget::itemClicked, this,
                     [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    QObject::connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1_DblClick(); });
    for (Mode m : AllModes) {
        ModeControls c = controls(m);
        // The grids take callback members, not signals. Each lambda captures its mode, so one
        // handler serves all three grids.
        c.grid->onClick = [this, m] { Grid_Click(m); };
        c.grid->onDblClick = [this, m] { Grid_DblClick(m); };
        c.grid->onLostFocus = [this, m] { Grid_LostFocus(m); };
        QObject::connect(c.ret, &QPushButton::clicked, this, [this, m] { ReturnButton_Click(m); });
        QObject::connect(c.excel, &QPushButton::clicked, this, [this, m] { ExportList(m); });
        QObject::connect(c.print, &QPushButton::clicked, this, [this, m] { NumberAndPrint(m); });
        QObject::connect(c.confirm, &QPushButton::clicked, this, [this, m] { Confirm(m); });
        QObject::connect(c.file, &QPushButton::clicked, this, [this, m] { WritePaymentFile(m); });
    }
    QObject::connect(Command9, &QPushButton::clicked, this,
                     [] { Payments::openRecordBrowser(QStringLiteral("现金"), 0); });
    QObject::connect(Command10, &QPushButton::clicked, this,
                     [] { Payments::openRecordBrowser(QStringLiteral("转账"), 2); });
    QObject::connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    QObject::connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    QObject::connect(Command24, &QPushButton::clicked, this, [this] { Command24_Click(); });
    QObject::connect(Image5_0, &QToolButton::clicked, this, [this] { Picture5->hide(); });
    // The detail grid's click goes to its own handler, separate from the three list grids.
    MSFlexGrid4->onClick = [this] { MSFlexGrid4_Click(); };
}
