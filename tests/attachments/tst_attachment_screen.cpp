// The attachment screen driven as a clerk does: review and edit of a line's
// records, stored pictures and documents, the allocation view, and the two
// hand-offs that open it. With KARSODEL_SCREENSHOTS naming a folder, the
// screen is saved there in its three states.

#include "AttachmentScreenSupport.h"
#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "attachments/AttachmentScreen.h"
#include "attachments/Attachments.h"
#include "platform/App.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "shell/AttachmentHandOff.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;

namespace {

// Drives the attachment screen through its widgets and checks what it shows, what it writes to the
// 报销附件 and 报销附件图片 tables, which message boxes and file dialogs it raises, and what it asks the
// desktop to open. Each case seeds rows with Db::execute and opens the screen for one 报销单明细ID
// through openAttachmentScreen: true gives edit mode, false gives review. It then acts through the
// click, key and grid helpers and compares with SQL read back through column. Answers are queued
// before the action that asks, and opened collects desktop requests instead of launching anything.
constexpr qint64 Line = 9001;

// Three records of one line: counts 2, none and 1.5; the second has a
// purchase order, the third a contract.
void addRecords()
{
    // The IDs are fixed so later cases can address record 501 directly. The counts add to 2 + 1.5
    // = 3.5, the total the captions expect, because the NULL count of 502 adds nothing.
    Db::execute(QStringLiteral("INSERT INTO 报销附件 (ID, 报销单明细ID, 附件类型, 金额, 附件数量, 票据编号, 签报号, "
                               "合同编号, 备注, 采购单编号, "
                               "采购清单ID) VALUES (501, 9001, '发票', 100, 2, 'FP1', 'QB1', NULL, '一', NULL, NULL),"
                               " (502, 9001, '收据', 20.5, NULL, NULL, NULL, NULL, NULL, 'CG-7', 77),"
                               " (503, 9001, '合同', 3, 1.5, NULL, NULL, 'HT-9', NULL, NULL, NULL)"));
}

// The message boxes shown (file dialogs left out).
QStringList messages()
{
    QStringList out;
    // Filters by kind, so the "Open" entries that file dialogs leave in the same log are not
    // counted as prompts.
    for (const auto& b : Dialogs::shown())
        if (b.kind == QLatin1String("MsgBox"))
            out << b.prompt;
    return out;
}

QString text(frm报销单附件* s, int i)
{
    // Reads box i through boxText, so a case need not know whether Text1[i] is a line edit or the
    // plain-text box at index 5.
    return s->boxText(i);
}

QStringList recordRows(qint64 line)
{
    // Gives each record of the line as one string in ID order. The expected strings join the
    // fields with '|', spell out NULL and leave an empty text empty, so a stored NULL and an empty
    // string can be told apart.
    return column(
        QStringLiteral("SELECT 附件类型, 金额, 附件数量, 票据编号, 签报号, 合同编号, 备注, CzyDH FROM 报销附件 "
                       "WHERE 报销单明细ID = %1 ORDER BY ID")
            .arg(line));
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    // Returns the path, so the result can be queued straight as a file dialog answer; an empty
    // string means the file could not be opened for writing.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}

QString writePicture(const QString& path, QSize size, QRgb colour)
{
    // A single fill colour gives a plain picture whose size alone drives the thumbnail scaling
    // checked in addingFilesAndViewing.
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    // The name says Jpg; the picture is read by its content.
    img.save(path, "PNG");
    return path;
}

} // namespace

// Each private slot is one case run by QtTest. The base class is constructed with
// Attachments::registerCommands.
class TestAttachmentScreen : public ScreenTestCase {
    Q_OBJECT

public:
    TestAttachmentScreen() : ScreenTestCase(Attachments::registerCommands)
    {
        // Stands in for the desktop opener: each request is appended to opened and reported as a
        // success, so nothing is launched and cases can check the target path.
        // unwritableViewingFolder swaps in an opener that answers false and later puts this one
        // back.
        Desktop::setRecorder([this](const Desktop::Request& r) {
            opened << r;
            return true;
        });
    }

private:
    // What the desktop was asked to open (each case that reads it starts
    // by emptying it).
    QList<Desktop::Request> opened;

private slots:

