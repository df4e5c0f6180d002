// The entry panel of the stock-in screen: the type choice, 新增, the key
// filters and proposals, save, delete and the direct issue.

#include "bills/stock/BillNumbers.h"
#include "bills/stock/Books.h"
#include "bills/stock/Issues.h"
#include "bills/stock/StockInScreen.h"
#include "bills/stock/StockInScreenParts.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/LoginStatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <climits>

using namespace BillsStock;
using namespace BillsStock::StockInParts;

namespace {

// Input checks: information icon, the program's name as title.
void notice(const QString& text)
{
    MsgBox(text, vbInformation, Platform::exeBaseName());
}

const QString TooManyBillsText = QStringLiteral("一本票据不能超过10000张，请检查起始编号和终止编号！");

// The leading digits of a text, as a number box's value reads it.
QString leadingDigits(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n].isDigit() && text[n].unicode() < 128)
        ++n;
    return text.left(n);
}

} // namespace

// Searches the kept books by number, not the grid's text, and gives -1 when none matches; callers
// treat only rows above 0 as books.
int frm票据入库::bookRow(const QString& number) const
{
    return books_.rowWhere([&number](const BookRow& b) { return b.number == number; });
}

// The mode lives only in 新增's caption, so each place that sets that caption (here, saveNew and
// Command3_Click) also switches between adding and editing.
bool frm票据入库::newMode() const
{
    return Command1->text() == QStringLiteral("取消新增");
}

void frm票据入库::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // The node's top-level position indexes types_, so a node that is not top-level, or lies past
    // the kept types, gives an index out of range and the click is ignored.
    const int type = TreeView1->indexOfTopLevelItem(node);
    if (type < 0 || type >= static_cast<int>(types_.size()))
        return;
    // 新增 is disabled only after the last listed book was deleted, and then the kept rows are
    // emptied here.
    if (!Command1->isEnabled())
        books_.clear();
    if (Check1->isChecked()) {
        Text1->setText(AutoNumberText);
        Text1->setReadOnly(true);
    } else {
        Text1->clear();
        Text1->setReadOnly(false);
    }
    Text2->setText(types_[type].count.text());
    Text3->clear();
    Text4->clear();
    Text5->clear();
    dtDate->setDate(QDate::currentDate());
    // Choosing a type leaves new mode and drops any half-made entry; 新增 must be pressed again.
    Command1->setText(QStringLiteral("新增"));
    Command1->setEnabled(true);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command5->setEnabled(true);
    Combo2->setEnabled(types_[type].taxControlled);
    if (!types_[type].taxControlled)
        Combo2->setCurrentIndex(0);
    // The caption is kept so the query panel can show it when it is first built; until then its
    // label may be null.
    queryCaption_ = QStringLiteral("查询票据类型：") + node->text(0);
    if (Label1[16])
        Label1[16]->setText(queryCaption_);
}

// When automatic numbering is ticked, the marker text is shown read-only; otherwise the store
// proposes a serial, and if that query fails the error is shown and the box is left empty but
// editable.
void frm票据入库::showAutoNumber()
{
    if (Check1->isChecked()) {
        Text1->setText(AutoNumberText);
        Text1->setReadOnly(true);
        return;
    }
    try {
        Text1->setText(proposedBookSerial());
    } catch (const Db::DbError& e) {
        Forms::showDbError(e);
        Text1->clear();
    }
    Text1->setReadOnly(false);
}

void frm票据入库::Command1_Click()
{
    // Cancelling only restores the buttons; the typed fields stay as they were.
    if (newMode()) {
        Command1->setText(QStringLiteral("新增"));
        Command2->setEnabled(false);
        Command3->setEnabled(false);
        return;
    }
    Command1->setText(QStringLiteral("取消新增"));
    // The panel and 确定 are enabled before the type check, so with no type chosen the screen stays
    // in new mode after the notice.
    Frame1->setEnabled(true);
    Command2->setEnabled(true);
    Command3->setEnabled(false);
    const int type = chosenType();
    if (type < 0) {
        notice(QStringLiteral("请选择票据类型！"));
        return;
    }
    Text2->setText(types_[type].count.text());
    showAutoNumber();
    if (Check1->isChecked()) {
        if (Combo2->isEnabled())
            Combo2->setFocus();
        else
            Text2->setFocus();
    } else {
        Text1->setFocus();
        Text1->selectAll();
    }
    // The new start number comes from the old 终止号码, so it must be read before that box is cleared
    // below; a box with no leading digits counts from "0".
    const QString last = leadingDigits(Text4->text());
    Text3->setText(padded(incremented(last.isEmpty() ? QStringLiteral("0") : last), 8));
    Text4->clear();
    Text5->clear();
    dtDate->setDate(QDate::currentDate());
}

