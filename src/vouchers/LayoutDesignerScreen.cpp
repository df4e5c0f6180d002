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
constexpr double PixelsPerMm = 96 / 25.4;
constexpr int PanelTwips = 5600;
constexpr int ScrollBarTwips = 255;
constexpr int ButtonBarTwips = 600;
constexpr int CellButtonTwips = 285;
// More drawing-grid lines than pixels on any page draw nothing useful.
constexpr int MostGridLines = 4000;

int px(double mm)
{
    return static_cast<int>(std::lround(mm * PixelsPerMm));
}

double mmOf(int pixels)
{
    return pixels / PixelsPerMm;
}

const QColor FieldText(0, 0, 255);
const QColor FieldBack(0xD8, 0xE0, 0xF0);

QString tabName(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Line:
        return QStringLiteral("画线");
    case ItemKind::Text:
        return QStringLiteral("文字");
    case ItemKind::Field:
        break;
    }
    return QStringLiteral("凭证内容");
}

} // namespace

void frm自定义凭证格式::Form_Load()
{
    model->setUpGrids();
    MSFlexGrid4->setFormatString(QStringLiteral("序|图片|L|T|W|H|"));
    MSFlexGrid4->setRows(1);
    MSFlexGrid4->setFixedRows(1);
    for (int c = 0; c < MSFlexGrid4->Cols(); ++c)
        MSFlexGrid4->setFixedAlignment(c, flexAlignCenterCenter);
    MSFlexGrid4->setColWidth(MSFlexGrid4->Cols() - 1, 0);
    DesignerModel::fitMillimetres(*MSFlexGrid4, {2, 3, 4, 5});

    当前格式 = CurrentLayout{};
    try {
        当前格式 = readCurrentLayout();
    } catch (const Db::DbError& e) {
        // The designer still opens, on a new layout's defaults.
        Forms::showDbError(e);
        当前格式 = CurrentLayout{};
    }
    if (!当前格式.code.isEmpty()) {
        显示格式();
    } else {
        Command11->setEnabled(false);
        Command10->setEnabled(false);
        Picture1->setEnabled(true);
        Picture3->show();
        TabStrip1->setCurrentIndex(4);
        Frame5->show();
        Frame5->raise();
        Text3->setText(QStringLiteral("290"));
        Text4->setText(QStringLiteral("210"));
        清除格式();
        model->clearGrids();
        纸张尺寸调整();
    }
    填充内容列表();
    Form_Resize();
}

void frm自定义凭证格式::显示格式()
{
    Forms::hideAll({Picture5[0], Picture5[1], List1, Command15, Command16, Text8, Text1, Text2, Text7});
    Text3->setText(shortestNumber(当前格式.height));
    Text4->setText(shortestNumber(当前格式.width));
    纸张尺寸调整();
    Command11->setEnabled(true);
    TabStrip1->setCurrentIndex(0);
    清除格式();
    try {
        加载线();
        加载文字();
        加载内容();
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
    }
    syncPage();
    Frame1->show();
    Frame1->raise();
    Command10->setEnabled(true);
    Picture1->setEnabled(true);
    Picture3->show();
}

void frm自定义凭证格式::加载线()
{
    const std::vector<LayoutLine> rows = readLines(std::nullopt);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRedraw(false);
    model->lines.resize(1);
    for (const LayoutLine& l : rows)
        model->appendLine(l);
    MSFlexGrid1->setRedraw(true);
}

void frm自定义凭证格式::加载文字()
{
    const std::vector<LayoutText> rows = readTexts(std::nullopt);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setRedraw(false);
    model->texts.resize(1);
    for (const LayoutText& t : rows)
        model->appendText(t);
    MSFlexGrid2->setRedraw(true);
}

void frm自定义凭证格式::加载内容()
{
    const std::vector<LayoutField> rows = readFields(std::nullopt);
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setRedraw(false);
    model->fields.resize(1);
    for (const LayoutField& f : rows)
        model->appendField(f);
    MSFlexGrid3->setRedraw(true);
}

void frm自定义凭证格式::填充内容列表()
{
    List1->clear();
    for (const QString& name : fieldNames())
        List1->addItem(name);
}

void frm自定义凭证格式::清除格式()
{
    model->clearObjects();
    syncPage();
    Forms::enableAll({Command2, Command4, Command6}, false);
}

double frm自定义凭证格式::innerWidth() const
{
    return mmOf(Picture3->width());
}

double frm自定义凭证格式::innerHeight() const
{
    return mmOf(Picture3->height());
}

