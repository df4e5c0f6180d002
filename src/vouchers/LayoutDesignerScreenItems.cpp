// The designer's item tables: lines, texts and fields in their grids, the
// cell editors, the font and field choosers, adding and deleting.
#include "vouchers/LayoutDesignerScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/CellEditor.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Helpers.h"
#include "vouchers/LayoutDesignerScreenParts.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Vouchers;
using namespace LayoutDesignerParts;

void frm自定义凭证格式::加载线()
{
    model->load(readLines(std::nullopt));
}

void frm自定义凭证格式::加载文字()
{
    model->load(readTexts(std::nullopt));
}

void frm自定义凭证格式::加载内容()
{
    model->load(readFields(std::nullopt));
}

void frm自定义凭证格式::填充内容列表()
{
    // Clearing first keeps a second fill from listing each name twice.
    List1->clear();
    for (const QString& name : fieldNames())
        List1->addItem(name);
}

Forms::CellEditor* frm自定义凭证格式::editorOf(ItemKind kind) const
{
    // The kind's value indexes a three-element array, so each kind must map to 0, 1 or 2.
    return cellEditors_[static_cast<size_t>(kind)];
}

Forms::CellEditor* frm自定义凭证格式::buttonOf(ItemKind kind) const
{
    return cellButtons_[static_cast<size_t>(kind)];
}

// Rows the model does not hold, such as the header, are ignored. For a line, the model computes
// the handle positions in mm before the widgets are placed, and raise keeps the handles above the
// page.
void frm自定义凭证格式::itemChosen(ItemKind kind, int row)
{
    if (!model->holds(kind, row))
        return;
    switch (kind) {
    case ItemKind::Line:
        model->placeHandles(row);
        placeHandles();
        for (QFrame* h : Picture5) {
            h->show();
            h->raise();
        }
        Command2->setEnabled(true);
        break;
    case ItemKind::Text:
        model->mark(kind, row);
        Command4->setEnabled(true);
        break;
    case ItemKind::Field:
        model->mark(kind, row);
        Command6->setEnabled(true);
        break;
    }
}

// A typed column opens the text editor and closes the "…" button; any other column closes the
// editor and opens the button, which lines do not have. The field cell's full rectangle is saved
// before narrowing, so Command16_Click can place the name list under it.
void frm自定义凭证格式::cellActivated(ItemKind kind, int row, int col)
{
    if (!model->holds(kind, row))
        return;
    Forms::CellEditor* editor = editorOf(kind);
    Forms::CellEditor* button = buttonOf(kind);
    if (designColumn(kind, col).typed()) {
        if (button)
            button->close();
        editor->open();
        return;
    }
    editor->close();
    if (!button)
        return;
    // The "…" button keeps its width, at the right end of the cell.
    button->open();
    const QRect cell = button->editor()->geometry();
    if (kind == ItemKind::Field)
        fieldCell_ = cell;
    const int width = Platform::toPixels(CellButtonTwips);
    button->editor()->setGeometry(cell.x() + cell.width() - width, cell.y(), width, cell.height());
}

void frm自定义凭证格式::clickCurrentCell(ItemKind kind)
{
    FlexGrid* g = model->grid(kind);
    itemChosen(kind, g->Row());
    // When the cell cannot be activated, both editors close so that neither stays over another
    // row.
    if (!g->activateCell(g->Row(), g->Col())) {
        editorOf(kind)->close();
        if (Forms::CellEditor* button = buttonOf(kind))
            button->close();
    }
}

void frm自定义凭证格式::Command1_Click()
{
    model->add(ItemKind::Line);
    clickCurrentCell(ItemKind::Line);
}

void frm自定义凭证格式::Command2_Click()
{
    deleteCurrent(ItemKind::Line);
}

void frm自定义凭证格式::Command3_Click()
{
    model->add(ItemKind::Text);
    clickCurrentCell(ItemKind::Text);
}

void frm自定义凭证格式::Command4_Click()
{
    deleteCurrent(ItemKind::Text);
}

