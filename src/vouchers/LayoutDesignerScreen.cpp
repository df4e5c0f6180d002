// The layout designer built: its tool panel, viewport and button bar,
// their resize rules, the opening and the save.
#include "vouchers/LayoutDesignerScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ResizeRules.h"
#include "platform/grid/CellEditor.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "shell/Helpers.h"
#include "shell/LoginStatusBar.h"
#include "vouchers/LayoutDesignerScreenParts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>

using namespace Vouchers;
using namespace LayoutDesignerParts;
using namespace Forms;

namespace Vouchers {

void DesignerPage::paintEvent(QPaintEvent* e)
{
    Draw::PictureBox::paintEvent(e);
    // `model` is null until the constructor sets it; with no line items only the background is
    // painted.
    if (!model || model->count(ItemKind::Line) == 0)
        return;
    QPainter p(this);
    // Grid rows are 1-based, so rows 1 through count are every line item.
    for (int row = 1; row <= model->count(ItemKind::Line); ++row) {
        const DesignLine l = model->drawnLine(row);
        // Widths of 1 or less become a one-pixel cosmetic pen.
        p.setPen(QPen(Qt::black, l.width <= 1 ? 0 : l.width));
        p.drawLine(QPointF(l.x1 * PixelsPerMm, l.y1 * PixelsPerMm), QPointF(l.x2 * PixelsPerMm, l.y2 * PixelsPerMm));
    }
}

void DesignerPage::mousePressEvent(QMouseEvent* e)
{
    pressed_ = true;
    e->accept();
}

void DesignerPage::mouseReleaseEvent(QMouseEvent* e)
{
    // Press and release must both fall on the page to count as a click.
    const bool click = pressed_ && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click && onClick)
        onClick();
}

} // namespace Vouchers

// The widgets come first, then the model from their grids, then the resize rules, and wire comes
// last because it needs model->grid.
frm自定义凭证格式::frm自定义凭证格式()
{
    setObjectName(QStringLiteral("frm自定义凭证格式"));
    setWindowTitle(QStringLiteral("自定义凭证格式设置"));
    formSize(this, 15000, 10500);
    buildPanel();
    buildViewport();
    buildButtonBar();
    model = std::make_unique<DesignerModel>(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3);
    // Every model change, either one row or a whole kind with row 0, reaches the page through
    // showOnPage.
    model->onChanged = [this](ItemKind kind, int row) { showOnPage(kind, row); };
    // The page draws its lines from the model from here on.
    Picture4->model = model.get();

    auto& rules = resizeRules(this);
    rules.dockBottom(StatusBar1);
    // The button bar docks at the bottom, ButtonBarTwips (600) high.
    rules.dockBottom(Picture2, ButtonBarTwips);
    rules.control(Line1).stretchRight(-30);
    rules.control(Command14).pinRight(240);
    rules.control(Picture1).stretchDown().atLeast(0, 15);
    // The viewport takes the room to the right and below, with 45-twip margins.
    rules.control(Picture3).stretchRight(45).stretchDown(45).whenUsable();
    // Once the rules have sized Picture3, Picture3_Resize lays out the page and scroll bars inside
    // it.
    rules.then([this] { Picture3_Resize(); });
    wire();
}

frm自定义凭证格式::~frm自定义凭证格式() = default;