void frm自定义凭证格式::纸张尺寸调整()
{
    const double height = pageSizeOf(Text3->text());
    const double width = pageSizeOf(Text4->text());
    Picture4->setSizeTwips(width * TwipsPerMillimetre, height * TwipsPerMillimetre);
    HScroll1->setEnabled(false);
    VScroll1->setEnabled(false);
    const double innerH = innerHeight();
    const double innerW = innerWidth();
    if (height > innerH) {
        pageTop_ = 0;
        VScroll1->setEnabled(true);
        QSignalBlocker quiet(VScroll1);
        VScroll1->setMaximum(static_cast<int>(Draw::roundHalfEven(height - innerH + mmOf(HScroll1->height()) + 45)));
        VScroll1->setValue(0);
    } else {
        pageTop_ = (innerH - height) / 2;
    }
    if (width > innerW) {
        pageLeft_ = 0;
        HScroll1->setEnabled(true);
        QSignalBlocker quiet(HScroll1);
        HScroll1->setMaximum(static_cast<int>(Draw::roundHalfEven(width - innerW + mmOf(VScroll1->width()) + 45)));
        HScroll1->setValue(0);
    } else {
        pageLeft_ = (innerW - width) / 2;
    }
    movePage();

    Draw::Surface& page = *Picture4;
    Picture4->Cls();
    Picture4->setForeColor(Qt::black);
    page.setFont(Draw::Font{QStringLiteral("宋体"), 9, false});
    page.setCurrentX(0);
    page.setCurrentY(0);
    page.Print(QStringLiteral(" 0,0"));
    if (Check1->isChecked()) {
        Picture4->setForeColor(palette().color(QPalette::Button));
        const double rowStep = leadingNumber(Text6->text());
        if (rowStep > 0)
            for (int n = 1; n <= MostGridLines && n * rowStep <= height; ++n)
                page.Line(0, n * rowStep, width, n * rowStep);
        const double colStep = leadingNumber(Text5->text());
        if (colStep > 0)
            for (int n = 1; n <= MostGridLines && n * colStep <= width; ++n)
                page.Line(n * colStep, 0, n * colStep, height);
        Picture4->setForeColor(Qt::black);
    }
}

void frm自定义凭证格式::movePage()
{
    Picture4->move(px(pageLeft_), px(pageTop_));
    VScroll1->raise();
    HScroll1->raise();
}

void frm自定义凭证格式::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frm自定义凭证格式::Form_Resize()
{
    const int innerW = Platform::toTwips(width());
    const int innerH = Platform::toTwips(height());
    const int status = Platform::toTwips(StatusBar1->sizeHint().height());
    place(StatusBar1, 0, innerH - status, innerW, status);
    place(Picture2, 0, innerH - status - ButtonBarTwips, innerW, ButtonBarTwips);
    place(Line1, 0, 0, innerW + 30, 30);
    const QRect save = Forms::twipsRect(Command13);
    const QRect quit = Forms::twipsRect(Command14);
    place(Command14, innerW - save.x() - quit.width(), quit.y(), quit.width(), quit.height());
    const int panelH = std::max(15, innerH - status - ButtonBarTwips);
    place(Picture1, 0, 0, PanelTwips, panelH);
    const int left = PanelTwips + 30;
    const int viewW = innerW - left - 45;
    const int viewH = innerH - ButtonBarTwips - status - 45;
    if (viewW > 0 && viewH > 0)
        place(Picture3, left, 0, viewW, viewH);
    Picture3_Resize();
}

void frm自定义凭证格式::Picture3_Resize()
{
    const int w = Picture3->width();
    const int h = Picture3->height();
    const int sb = Platform::toPixels(ScrollBarTwips);
    VScroll1->setGeometry(w - sb, 0, sb, std::max(1, h - sb));
    HScroll1->setGeometry(0, h - sb, std::max(1, w - sb), sb);
    纸张尺寸调整();
}

void frm自定义凭证格式::HScroll1_Change()
{
    pageLeft_ = -HScroll1->value();
    movePage();
}

void frm自定义凭证格式::VScroll1_Change()
{
    pageTop_ = -VScroll1->value();
    movePage();
}

void frm自定义凭证格式::TabStrip1_Click()
{
    Picture5[0]->hide();
    Picture5[1]->hide();
    const std::array<QGroupBox*, 5> frames = {Frame1, Frame2, Frame3, Frame4, Frame5};
    const int tab = TabStrip1->currentIndex();
    if (tab >= 0 && tab < 5) {
        frames[static_cast<size_t>(tab)]->show();
        frames[static_cast<size_t>(tab)]->raise();
    }
}

// ---- the page's objects ----

