// The fitting rule of printed values: what fits keeps its size and its gap,
// a number shrinks and is never cut, a name shrinks to two-thirds and is
// then cut with "…", reports that cut nothing shrink names too, no value
// shrinks below the readable size but on a print that keeps its values
// whole however small, one column on one page prints at one size, two
// columns share a span, and no value passes the page's edge.

#include "platform/draw/Fit.h"
#include "platform/draw/Recorder.h"

#include <QtTest>

using namespace Draw;

Q_DECLARE_METATYPE(Draw::Fit)

namespace {

const QString Song = QStringLiteral("宋体");
const QString LongName = QString(36, QChar(0x534E)) + QStringLiteral("物业公司"); // 40 characters

// A surface in twips with the 10.5-point 宋体 the lists print in.
struct Page {
    Recorder r;
    Page()
    {
        r.setScaleMode(vbTwips);
        r.setFontName(Song);
        r.setFontSize(10.5);
    }
};

double widthAt(const QString& text, double size)
{
    return textWidthTwips(Font{Song, size, false}, text);
}

} // namespace

class TestFit : public QObject {
    Q_OBJECT

private slots:
    void oneValue_data()
    {
        QTest::addColumn<Fit>("fit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("room"); // in widths of the text at 10.5 points
        // Whether the print keeps every value whole however small.
        QTest::addColumn<bool>("wholeHoweverSmall");
        QTest::addColumn<QString>("expect"); // same, smaller, readable, smallest, cut

        QTest::newRow("a number that fits with its gap") << Fit::Number << "2024-00000003" << 1.5 << false << "same";
        QTest::newRow("a number that just fills its room")
            << Fit::Number << "2024-00000003" << 1.0 << false << "smaller";
        QTest::newRow("a number too wide") << Fit::Number << "740740734075.00" << 0.6 << false << "smaller";
        QTest::newRow("a number too wide at the readable size")
            << Fit::Number << "LY20261213-HUATING-000001" << 0.08 << false << "readable";
        QTest::newRow("a number in no room at all")
            << Fit::Number << "LY20261213-HUATING-000001" << 0.001 << false << "readable";
        QTest::newRow("a name a little too wide") << Fit::Name << LongName << 0.8 << false << "smaller";
        QTest::newRow("a name too wide at two-thirds") << Fit::Name << LongName << 0.4 << false << "cut";
        QTest::newRow("a name shrinks whole instead") << Fit::Whole << LongName << 0.6 << false << "smaller";
        QTest::newRow("a name whole at the readable size") << Fit::Whole << LongName << 0.4 << false << "readable";
        QTest::newRow("a report's number in a hair's room, below a point")
            << Fit::Number << "LY20261213-HUATING-000001" << 0.08 << true << "smaller";
        QTest::newRow("a report's number in no room at all")
            << Fit::Number << "LY20261213-HUATING-000001" << 0.001 << true << "smallest";
        QTest::newRow("a report's name shrinks below the readable size")
            << Fit::Whole << LongName << 0.4 << true << "smaller";
        QTest::newRow("a report's value in no room") << Fit::Whole << LongName << 0.0 << true << "smallest";
    }

    void oneValue()
    {
        QFETCH(Fit, fit);
        QFETCH(QString, text);
        QFETCH(double, room);
        QFETCH(bool, wholeHoweverSmall);
        QFETCH(QString, expect);
        Page p;
        p.r.declarePrint({QStringLiteral("网格报表"), wholeHoweverSmall});
        QCOMPARE(leastFitSize(p.r), wholeHoweverSmall ? SmallestFitSize : ReadableSize);
        const double full = widthAt(text, 10.5);
        const double gap = 10.5 * 20 / 4;
        QCOMPARE(fitGap(p.r), gap);
        const Fitted v = fitValue(p.r, text, room * full, fit);
        const double printed = widthAt(v.text, v.size);
        if (expect == "same") {
            QCOMPARE(v.size, 10.5);
            QCOMPARE(v.text, text);
        } else if (expect == "smaller") {
            QCOMPARE(v.text, text);
            QVERIFY(v.size < 10.5);
            QVERIFY(v.size >= (wholeHoweverSmall ? SmallestFitSize : ReadableSize));
            QVERIFY2(printed <= room * full - gap, qPrintable(QString::number(v.size)));
            // No more than a step smaller than it needs: a quarter point,
            // below a point a hundredth.
            QVERIFY(widthAt(text, v.size + (v.size >= 1 ? 0.25 : 0.01)) > room * full - gap);
        } else if (expect == "readable") {
            // Whole, as small as a value prints: wider than its room.
            QCOMPARE(v.text, text);
            QCOMPARE(v.size, ReadableSize);
            QVERIFY(printed > room * full - gap);
        } else if (expect == "smallest") {
            QCOMPARE(v.text, text);
            QCOMPARE(v.size, SmallestFitSize);
        } else if (expect == "cut") {
            QCOMPARE(v.size, 7.0);
            QVERIFY(v.text.endsWith(QStringLiteral("…")));
            QVERIFY(text.startsWith(v.text.chopped(1)));
            QVERIFY(v.text.size() > 2);
            QVERIFY(printed <= room * full - gap);
            // As much of the name as the room holds.
            QVERIFY(widthAt(text.left(v.text.size()) + QStringLiteral("…"), v.size) > room * full - gap);
        }
    }

    // A name is cut only when not even its mark fits; then nothing prints.
    void aNameWithoutRoomPrintsNothing()
    {
        Page p;
        QCOMPARE(fitValue(p.r, LongName, 10, Fit::Name).text, QString());
        QCOMPARE(fitValue(p.r, QString(), 10, Fit::Name).text, QString());
    }

    // One column on one page: one size, the one its widest value needs;
    // a name column stops at two-thirds and cuts what is still too wide.
    void oneSizePerColumn()
    {
        Page p;
        const QStringList numbers{"2024-00000001", "2024-000000012", "7"};
        const double room = widthAt("2024-00000001", 10.5);
        const double size = columnSize(p.r, numbers, room, Fit::Number);
        QVERIFY(size < 10.5);
        QVERIFY(widthAt("2024-000000012", size) <= room - fitGap(p.r));
        QVERIFY(widthAt("2024-000000012", size + 0.25) > room - fitGap(p.r));
        for (const QString& t : numbers) {
            const Fitted v = fitValue(p.r, t, room, Fit::Number, size);
            QCOMPARE(v.size, size);
            QCOMPARE(v.text, t);
        }
        // Fits alone, and at one size with the rest of its column.
        QCOMPARE(columnSize(p.r, {"7"}, room, Fit::Number), 10.5);

        const QStringList names{QStringLiteral("普通发票"), LongName};
        const double nameRoom = widthAt(QStringLiteral("普通发票普通发票"), 10.5);
        const double nameSize = columnSize(p.r, names, nameRoom, Fit::Name);
        QCOMPARE(nameSize, 7.0);
        QCOMPARE(fitValue(p.r, names[0], nameRoom, Fit::Name, nameSize).text, names[0]);
        QVERIFY(fitValue(p.r, names[1], nameRoom, Fit::Name, nameSize).text.endsWith(QStringLiteral("…")));
        QVERIFY(columnSize(p.r, names, nameRoom, Fit::Whole) < 7.0);
        // A font already below the readable size keeps its size.
        p.r.setFontSize(4);
        QCOMPARE(columnSize(p.r, numbers, 10, Fit::Number), 4.0);
    }

    // Printed: a smaller text keeps the line's baseline; right-aligned it
    // ends at x; the surface's size comes back.
    void printsOnTheLine()
    {
        Page p;
        printWithin(p.r, 100, 1000, "740740734075.00", 800, Fit::Number, Align::Right);
        printWithin(p.r, 2000, 1000, "12", 800, Fit::Number);
        QCOMPARE(p.r.FontSize(), 10.5);
        const std::vector<Op>& ops = p.r.openDocument().pages.at(0).ops;
        QCOMPARE(ops.size(), size_t(2));
        const Op& amount = ops[0];
        QVERIFY(amount.font.size < 10.5);
        QVERIFY(qAbs(amount.x1 + textWidthTwips(amount.font, amount.text) - 100) < 1e-6);
        QVERIFY(qAbs(amount.y1 + ascentTwips(amount.font) - (1000 + ascentTwips(Font{Song, 10.5, false}))) < 1e-6);
        QCOMPARE(ops[1].font.size, 10.5);
        QCOMPARE(ops[1].x1, 2000.0);
        QCOMPARE(ops[1].y1, 1000.0);
    }

    // Two columns sharing a span: the right-aligned one keeps its need
    // when both fit; else the one that needs less keeps its need and the
    // other takes the shrink, down to half the span.
    void sharedSpan_data()
    {
        QTest::addColumn<double>("widestLeft");
        QTest::addColumn<double>("widestRight");
        QTest::addColumn<double>("boundary");
        QTest::newRow("both fit") << 300.0 << 200.0 << 750.0;
        QTest::newRow("a short count beside a wide range") << 900.0 << 100.0 << 850.0;
        QTest::newRow("a short value before a wide amount") << 100.0 << 900.0 << 150.0;
        QTest::newRow("both wider than half the span") << 700.0 << 600.0 << 500.0;
    }
    void sharedSpan()
    {
        QFETCH(double, widestLeft);
        QFETCH(double, widestRight);
        QFETCH(double, boundary);
        QCOMPARE(sharedBoundary(0, 1000, widestLeft, widestRight, 50), boundary);
    }

    // A value's room ends at the page's printable edge: a left-aligned
    // value shrinks to end a gap before it, a right-aligned one placed
    // past it ends at it, and a column reaching past it fits its values
    // to the page.
    void roomEndsAtThePage()
    {
        Page p;
        const double W = p.r.ScaleWidth();
        const double gap = fitGap(p.r);
        printWithin(p.r, W - 1000, 0, "740740734075.00", 5000, Fit::Number);
        printWithin(p.r, W + 800, 400, "0.00", 2000, Fit::Number, Align::Right);
        Column c{W - 700, W + 3000};
        fitColumn(p.r, c, {"12", "370370369.97"});
        printInColumn(p.r, c, 800, "370370369.97");
        Column right{W + 500, W - 3000, Align::Right};
        fitColumn(p.r, right, {"0.00"});
        printInColumn(p.r, right, 1200, "0.00");
        const std::vector<Op>& ops = p.r.openDocument().pages.at(0).ops;
        QCOMPARE(ops.size(), size_t(4));
        auto end = [](const Op& op) { return op.x1 + textWidthTwips(op.font, op.text); };
        QVERIFY(ops[0].font.size < 10.5);
        QVERIFY(end(ops[0]) <= W - gap + 1e-6);
        QCOMPARE(ops[1].font.size, 10.5);
        QVERIFY(qAbs(end(ops[1]) - W) < 1e-6);
        QVERIFY(ops[2].font.size < 10.5);
        QVERIFY(end(ops[2]) <= W - gap + 1e-6);
        QCOMPARE(ops[3].font.size, 10.5);
        QVERIFY(qAbs(end(ops[3]) - W) < 1e-6);
    }
};

QTEST_MAIN(TestFit)
#include "tst_fit.moc"
