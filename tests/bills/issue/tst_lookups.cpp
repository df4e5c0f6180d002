// Issue look-ups and slips: the record browser opened from the issue screen,
// the printed issue list of its three callers on the recorder, the preview
// and who got a bill. With KARSODEL_SCREENSHOTS naming a folder, screens are
// saved there and a 60-row slip is printed there as PDF.

#include "GridRows.h"
#include "LongValues.h"
#include "PrintCheck.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "bills/issue/BillsIssue.h"
#include "bills/issue/IssueList.h"
#include "bills/issue/IssueRecords.h"
#include "bills/issue/IssueScreen.h"
#include "bills/issue/IssueSlip.h"
#include "bills/issue/RecordBrowserScreen.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/draw/QtPrinter.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "reports/PrintPreviewScreen.h"
#include "shell/Commands.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;
using namespace BillsIssue;

namespace {

const int Year = QDate::currentDate().year();

// This year's records of group 1: R1 to 华庭 (E006), R2 to 华庭 by an
// unknown person late on 31 December, R3 to 翠湖收费中心; a direct issue
// and another group's record that are never listed.
QString records()
{
    return QStringLiteral(
               "INSERT INTO 票据领用记录 (票据领用记录编号, 管理人ID, 领用日期, 领用部门代号, 领用人代号, 领用数量,"
               " 领用票面金额合计, 领用时核销, 流水号) VALUES"
               " ('R1', 1, '%1-03-01 09:00:00', 'D02', 'E006', 3, 12.5, 0, 11),"
               " ('R2', 1, '%1-12-31 23:00:00', 'D02', 'X99', 1, 0, 0, 12),"
               " ('R3', 1, '%1-05-05 10:00:00', 'D0301', 'E012', 1, 0, 0, 13),"
               " ('R4', NULL, '%1-05-06 10:00:00', 'D02', '电脑自动', 1, NULL, NULL, 14),"
               " ('R5', 2, '%1-05-07 10:00:00', 'D02', 'E004', 1, 0, 0, 15);"
               "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 领用份数, 起始编号, 金额, 核销日期, 归还日期) "
               "VALUES"
               " ('R1', '2024-00000001', 50, '1', 12.5, NULL, NULL),"
               " ('R1', '2024-00000004', 20, '21', NULL, '%1-04-01', NULL),"
               " ('R1', '2024-00000007', 50, '101', 0, NULL, '%1-04-01');")
        .arg(Year);
}

void clickRecord(FlexGrid* g, int row)
{
    // As the grid reports a click on a record: it chooses the record.
    TestSupport::clickGridCell(g, row, 1);
}

const Draw::Font Big{QStringLiteral("宋体"), 18, false};
const Draw::Font Small{QStringLiteral("宋体"), 10.5, false};

double width10(const QString& t)
{
    return Draw::textWidthTwips(Small, t);
}

double textX(const Draw::Recorder::Sheet& page, const QString& text, int nth = 0)
{
    const auto ops = Draw::Recorder::textOps(page, text);
    return int(ops.size()) > nth ? ops[nth].x1 : -1;
}

double textY(const Draw::Recorder::Sheet& page, const QString& text, int nth = 0)
{
    const auto ops = Draw::Recorder::textOps(page, text);
    return int(ops.size()) > nth ? ops[nth].y1 : -1;
}

// Checks the first page of a slip against the layout's own measures: the
// title, the four values, each row's cells, the four rules, totals and
// footer (the rows all on page 1).
void checkSlip(const Draw::Recorder::Document& doc, double w, const SlipLayout& l, const SlipHeader& h,
               const std::vector<SlipRow>& rows, const QString& total)
{
    QVERIFY(doc.ended);
    const auto& page = doc.pages.at(0);
    const double hh = Draw::textHeightTwips(Small, l.heading);
    const double third = Draw::roundHalfEven(hh) / 3;
    QCOMPARE(textX(page, "票据领用清单"), (w - Draw::textWidthTwips(Big, "票据领用清单")) / 2);
    QCOMPARE(textY(page, "票据领用清单"), l.titleTop);
    const double y1 = Draw::roundHalfEven(l.titleTop + 2 * Draw::lineHeightTwips(Big));
    const QString label = "领用部门：                                领用人：         领用日期：               编号：";
    QCOMPARE(textY(page, label), y1);
    if (!h.department.isEmpty())
        QCOMPARE(textX(page, h.department), width10("领用部门："));
    // An empty value draws nothing; a value smaller to keep its gap stays
    // on the line's baseline.
    const QList<QPair<QString, QString>> values{
        {h.person, "领用部门：                                领用人："},
        {h.date, "领用部门：                                领用人：         领用日期："},
        {h.number, label}};
    for (const auto& [value, before] : values)
        if (!value.isEmpty()) {
            QCOMPARE(textX(page, value), width10(before));
            const Draw::Op op = Draw::Recorder::textOps(page, value).at(0);
            QCOMPARE(op.y1 + Draw::ascentTwips(op.font), y1 + Draw::ascentTwips(Small));
        }

    const double rule1 = y1 + hh + hh / 3;
    const double headingTop = rule1 + third;
    QCOMPARE(textY(page, l.heading), headingTop);
    double pen = headingTop + hh + third;
    const double rule2 = pen;
    QList<double> m;
    for (const QString& t : l.measures)
        m << width10(t);
    for (const SlipRow& r : rows) {
        const double top = Draw::roundHalfEven(pen + hh / 4);
        const QString amount = r.cell(7);
        QList<QPair<QString, double>> cells{{r.cell(1), m[0]},
                                            {r.cell(2), m[1]},
                                            {r.cell(3), m[2]},
                                            {r.cell(4), m[3]},
                                            {r.cell(5), m[4] - width10(r.cell(5))},
                                            {r.cell(6), m[5]},
                                            {amount, m[6] - width10(amount)}};
        bool found = false;
        for (const auto& op : Draw::Recorder::textOps(page, r.cell(2)))
            found = found || op.y1 == top;
        QVERIFY2(found, qPrintable(r.cell(2)));
        for (const auto& [text, x] : cells) {
            bool at = false;
            for (const auto& op : Draw::Recorder::textOps(page, text))
                at = at || (op.y1 == top && qAbs(op.x1 - x) < 1e-6);
            QVERIFY2(at, qPrintable(text + " not at its place"));
        }
        pen = top + hh;
    }
    const double rule3 = pen + hh / 4;
    const double totalTop = Draw::roundHalfEven(rule3 + hh / 4);
    const QString totals = "合计             " + total;
    QCOMPARE(textY(page, totals), totalTop);
    QCOMPARE(textX(page, totals), width10(l.totalMeasure) - width10(totals));
    const double rule4 = totalTop + hh + third;
    QList<double> ruleYs;
    for (const auto& op : Draw::Recorder::lineOps(page)) {
        QCOMPARE(op.x1, 0.0);
        QCOMPARE(op.x2, w);
        ruleYs << op.y1;
    }
    QCOMPARE(ruleYs, (QList<double>{rule1, rule2, rule3, rule4}));
    const QString footer = "打印日期 " + Shell::shortDate(QDate::currentDate()) + "                        签字：";
    QCOMPARE(textX(page, footer), (w - width10(l.heading)) / 2);
    QCOMPARE(textY(page, footer), Draw::roundHalfEven(rule4 + hh / 4));
}

} // namespace

