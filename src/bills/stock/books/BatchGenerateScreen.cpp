/*
 * Runs the batch-generation dialog. It builds the controls, fills the type and machine lists on
 * first activation and proposes a first serial and a last bill as the user fills the form. On 确定
 * it passes the form's texts to checkForm and generateBatch. 票据编号核对 checks the form and keeps the
 * accepted Batch in checked_, which Command2_Click then writes, taking the type's row from types_,
 * whose order matches Combo1's items. Progress is shown through the hooks while the batch is
 * written, and one message box reports the outcome once the waiting block has ended.
 */
#include "bills/stock/books/BatchGenerateScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "shell/Helpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace BillBooks;
using namespace Forms;

namespace {

// Always the first machine entry, so index 0 means no machine and only a higher index selects one.
const QString NoMachine = QStringLiteral("[无]");

void refusalBox(const Refusal& r)
{
    // Information boxes take the program's name as title; the others use MsgBox's defaults.
    if (r.information)
        MsgBox(r.message, vbInformation, Platform::exeBaseName());
    else
        MsgBox(r.message);
}

QString duplicatesText(const QStringList& numbers)
{
    // The heading is followed by one number per CRLF-separated line.
    QString text = QStringLiteral("下列编号已经存在，请核对！");
    for (const QString& n : numbers)
        text += QStringLiteral("\r\n") + n;
    return text;
}

} // namespace

