// The designer's item tables: lines, texts and fields in their grids, the
// cell editors, the font and field choosers, adding and deleting.
#include "vouchers/LayoutDesignerScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Helpers.h"
#include "vouchers/LayoutDesignerScreenParts.h"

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

using namespace Vouchers;
using namespace LayoutDesignerParts;
using Forms::place;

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
    List1->clear();
    for (const QString& name : fieldNames())
        List1->addItem(name);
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

void frm自定义凭证格式::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() <= 1)
        return;
    Text1->hide();
    const int r = MSFlexGrid1->Row();
    const int c = MSFlexGrid1->Col();
    if (!model->holds(ItemKind::Line, r))
        return;
    model->placeHandles(r);
    placeHandles();
    Picture5[0]->show();
    Picture5[1]->show();
    Picture5[0]->raise();
    Picture5[1]->raise();
    if (designColumn(ItemKind::Line, c).typed()) {
        coverCell(MSFlexGrid1, Text1);
        Text1->setText(model->cell(ItemKind::Line, r, c));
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
    if (!model->holds(ItemKind::Text, r))
        return;
    model->mark(ItemKind::Text, r);
    if (designColumn(ItemKind::Text, c).typed()) {
        coverCell(MSFlexGrid2, Text2);
        Text2->setText(model->cell(ItemKind::Text, r, c));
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
    if (!model->holds(ItemKind::Field, r))
        return;
    model->mark(ItemKind::Field, r);
    if (designColumn(ItemKind::Field, c).typed()) {
        coverCell(MSFlexGrid3, Text8);
        Text8->setText(model->cell(ItemKind::Field, r, c));
        Text8->show();
        Text8->setFocus();
    } else {
        buttonInCell(MSFlexGrid3, Command16);
    }
    Command6->setEnabled(true);
}

void frm自定义凭证格式::Command1_Click()
{
    model->add(ItemKind::Line);
    MSFlexGrid1_Click();
}

void frm自定义凭证格式::Command2_Click()
{
    deleteCurrent(ItemKind::Line);
}

void frm自定义凭证格式::Command3_Click()
{
    model->add(ItemKind::Text);
    MSFlexGrid2_Click();
}

void frm自定义凭证格式::Command4_Click()
{
    deleteCurrent(ItemKind::Text);
}

void frm自定义凭证格式::Command5_Click()
{
    model->add(ItemKind::Field);
    MSFlexGrid3->setCol(columnOf(ItemKind::Field, ItemPart::Content));
    MSFlexGrid3_Click();
}

void frm自定义凭证格式::Command6_Click()
{
    deleteCurrent(ItemKind::Field);
}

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
    const bool only = model->count(kind) == 1;
    model->remove(kind, r);
    if (only) {
        if (kind == ItemKind::Line)
            Text1->hide();
        else if (kind == ItemKind::Text)
            Command4->setEnabled(false);
        return;
    }
    Picture4_Click();
}

void frm自定义凭证格式::chooseFont(ItemKind kind)
{
    const int r = model->grid(kind)->Row();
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
    if (designColumn(ItemKind::Field, MSFlexGrid3->Col()).part == ItemPart::Content) {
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
    model->enter(ItemKind::Field, MSFlexGrid3->Row(), MSFlexGrid3->Col(), item->text());
    List1->hide();
}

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

void frm自定义凭证格式::commitEditor(ItemKind kind, QLineEdit* editor, int lastColumn)
{
    FlexGrid* g = model->grid(kind);
    const int r = g->Row();
    const int c = g->Col();
    if (!model->holds(kind, r))
        return;
    // A value the page cannot take is refused; the editor stays open.
    if (designColumn(kind, c).entry == CellEntry::TypedNumber && !isNumber(editor->text())) {
        MsgBox(QStringLiteral("只能输入数字和小数点"), vbOKOnly);
        editor->setFocus();
        return;
    }
    model->enter(kind, r, c, editor->text());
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
    if (keyAscii == 3 || keyAscii == 22 ||
        designColumn(ItemKind::Text, MSFlexGrid2->Col()).entry != CellEntry::TypedNumber)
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
