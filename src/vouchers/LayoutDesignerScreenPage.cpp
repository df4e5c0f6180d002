// The designer's page: the layout shown on it, the viewport and its scroll
// bars, the labels and handles, dragging and in-place text editing.
#include "vouchers/LayoutDesignerScreen.h"

#include "platform/App.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/grid/CellEditor.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Helpers.h"
#include "vouchers/LayoutDesignerScreenParts.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

using namespace Vouchers;
using namespace LayoutDesignerParts;

// Shows a layout's items on a page widget inside a scrolling viewport, keeps the scroll bars and
// the page's offset in step, and turns mouse and key events on labels and handles into calls on
// the model. 显示格式 empties the page and reloads its lines, texts and fields, then shows the page.
// showOnPage keeps one QLabel per text or field item in Label2 or Label4, with index 0 kept as the
// template. eventFilter routes presses, moves and releases to the drag handlers, which pass
// positions to the model and refresh any cell editor open over the changed row. Double-clicking a
// text label opens Text7 over it, and each edit is written back through the model.
void frm自定义凭证格式::显示格式()
{
    Forms::hideAll({Picture5[0], Picture5[1], Text7});
    closeCellEditors();
    // The size boxes are filled before 纸张尺寸调整, which reads the page size from Text3 and Text4.
    Text3->setText(shortestNumber(当前格式.height));
    Text4->setText(shortestNumber(当前格式.width));
    纸张尺寸调整();
    Command11->setEnabled(true);
    TabStrip1->setCurrentIndex(0);
    // The old items are cleared before loading, so the grids and page do not keep rows from an
    // earlier display.
    清除格式();
    // If one load throws, the later loads are skipped, but the page is still shown and the buttons
    // are still enabled.
    try {
        加载线();
        加载文字();
        加载内容();
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
    }
    showPage();
    Command10->setEnabled(true);
    Picture1->setEnabled(true);
    Picture3->show();
}

void frm自定义凭证格式::清除格式()
{
    // The grids list the page's items: they are emptied with it.
    model->clear();
    Forms::enableAll({Command2, Command4, Command6}, false);
}

double frm自定义凭证格式::innerWidth() const
{
    // This is the viewport's width in millimetres. At 96/25.4 pixels per millimetre, a 756-pixel
    // viewport gives about 200 mm.
    return mmOf(Picture3->width());
}

double frm自定义凭证格式::innerHeight() const
{
    return mmOf(Picture3->height());
}

void frm自定义凭证格式::movePage()
{
    // pageLeft_ and pageTop_ are millimetre offsets and can be negative while scrolled. The bars
    // are raised so they stay drawn over a page that runs under them.
    Picture4->move(px(pageLeft_), px(pageTop_));
    VScroll1->raise();
    HScroll1->raise();
}

void frm自定义凭证格式::Picture3_Resize()
{
    const int w = Picture3->width();
    const int h = Picture3->height();
    // The bars are 255 twips thick and leave the bottom-right corner square uncovered. std::max(1,
    // …) keeps each bar's length positive when the viewport is smaller than a bar.
    const int sb = Platform::toPixels(ScrollBarTwips);
    VScroll1->setGeometry(w - sb, 0, sb, std::max(1, h - sb));
    HScroll1->setGeometry(0, h - sb, std::max(1, w - sb), sb);
    // The scroll ranges and the centring depend on the viewport's size, so they are worked out
    // again after each resize.
    纸张尺寸调整();
}

void frm自定义凭证格式::HScroll1_Change()
{
    // The value is negated so scrolling right moves the page left. For example, a value of 30
    // gives pageLeft_ = -30, and the page moves to x = px(-30) = -113 pixels.
    pageLeft_ = -HScroll1->value();
    movePage();
}

void frm自定义凭证格式::VScroll1_Change()
{
    pageTop_ = -VScroll1->value();
    movePage();
}

void frm自定义凭证格式::placeLabel(QLabel* label, const DesignLabel& l, bool field)
{
    // The font is replaced only when it differs from the label's current one.
    const QFont font = Draw::deviceFont(l.font);
    if (label->font() != font)
        label->setFont(font);
    label->setText(l.caption);
    label->setFrameShape(l.border ? QFrame::Box : QFrame::NoFrame);
    // Each side is at least one pixel, so an item of zero width or height still has a widget with
    // an area.
    QSize size(std::max(1, px(l.shownWidth())), std::max(1, px(l.height())));
    // A label as wide as its caption holds the caption whole in the
    // screen's font, which may run wider than the measure it is laid by.
    if (l.autoSize)
        size = size.expandedTo(label->sizeHint());
    label->setGeometry(QRect(QPoint(px(l.left), px(l.top)), size));
    // Field labels get blue text on a light filled background, which sets them apart from plain
    // text labels.
    if (field) {
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, FieldText);
        pal.setColor(QPalette::Window, FieldBack);
        label->setPalette(pal);
    }
}

