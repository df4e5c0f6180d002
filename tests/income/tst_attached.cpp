// The bills attached to an income voucher on the audit screen: the list
// with its amount rule, count and 合计 row, the month runs of summaries,
// the details of a clicked bill, and the list printed and exported. With
// KARSODEL_SCREENSHOTS naming a folder the screen and the printed list are
// also saved there.

#include "LongValues.h"
#include "PrintCheck.h"
#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "XlsxReader.h"
#include "income/AttachedBills.h"
#include "income/Income.h"
#include "income/IncomeAuditScreen.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/db/ServerForm.h"
#include "platform/draw/QtPrinter.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "shell/LoginRecord.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;
using namespace Income;

namespace {

QStringList rowTexts(FlexGrid* g, int row, std::initializer_list<int> cols)
{
    QStringList out;
    for (int c : cols)
        out << g->TextMatrix(row, c);
    return out;
}

// A pending voucher of 华庭客服中心 with the given attached rows ("book,
// bill, list amount, list tax" each); returns its ID.
qint64 voucherWith(Fixture& f, const QStringList& attached)
{
    f.exec(
        QStringLiteral("INSERT INTO 收入凭证 (凭证编号, 金额, 收款部门编号, 交审日期, 预算转账) VALUES"
                       " ('SR-T', 1, 'D0201', '2024-05-03 10:00:00', 0);"
                       " INSERT INTO 收入凭证明细 (凭证ID, 摘要, 贷方金额) SELECT MAX(ID), '收费', 1 FROM 收入凭证;"));
    const qint64 id = Db::scalar(QStringLiteral("SELECT MAX(ID) FROM 收入凭证")).toLongLong();
    for (const QString& a : attached) {
        const QStringList p = a.split(QLatin1Char(','));
        f.exec(QStringLiteral(
                   "INSERT INTO 收入凭证附件清单 (凭证ID, 票据本编号, 票据编号, 付款人, 开票日期, 开票人, 收款人,"
                   " 收款日期, 金额, 税额) VALUES (%1, '%2', '%3', '某业主', '2024-05-01', '杨帆', '杨帆',"
                   " '2024-05-02', %4, %5);")
                   .arg(id)
                   .arg(p[0], p[1], p[2], p[3]));
    }
    return id;
}

// Ten bills 00000101..00000110 of book B1, one line of 5.00 each; and
// 00000123 with two lines.
void rangeLines(Fixture& f)
{
    f.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 101 UNION ALL SELECT i + 1 FROM n WHERE i < 110)"
        " INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 单位, 数量, 单价, 金额, 税额, 科目代号)"
        " SELECT 'B1', '00000' || i, '车位费', '202405', '月', 1, 5, 5, 0.25, '6001.02' FROM n;"
        " INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 单位, 数量, 单价, 金额, 税额, 科目代号) VALUES"
        " ('B1', '00000123', '物业费', '202401,202402', '月', 2, 100, 200, 10, '6001.01'),"
        " ('B1', '00000123', '水费', NULL, NULL, NULL, NULL, 30, 0, NULL);"));
}

} // namespace

class TestAttached : public ScreenTestCase {
    Q_OBJECT

public:
    TestAttached() : ScreenTestCase(Income::registerCommands) {}

private:
    frm收入凭证审核* openVoucher(const QString& deptName, const QString& number)
    {
        Module1::LoginPostCode = QStringLiteral("P001");
        auto* s = Screens::show<frm收入凭证审核>();
        if (!s->已激活)
            s->Form_Activate();
        for (int i = 0; i < s->TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* d = s->TreeView1->topLevelItem(i);
            if (d->text(0) != deptName)
                continue;
            s->TreeView1_NodeClick(d);
            for (int k = 0; k < d->childCount(); ++k)
                if (numberOfNodeText(d->child(k)->text(0)) == number)
                    s->TreeView1_NodeClick(d->child(k));
        }
        return s;
    }

