// The bill book viewer: layouts of the book's type, the bill list with its
// states, voucher marks and colours, the filters, the clicked bill, the
// detail list and its export, over a small book set of its own.

#include "LongValues.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "bills/stock/books/BillBookViewer.h"
#include "bills/stock/books/BillBookViewerScreen.h"
#include "bills/stock/books/BillBooks.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "shell/BookHandOffs.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <cmath>

using namespace BillBooks;
using namespace TestSupport;

namespace {

// Books of an item type (03: 项目, 摘要, 数量, 单价, 金额), a fixed-value
// type (04), a tax-controlled item type (01), a receipt format and a type
// without item columns; the item book's bills in every state, with
// vouchers not submitted, pending, approved and rejected.
const char* const Books = R"(
INSERT INTO 票据类型 (票据类型代号, 票据类型, 类别) VALUES ('T9', '无明细收据', '收据');
INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 状态) VALUES
 (1, 'V-ITEMS', '03', 10, '001', '010', '领用'),
 (1, 'V-FIXED', '04', 2, '01', '02', '领用'),
 (1, 'V-TAX', '01', 1, '1', '1', '在库'),
 (1, 'V-RECEIPT', 'ZS01', 1, '1', '1', '在库'),
 (1, 'V-NOFLAG', 'T9', 1, '1', '1', '在库');
INSERT INTO 收入凭证 (凭证编号, 交审日期, 审批日期, 审批同意) VALUES
 ('PZ-NEW', NULL, NULL, NULL),
 ('PZ-WAIT', '2024-03-20', NULL, NULL),
 ('PZ-YES', '2024-03-20', '2024-03-22', 1),
 ('PZ-NO', '2024-03-20', '2024-03-22', 0);
INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 收款日期, 作废日期, 核销日期, 收款凭证编号, 内换日期, 内换凭证编号,
                  付款人, 开票部门编号, 开票人, 收款人, 退票日期) VALUES
 ('V-ITEMS', '001', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 ('V-ITEMS', '002', NULL, '2024-03-01 08:00:00', NULL, NULL, NULL, NULL, NULL, NULL, '预开户', 'D02', '杨帆', NULL, NULL),
 ('V-ITEMS', '003', 120.5, '2024-03-31 23:59:59', '2024-03-31', NULL, NULL, NULL, NULL, NULL, '华庭3栋', 'D02', '杨帆', '李娜', NULL),
 ('V-ITEMS', '004', 80, '2024-04-01 00:00:00', '2024-04-01', NULL, NULL, 'PZ-NEW', NULL, NULL, NULL, 'D02', NULL, NULL, NULL),
 ('V-ITEMS', '005', 80, '2024-02-29 23:00:00', '2024-03-01', NULL, NULL, 'PZ-WAIT', NULL, NULL, NULL, 'D02', NULL, NULL, NULL),
 ('V-ITEMS', '006', 80, '2024-03-15', '2024-03-15', NULL, NULL, 'PZ-YES', NULL, NULL, NULL, 'D02', NULL, NULL, NULL),
 ('V-ITEMS', '007', NULL, '2024-03-10', '2024-03-10', '2024-03-11', NULL, NULL, NULL, NULL, NULL, 'D02', NULL, NULL, NULL),
 ('V-ITEMS', '008', NULL, '2024-03-10', '2024-03-10', '2024-03-11', '2024-05-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 ('V-ITEMS', '009', 50, '2024-03-12', '2024-03-12', NULL, NULL, 'PZ-YES', '2024-03-25', 'PZ-NO', NULL, 'D02', NULL, NULL, '2024-03-26'),
 ('V-ITEMS', '010', 50, '2024-03-12', '2024-03-12', NULL, NULL, NULL, '2024-03-25', 'PZ-GONE', NULL, 'D02', NULL, NULL, NULL),
 ('V-FIXED', '01', 5, '2024-03-01', '2024-03-01', NULL, NULL, 'PZ-YES', NULL, NULL, NULL, 'D02', NULL, NULL, NULL),
 ('V-FIXED', '02', 5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 ('V-NOFLAG', '1', 9, '2024-03-01', '2024-03-01', NULL, NULL, NULL, NULL, NULL, '无明细', 'D02', '杨帆', NULL, NULL);
INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 数量, 单价, 金额) VALUES
 ('V-ITEMS', '003', '物业服务费', '2024年3月,3栋1201', 1, 100.5, 100.5),
 ('V-ITEMS', '003', '停车费', NULL, 2, 10, 20),
 ('V-NOFLAG', '1', NULL, NULL, NULL, NULL, NULL);
)";

// Reads row 0 of every column, so the result also holds the empty caption of the zero-width last
// column; that is why the expected header strings end in a bare '|'.
QStringList headers(FlexGrid* g)
{
    QStringList t;
    for (int c = 0; c < g->Cols(); ++c)
        t << g->TextMatrix(0, c);
    return t;
}

// Starts at FixedRows(), so header rows are skipped and entry i belongs to grid row FixedRows() +
// i; callers that need a grid row from an index add 1.
QStringList rowTexts(FlexGrid* g, int col)
{
    QStringList t;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        t << g->TextMatrix(r, col);
    return t;
}

// Clicks column 1, the column that holds the bill number and its state label in the bill list.
void clickRow(FlexGrid* g, int row)
{
    TestSupport::clickGridCell(g, row, 1);
}

} // namespace