void frm自定义凭证格式::placeLabel(QLabel* label, const DesignLabel& l, bool field)
{
    const QFont font = Draw::deviceFont(l.font);
    if (label->font() != font)
        label->setFont(font);
    label->setText(l.caption);
    label->setFrameShape(l.border ? QFrame::Box : QFrame::NoFrame);
    label->setGeometry(px(l.left), px(l.top), std::max(1, px(l.shownWidth())), std::max(1, px(l.height())));
    if (field) {
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, FieldText);
        pal.setColor(QPalette::Window, FieldBack);
        label->setPalette(pal);
    }
}

void frm自定义凭证格式::syncPage()
{
    auto sync = [this](std::vector<QLabel*>& controls, const std::vector<DesignLabel>& items, bool field) {
        while (controls.size() > items.size()) {
            delete controls.back();
            controls.pop_back();
        }
        while (controls.size() < items.size()) {
            auto* l = new QLabel(Picture4);
            l->setObjectName(QStringLiteral("%1(%2)")
                                 .arg(field ? QStringLiteral("Label4") : QStringLiteral("Label2"))
                                 .arg(controls.size()));
            l->setMargin(0);
            l->setIndent(0);
            l->setLineWidth(1);
            l->installEventFilter(this);
            controls.push_back(l);
        }
        for (size_t i = 1; i < items.size(); ++i) {
            placeLabel(controls[i], items[i], field);
            controls[i]->show();
        }
    };
    sync(Label2, model->texts, false);
    sync(Label4, model->fields, true);
    placeHandles();
    Picture5[0]->raise();
    Picture5[1]->raise();
    Text7->raise();
    Picture4->update();
}

void frm自定义凭证格式::placeHandles()
{
    for (size_t i = 0; i < 2; ++i)
        Picture5[i]->move(px(model->handleLeft[i]), px(model->handleTop[i]));
}

void frm自定义凭证格式::coverCell(FlexGrid* grid, QWidget* w)
{
    const QRect g = Forms::twipsRect(grid);
    place(w, g.x() + grid->CellLeft(), g.y() + grid->CellTop(), grid->CellWidth(), grid->CellHeight());
    w->raise();
}

void frm自定义凭证格式::buttonInCell(FlexGrid* grid, QPushButton* button)
{
    const QRect g = Forms::twipsRect(grid);
    const int width = Platform::toTwips(button->width());
    place(button, g.x() + grid->CellLeft() + grid->CellWidth() - width, g.y() + grid->CellTop(), width,
          grid->CellHeight());
    button->show();
    button->raise();
}

// ---- selection through the grids and the page ----

void frm自定义凭证格式::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() <= 1)
        return;
    Text1->hide();
    const int r = MSFlexGrid1->Row();
    const int c = MSFlexGrid1->Col();
    if (r < 1 || r >= static_cast<int>(model->lines.size()))
        return;
    model->placeHandles(r);
    placeHandles();
    Picture5[0]->show();
    Picture5[1]->show();
    Picture5[0]->raise();
    Picture5[1]->raise();
    if (c > 0 && c < LineId) {
        coverCell(MSFlexGrid1, Text1);
        Text1->setText(MSFlexGrid1->Text());
        Text1->show();
        Text1->setFocus();
    }
    Command2->setEnabled(true);
}

void frm自定义凭证格式::MSFlexGrid2_Click()
{
    Text2->hide();
    Command15->hide();
    if (MSFlexGrid2->Rows() <= 1)
        return;
    const int r = MSFlexGrid2->Row();
    const int c = MSFlexGrid2->Col();
    if (r < 1 || r >= static_cast<int>(model->texts.size()))
        return;
    model->texts[static_cast<size_t>(r)].border = true;
    placeLabel(Label2[static_cast<size_t>(r)], model->texts[static_cast<size_t>(r)], false);
    if (c <= TextT) {
        coverCell(MSFlexGrid2, Text2);
        Text2->setText(MSFlexGrid2->Text());
        Text2->show();
        Text2->setFocus();
    } else {
        buttonInCell(MSFlexGrid2, Command15);
    }
    Command4->setEnabled(true);
}

void frm自定义凭证格式::MSFlexGrid3_Click()
{
    Text8->hide();
    Command16->hide();
    if (MSFlexGrid3->Rows() <= 1)
        return;
    const int r = MSFlexGrid3->Row();
    const int c = MSFlexGrid3->Col();
    if (r < 1 || r >= static_cast<int>(model->fields.size()))
        return;
    model->fields[static_cast<size_t>(r)].border = true;
    placeLabel(Label4[static_cast<size_t>(r)], model->fields[static_cast<size_t>(r)], true);
    if (c > FieldContent && c < FieldFont) {
        coverCell(MSFlexGrid3, Text8);
        Text8->setText(MSFlexGrid3->Text());
        Text8->show();
        Text8->setFocus();
    } else {
        buttonInCell(MSFlexGrid3, Command16);
    }
    Command6->setEnabled(true);
}

