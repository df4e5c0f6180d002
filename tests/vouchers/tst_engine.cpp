// The voucher sheet engine on small fixture layouts: table geometry, the
// cell rules, the print walk on the recorder (order, hidden elements, the
// paper split, tab stops, line widths, a failing printer), paging, loading
// the layout and the viewport.

#include "LongValues.h"
#include "PrintCheck.h"
#include "TestSupport.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/draw/Printer.h"
#include "platform/draw/Recorder.h"
#include "vouchers/Layouts.h"
#include "vouchers/SheetView.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace Vouchers;

namespace {

constexpr double TwipsPerMm = 1440 / 25.4;

// A layout whose vertical lines stand at `xs` (from y 10 to 100) and whose
// horizontal lines at `ys` (from x 0 to 200).
Layout gridLayout(const std::vector<double>& xs, const std::vector<double>& ys)
{
    Layout l;
    l.id = 1;
    l.width = 210;
    l.height = 150;
    qint64 id = 0;
    for (double x : xs)
        l.lines.push_back({++id, 1, x, 10, x, 100, 1});
    for (double y : ys)
        l.lines.push_back({++id, 1, 0, y, 200, y, 1});
    return l;
}

const std::vector<double> ExampleXs = {20, 60, 80, 120, 150, 180, 190, 200};
const std::vector<double> ExampleYs = {10, 20, 30, 40, 50, 60, 70};

double mm(const Draw::Font& f, const QString& text)
{
    return Draw::textWidthTwips(f, text) / TwipsPerMm;
}

const Draw::Op* findText(const Draw::Recorder::Sheet& page, const QString& text)
{
    for (const Draw::Op& op : page.ops)
        if (op.kind == Draw::Op::Text && op.text == text)
            return &op;
    return nullptr;
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT

    Draw::Recorder* recorder = nullptr;

    // The last recorded document's only page.
    const Draw::Recorder::Sheet& printedPage()
    {
        const auto& docs = recorder->documents();
        if (docs.empty() || docs.back().pages.empty())
            qFatal("nothing printed");
        return docs.back().pages.front();
    }

private slots:
    void initTestCase()
    {
        Platform::installFonts();
        Dialogs::setScripted(true);
    }
    void init()
    {
        Dialogs::clearShown();
        recorder = &Draw::useRecorder();
    }

    void geometry_data()
    {
        QTest::addColumn<std::vector<double>>("xs");
        QTest::addColumn<std::vector<double>>("widths");
        QTest::newRow("example") << ExampleXs << std::vector<double>{40, 20, 40, 30, 30, 10, 10};
        // Two lines at one x: a column of width 0, later columns move on.
        QTest::newRow("twice at 60") << std::vector<double>{20, 60, 60, 80} << std::vector<double>{40, 0, 20};
        QTest::newRow("one line") << std::vector<double>{20} << std::vector<double>{};
    }
    void geometry()
    {
        QFETCH(std::vector<double>, xs);
        QFETCH(std::vector<double>, widths);
        // Rows listed out of order still come out ascending.
        TableGeometry g = tableGeometry(gridLayout(xs, {40, 10, 20}).lines);
        QCOMPARE(g.w, widths);
        QCOMPARE(g.y, (std::vector<double>{10, 20, 40}));
    }

    // The example's 摘要 cell, the amount rule, blank texts and missing
    // edges.
    void cellRules()
    {
        VoucherSheet s(Variant::Reimbursement);
        s.load(gridLayout(ExampleXs, ExampleYs));
        QVERIFY(s.placeTextCell(SummaryCol, 1, QStringLiteral("办公用品"), 10.5));
        const TableCell* c = s.cell(SummaryCol, 1);
        QCOMPARE(c->left, 21.0);
        QCOMPARE(c->width, 38.75);
        QCOMPARE(c->top, 22.0); // Y(2) + 2
        QCOMPARE(c->fontSize, 10.5);
        QVERIFY(c->visible && !c->twoLine);

        QVERIFY(s.placeAmountCell(DebitCol, 2, QStringLiteral("1,234.50"), 9));
        c = s.cell(DebitCol, 2);
        QCOMPARE(c->left, 121.0);
        QCOMPARE(c->top, 32.25);
        QCOMPARE(c->width, 29.0);

        QVERIFY(s.placeTextCell(AccountCodeCol, 1, QStringLiteral("  "), 9));
        QVERIFY(!s.cell(AccountCodeCol, 1)->visible);
        // Seven row edges hold six rows; seven columns need eight lines.
        QVERIFY(s.placeTextCell(SummaryCol, 6, QStringLiteral("x"), 9));
        QVERIFY(!s.placeTextCell(SummaryCol, 7, QStringLiteral("x"), 9));
        QVERIFY(!s.placeAmountCell(8, 1, QStringLiteral("1.00"), 9));
    }

    // Too wide for its column: two lines at size 9 on the page, split
    // after k characters on paper.
    void twoLinesAndPaperSplit_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("top");
        QTest::newRow("reimbursement 摘要") << int(Variant::Reimbursement) << int(SummaryCol) << 20.5;
        QTest::newRow("reimbursement 科目名称") << int(Variant::Reimbursement) << int(AccountNameCol) << 20.5;
        QTest::newRow("receipt 科目名称") << int(Variant::Receipt) << int(AccountNameCol) << 20.3;
    }
    void twoLinesAndPaperSplit()
    {
        QFETCH(int, variant);
        QFETCH(int, column);
        QFETCH(double, top);
        VoucherSheet s(static_cast<Variant>(variant));
        s.load(gridLayout(ExampleXs, ExampleYs));
        const QString text = QStringLiteral("物业管理区域公共设施设备维修保养费用");
        QVERIFY(s.placeTextCell(column, 1, text, 12));
        const TableCell* c = s.cell(column, 1);
        QVERIFY(c->twoLine);
        QCOMPARE(c->top, top);
        QCOMPARE(c->fontSize, 9.0);

        s.render(*recorder);
        recorder->EndDoc();
        const double w = s.geometry.W(column);
        Draw::Font f9 = VoucherSheet::pageFont();
        const double average = mm(f9, text) / text.size();
        const int k = static_cast<int>(std::nearbyint(w / average - 1));
        const Draw::Op* first = findText(printedPage(), text.left(k));
        const Draw::Op* rest = findText(printedPage(), text.mid(k));
        QVERIFY(first && rest);
        QCOMPARE(first->x1, s.geometry.X(column) + 1);
        // One em apart, the pair's em squares centred in the row.
        const double em = 9 * 20 / TwipsPerMm;
        const double rowTop = s.geometry.Y(2);
        const double firstTop =
            rowTop + (s.geometry.Y(3) - rowTop - 2 * em) / 2 + 0.88 * em - Draw::ascentTwips(f9) / TwipsPerMm;
        QVERIFY(qAbs(first->y1 - firstTop) < 1e-9);
        QVERIFY(qAbs(rest->y1 - (firstTop + em)) < 1e-9);
        QCOMPARE(first->font, f9);
    }

