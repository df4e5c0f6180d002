// The confirmation record browser over the demo data: which records each
// set of conditions lists, how it opens from the menu and the workbench,
// showing records, the voucher and export hand-offs and the payment file.

#include "LongValues.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "payments/ConfirmationBrowserScreen.h"
#include "payments/ConfirmationRecords.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "payments/Payments.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/db/Db.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "shell/Commands.h"
#include "shell/VoucherPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace Payments;
using namespace TestSupport;

namespace {

// The current year, read once when the tests start; every expected record number below is built
// with it.
const QString year = QString::number(QDate::currentDate().year());
// Builds a cash record number from the prefix, the year and the serial padded to five digits, so
// cash(2) gives 现金-<year>-00002; cheque and online differ only in the prefix.
QString cash(int n)
{
    return QStringLiteral("现金-%1-%2").arg(year).arg(n, 5, 10, QLatin1Char('0'));
}
QString cheque(int n)
{
    return QStringLiteral("支票-%1-%2").arg(year).arg(n, 5, 10, QLatin1Char('0'));
}
QString online(int n)
{
    return QStringLiteral("网上银行-%1-%2").arg(year).arg(n, 5, 10, QLatin1Char('0'));
}

// Runs listRecords and keeps each entry's number in the order returned, so a QCOMPARE against it
// checks the order as well as the members.
QStringList numbers(const RecordQuery& q)
{
    QStringList out;
    for (const RecordEntry& e : listRecords(q))
        out << e.number;
    return out;
}

// Whether `w` is drawn over the other widgets of its parent.
bool inFront(QWidget* w, std::initializer_list<QWidget*> others)
{
    // A parent's children() list runs in stacking order, with the widget raised last at its end,
    // so w is in front when none of the others comes after it. A widget that is not among the
    // children gets index -1 and never counts against w.
    const auto& kids = w->parentWidget()->children();
    for (QWidget* o : others)
        if (kids.indexOf(o) > kids.indexOf(w))
            return false;
    return true;
}

// Reads each row's record number through entryNumber, which drops the bracketed date the rows show
// after it (see opening), so a list compares to plain numbers.
QStringList entries(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << entryNumber(l->item(i)->text());
    return out;
}

} // namespace

// Lets RecordQuery be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Payments::RecordQuery)

class TestBrowser : public ScreenTestCase {
    Q_OBJECT

public:
    TestBrowser() : ScreenTestCase(Payments::registerCommands) {}

private:
    // Holds each voucher print request that reaches the handler set in openAll; openAll clears it,
    // so a test sees only the requests it caused.
    QList<Shell::VoucherPrintRequest> printed;

    // Opened from the menu, listing every record.
    frm报销支付确认单* openAll()
    {
        printed.clear();
        // The handler only records the request, so no voucher screen appears; voucherHandOff
        // removes it later to reach the prompt shown when there is none.
        Shell::setVoucherPrintHandler([this](const Shell::VoucherPrintRequest& r) { printed << r; });
        Shell::runCommand(QStringLiteral("支付确认清单查询和打印"));
        auto* s = Screens::existing<frm报销支付确认单>();
        // Opened from the menu, the screen lists only today's records (see opening); unticking
        // Check1[0] and clicking 刷新 lists every record, older ones included.
        s->Check1[0]->setChecked(false);
        s->Command2->click();
        return s;
    }

    // Selects the list row whose number matches; the tests rely on setCurrentRow alone to show the
    // record, as a click would.
    void choose(frm报销支付确认单* s, const QString& number)
    {
        for (int i = 0; i < s->List1->count(); ++i)
            if (entryNumber(s->List1->item(i)->text()) == number) {
                s->List1->setCurrentRow(i);
                return;
            }
        // Reached only when no row holds the number; fails the test, naming the number sought.
        QFAIL(qPrintable(number));
    }

private slots:
    // Runs once after the last test and removes the recording handler, so nothing calls into this
    // object after it is gone.
    void cleanupTestCase() { Shell::setVoucherPrintHandler(nullptr); }