void frm自定义凭证格式::showOnPage(ItemKind kind, int row)
{
    // Lines are painted by the page widget itself, so a repaint is all a line needs.
    if (kind == ItemKind::Line) {
        Picture4->update();
        return;
    }
    const bool field = kind == ItemKind::Field;
    std::vector<QLabel*>& controls = field ? Label4 : Label2;
    // A positive row re-places that one label, and a row with no label is ignored. Row 0 or below
    // rebuilds the whole set.
    if (row > 0) {
        if (row < static_cast<int>(controls.size()))
            placeLabel(controls[static_cast<size_t>(row)], model->drawnLabel(kind, row), field);
        return;
    }
    // One label for each item, after the template.
    const size_t labels = static_cast<size_t>(model->count(kind)) + 1;
    while (controls.size() > labels) {
        delete controls.back();
        controls.pop_back();
    }
    while (controls.size() < labels) {
        // New labels are children of the page and are filtered by this form, so eventFilter
        // receives their mouse events.
        auto* l = new QLabel(Picture4);
        l->setObjectName(QStringLiteral("%1(%2)").arg(field ? "Label4" : "Label2").arg(controls.size()));
        l->setMargin(0);
        l->setIndent(0);
        l->setLineWidth(1);
        l->installEventFilter(this);
        controls.push_back(l);
    }
    for (size_t i = 1; i < controls.size(); ++i) {
        placeLabel(controls[i], model->drawnLabel(kind, static_cast<int>(i)), field);
        controls[i]->show();
    }
    // The handles and the text editor are raised last so labels shown just now do not cover them.
    Picture5[0]->raise();
    Picture5[1]->raise();
    Text7->raise();
}

void frm自定义凭证格式::placeHandles()
{
    // Both handle widgets move to the model's millimetre positions.
    for (size_t i = 0; i < 2; ++i)
        Picture5[i]->move(px(model->handleLeft[i]), px(model->handleTop[i]));
}

void frm自定义凭证格式::Picture4_Click()
{
    // A click on the bare page drops the whole selection: handles and editor are hidden, marks are
    // cleared, cell editors are closed, and the item buttons are disabled.
    Forms::hideAll({Picture5[0], Picture5[1], Text7});
    model->unmarkAll();
    closeCellEditors();
    Forms::enableAll({Command2, Command4, Command6}, false);
}

void frm自定义凭证格式::closeCellEditors()
{
    // Entries in cellButtons_ can be null and are skipped; entries in cellEditors_ are used
    // without a check.
    for (Forms::CellEditor* e : cellEditors_)
        e->close();
    for (Forms::CellEditor* e : cellButtons_)
        if (e)
            e->close();
}

void frm自定义凭证格式::refreshEditor(ItemKind kind)
{
    // A drag changes cell values in the model, so an open editor reloads its text from the cell at
    // its own row and column. A closed editor is left as it is.
    const Forms::CellEditor* e = editorOf(kind);
    if (!e->isOpen())
        return;
    static_cast<QLineEdit*>(e->editor())->setText(model->cell(kind, e->row(), e->col()));
}

void frm自定义凭证格式::Label_MouseDown(ItemKind kind, int index, QPoint pixels)
{
    // The label's row becomes the grid's current row: an editor over
    // another row of it goes, as a click on the grid would take it.
    for (Forms::CellEditor* e : {editorOf(kind), buttonOf(kind)})
        if (e->isOpen() && e->row() != index)
            e->cancel();
    // Label drags work in twips measured inside the label, while handle drags work in millimetres.
    model->startLabelDrag(kind, index, Platform::toTwips(pixels.x()), Platform::toTwips(pixels.y()));
}

void frm自定义凭证格式::Label_MouseMove(ItemKind kind, int, QPoint pixels)
{
    // The index is not used here, because the model keeps the label chosen when the drag started.
    // The editor is refreshed only when dragLabel reports a move.
    if (model->dragLabel(Platform::toTwips(pixels.x()), Platform::toTwips(pixels.y())))
        refreshEditor(kind);
}

void frm自定义凭证格式::Label_MouseUp()
{
    model->endDrag();
}