frm批量生成票据::frm批量生成票据()
{
    setObjectName(QStringLiteral("frm批量生成票据"));
    setWindowTitle(QStringLiteral("批量生成票据"));

    const Qt::Alignment right = Qt::AlignRight;
    Frame1 = panel(this, "Frame1", {120, 60, 7335, 4650}, PanelLook::Box);
    label(Frame1, "", "票据类型", {60, 240, 1320, 300}, right);
    Combo1 = comboBox(Frame1, "Combo1", {1440, 240, 2040, 300});
    label(Frame1, "", "税控机", {3480, 240, 1320, 300}, right);
    Combo2 = comboBox(Frame1, "Combo2", {4860, 240, 2100, 300});
    label(Frame1, "", "票据本编号字", {60, 720, 1320, 300}, right);
    Text6 = textBox(Frame1, "Text6", {1440, 720, 2040, 300});
    label(Frame1, "", "票据本编号规则", {60, 1200, 1320, 300}, right);
    Option1[0] = optionButton(Frame1, "Option1(0)", "按流水号生成", {1440, 1200, 1800, 300});
    Option1[1] = optionButton(Frame1, "Option1(1)", "按每本首张票据编号为编号", {3300, 1200, 3600, 300});
    Label1_0 = label(Frame1, "Label1(0)", "票据本起始编号", {60, 1680, 1320, 300}, right);
    Text1[0] = textBox(Frame1, "Text1(0)", {1440, 1680, 2040, 300});
    Label1_10 = label(Frame1, "Label1(10)", "格式", {3480, 1680, 1320, 300}, right);
    // The format box starts at eight zeros, matching Batch's default serial width.
    Text1[1] = textBox(Frame1, "Text1(1)", {4860, 1680, 2040, 300}, QStringLiteral("00000000"));
    label(Frame1, "", "每本份数", {60, 2160, 1320, 300}, right);
    Text2 = textBox(Frame1, "Text2", {1440, 2160, 2040, 300});
    label(Frame1, "", "本数", {3480, 2160, 1320, 300}, right);
    Text5 = textBox(Frame1, "Text5", {4860, 2160, 2040, 300});
    label(Frame1, "", "票据起始号码", {60, 2640, 1320, 300}, right);
    Text4 = textBox(Frame1, "Text4", {1440, 2640, 2040, 300});
    label(Frame1, "", "票据终止号码", {3480, 2640, 1320, 300}, right);
    Text3 = textBox(Frame1, "Text3", {4860, 2640, 2040, 300});
    label(Frame1, "", "入库时间", {60, 3120, 1320, 300}, right);
    dtDate = datePicker(Frame1, "dtDate", {1440, 3120, 2040, 300}, QStringLiteral("yyyy-MM-dd"), QDate());
    QLabel* help1 = label(Frame1, "", "说明：如票选择按流水号生成，系统将按输入的票据本起始编号开始逐一编号。",
                          {240, 3660, 6900, 300});
    QLabel* help2 =
        label(Frame1, "", "如果选择按每本首张票据编号为票据本编号，系统会自动用首张编号来编号", {240, 3990, 6900, 300});
    Label2 = label(this, "Label2", "进度：", {120, 4830, 7335, 300});
    ProgressBar1 = named(new QProgressBar(this), QStringLiteral("ProgressBar1"));
    place(ProgressBar1, 120, 5160, 7335, 255);
    Command2 = button(this, "Command2", "确定", {4860, 5580, 1155, 375});
    Command4 = button(this, "Command4", "取消", {6300, 5580, 1155, 375});

    help1->setStyleSheet(QStringLiteral("color: blue;"));
    help2->setStyleSheet(QStringLiteral("color: blue;"));
    ProgressBar1->setTextVisible(false);

    // activated fires only on a user's choice, not on setCurrentIndex, so the reset in
    // Form_Activate proposes nothing.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    // textChanged also fires on programmatic changes, so any new book count proposes the last bill
    // again.
    connect(Text5, &QLineEdit::textChanged, this, [this] { Text5_Change(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frm批量生成票据::Form_Load()
{
    fixDialogFrame(this, 7575, 6480);
    Connection::CenterForm(this);
    dtDate->setDate(QDate::currentDate());
}

void frm批量生成票据::Form_Activate()
{
    // Types and machines once per opening, however often it is activated.
    if (loaded_)
        return;
    // Set before loading, so a load that fails is not retried on a later activation.
    loaded_ = true;
    try {
        types_ = BillsSettings::groupBillTypes(Frame1Tag);
        for (const BillsSettings::BillType& t : types_)
            Combo1->addItem(t.name, t.taxControlled ? 1 : 0);
        // No type is selected until the user picks one, so checkForm refuses an untouched form.
        Combo1->setCurrentIndex(-1);
        Combo2->clear();
        Combo2->addItem(NoMachine);
        for (const BillsSettings::TaxMachine& m :
             BillsSettings::machinesValidAt(QDateTime::currentDateTime(), Frame1Tag))
            Combo2->addItem(m.number);
        Combo2->setCurrentIndex(0);
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

void frm批量生成票据::Combo1_Click()
{
    const int i = Combo1->currentIndex();
    // Combo1's items were added in types_ order, so the index addresses the same type; -1 means
    // nothing is chosen.
    if (i < 0 || i >= static_cast<int>(types_.size()))
        return;
    // The per-book count comes from the type. The serial proposal needs the database and reports
    // its own failure without stopping the focus move to the first bill box.
    Text2->setText(types_[static_cast<size_t>(i)].count.text());
    try {
        Text1[0]->setText(proposedFirstSerial());
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
    Text4->setFocus();
}

void frm批量生成票据::Option1_Click(int index)
{
    // The serial fields are usable only under the serial rule (index 0).
    enableAll({Text1[0], Text1[1], Label1_0, Label1_10}, index == 0);
}

void frm批量生成票据::Text5_Change()
{
    // Without this guard a blank first bill would clear the last-bill box, since the proposal is
    // empty when the first number is blank.
    if (Text4->text().trimmed().isEmpty())
        return;
    Text3->setText(proposedLastBill(Text4->text(), Text2->text(), Text5->text()));
}

BatchForm frm批量生成票据::formValues() const
{
    BatchForm f;
    const int i = Combo1->currentIndex();
    f.typeChosen = i >= 0;
    // Tax control is read from the selected item's data. machineChosen is false both for [无] and
    // for no selection.
    f.taxControlled = f.typeChosen && Combo1->itemData(i).toInt() != 0;
    f.machineChosen = Combo2->currentIndex() > 0;
    f.perBook = Text2->text();
    f.firstBill = Text4->text();
    f.lastBill = Text3->text();
    f.books = Text5->text();
    // With neither option checked the rule stays empty, and checkForm refuses it.
    if (Option1[0]->isChecked())
        f.rule = BookRule::Serial;
    else if (Option1[1]->isChecked())
        f.rule = BookRule::FirstBill;
    f.firstSerial = Text1[0]->text();
    f.format = Text1[1]->text();
    f.prefix = Text6->text();
    return f;
}

void frm批量生成票据::refuse(const Refusal& r)
{
    refusalBox(r);
    // Focus names are object names set in the constructor, such as "Text1(0)". A name with no
    // matching child skips the focus.
    if (!r.focus.isEmpty())
        if (auto* w = findChild<QWidget*>(r.focus))
            w->setFocus();
}

int frm批量生成票据::票据编号核对()
{
    auto checked = checkForm(formValues());
    if (const auto* r = std::get_if<Refusal>(&checked)) {
        refuse(*r);
        return -1;
    }
    // checked_ is replaced only after a full pass, and Command2_Click writes exactly this Batch.
    checked_ = std::get<Batch>(checked);
    try {
        // This early duplicate test lets the user correct numbers before anything is written;
        // generateBatch tests again inside its transaction.
        const QStringList stored = storedBatchNumbers(checked_);
        if (!stored.isEmpty()) {
            MsgBox(duplicatesText(stored));
            return -1;
        }
    } catch (const Db::DbError& e) {
        showDbError(e);
        return -1;
    }
    return 0;
}

void frm批量生成票据::Command2_Click()
{
    if (票据编号核对() != 0)
        return;
    // The index is valid here because checkForm refused any form without a chosen type.
    const auto& type = types_[static_cast<size_t>(Combo1->currentIndex())];
    // The bills take the type's face value: an unreadable one stores none.
    if (!type.faceValue.readable()) {
        MsgBox(type.faceValue.refusal() + QStringLiteral("，未生成任何票据本！"));
        return;
    }
    BatchTarget target;
    target.groupId = Frame1Tag;
    target.typeCode = type.code;
    target.faceValue = type.faceValue.orRefuse();
    target.machine = Combo2->currentIndex() > 0 ? Combo2->currentText() : QString();
    target.stockInDate = dtDate->date();

    // The block limits the Hourglass to the writing, so the result's message box appears after it
    // ends.
    GenerateResult result;
    {
        Platform::Hourglass wait;
        // After checkForm, books is at most 100,000, so the int maximum is exact.
        ProgressBar1->setMaximum(static_cast<int>(checked_.books));
        ProgressBar1->setMinimum(0);
        ProgressBar1->setValue(0);
        Label2->setText(QStringLiteral("进度："));
        Label2->repaint();
        // The total shown is the box's trimmed text, not the parsed number.
        const QString total = Text5->text().trimmed();
        GenerateHooks hooks;
        hooks.progress = [&](int i) {
            Label2->setText(QStringLiteral("共") + total + QStringLiteral("本票据：正在生成第") + QString::number(i) +
                            QStringLiteral("本票据..."));
            ProgressBar1->setValue(i);
            // Drawn once per book; the user's input waits until the end.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        hooks.beforeBook = beforeBookHook;
        result = generateBatch(checked_, target, hooks);
        // A Duplicates, Failed or Unknown result resets the bar to zero instead of leaving partial
        // progress on display.
        if (result.outcome == GenerateResult::Generated) {
            ProgressBar1->setValue(ProgressBar1->maximum());
            Label2->setText(QStringLiteral("票据已生成！"));
        } else {
            ProgressBar1->setValue(0);
            Label2->setText(QStringLiteral("进度："));
        }
    }
    switch (result.outcome) {
    case GenerateResult::Generated:
        MsgBox(QStringLiteral("票据生成完毕！"), vbOKOnly, QStringLiteral("提示"));
        break;
    case GenerateResult::Duplicates:
        MsgBox(duplicatesText(result.duplicates));
        break;
    case GenerateResult::Failed:
        MsgBox(QStringLiteral("票据生成失败，未生成任何票据本！\r\n") + result.errorText, vbInformation,
               Platform::exeBaseName());
        break;
    // Whether the commit took effect is not known, so only the database's message is shown,
    // without the failure heading.
    case GenerateResult::Unknown:
        MsgBox(result.errorText, vbInformation, Platform::exeBaseName());
        break;
    }
}

void frm批量生成票据::Command4_Click()
{
    Screens::unload(this);
}