void frm自定义凭证格式::Command5_Click()
{
    model->add(ItemKind::Field);
    // The new field's content column is made current, so that cell is the one activated.
    MSFlexGrid3->setCol(columnOf(ItemKind::Field, ItemPart::Content));
    clickCurrentCell(ItemKind::Field);
}

void frm自定义凭证格式::Command6_Click()
{
    deleteCurrent(ItemKind::Field);
}

// An item with a nonzero id is deleted from the database at once, checked against 当前格式.stored. A
// database error or a change made in the meantime ends the delete with the grid untouched; items
// without an id are only removed here.
void frm自定义凭证格式::deleteCurrent(ItemKind kind)
{
    const int r = model->grid(kind)->Row();
    if (!model->holds(kind, r))
        return;
    const QString content = model->cell(kind, r, columnOf(kind, ItemPart::Content));
    QString prompt;
    switch (kind) {
    case ItemKind::Line:
        prompt = QStringLiteral("确认要删除第【%1】条线段？").arg(r);
        break;
    case ItemKind::Text:
        prompt = QStringLiteral("确认要删除【%1】这段文字吗？").arg(content);
        break;
    case ItemKind::Field:
        prompt = QStringLiteral("确认要删除【%1】这个凭证内容吗？").arg(content);
        break;
    }
    if (MsgBox(prompt, vbYesNo + vbQuestion, SystemTitle) != vbYes)
        return;
    if (const qint64 id = model->id(kind, r)) {
        ImmediateWrite deleted;
        try {
            deleted = deleteItem(kind, id, 当前格式.stored);
        } catch (const Db::DbError& e) {
            Forms::showDbError(e);
            return;
        }
        if (deleted == ImmediateWrite::ChangedMeanwhile) {
            MsgBox(QStringLiteral("格式已被其他用户修改，没有删除！"), vbExclamation, SystemTitle);
            return;
        }
    }
    // The count is read before remove lowers it.
    const bool only = model->count(kind) == 1;
    model->remove(kind, r);
    // Its grid's editors stood over rows that moved up or went.
    editorOf(kind)->close();
    if (Forms::CellEditor* button = buttonOf(kind))
        button->close();
    if (only) {
        if (kind == ItemKind::Text)
            Command4->setEnabled(false);
        return;
    }
    Picture4_Click();
}

void frm自定义凭证格式::chooseFont(ItemKind kind)
{
    // The row of the cell the button stands in.
    const int r = buttonOf(kind)->row();
    if (!model->holds(kind, r))
        return;
    // The dialog opens on the stored name, size and bold; what the user
    // leaves alone comes back as stored.
    const DesignedFont& stored = model->font(kind, r);
    QFont initial;
    initial.setFamily(stored.name);
    if (stored.size.value > 0)
        initial.setPointSizeF(stored.size.value);
    initial.setBold(stored.bold);
    if (const std::optional<QFont> chosen = Dialogs::chooseFont(this, initial))
        model->enter(kind, r,
                     {{ItemPart::FontName, chosen->family()},
                      {ItemPart::FontSize, shortestNumber(chosen->pointSizeF())},
                      {ItemPart::Bold, boldCell(chosen->bold())}});
    if (kind == ItemKind::Field) {
        // The field is sized to its caption once, chosen or not.
        const DesignLabel l = model->drawnLabel(kind, r);
        model->enter(kind, r, {{ItemPart::Width, twoDecimals(captionWidth(l.font, l.caption))}});
    }
}

void frm自定义凭证格式::Command15_Click()
{
    chooseFont(ItemKind::Text);
}