    void query_data()
    {
        QTest::addColumn<RecordQuery>("query");
        QTest::addColumn<QStringList>("expected");
        const QDate today = QDate::currentDate();
        // q sets the mode and a date range in days from today, so q(All, -30, 0) spans the last
        // thirty days up to today.
        auto q = [&](RecordQuery::ModeChoice m, int fromDays, int toDays) {
            RecordQuery r;
            r.mode = m;
            r.from = today.addDays(fromDays);
            r.to = today.addDays(toDays);
            return r;
        };
        // undated clears byDate, so the range from q no longer limits the list and only the
        // department or number condition decides.
        auto undated = [&](RecordQuery r) {
            r.byDate = false;
            return r;
        };
        // Newest first; the two records of today share their moment.
        QTest::newRow("all in a month") << q(RecordQuery::All, -30, 0)
                                        << QStringList{online(2), cash(2), online(1), cheque(1), cash(1)};
        QTest::newRow("cash") << q(RecordQuery::Cash, -30, 0) << QStringList{cash(2), cash(1)};
        QTest::newRow("cheque") << q(RecordQuery::Cheque, -30, 0) << QStringList{cheque(1)};
        QTest::newRow("online") << q(RecordQuery::Online, -30, 0) << QStringList{online(2), online(1)};
        QTest::newRow("today") << q(RecordQuery::All, 0, 0) << QStringList{online(2), cash(2)};
        // A range whose start lies after its end lists nothing; the dates are not swapped round.
        QTest::newRow("from after to") << q(RecordQuery::All, 0, -1) << QStringList{};
        RecordQuery dept = undated(q(RecordQuery::All, 0, 0));
        dept.byDept = true;
        // The department condition with no department chosen lists every record, as if there were
        // no condition.
        QTest::newRow("department, none chosen")
            << dept << QStringList{online(2), cash(2), online(1), cheque(1), cash(1)};
        // 现金-00001 pays two reimbursements of D0201 and one of D04.
        dept.deptCode = "D0201";
        // A record is listed under a department when any of its lines pays a reimbursement of that
        // department, so 现金-00001 appears under both D0201 and D04.
        QTest::newRow("department D0201") << dept << QStringList{online(1), cash(1)};
        dept.deptCode = "D04";
        QTest::newRow("department D04") << dept << QStringList{online(2), cash(1)};
        RecordQuery number = undated(q(RecordQuery::All, 0, 0));
        number.byNumber = true;
        // Blanks around the number are trimmed before matching.
        number.number = "  " + cash(1) + " ";
        QTest::newRow("number with blanks") << number << QStringList{cash(1)};
        // Dropping the last digit finds nothing: the number must match whole, not as a prefix.
        number.number = cash(1).chopped(1);
        QTest::newRow("part of a number") << number << QStringList{};
        // An empty number lists nothing, not every record.
        number.number = "";
        QTest::newRow("empty number") << number << QStringList{};
        // Quotes and an OR clause inside the number find nothing, so the text is matched as a
        // value and never read as SQL.
        number.number = cash(1) + "' OR '1'='1";
        QTest::newRow("quote") << number << QStringList{};
    }
    void query()
    {
        QFETCH(RecordQuery, query);
        QFETCH(QStringList, expected);
        // A record none of whose lines pays a reimbursement is never listed.
        f->exec(
            "INSERT INTO 报销支付确认单 (报销支付单编号, 流水号, 支付日期, 确认人, 支付方式, 金额) VALUES"
            " ('现金-1999-00001', 1, strftime('%Y-%m-%d %H:%M:%S','now','localtime','-1 days'), '李娜', '现金', 5);"
            "INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 金额) VALUES ('现金-1999-00001', 'o-none', 5);");
        // The extra record is dated yesterday, inside every dated range above, so only its missing
        // reimbursement keeps it out of each expected list.
        QCOMPARE(numbers(query), expected);
    }