    static void clickRow(frm收入凭证审核* s, int row) { TestSupport::clickGridCell(s->MSFlexGrid1, row, 2); }

private slots:
    void months_data()
    {
        QTest::addColumn<QVariant>("summary");
        QTest::addColumn<QString>("shown");
        QTest::newRow("run") << QVariant(QStringLiteral("202301,202302,202303")) << QStringLiteral("[202301-202303]");
        QTest::newRow("gap") << QVariant(QStringLiteral("202301,202303,202304"))
                             << QStringLiteral("[202301],[202303-202304]");
        QTest::newRow("repeat") << QVariant(QStringLiteral("202301,202301,202302"))
                                << QStringLiteral("[202301-202302]");
        QTest::newRow("two apart") << QVariant(QStringLiteral("202301,202305")) << QStringLiteral("[202301],[202305]");
        QTest::newRow("closing comma") << QVariant(QStringLiteral("202301,202302,"))
                                       << QStringLiteral("[202301-202302]");
        QTest::newRow("one repeated") << QVariant(QStringLiteral("202301,202301")) << QStringLiteral("[202301]");
        QTest::newRow("year end") << QVariant(QStringLiteral("202312,202401")) << QStringLiteral("[202312-202401]");
        QTest::newRow("not a month") << QVariant(QStringLiteral("202313,202301,x,202302"))
                                     << QStringLiteral("[202313],[202301],[x],[202302]");
        QTest::newRow("as written") << QVariant(QStringLiteral(" 202301, 202302,水费"))
                                    << QStringLiteral("[ 202301- 202302],[水费]");
        QTest::newRow("no comma") << QVariant(QStringLiteral("2024年3月")) << QStringLiteral("2024年3月");
        QTest::newRow("null") << QVariant() << QString();
    }
    void months()
    {
        QFETCH(QVariant, summary);
        QFETCH(QString, shown);
        QCOMPARE(summaryText(summary), shown);
    }

    // The demo voucher's list: dates in order, the amount rule, one book
    // and bill per run, the count of bills and the 合计 row.
    void demoList()
    {
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-2024-0005"));
        FlexGrid* g = s->MSFlexGrid1;
        QCOMPARE(g->Rows(), 9);
        const std::initializer_list<int> cols = {0, 2, 4, 5, 7, 8, 9, 12};
        const QString d3 = QDate::currentDate().addDays(-3).toString(Qt::ISODate);
        const QString d4 = QDate::currentDate().addDays(-4).toString(Qt::ISODate);
        QCOMPARE(rowTexts(g, 1, cols),
                 (QStringList{"1", "00000065预开", "电费", "2024年3月", "0.00", "0.00", "0.00", ""}));
        QCOMPARE(rowTexts(g, 2, cols),
                 (QStringList{"2", "00000063(退票)", "物业服务费", "202402", "-120.00", "-6.00", "-114.00", d4}));
        QCOMPARE(rowTexts(g, 3, cols),
                 (QStringList{"3", "00000064换票", "水费", "[2024年3月],[20吨]", "0.00", "0.00", "0.00", d4}));
        QCOMPARE(rowTexts(g, 4, cols),
                 (QStringList{"4", "00000058", "物业服务费", "[202401-202403]", "1140.00", "60.00", "1080.00", d3}));
        QCOMPARE(rowTexts(g, 5, cols),
                 (QStringList{"5", "00000058", "停车费", "[202401-202403],[202405]", "60.00", "0.00", "60.00", d3}));
        QCOMPARE(g->TextMatrix(6, 4), QStringLiteral("垃圾清运费"));
        QCOMPARE(rowTexts(g, 7, cols),
                 (QStringList{"7", "00000060-00000062", "车位管理费", "", "900.00", "0.00", "900.00", d3}));
        QCOMPARE(rowTexts(g, 8, {0, 1, 7, 8, 9}), (QStringList{"", "合计", "1980.00", "54.00", "1926.00"}));
        QVERIFY(g->MergeCol(1) && g->MergeCol(2));
        QCOMPARE(g->ColWidth(13), 0);
        // 1 + 1 + 1 + 1 + 3 bills.
        QCOMPARE(s->Label5[5]->text(), QStringLiteral("7"));
        clickRow(s, 4);
        saveShot(s, QStringLiteral("frm收入凭证审核-附件"));
    }

