// The bonus payment screen driven as a clerk would, on the demo data: the
// slips and the enabled states, the payment list and its card editor,
// confirming in card mode, the history panels and the calendar.

#include "GridRows.h"
#include "LongValues.h"
#include "PrintCheck.h"
#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "XlsxReader.h"
#include "payroll/BonusPaymentScreen.h"
#include "payroll/Payroll.h"
#include "platform/App.h"
#include "platform/CheckTree.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/CellEditor.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/LoginRecord.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using TestSupport::column;

using namespace TestSupport;

namespace {

QString slip(int n)
{
    return QStringLiteral("JJ%1%2").arg(QDate::currentDate().year()).arg(n, 3, 10, QLatin1Char('0'));
}

QString keyOf(frm奖金财务处理* s, const QString& number)
{
    for (const QString& k : s->TreeView1->keys())
        if (k.startsWith(number + "!"))
            return k;
    return QString();
}

void userTick(frm奖金财务处理* s, const QString& number, bool on = true)
{
    const QString key = keyOf(s, number);
    s->TreeView1->setChecked(key, on);
    s->TreeView1->onNodeCheck(key, on);
}

// Enabled: Command3, Command5, Command6, Combo1, DTPicker1, the captions.
QList<bool> states(frm奖金财务处理* s)
{
    return {s->Command3->isEnabled(),  s->Command5->isEnabled(),  s->Command6->isEnabled(), s->Combo1->isEnabled(),
            s->DTPicker1->isEnabled(), s->Label1[2]->isEnabled(), s->Text1->isEnabled()};
}

frm奖金财务处理* open()
{
    Module1::LoginUserName = QStringLiteral("张伟");
    auto* s = Screens::show<frm奖金财务处理>();
    s->resize(1280, 760);
    return s;
}

void clickCell(FlexGrid* g, int row, int col)
{
    TestSupport::clickGridCell(g, row, col);
}

} // namespace

class TestBonusScreen : public TestSupport::ScreenTestCase {
    Q_OBJECT

public:
    TestBonusScreen() : ScreenTestCase(&Payroll::registerCommands) {}

private slots:
    // The printed roster with a clerk's values, on A4 portrait and
    // landscape: 25-character employee numbers, 39-character names and
    // banks, 19-digit cards, 12-digit amounts, and short ones among them.
    // Every value whole, nothing over anything or past the page, each
    // column at one size on a page; the long names and numbers print below
    // the readable size in their narrow columns.
    void printLongValues()
    {
        auto* s = open();
        userTick(s, slip(1));
        s->Command1->click();
        const QStringList cells = TestSupport::LongValues::fillByHeaders(*s->MSFlexGrid1);
        Draw::Recorder& rec = Draw::useRecorder();
        TestSupport::checkWideReport(
            rec, [&] { s->Command5->click(); }, cells,
            {TestSupport::LongValues::payee(), TestSupport::LongValues::bank(), TestSupport::LongValues::Card,
             TestSupport::LongValues::RecordNumber},
            QStringLiteral("奖金名册-长值-横向"));
    }

    // An employee's amount that is unreadable stays blank and the 支付合计
    // says so, never a partial sum.
    void totalOverAnUnreadableAmount()
    {
        f->exec(QStringLiteral("UPDATE 奖金单详细 SET 金额 = '12,3a' WHERE 奖金单编号 = '%1' AND 员工编号 = 'E002'")
                    .arg(slip(1)));
        auto* s = open();
        userTick(s, slip(1));
        s->Command1->click();
        QCOMPARE(s->Label2->text(), QStringLiteral("支付合计：金额无法识别"));
    }