void frm票据入库::Check1_Click()
{
    // Only a new book's number follows the tick box.
    if (newMode())
        showAutoNumber();
}

void frm票据入库::Text2_LostFocus()
{
    // Changing the count re-runs the end-number proposal from the start number.
    Text3_LostFocus();
}

void frm票据入库::Text3_LostFocus()
{
    if (Text3->text().isEmpty())
        return;
    // An empty proposal leaves 终止号码 as the user typed it.
    const QString last = proposedLastNumber(Text2->text(), Text3->text());
    if (!last.isEmpty())
        Text4->setText(last);
}

void frm票据入库::Text3_KeyPress(int& keyAscii)
{
    // Code 8 is Backspace and 13 is Enter; Enter moves on to 终止号码, and any other key is refused by
    // setting it to 0.
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8)
        return;
    if (keyAscii == 13) {
        Text4->setFocus();
        return;
    }
    notice(QStringLiteral("只能输入数字"));
    keyAscii = 0;
}

void frm票据入库::Text4_KeyPress(int& keyAscii)
{
    // Same filter as 票据起始号码, but Enter moves on to the date.
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8)
        return;
    if (keyAscii == 13) {
        dtDate->setFocus();
        return;
    }
    notice(QStringLiteral("只能输入数字"));
    keyAscii = 0;
}

bool frm票据入库::eventFilter(QObject* watched, QEvent* e)
{
    // Focus-out is handled and then still passed on to the base filter.
    if (e->type() == QEvent::FocusOut) {
        if (watched == Text2)
            Text2_LostFocus();
        else if (watched == Text3)
            Text3_LostFocus();
    } else if (e->type() == QEvent::KeyPress && (watched == Text3 || watched == Text4)) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Only Backspace, Enter and printable text without Ctrl or Alt become a code; arrows,
        // Delete and shortcuts stay 0 and are passed on unfiltered. A printable non-digit such as
        // a letter is refused, while digits and Backspace go on to the box.
        int ascii = 0;
        if (key->key() == Qt::Key_Backspace)
            ascii = 8;
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            ascii = 13;
        else if (!key->text().isEmpty() && key->text()[0].unicode() >= 32 &&
                 !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            ascii = key->text()[0].unicode();
        if (ascii == 0)
            return QWidget::eventFilter(watched, e);
        if (watched == Text3)
            Text3_KeyPress(ascii);
        else
            Text4_KeyPress(ascii);
        // Enter only moves the focus; a refused key is dropped.
        return ascii == 0 || ascii == 13;
    }
    return QWidget::eventFilter(watched, e);
}

