// The write-off screen driven as a user does through the menu command:
// lists, ticks and totals by clicks, the mouse and the keys, the department
// drop-down, the number proposal, the confirmation and the write-off sheet.
// With KARSODEL_SCREENSHOTS naming a folder, the screen is also saved there
// as a PNG picture.

#include "GridRows.h"
#include "LongValues.h"
#include "PrintCheck.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "WriteOffFixture.h"
#include "bills/writeoff/BillWriteOff.h"
#include "bills/writeoff/Ticks.h"
#include "bills/writeoff/WriteOffScreen.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/db/Money.h"
#include "platform/draw/Fit.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;
using WriteOffFixture::addBook;
using WriteOffFixture::ticks;

namespace {

QStringList comboTexts(QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

QStringList treeTexts(QTreeWidget* tree)
{
    QStringList t;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        t << tree->topLevelItem(i)->text(0);
    return t;
}

double w(double size, const QString& text)
{
    return Draw::textWidthTwips({QStringLiteral("宋体"), size, false}, text);
}

Draw::Op only(const Draw::Recorder::Sheet& page, const QString& text)
{
    const auto ops = Draw::Recorder::textOps(page, text);
    if (ops.size() != 1) {
        qWarning() << "text" << text << "drawn" << ops.size() << "times";
        return Draw::Op{};
    }
    return ops[0];
}

QList<double> xs(const Draw::Recorder::Sheet& page)
{
    QList<double> out;
    for (const auto& op : page.ops)
        out << op.x1;
    return out;
}

} // namespace

class TestWriteOffScreen : public ScreenTestCase {
    Q_OBJECT

public:
    TestWriteOffScreen() : ScreenTestCase(BillWriteOff::registerCommands) {}

private:
    frm票据核销* open(const QString& post = QStringLiteral("P1"))
    {
        Module1::LoginPostCode = post;
        Module1::LoginUserCode = QStringLiteral("U1");
        Module1::LoginUserName = QStringLiteral("核销员");
        Shell::runCommand(QStringLiteral("票据核销"));
        return Screens::existing<frm票据核销>();
    }

    static void chooseGroup(frm票据核销* s, const QString& name)
    {
        const int i = s->Combo3->findText(name);
        QVERIFY(i >= 0);
        s->Combo3->setCurrentIndex(i);
        emit s->Combo3->activated(i);
    }

    static void chooseDept(frm票据核销* s, const QString& code)
    {
        for (int i = 0; i < s->TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* n = s->TreeView1->topLevelItem(i);
            if (n->text(0).section(' ', 0, 0) == code) {
                s->TreeView1->setCurrentItem(n);
                s->TreeView1_DblClick();
                return;
            }
        }
        QFAIL(qPrintable("no department " + code));
    }

    // G1's department D1 with every book listed.
    frm票据核销* openD1()
    {
        auto* s = open();
        chooseGroup(s, "G1");
        s->Check4->setChecked(false);
        chooseDept(s, "D1");
        return s;
    }

    static void clickCell(frm票据核销* s, int row, int col = 2)
    {
        TestSupport::clickGridCell(s->MSFlexGrid1, row, col);
    }

    // A click with `modifiers` held on a book's cell, the row current now
    // staying current until the press.
    static void clickWith(FlexGrid* g, int row, int col, Qt::KeyboardModifiers modifiers)
    {
        const int current = g->Row();
        g->setRow(row);
        g->setCol(col);
        const QPoint at((g->CellLeft() + g->CellWidth() / 2) / 15, (g->CellTop() + g->CellHeight() / 2) / 15);
        g->setRow(current);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), QPointF(g->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
            QCoreApplication::sendEvent(g, &e);
        }
    }

    static QStringList boxes(frm票据核销* s)
    {
        return {s->Text1->text(), s->Text2->text(), s->Text3->text(), s->Text4->text(),
                s->Text5->text(), s->Text6->text(), s->Text7->text()};
    }

    // The screen on the display, active, so the mouse and keys reach it.
    static void showOnScreen(QWidget* s)
    {
        s->resize(1400, 700);
        s->show();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
    }

    static void confirm(frm票据核销* s)
    {
        Dialogs::queueAnswer(vbOK);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("票据核销处理完成！"));
    }

