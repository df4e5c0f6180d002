// The designer built: the page surface, the tool panel, the viewport and the button bar.
#include "vouchers/LayoutDesignerScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/db/Db.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/Helpers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <cmath>

using namespace Vouchers;
using Forms::named;
using Forms::place;

namespace {

const QString SystemTitle = QStringLiteral("系统提示");
// Pixels per millimetre at 96 pixels per inch, about 3.78; a 210 mm edge spans about 793.7 pixels.
constexpr double PixelsPerMm = 96 / 25.4;
// Width of the tool panel, Picture1, in twips.
constexpr int PanelTwips = 5600;
// Thickness of both scroll bars in twips; only that side of their size is set from it.
constexpr int ScrollBarTwips = 255;
constexpr int ButtonBarTwips = 600;
// Width in twips of the "…" buttons that open over a grid cell.
constexpr int CellButtonTwips = 285;
// More drawing-grid lines than pixels on any page draw nothing useful.
constexpr int MostGridLines = 4000;

const QColor FieldText(0, 0, 255);
const QColor FieldBack(0xD8, 0xE0, 0xF0);

// Creates a push button with the caption as a child of `parent`, gives it the object name and
// returns it for placing and connecting.
QPushButton* button(const QString& caption, QWidget* parent, const QString& name)
{
    return named(new QPushButton(caption, parent), name);
}

} // namespace

namespace Vouchers {

// Paints the picture box first and then the line items over it, so lines are never covered by the
// background. Element 0 of `lines` is skipped, so at least two elements are needed before any line
// is drawn. Millimetre coordinates become pixels by PixelsPerMm: for example, an end at (10, 20)
// mm is drawn at about (37.8, 75.6) px.
void DesignerPage::paintEvent(QPaintEvent* e)
{
    Draw::PictureBox::paintEvent(e);
    // `lines` stays null until the constructor points it at the model, so a paint before that
    // draws only the background.
    if (!lines || lines->size() < 2)
        return;
    QPainter p(this);
    for (size_t i = 1; i < lines->size(); ++i) {
        const DesignLine& l = (*lines)[i];
        // Widths of 1 or less give a pen width of 0, which Qt draws as a one-pixel cosmetic line
        // at any scale.
        p.setPen(QPen(Qt::black, l.width <= 1 ? 0 : l.width));
        p.drawLine(QPointF(l.x1 * PixelsPerMm, l.y1 * PixelsPerMm), QPointF(l.x2 * PixelsPerMm, l.y2 * PixelsPerMm));
    }
}

// Only records that the press began on the page; accepting it keeps the matching release on this
// widget instead of the parent.
void DesignerPage::mousePressEvent(QMouseEvent* e)
{
    pressed_ = true;
    e->accept();
}

void DesignerPage::mouseReleaseEvent(QMouseEvent* e)
{
    // A click needs both the press and the release on the page; pressing here and releasing
    // outside it is not a click.
    const bool click = pressed_ && rect().contains(e->position().toPoint());
    // Cleared at once, so a later release without its own press is never taken as a click.
    pressed_ = false;
    if (click && onClick)
        onClick();
}

} // namespace Vouchers

// The widgets are built before the model because the model is constructed from the first three
// grids, which buildPanel creates.
frm自定义凭证格式::frm自定义凭证格式()
{
    setObjectName(QStringLiteral("frm自定义凭证格式"));
    setWindowTitle(QStringLiteral("自定义凭证格式设置"));
    // 15000 by 10500 twips converted to pixels for the starting size.
    resize(Platform::toPixels(15000), Platform::toPixels(10500));
    buildPanel();
    buildViewport();
    buildButtonBar();
    model = std::make_unique<DesignerModel>(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3);
    // From here on the page paints the model's lines; before this it draws none.
    Picture4->lines = &model->lines;
}

frm自定义凭证格式::~frm自定义凭证格式() = default;

