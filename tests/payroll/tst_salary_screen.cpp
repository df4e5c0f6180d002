// The salary payment screen driven as a clerk would, on the demo data: the
// right check, splitting, ticks that empty the lists, paying a batch once,
// showing a stored batch.

#include "GridRows.h"
#include "LongValues.h"
#include "PrintCheck.h"
#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "payroll/Payroll.h"
#include "payroll/SalaryPaymentScreen.h"
#include "platform/CheckTree.h"
#include "platform/Dialogs.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "shell/LoginRecord.h"
#include "shell/WheelScroll.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using TestSupport::column;

using namespace TestSupport;

namespace {

// A list's rows below the header, the hidden key left out.
QStringList rows(const FlexGrid* g)
{
    return gridRows(g, firstColumns(g->Cols() - 1));
}

QString month(int back)
{
    return QDate::currentDate().addMonths(-back).toString("yyyyMM");
}

QList<bool> enabled(frm工资财务处理* s)
{
    return {s->Command1->isEnabled(), s->Command2->isEnabled(), s->Command3->isEnabled(), s->Command4->isEnabled(),
            s->Command5->isEnabled(), s->Command6->isEnabled(), s->Command7->isEnabled()};
}

void signIn(const QString& dept, const QString& post)
{
    Module1::LoginDeptCode = dept;
    Module1::LoginPostCode = post;
    Module1::LoginUserName = QStringLiteral("张伟");
}

frm工资财务处理* open()
{
    auto* s = Screens::show<frm工资财务处理>();
    s->resize(1200, 700);
    return s;
}

// A tick given by the user.
void userTick(frm工资财务处理* s, const QString& sheet, bool on = true)
{
    s->TreeView1->setChecked("G" + sheet, on);
    s->TreeView1->onNodeCheck("G" + sheet, on);
}

} // namespace