    // A summary split in a row too low for two lines of size 9: both lines
    // smaller, their em squares a quarter em inside the row's rules and
    // the column's right rule; one size for the second lines.
    void splitInALowRow()
    {
        VoucherSheet s(Variant::Reimbursement);
        s.load(gridLayout({5, 45, 70, 104}, {45, 52, 59, 66}));
        const QString text = TestSupport::LongValues::Summary;
        QVERIFY(s.placeTextCell(SummaryCol, 1, text, 9));
        QVERIFY(s.placeTextCell(SummaryCol, 2, text + text.left(3), 9));
        QVERIFY(s.cell(SummaryCol, 1)->twoLine);
        s.render(*recorder);
        recorder->EndDoc();
        for (int row = 1; row <= 2; ++row) {
            const double top = s.geometry.Y(row + 1), bottom = s.geometry.Y(row + 2);
            const double right = s.geometry.X(SummaryCol) + s.geometry.W(SummaryCol);
            QString joined;
            for (const Draw::Op& op : printedPage().ops) {
                const double em = op.font.size * 20 / TwipsPerMm;
                const double baseline = op.y1 + Draw::ascentTwips(op.font) / TwipsPerMm;
                if (op.kind != Draw::Op::Text || baseline <= top || baseline >= bottom)
                    continue;
                joined += op.text;
                QVERIFY2(baseline - 0.88 * em >= top + em / 4 - 1e-9, qPrintable(op.text));
                QVERIFY2(baseline + 0.12 * em <= bottom - em / 4 + 1e-9, qPrintable(op.text));
                QVERIFY2(op.x1 + mm(op.font, op.text) <= right - em / 4 + 1e-9, qPrintable(op.text));
            }
            QCOMPARE(joined, s.cell(SummaryCol, row)->text);
        }
    }

