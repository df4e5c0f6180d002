// The designer's editing: grid cell editors, dragging on the page and in-place text editing.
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
// At 96 pixels to the inch and 25.4 mm to the inch, 1 mm is about 3.78 pixels.
constexpr double PixelsPerMm = 96 / 25.4;
constexpr int PanelTwips = 5600;
constexpr int ScrollBarTwips = 255;
constexpr int ButtonBarTwips = 600;
constexpr int CellButtonTwips = 285;
// More drawing-grid lines than pixels on any page draw nothing useful.
constexpr int MostGridLines = 4000;

// Rounds to the nearest whole pixel, so 10 mm (37.8 pixels) becomes 38.
int px(double mm)
{
    return static_cast<int>(std::lround(mm * PixelsPerMm));
}

// Does not round, so 38 pixels gives back about 10.05 mm rather than 10.
double mmOf(int pixels)
{
    return pixels / PixelsPerMm;
}

const QColor FieldText(0, 0, 255);
const QColor FieldBack(0xD8, 0xE0, 0xF0);

} // namespace

// ---- cell editors ----

int frm自定义凭证格式::keyAsciiOf(QKeyEvent* key) const
{
    // Turns a key event into the character code the KeyPress handlers take: 8 for Backspace, 13
    // for Enter, and 1 to 26 for Ctrl with a letter (Ctrl+C gives 3, Ctrl+V gives 22). A result of
    // 0 means the key is not a character and is left to default handling.
    if (key->key() == Qt::Key_Backspace)
        return 8;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return 13;
    if (key->modifiers() & Qt::ControlModifier) {
        if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
            return key->key() - Qt::Key_A + 1;
        return 0;
    }
    if (key->modifiers() & Qt::AltModifier)
        return 0;
    const QString t = key->text();
    // Control characters below 32 and DEL (127) count as no character.
    if (t.isEmpty() || t[0].unicode() < 32 || t[0].unicode() == 127)
        return 0;
    return t[0].unicode();
}

// Lines take numbers in every column from X1 through the width, texts only in L and T, and fields
// in L through the row count. The Field case breaks out of the switch to reach the final return.
bool frm自定义凭证格式::numericColumn(ItemKind kind, int column) const
{
    switch (kind) {
    case ItemKind::Line:
        return column >= LineX1 && column <= LineWidth;
    case ItemKind::Text:
        return column == TextL || column == TextT;
    case ItemKind::Field:
        break;
    }
    return column >= FieldL && column <= FieldRows;
}

// Row 0 is the grid's header, so a current row below 1 or past the last row commits nothing.
// `lastColumn` is the last column Enter moves through. The callers pass Cols() - 2, which leaves
// out the hidden ID column.
void frm自定义凭证格式::commitEditor(ItemKind kind, QLineEdit* editor, int lastColumn)
{
    FlexGrid* g = model->grid(kind);
    const int r = g->Row();
    const int c = g->Col();
    if (r < 1 || r >= g->Rows())
        return;
    // A value the page cannot take is refused; the editor stays open.
    if (numericColumn(kind, c) && !isNumber(editor->text())) {
        MsgBox(QStringLiteral("只能输入数字和小数点"), vbOKOnly);
        editor->setFocus();
        return;
    }
    // The cell is written before the model rereads the row, so applyEditedRow sees the new text.
    g->setText(editor->text());
    model->applyEditedRow(kind, r);
    if (kind == ItemKind::Line) {
        Picture4->update();
    } else {
        // The label controls are indexed like the grid rows, so row r draws with control r and the
        // model's label r.
        std::vector<QLabel*>& controls = kind == ItemKind::Text ? Label2 : Label4;
        placeLabel(controls[static_cast<size_t>(r)], model->labels(kind)[static_cast<size_t>(r)],
                   kind == ItemKind::Field);
    }
    // After a commit the current cell moves one column right. The grid's click handler is then
    // called, as for a click on the new cell.
    if (c < lastColumn) {
        g->setCol(c + 1);
        if (kind == ItemKind::Line)
            MSFlexGrid1_Click();
        else if (kind == ItemKind::Text)
            MSFlexGrid2_Click();
        else
            MSFlexGrid3_Click();
    }
}

void frm自定义凭证格式::Text1_KeyPress(int& keyAscii)
{
    // Enter commits the cell. Ctrl+C and Ctrl+V pass unfiltered, and every other key goes through
    // NumKeyFilter. If the filter returns 0, eventFilter drops the key.
    if (keyAscii == 13) {
        commitEditor(ItemKind::Line, Text1, MSFlexGrid1->Cols() - 2);
        return;
    }
    if (keyAscii == 3 || keyAscii == 22)
        return;
    keyAscii = Connection::NumKeyFilter(keyAscii, Text1);
}

void frm自定义凭证格式::Text2_KeyPress(int& keyAscii)
{
    if (keyAscii == 13) {
        commitEditor(ItemKind::Text, Text2, MSFlexGrid2->Cols() - 2);
        return;
    }
    // The content column holds free text, so any key is taken there.
    if (keyAscii == 3 || keyAscii == 22 || MSFlexGrid2->Col() == TextContent)
        return;
    keyAscii = Connection::NumKeyFilter(keyAscii, Text2);
}