void frm票据入库::Command2_Click()
{
    const int type = chosenType();
    if (type < 0) {
        notice(QStringLiteral("请选择票据类型！"));
        return;
    }
    // Each check shows its message and focuses the first box at fault, in the order the checks
    // run.
    auto refuse = [](const QString& text, QWidget* box) {
        notice(text);
        box->setFocus();
    };
    // The book number is required only for a new book with manual numbering.
    if (newMode() && !Check1->isChecked() && Text1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入入库单编号"), Text1);
    if (Text3->text().isEmpty())
        return refuse(QStringLiteral("请输入起始编号"), Text3);
    if (!isDigits(Text3->text()))
        return refuse(QStringLiteral("只能输入数字"), Text3);
    if (Text4->text().isEmpty())
        return refuse(QStringLiteral("请输入终止编号"), Text4);
    if (!isDigits(Text4->text()))
        return refuse(QStringLiteral("只能输入数字"), Text4);
    if (types_[type].taxControlled && chosenMachine().isEmpty()) {
        MsgBox(QStringLiteral("请选择对应的税控机"));
        Combo2->setFocus();
        return;
    }
    // An empty count is allowed and stored as 0. Otherwise it must fit an int: "2147483648"
    // exceeds INT_MAX, and a 20-digit count fails toLongLong, which gives 0, so the size check is
    // what refuses it.
    const QString count = Text2->text().trimmed();
    bool whole = count.isEmpty();
    if (!whole && isDigits(count))
        whole = count.toLongLong() <= INT_MAX && count.size() <= 10;
    if (!whole)
        return refuse(QStringLiteral("请输入整数！"), Text2);
    // The bills take the type's face value: an unreadable one stores none.
    if (const StoredMoney& face = types_[type].faceValue; !face.readable())
        return notice(face.isOutOfRange() ? QStringLiteral("金额超出范围，本次入库未保存")
                                          : QStringLiteral("金额“%1”无法识别，本次入库未保存").arg(face.storedText()));

    if (newMode())
        saveNew();
    else
        saveEdit();
}

namespace {

BookEntry entryOf(int groupId, const QString& code, bool tax, const Money& face, const QString& count,
                  const QString& first, const QString& last, const QDate& date, const QString& remark,
                  const QString& machine)
{
    BookEntry e;
    e.groupId = groupId;
    e.typeCode = code;
    e.taxControlled = tax;
    e.faceValue = face;
    // The count was already checked by Command2_Click to be blank or to fit an int.
    e.count = count.trimmed().isEmpty() ? 0 : count.trimmed().toInt();
    e.first = first;
    e.last = last;
    e.stockInDate = date;
    e.remark = remark;
    e.machine = machine;
    return e;
}

} // namespace

void frm票据入库::saveNew()
{
    // chosenType() is valid here because Command2_Click returns earlier when no type is chosen.
    const TypeInfo& t = types_[chosenType()];
    BookEntry e = entryOf(groupId, t.code, t.taxControlled, t.faceValue.orRefuse(), Text2->text(), Text3->text(),
                          Text4->text(), dtDate->date(), Text5->text(), chosenMachine());
    e.automaticNumber = Check1->isChecked();
    e.number = Text1->text();
    Platform::Hourglass wait;
    SaveResult saved;
    try {
        saved = addBook(e);
    } catch (const Db::DbError& err) {
        // The hourglass is suspended around each message so the normal cursor shows while the user
        // reads it.
        Platform::Hourglass::suspend normal;
        Forms::showDbError(err);
        return;
    }
    if (saved.outcome == SaveResult::TooManyBills) {
        Platform::Hourglass::suspend normal;
        notice(TooManyBillsText);
        Text4->setFocus();
        return;
    }
    // NumberExists covers a manual number that another book already has.
    if (saved.outcome == SaveResult::NumberExists) {
        Platform::Hourglass::suspend normal;
        MsgBox(e.number + QStringLiteral("入库单编号已经存在，请输入新的编号"));
        Text1->setFocus();
        Text1->selectAll();
        return;
    }
    // The store's number replaces the box's text, which for automatic numbering was only the
    // marker; 领用处理 later reads this box.
    Text1->setText(saved.number);
    BookRow row;
    // The type name is the node text from its second space-separated field on: "01 普通发票" gives
    // "普通发票". This assumes a current node.
    row.typeName = TreeView1->currentItem()->text(0).section(QLatin1Char(' '), 1);
    row.number = saved.number;
    row.typeCode = t.code;
    row.count = e.count;
    row.first = e.first;
    row.last = e.last;
    row.machine = e.machine;
    row.used = saved.used;
    row.stockInDate = e.stockInDate;
    row.state = InStock;
    row.remark = e.remark;
    row.id = saved.id;
    const int r = books_.append(row);
    // The 序 column shows the new row's own number.
    MSFlexGrid1->setTextMatrix(r, ColNumber, QString::number(r));
    fillRow(r);
    // The new book is the one the panel shows and 删除 acts on.
    books_.choose(r);
    StatusBar2->setPanelText(1, QStringLiteral("正在生成票据..."));
    Command1->setText(QStringLiteral("新增"));
    Command2->setEnabled(false);
    Command1->setEnabled(true);
    // Only tax-controlled bills are offered the direct issue.
    if (!t.taxControlled)
        return;
    Platform::Hourglass::suspend normal;
    if (MsgBox(QStringLiteral("税控发票是否要立即做领用处理"), vbYesNo) == vbYes)
        领用处理();
}

void frm票据入库::saveEdit()
{
    const TypeInfo& t = types_[chosenType()];
    // The book is identified by the number in Text1; every other field is taken from the panel as
    // it stands.
    const BookEntry e = [&] {
        BookEntry b = entryOf(groupId, t.code, t.taxControlled, t.faceValue.orRefuse(), Text2->text(), Text3->text(),
                              Text4->text(), dtDate->date(), Text5->text(), chosenMachine());
        b.number = Text1->text();
        return b;
    }();
    Platform::Hourglass wait;
    try {
        const ChangeResult changed = updateBook(e);
        if (changed == ChangeResult::TooManyBills) {
            Platform::Hourglass::suspend normal;
            notice(TooManyBillsText);
            Text4->setFocus();
            return;
        }
        // NotUntouched means the store found the book issued, used or deleted, so nothing was
        // changed.
        if (changed == ChangeResult::NotUntouched) {
            Platform::Hourglass::suspend normal;
            MsgBox(QStringLiteral("票据本%1已被领用、使用或删除，不能修改").arg(e.number));
            return;
        }
        // The book's own row, the one chosen.
        const int row = bookRow(e.number);
        // The row is refreshed from the stored book; if the book cannot be read or is not listed,
        // the list is left as it was.
        if (auto stored = readBook(e.number); stored && row > 0) {
            books_.at(row) = *stored;
            fillRow(row);
            books_.refreshChosen();
        }
    } catch (const Db::DbError& err) {
        Platform::Hourglass::suspend normal;
        Forms::showDbError(err);
    }
}

void frm票据入库::Command3_Click()
{
    // The book chosen last, the one the panel shows.
    const int row = books_.chosenRow();
    // Rows start at 1, so a value below 1 means no book is chosen.
    if (row < 1)
        return;
    const BookRow& b = books_.at(row);
    const QString number = b.number;
    // The list's own state is checked first, and deleteBook checks again in the store; a refusal
    // there leaves the list unchanged.
    if (!untouched(b)) {
        const QString issued = bookColumns()[ColIssued].cell(b, row);
        MsgBox(QStringLiteral("已经") + issued + QStringLiteral("或者已经使用，不能删除"), vbExclamation);
        return;
    }
    if (MsgBox(QStringLiteral("确认是否要删除") + number + QStringLiteral("票据本?"), vbInformation + vbYesNo) != vbYes)
        return;
    try {
        if (deleteBook(number) == ChangeResult::NotUntouched) {
            MsgBox(QStringLiteral("票据本%1已被领用、使用或删除，不能删除").arg(number));
            return;
        }
    } catch (const Db::DbError& err) {
        Forms::showDbError(err);
        return;
    }
    books_.removeRow(row);
    // With no books left, 新增 is disabled, and TreeView1_NodeClick later empties the kept rows
    // because of that.
    if (books_.empty()) {
        Command1->setText(QStringLiteral("取消新增"));
        Command1->setEnabled(false);
        return;
    }
    // The book after it, or the last, is chosen in its place.
    const int next = qMin(row, MSFlexGrid1->Rows() - 1);
    MSFlexGrid1->setRow(next);
    books_.choose(next);
}

void frm票据入库::领用处理()
{
    const QString book = Text1->text();
    DirectIssueResult r;
    try {
        // The issue uses the panel's current machine, book number, count, start number and date,
        // so it must run while the panel still shows the saved book.
        r = directIssue(chosenMachine(), book, Text2->text().trimmed().toInt(), Text3->text(), dtDate->date());
    } catch (const Db::DbError& err) {
        Forms::showDbError(err);
        return;
    }
    if (r.outcome == DirectIssueResult::NoDepartment) {
        MsgBox(QStringLiteral("没有设置使用单位，不能作领用处理？"));
        return;
    }
    if (r.outcome == DirectIssueResult::NotInStock) {
        MsgBox(QStringLiteral("票据本%1已不在库，领用未保存！").arg(book));
        return;
    }
    // Only the state cell is rewritten, and only if the book is listed.
    if (const int row = bookRow(book); row > 0) {
        BookRow& b = books_.at(row);
        b.state = Issued;
        MSFlexGrid1->setTextMatrix(row, ColState, bookColumns()[ColState].cell(b, row));
        books_.refreshChosen();
    }
    MsgBox(QStringLiteral("直接领用处理完成"));
}