void frm自定义凭证格式::buildPanel()
{
    Picture1 = panel(this, "Picture1", {0, 0, PanelTwips, 8400});
    TabStrip1 = named(new QTabBar(Picture1), QStringLiteral("TabStrip1"));
    TabStrip1->setShape(QTabBar::RoundedWest);
    for (const char* caption : {"画线", "文字", "凭证内容", "插入图片", "页面设置"})
        TabStrip1->addTab(QString::fromUtf8(caption));
    place(TabStrip1, 60, 195, 420, 8085);

    // The five frames, one over the other; the tab shows one, the others
    // are hidden so that their controls take no focus.
    Frame1 = groupBox(Picture1, "Frame1", "画线", {480, 195, FrameTwips, 8085});
    Frame2 = groupBox(Picture1, "Frame2", "文字", {480, 195, FrameTwips, 8085});
    Frame3 = groupBox(Picture1, "Frame3", "凭证内容", {480, 195, FrameTwips, 8085});
    Frame4 = groupBox(Picture1, "Frame4", "图片", {480, 195, FrameTwips, 8085});
    Frame5 = groupBox(Picture1, "Frame5", "页面大小", {480, 195, FrameTwips, 8085});
    for (QGroupBox* f : {Frame1, Frame2, Frame3, Frame4, Frame5})
        f->setAutoFillBackground(true);
    // Only Frame1, the first tab's frame, stays visible at the start.
    hideAll({Frame2, Frame3, Frame4, Frame5});

    MSFlexGrid1 = flexGrid(Frame1, "MSFlexGrid1", {60, 300, GridTwips, 6900});
    MSFlexGrid2 = flexGrid(Frame2, "MSFlexGrid2", {60, 300, GridTwips, 6900});
    MSFlexGrid3 = flexGrid(Frame3, "MSFlexGrid3", {60, 300, GridTwips, 6900});
    MSFlexGrid4 = flexGrid(Frame4, "MSFlexGrid4", {60, 300, GridTwips, 6900});
    // The cell editors lie over the current cell when they open.
    Text1 = textBox(Frame1, "Text1", {0, 0, 1500, 450});
    Text2 = textBox(Frame2, "Text2", {0, 0, 1500, 450});
    Text8 = textBox(Frame3, "Text8", {0, 0, 1500, 450});
    for (QLineEdit* t : {Text1, Text2, Text8}) {
        t->hide();
        t->installEventFilter(this);
    }

    Command1 = button(Frame1, "Command1", "画线", {600, 7400, 1300, 420});
    Command2 = button(Frame1, "Command2", "删除线", {2700, 7400, 1300, 420});
    Command3 = button(Frame2, "Command3", "添加", {600, 7400, 1300, 420});
    Command4 = button(Frame2, "Command4", "删除", {2700, 7400, 1300, 420});
    Command5 = button(Frame3, "Command5", "添加", {600, 7400, 1300, 420});
    Command6 = button(Frame3, "Command6", "删除", {2700, 7400, 1300, 420});
    Command8 = button(Frame4, "Command8", "添加", {600, 7400, 1300, 420});
    Command7 = button(Frame4, "Command7", "删除", {2700, 7400, 1300, 420});
    // The line, text and field delete buttons start disabled.
    enableAll({Command2, Command4, Command6}, false);
    // The font buttons sit in the font cell when it is chosen.
    Command15 = button(Frame2, "Command15", "…", {0, 0, CellButtonTwips, 450});
    Command16 = button(Frame3, "Command16", "…", {0, 0, CellButtonTwips, 450});
    Command15->hide();
    Command16->hide();
    List1 = dropDownList(Frame3, "List1", {0, 0, 1800, 3000});
    List1->hide();

    label(Frame5, QString(), "高", {300, 480, 300, 300});
    Text3 = textBox(Frame5, "Text3", {660, 450, 1200, 330});
    label(Frame5, QString(), "宽", {2100, 480, 300, 300});
    Text4 = textBox(Frame5, "Text4", {2460, 450, 1200, 330});
    label(Frame5, QString(), "所有尺寸单位：mm", {300, 960, 2400, 300});
    Command10 = button(Frame5, "Command10", "确定", {3780, 420, 900, 390});
    Check1 = checkBox(Frame5, "Check1", "显示网格", {300, 1500, 1200, 330}, true);
    Text6 = textBox(Frame5, "Text6", {1620, 1500, 900, 330}, QStringLiteral("5"));
    Text5 = textBox(Frame5, "Text5", {2640, 1500, 900, 330}, QStringLiteral("10"));
}

void frm自定义凭证格式::buildViewport()
{
    // The viewport starts 30 twips right of the panel; the resize rules give it its real size.
    Picture3 = panel(this, "Picture3", {PanelTwips + 30, 0, 1500, 450}, PanelLook::Flat, true);
    QPalette workspace = Picture3->palette();
    workspace.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));
    Picture3->setPalette(workspace);

    Picture4 = named(new DesignerPage(Picture3), QStringLiteral("Picture4"));
    Picture4->setBackColor(Qt::white);
    Picture4->setForeColor(Qt::black);
    Picture4->setScaleMode(Draw::vbMillimeters);

    // The chosen label's two handles.
    for (int i = 0; i < 2; ++i) {
        // Each handle is an 85-twip black square that the form drags through its event filter.
        QFrame* h = panel(Picture4, QStringLiteral("Picture5(%1)").arg(i), {0, 0, 85, 85}, PanelLook::Flat, true);
        QPalette pal = h->palette();
        pal.setColor(QPalette::Window, Qt::black);
        h->setPalette(pal);
        h->setCursor(Qt::SizeAllCursor);
        h->installEventFilter(this);
        h->hide();
        Picture5[static_cast<size_t>(i)] = h;
    }
    Text7 = textBox(Picture4, "Text7", {0, 0, 1500, 450});
    Text7->hide();
    Text7->installEventFilter(this);

    // Element 0 of each label array is the hidden template.
    Label2.push_back(label(Picture4, "Label2(0)", QString(), {0, 0, 1500, 450}));
    Label4.push_back(label(Picture4, "Label4(0)", QString(), {0, 0, 1500, 450}));
    Label2[0]->hide();
    Label4[0]->hide();

    VScroll1 = named(new QScrollBar(Qt::Vertical, Picture3), QStringLiteral("VScroll1"));
    HScroll1 = named(new QScrollBar(Qt::Horizontal, Picture3), QStringLiteral("HScroll1"));
    VScroll1->resize(Platform::toPixels(ScrollBarTwips), 100);
    HScroll1->resize(100, Platform::toPixels(ScrollBarTwips));
    VScroll1->setEnabled(false);
    HScroll1->setEnabled(false);
}