class TestSalaryScreen : public TestSupport::ScreenTestCase {
    Q_OBJECT

public:
    TestSalaryScreen() : ScreenTestCase(&Payroll::registerCommands) {}

private slots:
    void withoutRight()
    {
        signIn("D010102", "P003");
        auto* s = open();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"你没有处理工资支付的权限"});
        QVERIFY(s->TreeView1->keys().isEmpty());
        QCOMPARE(s->TreeView2->topLevelItemCount(), 0);
        QCOMPARE(enabled(s), (QList<bool>{false, false, false, false, false, false, true}));
    }

    // The printed card list with a clerk's values, on A4 portrait and
    // landscape: 25-character employee numbers, 39-character names,
    // 19-digit cards, 12-digit amounts, and short ones among them. Every
    // value whole, nothing over anything or past the page, each column at
    // one size on a page; the long names and numbers print below the
    // readable size in their narrow columns.
    void printLongValues()
    {
        signIn("D0101", "P001");
        auto* s = open();
        userTick(s, "GZ" + month(1) + "-01");
        s->Command1->click();
        const QStringList cells = TestSupport::LongValues::fillByHeaders(*s->MSFlexGrid1);
        Draw::Recorder& rec = Draw::useRecorder();
        for (const int orientation : {Draw::vbPRORPortrait, Draw::vbPRORLandscape}) {
            rec.setOrientation(orientation);
            s->Command4->click();
            const auto& doc = rec.documents().back();
            const QStringList faults = TestSupport::columnSizeFaults(doc, cells);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            TestSupport::keepPdf(doc, orientation == Draw::vbPRORPortrait ? "入卡清单-长值" : "入卡清单-长值-横向");
            const QStringList texts = Draw::Recorder::texts(doc.pages.at(0));
            for (const QString& whole : {TestSupport::LongValues::Amount, TestSupport::LongValues::payee(),
                                         TestSupport::LongValues::Card, TestSupport::LongValues::RecordNumber})
                QVERIFY2(texts.contains(whole), qPrintable(whole));
        }
        QCOMPARE(rec.documents().size(), size_t(2));
    }

    void splitAndTicks()
    {
        signIn("D0101", "P001");
        auto* s = open();
        QCOMPARE(s->windowTitle(), QStringLiteral("工资财务处理（支付）"));
        const QString sheet = "GZ" + month(1) + "-01";
        QCOMPARE(s->TreeView1->keys().size(), 6);
        QCOMPARE(s->TreeView1->nodeText("G" + sheet), "月度工资 " + sheet + "(年月：" + month(1) + " 发放日期：15日)");
        QCOMPARE(enabled(s), (QList<bool>{true, false, false, false, false, false, true}));
        QCOMPARE(s->MSFlexGrid1->ColWidth(5), 0);

        s->Command1->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"请选择工资单"});
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);

        userTick(s, sheet);
        userTick(s, "GZ" + month(1) + "-02");
        s->Command1->click();
        QCOMPARE(rows(s->MSFlexGrid1),
                 (QStringList{"1|E001|张伟|6222020200011111|5200.00", "2|E003|王芳|6222020200013333|4600.00",
                              "3|E004|刘洋|6222020200014444|5500.00", "4|E005|陈静|6222020200015555|1200.00",
                              "|||合计|16500.00"}));
        QCOMPARE(rows(s->MSFlexGrid2), (QStringList{"1|E002|李娜|3800.00", "2|E004|刘洋|1400.00", "||合计|5200.00"}));
        QVERIFY(s->MSFlexGrid1->isVisibleTo(s) && !s->MSFlexGrid2->isVisibleTo(s));
        QCOMPARE(s->Label1[1]->text(), QStringLiteral("入卡清单"));
        QCOMPARE(enabled(s), (QList<bool>{true, true, true, true, true, true, true}));
        s->Command3->click();
        QVERIFY(!s->MSFlexGrid1->isVisibleTo(s) && s->MSFlexGrid2->isVisibleTo(s));
        QCOMPARE(s->Label1[1]->text(), QStringLiteral("现金清单"));
        TestSupport::saveShot(s, "salary_split");
        // The printed list: no text over text.
        Draw::Recorder& rec = Draw::useRecorder();
        s->Command4->click();
        QCOMPARE(rec.documents().size(), size_t(1));
        TestSupport::keepPdf(rec.documents()[0], "demo-现金清单");
        Draw::setPrinter(nullptr);

        // A user's tick and the tick-all switch each empty the lists.
        userTick(s, "GZ" + month(1) + "-03");
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
        QCOMPARE(enabled(s), (QList<bool>{true, false, false, false, false, false, true}));
        QCOMPARE(s->Label1[1]->text(), QStringLiteral("现金清单"));
        s->Command1->click();
        // The second sheet's employee E005 was paid to another card there.
        QCOMPARE(rows(s->MSFlexGrid1).mid(3, 2),
                 (QStringList{"4|E005|陈静|6222020200015555|1200.00", "5|E005|陈静|6217000010025555|300.00"}));
        s->Check1->click();
        QCOMPARE(s->TreeView1->checkedKeys().size(), 6);
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(enabled(s), (QList<bool>{true, false, false, false, false, false, true}));
        QCOMPARE(column("SELECT COUNT(*) FROM 工资支付表"), QStringList{"3"});
    }

    // 全部 on a long list ticks every sheet in one step; the column stays
    // as wide as the longest name.
    void tickAllOnManySheets()
    {
        f->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)"
                " INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 审批通过, 审批日期, 财务处理)"
                " SELECT 'GZ2024' || printf('%04d', i), 'GZ01', '2024-05', 15, 1, '2024-05-20', 0 FROM n;");
        signIn("D0101", "P001");
        auto* s = open();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        const QStringList keys = s->TreeView1->keys();
        QCOMPARE(keys.size(), 1206);
        int widest = 0;
        for (const QString& key : keys)
            widest = qMax(widest, s->TreeView1->fontMetrics().horizontalAdvance(s->TreeView1->nodeText(key)));
        const int width = s->TreeView1->columnWidth(0);
        QVERIFY2(width > widest, qPrintable(QString("%1 <= %2").arg(width).arg(widest)));

        QElapsedTimer t;
        t.start();
        s->Check1->click();
        QCoreApplication::processEvents();
        s->Check1->click();
        s->Check1->click();
        QCoreApplication::processEvents();
        // Once per node it took seconds; in one step far less, even here.
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(s->TreeView1->checkedKeys(), keys);
        QCOMPARE(s->TreeView1->columnWidth(0), width);
        s->Check1->click();
        QVERIFY(s->TreeView1->checkedKeys().isEmpty());
    }

    void payOnce()
    {
        signIn("D0101", "P001");
        auto* s = open();
        const QString a = "GZ" + month(0) + "-01", b = "GZ" + month(0) + "-02";
        userTick(s, a);
        userTick(s, b);
        s->Command1->click();
        s->Command6->click();
        s->Command6->click();
        QVERIFY(Dialogs::shownPrompts().isEmpty());
        const QString number = month(0) + "-00000004";
        QCOMPARE(s->MSFlexGrid1Tag, number);
        QCOMPARE(column("SELECT COUNT(*) FROM 工资支付表 WHERE 流水号 = 4"), QStringList{"1"});
        QCOMPARE(column("SELECT COUNT(*) FROM 工资支付表"), QStringList{"4"});
        QCOMPARE(column("SELECT 工资单编号 FROM 工资单 WHERE 支付表编号 = '" + number + "' ORDER BY 工资单编号"),
                 (QStringList{a, b}));
        QCOMPARE(column("SELECT ID FROM 工资支付入卡表 WHERE 支付表编号 = '" + number + "' ORDER BY ID").join(','),
                 (QStringList{s->MSFlexGrid1->TextMatrix(1, 5), s->MSFlexGrid1->TextMatrix(2, 5),
                              s->MSFlexGrid1->TextMatrix(3, 5), s->MSFlexGrid1->TextMatrix(4, 5)})
                     .join(','));
        QCOMPARE(column("SELECT ID FROM 工资支付现金表 WHERE 支付表编号 = '" + number + "' ORDER BY ID").join(','),
                 (QStringList{s->MSFlexGrid2->TextMatrix(1, 4), s->MSFlexGrid2->TextMatrix(2, 4)}).join(','));
        QVERIFY(!s->TreeView1->contains("G" + a) && !s->TreeView1->contains("G" + b));
        QCOMPARE(s->TreeView1->keys().size(), 4);
        QTreeWidgetItem* last = s->TreeView2->topLevelItem(s->TreeView2->topLevelItemCount() - 1);
        const QString d = QDate::currentDate().toString("yyyy/M/d");
        QCOMPARE(last->text(0), number + "  (生成日期：" + d + " 支付日期：" + d);
        QCOMPARE(enabled(s), (QList<bool>{true, true, true, true, true, true, true}));
    }

    // A screen split before midnight on New Year's Eve and paid after it
    // pays on the new day, numbered in the new month.
    void payAfterMidnight()
    {
        signIn("D0101", "P001");
        auto* s = open();
        QDateTime now(QDate(2025, 12, 31), QTime(23, 59, 50));
        s->clock = [&now] { return now; };
        const QString sheet = "GZ" + month(0) + "-01";
        userTick(s, sheet);
        s->Command1->click();
        now = QDateTime(QDate(2026, 1, 1), QTime(0, 0, 5));
        s->Command6->click();
        QVERIFY(Dialogs::shownPrompts().isEmpty());
        QVERIFY(s->MSFlexGrid1Tag.startsWith("202601-"));
        QCOMPARE(column("SELECT 生成日期, 支付日期 FROM 工资支付表 WHERE 编号 = '" + s->MSFlexGrid1Tag + "'"),
                 QStringList{"2026-01-01|2026-01-01"});
        QCOMPARE(column("SELECT 财务处理日期 FROM 工资单 WHERE 工资单编号 = '" + sheet + "'"),
                 QStringList{"2026-01-01"});
        QTreeWidgetItem* last = s->TreeView2->topLevelItem(s->TreeView2->topLevelItemCount() - 1);
        QVERIFY(last->text(0).contains("生成日期：2026/1/1 支付日期：2026/1/1"));
    }

    void storedBatch()
    {
        signIn("D0101", "P001");
        auto* s = open();
        // This year's batches only; the one not paid out says so.
        QCOMPARE(s->TreeView2->topLevelItemCount(), 2);
        QVERIFY(s->TreeView2->topLevelItem(1)->text(0).endsWith("支付日期：未支付"));
        userTick(s, "GZ" + month(1) + "-01");
        s->Command1->click();
        QTreeWidgetItem* node = s->TreeView2->topLevelItem(0);
        s->TreeView2->itemClicked(node, 0);
        const QString number = node->text(0).left(15);
        QCOMPARE(s->MSFlexGrid1Tag, number);
        QCOMPARE(rows(s->MSFlexGrid1), (QStringList{"1|E001|张伟|6222020200011111|5000", "|||合计|5000.00"}));
        QCOMPARE(rows(s->MSFlexGrid2), (QStringList{"1|E002|李娜|4300", "||合计|4300.00"}));
        QVERIFY(!s->MSFlexGrid1->TextMatrix(1, 5).isEmpty());
        QCOMPARE(enabled(s), (QList<bool>{true, true, true, true, true, false, true}));
        TestSupport::saveShot(s, "salary_stored_batch");
        // Nothing can be paid from a shown batch.
        s->Command6->click();
        QCOMPARE(column("SELECT COUNT(*) FROM 工资支付表"), QStringList{"3"});

        // A click on a list makes the wheel scroll it; the keys do not, and
        // leaving the list lets the wheel go.
        for (FlexGrid* g : {s->MSFlexGrid1, s->MSFlexGrid2}) {
            TestSupport::gridKey(g, Qt::Key_Down);
            QVERIFY(!WYGL1::isHooked(g->hWnd()));
            TestSupport::clickGridCell(g, 1, 2);
            QVERIFY(WYGL1::isHooked(g->hWnd()));
            QCOMPARE(WYGL1::WheelGrid.data(), g);
            emit g->lostFocus();
            QVERIFY(!WYGL1::isHooked(g->hWnd()));
        }
    }

    void menuOpensTheScreen()
    {
        signIn("D0101", "P001");
        QVERIFY(Shell::runCommand("薪资支付确认"));
        QVERIFY(Screens::existing<frm工资财务处理>());
    }
};

QTEST_MAIN(TestSalaryScreen)
#include "tst_salary_screen.moc"