class TestViewer : public ScreenTestCase {
    Q_OBJECT

public:
    // Every test slot below goes through the fixture object f and the Screens helpers set up by
    // this base class.
    TestViewer() : ScreenTestCase(BillBooks::registerCommands) {}

private:
    // Books is run only when ownBooks is true. longValues and demoBooks pass false so they see
    // only their own inserts or the rows the fixture already holds. The book number goes into
    // Text1 before the screen is shown, and the tests read the grids straight after this returns.
    frm票据详细* open(const QString& book, bool ownBooks = true)
    {
        if (ownBooks)
            f->exec(Books);
        auto* s = Screens::load<frm票据详细>();
        s->Text1->setText(book);
        Screens::showModeless(s);
        return s;
    }

    // Compares only the text before the first space in column 1, because a state label follows the
    // number after two spaces ("003  已使用未获取凭证" matches "003"). Scanning starts at row 1, past the
    // single header row, and the result is -1 when no row matches.
    int rowOf(frm票据详细* s, const QString& number)
    {
        for (int r = 1; r < s->MSFlexGrid3->Rows(); ++r)
            if (s->MSFlexGrid3->TextMatrix(r, 1).section(' ', 0, 0) == number)
                return r;
        return -1;
    }

private slots:
    // ---- Layout ----

