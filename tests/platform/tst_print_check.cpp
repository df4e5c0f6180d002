// The check the print tests run over their pages: texts over each other or
// within the gap of each other, texts across or beside a rule, texts past
// the page, and clean pages that pass.

#include "PrintCheck.h"
#include "platform/draw/Recorder.h"

#include <QtTest>
#include <functional>

using namespace Draw;

namespace {

const Font Song{QStringLiteral("宋体"), 10.5, false};
const double Em = 10.5 * 20;

double w(const QString& text)
{
    return textWidthTwips(Song, text);
}

Op text(double x, double y, const QString& t, const Font& font = Song)
{
    Op op;
    op.kind = Op::Text;
    op.x1 = x;
    op.y1 = y;
    op.text = t;
    op.font = font;
    return op;
}

Op line(double x1, double y1, double x2, double y2)
{
    Op op;
    op.kind = Op::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    return op;
}

const QSizeF Page(11186, 16118);

} // namespace

class TestPrintCheck : public QObject {
    Q_OBJECT

private slots:
    void faults_data()
    {
        QTest::addColumn<std::vector<Op>>("ops");
        QTest::addColumn<QString>("fault"); // a word of the first fault, empty for a clean page

        const QString label = QStringLiteral("编号：");
        QTest::newRow("clean: values after labels, blanks, rules clear of the text")
            << std::vector<Op>{text(0, 0, QStringLiteral("领用部门：          编号：")),
                               text(w(QStringLiteral("领用部门：")), 0, QStringLiteral("华庭物业")),
                               text(w(QStringLiteral("领用部门：          编号：")), 0, QStringLiteral("PL-0001")),
                               text(0, 400, QStringLiteral("2024-00000003")),
                               text(w(QStringLiteral("2024-00000003")) + Em / 4, 400, QStringLiteral("2024/1/15")),
                               line(0, 380, 5000, 380),
                               line(3000, 700, 3000, 1000),
                               text(3000 + Em / 4, 720, QStringLiteral("12.50")),
                               line(3000 + Em / 2 + w(QStringLiteral("12.50")), 700,
                                    3000 + Em / 2 + w(QStringLiteral("12.50")), 1000)}
            << QString();
        QTest::newRow("two words overlapping")
            << std::vector<Op>{text(0, 0, QStringLiteral("2024-00000003")), text(w("2024-0000"), 0, "2024/1/15")}
            << "overlaps";
        QTest::newRow("two words touching within the gap")
            << std::vector<Op>{text(0, 0, QStringLiteral("2024-00000003")),
                               text(w(QStringLiteral("2024-00000003")) + Em / 8, 0, QStringLiteral("2024/1/15"))}
            << "touches";
        QTest::newRow("a smaller word within the larger one's gap")
            << std::vector<Op>{text(0, 0, QStringLiteral("740740734075.00")),
                               text(w(QStringLiteral("740740734075.00")) + Em / 5, 40, QStringLiteral("75"),
                                    Font{QStringLiteral("宋体"), 7, false})}
            << "touches";
        QTest::newRow("a value straight after a label with no colon")
            << std::vector<Op>{text(0, 0, QStringLiteral("编号")), text(w(QStringLiteral("编号")), 0, "PL-0001")}
            << "touches";
        QTest::newRow("a word across a vertical rule")
            << std::vector<Op>{text(1000, 100, QStringLiteral("o202612000104")), line(1500, 0, 1500, 400)} << "crosses";
        QTest::newRow("a word within the gap of a vertical rule")
            << std::vector<Op>{text(1000, 100, QStringLiteral("12.50")),
                               line(1000 + w(QStringLiteral("12.50")) + 10, 0, 1000 + w(QStringLiteral("12.50")) + 10,
                                    400)}
            << "touches";
        QTest::newRow("a rule through a word")
            << std::vector<Op>{text(0, 0, QStringLiteral("合计")), line(0, Em / 2, 3000, Em / 2)} << "crosses";
        QTest::newRow("a word past the right edge")
            << std::vector<Op>{text(Page.width() - w(label) / 2, 0, label)} << "passes";
        QTest::newRow("a word past the bottom")
            << std::vector<Op>{text(0, Page.height() - Em / 2, QStringLiteral("签字"))} << "passes";
        QTest::newRow("a word left of the page") << std::vector<Op>{text(-100, 0, QStringLiteral("序"))} << "passes";
    }

    void faults()
    {
        QFETCH(std::vector<Op>, ops);
        QFETCH(QString, fault);
        const QStringList faults = TestSupport::printFaults(ops, Page);
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        } else {
            QCOMPARE(faults.size(), 1);
            QVERIFY2(faults[0].contains(fault), qPrintable(faults[0]));
        }
    }

    // A document's faults name their page; the edges are each page's.
    void documentPages()
    {
        Recorder r;
        r.setFontName(QStringLiteral("宋体"));
        r.setFontSize(10.5);
        r.setCurrentX(0);
        r.Print(QStringLiteral("第一页"));
        r.NewPage();
        r.setCurrentX(r.ScaleWidth() - 10);
        r.Print(QStringLiteral("past"));
        r.EndDoc();
        const QStringList faults = TestSupport::printFaults(r.documents().at(0));
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults[0].startsWith(QStringLiteral("page 2: \"past\"")), qPrintable(faults[0]));
    }
};

QTEST_MAIN(TestPrintCheck)
#include "tst_print_check.moc"