    // Leaves the mode at its default, which the comparison shows lists the records of all three
    // modes. Both lists are sorted because the newest-first order of the whole list differs from
    // the mode-by-mode order.
    void allIsTheUnionOfTheModes()
    {
        RecordQuery q;
        q.from = QDate::currentDate().addDays(-10);
        q.to = QDate::currentDate();
        QStringList all = numbers(q), modes;
        for (auto m : {RecordQuery::Cash, RecordQuery::Cheque, RecordQuery::Online}) {
            q.mode = m;
            modes << numbers(q);
        }
        all.sort();
        modes.sort();
        QCOMPARE(all, modes);
        // cash(1) is dated fourteen days back (see display), so four of the five demo records fall
        // within the ten days.
        QCOMPARE(all.size(), 4);
    }

    // A mode's records of some days come by the mode and date index, their
    // lines by record number with their vouchers, the reimbursements by the
    // plain voucher-number index.
    void queryPlanUsesTheIndexes()
    {
        RecordQuery q;
        q.mode = RecordQuery::Cash;
        q.from = q.to = QDate::currentDate();
        // Prefixes the very SQL the list uses and binds its values in the same order, so the plan
        // is the one a real query gets.
        Db::Query plan("EXPLAIN QUERY PLAN " + recordListSql(q));
        for (const QVariant& v : recordListValues(q))
            plan.bind(v);
        plan.exec();
        QStringList steps;
        // Column 3 of SQLite's EXPLAIN QUERY PLAN rows is the detail text, which names each
        // table's access path and index.
        while (plan.next())
            steps << plan.text(3);
        const QString all = steps.join('\n');
        QVERIFY2(all.contains("ix_报销支付确认单_支付方式"), qPrintable(all));
        QVERIFY2(all.contains("COVERING INDEX ix_报销支付确认清单_编号凭证"), qPrintable(all));
        QVERIFY2(all.contains("ix_报销单表_凭证编号"), qPrintable(all));
    }

    void opening()
    {
        // From the menu: today's records of every mode.
        Shell::runCommand(QStringLiteral("支付确认清单查询和打印"));
        auto* s = Screens::existing<frm报销支付确认单>();
        QVERIFY(s && s->isVisible());
        // Opened from the menu, the screen lists only today's records: two of the five.
        QCOMPARE(entries(s->List1), (QStringList{online(2), cash(2)}));
        // Option1[3] is the option chosen for every mode.
        QVERIFY(s->Option1[3]->isChecked());
        // Holds one entry per department row.
        QCOMPARE(s->Combo1->count(), column("SELECT COUNT(*) FROM 职能部门new").value(0).toInt());
        // An entry shows the number, a space and the record's date in brackets as yyyy/MM/dd.
        QCOMPARE(s->List1->item(0)->text(), online(2) + " [" + QDate::currentDate().toString("yyyy/MM/dd") + "]");
        // On its newest record, shown, with or without the focus yet.
        QCOMPARE(s->List1->currentRow(), 0);
        QCOMPARE(s->Label2[0]->text(), online(2));
        QVERIFY(s->MSFlexGrid2->isVisible() && s->MSFlexGrid2->Rows() > 1);

        // Reopened while open: no query, the list stays.
        f->exec("UPDATE 报销支付确认单 SET 支付日期 = date('now','-1 days') WHERE 报销支付单编号 = '" + cash(2) + "';");
        Shell::runCommand(QStringLiteral("支付确认清单查询和打印"));
        QCOMPARE(s->List1->count(), 2);
        // Closed by its close box and reopened: it lists again.
        Screens::unload(s);
        Shell::runCommand(QStringLiteral("支付确认清单查询和打印"));
        s = Screens::existing<frm报销支付确认单>();
        QCOMPARE(entries(s->List1), QStringList{online(2)});
        // Command3 closes the screen, after which no instance exists.
        s->Command3->click();
        QVERIFY(!Screens::existing<frm报销支付确认单>());
    }