    void layouts_data()
    {
        // One alignment value is given per column, including the hidden last one. The item type
        // has five captions plus the empty one, so six values. A type without item columns has
        // just the empty column and a single value.
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("alignments");
        QTest::newRow("item type") << "V-ITEMS"
                                   << "项目|摘要|数量|单价|金额|"
                                   << "1|1|7|7|7|1";
        QTest::newRow("tax type without 摘要") << "V-TAX"
                                               << "品名|规格|单位|数量|单价|金额|"
                                               << "4|1|4|7|7|7|1";
        QTest::newRow("receipt format") << "V-RECEIPT"
                                        << "项目|摘要|数量|单价|金额|"
                                        << "1|1|7|7|7|1";
        QTest::newRow("no item flag") << "V-NOFLAG"
                                      << ""
                                      << "1";
    }
    void layouts()
    {
        QFETCH(QString, book);
        auto* s = open(book);
        // A book that is not a fixed-value type shows Picture1 and hides Picture2; fixedValueCard
        // checks the opposite case.
        QVERIFY(!s->Picture1->isHidden() && s->Picture2->isHidden());
        // The detail panel is made when first asked for.
        QVERIFY(!s->Picture3.built());
        FlexGrid* g = s->MSFlexGrid1;
        // QTEST compares against the "headers" cell of the current data row.
        QTEST(headers(g).join('|'), "headers");
        QStringList aligns;
        for (int c = 0; c < g->Cols(); ++c)
            aligns << QString::number(g->ColAlignment(c));
        QTEST(aligns.join('|'), "alignments");
        for (int c = 0; c < g->Cols(); ++c)
            QCOMPARE(g->FixedAlignment(c), int(flexAlignCenterCenter));
        // The trailing column is kept at zero width, so it never adds to the total below.
        QCOMPARE(g->ColWidth(g->Cols() - 1), 0);
        // "摘要" takes the rest of the grid; without it no column stretches.
        const int summary = headers(g).indexOf("摘要");
        // With 摘要 present the widths must sum to exactly the grid width in twips less 300, so any
        // rounding left over ends up in that column.
        int total = 0;
        for (int c = 0; c < g->Cols(); ++c)
            total += g->ColWidth(c);
        if (summary >= 0)
            QCOMPARE(total, Platform::toTwips(g->width()) - 300);
        else
            QVERIFY(total < Platform::toTwips(g->width()) - 300);
        // The V-NOFLAG bill has one detail row with every item field NULL. Clicking it still fills
        // the payer and amount boxes from the 票据 row ('无明细' and 9), and the item grid keeps its
        // two rows.
        if (book == "V-NOFLAG") {
            // The header boxes and one empty line.
            QCOMPARE(g->Rows(), 2);
            clickRow(s->MSFlexGrid3, 1);
            QCOMPARE(s->Text3[0]->text(), QStringLiteral("无明细"));
            QCOMPARE(s->Text3[2]->text(), QStringLiteral("9"));
            QCOMPARE(g->Rows(), 2);
        }
    }

    // V-FIXED is type 04. Its card label shows the bill amount 5 with 元 after it.
    void fixedValueCard()
    {
        auto* s = open("V-FIXED");
        QVERIFY(s->Picture1->isHidden() && !s->Picture2->isHidden());
        QCOMPARE(s->Label1[10]->text(), QStringLiteral("定额发票"));
        QCOMPARE(s->Label1[12]->text(), QStringLiteral("5元"));
        // The used bill's voucher is decided: its cell is the bare number.
        QCOMPARE(rowTexts(s->MSFlexGrid3, 1), QStringList({"01", "02"}));
        // Clicking a bill puts its number into Label1[13] on the fixed-value card.
        clickRow(s->MSFlexGrid3, 1);
        QCOMPARE(s->Label1[13]->text(), QStringLiteral("01"));
    }