void frm自定义凭证格式::Command16_Click()
{
    const Forms::CellEditor* button = buttonOf(ItemKind::Field);
    if (!button->isOpen())
        return;
    if (designColumn(ItemKind::Field, button->col()).part == ItemPart::Content) {
        // Under the button's cell, or over it where the frame ends first.
        const int left = Platform::toTwips(fieldCell_.x());
        const int cellTop = Platform::toTwips(fieldCell_.y());
        const int listH = Platform::toTwips(List1->height());
        const int below = cellTop + Platform::toTwips(fieldCell_.height());
        const int frameBottom = Platform::toTwips(Frame3->height());
        // The list goes below the cell when it fits 30 twips above the frame's bottom, and above
        // the cell otherwise. Example: cell top 1800, cell height 300, list 1500, frame 3000;
        // 2100+1500 is more than 2970, so the top is 300.
        const int top = below + listH <= frameBottom - 30 ? below : cellTop - listH;
        List1->move(Platform::toPixels(left), Platform::toPixels(top));
        // The list is moved before this check, so a second click hides it at its new place.
        if (List1->isVisible()) {
            List1->hide();
            return;
        }
        // On the field's name, where it is one of the list's.
        const QList<QListWidgetItem*> name =
            List1->findItems(model->cell(ItemKind::Field, button->row(), button->col()), Qt::MatchExactly);
        if (!name.isEmpty())
            List1->setCurrentItem(name.front());
        Forms::popUp(List1);
        return;
    }
    chooseFont(ItemKind::Field);
}

void frm自定义凭证格式::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    const Forms::CellEditor* button = buttonOf(ItemKind::Field);
    if (!item || !button->isOpen())
        return;
    // Into the cell the list was opened from.
    model->enter(ItemKind::Field, button->row(), button->col(), item->text());
    List1->hide();
    button->editor()->setFocus();
}

// Keys become ASCII-style codes: Backspace 8, Enter 13, Ctrl+letter 1 to 26 (Ctrl+C 3, Ctrl+V 22),
// other Ctrl or Alt keys 0, control characters 0, and otherwise the first character typed.
int frm自定义凭证格式::keyAsciiOf(QKeyEvent* key) const
{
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
    if (t.isEmpty() || t[0].unicode() < 32 || t[0].unicode() == 127)
        return 0;
    return t[0].unicode();
}

// The editor's own row and column decide the target cell. Example: with 6 columns, Enter in column
// 3 moves to 4, and Enter in column 4 stays there.
void frm自定义凭证格式::commitEditor(ItemKind kind)
{
    Forms::CellEditor* editor = editorOf(kind);
    const int r = editor->row();
    const int c = editor->col();
    if (!model->holds(kind, r))
        return;
    const QString text = static_cast<QLineEdit*>(editor->editor())->text();
    // A value the page cannot take is refused; the editor stays open.
    if (designColumn(kind, c).entry == CellEntry::TypedNumber && !isNumber(text)) {
        MsgBox(QStringLiteral("只能输入数字和小数点"), vbOKOnly);
        editor->editor()->setFocus();
        return;
    }
    model->enter(kind, r, c, text);
    // On to the next cell before the last two, as a click on it goes.
    if (c < columnCount(kind) - 2)
        model->grid(kind)->activateCell(r, c + 1);
}

// Enter commits, Ctrl+C (3) and Ctrl+V (22) pass unfiltered, and other keys go through
// NumKeyFilter, which may change them to 0.
void frm自定义凭证格式::Text1_KeyPress(int& keyAscii)
{
    if (keyAscii == 13) {
        commitEditor(ItemKind::Line);
        return;
    }
    if (keyAscii == 3 || keyAscii == 22)
        return;
    keyAscii = Connection::NumKeyFilter(keyAscii, Text1);
}

void frm自定义凭证格式::Text2_KeyPress(int& keyAscii)
{
    if (keyAscii == 13) {
        commitEditor(ItemKind::Text);
        return;
    }
    // Any key in the text's own cell.
    const int col = editorOf(ItemKind::Text)->col();
    // Keys typed in text columns, and keys typed while the editor is over no column (col < 0),
    // pass unfiltered.
    if (keyAscii == 3 || keyAscii == 22 || col < 0 || designColumn(ItemKind::Text, col).entry != CellEntry::TypedNumber)
        return;
    keyAscii = Connection::NumKeyFilter(keyAscii, Text2);
}

void frm自定义凭证格式::Text8_KeyPress(int& keyAscii)
{
    if (keyAscii == 13) {
        commitEditor(ItemKind::Field);
        return;
    }
    if (keyAscii == 3 || keyAscii == 22)
        return;
    // Every field column that opens this editor is filtered to numeric keys, as for lines.
    keyAscii = Connection::NumKeyFilter(keyAscii, Text8);
}