    void openingFromTheWorkbench()
    {
        // Dates every cash and online record now, so both records of each of these modes fall in
        // today's list; the cheque record keeps its date.
        f->exec("UPDATE 报销支付确认单 SET 支付日期 = datetime('now','localtime') WHERE 支付方式 <> '支票';");
        Shell::runCommand(QStringLiteral("报销支付确认"));
        auto* w = Screens::existing<frm报销支付确认>();
        // Command9 opens the browser on cash: Option1[0] is set, the cash records are listed and
        // MSFlexGrid1, the grid for cash lines, is raised over the other two.
        w->Command9->click();
        auto* s = Screens::existing<frm报销支付确认单>();
        QVERIFY(s->Option1[0]->isChecked());
        QCOMPARE(entries(s->List1), (QStringList{cash(2), cash(1)}));
        QVERIFY(inFront(s->MSFlexGrid1, {s->MSFlexGrid2, s->MSFlexGrid3}));
        Screens::unload(s);
        // Command10 opens it on online: Option1[2] is set and MSFlexGrid2 is raised.
        w->Command10->click();
        s = Screens::existing<frm报销支付确认单>();
        QVERIFY(s->Option1[2]->isChecked());
        QCOMPARE(entries(s->List1), (QStringList{online(2), online(1)}));
        QVERIFY(inFront(s->MSFlexGrid2, {s->MSFlexGrid1, s->MSFlexGrid3}));
        // Open already: the option changes, the list waits for 刷新.
        w->Command9->click();
        QVERIFY(s->Option1[0]->isChecked());
        QCOMPARE(entries(s->List1), (QStringList{online(2), online(1)}));
    }