void frm自定义凭证格式::Text8_KeyPress(int& keyAscii)
{
    if (keyAscii == 13) {
        commitEditor(ItemKind::Field, Text8, MSFlexGrid3->Cols() - 2);
        return;
    }
    if (keyAscii == 3 || keyAscii == 22)
        return;
    keyAscii = Connection::NumKeyFilter(keyAscii, Text8);
}

// ---- dragging and in-place editing ----

void frm自定义凭证格式::Label_MouseDown(ItemKind kind, int index, QPoint pixels)
{
    // Labels are dragged in twips, while the line handles are dragged in millimetres.
    model->startLabelDrag(kind, index, Platform::toTwips(pixels.x()), Platform::toTwips(pixels.y()));
}

void frm自定义凭证格式::Label_MouseMove(ItemKind kind, int index, QPoint pixels)
{
    // If the model reports no drag step, neither the label nor the editor is touched.
    if (!model->dragLabel(Platform::toTwips(pixels.x()), Platform::toTwips(pixels.y())))
        return;
    std::vector<QLabel*>& controls = kind == ItemKind::Text ? Label2 : Label4;
    if (index >= 1 && index < static_cast<int>(controls.size()))
        placeLabel(controls[static_cast<size_t>(index)], model->labels(kind)[static_cast<size_t>(index)],
                   kind == ItemKind::Field);
    FlexGrid* g = model->grid(kind);
    const QString cell = g->Text();
    QLineEdit* editor = kind == ItemKind::Text ? Text2 : Text8;
    // The editor over the current cell follows the drag. A number is shown with two decimals, so
    // "10.5" becomes "10.50"; any other text is copied unchanged.
    editor->setText(isNumber(cell) ? twoDecimals(cell.trimmed().toDouble()) : cell);
}

void frm自定义凭证格式::Label_MouseUp()
{
    model->endDrag();
}

void frm自定义凭证格式::Picture5_MouseDown(int index, QPoint pixels)
{
    model->startHandleDrag(index, mmOf(pixels.x()), mmOf(pixels.y()));
}

void frm自定义凭证格式::Picture5_MouseMove(int, QPoint pixels)
{
    // A handle move changes the line's ends, so the handles are placed again and Picture4 redraws
    // the line before Text1 is refreshed.
    if (!model->dragHandle(mmOf(pixels.x()), mmOf(pixels.y())))
        return;
    placeHandles();
    Picture4->update();
    const QString cell = MSFlexGrid1->Text();
    Text1->setText(isNumber(cell) ? twoDecimals(cell.trimmed().toDouble()) : cell);
}

void frm自定义凭证格式::Picture5_MouseUp()
{
    model->endDrag();
}

// In-place editing covers fixed texts only. The current grid row is set to the label's row, so
// Text7_Change writes to that item.
void frm自定义凭证格式::Label2_DblClick(int index)
{
    if (index < 1 || index >= static_cast<int>(Label2.size()))
        return;
    QLabel* label = Label2[static_cast<size_t>(index)];
    MSFlexGrid2->setRow(index);
    Text7->setGeometry(label->geometry());
    // This setText comes before show(). Text7_Change therefore sees a hidden editor and ignores
    // it.
    Text7->setText(label->text());
    Text7->show();
    Text7->raise();
    Text7->setFocus();
    Text7->selectAll();
}

void frm自定义凭证格式::Text7_Change()
{
    if (!Text7->isVisible())
        return;
    const int r = MSFlexGrid2->Row();
    // A row outside the model's texts changes nothing.
    if (r < 1 || r >= static_cast<int>(model->texts.size()))
        return;
    DesignLabel& l = model->texts[static_cast<size_t>(r)];
    l.caption = Text7->text();
    placeLabel(Label2[static_cast<size_t>(r)], l, false);
    // Text7 is resized to the caption's drawn width plus 3 mm.
    Text7->resize(px(l.shownWidth() + 3), Text7->height());
    // The grid's content cell and Text2 follow the caption as it is typed.
    MSFlexGrid2->setTextMatrix(r, TextContent, Text7->text());
    Text2->setText(MSFlexGrid2->Text());
}

void frm自定义凭证格式::Text7_KeyPress(int& keyAscii)
{
    // Enter closes the overlay. Setting the code to 0 makes eventFilter consume the key.
    if (keyAscii == 13) {
        Text7->hide();
        keyAscii = 0;
    }
}

// Routes key presses on the four editors and mouse events on the two handles and the text and
// field labels to their handlers. Anything else gets the default filtering.
bool frm自定义凭证格式::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        int ascii = keyAsciiOf(key);
        // Keys with no character code, such as the arrows, are left to the editor.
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
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                       type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    if (!mouse)
        return QWidget::eventFilter(watched, e);
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint pos = m->position().toPoint();
    // Picture5 holds the two line handles. Every mouse event on a handle is consumed, including a
    // double-click, which does nothing.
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
    // Labels start at index 1. A double-click on a field label is consumed without starting
    // in-place editing.
    for (ItemKind kind : {ItemKind::Text, ItemKind::Field}) {
        const std::vector<QLabel*>& controls = kind == ItemKind::Text ? Label2 : Label4;
        for (size_t i = 1; i < controls.size(); ++i) {
            if (watched != controls[i])
                continue;
            const int index = static_cast<int>(i);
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