    // Rows of 100.005, 100.005 and 3000000000: each shows and is paid to
    // the cent, and 支付合计 adds the rows as shown, as the batch stores them
    // (3000000200.02, never the unrounded 3000000200.01).
    void totalAddsTheRowsAsShown()
    {
        f->exec(QStringLiteral("UPDATE 奖金单详细 SET 金额 = CASE 员工编号 WHEN 'E003' THEN 3000000000 ELSE 100.005 END"
                               " WHERE 奖金单编号 = '%1'")
                    .arg(slip(1)));
        auto* s = open();
        userTick(s, slip(1));
        s->Command1->click();
        QStringList shown;
        for (int r = 1; r < s->MSFlexGrid1->Rows(); ++r)
            shown << s->MSFlexGrid1->TextMatrix(r, 3);
        QCOMPARE(shown, (QStringList{"100.01", "100.01", "3000000000.00"}));
        QCOMPARE(s->Label2->text(), QStringLiteral("支付合计：3000000200.02"));
        s->Command3->click();
        const QStringList paid = column("SELECT 金额 FROM 奖金出纳记录清单 WHERE 发放编号 ="
                                        " (SELECT MAX(发放编号) FROM 奖金出纳记录) ORDER BY 员工编号");
        QStringList stored;
        MoneyTotal total;
        for (const QString& amount : paid) {
            stored << Money::parse(amount).value().toString(4);
            total += Money::parse(amount).value();
        }
        QVERIFY2(stored == (QStringList{"100.0100", "100.0100", "3000000000.0000"}),
                 qPrintable(stored.join(' ') + Dialogs::shownPrompts().join('\n')));
        QCOMPARE(total.text(), QStringLiteral("3000000200.02"));
    }