class TestLookups : public ScreenTestCase {
    Q_OBJECT

public:
    TestLookups() : ScreenTestCase(BillsIssue::registerCommands) {}

private:
    frm票据领用* openIssue(const QString& post = QStringLiteral("P004"))
    {
        Module1::LoginPostCode = post;
        Module1::LoginUserCode = QStringLiteral("E011");
        Module1::LoginUserName = QStringLiteral("郑凯");
        Shell::runCommand(QStringLiteral("票据领用"));
        return Screens::existing<frm票据领用>();
    }

    static void chooseDepartment(frm票据领用* s, const QString& code)
    {
        for (int i = 0; i < s->TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* n = s->TreeView1->topLevelItem(i);
            if (n->text(0).startsWith(code + " ")) {
                s->TreeView1->setCurrentItem(n);
                emit s->TreeView1->itemClicked(n, 0);
                return;
            }
        }
        QFAIL(qPrintable("no department " + code));
    }

    // The browser opened from the issue screen of group 1, for a department
    // or none.
    Frm票据领用记录* openBrowser(const QString& department = QString())
    {
        f->exec(records());
        frm票据领用* s = openIssue();
        if (!department.isEmpty())
            chooseDepartment(s, department);
        click(s->Command3);
        auto* b = Screens::existing<Frm票据领用记录>();
        QCoreApplication::processEvents();
        return b;
    }

    static std::vector<SlipRow> slipRows(FlexGrid* g)
    {
        std::vector<SlipRow> rows;
        for (int r = 1; r < g->Rows(); ++r) {
            SlipRow row;
            for (int c = 0; c < 7; ++c)
                row.cells << g->TextMatrix(r, c);
            if (!g->TextMatrix(r, 7).isEmpty())
                row.amount = Money::parse(g->TextMatrix(r, 7)).value();
            rows.push_back(row);
        }
        return rows;
    }

    // Record R1 with n lines of books B1..Bn, R1 clicked in the browser.
    Frm票据领用记录* browserWithLines(int n, const QString& amount = "5")
    {
        f->exec(records());
        f->exec("DELETE FROM 票据领用清单 WHERE 领用记录编号 = 'R1';");
        QString sql;
        for (int i = 1; i <= n; ++i)
            sql += QString(
                       "INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间,"
                       " 状态) VALUES (1, 'B%1', '03', 50, '1', '50', '2024-01-10', '领用');"
                       "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 领用份数, 起始编号, 金额) VALUES"
                       " ('R1', 'B%1', 50, '1', %2);")
                       .arg(i, 3, 10, QChar('0'))
                       .arg(amount);
        if (!sql.isEmpty())
            f->exec(sql);
        frm票据领用* s = openIssue();
        click(s->Command3);
        auto* b = Screens::existing<Frm票据领用记录>();
        QCoreApplication::processEvents();
        clickRecord(b->MSFlexGrid1, 1);
        return b;
    }

    static QString longBook(int i)
    {
        return LongValues::BookNumber.chopped(6) + QString("%1").arg(i, 6, 10, QChar('0'));
    }

    // The amounts recordOfLongLines gives its lines in turn; none: the
    // clerk's 12-digit amount.
    QStringList lineAmounts_;

    // The browser on a record of `n` lines of a clerk's long values (a
    // 40-character department, a 25-character record number, 25-character
    // book numbers, 20-digit bills, 12-digit amounts), clicked; `issue`
    // gets the issue screen it was opened from.
    Frm票据领用记录* recordOfLongLines(int n, frm票据领用** issue = nullptr)
    {
        f->exec(records());
        QString sql = QString("UPDATE 职能部门new SET 职能部门名称 = '%1' WHERE 职能部门编号 = 'D02';"
                              "DELETE FROM 票据领用清单 WHERE 领用记录编号 = 'R1';"
                              "UPDATE 票据领用记录 SET 票据领用记录编号 = '%2', 领用票面金额合计 = %3"
                              " WHERE 票据领用记录编号 = 'R1';")
                          .arg(LongValues::department(), LongValues::RecordNumber)
                          .arg(LongValues::Amount.toDouble() * n, 0, 'f', 2);
        for (int i = 1; i <= n; ++i)
            sql += QString("INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号,"
                           " 入库时间, 状态) VALUES (1, '%1', '03', 50, '%4', '%5', '2024-01-10', '领用');"
                           "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 领用份数, 起始编号, 金额) VALUES"
                           " ('%2', '%1', 50, '%4', %3);")
                       .arg(longBook(i), LongValues::RecordNumber,
                            lineAmounts_.isEmpty() ? LongValues::Amount : lineAmounts_[(i - 1) % lineAmounts_.size()],
                            LongValues::BillNumber, QString::number(LongValues::BillNumber.toULongLong() + 49));
        f->exec(sql);
        frm票据领用* s = openIssue();
        click(s->Command3);
        auto* b = Screens::existing<Frm票据领用记录>();
        QCoreApplication::processEvents();
        int row = 1;
        while (row < b->MSFlexGrid1->Rows() && b->MSFlexGrid1->TextMatrix(row, 1) != LongValues::RecordNumber)
            ++row;
        clickRecord(b->MSFlexGrid1, row);
        if (b->MSFlexGrid2->Rows() != n + 1)
            qFatal("the record shows %d lines, not %d", b->MSFlexGrid2->Rows() - 1, n);
        if (issue)
            *issue = s;
        return b;
    }

