// The check of printed pages: texts over each other or within the gap of
// each other, texts across or beside a rule, texts past the page or below
// the readable size (but a print's that keeps its values whole however
// small), one column at two sizes, ink in a text's gap on a picture box,
// and clean pages that pass; and every document a recorder ends checked,
// failing the test that printed it, a print job that sets no orientation
// checked in the other one too.

#include "PrintCheck.h"
#include "platform/Dialogs.h"
#include "platform/draw/PictureBox.h"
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
        QTest::newRow("clean: a value at the readable size")
            << std::vector<Op>{text(0, 0, QStringLiteral("HX00001"), Font{QStringLiteral("宋体"), 5, false})}
            << QString();
        QTest::newRow("a value below the readable size")
            << std::vector<Op>{text(0, 0, QStringLiteral("HX00001"), Font{QStringLiteral("宋体"), 4.5, false})}
            << "below 5 pt";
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

    void smallTexts_data()
    {
        QTest::addColumn<QString>("print");
        QTest::addColumn<bool>("wholeHoweverSmall");
        QTest::addColumn<QStringList>("faults");
        const QString small = QStringLiteral("prints at 3 pt, below 5 pt");
        QTest::newRow("a print of readable values") << "核销记录清单" << false << QStringList{small, small};
        for (const char* print : {"网格报表", "付款凭证", "收款凭证"})
            QTest::newRow(print) << print << true << QStringList();
        // Only the prints listed may declare so: declaring an issue slip
        // whole however small switches nothing off.
        QTest::newRow("declared whole by a print not listed")
            << "领用清单（领用打印）" << true
            << QStringList{
                   QStringLiteral("declares its values whole however small; only 网格报表, 付款凭证, 收款凭证 may"),
                   small, small};
    }

    // Texts below the readable size are faults, but on the prints whose
    // layouts keep every value whole however small; they are listed with
    // their pages.
    void smallTexts()
    {
        QFETCH(QString, print);
        QFETCH(bool, wholeHoweverSmall);
        QFETCH(QStringList, faults);
        Recorder r;
        r.drawFaultyOnPurpose();
        r.declarePrint({print, wholeHoweverSmall});
        r.setFont(Font{QStringLiteral("宋体"), 3, false});
        r.Print(QStringLiteral("华华华华物业公司"));
        r.Print(QStringLiteral("LY20261213-HUATING-000001"));
        r.EndDoc();
        const auto& doc = r.documents().at(0);
        QCOMPARE(doc.print.name, print);
        const QStringList found = TestSupport::printFaults(doc);
        QCOMPARE(found.size(), faults.size());
        for (int i = 0; i < faults.size(); ++i)
            QVERIFY2(found[i].contains(faults[i]), qPrintable(found[i]));
        QCOMPARE(TestSupport::smallTexts(doc),
                 (QStringList{QStringLiteral("page 1: \"华华华华物业公司\" at 3 pt"),
                              QStringLiteral("page 1: \"LY20261213-HUATING-000001\" at 3 pt")}));
        // The declaration ends with its document.
        QCOMPARE(r.declaredPrint().name, QString());
    }

    // Every document a recorder ends is checked: a fault fails the test
    // that printed it, naming the print, the page and the text.
    void everyRecordedDocument()
    {
        Recorder r;
        r.declarePrint({QStringLiteral("核对打印")});
        r.setFontName(QStringLiteral("宋体"));
        r.setFontSize(10.5);
        r.Print(QStringLiteral("第一页"));
        r.NewPage();
        r.setFontSize(3);
        r.Print(QStringLiteral("HX00001"));
        QEXPECT_FAIL("", "a faulty page fails the test that printed it", Continue);
        r.EndDoc();
        // Drawn faulty on purpose, a document is left to its test.
        r.drawFaultyOnPurpose();
        r.Print(QStringLiteral("HX00002"));
        r.EndDoc();
        QCOMPARE(r.documents().size(), size_t(2));
        QVERIFY(r.documents().back().faultyOnPurpose);
        QCOMPARE(TestSupport::recordedFaults(r.documents().front()),
                 QStringList{QStringLiteral("print \"核对打印\", page 2: \"HX00001\" prints at 3 pt, below 5 pt")});
    }

    // One column on one page at one size: texts that start, or end, at one
    // x share their size; the same text in two columns may differ.
    void columnSizes_data()
    {
        QTest::addColumn<std::vector<Op>>("ops");
        QTest::addColumn<QString>("fault"); // a word of the fault, empty for none
        const Font small{QStringLiteral("宋体"), 6.5, false};
        auto ending = [&](double x, double y, const QString& t, const Font& f) {
            return text(x - textWidthTwips(f, t), y, t, f);
        };
        QTest::newRow("clean: one size a column, another in the next")
            << std::vector<Op>{text(0, 0, QStringLiteral("38"), small), text(0, 300, QStringLiteral("1000"), small),
                               ending(5000, 0, QStringLiteral("0.00"), Song),
                               ending(5000, 300, QStringLiteral("12.50"), Song)}
            << QString();
        QTest::newRow("clean: one text in two columns at two sizes")
            << std::vector<Op>{text(0, 0, QStringLiteral("0.00"), small), text(3000, 0, QStringLiteral("0.00"), Song)}
            << QString();
        QTest::newRow("a left column at two sizes")
            << std::vector<Op>{text(0, 0, QStringLiteral("38"), Song), text(0, 300, QStringLiteral("1000"), small)}
            << "starting";
        QTest::newRow("a right column at two sizes")
            << std::vector<Op>{ending(5000, 0, QStringLiteral("0.00"), Song),
                               ending(5000, 300, QStringLiteral("370370369.97"), small)}
            << "ending";
    }
    void columnSizes()
    {
        QFETCH(std::vector<Op>, ops);
        QFETCH(QString, fault);
        Recorder::Document doc;
        doc.pages.push_back({ops});
        const QStringList faults = TestSupport::columnSizeFaults(doc, textsOf(ops));
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        } else {
            QCOMPARE(faults.size(), 1);
            QVERIFY2(faults[0].contains(fault), qPrintable(faults[0]));
        }
    }

    // On a picture box, a text's ink stays before its gap: a mark drawn in
    // the gap after a figure is found, the figure alone is clean at every
    // size the screen rounds.
    void inkInTheGap()
    {
        for (const double size : {9.0, 8.0, 7.75, 6.5, 5.75}) {
            PictureBox box;
            box.setBackColor(Qt::white);
            box.setForeColor(Qt::black);
            box.setSizeTwips(6000, 600);
            box.Surface::setFont(Font{QStringLiteral("宋体"), size, false});
            box.setCurrentX(150);
            box.setCurrentY(100);
            box.Print(QStringLiteral("1,013,580,245,801.35"));
            QVERIFY2(TestSupport::inkFaults(box).isEmpty(), qPrintable(TestSupport::inkFaults(box).join('\n')));
        }
        PictureBox box;
        box.setBackColor(Qt::white);
        box.setForeColor(Qt::black);
        box.setSizeTwips(6000, 600);
        box.Surface::setFont(Song);
        box.setCurrentX(150);
        box.setCurrentY(100);
        box.Print(QStringLiteral("12.50"));
        // A stroke across the gap, as a glyph drawn wider than measured.
        const double end = 150 + w(QStringLiteral("12.50"));
        box.setDrawWidth(2);
        box.Line(end + Em / 16, 100 + Em / 2, end + Em / 5, 100 + Em / 2);
        const QStringList faults = TestSupport::inkFaults(box);
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults[0].contains(QStringLiteral("\"12.50\"")), qPrintable(faults[0]));
    }

    // A print job that sets no orientation is printed again in the other
    // one, on paper of the same size: a line that fits only the orientation
    // it was printed in fails the test. The second printing's boxes take
    // their default answers, out of the test's sight and queue; a job that
    // sets the orientation is printed once.
    void printedAgainTurned()
    {
        Dialogs::setScripted(true);
        Recorder& r = useRecorder();
        QList<int> orientations;
        auto job = [&](double y, bool setsOrientation) {
            return [&orientations, y, setsOrientation] {
                Printer& p = printer();
                if (setsOrientation)
                    p.setOrientation(vbPRORPortrait);
                orientations << p.Orientation();
                MsgBox(QStringLiteral("是否打印？"), vbYesNo);
                p.declarePrint({QStringLiteral("核对打印")});
                p.setFontName(QStringLiteral("宋体"));
                p.setFontSize(10.5);
                p.setCurrentY(y);
                p.Print(QStringLiteral("末行"));
                p.EndDoc();
            };
        };
        Dialogs::queueAnswer(vbNo);
        Dialogs::queueAnswer(vbNo);
        QVERIFY(runPrintJob(job(1000, false)));
        QCOMPARE(orientations, (QList<int>{vbPRORPortrait, vbPRORLandscape}));
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("是否打印？")});
        QCOMPARE(Dialogs::pendingAnswers(), 1);
        QCOMPARE(r.documents().size(), size_t(1));
        QCOMPARE(r.Orientation(), vbPRORPortrait);

        // Below a landscape page's bottom, within a portrait one's.
        orientations.clear();
        QEXPECT_FAIL("", "a line past the bottom of a landscape page fails the test", Continue);
        QVERIFY(runPrintJob(job(r.ScaleHeight() - 600, false)));
        QCOMPARE(orientations, (QList<int>{vbPRORPortrait, vbPRORLandscape}));

        orientations.clear();
        QVERIFY(runPrintJob(job(1000, true)));
        QCOMPARE(orientations, QList<int>{vbPRORPortrait});
        Dialogs::setScripted(false);
    }

    // A document's faults name their page; the edges are each page's.
    void documentPages()
    {
        Recorder r;
        r.drawFaultyOnPurpose();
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