    // The receipt measures account codes with "款", the same width as "宽".
    void receiptMeasuresCodesAlike()
    {
        const QString code = QStringLiteral("660201");
        std::vector<double> xs{0, 10, 10 + VoucherSheet::pageTextWidth(QStringLiteral("宽") + code) - 0.01, 200};
        for (Variant v : {Variant::Reimbursement, Variant::Receipt}) {
            VoucherSheet s(v);
            s.load(gridLayout(xs, ExampleYs));
            s.placeTextCell(AccountCodeCol, 1, code, 9);
            QVERIFY(s.cell(AccountCodeCol, 1)->twoLine);
        }
    }

    // The walk's order, and only what is shown prints.
    void printWalkOrder()
    {
        VoucherSheet s(Variant::Reimbursement);
        Layout l = gridLayout(ExampleXs, ExampleYs);
        l.texts = {{1, 1, QStringLiteral("固定文字"), 5, 2, QStringLiteral("宋体"), 9, false},
                   {2, 1, QStringLiteral("隐藏文字"), 50, 2, QStringLiteral("宋体"), 9, false}};
        l.fields = {{1, 1, QStringLiteral("报销人"), 25, 2, 30, 1, QStringLiteral("宋体"), 9, false}};
        s.load(l);
        s.fixedTexts[1].visible = false;
        s.approval[0].text = QStringLiteral("审批:甲");
        s.approval[0].left = 5;
        s.approval[0].top = 75;
        s.approval[0].visible = true;
        s.placeTextCell(SummaryCol, 1, QStringLiteral("摘要一"), 9);
        s.placeAmountCell(DebitCol, 1, QStringLiteral("10.00"), 9);
        s.payeeUnit[0].text = QStringLiteral("对方单位名");
        s.payeeUnit[0].left = 5;
        s.payeeUnit[0].top = 85;
        s.payeeUnit[0].visible = true;
        s.payeeCash1.text = QStringLiteral("不打印");
        s.placeTotal(0, QStringLiteral("10.00"), 80, 9);
        s.rowsBelow = {{QStringLiteral("1"), QStringLiteral("张伟")}};
        s.render(*recorder);
        recorder->EndDoc();

        const auto& page = printedPage();
        QCOMPARE(Draw::Recorder::texts(page),
                 (QStringList{QStringLiteral("固定文字"), QStringLiteral("报销人"), QStringLiteral("审批:甲"),
                              QStringLiteral("摘要一"), QStringLiteral("10.00"), QStringLiteral("对方单位名"),
                              QStringLiteral("10.00"), QStringLiteral("1"), QStringLiteral("张伟")}));
        // The lines come after the amount cells and before the payee.
        int firstLine = -1, payee = -1;
        for (int i = 0; i < static_cast<int>(page.ops.size()); ++i) {
            if (page.ops[i].kind == Draw::Op::Line && firstLine < 0)
                firstLine = i;
            if (page.ops[i].text == QStringLiteral("对方单位名"))
                payee = i;
        }
        QCOMPARE(firstLine, 5);
        QCOMPARE(payee, 5 + static_cast<int>(l.lines.size()));
        // A line W pixels wide is W x 15 twips on paper.
        QCOMPARE(page.ops[firstLine].lineWidthTwips, 15.0);
    }

