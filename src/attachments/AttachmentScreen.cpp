/*
 * Runs the attachment dialog frm报销单附件: the record side (type combo, boxes Text1(0..6), picture
 * buttons, thumbnail strip MSFlexGrid3 and the hidden record list MSFlexGrid1 fed by records_) and
 * its wiring. Form_Activate reads the records of the line named by Command1Tag and shows record n.
 * Paging, save and delete keep n as a 1-based index into records_, where n = count + 1 means a
 * new, unsaved record. boxTag and comboTag hold the texts last shown or saved, so paging can offer
 * to save edits. registerHandOffs gives the shell handlers that load the screen, set its tags and
 * show it modally.
 */
#include "attachments/AttachmentScreen.h"
#include "attachments/AttachmentScreenParts.h"

#include "attachments/AttachmentFiles.h"
#include "attachments/AttachmentRecords.h"
#include "platform/App.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/FigureBox.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "shell/Connection.h"
#include "shell/LoginRecord.h"
#include "shell/WrittenFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

using namespace Attachments;
using namespace Attachments::ScreenParts;
using namespace Forms;

namespace {

constexpr int StripRowHeight = 960;
constexpr int BoxH = 315;

void setBlue(QWidget* w)
{
    w->setStyleSheet(QStringLiteral("color: blue;"));
}

// The record list: its number, the record's stored columns and its ID,
// in the places RecordCol names. The list is never shown: no widths.
const ListColumns<Record>& recordColumns()
{
    // Built once. It yields RecordCols (17) columns: row number at 0, record texts at 1..15 and ID
    // at 16, matching what showRecordRow writes.
    static const ListColumns<Record> columns = [] {
        const QStringList headers = recordHeaders();
        ListColumns<Record> cols;
        cols.push_back({headers[ColNumber], flexAlignGeneral, WidthRule::kept(),
                        [](const Record&, int n) { return Forms::numberText(n); }});
        for (int c = ColType; c <= ColPurchaseLine; ++c)
            cols.push_back({headers[c], flexAlignGeneral, WidthRule::kept(),
                            [c](const Record& r, int) { return r.text(RecordCol(c)); }});
        cols.push_back({headers[ColId], flexAlignGeneral, WidthRule::kept(),
                        [](const Record& r, int) { return QString::number(r.id); }});
        return cols;
    }();
    return columns;
}

} // namespace