    // The issue screen's list as it is being prepared, set here as the
    // moved books would fill it, for the long department and number.
    void fillIssueList(frm票据领用* s, const std::vector<SlipRow>& rows)
    {
        Screens::activate(s);
        chooseDepartment(s, "D02");
        s->Text3->setText(LongValues::RecordNumber);
        std::vector<QStringList> lines{
            {"序", "票据类型", "票据本编号", "入库时间", "票据号码范围", "份数", "领用票据起始号码", "金额"}};
        std::vector<BillsIssue::BookRow> books;
        for (const SlipRow& r : rows) {
            lines.push_back(QStringList(r.cells) << r.cell(7));
            BillsIssue::BookRow row{r.cells[1], {}};
            row.book.number = r.cells[2];
            row.book.stockInDate = r.cells[3];
            row.book.first = r.cells[4].section('-', 0, 0);
            row.book.last = r.cells[4].section('-', 1);
            row.book.remaining = r.cells[5].toInt();
            row.book.firstRemaining = r.cells[6];
            row.book.amount = r.amount.value_or(StoredMoney());
            books.push_back(row);
        }
        s->issueList.setRows(std::move(books), [&lines](FlexGrid& g, const auto&) { g.setRowTexts(0, lines); });
    }

private slots:
    void openings_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("rows");
        const QString d = QString::number(Year);
        QTest::newRow("managed department") << "D02"
                                            << "D02 华庭物业管理处" << QStringList{}
                                            << QStringList{"R1|" + d + "/03/01|华庭物业管理处|杨帆|3|12.50",
                                                           "R2|" + d + "/12/31|华庭物业管理处|X99|1|0.00"};
        QTest::newRow("unmanaged department") << "D0102"
                                              << "" << QStringList{"请选择部门"} << QStringList{};
        QTest::newRow("no department") << ""
                                       << "" << QStringList{}
                                       << QStringList{"R1|" + d + "/03/01|华庭物业管理处|杨帆|3|12.50",
                                                      "R2|" + d + "/12/31|华庭物业管理处|X99|1|0.00",
                                                      "R3|" + d + "/05/05|翠湖收费中心|孙丽|1|0.00"};
    }

    // By keyboard: Space ticks 选择部门, Enter on 刷新列表 lists again, the
    // arrows move along the records.
    void browserByKeyboard()
    {
        Frm票据领用记录* b = openBrowser();
        const int listed = b->MSFlexGrid1->Rows();
        b->Check1->setFocus();
        QTest::keyClick(b->Check1, Qt::Key_Space);
        QVERIFY(b->Check1->isChecked() && b->Command5->isEnabled());
        QTest::keyClick(b->Check1, Qt::Key_Space);
        QVERIFY(!b->Check1->isChecked() && !b->Command5->isEnabled());
        b->MSFlexGrid1->setRows(1);
        b->Command1->setFocus();
        QTest::keyClick(b->Command1, Qt::Key_Return);
        QCOMPARE(b->MSFlexGrid1->Rows(), listed);
        b->MSFlexGrid1->setFocus();
        b->MSFlexGrid1->setRow(1);
        QTest::keyClick(b->MSFlexGrid1, Qt::Key_Down);
        QCOMPARE(b->MSFlexGrid1->Row(), 2);
    }

    // A clerk's long values in the record list and its lines (a
    // 25-character record number, a 40-character department, 12-digit
    // amounts): every figure shows whole.
    void browserLongValues()
    {
        f->exec(records());
        f->exec(QStringLiteral("UPDATE 票据领用记录 SET 票据领用记录编号 = '%1', 领用票面金额合计 = %2"
                               " WHERE 票据领用记录编号 = 'R1';"
                               "UPDATE 票据领用清单 SET 领用记录编号 = '%1', 金额 = %2 WHERE 领用记录编号 = 'R1';"
                               "UPDATE 职能部门new SET 职能部门名称 = '%3' WHERE 职能部门编号 = 'D02';")
                    .arg(LongValues::RecordNumber, LongValues::Amount, LongValues::department()));
        frm票据领用* s = openIssue();
        click(s->Command3);
        auto* b = Screens::existing<Frm票据领用记录>();
        b->resize(1200, 640);
        QCoreApplication::processEvents();
        QCOMPARE(b->MSFlexGrid1->TextMatrix(1, 1), LongValues::RecordNumber);
        clickRecord(b->MSFlexGrid1, 1);
        QCOMPARE(b->MSFlexGrid2->Rows(), 4);
        const QStringList faults = screenFaults(b);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(b, "Frm票据领用记录_long");
    }

    void openings()
    {
        QFETCH(QString, department);
        QFETCH(QString, text1);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, rows);
        Frm票据领用记录* b = nullptr;
        if (department == "D0102") {
            // A department the group does not serve, handed over as the
            // issue screen does.
            f->exec(records());
            openIssue();
            b = Frm票据领用记录::handOver(1);
            b->setDepartmentTag(department);
            b->Check1->setChecked(true);
            Screens::show<Frm票据领用记录>();
            QCoreApplication::processEvents();
        } else {
            b = openBrowser(department);
        }
        QVERIFY(b);
        QCOMPARE(b->Text1->text(), text1);
        QCOMPARE(b->Check1->isChecked(), !department.isEmpty());
        QCOMPARE(b->Command5->isEnabled(), !department.isEmpty());
        QCOMPARE(b->DTPicker1[0]->date(), QDate(Year, 1, 1));
        QCOMPARE(b->DTPicker1[1]->date(), QDate(Year, 12, 31));
        QCOMPARE(Dialogs::shownPrompts(), prompts);
        QCOMPARE(gridRows(b->MSFlexGrid1, {1, 2, 3, 4, 5, 6}), rows);
        QVERIFY(b->activations() >= 1);
        // The department picker is made as it first opens, on the handed
        // department found.
        QVERIFY(!b->TreeView1.built());
        if (!text1.isEmpty()) {
            click(b->Command5);
            QVERIFY(b->TreeView1->isVisible());
            const QTreeWidgetItem* lit = b->TreeView1->currentItem();
            QCOMPARE(lit ? lit->text(0) : QString(), text1);
        }
    }

    void lines()
    {
        Frm票据领用记录* b = openBrowser("D02");
        QVERIFY(!b->Command2->isEnabled());
        clickRecord(b->MSFlexGrid1, 1);
        QVERIFY(b->Command2->isEnabled() && b->Command6->isEnabled());
        QCOMPARE(gridRows(b->MSFlexGrid2, {1, 2, 3, 4, 5, 6, 7, 8}),
                 QStringList({"收款收据|2024-00000001|2024/1/10|00000001-00000050|50|1|12.5|使用中",
                              "停车费定额发票|2024-00000004|2024/1/15|00000021-00000040|20|21|0|已核销并归还",
                              "收款收据|2024-00000007|2024/2/25|00000101-00000150|50|101|0|已核销并归还"}));
        // A refresh keeps the chosen record while it is listed.
        click(b->Command1);
        QCOMPARE(b->MSFlexGrid1->Row(), 1);
        QCOMPARE(b->MSFlexGrid2->Rows(), 4);
        QVERIFY(b->Command2->isEnabled());
        // Not listed any more: no lines, nothing to print.
        b->DTPicker1[0]->setDate(QDate(Year, 6, 1));
        click(b->Command1);
        QCOMPARE(gridRows(b->MSFlexGrid1, {1}), QStringList{"R2"});
        QCOMPARE(b->MSFlexGrid2->Rows(), 1);
        QVERIFY(!b->Command2->isEnabled() && !b->Command6->isEnabled());
    }

    // One record listed (a narrow date range): any first key on the list
    // chooses it as a click does, so 打印领用清单 prints its slip; a reload
    // that no longer lists it takes the lines and the button with it.
    void oneRecordByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier);
        QTest::newRow("up") << int(Qt::Key_Up) << int(Qt::NoModifier);
        QTest::newRow("ctrl+home") << int(Qt::Key_Home) << int(Qt::ControlModifier);
        QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void oneRecordByKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Frm票据领用记录* b = openBrowser("D02");
        b->DTPicker1[1]->setDate(QDate(Year, 6, 1));
        click(b->Command1);
        QCOMPARE(gridRows(b->MSFlexGrid1, {1}), QStringList{"R1"});
        QVERIFY(!b->Command2->isEnabled());
        TestSupport::gridKey(b->MSFlexGrid1, key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(b->Command2->isEnabled() && b->Command6->isEnabled());
        QCOMPARE(b->MSFlexGrid2->Rows(), 4);
        Draw::Recorder& rec = Draw::useRecorder();
        click(b->Command2);
        QCOMPARE(rec.documents().size(), size_t(1));
        QVERIFY(Draw::Recorder::texts(rec.documents()[0].pages[0]).contains("R1"));
        saveShot(b, "Frm票据领用记录-keys");

        b->DTPicker1[0]->setDate(QDate(Year, 4, 1));
        click(b->Command1);
        QCOMPARE(b->MSFlexGrid1->Rows(), 1);
        QCOMPARE(b->MSFlexGrid2->Rows(), 1);
        QVERIFY(!b->Command2->isEnabled() && !b->Command6->isEnabled());
    }

    void exportWithoutRecord()
    {
        Frm票据领用记录* b = openBrowser();
        click(b->Command4);
        auto* dialog = Screens::existing<frmToExcel>();
        QVERIFY(dialog);
        QCOMPARE(dialog->Text1[1]->text(), QStringLiteral("票据领用记录列表"));
        QCOMPARE(dialog->Text1[2]->text(), QStringLiteral("票据领用记录列表"));
        QCOMPARE(b->MSFlexGrid2->Rows(), 1);
    }

    void recordQueryUsesGroupDateIndex()
    {
        const RecordQuery q{1, QDate(Year, 1, 1), QDate(Year, 12, 31), std::nullopt};
        Db::Query plan("EXPLAIN QUERY PLAN " + issueRecordsSql(false));
        for (const QVariant& v : issueRecordsValues(q))
            plan.bind(v);
        plan.exec();
        QStringList details;
        while (plan.next())
            details << plan.text(3);
        QVERIFY2(details.join('\n').contains("ix_票据领用记录_管理人日期"), qPrintable(details.join('\n')));
    }

    void browserSlips()
    {
        Frm票据领用记录* b = browserWithLines(2, "12.5");
        Draw::Recorder& rec = Draw::useRecorder();
        click(b->Command2);
        QCOMPARE(rec.documents().size(), size_t(1));
        const SlipHeader h{"华庭物业管理处", "杨帆", QString::number(Year) + "/03/01", "R1"};
        checkSlip(rec.documents()[0], rec.ScaleWidth(), browserPrintSlip(), h, slipRows(b->MSFlexGrid2), "25.00");

        // The preview: the same values on the frame's page, 打印 prints the
        // browser's record.
        click(b->Command6);
        auto* frame = Screens::existing<frm打印预览>();
        QVERIFY(frame);
        QCOMPARE(frame->Tag, QStringLiteral("票据领用记录"));
        QVERIFY(frame->button("打印")->isEnabled());
        QCOMPARE(Draw::textsOf(frame->Picture2->ops()).count("合计             25.00"), 1);
        frame->Toolbar1_ButtonClick("打印");
        QCOMPARE(rec.documents().size(), size_t(2));
        QVERIFY(Draw::Recorder::texts(rec.documents()[1].pages[0]).contains("R1"));
        saveShot(frame, "frm打印预览");
        saveShot(b, "Frm票据领用记录");
    }

    void previewMeasures()
    {
        Frm票据领用记录* b = browserWithLines(2);
        click(b->Command6);
        auto* frame = Screens::existing<frm打印预览>();
        // The page keeps its operations; check them as a recorded page.
        Draw::Recorder::Document doc;
        doc.ended = true;
        doc.pages.push_back({frame->Picture2->ops(), Draw::vbPRORPortrait, Draw::vbPRPSA4});
        checkSlip(doc, frame->Picture2->ScaleWidth(), browserPreviewSlip(),
                  {"华庭物业管理处", "杨帆", QString::number(Year) + "/03/01", "R1"}, slipRows(b->MSFlexGrid2),
                  "10.00");
    }

    void pages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("fifty") << 50 << 2;
        QTest::newRow("fifty-one") << 51 << 2;
    }

    // After 50 rows the next page starts a quarter line below its top.
    void pages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        Frm票据领用记录* b = browserWithLines(rows);
        Draw::Recorder& rec = Draw::useRecorder();
        click(b->Command2);
        const auto& doc = rec.documents().at(0);
        QCOMPARE(int(doc.pages.size()), pages);
        const double hh = Draw::textHeightTwips(Small, browserPrintSlip().heading);
        const auto& last = doc.pages.back();
        const QString total = "合计             " + Money::fromInt(5 * rows).toString(2);
        QCOMPARE(Draw::Recorder::textOps(last, total).size(), size_t(1));
        if (rows == 0) {
            checkSlip(doc, rec.ScaleWidth(), browserPrintSlip(),
                      {"华庭物业管理处", "杨帆", QString::number(Year) + "/03/01", "R1"}, {}, "0.00");
        } else if (rows == 50) {
            QCOMPARE(Draw::Recorder::lineOps(last).size(), size_t(2));
            QCOMPARE(Draw::Recorder::lineOps(last)[0].y1, hh / 4);
            QCOMPARE(Draw::Recorder::texts(last).size(), 2);
            QVERIFY(Draw::Recorder::texts(doc.pages[0]).contains("B050"));
        } else {
            QCOMPARE(textY(last, "B051"), Draw::roundHalfEven(hh / 4));
            QVERIFY(!Draw::Recorder::texts(doc.pages[0]).contains("B051"));
        }
    }

    void amountsAsPrinted()
    {
        Frm票据领用记录* b = browserWithLines(2, "0.004");
        Draw::Recorder& rec = Draw::useRecorder();
        click(b->Command2);
        const QStringList texts = Draw::Recorder::texts(rec.documents()[0].pages[0]);
        QCOMPARE(texts.count("0.00"), 2);
        QVERIFY(texts.contains("合计             0.00"));
    }

    // A total past the money range is shown on the preview, never printed.
    void slipPastTheRange()
    {
        Frm票据领用记录* b = browserWithLines(2, "900000000000000");
        Draw::Recorder& rec = Draw::useRecorder();
        click(b->Command2);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"金额超出范围，无法打印！"});
        QVERIFY(rec.documents().empty());
        click(b->Command6);
        auto* frame = Screens::existing<frm打印预览>();
        QVERIFY(frame);
        QVERIFY(frame->Picture2->texts().contains("合计             金额超出范围"));
        frame->Toolbar1_ButtonClick("打印");
        QCOMPARE(Dialogs::shownPrompts().size(), 2);
        QVERIFY(rec.documents().empty());
    }

    void printerFailureAbortsTheJob()
    {
        Frm票据领用记录* b = browserWithLines(2);
        Draw::Recorder& rec = Draw::useRecorder();
        rec.failAtOperation(5, QStringLiteral("打印机脱机"));
        click(b->Command2);
        QCOMPARE(rec.documents().size(), size_t(1));
        QVERIFY(rec.documents()[0].killed);
        QVERIFY(Dialogs::shownPrompts().join('\n').contains("打印机脱机"));
    }

    void issueScreenPrint()
    {
        frm票据领用* s = openIssue(QStringLiteral("P005"));
        s->Combo1->setCurrentIndex(s->Combo1->count() - 1);
        emit s->Combo1->activated(s->Combo1->count() - 1);
        Draw::Recorder& rec = Draw::useRecorder();
        click(s->Command1); // an empty issue list prints nothing
        QCOMPARE(rec.documents().size(), size_t(0));
        QVERIFY(!rec.documentOpen());
        for (int r : {1, 3})
            BillsIssue::tickClick(*s->MSFlexGrid1, 0, r, false);
        click(s->Command6);
        TestSupport::clickGridCell(s->MSFlexGrid1, 1, 2); // ticked, not moved
        QCOMPARE(s->Text2->text(), QStringLiteral("0.00"));
        click(s->Command1);
        QCOMPARE(rec.documents().size(), size_t(1));
        checkSlip(rec.documents()[0], rec.ScaleWidth(), BillsIssue::issueScreenSlip(),
                  {QString(), QString(), s->DTPicker1->date().toString("yyyy-MM-dd"), "<保存时自动生成>"},
                  slipRows(s->MSFlexGrid2), "250.00");
        keepPdf(rec.documents()[0], "demo-领用清单-领用打印");
        // A chosen department prints from its name on, blank included.
        chooseDepartment(s, "D02");
        click(s->Command1);
        QCOMPARE(textX(rec.documents()[1].pages[0], " 华庭物业管理处"), width10("领用部门："));
    }

    void whoGotThisBill_data()
    {
        QTest::addColumn<bool>("byBook");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("answer");
        QTest::newRow("any bill of an issued book")
            << false << "00000099" << 1 << "华庭物业管理处|杨帆|2024/3/10 14:05:00";
        QTest::newRow("by book") << true << "2024-00000002" << 1 << "华庭物业管理处|杨帆|2024/3/10 14:05:00";
        QTest::newRow("without leading zeros") << false << "99" << 1 << "||";
        QTest::newRow("another group") << true << "2024-00000002" << 2 << "||";
        QTest::newRow("direct issue") << true << "2024-00000005" << 1 << "||";
        QTest::newRow("issued twice: the later")
            << true << "2024-00000003" << 1 << "华庭物业管理处|刘洋|2024/6/3 10:00:00";
        QTest::newRow("person without employee") << true << "2024-00000006" << 1 << "翠湖收费中心||2024/3/10 14:05:00";
        QTest::newRow("never issued") << true << "2024-00000001" << 1 << "||";
    }

    void whoGotThisBill()
    {
        QFETCH(bool, byBook);
        QFETCH(QString, number);
        QFETCH(int, group);
        QFETCH(QString, answer);
        // PL-00000003 went to 翠湖收费中心 by 孙丽 (E012); here 杨帆 gets
        // 2024-00000002 and E012 is no employee for the last cases.
        f->exec(
            "UPDATE 票据领用记录 SET 领用部门代号 = 'D02', 领用人代号 = 'E006' WHERE 票据领用记录编号 = 'PL-00000003';"
            "INSERT INTO 票据领用记录 (票据领用记录编号, 管理人ID, 领用日期, 领用部门代号, 领用人代号)"
            " VALUES ('PL-00000009', 1, '2024-03-10 14:05:00', 'D0301', 'NOBODY');"
            "UPDATE 票据领用清单 SET 领用记录编号 = 'PL-00000009' WHERE 入库单编号 = '2024-00000006';");
        frm票据领用* s = openIssue(group == 1 ? QStringLiteral("P004") : QStringLiteral("P005"));
        click(s->Command9);
        QVERIFY(s->Frame2->isVisible());
        QCOMPARE(s->Frame2->geometry(), s->Frame1->geometry());
        if (byBook) {
            s->Option3->click();
            QCOMPARE(s->Label6->text(), QStringLiteral("票据簿编号"));
        }
        s->Text4->setText(number);
        click(s->Command10);
        QCOMPARE(QStringList({s->Label7->text(), s->Label8->text(), s->Label9->text()}).join('|'), answer);
        if (QTest::currentDataTag() == QByteArray("by book"))
            saveShot(s, "frm票据领用-票据查询");
        click(s->Command11);
        QVERIFY(!s->Frame2->isVisible());
    }

    // The long values a clerk has on all three slips, on A4 portrait and
    // landscape: a 40-character department, a 25-character record number,
    // 25-character book numbers, 20-digit bill numbers (a 41-character
    // range), 12-digit amounts. Nothing overlaps and nothing passes the
    // page; every number prints whole, each column at one size, and 份数
    // beside its range at the slip's own size; a department and a bill type
    // too long at two-thirds end in "…". What prints below the readable
    // size is the book numbers, whole in their narrow column.
    void longValuesDoNotOverlap()
    {
        const QString dept = LongValues::department();
        const QString type = "增值税普通发票（卷式）二联无金额限制版";
        const QString last = QString::number(LongValues::BillNumber.toULongLong() + 49);
        const QString range = LongValues::BillNumber + "-" + last;
        const SlipHeader h{dept, "欧阳某某某某某某某", "2024-05-03", LongValues::RecordNumber};
        std::vector<SlipRow> rows;
        QStringList books, cells;
        for (int i = 1; i <= LongValues::Rows; ++i) {
            books << LongValues::BookNumber.chopped(6) + QString("%1").arg(i, 6, 10, QChar('0'));
            rows.push_back({{QString::number(i), type, books.back(), "2024/1/10 12:34:56", range, i == 3 ? "5" : "50",
                             LongValues::BillNumber},
                            Money::parse(i == 2 ? "12.50" : LongValues::Amount).value()});
            cells << rows.back().cells << rows.back().cell(7);
        }
        // The sizes of the book numbers and the ranges in portrait, by print.
        QMap<QString, QPair<double, double>> portrait;
        for (const int orientation : {Draw::vbPRORPortrait, Draw::vbPRORLandscape})
            for (const SlipLayout& l : {issueScreenSlip(), browserPrintSlip(), browserPreviewSlip()}) {
                Draw::Recorder rec;
                rec.setOrientation(orientation);
                drawIssueSlip(rec, l, h, rows, &rec);
                rec.EndDoc();
                const auto& doc = rec.documents().at(0);
                const QPair<double, double> sizes{
                    Draw::Recorder::textOps(doc.pages.at(0), books.first()).at(0).font.size,
                    Draw::Recorder::textOps(doc.pages.at(0), range).at(0).font.size};
                if (orientation == Draw::vbPRORPortrait) {
                    portrait[l.heading] = sizes;
                } else {
                    // Landscape gives them the page's spare width: at least
                    // their portrait size, on the prints their full size.
                    QVERIFY(sizes.first >= portrait[l.heading].first);
                    QVERIFY(sizes.second >= portrait[l.heading].second);
                    if (l.headingMeasures)
                        QCOMPARE(sizes, qMakePair(10.5, 10.5));
                }
                const QStringList faults = columnSizeFaults(doc, cells);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
                const auto& page = doc.pages.at(0);
                const QStringList texts = Draw::Recorder::texts(page);
                for (const QString& whole : {LongValues::RecordNumber, LongValues::Amount, books.first(), range,
                                             LongValues::BillNumber, QStringLiteral("2024/1/10 12:34:56")})
                    QVERIFY2(texts.contains(whole), qPrintable(whole));
                QCOMPARE(Draw::Recorder::textOps(page, "50").at(0).font.size, 10.5);
                QCOMPARE(Draw::Recorder::textOps(page, "7").at(0).font.size, 10.5);
                for (const QString& name : {dept, type}) {
                    bool cut = false;
                    for (const auto& op : page.ops)
                        cut = cut || (op.text.endsWith("…") && op.text.size() > 4 &&
                                      name.startsWith(op.text.chopped(1)) && op.font.size == 7);
                    QVERIFY2(cut, qPrintable(name));
                }
            }
    }

    void everyLineOnAPage_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<int>("left");
        for (const int lines : {52, 120})
            for (const bool browser : {false, true})
                for (const int left : {Draw::vbPRORPortrait, Draw::vbPRORLandscape})
                    QTest::addRow("%d lines, %s, after a %s print", lines, browser ? "record browser" : "issue screen",
                                  left == Draw::vbPRORLandscape ? "landscape" : "portrait")
                        << lines << browser << left;
    }

    // Whatever orientation the print before left, every line of a long
    // list prints once, in order, on a page it fits: a page holds at most
    // 50 and as many as fit, a line that would pass the bottom starts the
    // next page a quarter line below its top, and the totals and footer
    // follow where they fit. The sizes the long values print at are the
    // page check's (every document, in both orientations).
    void everyLineOnAPage()
    {
        QFETCH(int, lines);
        QFETCH(bool, browser);
        QFETCH(int, left);
        frm票据领用* s = nullptr;
        Frm票据领用记录* b = recordOfLongLines(lines, &s);
        Draw::Recorder& rec = Draw::useRecorder();
        rec.setOrientation(left);
        if (browser) {
            click(b->Command2);
        } else {
            fillIssueList(s, slipRows(b->MSFlexGrid2));
            s->Command1_Click();
        }
        QCOMPARE(rec.documents().size(), size_t(1));
        const auto& doc = rec.documents()[0];
        const double hh = Draw::textHeightTwips(Small, browserPrintSlip().heading);
        QStringList printed;
        for (size_t p = 0; p < doc.pages.size(); ++p) {
            const auto& page = doc.pages[p];
            QCOMPARE(page.orientation, left);
            double lastTop = -1;
            int onPage = 0;
            for (const auto& op : page.ops)
                if (op.kind == Draw::Op::Text && op.text.startsWith(LongValues::BookNumber.chopped(6))) {
                    // A smaller value keeps its line's baseline.
                    const double top = op.y1 + Draw::ascentTwips(op.font) - Draw::ascentTwips(Small);
                    if (p > 0 && onPage == 0)
                        QVERIFY2(qAbs(top - Draw::roundHalfEven(hh / 4)) < 0.01, qPrintable(op.text));
                    QVERIFY2(top + hh <= page.heightTwips, qPrintable(op.text));
                    printed << op.text;
                    lastTop = top;
                    ++onPage;
                }
            QVERIFY(onPage <= 50);
            // A page ends before 50 lines only where the next would not fit.
            if (onPage > 0 && onPage < 50 && printed.size() < lines)
                QVERIFY2(Draw::roundHalfEven(lastTop + hh + hh / 4) + hh > page.heightTwips,
                         qPrintable(QString("page %1 ends after %2 lines").arg(p + 1).arg(onPage)));
        }
        QStringList books;
        for (int i = 1; i <= lines; ++i)
            books << longBook(i);
        QCOMPARE(printed, books);
        QStringList texts;
        for (const auto& page : doc.pages)
            texts << Draw::Recorder::texts(page);
        // The amounts are whole: their sum is too.
        const QString total = "合计             " +
                              QString::number(LongValues::Amount.chopped(3).toLongLong() * lines) +
                              LongValues::Amount.right(3);
        QCOMPARE(texts.count(total), 1);
        QCOMPARE(texts.filter("签字：").size(), 1);
        if (lines == 120 && browser)
            keepPdf(doc, QString("领用清单-%1行-%2").arg(lines).arg(left == Draw::vbPRORLandscape ? "横向" : "纵向"));
    }

    // A record longer than the preview's page: the page lengthens and
    // scrolls down to every line and the total, the widest amounts whole;
    // the next preview starts on a page of its own size.
    void longRecordPreview()
    {
        lineAmounts_ = {LongValues::LargestAmount, LongValues::NineFoldAmount};
        Frm票据领用记录* b = recordOfLongLines(80);
        lineAmounts_.clear();
        click(b->Command6);
        auto* frame = Screens::existing<frm打印预览>();
        QVERIFY(frame);
        const Draw::PictureBox& page = *frame->Picture2;
        const QStringList faults = printFaults(page);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const QStringList texts = page.texts();
        for (int i = 1; i <= 80; ++i)
            QVERIFY2(texts.contains(longBook(i)), qPrintable(longBook(i)));
        QVERIFY(texts.contains(LongValues::LargestAmount) && texts.contains(LongValues::NineFoldAmount));
        QVERIFY(texts.contains("合计" + QString(13, ' ') + "449382715604936.00"));
        QVERIFY(page.heightTwips() > frm打印预览::PageHeight);
        QCOMPARE(frame->VScroll1->maximum(),
                 int(std::lround(page.heightTwips() - Platform::toTwips(frame->Picture1->height()))));
        keepPdf(page, "领用清单-预览-80行");

        int row = 1;
        while (b->MSFlexGrid1->TextMatrix(row, 1) == LongValues::RecordNumber)
            ++row;
        clickRecord(b->MSFlexGrid1, row);
        click(b->Command6);
        QCOMPARE(page.heightTwips(), frm打印预览::PageHeight);
        QVERIFY(!page.texts().contains(longBook(80)));
    }

    // Long values through the three handlers and the preview frame's 打印:
    // a 40-character department, a 25-character record number, 30 books of
    // 12-digit amounts.
    void longValuesOnEveryHandler()
    {
        frm票据领用* s = nullptr;
        Frm票据领用记录* b = recordOfLongLines(LongValues::Rows, &s);
        QStringList bookNumbers;
        for (int i = 1; i <= LongValues::Rows; ++i)
            bookNumbers << longBook(i);

        Draw::Recorder& rec = Draw::useRecorder();
        click(b->Command2);
        click(b->Command6);
        auto* frame = Screens::existing<frm打印预览>();
        QVERIFY(frame);
        frame->Toolbar1_ButtonClick("打印");
        fillIssueList(s, slipRows(b->MSFlexGrid2));
        s->Command1_Click();

        QCOMPARE(rec.documents().size(), size_t(3));
        const QStringList names{"领用清单-浏览打印", "领用清单-预览打印", "领用清单-领用打印"};
        for (size_t i = 0; i < rec.documents().size(); ++i) {
            const auto& doc = rec.documents()[i];
            const QStringList texts = Draw::Recorder::texts(doc.pages.at(0));
            QVERIFY2(texts.contains(LongValues::RecordNumber), qPrintable(names[int(i)]));
            QVERIFY2(texts.contains(LongValues::Amount), qPrintable(names[int(i)]));
            QVERIFY2(texts.contains(bookNumbers.first()), qPrintable(names[int(i)]));
            keepPdf(doc, names[int(i)]);
        }
        const QStringList faults = printFaults(*frame->Picture2);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QVERIFY(frame->Picture2->texts().contains(LongValues::RecordNumber));
        keepPdf(*frame->Picture2, "领用清单-预览");
    }

    // The demo's records through the browser's print, its preview and the
    // preview frame's 打印: no value over another, every number whole.
    void demoSlips()
    {
        frm票据领用* s = openIssue();
        click(s->Command3);
        auto* b = Screens::existing<Frm票据领用记录>();
        QCoreApplication::processEvents();
        b->DTPicker1[0]->setDate({2020, 1, 1});
        click(b->Command1);
        QVERIFY(b->MSFlexGrid1->Rows() > 1);
        clickRecord(b->MSFlexGrid1, 1);
        QVERIFY(b->MSFlexGrid2->Rows() > 1);
        Draw::Recorder& rec = Draw::useRecorder();
        click(b->Command2);
        click(b->Command6);
        auto* frame = Screens::existing<frm打印预览>();
        frame->Toolbar1_ButtonClick("打印");
        QCOMPARE(rec.documents().size(), size_t(2));
        const QStringList names{"demo-领用清单-浏览打印", "demo-领用清单-预览打印"};
        for (size_t i = 0; i < 2; ++i) {
            QVERIFY(Draw::Recorder::texts(rec.documents()[i].pages.at(0)).contains(b->MSFlexGrid2->TextMatrix(1, 2)));
            keepPdf(rec.documents()[i], names[int(i)]);
        }
        const QStringList faults = printFaults(*frame->Picture2);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        keepPdf(*frame->Picture2, "demo-领用清单-预览");
    }

    // A 60-row slip printed to PDF in the screenshot folder.
    // A page narrower than the slip, as a B5 page left in portrait: both
    // prints take the whole slip smaller to the page's width, every line
    // once on a page, the widest amounts and their total whole, nothing
    // over anything or past the page (the page check); landscape keeps its
    // size.
    void narrowPaper()
    {
        const QString range = LongValues::BillNumber + "-" + QString::number(LongValues::BillNumber.toULongLong() + 49);
        const SlipHeader h{LongValues::department(), "欧阳某某", "2024-05-03", LongValues::RecordNumber};
        std::vector<SlipRow> rows;
        QStringList books;
        for (int i = 1; i <= 60; ++i) {
            books << longBook(i);
            rows.push_back({{QString::number(i), LongValues::billType(), books.back(), "2024/1/10 12:34:56", range,
                             "50", LongValues::BillNumber},
                            Money::parse(i % 2 ? LongValues::LargestAmount : LongValues::NineFoldAmount).value()});
        }
        for (const int orientation : {Draw::vbPRORPortrait, Draw::vbPRORLandscape})
            for (const SlipLayout& l : {issueScreenSlip(), browserPrintSlip()}) {
                Draw::Recorder rec;
                rec.setPaperSize(Draw::vbPRPSB5);
                rec.setOrientation(orientation);
                drawIssueSlip(rec, l, h, rows, &rec);
                rec.EndDoc();
                const auto& doc = rec.documents().at(0);
                const QStringList faults = lineFaults(doc, books);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
                QStringList texts;
                for (const auto& page : doc.pages)
                    texts << Draw::Recorder::texts(page);
                for (const QString& whole :
                     {LongValues::LargestAmount, LongValues::NineFoldAmount, LongValues::RecordNumber,
                      "合计" + QString(13, ' ') + "337037036703702.00"})
                    QVERIFY2(texts.contains(whole), qPrintable(whole));
                double size = 0;
                for (const auto& op : doc.pages.at(0).ops)
                    if (size == 0 && op.text.startsWith("领用部门："))
                        size = op.font.size;
                QCOMPARE(size < 10.5, orientation == Draw::vbPRORPortrait);
                if (orientation == Draw::vbPRORPortrait)
                    keepPdf(doc, QString("领用清单-B5纵向-%1").arg(l.print));
            }
    }

    void pdfSlip()
    {
        const QString dir = qEnvironmentVariable("KARSODEL_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("KARSODEL_SCREENSHOTS not set");
        Frm票据领用记录* b = browserWithLines(60, "12.5");
        f->writeSettings({{"Printer/OutputFolder", dir}});
        auto previous = Draw::setPrinter(std::make_unique<Draw::QtPrinter>());
        click(b->Command2);
        Draw::setPrinter(std::move(previous));
    }
};

QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