    void reviewPagesAndLocks()
    {
        addRecords();
        // Review mode keeps the records read-only: the amount and remark boxes are locked, save
        // and delete are hidden, the type box is disabled and the picture labels are hidden. The
        // caption counts three records and totals 2 + 1.5 = 3.5.
        auto* s = openAttachmentScreen(Line, false);
        QCOMPARE(s->activations(), 1);
        QVERIFY(static_cast<QLineEdit*>(s->Text1[0])->isReadOnly());
        QVERIFY(static_cast<QPlainTextEdit*>(s->Text1[5])->isReadOnly());
        QVERIFY(!s->Command3->isVisible() && !s->Command5->isVisible());
        QVERIFY(!s->Combo1->isEnabled());
        QVERIFY(!s->LabelButton[1]->isVisible() && !s->LabelButton[2]->isVisible() && !s->LabelButton[6]->isVisible());
        QCOMPARE(s->labCount->text(), QStringLiteral("第 1 份  共 3 份  票据张数合计：3.5"));
        QCOMPARE(text(s, 0), QStringLiteral("100.00"));
        QCOMPARE(s->Combo1->currentText(), QStringLiteral("发票"));

        click(s->Command1, Check::EnabledAndVisible, By::Click); // on record 1: record 1 again
        QCOMPARE(s->n, 1);
        // Record 2 carries 采购单编号 CG-7 and 采购清单ID 77, so the purchase-order panel Picture1 comes
        // up.
        click(s->Command2, Check::EnabledAndVisible, By::Click);
        // The purchase-order panel over the contract row.
        QVERIFY(s->Picture1->isVisible());
        saveShot(s, QStringLiteral("attachments-purchase-order"));
        QCOMPARE(text(s, 6), QStringLiteral("CG-7"));
        // Command8Tag keeps the list id 77 as text, while box 6 shows the order number.
        QCOMPARE(s->Command8Tag, QStringLiteral("77"));
        click(s->Command2, Check::EnabledAndVisible, By::Click);
        QVERIFY(!s->Picture1->isVisible());
        // Record 3 has a contract number and no purchase order, so the panel is hidden again and
        // Command6 is enabled.
        QVERIFY(s->Command6->isEnabled());
        QCOMPARE(text(s, 4), QStringLiteral("HT-9"));
        const QString last = s->labCount->text();
        click(s->Command2, Check::EnabledAndVisible, By::Click); // past the last record in review: it stays
        QCOMPARE(s->labCount->text(), last);
        QCOMPARE(text(s, 4), QStringLiteral("HT-9"));
        click(s->Command1, Check::EnabledAndVisible, By::Click);
        QCOMPARE(s->labCount->text(), QStringLiteral("第 2 份  共 3 份  票据张数合计：3.5"));
        // After paging back to record 2, either Command6 is disabled or the panel covers it; the
        // check accepts both.
        QVERIFY(!s->Command6->isEnabled() || s->Picture1->isVisible());
        // Paging in review mode raises no message box at all, not even the offer to save.
        QVERIFY(Dialogs::shown().empty());
    }

    // A stored count that is no number (only another program writes one)
    // leaves 票据张数合计 without a figure, as the voucher print refuses the
    // line: never the leading digits of the texts added up.
    void unreadableStoredCount_data()
    {
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("fourth");
        QTest::addColumn<QString>("total");
        // Each value is an SQL literal spliced into the insert. Quoted texts and a blob keep
        // SQLite from storing a number; 9e15 is stored as a real and gives the range message
        // instead of a total.
        QTest::newRow("texts") << "'12,3a'"
                               << "'\u30005'"
                               << "数量无法识别";
        // X'3132' is a BLOB literal, so the stored value has blob type rather than a numeric one.
        QTest::newRow("a BLOB") << "X'3132'"
                                << "5"
                                << "数量无法识别";
        QTest::newRow("past the range") << "9e15"
                                        << "5"
                                        << "数量超出范围";
        // With every stored count a number the total is 3 + 2 + 12 + 5.5 = 22.5.
        QTest::newRow("numbers") << "12"
                                 << "5.5"
                                 << "22.5";
    }
    void unreadableStoredCount()
    {
        QFETCH(QString, third);
        QFETCH(QString, fourth);
        QFETCH(QString, total);
        // Rows 511 and 512 hold the counts 3 and 2. arg(third, fourth) fills both markers in one
        // pass, so a value containing % is not scanned a second time.
        Db::execute(QStringLiteral("INSERT INTO 报销附件 (ID, 报销单明细ID, 附件类型, 金额, 附件数量) VALUES"
                                   " (511, 9001, '发票', 1, 3), (512, 9001, '发票', 1, 2), (513, 9001, '发票', 1, %1),"
                                   " (514, 9001, '发票', 1, %2)")
                        .arg(third, fourth));
        auto* s = openAttachmentScreen(Line, false);
        // Only the figure after 票据张数合计 changes from row to row; the prefix stays fixed.
        QCOMPARE(s->labCount->text(), QStringLiteral("第 1 份  共 4 份  票据张数合计：") + total);
    }

    void reviewWithoutRecords()
    {
        auto* s = openAttachmentScreen(Line, false);
        // With no records the caption adds a first line, joined by CR LF, that invites a new
        // entry.
        QCOMPARE(s->labCount->text(), QStringLiteral("您可以输入新的附件内容\r\n第 0 份  共 0 份  票据张数合计：0"));
        saveShot(s, QStringLiteral("attachments-review-empty"));
        // All seven boxes, index 0 to 6, are empty when nothing is stored.
        for (int i = 0; i < 7; ++i)
            QVERIFY(text(s, i).isEmpty());
        click(s->Command1, Check::EnabledAndVisible, By::Click);
        // Paging on an empty line keeps 0 of 0 but drops the first line of the caption.
        QCOMPARE(s->labCount->text(), QStringLiteral("第 0 份  共 0 份  票据张数合计：0"));
    }

    void insertStoresNullEmptyAndZero()
    {
        // This code is stored as CzyDH with each inserted record, the last field that recordRows
        // returns.
        Module1::LoginUserCode = QStringLiteral("E003");
        auto* s = openAttachmentScreen(Line, true);
        QVERIFY(s->Command3->isVisible());
        // A save with no amount is refused with 必须输入金额 and writes no row.
        click(s->Command3, Check::EnabledAndVisible, By::Click);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("必须输入金额")});
        QVERIFY(recordRows(Line).isEmpty());