    // Refunds and exchanges without a list amount take the list's own;
    // rows that cancel give a 合计 of 0.00; a voucher without bills has
    // only the header row and no count.
    void amountRule()
    {
        rangeLines(*f);
        voucherWith(*f, {QStringLiteral("B1,00000123,230,10"), QStringLiteral("B1,00000123(退票),230,10"),
                         QStringLiteral("B1,00000123换票,0,4")});
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-T"));
        FlexGrid* g = s->MSFlexGrid1;
        QCOMPARE(g->Rows(), 8);
        QCOMPARE(rowTexts(g, 1, {7, 8}), (QStringList{"200.00", "10.00"}));
        QCOMPARE(rowTexts(g, 3, {7, 8}), (QStringList{"-200.00", "-10.00"}));
        QCOMPARE(rowTexts(g, 5, {7, 8, 9}), (QStringList{"0.00", "4.00", "-4.00"}));
        QCOMPARE(rowTexts(g, 7, {1, 7, 8, 9}), (QStringList{"合计", "0.00", "8.00", "-8.00"}));
        QCOMPARE(s->Label5[5]->text(), QStringLiteral("3"));

        voucherWith(*f, {});
        f->exec(QStringLiteral("UPDATE 收入凭证 SET 凭证编号 = 'SR-E' WHERE ID = (SELECT MAX(ID) FROM 收入凭证);"));
        Screens::unload(s, false);
        s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-E"));
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(s->Label5[5]->text(), QString());
        s->Command7_Click();
        QVERIFY(Dialogs::shown().empty());
    }

    // A refund whose list amount is unreadable: which figures show is not
    // known, so neither does, and the 合计 says so; never the list's own tax
    // counted in place of the negated one.
    void refundOverAnUnreadableListAmount()
    {
        rangeLines(*f);
        voucherWith(*f, {QStringLiteral("B1,00000123,230,10"), QStringLiteral("B1,00000123(退票),'12.3a',6")});
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-T"));
        FlexGrid* g = s->MSFlexGrid1;
        QCOMPARE(rowTexts(g, 3, {7, 8, 9}), (QStringList{"", "", ""}));
        QCOMPARE(rowTexts(g, g->Rows() - 1, {1, 7, 8, 9}),
                 (QStringList{"合计", "金额无法识别", "金额无法识别", "金额无法识别"}));
    }