    // openBookViewer is called for a book that does not exist. The queued lambda runs on the next
    // event-loop pass: it finds the screen, records its row count and closes it with Command1.
    // rows starts at -1 so that a lambda which never ran fails the row check. The prompt list must
    // hold the message exactly once.
    void unknownBookOnce()
    {
        f->exec(Books);
        int rows = -1;
        QTimer::singleShot(0, [&] {
            auto* s = Screens::existing<frm票据详细>();
            QVERIFY(s);
            rows = s->MSFlexGrid3->Rows();
            s->Command1->click();
        });
        Shell::openBookViewer("NO-SUCH");
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"未找到对应票据入库单"}));
        QCOMPARE(rows, 1);
        QVERIFY(!Screens::existing<frm票据详细>());
    }

    // ---- Bill list ----

    void billCells_data()
    {
        // A default QColor is invalid and stands for a cell with no back colour. Bill 009 has the
        // approved PZ-YES as its receipt voucher and the rejected PZ-NO as its exchange voucher,
        // yet it turns green. Bill 008 is both voided and written off and takes the written-off
        // colour.
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        const QColor plain;
        QTest::newRow("未使用") << "001"
                                << "001" << plain;
        QTest::newRow("预开") << "002"
                              << "002" << plain;
        QTest::newRow("已使用, no voucher") << "003"
                                            << "003  已使用未获取凭证" << plain;
        QTest::newRow("已使用, voucher not submitted") << "004"
                                                       << "004  已使用收款凭证未提交" << plain;
        QTest::newRow("已使用, voucher pending") << "005"
                                                 << "005  已使用审批中" << plain;
        QTest::newRow("已使用, voucher approved") << "006"
                                                  << "006" << QColor(192, 255, 192);
        QTest::newRow("已使用, exchange voucher not looked at") << "009"
                                                                << "009" << QColor(192, 255, 192);
        QTest::newRow("已作废") << "007"
                                << "007" << QColor(255, 255, 0);
        QTest::newRow("已核销 over 已作废") << "008"
                                            << "008" << QColor(255, 224, 192);
    }
    void billCells()
    {
        QFETCH(QString, bill);
        auto* s = open("V-ITEMS");
        // Eleven rows are the header plus bills 001 to 010.
        QCOMPARE(s->MSFlexGrid3->Rows(), 11);
        const int r = rowOf(s, bill);
        QVERIFY(r > 0);
        // Column 0 holds the row's own index as its ordinal.
        QCOMPARE(s->MSFlexGrid3->TextMatrix(r, 0), QString::number(r));
        QTEST(s->MSFlexGrid3->TextMatrix(r, 1), "text");
        QTEST(s->MSFlexGrid3->CellBackColor(r, 1), "colour");
    }

    void legend()
    {
        // Each legend label's style sheet must carry the #rrggbb name of the colour that billCells
        // expects for that state.
        auto* s = open("V-ITEMS");
        QCOMPARE(s->Label1[15]->text(), QStringLiteral("已核销"));
        QVERIFY(s->Label1[15]->styleSheet().contains(QColor(255, 224, 192).name()));
        QVERIFY(s->Label1[16]->styleSheet().contains(QColor(192, 255, 192).name()));
        QVERIFY(s->Label1[17]->styleSheet().contains(QColor(255, 255, 0).name()));
    }

    void filters_data()
    {
        // option indexes Option1; index 5 is the only one that reads the two date boxes.
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("bills");
        QTest::newRow("全部") << 0 << ""
                              << ""
                              << "001 002 003 004 005 006 007 008 009 010";
        QTest::newRow("全部已开") << 1 << ""
                                  << ""
                                  << "003 004 005 006 009 010";
        QTest::newRow("全部未开") << 2 << ""
                                  << ""
                                  << "001";
        QTest::newRow("全部作废") << 3 << ""
                                  << ""
                                  << "007 008";
        QTest::newRow("全部预开") << 4 << ""
                                  << ""
                                  << "002";
        // Both end days whole; voided bills left out.
        QTest::newRow("a month") << 5 << "2024-03-01"
                                 << "2024/3/31"
                                 << "002 003 006 009 010";
        // Dates in the yyyyMMdd form are accepted too. A one-day range keeps 002, issued at 08:00
        // that day.
        QTest::newRow("compact dates") << 5 << "20240301"
                                       << "20240301"
                                       << "002";
    }
    void filters()
    {
        QFETCH(int, option);
        auto* s = open("V-ITEMS");
        // The radio button is set directly, and the list only changes when Command2 is clicked.
        s->Option1[option]->setChecked(true);
        QFETCH(QString, from);
        QFETCH(QString, to);
        s->Text2[0]->setText(from);
        s->Text2[1]->setText(to);
        s->Command2->click();
        QStringList numbers;
        for (const QString& t : rowTexts(s->MSFlexGrid3, 1))
            numbers << t.section(' ', 0, 0);
        QTEST(numbers.join(' '), "bills");
    }

    void illegalDateKeepsTheLists()
    {
        // Command3 opens the detail list first, so its row count can be compared after the failed
        // refreshes.
        auto* s = open("V-ITEMS");
        s->Command3->click();
        const int detailRows = s->MSFlexGrid2->Rows();
        s->Option1[5]->setChecked(true);
        s->Text2[0]->setText("2024-02-30");
        s->Text2[1]->setText("2024-03-31");
        // Prompts shown while opening are cleared, so only the two date errors are counted.
        Dialogs::clearShown();
        s->Command2->click();
        // The bad date is reported once by Command2 and once by Command3, and neither list is
        // rebuilt.
        s->Command3->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"你输入了非法日期", "你输入了非法日期"}));
        QCOMPARE(s->MSFlexGrid3->Rows(), 11);
        QCOMPARE(s->MSFlexGrid2->Rows(), detailRows);
    }

    // ---- The clicked bill ----

    void clickedBillItems()
    {
        auto* s = open("V-ITEMS");
        FlexGrid* g = s->MSFlexGrid1;
        // The boxes hold the payer, the issue time in y/M/d h:mm:ss form, the amount, the
        // department name looked up from D02 and the issuer.
        clickRow(s->MSFlexGrid3, rowOf(s, "003"));
        QStringList boxes;
        for (QLineEdit* b : s->Text3)
            boxes << b->text();
        QCOMPARE(boxes, QStringList({"华庭3栋", "2024/3/31 23:59:59", "120.5", "华庭物业管理处", "杨帆"}));
        // The header row plus the two item lines of bill 003.
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(rowTexts(g, 0), QStringList({"物业服务费", "停车费"}));
        // Commas of a wrapping "摘要" become full-width ones.
        const int summary = headers(g).indexOf("摘要");
        // This 摘要 fits its column, so its ASCII comma is kept.
        QCOMPARE(rowTexts(g, summary), QStringList({"2024年3月,3栋1201", ""}));
        // Column 3 is 单价.
        QCOMPARE(rowTexts(g, 3), QStringList({"100.5", "10"}));

        // A longer item widens its column to the text + 90 twips.
        f->exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目) VALUES ('V-ITEMS', '006', "
                "'物业服务费及公共区域维修基金代收款项');");
        clickRow(s->MSFlexGrid3, rowOf(s, "006"));
        // The font advance is in pixels; it is converted to twips and rounded before the 90 is
        // added.
        const double advance = QFontMetricsF(g->gridFont()).horizontalAdvance("物业服务费及公共区域维修基金代收款项");
        QCOMPARE(g->ColWidth(0), static_cast<int>(std::lround(advance * Platform::TwipsPerPixel)) + 90);

        // A bill without line items: empty boxes and one empty line.
        clickRow(s->MSFlexGrid3, rowOf(s, "001"));
        QCOMPARE(s->Text3[0]->text(), QString());
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(g->TextMatrix(1, 0), QString());
    }

    // The detail follows the bill chosen by the keys as by a click.
    void keyChosenBillItems()
    {
        auto* s = open("V-ITEMS");
        const int row = rowOf(s, "003");
        // Row 002 is clicked first, so 003 is reached only by the Down key.
        clickRow(s->MSFlexGrid3, row - 1);
        QVERIFY(s->Text3[0]->text() != QStringLiteral("华庭3栋"));
        TestSupport::gridKey(s->MSFlexGrid3, Qt::Key_Down);
        QCOMPARE(s->Text3[0]->text(), QStringLiteral("华庭3栋"));
        QCOMPARE(rowTexts(s->MSFlexGrid1, 0), QStringList({"物业服务费", "停车费"}));
        saveShot(s, "frm票据详细-keys");
        // Moving back up replaces the detail with 002's again.
        TestSupport::gridKey(s->MSFlexGrid3, Qt::Key_Up);
        QVERIFY(s->Text3[0]->text() != QStringLiteral("华庭3栋"));
    }

    void wrappedSummary()
    {
        // Eight ten-character runs joined by commas make a 摘要 far wider than its column.
        f->exec("INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要) VALUES ('V-ITEMS', '006', '服务费', "
                "'一二三四五六七八九十,一二三四五六七八九十,一二三四五六七八九十,一二三四五六七八九十,"
                "一二三四五六七八九十,一二三四五六七八九十,一二三四五六七八九十,一二三四五六七八九十');");
        auto* s = open("V-ITEMS");
        FlexGrid* g = s->MSFlexGrid1;
        // Row 0's height is taken before the click as the single-line height.
        const int standard = g->RowHeight(0);
        clickRow(s->MSFlexGrid3, rowOf(s, "006"));
        const int summary = headers(g).indexOf("摘要");
        QVERIFY(!g->TextMatrix(1, summary).contains(','));
        QVERIFY(g->TextMatrix(1, summary).contains("，"));
        // The wrapped line must be taller than two header rows.
        QVERIFY(g->RowHeight(1) > 2 * standard);
    }

    void wrappedRowHeights()
    {
        // 3.5 lines for exactly three widths, 4.5 for a little more.
        QCOMPARE(wrappedRowHeight(3000, 1000, 240), 840);
        QCOMPARE(wrappedRowHeight(3001, 1000, 240), 1080);
        QCOMPARE(wrappedRowHeight(1000, 1000, 240), 0);
        QCOMPARE(wrappedRowHeight(1500, 0, 240), 0);
    }

    // ---- Detail list ----

    void detailStates_data()
    {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("state");
        // The state text in the detail list carries a leading space and parentheses.
        QTest::newRow("unused, no voucher") << "001"
                                            << " (未使用未获取凭证)";
        QTest::newRow("written off without voucher") << "008"
                                                     << " (已核销未获取凭证)";
        QTest::newRow("not submitted") << "004"
                                       << " (已使用收款凭证未提交)";
        QTest::newRow("pending") << "005"
                                 << " (已使用审批中)";
        QTest::newRow("approved") << "006"
                                  << " (已使用审批通过)";
        // Here the state comes from the rejected exchange voucher PZ-NO, while the bill list
        // colours 009 from its approved receipt voucher.
        QTest::newRow("exchanged: the exchange voucher's state") << "009"
                                                                 << " (已使用审批未通过)";
        // Bill 010 has no receipt voucher, and its exchange voucher PZ-GONE is not in 收入凭证. Each
        // of the two missing vouchers adds its own 未获取凭证.
        QTest::newRow("exchanged, neither voucher") << "010"
                                                    << " (已使用未获取凭证未获取凭证)";
    }
    void detailStates()
    {
        QFETCH(QString, bill);
        auto* s = open("V-ITEMS");
        s->Command3->click();
        QVERIFY(!s->Picture3->isHidden());
        // The detail panel is placed over the items panel, at the same position.
        QCOMPARE(s->Picture3->pos(), s->Picture1->pos());
        FlexGrid* g = s->MSFlexGrid2;
        // indexOf gives -1 for a missing bill, so r becomes 0 and fails the check. For a found
        // bill the +1 steps past the header row.
        const int r = rowTexts(g, 1).indexOf(bill) + 1;
        QVERIFY(r > 0);
        QTEST(g->TextMatrix(r, 10), "state");
    }

    void detailColumns()
    {
        auto* s = open("V-ITEMS");
        s->Command3->click();
        FlexGrid* g = s->MSFlexGrid2;
        QCOMPARE(headers(g), QStringList({"序", "票据号码", "付款人", "付款金额", "开票日期", "收款日期", "收款部门",
                                          "收款人", "退票日期", "作废日期", "票据状态"}));
        QStringList row;
        // Only the first ten columns are compared; the state column is covered by detailStates.
        for (int c = 0; c < 10; ++c)
            row << g->TextMatrix(3, c);
        QCOMPARE(row, QStringList({"3", "003", "华庭3栋", "120.5", "2024/3/31 23:59:59", "2024/3/31", "华庭物业管理处",
                                   "李娜", "", ""}));
        // Command4 hides the detail panel again.
        s->Command4->click();
        QVERIFY(s->Picture3->isHidden());
    }

    void exportRebuildsTheList()
    {
        auto* s = open("V-ITEMS");
        // The voided filter leaves 007 and 008, so the detail list is a header plus two rows.
        s->Option1[3]->setChecked(true);
        s->Command2->click();
        s->Command3->click();
        QString title, sheet, tag;
        int exportRows = 0;
        // Command6 opens the export screen modally. This lambda runs inside that dialog's event
        // loop, reads its fields, voids bill 001 in the database and unloads the dialog so the
        // click can return.
        QTimer::singleShot(0, [&] {
            auto* x = Screens::existing<frmToExcel>();
            QVERIFY(x && x->isModal());
            title = x->Text1[1]->text();
            sheet = x->Text1[2]->text();
            tag = x->Tag;
            exportRows = x->Grid ? x->Grid->Rows() : 0;
            // Voided meanwhile: the list shows it after the dialog.
            f->exec("UPDATE 票据 SET 作废日期 = '2024-06-01' WHERE 入库单编号 = 'V-ITEMS' AND 票据编号 = '001';");
            Screens::unload(x);
        });
        s->Command6->click();
        QCOMPARE(title, QStringLiteral("票据开票明细"));
        QCOMPARE(sheet, QStringLiteral("票据开票明细"));
        QCOMPARE(tag, QStringLiteral("票据本编号V-ITEMS"));
        QCOMPARE(exportRows, 3);
        // After the dialog the bill list is rebuilt and includes 001, while the detail list still
        // has a header plus two rows.
        QCOMPARE(rowTexts(s->MSFlexGrid3, 1), QStringList({"001", "007", "008"}));
        QVERIFY(!s->Picture3->isHidden());
        QCOMPARE(s->MSFlexGrid2->Rows(), 3);
    }

    void databaseErrorsLeaveTheScreenUsable()
    {
        auto* s = open("V-ITEMS");
        Dialogs::clearShown();
        // Another client's schema change under the open viewer.
        f->exec("DROP TABLE 票据开票数据; DROP TABLE 收入凭证;");
        clickRow(s->MSFlexGrid3, rowOf(s, "003"));
        // A failed item query leaves the header plus one empty line.
        QCOMPARE(s->MSFlexGrid1->Rows(), 2);
        s->Command2->click();
        s->Command3->click();
        const auto& shown = Dialogs::shown();
        // The click reports the missing 票据开票数据 and Command2 reports the missing 收入凭证, both as
        // critical messages. The third message, from Command3, is informational and titled with
        // the executable's base name.
        QCOMPARE(int(shown.size()), 3);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(shown[i].buttons, vbCritical);
            QVERIFY2(shown[i].prompt.contains(i == 0 ? "票据开票数据" : "收入凭证"), qPrintable(shown[i].prompt));
        }
        // The detail list's trapped form: number, blank, description.
        QCOMPARE(shown[2].buttons, vbInformation);
        QCOMPARE(shown[2].title, Platform::exeBaseName());
        QVERIFY(shown[2].prompt.contains("收入凭证"));
        // After the failure the detail panel stays hidden and the bill list keeps its eleven rows.
        QVERIFY(s->Picture3->isHidden());
        QCOMPARE(s->MSFlexGrid3->Rows(), 11);
        QVERIFY(s->isVisible() && s->Command1->isEnabled());
    }

    // ---- Demo data (and, with KARSODEL_SCREENSHOTS, the screen's pictures) ----

    // A clerk's long values: a 25-character book of 20-digit bills, a
    // 39-character payer, a 40-character department, 12-digit amounts.
    // Every figure shows whole, the department from its start, and the
    // options' captions whole.
    void longValues()
    {
        namespace Long = TestSupport::LongValues;
        // The second bill number is the first 19 characters of the long number followed by "1".
        const QString first = Long::BillNumber, second = Long::BillNumber.left(19) + "1";
        // The voucher is submitted but has no approval. One bill is used with a single item line;
        // the other is blank.
        f->exec(QStringLiteral(
                    "UPDATE 职能部门new SET 职能部门名称 = '%1' WHERE 职能部门编号 = 'D02';"
                    "INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 状态)"
                    " VALUES (1, '%2', '03', 2, '%3', '%4', '领用');"
                    "INSERT INTO 收入凭证 (凭证编号, 交审日期) VALUES ('%5', '2026-12-13');"
                    "INSERT INTO 票据 (入库单编号, 票据编号, 金额, 开票日期, 收款日期, 付款人, 开票部门编号, 开票人,"
                    " 收款人, 收款凭证编号) VALUES ('%2', '%3', %6, '2026-12-13 10:20:30', '2026-12-13', '%7', 'D02',"
                    " '欧阳某某', '欧阳某某', '%5'), ('%2', '%4', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
                    "INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 数量, 单价, 金额) VALUES"
                    " ('%2', '%3', '物业服务费', '%8', 1, %6, %6);")
                    .arg(Long::department(), Long::BookNumber, first, second, Long::VoucherNumber, Long::Amount,
                         Long::payee(), Long::Summary));
        // false keeps Books out, so only this long-value book exists under that number.
        auto* s = open(Long::BookNumber, false);
        clickRow(s->MSFlexGrid3, rowOf(s, first));
        QCOMPARE(s->Text3[3]->text(), Long::department());
        // The screen is checked for faults twice, once with the items panel and once with the
        // detail list.
        QStringList faults = screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(s, "frm票据详细-长值");
        s->Command3->click();
        // The header plus the two long-value bills.
        QCOMPARE(s->MSFlexGrid2->Rows(), 3);
        faults = screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(s, "frm票据详细-票据明细-长值");
    }

    void demoBooks()
    {
        // These books come from the fixture's own data, since Books is not run.
        auto* s = open("2024-00000002", false);
        QCOMPARE(s->MSFlexGrid3->TextMatrix(rowOf(s, "00000051"), 1), QStringLiteral("00000051"));
        QCOMPARE(s->MSFlexGrid3->CellBackColor(rowOf(s, "00000051"), 1), QColor(192, 255, 192));
        QCOMPARE(s->MSFlexGrid3->TextMatrix(rowOf(s, "00000052"), 1), QStringLiteral("00000052  已使用审批中"));
        QCOMPARE(s->MSFlexGrid3->TextMatrix(rowOf(s, "00000055"), 1), QStringLiteral("00000055  已使用收款凭证未提交"));
        QCOMPARE(s->MSFlexGrid3->CellBackColor(rowOf(s, "00000054"), 1), QColor(255, 255, 0));
        clickRow(s->MSFlexGrid3, rowOf(s, "00000051"));
        QCOMPARE(s->MSFlexGrid1->Rows(), 3);
        // In bill 00000051 the first item line must be taller than the second.
        QVERIFY(s->MSFlexGrid1->RowHeight(1) > s->MSFlexGrid1->RowHeight(2));
        saveShot(s, "frm票据详细-明细");
        s->Command3->click();
        // The +1 turns the rowTexts index into a grid row.
        const int exchanged = rowTexts(s->MSFlexGrid2, 1).indexOf("00000057") + 1;
        QCOMPARE(s->MSFlexGrid2->TextMatrix(exchanged, 10), QStringLiteral(" (已使用审批未通过)"));
        saveShot(s, "frm票据详细-票据明细");
        s->Command1->click();

        // A fixed-value book shows the card, and clicking row 2 puts its number in Label1[13].
        s = open("2024-00000003", false);
        QVERIFY(!s->Picture2->isHidden());
        clickRow(s->MSFlexGrid3, 2);
        QCOMPARE(s->Label1[13]->text(), QStringLiteral("00000002"));
        saveShot(s, "frm票据详细-定额");
        s->Command1->click();

        s = open("SJ-A01", false);
        // The receipt-format book gets the item-type captions plus the empty trailing column.
        QCOMPARE(headers(s->MSFlexGrid1), QStringList({"项目", "摘要", "数量", "单价", "金额", ""}));
        clickRow(s->MSFlexGrid3, 1);
        QCOMPARE(s->Text3[2]->text(), QStringLiteral("2000"));
    }
};

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