    void slipsListAndResets()
    {
        auto* s = open();
        QCOMPARE(s->windowTitle(), QStringLiteral("奖金财务处理"));
        QStringList numbers;
        for (const QString& k : s->TreeView1->keys())
            numbers << k.section('!', 0, 0);
        QCOMPARE(numbers, (QStringList{slip(1), slip(2), slip(3), slip(4), slip(5), slip(6), slip(7), slip(8)}));
        QCOMPARE(s->Text1->text(), QStringLiteral("张伟"));
        QCOMPARE(s->Text3[0]->text(), QDate::currentDate().toString("yyyy/M/d"));
        QCOMPARE(states(s), (QList<bool>{false, false, false, false, false, false, true}));

        s->Command1->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"没有选择任何奖金单，请选择奖金单"});
        userTick(s, slip(1));
        userTick(s, slip(2));
        s->Command1->click();
        QCOMPARE(gridRows(s->MSFlexGrid1, firstColumns(7)),
                 (QStringList{"1|E001|张伟|2000.00|中国工商银行|6222020200011111|中国工商银行;6222020200011111",
                              "2|E002|李娜|1300.00|中国建设银行|6217000010022222|中国建设银行;6217000010022222",
                              "3|E003|王芳|1300.00|招商银行|6225880130033333|招商银行;6225880130033333",
                              "4|E004|刘洋|1200.00|中国工商银行|6222020200014444|中国工商银行;6222020200014444|"
                              "中国农业银行;6228480010024444",
                              "5|E006|杨帆|700.00|中国银行|6216610010066666|中国银行;6216610010066666",
                              "6|E007|赵磊|700.00|||"}));
        QCOMPARE(s->Label2->text(), QStringLiteral("支付合计：7200.00"));
        QCOMPARE(states(s), (QList<bool>{true, true, true, true, true, true, true}));
        QCOMPARE(s->MSFlexGrid1->ColWidth(6), 0);
        // The printed roster (wider than a portrait page): no text over text.
        Draw::Recorder& rec = Draw::useRecorder();
        rec.setOrientation(Draw::vbPRORLandscape);
        s->Command5->click();
        QVERIFY2(rec.documents().size() == 1, qPrintable(Dialogs::shownPrompts().join('\n')));
        TestSupport::keepPdf(rec.documents()[0], "demo-奖金名册");
        Draw::setPrinter(nullptr);

        // No tick: the message, the list kept.
        userTick(s, slip(1), false);
        userTick(s, slip(2), false);
        Dialogs::clearShown();
        s->Command1->click();
        QCOMPARE(Dialogs::shownPrompts().size(), 1);
        // A user's tick: list emptied, printing and export kept.
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(states(s), (QList<bool>{false, true, true, false, false, false, true}));
        QCOMPARE(s->Label2->text(), QString());
        // The tick-all switch: the full reset.
        s->Check1->click();
        QCOMPARE(s->TreeView1->checkedKeys().size(), 8);
        QCOMPARE(states(s), (QList<bool>{false, false, false, false, false, false, true}));
    }

    void cardEditorAndConfirmation()
    {
        auto* s = open();
        userTick(s, slip(2));
        s->Command1->click();
        // 赵磊 (E007, row 3) has no card: card mode refuses.
        s->Command3->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"存在未设置银行卡的员工，请输入银行卡信息"});
        QCOMPARE(column("SELECT COUNT(*) FROM 奖金出纳记录"), QStringList{"2"});

        clickCell(s->MSFlexGrid1, 3, 4);
        QVERIFY(s->Text2->isVisibleTo(s));
        s->Text2->setText("中国银行");
        QCOMPARE(s->MSFlexGrid1->TextMatrix(3, 4), QStringLiteral("中国银行"));
        QTest::keyClick(s->Text2, Qt::Key_Return);
        QCOMPARE(s->MSFlexGrid1->Col(), 5);
        QVERIFY(s->Text2->isVisibleTo(s));
        s->Text2->setText("abc123");
        TestSupport::saveShot(s, "bonus_list_editor");
        QTest::keyClick(s->Text2, Qt::Key_Return);
        QVERIFY(!s->Text2->isVisibleTo(s));
        QVERIFY(!s->listRows()[2].cardMark);
        clickCell(s->MSFlexGrid1, 1, 2); // outside the card cells: no editor
        QVERIFY(!s->Text2->isVisibleTo(s));

        // A card with letters is refused, naming the row; nothing stored.
        Dialogs::clearShown();
        s->Command3->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"第 3 行（赵磊）的卡号只能由数字组成，请修改后再支付"});
        QCOMPARE(column("SELECT COUNT(*) FROM 奖金出纳记录"), QStringList{"2"});
        QCOMPARE(column("SELECT COUNT(*) FROM 银行卡设置 WHERE 员工编号 = 'E007'"), QStringList{"0"});

        // Blanks between the digits are taken out.
        clickCell(s->MSFlexGrid1, 3, 5);
        s->Text2->setText(" 6216 0001 ");
        QTest::keyClick(s->Text2, Qt::Key_Return);
        s->DTPicker1->setDate(QDate::currentDate().addDays(-1));
        Dialogs::clearShown();
        Dialogs::queueAnswer(vbYes);
        s->Command3->click();
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList{"有员工的银行卡信息未保存，是否要保存这些银行卡信息，以便今后不必再输入？"});
        const QString number = QStringLiteral("JF-%1-00000003").arg(QDate::currentDate().year());
        QCOMPARE(column("SELECT 发放日期, 经办人, 支付方式 FROM 奖金出纳记录 WHERE 发放编号 = '" + number + "'"),
                 QStringList{QDate::currentDate().addDays(-1).toString(Qt::ISODate) + "|张伟|银行卡"});
        QCOMPARE(column("SELECT 银行, 卡号 FROM 银行卡设置 WHERE 员工编号 = 'E007'"), QStringList{"中国银行|62160001"});
        QCOMPARE(column("SELECT 卡号 FROM 奖金出纳记录清单 WHERE 发放编号 = '" + number + "' AND 员工编号 = 'E007'"),
                 QStringList{"62160001"});
        QCOMPARE(column("SELECT 财务发放日期 FROM 奖金单 WHERE 编号 = '" + slip(2) + "'"),
                 QStringList{QDate::currentDate().toString(Qt::ISODate)});
        QCOMPARE(column("SELECT COUNT(*) FROM 奖金出纳记录清单 WHERE 发放编号 = '" + number + "'"), QStringList{"3"});
        QVERIFY(keyOf(s, slip(2)).isEmpty());
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(states(s), (QList<bool>{false, false, false, false, false, false, true}));
    }

    // The card editor stands over the row it writes. Clicked on row 1's
    // 卡号, then Down in the list: the editor is gone, and a digit typed
    // changes no card (it used to stay over row 1 and write row 1's card plus
    // the digit into row 2, which was then paid to it). Enter and F2 open it
    // on the current cell; Escape puts the card and its mark back.
    void cardEditorStaysOverItsRow()
    {
        auto* s = open();
        userTick(s, slip(2));
        s->Command1->click();
        QCOMPARE(s->MSFlexGrid1->Rows(), 4);
        const QStringList before = gridRows(s->MSFlexGrid1, firstColumns(6));
        const bool row2Mark = s->listRows()[1].cardMark;
        clickCell(s->MSFlexGrid1, 1, 5);
        QVERIFY(s->Text2->isVisible());
        QCOMPARE(s->cardEditor()->row(), 1);
        s->MSFlexGrid1->setFocus();
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_Down);
        QCOMPARE(s->MSFlexGrid1->Row(), 2);
        QVERIFY(!s->Text2->isVisible());
        QTest::keyClicks(s->MSFlexGrid1, QStringLiteral("7"));
        QCOMPARE(gridRows(s->MSFlexGrid1, firstColumns(6)), before);
        QCOMPARE(s->listRows()[1].cardMark, row2Mark);

        // Enter on row 2's 卡号: the editor over row 2, writing row 2.
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_Return);
        QCOMPARE(s->cardEditor()->row(), 2);
        QCOMPARE(s->Text2->geometry().top(),
                 s->MSFlexGrid1->geometry().top() + Platform::toPixels(s->MSFlexGrid1->CellTop()));
        QTest::keyClicks(s->Text2, QStringLiteral("9"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(2, 5), QStringLiteral("9"));
        QCOMPARE(s->listRows()[1].card, QStringLiteral("9"));
        QVERIFY(!s->listRows()[1].cardMark);
        // Escape: the card and its mark as they were when it opened.
        QTest::keyClick(s->Text2, Qt::Key_Escape);
        QVERIFY(!s->Text2->isVisible());
        QCOMPARE(gridRows(s->MSFlexGrid1, firstColumns(6)), before);
        QCOMPARE(s->listRows()[1].cardMark, row2Mark);
        // F2 opens it as a click does; a click on 姓名 closes it.
        QTest::keyClick(s->MSFlexGrid1, Qt::Key_F2);
        QCOMPARE(s->cardEditor()->row(), 2);
        clickCell(s->MSFlexGrid1, 3, 2);
        QVERIFY(!s->Text2->isVisible());
    }

    // The paid batches by keys: a click on batch 1 and Down lists batch 2's
    // slips, so 查看详细 lists batch 2's employees (it listed batch 1's with
    // the cursor on batch 2); Enter on a slip's 查看 shows its employees,
    // and Escape closes that panel by its 关闭.
    void historyByKeys()
    {
        auto* s = open();
        s->Command2->click();
        s->Text3[0]->setText(QDate(QDate::currentDate().year() - 1, 1, 1).toString("yyyy/M/d"));
        s->Command8->click();
        QCOMPARE(s->MSFlexGrid2->Rows(), 3);
        clickCell(s->MSFlexGrid2, 2, 1);
        const QStringList slips2 = gridRows(s->MSFlexGrid3, firstColumns(2));
        s->Command12->click();
        const QStringList detailed2 = gridRows(s->MSFlexGrid5, firstColumns(8));
        s->Command13->click();

        clickCell(s->MSFlexGrid2, 1, 1);
        QVERIFY(gridRows(s->MSFlexGrid3, firstColumns(2)) != slips2);
        s->MSFlexGrid2->setFocus();
        QTest::keyClick(s->MSFlexGrid2, Qt::Key_Down);
        QCOMPARE(gridRows(s->MSFlexGrid3, firstColumns(2)), slips2);
        s->Command12->click();
        QCOMPARE(gridRows(s->MSFlexGrid5, firstColumns(8)), detailed2);
        s->Command13->click();

        s->MSFlexGrid3->setFocus();
        s->MSFlexGrid3->setCol(14);
        QTest::keyClick(s->MSFlexGrid3, Qt::Key_Return);
        QVERIFY(s->Picture5->isVisible());
        QCOMPARE(s->MSFlexGrid4->Rows(), 3);
        QTest::keyClick(s->MSFlexGrid3, Qt::Key_Escape);
        QVERIFY(!s->Picture5->isVisible());
    }

    // A screen opened on New Year's Eve and paid after midnight stamps the
    // new day and numbers the batch in the new year.
    void payAfterMidnight()
    {
        auto* s = open();
        QDateTime now(QDate(2025, 12, 31), QTime(23, 59, 50));
        s->clock = [&now] { return now; };
        userTick(s, slip(8));
        s->Command1->click();
        s->Combo1->setCurrentIndex(1); // 现金
        now = QDateTime(QDate(2026, 1, 1), QTime(0, 0, 5));
        s->Command3->click();
        QVERIFY2(Dialogs::shownPrompts().isEmpty(), qPrintable(Dialogs::shownPrompts().join(';')));
        QCOMPARE(column("SELECT 发放编号 FROM 奖金出纳记录详细 WHERE 奖金单编号 = '" + slip(8) + "'"),
                 QStringList{"JF-2026-00000003"});
        QCOMPARE(column("SELECT 财务发放日期 FROM 奖金单 WHERE 编号 = '" + slip(8) + "'"), QStringList{"2026-01-01"});
    }

    void history()
    {
        auto* s = open();
        s->Command2->click();
        QVERIFY(s->Picture2->isVisibleTo(s) && s->Picture3->isVisibleTo(s) && s->Picture4->isVisibleTo(s));
        QVERIFY(!s->Command3->isVisibleTo(s));
        // The date bar covers 支付清单列表 and 已支付情况.
        for (QPushButton* b : {s->Command1, s->Command2})
            QVERIFY2(s->Picture3->geometry().contains(QRect(b->mapTo(s, QPoint(0, 0)), b->size())),
                     qPrintable(b->text()));
        s->Text3[0]->setText("2024-01-01");
        s->Command8->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"请输入正确的日期"});
        s->Text3[0]->setText(QDate(QDate::currentDate().year() - 1, 1, 1).toString("yyyy/M/d"));
        s->Command8->click();
        QCOMPARE(s->MSFlexGrid2->Rows(), 3);
        clickCell(s->MSFlexGrid2, 2, 1);
        QCOMPARE(gridRows(s->MSFlexGrid3, firstColumns(2)), (QStringList{"1|" + slip(31), "2|" + slip(32)}));
        QCOMPARE(s->MSFlexGrid3->TextMatrix(1, 8), QStringLiteral("员工所在部门预算"));
        QCOMPARE(s->MSFlexGrid3->TextMatrix(2, 8), QStringLiteral("制单部门预算"));
        QCOMPARE(s->MSFlexGrid3->TextMatrix(2, 3), QString()); // no department row
        QCOMPARE(s->MSFlexGrid3->TextMatrix(2, 14), QStringLiteral("查看"));
        QCOMPARE(s->MSFlexGrid3->CellForeColor(2, 14), QColor(0, 0, 255));
        // Every amount fits its column whole.
        const QFontMetrics fm(s->MSFlexGrid3->gridFont());
        for (int r = 1; r < s->MSFlexGrid3->Rows(); ++r)
            for (int c : {5, 9, 10})
                QVERIFY2(s->MSFlexGrid3->ColWidth(c) >=
                             Platform::toTwips(fm.horizontalAdvance(s->MSFlexGrid3->TextMatrix(r, c))) + 90,
                         qPrintable(s->MSFlexGrid3->TextMatrix(r, c)));
        clickCell(s->MSFlexGrid3, 1, 2);
        QVERIFY(!s->Picture5->isVisibleTo(s));
        clickCell(s->MSFlexGrid3, 1, 14);
        QVERIFY(s->Picture5->isVisibleTo(s));
        QCOMPARE(s->MSFlexGrid4->Rows(), 3);
        TestSupport::saveShot(s, "bonus_history");
        s->Command12->click();
        QVERIFY(s->Picture6->isVisibleTo(s));
        QCOMPARE(gridRows(s->MSFlexGrid5, firstColumns(8)).last().section('|', 1, 6),
                 QStringLiteral("D05 南湾物业管理处| |正式员工|E009|周强|500.00"));
        s->Command13->click();
        s->Command12->click();

        // Back and in again: the same lists and panels.
        s->Command9->click();
        QVERIFY(!s->Picture2->isVisibleTo(s) && s->Command3->isVisibleTo(s));
        s->Command2->click();
        QCOMPARE(s->MSFlexGrid2->Rows(), 3);
        QCOMPARE(s->MSFlexGrid3->Rows(), 3);
        QVERIFY(s->Picture6->isVisibleTo(s));
    }

    void calendar()
    {
        auto* s = open();
        s->Command2->click();
        s->Text3[0]->setText("2024/2/10");
        s->Text3[1]->setText("不是日期");
        s->Command7[0]->click();
        QVERIFY(s->MonthView1->isVisibleTo(s));
        QCOMPARE(s->MonthView1->selectedDate(), QDate(2024, 2, 10));
        s->Command7[0]->click(); // the same button hides it
        QVERIFY(!s->MonthView1->isVisibleTo(s));
        s->Command7[0]->click();
        s->Command7[1]->click(); // the other one retargets and hides it
        QVERIFY(!s->MonthView1->isVisibleTo(s));
        QCOMPARE(s->MonthView1->selectedDate(), QDate(2024, 2, 10));
        s->Command7[1]->click();
        QVERIFY(s->MonthView1->isVisibleTo(s));
        s->MonthView1_DateClick(QDate(2024, 2, 20));
        QCOMPARE(s->Text3[1]->text(), QStringLiteral("2024/2/20"));
        QCOMPARE(s->Text3[0]->text(), QStringLiteral("2024/2/10"));
        QVERIFY(!s->MonthView1->isVisibleTo(s));
    }

    // The save dialog: cancel writes nothing; a ".xls" name becomes ".xlsx",
    // the desktop opens the file, the next dialog offers it again.
    void exportThroughTheDialog()
    {
        QTemporaryDir dir;
        QStringList opened;
        Desktop::setRecorder([&](const Desktop::Request& r) {
            opened << r.target;
            return true;
        });
        auto* s = open();
        userTick(s, slip(8));
        s->Command1->click();
        s->Command6->click();
        QVERIFY(opened.isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        Dialogs::queueText(dir.filePath("bank.xls"));
        s->Command6->click();
        QCOMPARE(opened, QStringList{dir.filePath("bank.xlsx")});
        QCOMPARE(XlsxRead::Book(dir.filePath("bank.xlsx")).sheet("清单").row(2, 3),
                 QStringLiteral("张伟|6222020200011111|1000.00"));
        s->Command14->click();
        QCOMPARE(Dialogs::shown().back().initialPath, dir.filePath("bank.xlsx"));
        // No program opens workbooks: where it was saved.
        Desktop::setRecorder([](const Desktop::Request&) { return false; });
        Dialogs::clearShown();
        Dialogs::queueText(dir.filePath("again.xlsx"));
        s->Command6->click();
        QCOMPARE(Dialogs::shownPrompts().last(), Desktop::savedButNotOpenedText(dir.filePath("again.xlsx")));
        Desktop::setRecorder(nullptr);
    }

    void menuOpensTheScreen()
    {
        QVERIFY(Shell::runCommand("奖金财务处理"));
        QVERIFY(Screens::existing<frm奖金财务处理>());
    }
};

QTEST_MAIN(TestBonusScreen)
#include "tst_bonus_screen.moc"