// The tab strip runs down the left, and its five frames sit on the same spot to its right, each
// frame holding one tool page.
void frm自定义凭证格式::buildPanel()
{
    Picture1 = named(new QFrame(this), QStringLiteral("Picture1"));
    TabStrip1 = named(new QTabBar(Picture1), QStringLiteral("TabStrip1"));
    // West-shaped tabs run down the tall, narrow strip (420 by 8085 twips).
    TabStrip1->setShape(QTabBar::RoundedWest);
    for (const char* caption : {"画线", "文字", "凭证内容", "插入图片", "页面设置"})
        TabStrip1->addTab(QString::fromUtf8(caption));
    // Left, top, width and height in twips; the frames start at 480, right where the strip ends
    // (60 + 420).
    place(TabStrip1, 60, 195, 420, 8085);
    QObject::connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });

    // All five frames share one rectangle. Filling their own background keeps the frame on top
    // from showing the ones beneath it.
    auto frame = [this](const QString& caption, const QString& name) {
        auto* f = named(new QGroupBox(caption, Picture1), name);
        place(f, 480, 195, 4980, 8085);
        f->setAutoFillBackground(true);
        return f;
    };
    Frame1 = frame(QStringLiteral("画线"), QStringLiteral("Frame1"));
    Frame2 = frame(QStringLiteral("文字"), QStringLiteral("Frame2"));
    Frame3 = frame(QStringLiteral("凭证内容"), QStringLiteral("Frame3"));
    Frame4 = frame(QStringLiteral("图片"), QStringLiteral("Frame4"));
    Frame5 = frame(QStringLiteral("页面大小"), QStringLiteral("Frame5"));

    // Each grid sits inside its frame at the same rectangle; 60 + 4850 stays inside the frame's
    // 4980 twips.
    auto grid = [](QGroupBox* parent, const QString& name) {
        auto* g = named(new FlexGrid(parent), name);
        place(g, 60, 300, 4850, 6900);
        return g;
    };
    // Cell editors start hidden. The form filters their events, so it sees their keys before the
    // line edit does.
    auto editor = [this](QGroupBox* parent, const QString& name) {
        auto* t = named(new QLineEdit(parent), name);
        t->hide();
        t->installEventFilter(this);
        return t;
    };
    MSFlexGrid1 = grid(Frame1, QStringLiteral("MSFlexGrid1"));
    MSFlexGrid2 = grid(Frame2, QStringLiteral("MSFlexGrid2"));
    MSFlexGrid3 = grid(Frame3, QStringLiteral("MSFlexGrid3"));
    MSFlexGrid4 = grid(Frame4, QStringLiteral("MSFlexGrid4"));
    Text1 = editor(Frame1, QStringLiteral("Text1"));
    Text2 = editor(Frame2, QStringLiteral("Text2"));
    Text8 = editor(Frame3, QStringLiteral("Text8"));
    // Only the first three grids report clicks here; MSFlexGrid4 gets no click handler in this
    // function.
    MSFlexGrid1->onClick = [this] { MSFlexGrid1_Click(); };
    MSFlexGrid2->onClick = [this] { MSFlexGrid2_Click(); };
    MSFlexGrid3->onClick = [this] { MSFlexGrid3_Click(); };

    Command1 = button(QStringLiteral("画线"), Frame1, QStringLiteral("Command1"));
    Command2 = button(QStringLiteral("删除线"), Frame1, QStringLiteral("Command2"));
    Command3 = button(QStringLiteral("添加"), Frame2, QStringLiteral("Command3"));
    Command4 = button(QStringLiteral("删除"), Frame2, QStringLiteral("Command4"));
    Command5 = button(QStringLiteral("添加"), Frame3, QStringLiteral("Command5"));
    Command6 = button(QStringLiteral("删除"), Frame3, QStringLiteral("Command6"));
    Command8 = button(QStringLiteral("添加"), Frame4, QStringLiteral("Command8"));
    Command7 = button(QStringLiteral("删除"), Frame4, QStringLiteral("Command7"));
    // Every frame's add and delete buttons sit at the same two spots, so switching frames keeps
    // them in place.
    for (auto [add, del] : {std::pair{Command1, Command2}, std::pair{Command3, Command4}, std::pair{Command5, Command6},
                            std::pair{Command8, Command7}}) {
        place(add, 600, 7400, 1300, 420);
        place(del, 2700, 7400, 1300, 420);
    }
    // The delete buttons for lines, texts and fields start disabled.
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    Command6->setEnabled(false);
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    QObject::connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });

    // The two "…" buttons are hidden and given only a width here (285 twips); their height stays
    // as Qt made it.
    Command15 = button(QStringLiteral("…"), Frame2, QStringLiteral("Command15"));
    Command16 = button(QStringLiteral("…"), Frame3, QStringLiteral("Command16"));
    for (QPushButton* b : {Command15, Command16}) {
        b->resize(Platform::toPixels(CellButtonTwips), b->height());
        b->hide();
    }
    QObject::connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    QObject::connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    // The list is hidden and sized to 1800 by 3000 twips; only its size is set here, and its
    // position is not.
    List1 = named(new QListWidget(Frame3), QStringLiteral("List1"));
    List1->resize(Platform::toPixels(1800), Platform::toPixels(3000));
    List1->hide();
    QObject::connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });

    // Plain labels for the page-size frame, all 300 twips tall; their captions only describe the
    // boxes beside them.
    auto caption = [this](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, Frame5);
        place(l, left, top, width, 300);
        return l;
    };
    caption(QStringLiteral("高"), 300, 480, 300);
    Text3 = named(new QLineEdit(Frame5), QStringLiteral("Text3"));
    place(Text3, 660, 450, 1200, 330);
    caption(QStringLiteral("宽"), 2100, 480, 300);
    Text4 = named(new QLineEdit(Frame5), QStringLiteral("Text4"));
    place(Text4, 2460, 450, 1200, 330);
    caption(QStringLiteral("所有尺寸单位：mm"), 300, 960, 2400);
    Command10 = button(QStringLiteral("确定"), Frame5, QStringLiteral("Command10"));
    place(Command10, 3780, 420, 900, 390);
    QObject::connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    Check1 = named(new QCheckBox(QStringLiteral("显示网格"), Frame5), QStringLiteral("Check1"));
    place(Check1, 300, 1500, 1200, 330);
    // Starts checked, so the grid is on by default.
    Check1->setChecked(true);
    QObject::connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // Text6 and Text5 sit on the same row as the grid check box (top 1500) and start with "5" and
    // "10".
    Text6 = named(new QLineEdit(QStringLiteral("5"), Frame5), QStringLiteral("Text6"));
    place(Text6, 1620, 1500, 900, 330);
    Text5 = named(new QLineEdit(QStringLiteral("10"), Frame5), QStringLiteral("Text5"));
    place(Text5, 2640, 1500, 900, 330);

    // The panel is sized last, 5600 by 8400 twips, at the form's top-left corner.
    place(Picture1, 0, 0, PanelTwips, 8400);
}