void frm自定义凭证格式::Picture4_Click()
{
    Forms::hideAll({Picture5[0], Picture5[1], Text7});
    for (auto* v : {&model->texts, &model->fields})
        for (size_t i = 1; i < v->size(); ++i)
            (*v)[i].border = false;
    for (size_t i = 1; i < Label2.size(); ++i)
        Label2[i]->setFrameShape(QFrame::NoFrame);
    for (size_t i = 1; i < Label4.size(); ++i)
        Label4[i]->setFrameShape(QFrame::NoFrame);
    Forms::hideAll({Command15, Command16, List1, Text1, Text2, Text8});
    Forms::enableAll({Command2, Command4, Command6}, false);
}

// ---- tools ----

void frm自定义凭证格式::Command1_Click()
{
    model->addLine();
    syncPage();
    MSFlexGrid1_Click();
}

void frm自定义凭证格式::Command3_Click()
{
    model->addText();
    syncPage();
    MSFlexGrid2_Click();
}

void frm自定义凭证格式::Command5_Click()
{
    model->addField();
    syncPage();
    MSFlexGrid3->setCol(FieldContent);
    MSFlexGrid3_Click();
}

void frm自定义凭证格式::Check1_Click()
{
    纸张尺寸调整();
}

void frm自定义凭证格式::Command14_Click()
{
    Screens::unload(this, false);
}

void frm自定义凭证格式::chooseFont(ItemKind kind)
{
    const bool text = kind == ItemKind::Text;
    FlexGrid* g = model->grid(kind);
    const int r = g->Row();
    if (r < 1 || r >= g->Rows())
        return;
    const int nameCol = text ? TextFont : FieldFont;
    const int sizeCol = text ? TextSize : FieldSize;
    const int boldCol = text ? TextBold : FieldBold;
    const QString stored = g->TextMatrix(r, nameCol);
    const QString family = Platform::fontFamilyFor(stored);
    QFont initial(family);
    const double size = leadingNumber(g->TextMatrix(r, sizeCol));
    if (size > 0)
        initial.setPointSizeF(size);
    initial.setBold(g->TextMatrix(r, boldCol) == QStringLiteral("是"));
    const std::optional<QFont> chosen = Dialogs::chooseFont(this, initial);
    if (chosen) {
        // A stored name stays unless another family was chosen.
        const QString name = chosen->family() == family ? stored : chosen->family();
        double points = chosen->pointSizeF() > 0 ? chosen->pointSizeF() : chosen->pointSize();
        // The dialog offers whole sizes only: a stored 10.5 comes back as 11
        // unless the user picked another size.
        if (size > 0 && points == initial.pointSize())
            points = size;
        g->setTextMatrix(r, nameCol, name);
        g->setTextMatrix(r, sizeCol, shortestNumber(points));
        g->setTextMatrix(r, boldCol, boldCell(chosen->bold()));
        DesignLabel& l = model->labels(kind)[static_cast<size_t>(r)];
        l.font = Draw::Font{name, points, chosen->bold()};
    }
    if (!text) {
        // The field is sized to its caption once, chosen or not.
        DesignLabel& l = model->fields[static_cast<size_t>(r)];
        l.width = captionWidth(l.font, l.caption);
        l.autoSize = false;
        g->setTextMatrix(r, FieldW, twoDecimals(l.width));
    }
    syncPage();
}

void frm自定义凭证格式::Command15_Click()
{
    chooseFont(ItemKind::Text);
}

void frm自定义凭证格式::Command16_Click()
{
    if (MSFlexGrid3->Col() == FieldContent) {
        const QRect g = Forms::twipsRect(MSFlexGrid3);
        const int left = g.x() + MSFlexGrid3->CellLeft();
        const int cellTop = g.y() + MSFlexGrid3->CellTop();
        const int listH = Platform::toTwips(List1->height());
        const int below = cellTop + MSFlexGrid3->CellHeight();
        const int frameBottom = Platform::toTwips(Frame3->height());
        const int top = below + listH <= frameBottom - 30 ? below : cellTop - listH;
        List1->move(Platform::toPixels(left), Platform::toPixels(top));
        List1->setVisible(!List1->isVisible());
        if (List1->isVisible())
            List1->raise();
        return;
    }
    chooseFont(ItemKind::Field);
}