void frm自定义凭证格式::Picture5_MouseDown(int index, QPoint pixels)
{
    // The model records which handle is dragged and the start position in millimetres inside the
    // handle widget.
    model->startHandleDrag(index, mmOf(pixels.x()), mmOf(pixels.y()));
}

void frm自定义凭证格式::Picture5_MouseMove(int, QPoint pixels)
{
    // Nothing is redrawn unless the model reports that the handle moved.
    if (!model->dragHandle(mmOf(pixels.x()), mmOf(pixels.y())))
        return;
    placeHandles();
    refreshEditor(ItemKind::Line);
}

void frm自定义凭证格式::Picture5_MouseUp()
{
    model->endDrag();
}

void frm自定义凭证格式::Label2_DblClick(int index)
{
    // Only text labels are edited in place, and index 0, the template, is refused.
    if (index < 1 || index >= static_cast<int>(Label2.size()))
        return;
    QLabel* label = Label2[static_cast<size_t>(index)];
    // The grid's row is set first, because Text7_Change writes to the grid's current row.
    MSFlexGrid2->setRow(index);
    Text7->setGeometry(label->geometry());
    // The text is set while Text7 is still hidden, so Text7_Change ignores this change.
    Text7->setText(label->text());
    Text7->show();
    Text7->raise();
    Text7->setFocus();
    // The whole caption is selected, so typing replaces it.
    Text7->selectAll();
}

void frm自定义凭证格式::Text7_Change()
{
    if (!Text7->isVisible())
        return;
    const int r = MSFlexGrid2->Row();
    // A row the model does not hold is not written.
    if (!model->holds(ItemKind::Text, r))
        return;
    model->enter(ItemKind::Text, r, {{ItemPart::Content, Text7->text()}});
    // The editor's width follows the label's shown width plus 3 mm. For example, a shown width of
    // 20 mm gives 23 mm, which is px(23) = 87 pixels.
    Text7->resize(px(model->drawnLabel(ItemKind::Text, r).shownWidth() + 3), Text7->height());
    refreshEditor(ItemKind::Text);
}

void frm自定义凭证格式::Text7_KeyPress(int& keyAscii)
{
    // Every change was already written by Text7_Change, so Enter only hides the editor. Zeroing
    // the key marks it as consumed.
    if (keyAscii == 13) {
        Text7->hide();
        keyAscii = 0;
    }
}

bool frm自定义凭证格式::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Keys with no ASCII value go straight to the base filter.
        int ascii = keyAsciiOf(key);
        if (ascii == 0)
            return QWidget::eventFilter(watched, e);
        if (watched == Text1)
            Text1_KeyPress(ascii);
        else if (watched == Text2)
            Text2_KeyPress(ascii);
        else if (watched == Text8)
            Text8_KeyPress(ascii);
        else if (watched == Text7)
            Text7_KeyPress(ascii);
        else
            return QWidget::eventFilter(watched, e);
        // Enter is handled here; a refused key is dropped.
        return ascii == 0 || ascii == 13;
    }
    // Positions are relative to the watched widget.
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                       type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    if (!mouse)
        return QWidget::eventFilter(watched, e);
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint pos = m->position().toPoint();
    // The handles take press, move and release. A double-click on a handle is swallowed and does
    // nothing.
    for (int h = 0; h < 2; ++h) {
        if (watched != Picture5[static_cast<size_t>(h)])
            continue;
        if (type == QEvent::MouseButtonPress)
            Picture5_MouseDown(h, pos);
        else if (type == QEvent::MouseMove)
            Picture5_MouseMove(h, pos);
        else if (type == QEvent::MouseButtonRelease)
            Picture5_MouseUp();
        return true;
    }
    // Labels from index 1 are matched; the template label falls through to the base filter.
    for (ItemKind kind : {ItemKind::Text, ItemKind::Field}) {
        const std::vector<QLabel*>& controls = kind == ItemKind::Text ? Label2 : Label4;
        for (size_t i = 1; i < controls.size(); ++i) {
            if (watched != controls[i])
                continue;
            const int index = static_cast<int>(i);
            // A double-click opens the in-place editor only on text labels. On field labels it is
            // swallowed.
            if (type == QEvent::MouseButtonPress)
                Label_MouseDown(kind, index, pos);
            else if (type == QEvent::MouseMove)
                Label_MouseMove(kind, index, pos);
            else if (type == QEvent::MouseButtonRelease)
                Label_MouseUp();
            else if (kind == ItemKind::Text)
                Label2_DblClick(index);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