        s->Combo1->setEditText(QStringLiteral("收据"));
        s->setBoxText(0, QStringLiteral("12.5"));
        // A blank-only 票据编号 is stored as an empty string rather than NULL. The untouched 签报号, 合同编号
        // and 备注 stay NULL, and the empty count is stored as 0.
        s->setBoxText(2, QStringLiteral("  "));
        Dialogs::clearShown();
        click(s->Command3, Check::EnabledAndVisible, By::Click);
        // The insert still succeeds; this message only asks for a picture to be added next.
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("请添加票据图片")});
        QCOMPARE(recordRows(Line), QStringList{QStringLiteral("收据|12.5|0||NULL|NULL|NULL|E003")});
        QCOMPARE(s->labCount->text(), QStringLiteral("第 1 份  共 1 份  票据张数合计：0"));
        QVERIFY(s->LabelButton[1]->isEnabled());
        // Row 1 of the grid mirrors the new record: column 9 holds the count 0 and column 16 a
        // positive number.
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 9), QStringLiteral("0"));
        QVERIFY(s->MSFlexGrid1->TextMatrix(1, 16).toLongLong() > 0);
        // updatedate is filled in on insert.
        QVERIFY(!column(QStringLiteral("SELECT updatedate FROM 报销附件 WHERE 报销单明细ID = 9001"))[0].isEmpty());

        // Update of the shown record: no message.
        s->setBoxText(5, QStringLiteral("补充说明"));
        s->setBoxText(1, QStringLiteral("3"));
        Dialogs::clearShown();
        // The record is now shown, so this save updates it in place instead of inserting a second
        // row.
        click(s->Command3, Check::EnabledAndVisible, By::Click);
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(recordRows(Line), QStringList{QStringLiteral("收据|12.5|3||NULL|NULL|补充说明|E003")});
        // The count 3 replaces 0 both in the row and in the caption total.
        QCOMPARE(s->labCount->text(), QStringLiteral("第 1 份  共 1 份  票据张数合计：3"));
    }

    // The count goes as a number: a box without a digit stores 0 like an
    // empty one (the server could not convert ".").
    void countStoredAsNumber_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        // Each expected text is SQLite's typeof followed by the value: '' and '.' give integer 0,
        // '4.' gives integer 4, and only a real fraction stays real.
        QTest::newRow("empty") << ""
                               << "integer 0";
        QTest::newRow("point only") << "."
                                    << "integer 0";
        QTest::newRow("whole") << "12"
                               << "integer 12";
        QTest::newRow("fraction") << "3.5"
                                  << "real 3.5";
        QTest::newRow("trailing point") << "4."
                                        << "integer 4";
    }
    void countStoredAsNumber()
    {
        QFETCH(QString, box);
        auto* s = openAttachmentScreen(Line, true);
        // A valid amount lets the save pass its amount check, so only the count varies between
        // rows.
        s->setBoxText(0, QStringLiteral("12.5"));
        s->setBoxText(1, box);
        click(s->Command3, Check::EnabledAndVisible, By::Click);
        // value(0) gives an empty string if no row was inserted, so a failed insert fails the
        // comparison instead of indexing past the end.
        QTEST(column(QStringLiteral("SELECT typeof(附件数量) || ' ' || 附件数量 FROM 报销附件 WHERE 报销单明细ID = %1")
                         .arg(Line))
                  .value(0),
              "stored");
    }

    void offerToSave_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("nAfter");
        QTest::addColumn<QString>("stored");
        // Each row edits record 1 (stored 100 and 2) and then pages with Command2. Yes saves 80|4
        // and moves to record 2, no moves on without saving, and a failing check shows its message
        // and keeps n at 1.
        QTest::newRow("yes saves and pages") << "80"
                                             << "4" << vbYes << "" << 2 << "80|4";
        QTest::newRow("no pages without saving") << "80"
                                                 << "4" << vbNo << "" << 2 << "100|2";
        QTest::newRow("no amount stops") << "0"
                                         << "4" << vbYes << "必须输入金额" << 1 << "100|2";
        QTest::newRow("no count stops") << "80"
                                        << "" << vbYes << "必须输入票据张数" << 1 << "100|2";
    }
    void offerToSave()
    {
        QFETCH(QString, amount);
        QFETCH(QString, count);
        QFETCH(int, answer);
        QFETCH(QString, message);
        addRecords();
        auto* s = openAttachmentScreen(Line, true);
        s->setBoxText(0, amount);
        s->setBoxText(1, count);
        // The answer must be queued before the click, because the offer asks during the click. The
        // prompts expected start with the offer and add the check's message when one is given.
        Dialogs::queueAnswer(answer);
        click(s->Command2, Check::EnabledAndVisible, By::Click);
        QStringList prompts{QStringLiteral("是否要保存修改后的数据？")};
        if (!message.isEmpty())
            prompts << message;
        QCOMPARE(Dialogs::shownPrompts(), prompts);
        QTEST(s->n, "nAfter");
        // Record 501 is read directly to see whether the edit reached the table.
        QTEST(column(QStringLiteral("SELECT 金额, 附件数量 FROM 报销附件 WHERE ID = 501"))[0], "stored");
    }

    void deleting()
    {
        addRecords();
        auto* s = openAttachmentScreen(Line, true);
        click(s->Command2, Check::EnabledAndVisible, By::Click); // record 2
        Dialogs::queueAnswer(vbYes);
        click(s->Command5, Check::EnabledAndVisible, By::Click);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("是否要删除当前的附件？")});
        // Deleting record 2 leaves 501 and 503. The total is still 2 + 1.5 = 3.5 because 502 had
        // no count, and the screen goes to position 1.
        QCOMPARE(s->labCount->text(), QStringLiteral("第 1 份  共 2 份  票据张数合计：3.5"));
        QCOMPARE(column(QStringLiteral("SELECT ID FROM 报销附件 WHERE 报销单明细ID = 9001 ORDER BY ID")),
                 (QStringList{QStringLiteral("501"), QStringLiteral("503")}));
        // Record 1 deleted: the one that moved up is shown.
        Dialogs::queueAnswer(vbYes);
        click(s->Command5, Check::EnabledAndVisible, By::Click);
        // Only 503 remains, so the total falls to its count of 1.5.
        QCOMPARE(s->labCount->text(), QStringLiteral("第 1 份  共 1 份  票据张数合计：1.5"));
        QCOMPARE(text(s, 4), QStringLiteral("HT-9"));
        // The only record: the new-record state, and a save inserts again.
        Dialogs::queueAnswer(vbYes);
        click(s->Command5, Check::EnabledAndVisible, By::Click);
        // When the last record is deleted the caption is only the new-record line, without any
        // counts.
        QCOMPARE(s->labCount->text(), QStringLiteral("您可以输入新的附件内容"));
        QVERIFY(recordRows(Line).isEmpty());
        s->setBoxText(0, QStringLiteral("5"));
        // vbOK answers the 请添加票据图片 note that follows an insert.
        Dialogs::queueAnswer(vbOK);
        click(s->Command3, Check::EnabledAndVisible, By::Click);
        QCOMPARE(recordRows(Line).size(), 1);
        // On the new-record position a delete asks and deletes nothing.
        click(s->Command2, Check::EnabledAndVisible, By::Click);
        // n is 2 here: on a line of one record, position 2 is the new-record position.
        QCOMPARE(s->n, 2);
        Dialogs::clearShown();
        Dialogs::queueAnswer(vbYes);
        click(s->Command5, Check::EnabledAndVisible, By::Click);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("是否要删除当前的附件？")});
        // Still one record: the prompt is shown and the yes answer deletes nothing at this
        // position.
        QCOMPARE(recordRows(Line).size(), 1);
    }

    void keysInTheBoxes()
    {
        auto* s = openAttachmentScreen(Line, true);
        // The screen must be shown and active for key events to reach its boxes and for
        // focusWidget to report where focus went.
        s->show();
        QApplication::setActiveWindow(s);
        s->Text1[0]->setFocus();
        QTest::keyClicks(s->Text1[0], QStringLiteral("12.5"));
        QCOMPARE(text(s, 0), QStringLiteral("12.5"));
        QTest::keyClick(s->Text1[0], Qt::Key_Period);
        // The second point was discarded and moved on to 文件号; leaving
        // the amount formatted it.
        QCOMPARE(QApplication::focusWidget(), s->Text1[3]);
        QCOMPARE(text(s, 0), QStringLiteral("12.50"));
        s->Text1[1]->setFocus();
        // A letter in the count box is dropped and focus moves on to box 2.
        QTest::keyClick(s->Text1[1], Qt::Key_A);
        QCOMPARE(text(s, 1), QString());
        QCOMPARE(QApplication::focusWidget(), s->Text1[2]);
        // Return in box 2 moves to box 5 and skips boxes 3 and 4.
        QTest::keyClick(s->Text1[2], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->Text1[5]);
    }

    // Enter on the button with the focus presses it (下一份 offers to save
    // the changed record); in a box Enter only moves on, as above.
    void enterPressesTheFocusedButton()
    {
        addRecords();
        auto* s = openAttachmentScreen(Line, true);
        s->show();
        QApplication::setActiveWindow(s);
        s->setBoxText(0, QStringLiteral("80"));
        s->Text1[2]->setFocus();
        // Return in a box moves focus without offering to save, even with the amount changed and
        // unsaved.
        QTest::keyClick(s->Text1[2], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->Text1[5]);
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(s->n, 1);

        s->Command2->setFocus();
        Dialogs::queueAnswer(vbNo);
        // With the button focused, Return acts as a click: the offer appears and vbNo pages to
        // record 2 without saving.
        QTest::keyClick(s->Command2, Qt::Key_Return);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("是否要保存修改后的数据？")});
        QCOMPARE(s->n, 2);
    }

    // A paste into the amount or count box keeps only what typing may
    // enter; other boxes take it as it is.
    void pasteIntoTheBoxes()
    {
        auto* s = openAttachmentScreen(Line, true);
        s->show();
        QApplication::setActiveWindow(s);
        auto* amount = static_cast<QLineEdit*>(s->Text1[0]);
        amount->setFocus();
        // Only digits and the first point are kept. The currency sign, the comma, 元 and the second
        // point are dropped, giving 1234.56 with the cursor after its seven characters.
        QApplication::clipboard()->setText(QStringLiteral("￥1,234.5元.6"));
        QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text(s, 0), QStringLiteral("1234.56"));
        QCOMPARE(amount->cursorPosition(), 7);
        auto* count = static_cast<QLineEdit*>(s->Text1[1]);
        count->setFocus();
        count->setText(QStringLiteral("12"));
        // Pasting " 3张" at position 1 of "12" inserts only the 3, giving 132 with the cursor just
        // after the inserted digit, at 2.
        count->setCursorPosition(1);
        QApplication::clipboard()->setText(QStringLiteral(" 3张"));
        QTest::keyClick(count, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text(s, 1), QStringLiteral("132"));
        QCOMPARE(count->cursorPosition(), 2);
        auto* billNo = static_cast<QLineEdit*>(s->Text1[2]);
        billNo->setFocus();
        // The clipboard still holds " 3张"; box 2 takes it whole, leading space included.
        QTest::keyClick(billNo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text(s, 2), QStringLiteral(" 3张"));
    }

    // Both lines of the status caption stand clear of the type box, and the
    // contract label is never partly covered by the purchase-order panel.
    void captionAndContractRowStandClear()
    {
        addRecords();
        auto* s = openAttachmentScreen(Line, false);
        s->show();
        const QFontMetrics fm(s->labCount->font());
        // Two lines need at least twice the font's line spacing in height.
        QVERIFY(s->labCount->height() >= 2 * fm.lineSpacing());
        QVERIFY(!s->labCount->geometry().intersects(s->Combo1->geometry()));
        QVERIFY(!s->Label1[12]->geometry().intersects(s->Combo1->geometry()));
        click(s->Command2, Check::EnabledAndVisible, By::Click); // record 2 has a purchase order
        QVERIFY(s->Picture1->isVisible());
        const QRect label = s->Label1[10]->geometry();
        // While the panel is up, Label1[10] lies wholly inside Picture1.
        QVERIFY(s->Picture1->geometry().contains(label));
        click(s->Command2, Check::EnabledAndVisible, By::Click);
        QVERIFY(!s->Picture1->isVisible());
        // On record 3 the panel is hidden and the label shows again.
        QVERIFY(s->Label1[10]->isVisible());
    }

    void updateOfARecordDeletedMeanwhile()
    {
        addRecords();
        auto* s = openAttachmentScreen(Line, true);
        // Another client deletes the record.
        Db::DbConnection other;
        // A second connection on the fixture's database file, opened and closed around the one
        // delete.
        other.target.kind = Db::Target::SqliteFile;
        other.target.sqlitePath = f->dbPath();
        other.Open();
        Db::Query(other, QStringLiteral("DELETE FROM 报销附件 WHERE ID = 501")).exec();
        other.Close();
        s->setBoxText(5, QStringLiteral("改过"));
        click(s->Command3, Check::EnabledAndVisible, By::Click);
        // The update finds no row for 501 and says so under the title 提示; it does not insert the
        // record again, so two records remain.
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("当前附件已被删除，修改未保存")});
        QCOMPARE(Dialogs::shown().back().title, QStringLiteral("提示"));
        QCOMPARE(recordRows(Line).size(), 2);
        // The edit is still there, unsaved.
        QCOMPARE(text(s, 5), QStringLiteral("改过"));
        // The edit still counts as unsaved, so paging offers to save again.
        Dialogs::queueAnswer(vbNo);
        click(s->Command2, Check::EnabledAndVisible, By::Click);
        QCOMPARE(Dialogs::shownPrompts().last(), QStringLiteral("是否要保存修改后的数据？"));
    }

    void addingFilesAndViewing()
    {
        // The recorder lives across cases, so opened is emptied before it is read here.
        opened.clear();
        addRecords();
        auto* s = openAttachmentScreen(Line, true);
        QCOMPARE(s->MSFlexGrid3->Cols(), 0);
        // The names are written in mixed case on purpose. The rows below keep the suffix Xlsx for
        // the document and Jpg for the .JPG picture, and only the picture gets a J图标 icon.
        const QString doc = writeFile(f->dir() + QStringLiteral("/报价.Xlsx"), "PK xlsx bytes");
        const QString pic = writePicture(f->dir() + QStringLiteral("/发票.JPG"), QSize(1600, 1200), qRgb(0, 128, 0));

        Dialogs::queueText(doc);
        QTest::mouseClick(s->LabelButton[6], Qt::LeftButton);
        QCOMPARE(messages(), QStringList{QStringLiteral("票据图片上传完成")});
        Dialogs::queueText(pic);
        // LabelButton[1] adds a picture and LabelButton[6] a document; each uses the file name
        // queued just before it.
        QTest::mouseClick(s->LabelButton[1], Qt::LeftButton);
        Dialogs::queueText(doc);
        QTest::mouseClick(s->LabelButton[6], Qt::LeftButton);
        QCOMPARE(
            column(
                QStringLiteral("SELECT 附件ID, 后缀, J图标 IS NULL FROM 报销附件图片 WHERE 附件ID = 501 ORDER BY ID")),
            (QStringList{QStringLiteral("501|Xlsx|1"), QStringLiteral("501|Jpg|0"), QStringLiteral("501|Xlsx|1")}));
        // The filters take either letter case.
        QCOMPARE(Dialogs::shown()[0].kind, QStringLiteral("Open"));
        // Entry 0 is the first document dialog, entry 1 its completion message and entry 2 the
        // picture dialog.
        QVERIFY(Dialogs::shown()[0].prompt.contains(QStringLiteral("*.xlsx")));
        QVERIFY(Dialogs::shown()[2].prompt.contains(QStringLiteral("*.jpg")));
        QVERIFY(Dialogs::shown()[2].prompt.contains(QStringLiteral("*.JPG")));

        QCOMPARE(s->MSFlexGrid3->Cols(), 3);
        // A document cell shows a fixed 50 x 51 image, unlike the scaled picture in column 1.
        QCOMPARE(s->MSFlexGrid3->CellImage(0, 0).size(), QSize(50, 51));
        const QImage icon = s->MSFlexGrid3->CellImage(0, 1);
        QCOMPARE(icon.size(), QSize(57, 56)); // work picture 800 x 768, factor 14
        // ColData holds each thumbnail's stored id. Non-zero ids are needed to check the order
        // after a delete.
        const qint64 ids[3] = {s->MSFlexGrid3->ColData(0), s->MSFlexGrid3->ColData(1), s->MSFlexGrid3->ColData(2)};
        QTEST_ASSERT(ids[0] && ids[1] && ids[2]);
        saveShot(s, QStringLiteral("attachments-edit-thumbnails"));

        // Double-click on the document: its viewing copy, opened.
        s->MSFlexGrid3->setCol(0);
        s->MSFlexGrid3_DblClick();
        // The viewing copy is 附件 with the stored suffix, in MyPictureFile under the program
        // folder. Its bytes must equal those of the added file.
        const QString copy = Platform::programFile(QStringLiteral("MyPictureFile/附件.Xlsx"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QDir::cleanPath(opened[0].target), QDir::cleanPath(copy));
        QFile c(copy);
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), QByteArray("PK xlsx bytes"));

        // Deleting the middle thumbnail keeps the others in their order.
        QVERIFY(!s->LabelButton[2]->isEnabled());
        // A single click picks the thumbnail and enables LabelButton[2] without opening anything.
        clickGridCell(s->MSFlexGrid3, 0, 1);
        QVERIFY(s->LabelButton[2]->isEnabled());
        QCOMPARE(opened.size(), 1);
        saveShot(s, QStringLiteral("attachments-thumbnail-chosen"));
        Dialogs::clearShown();
        Dialogs::queueAnswer(vbYes);
        QTest::mouseClick(s->LabelButton[2], Qt::LeftButton);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("确定要删除选定的图片？")});
        QCOMPARE(s->MSFlexGrid3->Cols(), 2);
        QCOMPARE(s->MSFlexGrid3->ColData(0), ids[0]);
        QCOMPARE(s->MSFlexGrid3->ColData(1), ids[2]);
        // The third thumbnail, a document, has moved to column 1 and still shows the 50 x 51
        // image.
        QCOMPARE(s->MSFlexGrid3->CellImage(0, 1).size(), QSize(50, 51));
        QVERIFY(!s->LabelButton[2]->isEnabled());
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM 报销附件图片 WHERE 附件ID = 501")),
                 QStringList{QStringLiteral("2")});
        // A disabled label ignores clicks.
        QTest::mouseClick(s->LabelButton[2], Qt::LeftButton);
        // The prompt count stays at 1: the click on the disabled label raised no new prompt.
        QCOMPARE(Dialogs::shownPrompts().size(), 1);

        // By keys: the first arrow picks a thumbnail for 删除附件 without
        // opening it; Enter opens it as a double click does.
        s->MSFlexGrid3->setFocus();
        // Home picks column 0 and enables the delete label, still without a desktop request.
        gridKey(s->MSFlexGrid3, Qt::Key_Home);
        QVERIFY(s->LabelButton[2]->isEnabled());
        QCOMPARE(opened.size(), 1);
        gridKey(s->MSFlexGrid3, Qt::Key_Right);
        // Right moves to column 1, which now holds the remaining document, and Return opens the
        // same viewing copy path again.
        gridKey(s->MSFlexGrid3, Qt::Key_Return);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(QDir::cleanPath(opened[1].target), QDir::cleanPath(copy));
        // Space on the picture buttons does what a click does: 删除附件 asks.
        Dialogs::clearShown();
        Dialogs::queueAnswer(vbNo);
        s->LabelButton[2]->setFocus();
        QTest::keyClick(s->LabelButton[2], Qt::Key_Space);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("确定要删除选定的图片？")});
        // The vbNo answer keeps both thumbnails.
        QCOMPARE(s->MSFlexGrid3->Cols(), 2);

        // Record 2 has none: an empty strip ignores clicks and keys.
        click(s->Command2, Check::EnabledAndVisible, By::Click);
        QCOMPARE(s->MSFlexGrid3->Cols(), 0);
        // The click, double click and keys on the empty strip leave the delete label disabled and
        // add no desktop request.
        QTest::mouseClick(s->MSFlexGrid3, Qt::LeftButton, {}, QPoint(10, 10));
        s->MSFlexGrid3_DblClick();
        gridKey(s->MSFlexGrid3, Qt::Key_Right);
        gridKey(s->MSFlexGrid3, Qt::Key_Return);
        QVERIFY(!s->LabelButton[2]->isEnabled());
        QCOMPARE(opened.size(), 2);
    }

    void storedLowercaseJpgIsADocument()
    {
        opened.clear();
        addRecords();
        // Bytes that are no picture, stored with the suffix 'jpg' in lower case and no J图标.
        Db::execute(QStringLiteral("INSERT INTO 报销附件图片 (附件ID, J图片, 后缀) VALUES (501, ?, 'jpg')"),
                    QVariant(QByteArray("bytes")));
        auto* s = openAttachmentScreen(Line, false);
        QCOMPARE(s->MSFlexGrid3->Cols(), 1);
        // A lowercase 'jpg' gets the 50 x 51 document image, not a scaled thumbnail.
        QCOMPARE(s->MSFlexGrid3->CellImage(0, 0).size(), QSize(50, 51));
        s->MSFlexGrid3->setCol(0);
        s->MSFlexGrid3_DblClick();
        // value(0) gives an empty request if nothing was opened, so the name check fails instead
        // of indexing past the end.
        QCOMPARE(QFileInfo(opened.value(0).target).fileName(), QStringLiteral("附件.jpg"));
    }

    void addingNeedsAStoredRecord()
    {
        Db::execute(QStringLiteral("INSERT INTO 报销附件 (ID, 报销单明细ID, 附件类型, 金额, 附件数量) VALUES "
                                   "(601, 9001, '发票', 1, 1), (602, 9001, '发票', 2, 1)"));
        auto* s = openAttachmentScreen(Line, true);
        click(s->Command2, Check::EnabledAndVisible, By::Click);
        click(s->Command2, Check::EnabledAndVisible, By::Click); // the new-record position after record 2 of 2
        QCOMPARE(s->labCount->text(), QStringLiteral("您可以输入新的附件内容"));
        Dialogs::queueText(writeFile(f->dir() + QStringLiteral("/a.pdf"), "%PDF"));
        QTest::mouseClick(s->LabelButton[6], Qt::LeftButton);
        // The add is refused with this message, and nothing is stored for either record.
        QCOMPARE(messages(), QStringList{QStringLiteral("添加附件失败：请先保存附件信息")});
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM 报销附件图片 WHERE 附件ID IN (601, 602)")),
                 QStringList{QStringLiteral("0")});
        saveShot(s, QStringLiteral("attachments-edit-new-record"));
    }

    // The program's viewing folder cannot be written: the copy goes to the
    // settings' output folder; with no folder writable the write says why.
    void unwritableViewingFolder()
    {
        opened.clear();
        addRecords();
        Db::execute(QStringLiteral("INSERT INTO 报销附件图片 (附件ID, J图片, 后缀) VALUES (501, ?, 'pdf')"),
                    QVariant(QByteArray("%PDF")));
        // A file where the folder should be.
        writeFile(Platform::programFile(QStringLiteral("MyPictureFile")), "x");
        // The output folder 'out' is relative; the copy lands under the fixture directory, in
        // out/MyPictureFile.
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("out")}});
        auto* s = openAttachmentScreen(Line, false);
        s->MSFlexGrid3->setCol(0);
        s->MSFlexGrid3_DblClick();
        const QString copy = f->dir() + QStringLiteral("/out/MyPictureFile/附件.pdf");
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].target, copy);
        QVERIFY(QFile::exists(copy));
        // The fallback is silent: no message is shown.
        QVERIFY(Dialogs::shownPrompts().isEmpty());

        // The desktop has no program for it: where it was saved.
        Desktop::setRecorder([](const Desktop::Request&) { return false; });
        s->MSFlexGrid3_DblClick();
        // The text names the saved path, built by Desktop::savedButNotOpenedText from the same
        // copy path.
        QCOMPARE(Dialogs::shownPrompts(), QStringList{Desktop::savedButNotOpenedText(copy)});

        // Nowhere to write: nothing opened, the reason said.
        Desktop::setRecorder([this](const Desktop::Request& r) {
            opened << r;
            return true;
        });
        opened.clear();
        Dialogs::clearShown();
        // The output folder now lies inside the file that blocks MyPictureFile, and HOME points at
        // that file for the one double click. It is restored at once, so later cases see the old
        // value.
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("MyPictureFile/out")}});
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", Platform::programFile(QStringLiteral("MyPictureFile")).toUtf8());
        s->MSFlexGrid3_DblClick();
        qputenv("HOME", home);
        // The message starts with 无法写入文件：; the rest of it is not fixed by the test.
        QVERIFY(Dialogs::shownPrompts().value(0).startsWith(QStringLiteral("无法写入文件：")));
        QVERIFY(opened.isEmpty());
    }

    void allocationView()
    {
        opened.clear();
        // Two attachment rows, bound in order to the two positional blobs. The first name climbs
        // out of its folder with "../".
        Db::execute(QStringLiteral("INSERT INTO 分摊单表附件 (id, 报销单ID, 附件类型, 附件文件名, 附件) VALUES "
                                   "(71, 41, '合同', '../../合同.pdf', ?), (72, 41, '清单', '清单.xlsx', ?)"),
                    QVariant(QByteArray("%PDF-A")), QVariant(QByteArray("PK")));
        Shell::AllocationAttachments view;
        view.hasLines = true;
        view.description = QStringLiteral("绿化养护费按面积分摊");
        view.quantityHeading = QStringLiteral("分摊比例");
        view.lines = {{QStringLiteral("D0201 一部"), QStringLiteral("40%"), QStringLiteral("400.00")},
                      {QStringLiteral("D0202 二部"), QStringLiteral("60%"), QStringLiteral("600.00")}};
        view.files = {{71, QStringLiteral("合同"), QStringLiteral("../../合同.pdf"), QStringLiteral("2024-05-01"),
                       QStringLiteral("王芳")},
                      {72, QStringLiteral("清单"), QStringLiteral("清单.xlsx"), QStringLiteral("2024-05-02"),
                       QStringLiteral("王芳")}};
        // The screen is loaded before showAllocation, so both grids hold only their header rows.
        auto* s = Screens::load<frm报销单附件>();
        // Header-only grids ignore clicks and keys.
        s->MSFlexGrid4_DblClick();
        // On header-only grids Down and Return must not open anything.
        for (FlexGrid* g : {s->MSFlexGrid2, s->MSFlexGrid4}) {
            gridKey(g, Qt::Key_Down);
            gridKey(g, Qt::Key_Return);
        }
        QVERIFY(opened.isEmpty());
        s->showAllocation(view);
        Screens::showModeless(s);
        // The allocation frame replaces the records frame.
        QVERIFY(s->Frame2->isVisible() && !s->Frame1->isVisible());
        QCOMPARE(s->Text2->toPlainText(), view.description);
        QCOMPARE(s->MSFlexGrid2->TextMatrix(0, 2), QStringLiteral("分摊比例"));
        // Column 0 of a line row is its running number, so row 2 shows 2.
        QCOMPARE(s->MSFlexGrid2->TextMatrix(2, 0), QStringLiteral("2"));
        QCOMPARE(s->MSFlexGrid4->TextMatrix(1, 5), QStringLiteral("查看"));
        // Column 5 holds the 查看 text, and column 6 is kept at width 0.
        QCOMPARE(s->MSFlexGrid4->ColWidth(6), 0);
        QCOMPARE(s->MSFlexGrid4->FixedAlignment(2), int(flexAlignCenterCenter));
        // The records side behind ran in edit mode on no record.
        QCOMPARE(s->recordCount(), 0);
        saveShot(s, QStringLiteral("attachments-allocation"));

        // Another cell only chooses the row, by the mouse or the keys.
        clickGridCell(s->MSFlexGrid4, 2, 2);
        QVERIFY(opened.isEmpty());
        // chosenRow follows the click to row 2 and the Up key back to row 1.
        QCOMPARE(s->MSFlexGrid4->chosenRow(), 2);
        gridKey(s->MSFlexGrid4, Qt::Key_Up);
        QCOMPARE(s->MSFlexGrid4->chosenRow(), 1);
        QVERIFY(opened.isEmpty());
        // "查看" opens: the stored name stays inside 附件.
        clickGridCell(s->MSFlexGrid4, 1, 5);
        QCOMPARE(opened.size(), 1);
        const QString written = Platform::programFile(QStringLiteral("附件/合同.pdf"));
        // Both sides go through cleanPath, so separators and ./ steps do not affect the
        // comparison.
        QCOMPARE(QDir::cleanPath(opened[0].target), QDir::cleanPath(written));
        // A double click, Enter on any cell, and Enter or Space on 查看 open
        // the row's file.
        const struct {
            int row, col;
            int key; // 0: a double click
            const char* file;
        } opens[] = {{2, 2, 0, "清单.xlsx"},
                     {1, 2, Qt::Key_Return, "合同.pdf"},
                     {2, 5, Qt::Key_Return, "清单.xlsx"},
                     {1, 5, Qt::Key_Space, "合同.pdf"}};
        for (const auto& o : opens) {
            const qsizetype before = opened.size();
            if (o.key == 0) {
                FlexGrid* g = s->MSFlexGrid4;
                clickGridCell(g, o.row, o.col);
                // The point is the centre of the chosen cell. Cell geometry comes in units 15
                // times the widget pixel, hence the division.
                QTest::mouseDClick(
                    g, Qt::LeftButton, {},
                    QPoint((g->CellLeft() + g->CellWidth() / 2) / 15, (g->CellTop() + g->CellHeight() / 2) / 15));
            } else {
                s->MSFlexGrid4->setRow(o.row);
                s->MSFlexGrid4->setCol(o.col);
                gridKey(s->MSFlexGrid4, o.key);
            }
            QCOMPARE(opened.size(), before + 1);
            // Every way opens the row's own file: row 1 the contract, row 2 the list.
            QCOMPARE(QFileInfo(opened.last().target).fileName(), QString::fromUtf8(o.file));
        }

        // An allocation line is chosen whole.
        clickGridCell(s->MSFlexGrid2, 1, 2);
        // A click on one cell picks the whole line because the grid selects by row.
        QCOMPARE(s->MSFlexGrid2->SelectionMode(), flexSelectionByRow);

        click(s->Command7, Check::EnabledAndVisible, By::Click);
        // Command7 closes the screen, and no instance of it is left.
        QVERIFY(!Screens::existing<frm报销单附件>());
    }

    void allocationWithoutLinesKeepsTheGrid()
    {
        // A default view has no lines, no files and no description, so both grids keep only their
        // header row.
        Shell::AllocationAttachments view;
        auto* s = Screens::load<frm报销单附件>();
        s->showAllocation(view);
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
        QCOMPARE(s->MSFlexGrid4->Rows(), 1);
        QVERIFY(s->Text2->toPlainText().isEmpty());
    }

    void handOffsOpenAndUnload()
    {
        // The demo line with three records, the first with two pictures and
        // a PDF.
        QString seenTag, seenLine, seenCaption;
        int thumbnails = 0;
        // openLineAttachments does not return until the screen closes, so the checks run from a
        // zero-delay timer inside its event loop and end it with Command4.
        QTimer::singleShot(0, [&] {
            auto* s = Screens::existing<frm报销单附件>();
            seenTag = s->Tag;
            seenLine = s->Command1Tag;
            seenCaption = s->labCount->text();
            thumbnails = s->MSFlexGrid3->Cols();
            saveShot(s, QStringLiteral("attachments-review"));
            s->Command4->click();
        });
        QVERIFY(Shell::openLineAttachments(9106, 905));
        QCOMPARE(seenTag, QStringLiteral("审核"));
        QCOMPARE(seenLine, QStringLiteral("9106"));
        QCOMPARE(seenCaption, QStringLiteral("第 1 份  共 3 份  票据张数合计：3.5"));
        // Three thumbnails: the two pictures and the PDF of the first record.
        QCOMPARE(thumbnails, 3);
        QVERIFY(!Screens::existing<frm报销单附件>());

        // The close box unloads too; the next opening starts afresh.
        bool frameShown = false;
        QTimer::singleShot(0, [&] {
            auto* s = Screens::existing<frm报销单附件>();
            frameShown = s->Frame2->isVisible();
            s->close();
        });
        // Even a default allocation view opens the screen with Frame2 shown. Closing the window
        // unloads it just as Command4 does.
        QVERIFY(Shell::openAllocationAttachments(Shell::AllocationAttachments{}));
        QVERIFY(frameShown);
        QVERIFY(!Screens::existing<frm报销单附件>());
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the class uses Q_OBJECT inside this .cpp.
QTEST_MAIN(TestAttachmentScreen)
#include "tst_attachment_screen.moc"