    // The receipt prints no approval labels or payee lines, its credit
    // column, and the whole-voucher totals after the column totals.
    void receiptPrintWalk()
    {
        VoucherSheet s(Variant::Receipt);
        s.load(gridLayout(ExampleXs, ExampleYs));
        s.approval[0].text = QStringLiteral("审批:甲");
        s.approval[0].visible = true;
        s.payeeCash1.text = QStringLiteral("王芳");
        s.payeeCash1.visible = true;
        QVERIFY(s.placeAmountCell(CreditCol, 1, QStringLiteral("5.00"), 9));
        QVERIFY(s.placeTotal(2, QStringLiteral("x"), 80, 9));
        s.wholeTotals[0] = {QString(), QStringLiteral("借方总计：5.00元"), 5, 90, 0, VoucherSheet::pageFont(), true};
        s.wholeTotals[1] = {QString(), QStringLiteral("贷方总计：5.00元"), 5, 85, 0, VoucherSheet::pageFont(), true};
        s.rowsBelow = {{QStringLiteral("不打印")}};
        s.render(*recorder);
        recorder->EndDoc();
        QCOMPARE(Draw::Recorder::texts(printedPage()),
                 (QStringList{QStringLiteral("5.00"), QStringLiteral("x"), QStringLiteral("贷方总计：5.00元"),
                              QStringLiteral("借方总计：5.00元")}));
        QCOMPARE(s.amountColumns(), (std::array<int, 3>{DebitCol, CreditCol, TotalCol}));
    }

    // The approval rows below the page: tab stops every 1200 twips from
    // x 10 mm, 5 and 10 mm below the page.
    void rowsBelowThePage()
    {
        VoucherSheet s(Variant::Reimbursement);
        s.load(gridLayout({}, {}));
        const QString date = QStringLiteral("2024-05-06 09:15:00");
        s.rowsBelow = {{QStringLiteral("1"), QStringLiteral("张伟"), date, QStringLiteral("同意")},
                       {QStringLiteral("2"), QStringLiteral("李娜"), date, QString()}};
        s.render(*recorder);
        recorder->EndDoc();
        const auto& page = printedPage();
        const double stop = Draw::TabStopTwips / TwipsPerMm;
        const Draw::Op* who = findText(page, QStringLiteral("张伟"));
        QVERIFY(who);
        QVERIFY(qAbs(who->x1 - (10 + stop)) < 1e-9);
        QCOMPARE(who->y1, 155.0);
        QCOMPARE(findText(page, QStringLiteral("李娜"))->y1, 160.0);
        // The date runs past the third stop: the opinion goes to the next.
        const double dateEnd = 2 * stop + mm(s.rowsBelowFont, date);
        QVERIFY(dateEnd > 3 * stop);
        const double expected = 10 + (std::floor(dateEnd / stop) + 1) * stop;
        QVERIFY(qAbs(findText(page, QStringLiteral("同意"))->x1 - expected) < 1e-6);
        // Measured the same way.
        recorder->setScaleMode(Draw::vbMillimeters);
        recorder->setFont(s.rowsBelowFont);
        QVERIFY(qAbs(recorder->TextWidth(QStringLiteral("1\t张伟\t") + date + QStringLiteral("\t同意")) -
                     (expected - 10 + mm(s.rowsBelowFont, QStringLiteral("同意")))) < 1e-6);
    }

    // Thin layouts draw without failing: 2 x 2 lines, a 1 mm column.
    void thinLayouts()
    {
        for (const auto& xs : {std::vector<double>{20, 60}, std::vector<double>{20, 21, 60}}) {
            VoucherSheet s(Variant::Reimbursement);
            s.load(gridLayout(xs, {10, 20}));
            QVERIFY(s.placeTextCell(SummaryCol, 1, QStringLiteral("一段很长很长的摘要文字"), 9));
            QVERIFY(!s.placeTextCell(SummaryCol, 2, QStringLiteral("x"), 9));
            s.render(*recorder);
            recorder->EndDoc();
            QVERIFY(!printedPage().ops.empty());
        }
    }
};

