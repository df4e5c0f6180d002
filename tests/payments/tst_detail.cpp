// The workbench's detail panel over the demo data: the lines of a list
// row, the total row, the attachment click with its two hand-offs, the
// allocation view's data and dragging.

#include "LongValues.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "ShownCells.h"
#include "payments/ListGrid.h"
#include "payments/PaymentWorkbenchScreen.h"
#include "payments/Payments.h"
#include "payments/ReimbursementDetail.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "shell/AttachmentHandOff.h"
#include "shell/Commands.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

using namespace Payments;
using namespace ShownCells;
using namespace TestSupport;

Q_DECLARE_METATYPE(Payments::Mode)

namespace {

int rowOf(const FlexGrid& g, qint64 id)
{
    for (int r = 1; r < g.Rows(); ++r)
        if (reimbursementId(g, r) == id)
            return r;
    return -1;
}

QStringList rowTexts(const FlexGrid& g, int row, int last = DetailIdCol)
{
    QStringList out;
    for (int c = 0; c <= last; ++c)
        out << g.TextMatrix(row, c);
    return out;
}

void mouse(QWidget* w, QEvent::Type t, QPoint at, Qt::MouseButton b)
{
    QMouseEvent e(t, at, w->mapToGlobal(at), b, t == QEvent::MouseButtonRelease ? Qt::NoButton : b, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

class TestDetail : public ScreenTestCase {
    Q_OBJECT

public:
    TestDetail() : ScreenTestCase(Payments::registerCommands) {}

private:
    QList<QPair<qint64, qint64>> lineOpenings;
    QList<Shell::AllocationAttachments> allocations;

    frm报销支付确认* openAll()
    {
        hookAttachments();
        Shell::runCommand(QStringLiteral("报销支付确认"));
        auto* s = Screens::existing<frm报销支付确认>();
        s->resize(1400, 800);
        s->Check1->click();
        s->Command12->click();
        return s;
    }

    // Double-clicks the reimbursement's row in its list.
    void showDetail(frm报销支付确认* s, Mode m, qint64 id)
    {
        s->TabStrip1->setCurrentIndex(int(m));
        s->TabStrip1_Click();
        FlexGrid* g = s->grid(m);
        const int row = rowOf(*g, id);
        QVERIFY(row > 0);
        g->setRow(row);
        g->setCol(3);
        TestSupport::gridKey(g, Qt::Key_Return);
    }

    void clickDetail(frm报销支付确认* s, int row, int col) { TestSupport::clickGridCell(s->MSFlexGrid4, row, col); }

    void hookAttachments()
    {
        lineOpenings.clear();
        allocations.clear();
        Shell::setLineAttachmentsHandler([this](qint64 line, qint64 id) { lineOpenings << qMakePair(line, id); });
        Shell::setAllocationAttachmentsHandler([this](const Shell::AllocationAttachments& v) { allocations << v; });
    }

private slots:
    void cleanupTestCase()
    {
        Shell::setLineAttachmentsHandler(nullptr);
        Shell::setAllocationAttachmentsHandler(nullptr);
    }

    // Columns 1 to 3 repeat the list row: the cash list's 报销人, the
    // others' 对方单位.
    void headingFromEachList_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<qint64>("id");
        QTest::newRow("cash") << Mode::Cash << qint64(1);
        QTest::newRow("cheque") << Mode::Cheque << qint64(2);
        QTest::newRow("online") << Mode::Online << qint64(3);
    }
    void headingFromEachList()
    {
        QFETCH(Mode, mode);
        QFETCH(qint64, id);
        auto* s = openAll();
        showDetail(s, mode, id);
        FlexGrid* list = s->grid(mode);
        const int r = list->Row();
        QVERIFY(s->Picture5->isVisible());
        QCOMPARE(rowTexts(*s->MSFlexGrid4, 1, 3),
                 (QStringList{"1", list->TextMatrix(r, 10), list->TextMatrix(r, 11), list->TextMatrix(r, 5)}));
        QCOMPARE(s->MSFlexGrid4Tag, QString::number(id));
        QCOMPARE(s->MSFlexGrid4->ColWidth(DetailIdCol), 0);
        // Header cells centred; the 报销日期 column holds its date whole.
        for (int c = 0; c < s->MSFlexGrid4->Cols(); ++c)
            QCOMPARE(s->MSFlexGrid4->FixedAlignment(c), flexAlignCenterCenter);
        const QFontMetrics fm(s->MSFlexGrid4->gridFont());
        QVERIFY(s->MSFlexGrid4->ColWidth(DetailDateCol) >=
                Platform::toTwips(fm.horizontalAdvance(s->MSFlexGrid4->TextMatrix(1, DetailDateCol))));
    }

    void linesAndTotal()
    {
        // BX0057: 1800.00 + 108.00, 300.00 with Null tax changed to 120.5;
        // a line whose account is unknown and a Null amount added.
        f->exec("UPDATE 报销单明细 SET 金额 = 120.5 WHERE 报销单ID = 57 AND 税额 IS NULL;"
                "INSERT INTO 报销单明细 (报销单ID, 摘要, 金额, 税额, 科目代号) VALUES (57, '无科目', 9, 1, 'X999'),"
                " (57, NULL, NULL, 2.5, '6604');");
        auto* s = openAll();
        showDetail(s, Mode::Cheque, 57);
        FlexGrid* g = s->MSFlexGrid4;
        QCOMPARE(g->Rows(), 6);
        QCOMPARE(rowTexts(*g, 1).mid(4, 4), (QStringList{"电梯季度维保", "1800.00", "108.00", "1908.00"}));
        QCOMPARE(rowTexts(*g, 2).mid(4, 4), (QStringList{"电梯应急救援演练", "120.50", "", "120.50"}));
        // The line without a 财务科目 row stands and counts, as in the list.
        QCOMPARE(rowTexts(*g, 3).mid(4, 4), (QStringList{"无科目", "9.00", "1.00", "10.00"}));
        QCOMPARE(rowTexts(*g, 4).mid(4, 4), (QStringList{"", "", "2.50", "2.50"}));
        QCOMPARE(rowTexts(*g, 5), (QStringList{"", "合计", "", "", "", "1929.50", "111.50", "2041.00", "", ""}));
        for (int r = 1; r <= 4; ++r)
            QCOMPARE(g->CellPicture(r, DetailIconCol), Draw::Picture::Attachment);
        QCOMPARE(g->CellPicture(5, DetailIconCol), Draw::Picture::None);
        QCOMPARE(g->Row(), 5);
        QCOMPARE(g->Col(), DetailIconCol);
        QCOMPARE(s->Picture5Tag, QStringLiteral("分摊"));
    }

    // An unreadable line amount or tax shows 金额无法识别 in its cell, in its
    // line's total and in the 合计 over it, as the list beside it says;
    // never a figure of 0.00 or a partial sum. A tax past the range is
    // said so the same way.
    void unreadableLines_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("line");  // the changed line's amount, tax and total
        QTest::addColumn<QStringList>("total"); // the 合计 row's three sums
        QTest::newRow("amount") << "UPDATE 报销单明细 SET 金额 = '12,3a' WHERE 报销单ID = 57 AND 税额 IS NULL"
                                << QStringList{"金额无法识别", "", "金额无法识别"}
                                << QStringList{"金额无法识别", "108.00", "金额无法识别"};
        QTest::newRow("tax") << "UPDATE 报销单明细 SET 税额 = '12,3a' WHERE 报销单ID = 57 AND 税额 IS NULL"
                             << QStringList{"300.00", "金额无法识别", "金额无法识别"}
                             << QStringList{"2100.00", "金额无法识别", "金额无法识别"};
        QTest::newRow("a BLOB") << "UPDATE 报销单明细 SET 金额 = X'3132' WHERE 报销单ID = 57 AND 税额 IS NULL"
                                << QStringList{"金额无法识别", "", "金额无法识别"}
                                << QStringList{"金额无法识别", "108.00", "金额无法识别"};
        QTest::newRow("past the range") << "UPDATE 报销单明细 SET 税额 = 9e15 WHERE 报销单ID = 57 AND 税额 IS NULL"
                                        << QStringList{"300.00", "金额超出范围", "金额超出范围"}
                                        << QStringList{"2100.00", "金额超出范围", "金额超出范围"};
    }
    void unreadableLines()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, line);
        QFETCH(QStringList, total);
        f->exec(change);
        auto* s = openAll();
        showDetail(s, Mode::Cheque, 57);
        FlexGrid* g = s->MSFlexGrid4;
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(rowTexts(*g, 1).mid(5, 3), (QStringList{"1800.00", "108.00", "1908.00"}));
        QCOMPARE(rowTexts(*g, 2).mid(5, 3), line);
        QCOMPARE(rowTexts(*g, 3).mid(5, 3), total);
        // The list row beside it: no figure, its label saying so.
        const int r = rowOf(*s->grid(Mode::Cheque), 57);
        QCOMPARE(s->grid(Mode::Cheque)->TextMatrix(r, ColTotal), QString());
        QVERIFY(s->controls(Mode::Cheque).unpaid->text().endsWith(total[2]));
    }

    void withoutLines()
    {
        auto* s = openAll();
        // The lines gone after the list was loaded.
        f->exec("DELETE FROM 报销单明细 WHERE 报销单ID = 57;");
        showDetail(s, Mode::Cheque, 57);
        QCOMPARE(s->MSFlexGrid4->Rows(), 2);
        QCOMPARE(rowTexts(*s->MSFlexGrid4, 1).mid(5, 3), (QStringList{"0.00", "0.00", "0.00"}));
    }

    void recentredAndDragged()
    {
        auto* s = openAll();
        showDetail(s, Mode::Cash, 1);
        const QPoint centre = s->Picture5->pos();
        QCOMPARE(centre, QPoint((s->width() - s->Picture5->width()) / 2, (s->height() - s->Picture5->height()) / 2));
        // Dragged with the right button, partly out of sight.
        mouse(s->Picture5, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton);
        mouse(s->Picture5, QEvent::MouseMove, {-590, 40}, Qt::RightButton);
        mouse(s->Picture5, QEvent::MouseButtonRelease, {-590, 40}, Qt::RightButton);
        QCOMPARE(s->Picture5->pos(), centre + QPoint(-600, 30));
        QVERIFY(!s->Dragging);
        mouse(s->Picture5, QEvent::MouseMove, {50, 50}, Qt::NoButton);
        QCOMPARE(s->Picture5->pos(), centre + QPoint(-600, 30));
        // A second double-click replaces the lines and centres again.
        showDetail(s, Mode::Cash, 4);
        QCOMPARE(s->Picture5->pos(), centre);
        QCOMPARE(s->MSFlexGrid4Tag, QStringLiteral("4"));
        s->Image5_0->click();
        QVERIFY(!s->Picture5->isVisible());
        showDetail(s, Mode::Cash, 1);
        s->Command24->click();
        QVERIFY(!s->Picture5->isVisible());
    }

    // Which click opens what: the icon of a line row opens that line (or
    // the allocation view for the type "分摊" exactly); anything else
    // opens nothing; every click leaves the row chosen whole, and Enter or
    // Space on the cell does what the click does.
    void attachmentClick_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("views");
        QTest::newRow("line icon") << "日常报销" << 2 << DetailIconCol << 1 << 0;
        QTest::newRow("other cell") << "日常报销" << 1 << 5 << 0 << 0;
        QTest::newRow("total row icon cell") << "日常报销" << 3 << DetailIconCol << 0 << 0;
        QTest::newRow("allocation") << "分摊" << 1 << DetailIconCol << 0 << 1;
        QTest::newRow("allocation with a blank") << "分摊 " << 1 << DetailIconCol << 1 << 0;
    }
    void attachmentClick()
    {
        QFETCH(QString, type);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, lines);
        QFETCH(int, views);
        f->exec("UPDATE 报销单表 SET 报销单类型 = '" + type + "' WHERE 报销单ID = 57;");
        auto* s = openAll();
        showDetail(s, Mode::Cheque, 57);
        clickDetail(s, row, col);
        QCOMPARE(lineOpenings.size(), lines);
        if (lines)
            QCOMPARE(lineOpenings[0], qMakePair(s->MSFlexGrid4->TextMatrix(row, DetailIdCol).toLongLong(), qint64(57)));
        QCOMPARE(allocations.size(), views);
        QCOMPARE(s->MSFlexGrid4->Row(), row);
        QCOMPARE(s->MSFlexGrid4->SelectionMode(), flexSelectionByRow);
        QVERIFY(Dialogs::shown().empty());
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            lineOpenings.clear();
            allocations.clear();
            s->MSFlexGrid4->setRow(row);
            s->MSFlexGrid4->setCol(col);
            TestSupport::gridKey(s->MSFlexGrid4, key);
            QCOMPARE(lineOpenings.size(), lines);
            QCOMPARE(allocations.size(), views);
        }
    }

    void notInstalled()
    {
        auto* s = openAll();
        Shell::setLineAttachmentsHandler(nullptr);
        Shell::setAllocationAttachmentsHandler(nullptr);
        showDetail(s, Mode::Cheque, 57);
        clickDetail(s, 1, DetailIconCol);
        showDetail(s, Mode::Cheque, 11);
        clickDetail(s, 1, DetailIconCol);
        QCOMPARE(Dialogs::shownPrompts(), QStringList(2, "该功能尚未安装"));
    }

    void allocationView()
    {
        // By quantity: plain values under 数量.
        Shell::AllocationAttachments v = loadAllocationView(57);
        QVERIFY(v.hasLines);
        QCOMPARE(v.description, QStringLiteral("电梯维保费按各部门管辖电梯台数分摊"));
        QCOMPARE(v.quantityHeading, QStringLiteral("数量"));
        QCOMPARE(v.lines.value(0), (QStringList{"D0201 " + column("SELECT 职能部门名称 FROM 职能部门new WHERE "
                                                                  "职能部门编号 = 'D0201'")
                                                               .value(0),
                                                "4", "1261.71"}));
        QCOMPARE(v.files.size(), 1);
        QCOMPARE(v.files[0].fileName, QStringLiteral("电梯台数统计表.xlsx"));
        QCOMPARE(v.files[0].uploaded, QDate::currentDate().addDays(-4).toString("yyyy-MM-dd"));

        // By proportion, with a Null amount and a
        // Null share; the heading follows the first row.
        f->exec("UPDATE 分摊单明细表 SET 分摊金额 = NULL WHERE 报销单编号 = 'BX0042';"
                "UPDATE 分摊单明细表 SET 分摊比例 = NULL WHERE 报销单编号 = 'BX0043';"
                "UPDATE 分摊单表附件 SET 上传人 = NULL, 上传日期 = NULL WHERE 报销单ID = 8 AND 附件类型 = '合同';");
        v = loadAllocationView(8);
        QCOMPARE(v.quantityHeading, QStringLiteral("分摊比例"));
        QStringList shares, amounts;
        for (const QStringList& l : v.lines)
            shares << l[1], amounts << l[2];
        QCOMPARE(shares, (QStringList{"40%", "35%", ""}));
        QCOMPARE(amounts, (QStringList{"400.00", "0.00", "250.00"}));
        QCOMPARE(v.files.size(), 2);
        QCOMPARE(v.files[0].uploader, QString());
        QCOMPARE(v.files[0].uploaded, QString());
        QVERIFY(v.files[0].id > 0);

        // No allocation lines: only the attachments.
        f->exec("DELETE FROM 分摊单明细表 WHERE 分摊单编号 = 'FT0001';");
        v = loadAllocationView(8);
        QVERIFY(!v.hasLines);
        QVERIFY(v.lines.isEmpty());
        QCOMPARE(v.files.size(), 2);
    }

    void screenshot()
    {
        auto* s = openAll();
        showDetail(s, Mode::Cheque, 57);
        saveShot(s, QStringLiteral("payments_detail_panel"));
    }

    // A clerk's long values: a 40-character department, a 39-character
    // payee, eight lines of 12-digit amounts and taxes with a 13-character
    // 摘要. The amounts, the totals and the date show whole; the names keep
    // their start.
    void longValues()
    {
        namespace Long = TestSupport::LongValues;
        QString sql = QStringLiteral("DELETE FROM 报销单明细 WHERE 报销单ID = 57;"
                                     "UPDATE 报销单表 SET 对方单位名称 = '%1', 金额 = %2 WHERE 报销单ID = 57;"
                                     "UPDATE 职能部门new SET 职能部门名称 = '%3' WHERE 职能部门编号 = 'D0201';")
                          .arg(Long::payee(), Long::Amount, Long::department());
        for (int i = 0; i < 8; ++i)
            sql += QStringLiteral("INSERT INTO 报销单明细 (报销单ID, 摘要, 金额, 税额, 科目代号)"
                                  " VALUES (57, '%1', %2, %3, '6604');")
                       .arg(Long::Summary, Long::VoucherLineAmounts[i], Long::VoucherLineAmounts[7 - i]);
        f->exec(sql);
        auto* s = openAll();
        showDetail(s, Mode::Cheque, 57);
        FlexGrid* g = s->MSFlexGrid4;
        QCOMPARE(g->Rows(), 10);
        QCOMPARE(g->TextMatrix(1, DetailTotalCol), QStringLiteral("1013580245801.35"));
        QCOMPARE(g->TextMatrix(9, DetailTotalCol), QStringLiteral("8172839506417.20"));
        const QStringList faults = screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(s, QStringLiteral("payments_detail_panel_long"));
    }
};

QTEST_MAIN(TestDetail)
#include "tst_detail.moc"