    // Totals past the money range: the 合计 row says so and the list is not
    // printed.
    void totalsPastTheRange()
    {
        f->exec(QStringLiteral(
            "INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 单位, 数量, 单价, 金额, 税额, 科目代号) VALUES"
            " ('B1', '00000201', '物业费', NULL, NULL, NULL, NULL, 900000000000000, 1, NULL),"
            " ('B1', '00000202', '物业费', NULL, NULL, NULL, NULL, 900000000000000, 1, NULL);"));
        voucherWith(*f, {QStringLiteral("B1,00000201,0,0"), QStringLiteral("B1,00000202,0,0")});
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-T"));
        FlexGrid* g = s->MSFlexGrid1;
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(rowTexts(g, 3, {1, 7, 8, 9}), (QStringList{"合计", "金额超出范围", "2.00", "金额超出范围"}));
        Draw::Recorder& rec = Draw::useRecorder();
        s->Command7_Click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("金额超出范围，无法打印！")});
        QVERIFY(rec.documents().empty());
    }

    // A range lists one row per charge item and counts every bill.
    void rangeCount()
    {
        rangeLines(*f);
        voucherWith(*f, {QStringLiteral("B1,00000101-00000110,50,2.5")});
        QCOMPARE(billCount(QStringLiteral("00000101-00000110(退票)")), 10);
        QCOMPARE(billCount(QStringLiteral("00000123")), 1);
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-T"));
        QCOMPARE(s->MSFlexGrid1->Rows(), 3);
        QCOMPARE(rowTexts(s->MSFlexGrid1, 1, {2, 4, 5, 7, 8}),
                 (QStringList{"00000101-00000110", "车位费", "", "50.00", "2.50"}));
        QCOMPARE(s->Label5[5]->text(), QStringLiteral("10"));
    }

    // Bill numbers the server reads otherwise than SQLite: a range takes
    // only all-digit numbers (the server converts no other), and a line
    // without a bill number belongs to no attached bill.
    void oddBillNumbers()
    {
        rangeLines(*f);
        f->exec(QStringLiteral(
            "INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 单位, 数量, 单价, 金额, 税额, 科目代号) VALUES"
            " ('B1', '00000105a', '车位费', '202405', '月', 1, 5, 5, 0.25, '6001.02'),"
            " ('B1', ' 00000106', '车位费', '202405', '月', 1, 5, 5, 0.25, '6001.02'),"
            " ('B1', '1e2', '车位费', '202405', '月', 1, 5, 5, 0.25, '6001.02'),"
            " ('B1', '', '杂费', NULL, NULL, NULL, NULL, 7, 0, NULL),"
            " ('B1', '０００００１０７', '车位费', '202405', '月', 1, 5, 5, 0.25, '6001.02');"));
        // A full-width number is no number: SQLite's GLOB passes only 0-9,
        // and the server tests the digits in a binary collation, where its
        // width-insensitive one would take "１" for "1".
        QString sent;
        Db::setTraceRecorder([&sent](const Db::TraceEvent& e) {
            if (e.sql.contains(QStringLiteral("COUNT(ID)")))
                sent = e.sql;
        });
        const std::vector<BillItem> range = billItems(QStringLiteral("B1"), QStringLiteral("00000100-00000110"));
        Db::setTraceRecorder(nullptr);
        QCOMPARE(range.size(), size_t(1));
        QCOMPARE(range[0].quantity, QStringLiteral("10"));
        QCOMPARE(range[0].amount, Money::fromInt(50));
        QVERIFY2(Db::serverForm(sent).contains(
                     QStringLiteral("(票据编号 <> '' AND 票据编号 COLLATE Chinese_PRC_BIN NOT LIKE '%[^0-9]%')")),
                 qPrintable(Db::serverForm(sent)));

        const qint64 id = voucherWith(*f, {QStringLiteral("B1,00000123,1,0")});
        QStringList items;
        for (const AttachedRow& r : readAttachedRows(id))
            items << r.bill + QLatin1Char(' ') + r.item;
        QCOMPARE(items, (QStringList{"00000123 物业费", "00000123 水费"}));
    }

    // The details of a clicked bill: labels, lines, alignments, colours and
    // the 合计 row, over the lookups.
    void details_data()
    {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QStringList>("lines"); // 项目|摘要|单位|数量|单价|金额|税额|科目
        QTest::addColumn<QString>("total");
        const QStringList two = {"物业费|[202401-202402]|月|2|100.00|200.00|10.00|6001.01",
                                 "水费|||0|0.00|30.00|0.00|"};
        QTest::newRow("single") << "00000123" << two << "230.00|10.00";
        QTest::newRow("refunded") << "00000123(退票)" << two << "230.00|10.00";
        QTest::newRow("exchanged") << "00000123换票" << two << "230.00|10.00";
        const QStringList range = {"车位费|202405|月|10|5.00|50.00|2.50|6001.02"};
        QTest::newRow("range") << "00000101-00000110" << range << "50.00|2.50";
        QTest::newRow("marked range") << "00000101-00000110(退票)" << range << "50.00|2.50";
        QTest::newRow("bad bound") << "0000010A-00000110" << QStringList{} << "0.00|0.00";
        QTest::newRow("no lines") << "00000999" << QStringList{} << "0.00|0.00";
    }
    void details()
    {
        QFETCH(QString, bill);
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        rangeLines(*f);
        voucherWith(*f, {QStringLiteral("B1,%1,1,0").arg(bill)});
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-T"));
        if (s->MSFlexGrid1->Rows() == 1) {
            // Not listed without lines: look it up directly.
            QVERIFY(lines.isEmpty());
            QVERIFY(billItems(QStringLiteral("B1"), bill).empty());
            return;
        }
        clickRow(s, 1);
        QCOMPARE(s->Label8[5]->text(), bill);
        QCOMPARE(s->Label8[0]->text(), QStringLiteral("某业主"));
        QCOMPARE(s->Label8[3]->text(), QStringLiteral("2024-05-02"));
        FlexGrid* d = s->MSFlexGrid3;
        QCOMPARE(d->Rows(), static_cast<int>(lines.size()) + 2);
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList expected = lines[i].split(QLatin1Char('|'));
            QCOMPARE(rowTexts(d, i + 1, {0, 1, 2, 3, 4, 5, 6, 8}), expected);
            QCOMPARE(d->CellBackColor(i + 1, 8), QColor(230, 210, 240));
            QCOMPARE(d->CellAlignment(i + 1, 2), int(flexAlignCenterCenter));
        }
        const int last = d->Rows() - 1;
        QCOMPARE(rowTexts(d, last, {0, 5, 6}).join(QLatin1Char('|')), QStringLiteral("合计|") + total);
        QCOMPARE(s->MSFlexGrid1->CellBackColor(1, 1), QColor(208, 255, 253));
    }

    // The highlight moves with the clicks; the 合计 row changes nothing.
    void highlight()
    {
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-2024-0005"));
        FlexGrid* g = s->MSFlexGrid1;
        const QColor chosen(208, 255, 253);
        clickRow(s, 2);
        QCOMPARE(g->CellBackColor(2, 13), chosen);
        QCOMPARE(g->CellBackColor(2, 0) == chosen, false);
        clickRow(s, 4);
        QCOMPARE(g->CellBackColor(4, 1), chosen);
        QVERIFY(g->CellBackColor(2, 1) != chosen);
        QCOMPARE(s->Label8[5]->text(), QStringLiteral("00000058"));
        QCOMPARE(s->MSFlexGrid3->Rows(), 5);
        clickRow(s, 8);
        QCOMPARE(g->CellBackColor(4, 1), chosen);
        QCOMPARE(s->Label8[5]->text(), QStringLiteral("00000058"));
        QCOMPARE(s->MSFlexGrid3->Rows(), 5);
    }

    // The printed attached bill list with a clerk's values, on A4 portrait
    // and landscape: 25-character book numbers, 20-digit bill numbers,
    // 39-character names, 13-character summaries, 12-digit amounts, and
    // short ones among them (merged runs included). Every value whole,
    // nothing over anything or past the page, each column at one size on a
    // page; the long names and numbers print below the readable size in
    // their narrow columns.
    void printLongValues()
    {
        Draw::Recorder& rec = Draw::useRecorder();
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-2024-0005"));
        const QStringList cells = TestSupport::LongValues::fillByHeaders(*s->MSFlexGrid1);
        TestSupport::checkWideReport(
            rec, [&] { s->Command7_Click(); }, cells,
            {TestSupport::LongValues::Amount, TestSupport::LongValues::payee(), TestSupport::LongValues::BookNumber,
             TestSupport::LongValues::BillNumber},
            QStringLiteral("凭证附件清单-长值-横向"));
    }

    // By keys: a move onto a bill shows its lines as a click does, the
    // first arrow in a list never chosen included; Enter shows the row's
    // bill; the 合计 row changes nothing.
    void billsByKeys()
    {
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-2024-0005"));
        FlexGrid* g = s->MSFlexGrid1;
        const QColor chosen(208, 255, 253);
        g->setRow(1);
        TestSupport::gridKey(g, Qt::Key_Right);
        QCOMPARE(g->CellBackColor(1, 1), chosen);
        const QString first = s->Label8[5]->text();
        QVERIFY(!first.isEmpty());
        for (int r = 1; r < 4; ++r)
            TestSupport::gridKey(g, Qt::Key_Down);
        QCOMPARE(g->Row(), 4);
        QCOMPARE(g->CellBackColor(4, 1), chosen);
        QCOMPARE(s->Label8[5]->text(), QStringLiteral("00000058"));
        QCOMPARE(s->MSFlexGrid3->Rows(), 5);
        TestSupport::gridKey(g, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(s->Label8[5]->text(), first);
        // Enter on a bill whose lines another screen changed shows them anew.
        s->MSFlexGrid3->setRows(1);
        TestSupport::gridKey(g, Qt::Key_Return);
        QVERIFY(s->MSFlexGrid3->Rows() > 1);
        TestSupport::gridKey(g, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(s->Label8[5]->text(), first);
    }

    // A department picked by name afterwards leaves the list's title that
    // of the voucher whose bills it lists.
    void printTitleAfterPickingDepartment()
    {
        Draw::Recorder& rec = Draw::useRecorder();
        Draw::printer().setOrientation(Draw::vbPRORLandscape);
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-2024-0005"));
        s->Text6->setText(QStringLiteral("华庭客服中心"));
        s->List1->setCurrentRow(0);
        s->List1_DblClick();
        QCOMPARE(frm收入凭证审核::keyOf(s->TreeView1->currentItem()), QStringLiteral("L华庭客服中心"));
        s->Command7_Click();
        QCOMPARE(rec.documents().size(), size_t(1));
        const QStringList texts = Draw::Recorder::texts(rec.documents().back().pages.front());
        QVERIFY(texts.contains(QStringLiteral("SR-2024-0005凭证附件清单")));
    }

    // 打印附件 prints the list with its title, 导出附件 exports it.
    void printAndExport()
    {
        Draw::Recorder& rec = Draw::useRecorder();
        // The list is wider than a portrait page.
        Draw::printer().setOrientation(Draw::vbPRORLandscape);
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-2024-0005"));
        s->Command7_Click();
        QCOMPARE(Dialogs::shownPrompts().join(QString()), QString());
        QCOMPARE(rec.documents().size(), size_t(1));
        const QStringList texts = Draw::Recorder::texts(rec.documents().back().pages.front());
        TestSupport::keepPdf(rec.documents().back(), "demo-凭证附件清单");
        QVERIFY(texts.contains(QStringLiteral("SR-2024-0005凭证附件清单")));
        QCOMPARE(texts.count(QStringLiteral("00000058")), 1);
        QVERIFY(texts.contains(QStringLiteral("-114.00")));

        const QString path = QDir(f->dir()).filePath(QStringLiteral("附件.xlsx"));
        s->Command8_Click();
        auto* x = Screens::existing<frmToExcel>();
        QVERIFY(x);
        QCOMPARE(x->Text1[1]->text(), QStringLiteral("收入凭证附件列表"));
        Desktop::setRecorder([](const Desktop::Request&) { return true; });
        x->Text1[0]->setText(path);
        QVERIFY(x->To_Execl(x->Grid, QStringLiteral("收入凭证附件列表"), QStringLiteral("收入凭证附件列表")));
        const XlsxRead::Book book(path);
        const XlsxRead::Sheet sheet = book.sheet(QStringLiteral("收入凭证附件列表"));
        QString all;
        for (const auto& cell : sheet.cells)
            all += cell.text + QLatin1Char('\n');
        QVERIFY2(all.contains(QStringLiteral("00000060-00000062")), qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("合计")));
        QVERIFY(all.contains(QStringLiteral("-114")));
        const QString shots = qEnvironmentVariable("KARSODEL_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QFile::remove(QDir(shots).filePath(QStringLiteral("收入凭证附件列表.xlsx")));
            QFile::copy(path, QDir(shots).filePath(QStringLiteral("收入凭证附件列表.xlsx")));
        }
    }

    // The demo list through the real printer into a PDF.
    void demoListToPdf()
    {
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("pdf")}});
        QStringList opened;
        Desktop::setRecorder([&](const Desktop::Request& r) {
            opened << r.target;
            return true;
        });
        Draw::setPrinter(std::make_unique<Draw::QtPrinter>());
        Draw::printer().setOrientation(Draw::vbPRORLandscape);
        auto* s = openVoucher(QStringLiteral("华庭客服中心"), QStringLiteral("SR-2024-0005"));
        s->Command7_Click();
        QCOMPARE(opened.size(), 1);
        QVERIFY(QFileInfo(opened.front()).size() > 1000);
        const QString shots = qEnvironmentVariable("KARSODEL_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QFile::remove(QDir(shots).filePath(QStringLiteral("凭证附件清单.pdf")));
            QFile::copy(opened.front(), QDir(shots).filePath(QStringLiteral("凭证附件清单.pdf")));
        }
    }
};

QTEST_MAIN(TestAttached)
#include "tst_attached.moc"