// The grey workspace holds the white page, the line handles, an in-place text editor, the label
// templates and the two scroll bars.
void frm自定义凭证格式::buildViewport()
{
    Picture3 = named(new QFrame(this), QStringLiteral("Picture3"));
    Picture3->setAutoFillBackground(true);
    QPalette workspace = Picture3->palette();
    workspace.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));
    Picture3->setPalette(workspace);

    Picture4 = named(new DesignerPage(Picture3), QStringLiteral("Picture4"));
    Picture4->setBackColor(Qt::white);
    Picture4->setForeColor(Qt::black);
    // Drawing on the page is measured in millimetres, the unit of every item's position.
    Picture4->setScaleMode(Draw::vbMillimeters);
    Picture4->onClick = [this] { Picture4_Click(); };

    // Two black 85-twip squares, one for each end of a chosen line. The form filters their events
    // so it can drag them; they stay hidden until a line is chosen.
    for (int i = 0; i < 2; ++i) {
        auto* h = named(new QFrame(Picture4), QStringLiteral("Picture5(%1)").arg(i));
        h->setAutoFillBackground(true);
        QPalette pal = h->palette();
        pal.setColor(QPalette::Window, Qt::black);
        h->setPalette(pal);
        h->resize(Platform::toPixels(85), Platform::toPixels(85));
        h->setCursor(Qt::SizeAllCursor);
        h->installEventFilter(this);
        h->hide();
        Picture5[static_cast<size_t>(i)] = h;
    }
    Text7 = named(new QLineEdit(Picture4), QStringLiteral("Text7"));
    Text7->hide();
    Text7->installEventFilter(this);
    QObject::connect(Text7, &QLineEdit::textChanged, this, [this] { Text7_Change(); });

    // Element 0 of each label array is the hidden template.
    for (auto* v : {&Label2, &Label4}) {
        auto* l = new QLabel(Picture4);
        // The template labels are named by the array they start, "Label2(0)" or "Label4(0)".
        l->setObjectName(v == &Label2 ? QStringLiteral("Label2(0)") : QStringLiteral("Label4(0)"));
        l->hide();
        v->push_back(l);
    }

    VScroll1 = named(new QScrollBar(Qt::Vertical, Picture3), QStringLiteral("VScroll1"));
    HScroll1 = named(new QScrollBar(Qt::Horizontal, Picture3), QStringLiteral("HScroll1"));
    // The scroll bars are 100 pixels long here and are disabled until the page needs scrolling.
    VScroll1->resize(Platform::toPixels(ScrollBarTwips), 100);
    HScroll1->resize(100, Platform::toPixels(ScrollBarTwips));
    VScroll1->setEnabled(false);
    HScroll1->setEnabled(false);
    QObject::connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    QObject::connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
}

// A bottom bar with a grey rule and three buttons, plus a status bar without a size grip. Only
// save and exit are connected here.
void frm自定义凭证格式::buildButtonBar()
{
    Picture2 = named(new QFrame(this), QStringLiteral("Picture2"));
    Line1 = named(new QFrame(Picture2), QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setStyleSheet(QStringLiteral("color: grey"));
    Command13 = button(QStringLiteral("保存格式"), Picture2, QStringLiteral("Command13"));
    Command11 = button(QStringLiteral("删除格式"), Picture2, QStringLiteral("Command11"));
    Command14 = button(QStringLiteral("退出"), Picture2, QStringLiteral("Command14"));
    place(Command13, 240, 90, 1200, 420);
    place(Command11, 1560, 90, 1200, 420);
    place(Command14, 3000, 90, 1200, 420);
    QObject::connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    QObject::connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
}