    // A stored header amount that is no amount, or one past the range, says
    // so: never the value as stored.
    void headerAmountWithoutAFigure_data()
    {
        // stored is spliced as an SQL literal into the header's amount. The text and the BLOB
        // cannot be read as money, 9e15 reads but lies past the money range, and Null shows empty.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a text") << "'12,3a'"
                                << "金额无法识别";
        QTest::newRow("a BLOB") << "X'3132'"
                                << "金额无法识别";
        QTest::newRow("past the range") << "9e15"
                                        << "金额超出范围";
        QTest::newRow("Null") << "NULL"
                              << "";
    }
    void headerAmountWithoutAFigure()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // There is no WHERE clause, so every header gets the value and whichever record is chosen
        // shows it.
        f->exec("UPDATE 报销支付确认单 SET 金额 = " + stored);
        auto* s = openAll();
        choose(s, cash(1));
        QCOMPARE(s->Label2[4]->text(), shown);
    }

    void display()
    {
        // cash(1) is a cash record, so only the cash lines grid shows and the other two stay
        // hidden.
        auto* s = openAll();
        choose(s, cash(1));
        QVERIFY(s->MSFlexGrid1->isVisible() && !s->MSFlexGrid2->isVisible() && !s->MSFlexGrid3->isVisible());
        QCOMPARE(s->Label2[0]->text(), cash(1));
        QCOMPARE(s->Label2[2]->text(), QStringLiteral("现金"));
        QCOMPARE(s->Label2[3]->text(), QStringLiteral("李娜"));
        // The header's amount as an amount, not the value as stored.
        QCOMPARE(s->Label2[4]->text(), QStringLiteral("596.50"));
        // The date shows with month and day unpadded and a space before the time; cash(1) lies
        // fourteen days back in the demo data.
        QVERIFY(s->Label2[1]->text().startsWith(QDate::currentDate().addDays(-14).toString("yyyy/M/d ")));
        FlexGrid* g = s->MSFlexGrid1;
        // A heading row plus three lines.
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("交通银行"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("陈静"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("320.00"));
        QCOMPARE(g->TextMatrix(3, 3), QString());
        // Kept so the test can show that the long bank name below widens the column.
        const int bankWidth = g->ColWidth(2);

        choose(s, cheque(1));
        // A cheque record hides the cash grid and shows its lines in MSFlexGrid3.
        QVERIFY(!g->isVisible() && s->MSFlexGrid3->isVisible());
        QCOMPARE(s->MSFlexGrid3->TextMatrix(1, 3), QStringLiteral("电梯年度维保款"));
        QCOMPARE(s->MSFlexGrid3->TextMatrix(1, 4), QStringLiteral("5088.00"));
        QCOMPARE(s->MSFlexGrid3->TextMatrix(2, 5), QStringLiteral("翠湖收费中心"));

        // A long bank name widens its column, for later records too.
        f->exec(
            "UPDATE 报销支付确认清单 SET 银行 = '中国农业银行上海市浦东新区张江高科技园区支行营业部' WHERE 凭证编号 = "
            "(SELECT 凭证编号 FROM 报销单表 WHERE 报销单ID = 47);");
        choose(s, cash(1));
        QVERIFY(g->isVisible());
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("中国农业银行上海市浦东新区张江高科技园区支行营业部"));
        QVERIFY(g->ColWidth(2) > bankWidth);
        const int wide = g->ColWidth(2);
        // Another cash record keeps the wider width, so the column never narrows back.
        choose(s, cash(2));
        QCOMPARE(g->ColWidth(2), wide);

        // 刷新 lists again with no record chosen: no record's header or
        // lines stay shown, nothing acts on one.
        choose(s, cheque(1));
        // Choosing a cheque line enables Command4, so the refresh has a choice to clear.
        clickGridCell(s->MSFlexGrid3, 1, 2);
        QVERIFY(s->Command4->isEnabled());
        s->Command2->click();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(s->lineGrid(i)->Rows(), 1);
        for (QLabel* l : s->Label2)
            QVERIFY(l->text().isEmpty());
        for (QPushButton* b : {s->Command1, s->Command4, s->Command5})
            QVERIFY(!b->isEnabled());
        QCOMPARE(s->List1->currentRow(), -1);
        // Nothing chosen: no file.
        int opened = 0;
        // The recorder counts each request to open a file and reports success; with nothing
        // chosen, Command1 opens no file.
        Desktop::setRecorder([&](const Desktop::Request&) { return ++opened, true; });
        s->Command1->click();
        Desktop::setRecorder(nullptr);
        QCOMPARE(opened, 0);
    }

    void goneRecord()
    {
        auto* s = openAll();
        choose(s, cheque(1));
        // cheque(1) is shown first. cash(1)'s header is then deleted while the list still shows
        // it, so choosing that entry finds no record.
        f->exec("DELETE FROM 报销支付确认单 WHERE 报销支付单编号 = '" + cash(1) + "';");
        choose(s, cash(1));
        // The one prompt asks for a refresh. The screen then shows nothing, and the buttons act on
        // nothing: no file is opened and no print request is made.
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"该支付确认单已不存在，请刷新！"});
        for (int i = 0; i < 3; ++i)
            QCOMPARE(s->lineGrid(i)->Rows(), 1);
        for (QLabel* l : s->Label2)
            QVERIFY(l->text().isEmpty());
        int opened = 0;
        Desktop::setRecorder([&](const Desktop::Request&) { return ++opened, true; });
        s->Command1->click();
        s->Command4->click();
        Desktop::setRecorder(nullptr);
        QCOMPARE(opened, 0);
        QVERIFY(printed.isEmpty());
    }

    // Reading the clicked record's lines fails: the record shown before is
    // cleared and nothing acts on it.
    void failedClick()
    {
        auto* s = openAll();
        for (QPushButton* b : {s->Command1, s->Command4, s->Command5})
            QVERIFY(!b->isEnabled());
        choose(s, cheque(1));
        clickGridCell(s->MSFlexGrid3, 1, 1);
        for (QPushButton* b : {s->Command1, s->Command4, s->Command5})
            QVERIFY(b->isEnabled());
        // Renaming the lines table makes the read of cash(1)'s lines fail. It is renamed back at
        // once so the later clicks read normally.
        f->exec("ALTER TABLE 报销支付确认清单 RENAME TO 清单已移走;");
        choose(s, cash(1));
        f->exec("ALTER TABLE 清单已移走 RENAME TO 报销支付确认清单;");
        // A single prompt reports the failure.
        QCOMPARE(Dialogs::shownPrompts().size(), 1);
        QVERIFY(!s->shown);
        QCOMPARE(s->MSFlexGrid3->Rows(), 1);
        for (QLabel* l : s->Label2)
            QVERIFY(l->text().isEmpty());
        for (QPushButton* b : {s->Command1, s->Command4, s->Command5})
            QVERIFY(!b->isEnabled());
        int opened = 0;
        Desktop::setRecorder([&](const Desktop::Request&) { return ++opened, true; });
        // The slot is called directly because a disabled button ignores click(), so this checks
        // that the handler itself refuses.
        s->Command1_Click();
        Desktop::setRecorder(nullptr);
        QCOMPARE(opened, 0);
        // The next click that reads shows its record again.
        choose(s, cheque(1));
        QCOMPARE(s->Label2[0]->text(), cheque(1));
        QVERIFY(s->Command1->isEnabled());
    }

    // 刷新 stands clear of the department and number boxes, inside its frame.
    void refreshButtonStandsClear()
    {
        auto* s = openAll();
        for (QWidget* w : std::initializer_list<QWidget*>{s->Combo1, s->Text1, s->Check1[1], s->Check1[2]})
            QVERIFY2(!s->Command2->geometry().intersects(w->geometry()), qPrintable(w->objectName()));
        QVERIFY(s->Frame1->contentsRect().contains(s->Command2->geometry()));
    }

    // 打印支付凭证 acts on the line chosen, by a click or a key; a record
    // shown afresh chooses none.
    void voucherHandOff()
    {
        auto* s = openAll();
        // No record yet: nothing.
        QVERIFY(!s->Command4->isEnabled());
        // Called directly because the button is disabled, so the handler itself is checked to
        // print nothing.
        s->Command4_Click();
        QVERIFY(printed.isEmpty());
        choose(s, online(1));
        FlexGrid* g = s->MSFlexGrid2;
        // Showing a record chooses no line, so the button stays disabled until a line is clicked.
        QVERIFY(!s->Command4->isEnabled());
        clickGridCell(g, 2, 3);
        QCOMPARE(g->chosenRow(), 2);
        QVERIFY(s->Command4->isEnabled());
        s->Command4->click();
        QCOMPARE(printed.size(), 1);
        // The request carries its origin and the reimbursement ids of the chosen line.
        QCOMPARE(printed[0].origin, QStringLiteral("支付确认清单"));
        QCOMPARE(printed[0].reimbursementIds, QList<qint64>{54});
        // A key move chooses the line above: its own voucher goes.
        gridKey(g, Qt::Key_Up);
        QCOMPARE(g->chosenRow(), 1);
        const QString first = s->shownLines().at(1).voucher;
        const QStringList firstId =
            column(QStringLiteral("SELECT 报销单ID FROM 报销单表 WHERE 凭证编号 = '%1'").arg(first));
        QCOMPARE(firstId.size(), 1);
        s->Command4->click();
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed[1].reimbursementIds, QList<qint64>{firstId[0].toLongLong()});
        // The same record shown again chooses nothing.
        choose(s, cash(1));
        choose(s, online(1));
        QVERIFY(!s->Command4->isEnabled());
        // A voucher number that finds no reimbursement: nothing.
        clickGridCell(g, 2, 1);
        f->exec("UPDATE 报销单表 SET 凭证编号 = 'o-none' WHERE 报销单ID = 54;");
        s->Command4->click();
        QCOMPARE(printed.size(), 2);
        // Without a voucher screen the placeholder answers.
        Shell::setVoucherPrintHandler(nullptr);
        gridKey(g, Qt::Key_Up);
        s->Command4->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"该功能尚未安装"});
    }

    void exportTakesTheGridOnDisplay()
    {
        auto* s = openAll();
        choose(s, cheque(1));
        FlexGrid* exported = nullptr;
        QString title, sheet;
        bool modal = false;
        // The timer fires while click() waits in the export screen's modal loop; the callback
        // reads the screen and unloads it so the click returns. If the screen were not modal,
        // click would return first and modal would still be false.
        QTimer::singleShot(0, [&] {
            auto* x = Screens::existing<frmToExcel>();
            modal = x->isModal();
            exported = x->Grid.data();
            title = x->Text1[1]->text();
            sheet = x->Text1[2]->text();
            Screens::unload(x);
        });
        s->Command5->click();
        QVERIFY(modal);
        // The grid handed over is the one on display for the cheque record.
        QCOMPARE(exported, s->MSFlexGrid3);
        QCOMPARE(title, QStringLiteral("支付凭证列表"));
        QCOMPARE(sheet, QStringLiteral("支付凭证列表"));
    }

    // By keyboard: the arrows walk the list and each shows its record;
    // Enter on 刷新 lists again with nothing chosen.
    void keyboard()
    {
        auto* s = openAll();
        s->List1->setFocus();
        // Home moves to the first row; each Down then shows the next record, checked through the
        // number in Label2[0].
        QTest::keyClick(s->List1, Qt::Key_Home);
        for (int row = 0; row < s->List1->count(); ++row) {
            QCOMPARE(s->List1->currentRow(), row);
            QCOMPARE(s->Label2[0]->text(), entryNumber(s->List1->item(row)->text()));
            QTest::keyClick(s->List1, Qt::Key_Down);
        }
        // After the loop the last row is current, because Down on it moves nowhere, so Up lands on
        // count() - 2.
        QTest::keyClick(s->List1, Qt::Key_Up);
        QCOMPARE(s->Label2[0]->text(), entryNumber(s->List1->item(s->List1->count() - 2)->text()));
        s->Command2->setFocus();
        // Return on the focused 刷新 lists again and leaves no row current.
        QTest::keyClick(s->Command2, Qt::Key_Return);
        QCOMPARE(s->List1->currentRow(), -1);
    }

    void screenshot()
    {
        auto* s = openAll();
        // A fixed size keeps the saved picture's layout the same on every run.
        s->resize(1200, 640);
        choose(s, cash(1));
        saveShot(s, QStringLiteral("payments_record_browser"));
    }

    // A clerk's long values in each mode's lines: 25-character voucher
    // numbers, 19-digit cards, a 25-digit account, a 39-character bank
    // and payee, 12-digit amounts, 40-character departments. Every figure
    // shows whole, the header's too.
    void longValues()
    {
        namespace Long = TestSupport::LongValues;
        // Lines are renumbered first, each by looking up its reimbursement while the old voucher
        // numbers still match; doing the reimbursements first would leave the subquery finding
        // nothing. Each number is the prefix plus the id padded to six digits: id 47 gives
        // …-000047, 25 characters in all. Every line then gets the long bank, payee, purpose and
        // amount, and a card or, on online records, an account; headers get the long amount and
        // departments the long name.
        f->exec(
            QStringLiteral("UPDATE 报销支付确认清单 SET 凭证编号 = (SELECT 'SR20261213-HUATING-' || substr('00000' || "
                           "b.报销单ID, -6)"
                           " FROM 报销单表 b WHERE b.凭证编号 = 报销支付确认清单.凭证编号);"
                           "UPDATE 报销单表 SET 凭证编号 = 'SR20261213-HUATING-' || substr('00000' || 报销单ID, -6)"
                           " WHERE 凭证编号 IS NOT NULL;"
                           "UPDATE 报销支付确认清单 SET 银行 = '%1', 姓名 = '%2', 单位 = '%2', 用途 = '%3', 金额 = %4,"
                           " 卡号 = CASE WHEN 报销支付单编号 LIKE '网上银行%' THEN '%5' ELSE '%6' END;"
                           "UPDATE 报销支付确认单 SET 金额 = %4;"
                           "UPDATE 职能部门new SET 职能部门名称 = '%7';")
                .arg(Long::bank(), Long::payee(), Long::Summary, Long::Amount, Long::Account, Long::Card,
                     Long::department()));
        auto* s = openAll();
        s->resize(1200, 640);
        for (const QString& record : {cash(1), online(1), cheque(1)}) {
            // Shows each mode's record in turn and checks that the header amount shows whole and
            // that screenFaults finds nothing. The shot is named by the text before the first '-'.
            choose(s, record);
            QCOMPARE(s->Label2[4]->text(), Long::Amount);
            const QStringList faults = screenFaults(s);
            QVERIFY2(faults.isEmpty(), qPrintable(record + '\n' + faults.join('\n')));
            saveShot(s, QStringLiteral("payments_record_browser_long_") + record.left(record.indexOf('-')));
        }
        // The cheque record is shown last, yet the cash and online grids still hold the lines of
        // cash(1) and online(1), so their card and account columns can be read.
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 3), Long::Card);
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 3), Long::Account);
    }
};

QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