// The screen parts: loading the layout, paging, printing.
class TestEngineView : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::Fixture> f;
    Draw::Recorder* recorder = nullptr;

    void storeLayout(double height = 150, double width = 210)
    {
        f->exec(QStringLiteral("INSERT INTO 凭证自定义格式 (ID, 格式代号, 高, 宽) VALUES (1, 'CWPZ', %1, %2);"
                               "INSERT INTO 凭证自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体) VALUES "
                               "(1, '甲', 5, 5, '宋体', 9, 0), (2, '乙', 25, 5, '宋体', 9, 2);")
                    .arg(height)
                    .arg(width));
        for (double x : ExampleXs)
            f->exec(QStringLiteral(
                        "INSERT INTO 凭证自定义格式线 (格式ID, X1, Y1, X2, Y2, W) VALUES (1, %1, 10, %1, 70, 1);")
                        .arg(x));
        for (double y : ExampleYs)
            f->exec(QStringLiteral(
                        "INSERT INTO 凭证自定义格式线 (格式ID, X1, Y1, X2, Y2, W) VALUES (1, 0, %1, 200, %1, 1);")
                        .arg(y));
    }

private slots:
    void initTestCase() { Platform::installFonts(); }
    void init()
    {
        f = std::make_unique<TestSupport::Fixture>(TestSupport::Fixture::SchemaOnly);
        Dialogs::clearShown();
        recorder = &Draw::useRecorder();
    }
    void cleanup() { f.reset(); }

    void missingLayout_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::newRow("no table")
            << QStringLiteral("DROP TABLE 凭证自定义格式;")
            << QStringLiteral("数据库中【凭证自定义格式】表没有建立!\r\n请先创建凭证自定义格式的相关数据表!");
        QTest::newRow("no row") << QString()
                                << QStringLiteral("您还没有设置凭证自定义格式!\r\n请先进行凭证自定义格式设置!");
    }
    void missingLayout()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        if (!script.isEmpty())
            f->exec(script);
        QWidget form;
        SheetView v(&form, Variant::Reimbursement);
        bool closed = false;
        v.closeScreen = [&] { closed = true; };
        QVERIFY(!v.读取格式());
        QVERIFY(closed);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{message});
        QCOMPARE(Dialogs::shown().back().title, QStringLiteral("系统提示"));
    }

    // A Null page size is reported in the 错误号 form; the opening goes on.
    void nullPageSize()
    {
        f->exec(QStringLiteral("INSERT INTO 凭证自定义格式 (ID, 格式代号, 高, 宽) VALUES (1, 'CWPZ', NULL, 210);"));
        QWidget form;
        SheetView v(&form, Variant::Reimbursement);
        QVERIFY(v.读取格式());
        QVERIFY(Dialogs::shownPrompts().value(0).startsWith(QStringLiteral("错误号:0 错误描述: ")));
    }

    // The lower layout ID wins; the receipt takes only its children.
    void childrenByVariant()
    {
        storeLayout();
        f->exec(QStringLiteral("INSERT INTO 凭证自定义格式 (ID, 格式代号, 高, 宽) VALUES (2, 'CWPZ', 99, 99);"));
        QWidget form;
        SheetView reimbursement(&form, Variant::Reimbursement);
        SheetView receipt(&form, Variant::Receipt);
        QVERIFY(reimbursement.读取格式());
        QVERIFY(receipt.读取格式());
        QCOMPARE(reimbursement.sheet.pageHeight, 150.0);
        QCOMPARE(reimbursement.sheet.fixedTexts.size(), size_t(2));
        QCOMPARE(receipt.sheet.fixedTexts.size(), size_t(1));
        QVERIFY(reimbursement.sheet.fixedTexts[1].font.bold); // 粗体 2
        QCOMPARE(reimbursement.sheet.fixedTexts[0].tag, QStringLiteral("甲"));
        QVERIFY(receipt.sheet.fixedTexts[0].tag.isEmpty());
    }

    // Paging from five table rows to three empties rows 4 and 5 on the
    // page and on paper; the ends of the strip change nothing.
    void pagingEmptiesRows()
    {
        storeLayout();
        QWidget form;
        form.resize(1000, 800);
        SheetView v(&form, Variant::Reimbursement);
        QVERIFY(v.读取格式());
        v.bind = [&v](int sheet) {
            const int rows = sheet == 1 ? 5 : 3;
            for (int r = 1; r <= rows; ++r)
                v.sheet.placeTextCell(SummaryCol, r, QStringLiteral("第%1张第%2行").arg(sheet).arg(r), 9);
        };
        v.sheetCount = 2;
        v.currentSheet = 1;
        v.bind(1);
        v.Command4_Click(0); // "<" on sheet 1
        QCOMPARE(v.currentSheet, 1);
        v.Command4_Click(1); // ">"
        QCOMPARE(v.Label1->text(), QStringLiteral("第 2 张 共 2 张"));
        v.Command4_Click(1); // ">" on the last sheet
        QCOMPARE(v.currentSheet, 2);
        const QStringList screen = v.Picture2->texts();
        QVERIFY(screen.contains(QStringLiteral("第2张第3行")));
        QVERIFY(!screen.join(QString()).contains(QStringLiteral("第1张")));
        // A screen reader reads the sheet shown, line by line, before it prints.
        QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(v.Picture2);
        QCOMPARE(sheet->text(QAccessible::Name), QStringLiteral("凭证"));
        const QString read = sheet->text(QAccessible::Description);
        QVERIFY2(read.contains(QStringLiteral("第2张第3行")), qPrintable(read));
        QVERIFY(!read.contains(QStringLiteral("第1张")));
        QVERIFY(v.打印当前凭证());
        const QStringList paper = Draw::Recorder::texts(recorder->documents().back().pages.front());
        QCOMPARE(paper.filter(QStringLiteral("行")).size(), 3);
        QVERIFY(recorder->documents().back().ended);
    }

    // A printer failing mid-walk: the document is abandoned and the walk's
    // message shown.
    void failingPrint()
    {
        storeLayout();
        QWidget form;
        SheetView v(&form, Variant::Reimbursement);
        QVERIFY(v.读取格式());
        // Nothing prints until a sheet is shown.
        QVERIFY(!v.Command1->isEnabled());
        QVERIFY(!v.打印当前凭证());
        QVERIFY(recorder->documents().empty());
        QVERIFY(v.showSheet(1));
        QVERIFY(v.Command1->isEnabled());
        recorder->failAtOperation(3, QStringLiteral("打印机缺纸"));
        QVERIFY(!v.打印当前凭证());
        QVERIFY(recorder->documents().back().killed);
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList{QStringLiteral("打印凭证出错！\r\n错误代码：0 错误描述：打印机缺纸")});
        // The next print works.
        Dialogs::clearShown();
        QVERIFY(v.打印当前凭证());
        QVERIFY(Dialogs::shownPrompts().isEmpty());
    }

    void printerSetup()
    {
        QWidget form;
        SheetView v(&form, Variant::Reimbursement);
        Dialogs::queuePrinterAccepted(false);
        v.Command2_Click();
        QCOMPARE(Dialogs::shownPrompts().last(), QStringLiteral("取消打印机设置!"));
    }

    // A page that fits is centred with both bars off; one 100 mm taller
    // scrolls 100 mm after loading and 45 mm and a bar more after a resize;
    // the strip stays inside the viewport.
    void viewport()
    {
        QWidget form;
        form.resize(1000, 700);
        SheetView v(&form, Variant::Reimbursement);
        v.Form_Resize();
        const double inner = v.innerHeight();
        storeLayout(std::round(inner) + 100, 100);
        QVERIFY(v.读取格式());
        QVERIFY(!v.HScroll1->isEnabled());
        QVERIFY(v.VScroll1->isEnabled());
        const double tall = std::round(inner) + 100;
        QCOMPARE(v.VScroll1->maximum(), static_cast<int>(std::nearbyint(tall - inner)));
        v.Form_Resize();
        const double bar = v.HScroll1->height() / (96 / 25.4);
        QCOMPARE(v.VScroll1->maximum(), static_cast<int>(std::nearbyint(tall - inner + bar + 45)));
        v.VScroll1->setValue(30);
        QCOMPARE(v.pageTop(), -30.0);
        QVERIFY(v.Picture4->geometry().bottom() < v.HScroll1->geometry().top());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestEngine a;
    TestEngineView b;
    return QTest::qExec(&a, argc, argv) | QTest::qExec(&b, argc, argv);
}
#include "tst_engine.moc"