void frm自定义凭证格式::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    const int r = MSFlexGrid3->Row();
    if (r >= 1 && r < static_cast<int>(model->fields.size())) {
        MSFlexGrid3->setText(item->text());
        model->fields[static_cast<size_t>(r)].caption = item->text();
        placeLabel(Label4[static_cast<size_t>(r)], model->fields[static_cast<size_t>(r)], true);
    }
    List1->hide();
}

// ---- page size, save and deletes ----

void frm自定义凭证格式::Command10_Click()
{
    const double height = pageSizeOf(Text3->text());
    const double width = pageSizeOf(Text4->text());
    try {
        writePageSize(height, width, 当前格式.stored);
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        return;
    }
    当前格式.height = height;
    当前格式.width = width;
    当前格式.code = QStringLiteral("CWPZ");
    纸张尺寸调整();
}

void frm自定义凭证格式::Command13_Click()
{
    if (const std::optional<BadCell> bad = model->firstBadCell()) {
        TabStrip1->setCurrentIndex(static_cast<int>(bad->kind));
        FlexGrid* g = model->grid(bad->kind);
        g->setRow(bad->row);
        g->setCol(bad->column);
        if (bad->kind == ItemKind::Line)
            MSFlexGrid1_Click();
        else if (bad->kind == ItemKind::Text)
            MSFlexGrid2_Click();
        else
            MSFlexGrid3_Click();
        MsgBox(QStringLiteral("【%1】第%2行【%3】不是有效的数字，格式没有保存！")
                   .arg(tabName(bad->kind))
                   .arg(bad->row)
                   .arg(g->TextMatrix(0, bad->column)),
               vbExclamation, SystemTitle);
        return;
    }
    const double height = pageSizeOf(Text3->text());
    const double width = pageSizeOf(Text4->text());
    SavedLayout saved;
    try {
        saved = saveLayout(当前格式, height, width, model->lineRows(), model->textRows(), model->fieldRows());
    } catch (const Db::DbError& e) {
        MsgBox(QStringLiteral("格式保存失败，格式没有保存！\r\n") + Db::userMessage(e), vbCritical, SystemTitle);
        return;
    }
    if (saved.changedMeanwhile) {
        MsgBox(QStringLiteral("格式已被其他用户修改，格式没有保存！"), vbExclamation, SystemTitle);
        return;
    }
    当前格式.stored = saved.stored;
    model->setIds(saved.lineIds, saved.textIds, saved.fieldIds);
    当前格式.height = height;
    当前格式.width = width;
    当前格式.code = QStringLiteral("CWPZ");
    当前格式.id = saved.layoutId;
    Command10->setEnabled(true);
    显示格式();
}

void frm自定义凭证格式::deleteCurrent(ItemKind kind)
{
    FlexGrid* g = model->grid(kind);
    if (g->Rows() <= 1)
        return;
    const int r = g->Row();
    if (r < 1)
        return;
    QString prompt;
    int idColumn = LineId;
    switch (kind) {
    case ItemKind::Line:
        prompt = QStringLiteral("确认要删除第【%1】条线段？").arg(g->TextMatrix(r, LineSerial));
        break;
    case ItemKind::Text:
        prompt = QStringLiteral("确认要删除【%1】这段文字吗？").arg(g->TextMatrix(r, TextContent));
        idColumn = TextId;
        break;
    case ItemKind::Field:
        prompt = QStringLiteral("确认要删除【%1】这个凭证内容吗？").arg(g->TextMatrix(r, FieldContent));
        idColumn = FieldId;
        break;
    }
    if (MsgBox(prompt, vbYesNo + vbQuestion, SystemTitle) != vbYes)
        return;
    const QString id = g->TextMatrix(r, idColumn).trimmed();
    if (!id.isEmpty()) {
        try {
            deleteItem(kind, id.toLongLong(), 当前格式.stored);
        } catch (const Db::DbError& e) {
            Forms::showDbError(e);
            return;
        }
    }
    const bool only = g->Rows() == 2;
    model->remove(kind, r);
    syncPage();
    if (only) {
        if (kind == ItemKind::Line)
            Text1->hide();
        else if (kind == ItemKind::Text)
            Command4->setEnabled(false);
        return;
    }
    Picture4_Click();
}

void frm自定义凭证格式::Command2_Click()
{
    deleteCurrent(ItemKind::Line);
}

void frm自定义凭证格式::Command4_Click()
{
    deleteCurrent(ItemKind::Text);
}

void frm自定义凭证格式::Command6_Click()
{
    deleteCurrent(ItemKind::Field);
}