void frm自定义凭证格式::buildButtonBar()
{
    // Empty geometry; dockBottom places the bar.
    Picture2 = panel(this, "Picture2", {});
    Line1 = panel(Picture2, "Line1", {0, 0, 30, 30});
    Line1->setFrameShape(QFrame::HLine);
    Line1->setStyleSheet(QStringLiteral("color: grey"));
    Command13 = button(Picture2, "Command13", "保存格式", {240, 90, 1200, 420});
    Command11 = button(Picture2, "Command11", "删除格式", {1560, 90, 1200, 420});
    Command14 = button(Picture2, "Command14", "退出", {3000, 90, 1200, 420});
    StatusBar1 = Shell::plainStatusBar(this, QStringLiteral("StatusBar1"));
}

void frm自定义凭证格式::wire()
{
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    // Each grid's rows are chosen and its cells edited by the keys as by
    // the mouse; an editor or "…" button stands over the cell it writes,
    // and leaving its row takes it away with nothing entered.
    using Forms::CellEditor;
    const std::array<QLineEdit*, 3> editors = {Text1, Text2, Text8};
    // Lines have no "…" button, so their slot stays null and no button editor is made for them.
    const std::array<QPushButton*, 3> buttons = {nullptr, Command15, Command16};
    for (ItemKind kind : {ItemKind::Line, ItemKind::Text, ItemKind::Field}) {
        // The arrays follow Line, Text, Field, indexed by the kind's value, which must therefore
        // be 0, 1 and 2.
        const auto k = static_cast<size_t>(kind);
        FlexGrid* g = model->grid(kind);
        std::vector<int> active;
        // Only columns whose entry is not None can take the cursor.
        for (int c = 0; c < columnCount(kind); ++c)
            if (designColumn(kind, c).entry != CellEntry::None)
                active.push_back(c);
        g->setActiveColumns(active);
        cellEditors_[k] = new CellEditor(g, editors[k], CellEditor::RowLeft::DropEdit);
        if (buttons[k])
            cellButtons_[k] = new CellEditor(g, buttons[k], CellEditor::RowLeft::DropEdit);
        g->setChoosesRows(true);
        connect(g, &FlexGrid::rowChosen, this, [this, kind](int row) { itemChosen(kind, row); });
        connect(g, &FlexGrid::cellActivated, this, [this, kind](int row, int col) { cellActivated(kind, row, col); });
    }
    // The field names belong to the button they were opened from.
    connect(cellButtons_[static_cast<size_t>(ItemKind::Field)], &CellEditor::closed, List1, &QWidget::hide);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    Picture4->onClick = [this] { Picture4_Click(); };
    connect(Text7, &QLineEdit::textChanged, this, [this] { Text7_Change(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
}

// The model sets up its three grids; the picture grid is not the model's, so its headers, single
// fixed row, hidden last column and millimetre widths are set here.
void frm自定义凭证格式::Form_Load()
{
    model->setUpGrids();
    setHeaders(*MSFlexGrid4,
               captionedColumns({QStringLiteral("序"), QStringLiteral("图片"), QStringLiteral("L"), QStringLiteral("T"),
                                 QStringLiteral("W"), QStringLiteral("H"), QString()}));
    MSFlexGrid4->setRows(1);
    MSFlexGrid4->setFixedRows(1);
    MSFlexGrid4->setColWidth(MSFlexGrid4->Cols() - 1, 0);
    // Columns 2 to 5 are L, T, W and H, each widened to show "100.00".
    for (int c = 2; c <= 5; ++c)
        DesignerModel::showWhole(*MSFlexGrid4, c, {QStringLiteral("100.00")});

    // Reset first, so a failed read cannot leave an earlier layout in place.
    当前格式 = CurrentLayout{};
    try {
        当前格式 = readCurrentLayout();
    } catch (const Db::DbError& e) {
        // The designer still opens, on a new layout's defaults.
        Forms::showDbError(e);
        当前格式 = CurrentLayout{};
    }
    // A stored layout is shown as read. Otherwise a new one starts on the page-setup tab with a
    // 290 by 210 mm page and no items.
    if (!当前格式.code.isEmpty()) {
        显示格式();
    } else {
        // Nothing is stored yet, so deleting the layout and Command10 stay disabled.
        Command11->setEnabled(false);
        Command10->setEnabled(false);
        Picture1->setEnabled(true);
        Picture3->show();
        // Index 4 is the page-setup tab.
        TabStrip1->setCurrentIndex(4);
        showPage();
        Text3->setText(QStringLiteral("290"));
        Text4->setText(QStringLiteral("210"));
        // The grids go with the page: they list its items.
        清除格式();
        纸张尺寸调整();
    }
    // Runs on both paths, then lays the window out once.
    填充内容列表();
    Form_Resize();
}

void frm自定义凭证格式::Form_Resize()
{
    Forms::resizeRules(this).apply();
}

void frm自定义凭证格式::TabStrip1_Click()
{
    Picture5[0]->hide();
    Picture5[1]->hide();
    showPage();
}

void frm自定义凭证格式::showPage()
{
    const std::array<QGroupBox*, 5> frames = {Frame1, Frame2, Frame3, Frame4, Frame5};
    const int tab = TabStrip1->currentIndex();
    // No current tab (-1) or an unknown index leaves the frames as they are.
    if (tab < 0 || tab >= 5)
        return;
    QGroupBox* front = frames[static_cast<size_t>(tab)];
    front->show();
    // The frames overlap, so the shown one is also raised.
    front->raise();
    for (QGroupBox* f : frames)
        if (f != front)
            f->hide();
}

// Reads both page sizes from the text boxes and saves them with the model's items. Each refusal
// stops with a message and keeps the screen as it is; only a full save updates 当前格式 and redraws
// it.
void frm自定义凭证格式::Command13_Click()
{
    const double height = leadingNumber(Text3->text());
    const double width = leadingNumber(Text4->text());
    SavedLayout saved;
    try {
        saved = saveLayout(当前格式, height, width, model->layout());
    } catch (const Db::DbError& e) {
        // A commit with an unknown outcome is reported alone, since saying "not saved" could be
        // false; every other error adds that the layout was not saved.
        MsgBox(e.kind() == Db::DbError::CommitUnknown
                   ? Db::userMessage(e)
                   : QStringLiteral("格式保存失败，格式没有保存！\r\n") + Db::userMessage(e),
               vbCritical, SystemTitle);
        return;
    }
    if (saved.negativeSize) {
        MsgBox(QStringLiteral("页面大小不能为负数，格式没有保存！"), vbExclamation, SystemTitle);
        return;
    }
    if (const std::optional<BadCell> bad = saved.badCell) {
        // Tab indexes follow the kind's value, so this opens the bad item's tab.
        TabStrip1->setCurrentIndex(static_cast<int>(bad->kind));
        FlexGrid* g = model->grid(bad->kind);
        g->setRow(bad->row);
        g->setCol(bad->column);
        // The bad cell is selected and opened for editing before the message names its tab, row
        // and column header.
        clickCurrentCell(bad->kind);
        MsgBox(QStringLiteral("【%1】第%2行【%3】不是有效的数字，格式没有保存！")
                   .arg(tabName(bad->kind))
                   .arg(bad->row)
                   .arg(designColumn(bad->kind, bad->column).header()),
               vbExclamation, SystemTitle);
        return;
    }
    if (saved.changedMeanwhile) {
        MsgBox(QStringLiteral("格式已被其他用户修改，格式没有保存！"), vbExclamation, SystemTitle);
        return;
    }
    // Shown again as stored, every item with its ID.
    当前格式.stored = saved.stored;
    当前格式.height = height;
    当前格式.width = width;
    // From now on the layout counts as stored, under code "CWPZ" and the returned ID.
    当前格式.code = QStringLiteral("CWPZ");
    当前格式.id = saved.layoutId;
    // A layout now exists, so Command10 is enabled.
    Command10->setEnabled(true);
    显示格式();
}

void frm自定义凭证格式::Command14_Click()
{
    Screens::unload(this, false);
}