// wire connects widgets from both build steps (Command7 and MSFlexGrid4 are not created in
// buildRecordsSide), so it runs last.
frm报销单附件::frm报销单附件()
{
    setObjectName(QStringLiteral("frm报销单附件"));
    setWindowTitle(QStringLiteral("附件信息"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    fixDialogFrame(this, 5745, 7140);
    buildRecordsSide();
    buildAllocationView();
    wire();
}

void frm报销单附件::buildRecordsSide()
{
    const QRect frame{90, 60, 5565, 7020};
    Frame1 = panel(this, QStringLiteral("Frame1"), frame);
    // The caption may take two lines; both stand above the type box (top 630).
    const int captionH = Platform::toTwips(2 * QFontMetrics(font()).lineSpacing()) + 30;
    const int captionTop = std::min(210, 630 - 30 - captionH);
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    const auto caption = [](QWidget* parent, int index, const QString& text, const QRect& twips) {
        return label(parent, QStringLiteral("Label1(%1)").arg(index), text, twips);
    };
    // Each line box routes its events through eventFilter, which applies keyRule and formats the
    // amount on leaving.
    const auto lineBox = [this](QWidget* parent, int index, const QRect& twips) {
        QLineEdit* e = textBox(parent, QStringLiteral("Text1(%1)").arg(index), twips);
        e->installEventFilter(this);
        Text1[index] = e;
    };

    Label1[12] = label(Frame1, QStringLiteral("Label1(12)"), QStringLiteral("附件份数："),
                       {240, captionTop, 930, LabelH}, topLeft);
    labCount = label(Frame1, QStringLiteral("labCount"), QString(), {1170, captionTop, 4200, captionH}, topLeft);
    Label1[0] = caption(Frame1, 0, QStringLiteral("附件类型"), {240, 630, 1080, LabelH});
    Combo1 = comboBox(Frame1, QStringLiteral("Combo1"), {1380, 630, 3780, BoxH});
    Label1[3] = caption(Frame1, 3, QStringLiteral("金    额"), {240, 1050, 1080, LabelH});
    lineBox(Frame1, 0, {1380, 1050, 3780, BoxH});
    Label1[8] = caption(Frame1, 8, QStringLiteral("票据数量"), {240, 1470, 1080, LabelH});
    lineBox(Frame1, 1, {1380, 1470, 3780, BoxH});
    Label1[9] = caption(Frame1, 9, QStringLiteral("票据编号"), {240, 1890, 1080, LabelH});
    lineBox(Frame1, 2, {1380, 1890, 3780, BoxH});
    Label1[7] = caption(Frame1, 7, QStringLiteral("文 件 号"), {240, 2310, 1080, LabelH});
    lineBox(Frame1, 3, {1380, 2310, 3780, BoxH});
    Label1[10] = caption(Frame1, 10, QStringLiteral("合同编号"), {240, 2730, 1080, LabelH});
    lineBox(Frame1, 4, {1380, 2730, 2340, BoxH});
    Command6 = button(Frame1, QStringLiteral("Command6"), QStringLiteral("浏览合同信息"), {3765, 2700, 1395, ButtonH});
    // Shown instead of the contract row, it covers that row whole, label
    // included, so no part of "合同编号" shows beside "采购单编号".
    Picture1 = panel(Frame1, QStringLiteral("Picture1"), {240, 2700, 4995, 405}, PanelLook::Flat, true);
    Label1[15] = caption(Picture1, 15, QStringLiteral("采购单编号"), {0, 75, 1110, LabelH});
    lineBox(Picture1, 6, {1140, 30, 2340, BoxH});
    Command8 = button(Picture1, QStringLiteral("Command8"), QStringLiteral("查看"), {3525, 0, 1395, ButtonH});
    Label1[11] = caption(Frame1, 11, QStringLiteral("备    注"), {240, 3150, 1080, LabelH});
    auto* remark = named(new QPlainTextEdit(Frame1), QStringLiteral("Text1(5)"));
    place(remark, 1380, 3150, 3780, 855);
    Text1[5] = remark;
    Label1[5] = caption(Frame1, 5, QStringLiteral("票据附件"), {240, 4200, 900, LabelH});
    // The three picture buttons: a rounded frame with a caption on it.
    const struct {
        int index;
        const char* text;
        int left;
    } pictureButtons[3] = {{1, "添加图片", 1710}, {6, "添加文件", 2790}, {2, "删除附件", 3870}};
    // Each button is a Shape1 frame with a clickable label 30 twips inside it. The label indices
    // 1, 6 and 2 are the ones Label1_Click dispatches on.
    for (int i = 0; i < 3; ++i) {
        const auto& b = pictureButtons[i];
        Shape1[i] = panel(Frame1, QStringLiteral("Shape1(%1)").arg(i), {b.left, 4170, 1020, 330});
        LabelButton[b.index] = clickableLabel(Frame1, QStringLiteral("Label1(%1)").arg(b.index),
                                              QString::fromUtf8(b.text), {b.left + 30, 4185, 960, LabelH});
    }
    MSFlexGrid3 = flexGrid(Frame1, QStringLiteral("MSFlexGrid3"), {240, 4560, 4920, 1230});
    Label1[4] = caption(Frame1, 4, QStringLiteral("双击浏览图片"), {240, 5850, 2000, LabelH});
    // The record list is never shown: it has no place.
    MSFlexGrid1 = named(new FlexGrid(Frame1), QStringLiteral("MSFlexGrid1"));
    // The record list keeps its row numbers in column 0.
    records_.attach(MSFlexGrid1, ColNumber);
    Command1 = button(Frame1, QStringLiteral("Command1"), QStringLiteral("上一份"), {240, 6495, 975, ButtonH});
    Command2 = button(Frame1, QStringLiteral("Command2"), QStringLiteral("下一份"), {1245, 6495, 975, ButtonH});
    Command3 = button(Frame1, QStringLiteral("Command3"), QStringLiteral("保存"), {2250, 6495, 975, ButtonH});
    Command5 = button(Frame1, QStringLiteral("Command5"), QStringLiteral("删除"), {3255, 6495, 975, ButtonH});
    Command4 = button(Frame1, QStringLiteral("Command4"), QStringLiteral("退出"), {4260, 6495, 975, ButtonH});
    setUpRecordsSide();
}

void frm报销单附件::setUpRecordsSide()
{
    setBlue(Label1[12]);
    setBlue(labCount);
    Combo1->setEditable(true);
    Combo1->addItems({QStringLiteral("发票"), QStringLiteral("收据"), QStringLiteral("合同"), QStringLiteral("其他")});
    Combo1->setEditText(QStringLiteral("发票"));
    Picture1->hide();
    auto* remark = static_cast<QPlainTextEdit*>(Text1[5]);
    remark->setTabChangesFocus(true);
    remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    remark->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    remark->installEventFilter(this);
    for (QFrame* shape : Shape1)
        shape->setStyleSheet(
            QStringLiteral("QFrame { border: 1px solid #006060; border-radius: 6px; background: #008080; }"));
    for (int i : {1, 6, 2}) {
        QToolButton* b = LabelButton[i];
        b->setStyleSheet(QStringLiteral("QToolButton { color: white; background: #008080; border: none; }"
                                        "QToolButton:disabled { color: #A0C8C8; }"));
        b->setCursor(Qt::PointingHandCursor);
    }
    // 添加图片 waits for a shown record (显示附件信息 enables it); 删除附件 starts disabled.
    LabelButton[1]->setEnabled(false);
    LabelButton[2]->setEnabled(false);
    MSFlexGrid3->setFixedRows(0);
    MSFlexGrid3->setFixedCols(0);
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setRowHeight(0, StripRowHeight);
    // The strip is one row, chosen whole: its thumbnails keep their white
    // ground, the current one framed where the keys are.
    QPalette strip = MSFlexGrid3->palette();
    strip.setColor(QPalette::Active, QPalette::Highlight, Qt::white);
    strip.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
    MSFlexGrid3->setPalette(strip);
    setBlue(Label1[4]);
    // Widths are kept as they are, since the list is never shown.
    setHeaders(*MSFlexGrid1, recordColumns(), {.width = HeaderSetUp::Width::Kept, .centred = false});
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->hide();
    // The order Tab and Enter move in.
    // The picture buttons stand before the strip they fill.
    const QList<QWidget*> order{Combo1,         Text1[0],       Text1[3],       Text1[1],   Text1[2],
                                Text1[5],       Command3,       Command2,       Command1,   Command4,
                                Command5,       Text1[4],       Command6,       Text1[6],   Command8,
                                LabelButton[1], LabelButton[6], LabelButton[2], MSFlexGrid3};
    // Each widget's Tab successor is the next in the list; the synthesized Tab in eventFilter
    // follows this chain.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void frm报销单附件::wire()
{
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    for (int i : {1, 2, 6})
        connect(LabelButton[i], &QToolButton::clicked, this, [this, i] { Label1_Click(i); });
    // The strip is one row: choosing it picks the current thumbnail for
    // 删除附件; a double click or Enter opens it.
    MSFlexGrid3->setChoosesRows(true);
    connect(MSFlexGrid3, &FlexGrid::rowChosen, this, [this] { MSFlexGrid3_Click(); });
    connect(MSFlexGrid3, &FlexGrid::rowActivated, this, [this] { MSFlexGrid3_DblClick(); });
    // A file opens from its 查看 cell, a double click or Enter; the row
    // chosen is highlighted as far as the kit shows it.
    files_.trackChosen([](const Shell::AllocationAttachments::File& f) { return QVariant(f.id); });
    // Only the ColFileAction cell activates a file by cell; the row activation below covers double
    // click and Enter.
    MSFlexGrid4->setActiveColumns({ColFileAction});
    connect(MSFlexGrid4, &FlexGrid::cellActivated, this, [this] { MSFlexGrid4_DblClick(); });
    connect(MSFlexGrid4, &FlexGrid::rowActivated, this, [this] { MSFlexGrid4_DblClick(); });
    // A paste (keys, menu or drop) keeps only what typing may enter.
    for (int i : {0, 1}) {
        auto* box = qobject_cast<QLineEdit*>(Text1[i]);
        // textEdited fires for user edits only, not for setText, so the correction below does not
        // call itself again.
        connect(box, &QLineEdit::textEdited, this, [box](const QString& text) {
            int cursor = box->cursorPosition();
            const QString kept = typableText(text, &cursor);
            if (kept == text)
                return;
            box->setText(kept);
            box->setCursorPosition(cursor);
        });
    }
    // A contract or purchase-order number is shown whole, as a figure.
    for (int i : {4, 6})
        Forms::showWholeFigures(qobject_cast<QLineEdit*>(Text1[i]));
    // Command6 follows the contract box only while the purchase-order panel is hidden.
    connect(qobject_cast<QLineEdit*>(Text1[4]), &QLineEdit::textChanged, this, [this] {
        if (!Picture1->isVisible())
            Command6->setEnabled(!boxText(4).isEmpty());
    });
}

void frm报销单附件::Form_Load()
{
    // Width 0 hides the file ID column; zero columns empties the strip.
    MSFlexGrid4->setColWidth(ColFileId, 0);
    MSFlexGrid3->setCols(0);
}

void frm报销单附件::reject()
{
    // Escape closes the screen as its 退出 does.
    if (Screens::existing<frm报销单附件>() == this)
        Screens::unload(this, false);
    else
        QDialog::reject();
}

// ---- the boxes ----

QString frm报销单附件::boxText(int index) const
{
    // Text1[5] is the only QPlainTextEdit; the others are QLineEdit.
    if (auto* e = qobject_cast<QLineEdit*>(Text1[index]))
        return e->text();
    return static_cast<QPlainTextEdit*>(Text1[index])->toPlainText();
}

void frm报销单附件::setBoxText(int index, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(Text1[index]))
        e->setText(text);
    else
        static_cast<QPlainTextEdit*>(Text1[index])->setPlainText(text);
}

void frm报销单附件::rememberBoxes()
{
    // All seven boxes are remembered, including the purchase-order box 6.
    for (int i = 0; i < 7; ++i)
        boxTag[i] = boxText(i);
    comboTag = Combo1->currentText();
}

// Compared with the texts remembered after the last show or save; a change in the combo text
// counts too.
bool frm报销单附件::hasUnsavedEdits() const
{
    for (int i = 0; i < 7; ++i)
        if (boxText(i) != boxTag[i])
            return true;
    return Combo1->currentText() != comboTag;
}

bool frm报销单附件::eventFilter(QObject* watched, QEvent* e)
{
    // Handles only the seven boxes. Keys become '\r', '\b' or a printable character without Ctrl
    // or Meta; anything else stays with the box. A key that does not move on is accepted and
    // handled by the box. A discarded key, or Enter, is swallowed and focus moves on by Tab.
    for (int i = 0; i < 7; ++i) {
        if (watched != Text1[i])
            continue;
        if (e->type() == QEvent::FocusOut && i == 0) {
            Text1_LostFocus(0);
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            QChar key;
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                key = QLatin1Char('\r');
            else if (k->key() == Qt::Key_Backspace)
                key = QLatin1Char('\b');
            else if (!(k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !k->text().isEmpty() &&
                     k->text().at(0).unicode() >= 32 && k->text().at(0).unicode() != 127)
                key = k->text().at(0); // shortcuts (paste, copy, select all) are the box's own
            else
                return false;
            const KeyOutcome out = keyRule(i, key, boxText(i));
            if (!out.moveOn)
                return !out.accept;
            // Enter keeps its effect in the remark, which takes line breaks.
            if (out.accept && i == 5 && key == QLatin1Char('\r'))
                if (auto* remark = static_cast<QPlainTextEdit*>(Text1[5]); !remark->isReadOnly())
                    remark->insertPlainText(QStringLiteral("\n"));
            // The remark has tabChangesFocus set, so this Tab moves focus instead of inserting a
            // tab.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(Text1[i], &tab);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frm报销单附件::Text1_LostFocus(int index)
{
    if (index == 0)
        setBoxText(0, formatAmountBox(boxText(0)));
}

// ---- records ----

qint64 frm报销单附件::lineKey() const
{
    // The line ID is kept as text in Command1Tag; text that does not parse gives 0.
    return Command1Tag.trimmed().toLongLong();
}

int frm报销单附件::recordCount() const
{
    return records_.size();
}

qint64 frm报销单附件::currentRecordId() const
{
    const int row = MSFlexGrid1->Row();
    // Gives 0 on the new-record form (n past the count) or when the list row is out of range.
    if (recordCount() < 1 || n > recordCount() || row < 1 || row > recordCount())
        return 0;
    return recordAt(row).id;
}

void frm报销单附件::Form_Activate()
{
    const bool ro = readOnly();
    for (int i = 0; i < 7; ++i) {
        if (auto* e = qobject_cast<QLineEdit*>(Text1[i]))
            e->setReadOnly(ro);
        else
            static_cast<QPlainTextEdit*>(Text1[i])->setReadOnly(ro);
    }
    Command3->setVisible(!ro);
    Command5->setVisible(!ro);
    Combo1->setEnabled(!ro);
    for (int i : {1, 2, 6})
        LabelButton[i]->setVisible(!ro);
    for (QFrame* s : Shape1)
        s->setVisible(!ro);

    // On a database error the message is shown and the rest of activation is skipped; the boxes
    // keep what they held.
    try {
        读取附件信息();
    } catch (const Db::DbError& e) {
        errorBox(e);
        return;
    }
    // Each activation starts again at the first record.
    n = 1;
    清空附件信息();
    if (recordCount() == 0) {
        labCount->setText(noRecordAtActivationCaption());
        return;
    }
    显示附件信息(1);
    showRecordCaption();
}

void frm报销单附件::读取附件信息()
{
    records_.setRows(readRecords(lineKey()), recordColumns());
    recomputeTotal();
}

void frm报销单附件::showRecordRow(int row)
{
    // cellTexts gives one text per list column, 17 in all.
    const QStringList texts = cellTexts(recordColumns(), recordAt(row), row);
    for (int c = 0; c < RecordCols; ++c)
        MSFlexGrid1->setTextMatrix(row, c, texts[c]);
}

void frm报销单附件::recomputeTotal()
{
    std::vector<StoredMoney> counts;
    counts.reserve(records_.size());
    for (const Record& r : records_)
        counts.push_back(r.billCount);
    // Command2Tag keeps the total text, which showRecordCaption reuses until the next recompute.
    Command2Tag = billTotalOf(counts);
}

void frm报销单附件::showRecordCaption()
{
    labCount->setText(recordCaption(n, recordCount(), Command2Tag));
}

void frm报销单附件::清空附件信息()
{
    for (int i = 0; i < 7; ++i) {
        setBoxText(i, QString());
        // The tags are cleared too, so blank boxes count as unchanged.
        boxTag[i].clear();
    }
}

void frm报销单附件::显示附件信息(int row)
{
    MSFlexGrid1->setRow(row);
    const Record& r = recordAt(row);
    Combo1->setEditText(r.text(ColType));
    // Formatted before rememberBoxes, so a stored "12.5" shown as "12.50" does not count as an
    // edit.
    setBoxText(0, formatAmountBox(r.text(ColAmount)));
    setBoxText(1, r.text(ColBillCount));
    setBoxText(2, r.text(ColBillNo));
    setBoxText(3, r.text(ColDocNo));
    setBoxText(4, r.text(ColContract));
    setBoxText(5, r.text(ColRemark));
    setBoxText(6, r.text(ColPurchaseOrder));
    Command8Tag = r.text(ColPurchaseLine);
    rememberBoxes();
    Picture1->hide();
    // A purchase-order number shows Picture1 over the contract row; otherwise the contract row
    // shows, with Command6 enabled only when a contract number exists.
    if (!boxText(6).isEmpty()) {
        Picture1->show();
        Picture1->raise();
    } else {
        Command6->setEnabled(!boxText(4).isEmpty());
    }
    发票图片刷新(r.id);
    LabelButton[1]->setEnabled(true);
    LabelButton[2]->setEnabled(false);
}

// Returns true when the caller may move on: no edits, the user declines, or the save succeeded. It
// returns false when a save was wanted but the amount or count is zero, or the save failed.
bool frm报销单附件::offerToSave()
{
    if (!hasUnsavedEdits())
        return true;
    if (MsgBox(QStringLiteral("是否要保存修改后的数据？"), vbYesNo + vbExclamation) == vbNo)
        return true;
    // An empty box or "." reads as Money() and is refused here. An unparsable box gives nullopt,
    // which is not equal to Money(), and saveShown reports it.
    if (typedNumber(boxText(0)) == Money()) {
        MsgBox(QStringLiteral("必须输入金额"));
        Text1[0]->setFocus();
        return false;
    }
    if (typedNumber(boxText(1)) == Money()) {
        MsgBox(QStringLiteral("必须输入票据张数"));
        Text1[1]->setFocus();
        return false;
    }
    return saveShown();
}

void frm报销单附件::Command1_Click()
{
    if (recordCount() == 0) {
        清空附件信息();
        labCount->setText(noRecordPagingBackCaption());
        n = 1;
        LabelButton[1]->setEnabled(false);
        LabelButton[2]->setEnabled(false);
        return;
    }
    if (!offerToSave())
        return;
    LabelButton[1]->setEnabled(true);
    LabelButton[2]->setEnabled(false);
    // Moves one back, clamped to 1..count. With 3 records, n = 4 (new form) goes to 3, and n = 1
    // stays 1.
    n = std::max(1, std::min(n - 1, recordCount()));
    清空附件信息();
    显示附件信息(n);
    showRecordCaption();
}

void frm报销单附件::Command2_Click()
{
    if (!offerToSave())
        return;
    const int m = recordCount();
    // Past the last record n becomes count + 1, the new-record form, and the picture buttons are
    // disabled.
    ++n;
    if (n > m) {
        n = m + 1;
        LabelButton[1]->setEnabled(false);
        LabelButton[2]->setEnabled(false);
    }
    if (n <= m) {
        清空附件信息();
        显示附件信息(n);
        showRecordCaption();
    } else if (readOnly()) {
        // A read-only screen offers no new-record form, so n returns to the last record.
        n = m;
    } else {
        清空附件信息();
        labCount->setText(newRecordCaption());
        MSFlexGrid3->setCols(0);
    }
}

void frm报销单附件::Command3_Click()
{
    saveShown();
}

bool frm报销单附件::saveShown()
{
    // The zero check runs first: an optional holding a value compares with Money(), and nullopt
    // never equals it.
    const std::optional<Money> amount = typedNumber(boxText(0)), count = typedNumber(boxText(1));
    if (amount == Money()) {
        MsgBox(QStringLiteral("必须输入金额"));
        Text1[0]->setFocus();
        return false;
    }
    if (!amount || !count) {
        // The amount box is blamed when its own value is missing; otherwise the count box.
        const int box = amount ? 1 : 0;
        const QString text = boxText(box);
        // Text made only of digits and a point failed on range, for example twenty nines. Any
        // other text is reported as unrecognised, for example "约5".
        MsgBox(typableText(text) == text.trimmed()
                   ? QStringLiteral("金额超出范围，未保存！")
                   : QStringLiteral("%1“%2”无法识别，未保存")
                         .arg(box == 0 ? QStringLiteral("金额") : QStringLiteral("数量"), text));
        Text1[box]->setFocus();
        return false;
    }
    RecordInput in{Combo1->currentText(), *amount, *count, boxText(2), boxText(3), boxText(4), boxText(5)};
    const int m = recordCount();
    try {
        // n past the count means the shown form is a new record, so it is inserted rather than
        // updated.
        if (n > m) {
            const qint64 id = insertRecord(lineKey(), in, Module1::LoginUserCode);
            LabelButton[1]->setEnabled(true);
            rememberBoxes();
            auto stored = readRecord(id);
            // If the re-read finds nothing, the row is built from 15 empty texts, the typed count
            // and the new ID.
            Record added = stored ? *stored : Record{QStringList(ColPurchaseLine, QString()), *count, id};
            // A Null count read back as empty text is shown as "0".
            if (stored && added.text(ColBillCount).isEmpty())
                added.setText(ColBillCount, QStringLiteral("0"));
            const int row = records_.append(std::move(added));
            showRecordRow(row);
            MSFlexGrid1->setRow(row);
            recomputeTotal();
            // The new record becomes the current one, at the end of the list.
            n = recordCount();
            showRecordCaption();
            MsgBox(QStringLiteral("请添加票据图片"));
            return true;
        }
        const int row = n;
        const qint64 id = recordAt(row).id;
        // False means another user deleted the record; the list and boxes are left unchanged.
        if (!updateRecord(id, in, Module1::LoginUserCode)) {
            MsgBox(QStringLiteral("当前附件已被删除，修改未保存"), vbInformation, PromptTitle);
            return false;
        }
        rememberBoxes();
        if (auto stored = readRecord(id)) {
            // The written columns and those the database derives; the
            // purchase order and its line stay as read.
            Record& shown = records_.at(row);
            // Columns 1..13 are refreshed from the database; the purchase-order columns 14 and 15
            // keep their read values.
            for (int c = ColType; c <= ColIssuer; ++c)
                shown.setText(RecordCol(c), stored->text(RecordCol(c)));
            shown.billCount = stored->billCount;
            showRecordRow(row);
        }
        recomputeTotal();
        showRecordCaption();
        return true;
    } catch (const Db::DbError& e) {
        errorBox(e);
        return false;
    }
}

void frm报销单附件::Command5_Click()
{
    const int m = recordCount();
    if (m == 0)
        return;
    if (MsgBox(QStringLiteral("是否要删除当前的附件？"), vbYesNo + vbExclamation) == vbNo)
        return;
    // On the new-record form there is no stored record to delete.
    if (n > m)
        return;
    try {
        deleteRecord(recordAt(n).id);
    } catch (const Db::DbError& e) {
        errorBox(e);
        return;
    }
    records_.removeRow(n);
    // The previous record becomes current. Deleting record 1 of 3 shows the former record 2 as new
    // record 1. Deleting the only record leaves n = 1 past the count, which gives the new-record
    // form unless the screen is read-only.
    n = std::max(n - 1, 1);
    recomputeTotal();
    if (n <= recordCount()) {
        清空附件信息();
        显示附件信息(n);
        showRecordCaption();
    } else if (!readOnly()) {
        清空附件信息();
        labCount->setText(newRecordCaption());
        MSFlexGrid3->setCols(0);
        LabelButton[1]->setEnabled(false);
        LabelButton[2]->setEnabled(false);
    }
}

void frm报销单附件::Command4_Click()
{
    Screens::unload(this, false);
}

// ---- pictures and documents ----

void frm报销单附件::Label1_Click(int index)
{
    // 1 adds a picture, 2 deletes the chosen attachment, 6 adds a document.
    if (index == 1)
        原图处理();
    else if (index == 2)
        删除图片();
    else if (index == 6)
        文件附件处理();
}

namespace Attachments {

void registerHandOffs()
{
    // The line handler marks the screen with Tag "审核", puts the line ID in Command1Tag (read by
    // lineKey at activation) and the reimbursement ID in two tags, then shows it modally.
    Shell::setLineAttachmentsHandler([](qint64 lineId, qint64 reimbursementId) {
        auto* s = Screens::load<frm报销单附件>();
        s->Tag = QStringLiteral("审核");
        s->Command1Tag = QString::number(lineId);
        s->Label1_12Tag = QString::number(reimbursementId);
        s->Picture1Tag = QString::number(reimbursementId);
        Screens::showModal(s);
    });
    // The allocation handler hands its view to showAllocation before the modal show.
    Shell::setAllocationAttachmentsHandler([](const Shell::AllocationAttachments& view) {
        auto* s = Screens::load<frm报销单附件>();
        s->showAllocation(view);
        Screens::showModal(s);
    });
}

} // namespace Attachments