private slots:
    void lists()
    {
        WriteOffFixture::base(*f);
        addBook(*f, {"A", "wwpVvuo"});
        addBook(*f, {"F", "wvo"});
        addBook(*f, {"E", "ww", "D2"});
        auto* s = open();
        QCOMPARE(s->Combo3->currentIndex(), -1);
        QCOMPARE(comboTexts(s->Combo3), QStringList{"G1"});
        chooseGroup(s, "G1");
        QCOMPARE(comboTexts(s->Combo1), (QStringList{"全部", "二号票", "收据", "十号票", "收据"}));
        QCOMPARE(treeTexts(s->TreeView1.get()), (QStringList{"D2 二部", "D1 一部"}));
        QCOMPARE(s->管理人ID, 11);
        chooseDept(s, "D1");
        QCOMPARE(s->Text10->text(), QStringLiteral("D1 一部"));
        QCOMPARE(gridRows(s->MSFlexGrid1, firstColumns(15)),
                 QStringList{"1||F|收据|2024/01/02|0001|0003|3|2|1|0|3.00|0|0.00|1"});
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 15), QStringLiteral("…"));
        QVERIFY(s->MSFlexGrid1->TextMatrix(1, 16).toLongLong() > 0);
        QCOMPARE(s->MSFlexGrid1->ColWidth(16), 0);
        QCOMPARE(s->MSFlexGrid1->FixedCols(), 4);
        // 已使用完 off refills for the selected department.
        s->Check4->click();
        QCOMPARE(s->MSFlexGrid1->Rows(), 3);
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 10), QStringLiteral("1"));
        QCOMPARE(s->MSFlexGrid1->CellBackColor(1, 10), QColor(43, 141, 201));
        QCOMPARE(s->MSFlexGrid1->CellForeColor(1, 10), QColor(Qt::white));
        QVERIFY(!s->MSFlexGrid1->CellBackColor(2, 10).isValid());
        // Columns widen to their longest text.
        QVERIFY(s->MSFlexGrid1->ColWidth(3) >= w(9, "收据"));
        // A type choice refills too.
        s->Combo1->setCurrentIndex(1);
        emit s->Combo1->activated(1);
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(s->Text8->text(), QStringLiteral("HX00003"));
        QCOMPARE(s->Text8Tag, QStringLiteral("3"));
    }

    void ticksAndTotals_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QStringList>("totals");
        const QStringList none{"", "", "", "", "", "", ""};
        QTest::newRow("click") << QStringList{"c1"} << "v___" << QStringList{"1", "1", "0", "0", "0", "0.10", "0.00"};
        QTest::newRow("click twice") << QStringList{"c1", "c1"} << "____"
                                     << QStringList{"0", "0", "0", "0", "0", "0.00", "0.00"};
        QTest::newRow("three of 0.10") << QStringList{"c1", "c3", "c4"} << "v_vv"
                                       << QStringList{"3", "3", "1", "2", "0", "0.30", "0.00"};
        QTest::newRow("range") << QStringList{"c1", "r1-3"} << "vvv_"
                               << QStringList{"3", "4", "1", "1", "1", "0.40", "0.10"};
        QTest::newRow("range over ticked rows")
            << QStringList{"c3", "r1-4"} << "_vvv" << QStringList{"3", "4", "1", "2", "1", "0.40", "0.10"};
        QTest::newRow("range ending above its start") << QStringList{"r3-1"} << "____" << none;
        // Ctrl moves the current row to the row clicked; the range starts
        // after the row current before, and the click toggles nothing.
        QTest::newRow("range by Ctrl") << QStringList{"c1", "k1-3"} << "vvv_"
                                       << QStringList{"3", "4", "1", "1", "1", "0.40", "0.10"};
        QTest::newRow("view column") << QStringList{"c1@15"} << "____" << none;
        QTest::newRow("select all, then a click")
            << QStringList{"a+", "c2"} << "v_vv" << QStringList{"3", "3", "1", "2", "0", "0.30", "0.00"};
        QTest::newRow("select all off") << QStringList{"c1", "a+", "a-"} << "____"
                                        << QStringList{"0", "0", "0", "0", "0", "0.00", "0.00"};
    }
    void ticksAndTotals()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, ticked);
        QFETCH(QStringList, totals);
        WriteOffFixture::base(*f);
        addBook(*f, {"A", "w", "D1", "3", "领用", "0.1"});
        addBook(*f, {"B", "wp", "D1", "3", "领用", "0.1"});
        addBook(*f, {"C", "wvu", "D1", "3", "领用", "0.1"});
        addBook(*f, {"D", "wu", "D1", "3", "领用", "0.1"});
        auto* s = openD1();
        QCOMPARE(s->MSFlexGrid1->Rows(), 5);
        for (const QString& step : steps) {
            if (step.startsWith('c')) {
                const int at = step.indexOf('@');
                clickCell(s, step.mid(1, at < 0 ? -1 : at - 1).toInt(), at < 0 ? 2 : step.mid(at + 1).toInt());
            } else if (step.startsWith('r') || step.startsWith('k')) {
                s->MSFlexGrid1->setRow(step.mid(1).section('-', 0, 0).toInt());
                clickWith(s->MSFlexGrid1, step.section('-', 1).toInt(), 2,
                          step.startsWith('r') ? Qt::ShiftModifier : Qt::ControlModifier);
            } else {
                s->Check5->setChecked(step == "a+");
                s->Check5_Click();
            }
        }
        QCOMPARE(ticks(s->MSFlexGrid1), ticked);
        QCOMPARE(boxes(s), totals);
        for (int r = 1; r < s->MSFlexGrid1->Rows(); ++r)
            if (!s->MSFlexGrid1->TextMatrix(r, 1).isEmpty() && !steps.contains("a+"))
                QCOMPARE(s->MSFlexGrid1->CellBackColor(r, 1), QColor(187, 204, 250));
        if (steps == QStringList{"c1@15"})
            QCOMPARE(Dialogs::shownPrompts(), QStringList{"该功能尚未安装"});
        for (QLineEdit* box : {s->Text1, s->Text2, s->Text3, s->Text4, s->Text5, s->Text6, s->Text7})
            QVERIFY(box->isReadOnly());
    }

    // The mouse as the user moves it (again under the xcb platform): over
    // the header nothing is ticked; Shift or Ctrl held at the press ticks
    // the rows after the current one down to the clicked row, and nothing
    // above it.
    void mouseTicks()
    {
        WriteOffFixture::base(*f);
        for (const char* b : {"A", "B", "C", "D", "E", "F"})
            addBook(*f, {b, "wu", "D1", "3", "领用", "0.1"});
        auto* s = openD1();
        showOnScreen(s);
        FlexGrid* g = s->MSFlexGrid1;
        QCOMPARE(g->Rows(), 7);
        // Widening a column, a drag from the header into the books, a
        // double-click on the header: no tick.
        WriteOffFixture::dragHeaderBorder(g, 2);
        WriteOffFixture::dragHeaderBorder(g, 8);
        WriteOffFixture::dragFromHeader(g, 5, 3);
        WriteOffFixture::doubleClickHeader(g, 6);
        QCOMPARE(ticks(g), QStringLiteral("______"));
        QCOMPARE(s->Text1->text(), QString());
        // A click, then Shift+click three rows down, on the fixed columns.
        WriteOffFixture::clickCell(g, 2, 2);
        WriteOffFixture::clickCell(g, 5, 2, Qt::ShiftModifier);
        QCOMPARE(ticks(g), QStringLiteral("_vvvv_"));
        QCOMPARE(boxes(s), (QStringList{"4", "4", "0", "4", "0", "0.40", "0.00"}));
        // Above the current row: nothing.
        WriteOffFixture::clickCell(g, 1, 7, Qt::ShiftModifier);
        QCOMPARE(ticks(g), QStringLiteral("_vvvv_"));
        // Ctrl alike, on a scrolling column.
        WriteOffFixture::clickCell(g, 6, 7, Qt::ControlModifier);
        QCOMPARE(ticks(g), QStringLiteral("_vvvvv"));
        QCOMPARE(s->Text1->text(), QStringLiteral("5"));
        // A plain click unticks; the header still ticks nothing.
        WriteOffFixture::clickCell(g, 3, 7);
        WriteOffFixture::dragHeaderBorder(g, 3);
        QCOMPARE(ticks(g), QStringLiteral("_v_vvv"));
        QCOMPARE(boxes(s), (QStringList{"4", "4", "0", "4", "0", "0.40", "0.00"}));
        saveShot(s, "frm票据核销-mouse");
    }

    // The keys alone (again under the xcb platform): Space ticks the
    // current book with the click's totals and the current cell stays, so
    // Down then Space ticks the next book; Enter on 查看 opens the book.
    void keyTicks()
    {
        WriteOffFixture::base(*f);
        addBook(*f, {"A", "w", "D1", "3", "领用", "0.1"});
        addBook(*f, {"B", "ww", "D1", "3", "领用", "0.2"});
        addBook(*f, {"C", "wp", "D1", "3", "领用", "0.3"});
        auto* s = openD1();
        showOnScreen(s);
        FlexGrid* g = s->MSFlexGrid1;
        g->setFocus();
        QTRY_VERIFY(g->hasFocus());
        auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), k, m); };
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Space);
        key(Qt::Key_Down);
        key(Qt::Key_Space);
        QCOMPARE(ticks(g), QStringLiteral("vv_"));
        QCOMPARE(boxes(s), (QStringList{"2", "3", "0", "0", "0", "0.50", "0.00"}));
        QCOMPARE(g->CellBackColor(2, 1), QColor(187, 204, 250));
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), 4);
        key(Qt::Key_Down);
        key(Qt::Key_Space);
        key(Qt::Key_Up);
        key(Qt::Key_Space);
        QCOMPARE(ticks(g), QStringLiteral("v_v"));
        QCOMPARE(boxes(s), (QStringList{"2", "3", "0", "0", "1", "0.70", "0.30"}));
        QVERIFY(!g->CellBackColor(2, 1).isValid());
        key(Qt::Key_End);
        QCOMPARE(g->Col(), 15);
        QVERIFY(Dialogs::shown().empty());
        key(Qt::Key_Return);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"该功能尚未安装"});
        QCOMPARE(ticks(g), QStringLiteral("v_v"));
        // Space ticks from 查看 too, opening nothing.
        key(Qt::Key_Space);
        QCOMPARE(ticks(g), QStringLiteral("vvv"));
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"该功能尚未安装"});
        QCOMPARE(g->Col(), 15);
        saveShot(s, "frm票据核销-keys");
    }

    // After a write-off the rows that stay move up with their books: the
    // next tick adds and the next write-off stores the book shown.
    void rowsAfterAWriteOff()
    {
        WriteOffFixture::base(*f);
        addBook(*f, {"A", "w", "D1", "3", "领用", "0.1"});
        addBook(*f, {"B", "ww", "D1", "3", "领用", "0.2"});
        addBook(*f, {"C", "www", "D1", "3", "领用", "0.3"});
        addBook(*f, {"D", "wwww", "D1", "3", "领用", "0.4"});
        auto* s = openD1();
        clickCell(s, 1);
        clickCell(s, 3);
        confirm(s);
        FlexGrid* g = s->MSFlexGrid1;
        QCOMPARE(gridRows(g, firstColumns(15)).size(), 2);
        QVERIFY(gridRows(g, firstColumns(15))[0].startsWith("1||B|"));
        QVERIFY(gridRows(g, firstColumns(15))[1].startsWith("2||D|"));
        clickCell(s, 1);
        QCOMPARE(boxes(s), (QStringList{"1", "2", "0", "0", "0", "0.40", "0.00"}));
        confirm(s);
        auto booksWith = [](const QString& book) {
            return column("SELECT 入库单编号 FROM 票据核销 WHERE 核销记录编号 = (SELECT 核销记录编号 FROM 票据核销"
                          " WHERE 入库单编号 = '" +
                          book + "') ORDER BY 1");
        };
        QCOMPARE(booksWith("A"), (QStringList{"A", "C"}));
        QCOMPARE(booksWith("B"), QStringList{"B"});
        QCOMPARE(column("SELECT COUNT(*) FROM 票据核销 WHERE 入库单编号 = 'D'"), QStringList{"0"});
        QCOMPARE(gridRows(g, firstColumns(15)).size(), 1);
        QVERIFY(gridRows(g, firstColumns(15))[0].startsWith("1||D|"));
    }

    // The department drop-down by the keys: it opens with the focus, the
    // arrows move without taking, Enter takes the node as a double-click
    // does, Escape closes it; a click only marks a node.
    void departmentDropDownKeys()
    {
        WriteOffFixture::base(*f);
        addBook(*f, {"A", "w"});
        addBook(*f, {"E", "ww", "D2"});
        auto* s = open();
        chooseGroup(s, "G1");
        showOnScreen(s);
        s->Command6->click();
        QVERIFY(s->TreeView1->isVisible());
        QVERIFY(s->TreeView1->hasFocus());
        QTest::keyClick(s->TreeView1.get(), Qt::Key_Home);
        QTest::keyClick(s->TreeView1.get(), Qt::Key_Down);
        QCOMPARE(s->TreeView1->currentItem()->text(0), QStringLiteral("D1 一部"));
        QCOMPARE(s->Text10->text(), QString());
        saveShot(s, "frm票据核销-department-keys");
        QTest::keyClick(s->TreeView1.get(), Qt::Key_Return);
        QVERIFY(!s->TreeView1->isVisible());
        QCOMPARE(s->Text10->text(), QStringLiteral("D1 一部"));
        QCOMPARE(s->部门代号, QStringLiteral("D1"));
        QCOMPARE(s->MSFlexGrid1->Rows(), 2);
        // Escape: closed, the department kept.
        s->Command6->click();
        QTest::keyClick(s->TreeView1.get(), Qt::Key_Up);
        QTest::keyClick(s->TreeView1.get(), Qt::Key_Escape);
        QVERIFY(!s->TreeView1->isVisible());
        QCOMPARE(s->部门代号, QStringLiteral("D1"));
        // A click marks a node; its double-click takes it.
        s->Command6->click();
        QTreeWidgetItem* d2 = s->TreeView1->topLevelItem(0);
        const QPoint at = s->TreeView1->visualItemRect(d2).center();
        QTest::mouseClick(s->TreeView1->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(s->TreeView1->isVisible());
        QCOMPARE(s->部门代号, QStringLiteral("D1"));
        QTest::mouseDClick(s->TreeView1->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!s->TreeView1->isVisible());
        QCOMPARE(s->部门代号, QStringLiteral("D2"));
        QCOMPARE(s->MSFlexGrid1->Rows(), 2);
    }

    void numberProposal()
    {
        WriteOffFixture::base(*f);
        f->exec("DELETE FROM 票据核销; DELETE FROM 票据核销记录;");
        addBook(*f, {"A", "ww"});
        auto* s = open();
        QVERIFY(!s->Picture1.built() && s->Picture1.get());
        s->Text9->setText("QQ");
        chooseGroup(s, "G1");
        chooseDept(s, "D1");
        QCOMPARE(s->Text8->text(), QStringLiteral("QQ00001"));
        QCOMPARE(s->Text9->text(), QStringLiteral("QQ"));
        s->Command5->click();
        QVERIFY(s->Picture1->isVisibleTo(s));
        s->Text9->setText("B");
        s->Text8Tag = "7";
        s->Command7->click();
        QCOMPARE(s->Text8->text(), QStringLiteral("B00007"));
        QVERIFY(!s->Picture1->isVisibleTo(s));

        // HX00007 taken: stored as HX00008, then HX00009 proposed.
        f->exec(
            "INSERT INTO 票据核销记录 (核销记录编号, 核销日期, 流水号, 字) VALUES ('HX00007', '2024-01-01', 7, 'HX')");
        s->Text9->setText("HX");
        s->Command7->click();
        QCOMPARE(s->Text8->text(), QStringLiteral("HX00007"));
        clickCell(s, 1);
        Dialogs::queueAnswer(vbOK);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"票据核销处理完成！"});
        QCOMPARE(Dialogs::shown().back().title, QStringLiteral("提醒"));
        QCOMPARE(column("SELECT 核销记录编号, 流水号 FROM 票据核销记录 WHERE 核销日期 <> '2024-01-01'"),
                 QStringList{"HX00008|8"});
        QCOMPARE(s->Text8->text(), QStringLiteral("HX00009"));
    }

    void confirmFromScreen()
    {
        WriteOffFixture::base(*f);
        addBook(*f, {"A", "ww"});
        addBook(*f, {"B", "wp"});
        addBook(*f, {"C", "wu"});
        auto* s = openD1();
        const QStringList before = WriteOffFixture::snapshot();

        // Nothing ticked: nothing at all.
        s->Command2->click();
        QVERIFY(Dialogs::shown().empty());

        // An unpaid pre-issued bill without 未收款票据做作废处理: refused.
        clickCell(s, 1);
        clickCell(s, 2);
        clickCell(s, 3);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"存在未收款的预开票据，不能核销，请核对"});
        QCOMPARE(s->MSFlexGrid1->Row(), 2);
        QCOMPARE(s->MSFlexGrid1->ColSel(), 16);
        QCOMPARE(WriteOffFixture::snapshot(), before);

        // No to a question: nothing written.
        Dialogs::clearShown();
        s->Check1->setChecked(true);
        s->Check2->setChecked(true);
        Dialogs::queueAnswer(vbYes);
        Dialogs::queueAnswer(vbNo);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts(),
                 (QStringList{"是否确认剩余票据做作废处理？", "是否确认未收款票据做作废处理？"}));
        QCOMPARE(WriteOffFixture::snapshot(), before);

        // A failing write: the message, nothing stored, the screen as it was.
        Dialogs::clearShown();
        f->exec("CREATE TRIGGER no_lines BEFORE INSERT ON 票据核销 WHEN (SELECT COUNT(*) FROM 票据核销) >= 2"
                " BEGIN SELECT RAISE(ABORT, '写入失败'); END;");
        const QStringList grid = gridRows(s->MSFlexGrid1, firstColumns(15));
        const QStringList totals = boxes(s);
        Dialogs::queueAnswer(vbYes);
        Dialogs::queueAnswer(vbYes);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts().size(), 3);
        QVERIFY(Dialogs::shownPrompts().back().contains("写入失败"));
        QVERIFY(Dialogs::shownPrompts().back().endsWith("核销未完成，未保存任何数据。"));
        QCOMPARE(WriteOffFixture::snapshot(), before);
        QCOMPARE(gridRows(s->MSFlexGrid1, firstColumns(15)), grid);
        QCOMPARE(boxes(s), totals);
        QCOMPARE(s->Text8->text(), QStringLiteral("HX00003"));

        // Confirmed: the ticked rows leave, the rest renumbered.
        f->exec("DROP TRIGGER no_lines");
        clickCell(s, 1);
        Dialogs::clearShown();
        Dialogs::queueAnswer(vbYes);
        Dialogs::queueAnswer(vbYes);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("票据核销处理完成！"));
        QCOMPARE(gridRows(s->MSFlexGrid1, firstColumns(15)),
                 QStringList{"1||A|收据|2024/01/02|0001|0002|2|2|0|0|3.00|0|0.00|0"});
        QCOMPARE(boxes(s), (QStringList{"", "", "", "", "", "", ""}));
        QCOMPARE(s->Text8->text(), QStringLiteral("HX00004"));
        QCOMPARE(column("SELECT 入库单编号 FROM 票据核销 WHERE 核销记录编号 = 'HX00003' ORDER BY 入库单编号"),
                 (QStringList{"B", "C"}));
        // The last row: the header only.
        clickCell(s, 1);
        s->Check1->setChecked(false);
        s->Check2->setChecked(false);
        Dialogs::queueAnswer(vbOK);
        s->Command2->click();
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
    }

    // The grid shows cents; the confirmation compares the stored sums, so
    // a sub-cent bill is written off like any other.
    void subCentAmounts()
    {
        WriteOffFixture::base(*f);
        addBook(*f, {.number = "A", .bills = "w", .amount = "1.125"});
        addBook(*f, {.number = "B", .bills = "p", .amount = "1.125"});
        auto* s = openD1();
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 11), Money::parse("1.125").value().toString(2));
        clickCell(s, 1);
        clickCell(s, 2);
        s->Check2->setChecked(true);
        Dialogs::queueAnswer(vbYes);
        Dialogs::queueAnswer(vbOK);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("票据核销处理完成！"));
        QCOMPARE(column("SELECT 入库单编号, 开票金额合计, 预开金额合计 FROM 票据核销"
                        " WHERE 入库单编号 IN ('A', 'B') ORDER BY 入库单编号"),
                 QStringList({"A|1.125|0", "B|1.125|1.125"}));
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
    }

    void sheet()
    {
        WriteOffFixture::base(*f);
        addBook(*f, {"A", "ww"});
        addBook(*f, {"B", "wwwwwwwwwwww", "D1", "3", "领用", "1234.5"});
        addBook(*f, {"C", "wv"});
        auto* s = openD1();
        s->DTPicker1->setDate(QDate(2024, 6, 30));
        clickCell(s, 1);
        clickCell(s, 3);
        Draw::Recorder& rec = Draw::useRecorder();
        s->Command1->click();
        QCOMPARE(rec.documents().size(), size_t(1));
        const auto page = rec.documents()[0].pages.at(0);
        QCOMPARE(rec.documents()[0].pages.size(), size_t(1));
        QCOMPARE(page.orientation, Draw::vbPRORLandscape);
        QCOMPARE(Draw::printer().Orientation(), Draw::vbPRORLandscape);

        FlexGrid* g = s->MSFlexGrid1;
        double X[12];
        double left = g->ColWidth(0) + g->ColWidth(1);
        for (int i = 0; i < 12; ++i) {
            X[i] = left + 100 + 95 * i;
            left += g->ColWidth(i + 2);
        }
        const Draw::Op title = only(page, "票据核销清单");
        QCOMPARE(title.font.size, 18.0);
        QCOMPARE(title.x1, (X[11] + w(18, "未收款金额合计") - w(18, "票据核销清单")) / 2);
        QCOMPARE(title.y1, 0.0);
        const double h = Draw::lineHeightTwips({QStringLiteral("宋体"), 9, false});
        const double y0 = Draw::roundHalfEven(2 * Draw::lineHeightTwips({QStringLiteral("宋体"), 18, false}));
        QCOMPARE(only(page, "D1 一部").x1, w(9, "  核销部门："));
        QCOMPARE(only(page, "D1 一部").y1, y0);
        QCOMPARE(only(page, "2024/06/30").y1, y0);
        QCOMPARE(only(page, s->Text8->text()).x1,
                 w(9, "  核销部门：" + QString(76, ' ') + "日期：" + QString(34, ' ') + "编号："));
        const double yC = y0 + h + h / 3 + Draw::roundHalfEven(h) / 3;
        for (int i = 0; i < 12; ++i) {
            const Draw::Op c = only(page, g->TextMatrix(0, i + 2));
            QCOMPARE(c.x1, X[i]);
            QCOMPARE(c.y1, yC);
        }
        // Ticked rows numbered without gaps; right columns end with their caption.
        QCOMPARE(only(page, " 1").x1, w(9, " "));
        QCOMPARE(only(page, " 2").x1, w(9, " "));
        QVERIFY(Draw::Recorder::textOps(page, " 3").empty());
        QVERIFY(Draw::Recorder::textOps(page, "B").empty());
        const Draw::Op c0 = only(page, "C");
        QCOMPARE(c0.x1, X[0]);
        const double y1 = Draw::roundHalfEven(yC + h + Draw::roundHalfEven(h) / 3 + h / 4);
        QCOMPARE(only(page, "A").y1, y1);
        QCOMPARE(c0.y1, Draw::roundHalfEven(y1 + h + h / 4));
        for (const auto& op : Draw::Recorder::textOps(page, "3.00"))
            QCOMPARE(op.x1 + w(9, "3.00"), X[9] + w(9, "开票金额合计"));
        // Totals: 开票金额合计 box under column 9, 未收款 under 10 and 11.
        const Draw::Op amount = only(page, "4.50");
        QCOMPARE(amount.x1 + w(9, "4.50"), X[9] + w(9, "开票金额合计"));
        const QString footer = "打印日期 " + Shell::shortDate(QDate::currentDate()) + QString(24, ' ') + "签字：";
        QCOMPARE(only(page, footer).x1, (rec.ScaleWidth() - w(9, "  序 ")) / 2);
        QCOMPARE(Draw::Recorder::lineOps(page).size(), size_t(4));

        // Scrolled sideways: the same sheet.
        g->setLeftCol(8);
        s->Command1->click();
        QCOMPARE(Draw::textsOf(rec.documents()[1].pages[0].ops), Draw::textsOf(page.ops));
        QCOMPARE(xs(rec.documents()[1].pages[0]), xs(page));
    }

    // Totals past the money range: the boxes say so and the sheet is not
    // printed.
    void sheetPastTheRange()
    {
        WriteOffFixture::base(*f);
        addBook(*f, {.number = "A", .bills = "w", .amount = "900000000000000"});
        addBook(*f, {.number = "B", .bills = "w", .amount = "900000000000000"});
        auto* s = openD1();
        clickCell(s, 1);
        clickCell(s, 2);
        QCOMPARE(s->Text6->text(), QStringLiteral("金额超出范围"));
        Draw::Recorder& rec = Draw::useRecorder();
        s->Command1->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("金额超出范围，无法打印！")});
        QVERIFY(rec.documents().empty());
        clickCell(s, 2);
        s->Command1->click();
        QCOMPARE(rec.documents().size(), size_t(1));
    }

    // Totals of twelve digits show whole in the boxes' own sizes.
    void wholeTotals()
    {
        WriteOffFixture::base(*f);
        addBook(*f, {.number = "A", .bills = "wp", .amount = "185185183518.75"});
        addBook(*f, {.number = "B", .bills = "wp", .amount = "185185183518.75"});
        auto* s = openD1();
        clickCell(s, 1);
        clickCell(s, 2);
        QCOMPARE(s->Text6->text(), QStringLiteral("740740734075.00"));
        QCOMPARE(s->Text7->text(), QStringLiteral("370370367037.50"));
        for (QLineEdit* box : {s->Text1, s->Text2, s->Text3, s->Text4, s->Text5, s->Text6, s->Text7}) {
            QVERIFY2(showsWholeText(box), qPrintable(box->objectName()));
            QCOMPARE(box->size(), QSize(Platform::toPixels(1200), Platform::toPixels(300)));
        }
        saveShot(s->Frame1, "frm票据核销-合计");
    }

    void longSheet_data()
    {
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("left");
        for (const int books : {52, 120})
            for (const int left : {Draw::vbPRORPortrait, Draw::vbPRORLandscape})
                QTest::addRow("%d books after a %s print", books,
                              left == Draw::vbPRORLandscape ? "landscape" : "portrait")
                    << books << left;
    }

    // However many books, the sheet goes on over landscape pages, whatever
    // the print before left: each book line once, in order, inside its
    // page, the captions on every page, the title once.
    void longSheet()
    {
        QFETCH(int, books);
        QFETCH(int, left);
        WriteOffFixture::base(*f);
        f->exec(QString("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 份数, 状态)"
                        " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                        " SELECT 'K' || substr('00' || i, -3), '3', 1, '领用' FROM n;")
                    .arg(books) +
                "INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 收款日期)"
                " SELECT 入库单编号, '1', 2, '2024-01-05', '2024-01-05' FROM 票据入库单 WHERE 入库单编号 LIKE 'K%';"
                "INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号) VALUES ('R', '2024-01-02', 'D1');"
                "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) SELECT 'R', 入库单编号 FROM 票据入库单"
                " WHERE 入库单编号 LIKE 'K%';");
        auto* s = openD1();
        s->Check5->setChecked(true);
        s->Check5_Click();
        Draw::Recorder& rec = Draw::useRecorder();
        rec.setOrientation(left);
        s->Command1->click();
        const auto& pages = rec.documents().at(0).pages;
        QVERIFY(pages.size() >= 2);
        for (const auto& page : pages) {
            QCOMPARE(page.orientation, Draw::vbPRORLandscape);
            QCOMPARE(Draw::Recorder::textOps(page, "票据本（箱）编号").size(), size_t(1));
            for (const auto& op : page.ops)
                QVERIFY(op.y1 + (op.kind == Draw::Op::Text ? Draw::lineHeightTwips(op.font) : 0) <=
                        rec.ScaleHeight() + 1);
        }
        QCOMPARE(Draw::Recorder::textOps(pages[1], "票据核销清单").size(), size_t(0));
        QStringList lines;
        for (int i = 1; i <= books; ++i)
            lines << QString("K%1").arg(i, 3, 10, QChar('0'));
        const QStringList faults = TestSupport::lineFaults(rec.documents().at(0), lines);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The long values a clerk has on the sheet: a 40-character department,
    // 30 books with 25-character numbers and 20-digit bill numbers, 12-digit
    // amounts, and one book of pre-issued bills left unpaid, whose amount
    // alone stands in the last column beside 0.00 of the others. The screen
    // widens its columns to these, so the last column starts near the
    // page's edge: every value prints whole inside the page and readable,
    // the last caption smaller, each column at one size, and nothing is
    // cut.
    void longValuesSheet()
    {
        WriteOffFixture::base(*f);
        f->exec(QStringLiteral("UPDATE 职能部门new SET 职能部门名称 = '%1' WHERE 职能部门编号 = 'D1';")
                    .arg(LongValues::department()));
        QStringList books;
        for (int i = 1; i <= LongValues::Rows; ++i) {
            books << LongValues::BookNumber.chopped(6) + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            const bool unpaid = i == 7;
            addBook(*f, {.number = books.back(),
                         .bills = unpaid ? "wpu" : "wwu",
                         .amount = unpaid ? LongValues::UnpaidAmount : LongValues::Amount,
                         .firstBill = LongValues::BillNumber});
        }
        auto* s = openD1();
        s->Check5->setChecked(true);
        s->Check5_Click();
        QVERIFY(s->Text10->text().endsWith(LongValues::department()));
        QCOMPARE(s->Text7->text(), LongValues::UnpaidAmount);
        const QStringList shown = TestSupport::screenFaults(s);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
        Draw::Recorder& rec = Draw::useRecorder();
        s->Command1->click();
        const auto& doc = rec.documents().at(0);
        TestSupport::keepPdf(doc, "核销处理单-长值");
        QStringList texts, values;
        for (const auto& page : doc.pages)
            texts << Draw::Recorder::texts(page);
        for (int r = 1; r < s->MSFlexGrid1->Rows(); ++r)
            for (int c = 2; c <= 13; ++c)
                values << s->MSFlexGrid1->TextMatrix(r, c);
        for (const QString& whole :
             QStringList{s->Text10->text(), s->Text6->text(), LongValues::BillNumber, books.back()} + values)
            QVERIFY2(texts.contains(whole), qPrintable(whole));
        // The unpaid amount on its book's line and on the totals line, and
        // the paid books' 0.00, end inside the page.
        const auto& page = doc.pages.at(0);
        QCOMPARE(Draw::Recorder::textOps(page, LongValues::UnpaidAmount).size(), size_t(2));
        QVERIFY(Draw::Recorder::textOps(page, QStringLiteral("0.00")).size() >= size_t(LongValues::Rows - 1));
        // They end where the last caption, smaller near the page's edge,
        // ends.
        const Draw::Op caption = only(page, s->MSFlexGrid1->TextMatrix(0, 13));
        QVERIFY(caption.font.size < 9);
        const double end = caption.x1 + Draw::textWidthTwips(caption.font, caption.text);
        QVERIFY(end <= rec.ScaleWidth());
        for (const QString& t : {LongValues::UnpaidAmount, QStringLiteral("0.00")})
            for (const auto& op : Draw::Recorder::textOps(page, t))
                QVERIFY2(qAbs(op.x1 + Draw::textWidthTwips(op.font, op.text) - end) < 1e-6, qPrintable(t));
        const QStringList mixed = TestSupport::columnSizeFaults(doc, values);
        QVERIFY2(mixed.isEmpty(), qPrintable(mixed.join('\n')));
        QVERIFY(!texts.join(QString()).contains(QStringLiteral("…")));
    }

    // Three books of a 27-character bill type with 13-digit amounts: the
    // screen widens 票据类型 to the name, so the sheet is wider than a
    // landscape page. The name gives way to the figures (smaller, then cut
    // with "…"), the columns that still pass the page go on a page of their
    // own under their captions with the lines' numbers, and every caption,
    // figure and total prints whole, inside the page, at the readable size
    // or more.
    void longTypeSheet()
    {
        WriteOffFixture::base(*f);
        f->exec(QStringLiteral("UPDATE 票据类型 SET 票据类型 = '%1' WHERE 票据类型代号 = '3';"
                               "UPDATE 职能部门new SET 职能部门名称 = '%2' WHERE 职能部门编号 = 'D1';")
                    .arg(LongValues::billType(), LongValues::department()));
        for (int i = 1; i <= 3; ++i)
            addBook(*f, {.number = LongValues::BookNumber.chopped(1) + QString::number(i),
                         .bills = i == 3 ? "pu" : "wu",
                         .amount = LongValues::BigAmount,
                         .firstBill = LongValues::BillNumber});
        auto* s = openD1();
        s->Check5->setChecked(true);
        s->Check5_Click();
        QCOMPARE(s->Text6->text(), LongValues::BigAmountTimesThree);
        // The total box shows it whole, readable.
        QVERIFY(showsWholeText(s->Text6));
        QVERIFY(s->Text6->font().pointSizeF() >= Draw::ReadableSize);
        FlexGrid* g = s->MSFlexGrid1;
        QCOMPARE(g->TextMatrix(1, 3), LongValues::billType());
        Draw::Recorder& rec = Draw::useRecorder();
        s->Command1->click();
        const auto& doc = rec.documents().at(0);
        TestSupport::keepPdf(doc, "核销处理单-长类型");
        std::vector<Draw::Op> texts;
        for (const auto& page : doc.pages)
            for (const Draw::Op& op : page.ops)
                if (op.kind == Draw::Op::Text)
                    texts.push_back(op);
        auto printed = [&](const QString& text) {
            for (const Draw::Op& op : texts)
                if (op.text == text)
                    return op.font.size >= Draw::ReadableSize &&
                           op.x1 + Draw::textWidthTwips(op.font, op.text) <= rec.ScaleWidth();
            return false;
        };
        QStringList whole{s->Text2->text(), s->Text3->text(), s->Text4->text(),
                          s->Text5->text(), s->Text6->text(), s->Text7->text()};
        for (int c = 2; c <= 13; ++c) {
            whole << g->TextMatrix(0, c);
            for (int r = 1; r < g->Rows(); ++r)
                if (c != 3)
                    whole << g->TextMatrix(r, c);
        }
        for (const QString& t : whole)
            QVERIFY2(printed(t), qPrintable(t));
        // The type name cut, keeping its start, at two-thirds of the size.
        int names = 0;
        for (const Draw::Op& op : texts)
            if (op.text.endsWith(QStringLiteral("…"))) {
                QVERIFY2(LongValues::billType().startsWith(op.text.chopped(1)), qPrintable(op.text));
                QCOMPARE(op.font.size, 6.0);
                ++names;
            }
        QCOMPARE(names, 3);
        // The lines keep their numbers on every page the columns continue on.
        for (const auto& page : doc.pages)
            for (const QString& number : {QStringLiteral(" 1"), QStringLiteral(" 3")})
                QCOMPARE(Draw::Recorder::textOps(page, number).size(), size_t(1));
    }

    // A column widened on the screen past what the page holds beside the
    // others: the columns after it continue on a page of their own, under
    // their captions, starting where the first column does, with the lines'
    // numbers and their totals; the title and the header print once, the
    // footer after the last column.
    void continuedColumns()
    {
        WriteOffFixture::base(*f);
        addBook(*f, {"A", "ww", "D1", "3", "领用", "1234.5"});
        addBook(*f, {"B", "wp", "D1", "3", "领用", "2.5"});
        auto* s = openD1();
        s->Check5->setChecked(true);
        s->Check5_Click();
        FlexGrid* g = s->MSFlexGrid1;
        g->setColWidth(9, 12000); // 作废数
        Draw::Recorder& rec = Draw::useRecorder();
        s->Command1->click();
        const auto& pages = rec.documents().at(0).pages;
        TestSupport::keepPdf(rec.documents().at(0), "核销处理单-续页");
        QCOMPARE(pages.size(), size_t(2));
        const double x0 = only(pages[0], g->TextMatrix(0, 2)).x1;
        QStringList captions[2], all;
        for (int c = 2; c <= 13; ++c)
            all << g->TextMatrix(0, c);
        for (size_t p = 0; p < 2; ++p) {
            for (int c = 2; c <= 13; ++c)
                if (!Draw::Recorder::textOps(pages[p], g->TextMatrix(0, c)).empty())
                    captions[p] << g->TextMatrix(0, c);
            QCOMPARE(only(pages[p], "  序 ").x1, 0.0);
            QCOMPARE(only(pages[p], " 2").x1, w(9, " "));
            QCOMPARE(Draw::Recorder::lineOps(pages[p]).size(), size_t(p == 0 ? 4 : 3));
        }
        QCOMPARE(captions[0] + captions[1], all);
        QCOMPARE(captions[0].last(), g->TextMatrix(0, 9));
        // Its values, as wide as its caption, start where the first
        // column's do, the gap before them.
        QCOMPARE(only(pages[1], g->TextMatrix(0, 10)).x1, x0 + 45);
        QCOMPARE(Draw::Recorder::textOps(pages[1], "票据核销清单").size(), size_t(0));
        QCOMPARE(Draw::Recorder::textOps(pages[0], "D1 一部").size(), size_t(1));
        // The totals under their columns: 开票金额合计 on the second page.
        QCOMPARE(only(pages[1], s->Text6->text()).x1 + w(9, s->Text6->text()),
                 only(pages[1], g->TextMatrix(0, 11)).x1 + w(9, g->TextMatrix(0, 11)));
        const QString footer = "打印日期 " + Shell::shortDate(QDate::currentDate()) + QString(24, ' ') + "签字：";
        QCOMPARE(Draw::Recorder::textOps(pages[0], footer).size(), size_t(0));
        QCOMPARE(Draw::Recorder::textOps(pages[1], footer).size(), size_t(1));
    }

    void demoScreenshot()
    {
        auto* s = open("P004");
        chooseGroup(s, "财务部票据组");
        s->Check4->setChecked(false);
        chooseDept(s, "D0301");
        QVERIFY(s->MSFlexGrid1->Rows() > 1);
        clickCell(s, 1);
        // The demo sheet prints without text over text.
        Draw::Recorder& rec = Draw::useRecorder();
        s->Command1->click();
        TestSupport::keepPdf(rec.documents().at(0), "demo-核销处理单");
        Draw::setPrinter(nullptr);
        s->resize(1280, 720);
        saveShot(s, "frm票据核销");
        QCOMPARE(s->Text8->text(), QStringLiteral("HX00003"));
    }

    // The ticked rows' total box says when it leaves the money range, and
    // comes back when a row is unticked.
    void tickedTotalPastTheRange()
    {
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(4);
        const std::vector<StoredMoney> amounts = {Money::fromInt(900000000000000), Money::fromInt(900000000000000),
                                                  Money::fromUnits(12500)};
        QLineEdit count, amount;
        WriteOff::TickList ticks(&grid, 1, &count,
                                 {{&amount, true, [&](int row) { return amounts[size_t(row - 1)]; }}});
        auto tick = [&](int row) { ticks.activated(row, 1); };
        tick(3);
        tick(1);
        QCOMPARE(amount.text(), QStringLiteral("900000000000001.25"));
        tick(2);
        QCOMPARE(amount.text(), QStringLiteral("金额超出范围"));
        QCOMPARE(count.text(), QStringLiteral("3"));
        tick(1);
        QCOMPARE(amount.text(), QStringLiteral("900000000000001.25"));
    }

    // A ticked row whose amount is unreadable leaves the total box without
    // a figure, never a partial sum, until it is unticked.
    void tickedTotalOverAnUnreadableAmount()
    {
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(4);
        const std::vector<StoredMoney> amounts = {Money::fromUnits(12500), StoredMoney::unreadable("12,3a"),
                                                  Money::fromInt(2)};
        QLineEdit count, amount;
        WriteOff::TickList ticks(&grid, 1, &count,
                                 {{&amount, true, [&](int row) { return amounts[size_t(row - 1)]; }}});
        auto tick = [&](int row) { ticks.activated(row, 1); };
        tick(1);
        tick(2);
        QCOMPARE(amount.text(), QStringLiteral("金额无法识别"));
        tick(3);
        QCOMPARE(amount.text(), QStringLiteral("金额无法识别"));
        QCOMPARE(count.text(), QStringLiteral("3"));
        tick(2);
        QCOMPARE(amount.text(), QStringLiteral("3.25"));
    }
};

QTEST_MAIN(TestWriteOffScreen)
#include "tst_writeoff_screen.moc"
