// The grid's column-width service (fit to text with the digit-shape cache,
// every cell, a stretched range, one row) and the tick column in its four
// looks with the range and clear rules and its keys; a list's column table
// filling its grid; the rows kept beside a grid's rows.

#include "platform/App.h"
#include "platform/CellText.h"
#include "platform/db/Money.h"
#include "platform/grid/CellEditor.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/KeptRows.h"
#include "platform/grid/ListColumns.h"
#include "platform/grid/TickColumn.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace GridWidths;
using Forms::TickColumn;

namespace {

QFont songti()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(9);
    return f;
}

int exactTwips(const QString& text)
{
    return int(std::lround(QFontMetricsF(songti()).horizontalAdvance(text) * Platform::TwipsPerPixel));
}

std::unique_ptr<FlexGrid> grid(int rows, int cols, int width = 300)
{
    auto g = std::make_unique<FlexGrid>();
    g->setCols(cols);
    g->setRows(rows);
    g->setFixedRows(1);
    for (int c = 0; c < cols; ++c)
        g->setColWidth(c, width);
    return g;
}

} // namespace

Q_DECLARE_METATYPE(Forms::TickColumn::Look)

class TestGridKit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Platform::setUpApplication(); }

    // Each column widens to its widest text plus the padding, never
    // narrows, and texts of one digit shape are measured once.
    void fitterWidensToTheWidestText()
    {
        auto g = grid(1, 3);
        g->setColWidth(2, 9000);
        ColumnFitter fit(g.get(), songti());
        fit.fitRows({{"1", "票据", "x"}, {"22", "管理组一", "y"}, {"333"}}, 0, 2);
        QCOMPARE(fit.width(0), exactTwips("333") + 90);
        QCOMPARE(fit.width(1), exactTwips("管理组一") + 90);
        fit.widen();
        QCOMPARE(g->ColWidth(0), exactTwips("333") + 90);
        QCOMPARE(g->ColWidth(2), 9000);
        fit.set();
        QCOMPARE(g->ColWidth(2), exactTwips("y") + 90);
    }

    // Widths measured by one fill serve the next in the same font, each
    // found for its own shape.
    void shapesKeptAcrossFills()
    {
        QStringList names;
        for (int i = 0; i < 500; ++i)
            names << QStringLiteral("华庭%1物业管理处").arg(QString(i % 7 + 1, QChar(0x4E00 + i)));
        auto g = grid(1, 1);
        ColumnFitter first(g.get(), songti());
        for (int i = 0; i < 300; ++i)
            first.fit(0, names[i]);
        ColumnFitter second(g.get(), songti());
        int widest = 0;
        for (int i = 200; i < 500; ++i) {
            second.fit(0, names[i]);
            widest = std::max(widest, exactTwips(names[i]));
        }
        QCOMPARE(second.width(0), widest + 90);
        ColumnFitter third(g.get(), songti());
        third.fit(0, QStringLiteral("iiii"));
        third.fit(0, QStringLiteral("9999"));
        QCOMPARE(third.width(0), std::max(exactTwips("iiii"), exactTwips("9999")) + 90);
    }

    // Figures written in place read as the texts they stand for; a text
    // longer than the room goes into a string.
    void figuresWrittenInPlace()
    {
        const std::pair<CellText, QString> cases[] = {
            {CellText::number(0), QStringLiteral("0")},
            {CellText::number(-7), QStringLiteral("-7")},
            {Forms::numberText(1120), QStringLiteral("1120")},
            {CellText::number(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808")},
            {CellText::latin1("1234567890123456789012345678", 28), QStringLiteral("1234567890123456789012345678")},
            {CellText::latin1("12345678901234567890123456789", 29), QStringLiteral("12345678901234567890123456789")},
            {CellText::utf16(u"2026/12/13", 10), QStringLiteral("2026/12/13")},
            {CellText(QStringLiteral("华庭物业")), QStringLiteral("华庭物业")},
            {CellText(), QString()},
            {Money::fromUnits(-123456789).toCell(2), QStringLiteral("-12345.68")},
            {Money::fromUnits(std::numeric_limits<int64_t>::min()).toCell(4), QStringLiteral("-922337203685477.5808")},
            {StoredMoney(Money::fromUnits(50)).cell(2), QStringLiteral("0.01")},
            {StoredMoney::unreadable(QStringLiteral("abc")).cell(2), QString()},
        };
        for (const auto& [cell, text] : cases) {
            QCOMPARE(cell.view().toString(), text);
            QCOMPARE(QString(cell), text);
        }
    }

    void digitShapes()
    {
        auto g = grid(1, 1);
        ColumnFitter fit(g.get(), songti());
        // The client's Song face has equally wide digits.
        QVERIFY(fit.uniformDigits());
        QCOMPARE(fit.shapeOf(QStringLiteral("2024-05-31 ¥1,980.00")), QStringLiteral("0000-00-00 ¥0,000.00"));
        QCOMPARE(fit.shapeOf(QStringLiteral("A0B9")), QStringLiteral("A0B0"));
    }

    // Whole-pixel measuring, as some lists measure: the whole-pixel
    // advance times the platform's twips per pixel.
    void measures_data()
    {
        QTest::addColumn<int>("measure");
        QTest::addColumn<int>("twips");
        const QString text = QStringLiteral("收入凭证 12");
        QTest::newRow("exact") << int(Measure::Exact) << exactTwips(text);
        QTest::newRow("whole pixels") << int(Measure::WholePixels)
                                      << QFontMetrics(songti()).horizontalAdvance(text) * Platform::TwipsPerPixel;
    }
    void measures()
    {
        QFETCH(int, measure);
        QFETCH(int, twips);
        QCOMPARE(textTwips(songti(), QStringLiteral("收入凭证 12"), Measure(measure)), twips);
        auto g = grid(2, 2, 15);
        g->setTextMatrix(1, 0, QStringLiteral("收入凭证 12"));
        widenToRow(*g, 1, 0, 1, songti(), 90, Measure(measure));
        QCOMPARE(g->ColWidth(0), twips + 90);
        QCOMPARE(g->ColWidth(1), 90);
    }

    void fitToCellsSkipsGeneralColumns()
    {
        auto g = grid(2, 3, 5000);
        g->setTextMatrix(0, 0, QStringLiteral("序"));
        g->setTextMatrix(1, 0, QStringLiteral("12345"));
        g->setTextMatrix(1, 1, QStringLiteral("x"));
        g->setFixedAlignment(1, flexAlignGeneral);
        fitToCells(*g, songti());
        QCOMPARE(g->ColWidth(0), int(std::lround(QFontMetricsF(songti()).horizontalAdvance("12345") * 15 + 90)));
        QCOMPARE(g->ColWidth(1), 5000);
        QCOMPARE(g->ColWidth(2), 90);
    }

    // Columns first..last share the free room less the margin, halves to
    // the even twip; a grid narrower than its columns changes nothing.
    void stretchColumns_data()
    {
        QTest::addColumn<int>("gridPixels");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("least");
        // Four columns of 300 twips; the grid 100 px = 1500 twips.
        QTest::newRow("two share") << 100 << 2 << 3 << QList<int>{300, 300, 410, 410} << QList<int>{};
        QTest::newRow("three share") << 100 << 1 << 3 << QList<int>{300, 360, 360, 360} << QList<int>{};
        // 1515 twips: (1515 - 600) / 2 - 40 = 417.5.
        QTest::newRow("halves to even") << 101 << 2 << 3 << QList<int>{300, 300, 418, 418} << QList<int>{};
        QTest::newRow("grid too narrow") << 70 << 1 << 3 << QList<int>{300, 300, 300, 300} << QList<int>{};
        QTest::newRow("range clipped") << 100 << 3 << 9 << QList<int>{300, 300, 300, 560} << QList<int>{};
        // A figure fitted to 600 twips keeps them; the others share the
        // rest: (1200 - 600) / 2 - 40.
        QTest::newRow("figure keeps its least width")
            << 100 << 1 << 3 << QList<int>{300, 260, 600, 260} << QList<int>{0, 0, 600, 0};
        QTest::newRow("least width below the share")
            << 100 << 1 << 3 << QList<int>{300, 360, 360, 360} << QList<int>{0, 0, 350, 0};
    }
    void stretchColumns()
    {
        QFETCH(int, gridPixels);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, least);
        auto g = grid(1, 4);
        g->resize(gridPixels, 100);
        GridWidths::stretchColumns(*g, first, last, 40, std::vector<int>(least.begin(), least.end()));
        QList<int> got;
        for (int c = 0; c < 4; ++c)
            got << g->ColWidth(c);
        QCOMPARE(got, widths);
    }

    // How each look shows a ticked and an unticked row.
    void looks_data()
    {
        QTest::addColumn<TickColumn::Look>("look");
        QTest::addColumn<int>("ticked");
        QTest::addColumn<int>("unticked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("coloured");
        using P = Draw::Picture;
        QTest::newRow("mark") << TickColumn::Look::Mark << int(P::Tick) << int(P::None) << "" << true;
        QTest::newRow("text") << TickColumn::Look::Text << int(P::None) << int(P::None) << "√" << true;
        QTest::newRow("box") << TickColumn::Look::Box << int(P::TickedBox) << int(P::EmptyBox) << "" << false;
        QTest::newRow("printer") << TickColumn::Look::Printer << int(P::Printer) << int(P::None) << "" << false;
    }
    void looks()
    {
        QFETCH(TickColumn::Look, look);
        QFETCH(int, ticked);
        QFETCH(int, unticked);
        QFETCH(QString, text);
        QFETCH(bool, coloured);
        auto g = grid(4, 3);
        TickColumn ticks(g.get(), 1, look);
        QVERIFY(ticks.toggle(2));
        QVERIFY(ticks.isTicked(2));
        QCOMPARE(int(g->CellPicture(2, 1)), ticked);
        QCOMPARE(g->TextMatrix(2, 1), text);
        QCOMPARE(g->CellBackColor(2, 1), coloured ? Forms::TickColour : QColor());
        // A view reads the same ticks from a grid it may not change.
        const FlexGrid& shown = *g;
        const TickColumn::View view(shown, 1, look);
        QVERIFY(view.isTicked(2));
        QCOMPARE(view.tickedRows(), std::vector<int>{2});
        QCOMPARE(view.count(), 1);
        QVERIFY(!ticks.toggle(2));
        QCOMPARE(int(g->CellPicture(2, 1)), unticked);
        QCOMPARE(g->TextMatrix(2, 1), QString());
        QCOMPARE(g->CellBackColor(2, 1), QColor());
        // Nothing reads ticked that the column did not tick.
        QCOMPARE(ticks.count(), 0);
    }

    // A Shift click ticks the rows after the anchor up to the row, either
    // way, colouring each; only the newly ticked come back.
    void ranges_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("downOnly");
        QTest::addColumn<QList<int>>("added");
        QTest::addColumn<QList<int>>("ticked");
        // Row 3 is ticked beforehand; rows 1..6 scrollable.
        QTest::newRow("down") << 2 << 5 << false << QList<int>{4, 5} << QList<int>{3, 4, 5};
        QTest::newRow("up") << 6 << 2 << false << QList<int>{5, 4, 2} << QList<int>{2, 3, 4, 5};
        QTest::newRow("up refused") << 6 << 2 << true << QList<int>{} << QList<int>{3};
        QTest::newRow("no anchor") << 0 << 2 << false << QList<int>{1, 2} << QList<int>{1, 2, 3};
        QTest::newRow("past the end") << 5 << 40 << false << QList<int>{6} << QList<int>{3, 6};
        QTest::newRow("same row") << 4 << 4 << false << QList<int>{} << QList<int>{3};
    }
    void ranges()
    {
        QFETCH(int, anchor);
        QFETCH(int, to);
        QFETCH(bool, downOnly);
        QFETCH(QList<int>, added);
        QFETCH(QList<int>, ticked);
        auto g = grid(7, 2);
        TickColumn ticks(g.get(), 0, TickColumn::Look::Text);
        ticks.setTicked(3, true);
        const std::vector<int> got = ticks.tickRange(anchor, to, downOnly);
        QCOMPARE(QList<int>(got.begin(), got.end()), added);
        const std::vector<int> now = ticks.tickedRows();
        QCOMPARE(QList<int>(now.begin(), now.end()), ticked);
        for (int row : now)
            QCOMPARE(g->CellBackColor(row, 0), Forms::TickColour);
        QVERIFY(g->Redraw());
    }

    void clearAndSetAll()
    {
        auto g = grid(5, 2);
        TickColumn ticks(g.get(), 0, TickColumn::Look::Mark);
        ticks.setAll(true);
        QCOMPARE(ticks.count(), 4);
        QVERIFY(!ticks.isTicked(0));
        ticks.clear();
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(g->CellBackColor(2, 0), QColor());
        // Keeping colours changes the marks only.
        ticks.setTicked(2, true);
        ticks.setAll(false, TickColumn::Colours::Keep);
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(g->CellBackColor(2, 0), Forms::TickColour);
        ticks.setAll(true, TickColumn::Colours::Keep);
        QCOMPARE(g->CellBackColor(3, 0), QColor());
        QVERIFY(g->Redraw());
    }

    void rangeKeys()
    {
        QVERIFY(TickColumn::isRangeClick(Qt::ShiftModifier));
        QVERIFY(TickColumn::isRangeClick(Qt::ControlModifier));
        QVERIFY(TickColumn::isRangeClick(Qt::AltModifier));
        QVERIFY(!TickColumn::isRangeClick(Qt::NoModifier));
    }

    // A header from its column table: the texts, the columns' alignments,
    // the header cells' alignment and the starting widths, each width
    // measure as its callers had it (a caption's as the format string gives
    // it, the text measured in the grid's font plus padding, or kept), a
    // fixed width whatever the measure; the grid cut to the table's columns.
    void setHeaders_data()
    {
        using W = Forms::HeaderSetUp::Width;
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("fixedAligns");
        QTest::addColumn<QList<int>>("widths"); // -1: as the format string "序  |<摘要      |>金额|" gives
        const int kept = 300;
        const int measured = -2; // the header and blanks in the grid's font plus 90
        QTest::newRow("captions, centred") << int(W::Caption) << true << QStringList{"序", "摘要", "金额", ""}
                                           << QList<int>{4, 4, 4, 4} << QList<int>{-1, -1, -1, 0};
        // A header of the general alignment keeps the grid's header alignment.
        QTest::newRow("captions, as the columns") << int(W::Caption) << false << QStringList{"序", "摘要", "金额", ""}
                                                  << QList<int>{1, 1, 7, 1} << QList<int>{-1, -1, -1, 0};
        QTest::newRow("measured") << int(W::Measured) << true << QStringList{"序", "摘要", "金额", ""}
                                  << QList<int>{4, 4, 4, 4} << QList<int>{measured, measured, measured, 0};
        // A header whose width is the grid's shows its blanks.
        QTest::newRow("kept") << int(W::Kept) << true << QStringList{"序 ", "摘要", "金额", ""}
                              << QList<int>{4, 4, 4, 4} << QList<int>{kept, kept, kept, 0};
    }

    void setHeaders()
    {
        QFETCH(int, width);
        QFETCH(bool, centred);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, fixedAligns);
        QFETCH(QList<int>, widths);
        struct Row {};
        const Forms::ListColumns<Row> columns = {
            {QStringLiteral("序 "), flexAlignGeneral, Forms::WidthRule::kept(), {}, 1},
            {QStringLiteral("摘要"), flexAlignLeftCenter, Forms::WidthRule::fittedInView(), {}, 6},
            {QStringLiteral("金额"), flexAlignRightCenter, Forms::WidthRule::fitted(), {}},
            {QString(), flexAlignLeftCenter, Forms::WidthRule::fixed(0), {}},
        };
        auto g = grid(3, 6);
        g->setGridFont(songti());
        Forms::setHeaders(*g, columns, {.width = Forms::HeaderSetUp::Width(width), .padding = 90, .centred = centred});
        FlexGrid format;
        format.setGridFont(songti());
        format.setFormatString(QStringLiteral("序  |<摘要      |>金额|"));
        QCOMPARE(g->Cols(), 4);
        QCOMPARE(g->Rows(), 3);
        const QStringList captions{QStringLiteral("序  "), QStringLiteral("摘要      "), QStringLiteral("金额"),
                                   QString()};
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(g->TextMatrix(0, c), texts[c]);
            QCOMPARE(g->ColAlignment(c), columns[size_t(c)].alignment);
            QCOMPARE(g->FixedAlignment(c), fixedAligns[c]);
            const int w = widths[c] == -1   ? format.ColWidth(c)
                          : widths[c] == -2 ? GridWidths::textTwips(songti(), captions[c]) + 90
                                            : widths[c];
            QCOMPARE(g->ColWidth(c), w);
        }
        // A grid without rows gets its header row.
        FlexGrid empty;
        empty.setRows(0);
        Forms::setHeaders(empty, columns, {.row = 1});
        QCOMPARE(empty.Rows(), 2);
        QCOMPARE(empty.TextMatrix(1, 1), QStringLiteral("摘要"));
    }

    // The rows kept beside a grid's rows follow every change of its rows:
    // the fill, removals (one, several, the only one), rows added, cutting
    // back and growing; the number column is written again after removals.
    void keptRowsFollowTheGrid()
    {
        struct Row {
            QString name;
        };
        const Forms::ListColumns<Row> columns = {
            {QStringLiteral("序"), flexAlignGeneral, Forms::WidthRule::kept(),
             [](const Row&, int n) { return QString::number(n); }},
            {QStringLiteral("名称"), flexAlignLeftCenter, Forms::WidthRule::kept(),
             [](const Row& r, int) { return r.name; }},
        };
        auto g = grid(1, 2);
        Forms::setHeaders(*g, columns);
        Forms::KeptRows<Row> kept(g.get(), 0);
        // Each grid row: its number and name, and the name of its kept row.
        auto shown = [&] {
            QStringList out;
            for (int r = 1; r < g->Rows(); ++r)
                out << g->TextMatrix(r, 0) + g->TextMatrix(r, 1) + QLatin1Char('=') +
                           (kept.find(r) ? kept.find(r)->name : QStringLiteral("?"));
            return out.join(QLatin1Char(' '));
        };
        kept.setRows({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}, columns);
        QCOMPARE(shown(), QStringLiteral("1a=a 2b=b 3c=c 4d=d 5e=e"));
        kept.removeRow(2);
        QCOMPARE(shown(), QStringLiteral("1a=a 2c=c 3d=d 4e=e"));
        QCOMPARE(kept.removeRows([](int r) { return r == 1 || r == 3; }), 2);
        QCOMPARE(shown(), QStringLiteral("1c=c 2e=e"));
        QCOMPARE(kept.rowWhere([](const Row& r) { return r.name == "e"; }), 2);
        QCOMPARE(kept.rowWhere([](const Row& r) { return r.name == "a"; }), -1);
        QVERIFY(!kept.find(0) && !kept.find(3) && kept.holds(2));
        const int added = kept.append({"f"});
        QCOMPARE(added, 3);
        g->setTextMatrix(added, 1, QStringLiteral("f"));
        kept.append({{"g"}, {"h"}}, columns);
        QCOMPARE(shown(), QStringLiteral("1c=c 2e=e f=f 4g=g 5h=h"));
        kept.setRows(5);
        QCOMPARE(shown(), QStringLiteral("1c=c 2e=e f=f 4g=g"));
        kept.setRows(6);
        QCOMPARE(shown(), QStringLiteral("1c=c 2e=e f=f 4g=g ="));
        QCOMPARE(kept.removeRows([](int) { return true; }), 5);
        QCOMPARE(g->Rows(), 1);
        QVERIFY(kept.empty());
        // A writer of its own; the only row removed leaves the header.
        kept.setRows({{"x"}}, [](FlexGrid& grid, const std::vector<Row>& rows) {
            grid.appendRows([&, next = size_t(0)](QStringList& texts) mutable {
                if (next == rows.size())
                    return false;
                texts = {QStringLiteral("1"), rows[next++].name};
                return true;
            });
        });
        QCOMPARE(shown(), QStringLiteral("1x=x"));
        kept.removeRow(1);
        QCOMPARE(g->Rows(), 1);
        QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("名称"));
        QVERIFY(kept.empty());
    }

    // A fill widens a column to the figures it draws aligned right, whatever
    // the column's width rule; a figure the column is later set too narrow
    // for is drawn smaller, never below 5 points; names and hidden columns
    // keep their widths.
    void figuresWidenOrDrawSmaller()
    {
        const QString amount = QStringLiteral("123,456,789,012.34");
        auto g = grid(1, 4, 300);
        g->setGridFont(songti());
        g->setFont(songti());
        g->setColAlignment(1, flexAlignRightCenter);
        g->setColAlignment(2, flexAlignLeftCenter);
        g->setColWidth(3, 0);
        g->setRowTexts(1, {{"1", amount, amount, "99999999999"}, {"2", "1.00", "x", "1"}});
        QCOMPARE(g->ColWidth(1), exactTwips(amount) + 90);
        QCOMPARE(g->ColWidth(2), 300);
        QCOMPARE(g->ColWidth(3), 0);
        QCOMPARE(g->cellTextPlace(1, 1).font.pointSizeF(), 9.0);
        g->setColWidth(1, exactTwips(amount) * 2 / 3);
        const FlexGrid::TextPlace smaller = g->cellTextPlace(1, 1);
        QVERIFY(smaller.font.pointSizeF() < 9 && smaller.font.pointSizeF() >= 5);
        QVERIFY(QFontMetricsF(smaller.font).horizontalAdvance(amount) <= smaller.room);
        g->setColWidth(1, 300);
        QCOMPARE(g->cellTextPlace(1, 1).font.pointSizeF(), 5.0);
        // Appended rows widen too.
        g->appendRows([n = 0](QStringList& texts) mutable {
            texts = {"3", QStringLiteral("9,999,999,999,999.99")};
            return n++ == 0;
        });
        QCOMPARE(g->ColWidth(1), exactTwips(QStringLiteral("9,999,999,999,999.99")) + 90);
    }

    // The chosen row is found by its key after a refill or a removal, and is
    // the grid's current row again; gone or forgotten, none is chosen. A
    // fill chooses none.
    void keptRowsTrackTheChosenRow()
    {
        struct Row {
            qint64 id;
        };
        const Forms::ListColumns<Row> columns = {{QStringLiteral("ID"), flexAlignRightCenter, Forms::WidthRule::kept(),
                                                  [](const Row& r, int) { return QString::number(r.id); }}};
        auto g = grid(1, 1);
        Forms::setHeaders(*g, columns);
        Forms::KeptRows<Row> kept(g.get());
        QList<int> reported;
        kept.trackChosen([](const Row& r) { return r.id; }, [&](int row) { reported << row; });
        kept.setRows({{10}, {20}, {30}, {40}}, columns);
        QCOMPARE(kept.chosenRow(), 0);
        QVERIFY(!kept.chosen());
        g->setRow(3);
        emit g->rowChosen(3); // as a click or a key reports it
        QCOMPARE(reported, QList<int>{3});
        QCOMPARE(kept.chosen()->id, 30);
        kept.removeRow(1);
        QCOMPARE(kept.chosenRow(), 2);
        g->setRow(1);
        kept.setRows({{5}, {6}, {30}, {40}}, columns);
        QCOMPARE(kept.chosenRow(), 3);
        QCOMPARE(g->Row(), 3);
        kept.removeRow(3);
        QCOMPARE(kept.chosenRow(), 0);
        kept.setRows({{30}}, columns);
        QCOMPARE(kept.chosenRow(), 0);
        kept.choose(1);
        QCOMPARE(kept.chosen()->id, 30);
        kept.forgetChosen();
        kept.setRows({{30}}, columns);
        QVERIFY(!kept.chosen());
        QCOMPARE(reported, (QList<int>{3, 1}));
    }

    // A button acting on the chosen row is enabled by a choice its rule
    // accepts and disabled by a fill or a removal that leaves none; the
    // tracking is one connection among the screen's own, which it never
    // takes over, and a move of the rows takes it along.
    void buttonsActOnTheChosenRow()
    {
        struct Row {
            qint64 id;
            bool open;
        };
        const Forms::ListColumns<Row> columns = {{QStringLiteral("ID"), flexAlignRightCenter, Forms::WidthRule::kept(),
                                                  [](const Row& r, int) { return QString::number(r.id); }}};
        auto g = grid(1, 1);
        Forms::setHeaders(*g, columns);
        QPushButton print, remove;
        int screens = 0;
        QObject::connect(g.get(), &FlexGrid::rowChosen, [&](int) { ++screens; });
        Forms::KeptRows<Row> moved(g.get());
        QVERIFY(!g->choosesRows());
        moved.trackChosen([](const Row& r) { return r.id; });
        QVERIFY(g->choosesRows());
        Forms::KeptRows<Row> kept = std::move(moved);
        kept.enableWhenChosen(&print);
        kept.enableWhenChosen(&remove, [](const Row& r) { return r.open; });
        QVERIFY(!print.isEnabled() && !remove.isEnabled());
        kept.setRows({{10, true}, {20, false}, {30, true}}, columns);
        emit g->rowChosen(2);
        QVERIFY(print.isEnabled() && !remove.isEnabled());
        QCOMPARE(screens, 1);
        emit g->rowChosen(3);
        QVERIFY(print.isEnabled() && remove.isEnabled());
        // A refill still listing it keeps it; one without it leaves none.
        kept.setRows({{30, false}, {40, true}}, columns);
        QCOMPARE(kept.chosen()->id, 30);
        // The grid draws it chosen where it stands now.
        QCOMPARE(g->chosenRow(), 1);
        QVERIFY(print.isEnabled() && !remove.isEnabled());
        kept.at(1).open = true;
        kept.refreshChosen();
        QVERIFY(remove.isEnabled());
        kept.setRows({{40, true}}, columns);
        QVERIFY(!print.isEnabled() && !remove.isEnabled());
        emit g->rowChosen(1);
        QVERIFY(print.isEnabled());
        kept.removeRow(1);
        QVERIFY(!print.isEnabled());
        kept.setRows({{50, true}}, columns);
        g->setRow(1);
        g->setChosenRow(1);
        emit g->rowChosen(1);
        kept.forgetChosen();
        QVERIFY(!print.isEnabled());
        QCOMPARE(g->chosenRow(), -1);
        QCOMPARE(screens, 4);
    }

    // A cell editor stands over the row it writes: a key moving to another
    // row hides it (keeping what it wrote, or putting the cell back), so a
    // key typed then writes nowhere; Escape puts the cell and the screen's
    // own part of the row back as they were when it opened; F2 opens it as
    // a click does.
    void cellEditorStaysOverItsRow_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("keep the edit") << false;
        QTest::newRow("drop the edit") << true;
    }
    void cellEditorStaysOverItsRow()
    {
        QFETCH(bool, drop);
        QWidget form;
        form.resize(400, 300);
        auto* g = new FlexGrid(&form);
        g->setGeometry(10, 10, 300, 200);
        g->setCols(3);
        g->setRows(4);
        for (int r = 1; r < 4; ++r)
            g->setTextMatrix(r, 2, QStringLiteral("card %1").arg(r));
        std::vector<bool> marks{false, true, true, true};
        auto* box = new QLineEdit(&form);
        box->hide();
        Forms::CellEditor editor(g, box,
                                 drop ? Forms::CellEditor::RowLeft::DropEdit : Forms::CellEditor::RowLeft::KeepEdit);
        editor.keepAlso([&](int row) { return QVariant(bool(marks[size_t(row)])); },
                        [&](int row, const QVariant& v) { marks[size_t(row)] = v.toBool(); });
        QStringList written;
        QObject::connect(&editor, &Forms::CellEditor::edited, [&](int row, int col, const QString& text) {
            written << QStringLiteral("%1,%2 %3").arg(row).arg(col).arg(text);
            g->setTextMatrix(row, col, text);
            marks[size_t(row)] = false;
        });
        g->setActiveColumns({2});
        QObject::connect(g, &FlexGrid::cellActivated, &editor, [&] { editor.open(); });
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Clicked: over row 1's cell, showing its text.
        g->setRow(1);
        g->setCol(2);
        const QRect cell(g->CellLeft() / 15, g->CellTop() / 15, g->CellWidth() / 15, g->CellHeight() / 15);
        QTest::mouseClick(g, Qt::LeftButton, {}, cell.center());
        QVERIFY(editor.isOpen());
        QCOMPARE(editor.row(), 1);
        QCOMPARE(box->geometry(), cell.translated(g->pos()));
        QCOMPARE(box->text(), QStringLiteral("card 1"));
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, QStringLiteral("9"));
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("9"));
        QVERIFY(!marks[1]);

        // Back to the list, Down: the editor leaves row 1; row 2 is untouched
        // whatever is typed next.
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Down);
        QVERIFY(!editor.isOpen());
        QVERIFY(!box->isVisible());
        QTest::keyClicks(g, QStringLiteral("5"));
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("card 2"));
        QVERIFY(marks[2]);
        QCOMPARE(g->TextMatrix(1, 2), drop ? QStringLiteral("card 1") : QStringLiteral("9"));
        QCOMPARE(bool(marks[1]), drop);

        // F2 opens it on row 2; Escape puts the cell and its mark back.
        QTest::keyClick(g, Qt::Key_F2);
        QCOMPARE(editor.row(), 2);
        // Its text given at the opening counts as written, as the screen's
        // own change says.
        QCOMPARE(box->text(), QStringLiteral("card 2"));
        QVERIFY(!marks[2]);
        QTest::keyClicks(box, QStringLiteral("77"));
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("77"));
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!editor.isOpen());
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("card 2"));
        QVERIFY(marks[2]);
        QCOMPARE(QApplication::focusWidget(), g);

        // Enter opens it too; a click on another cell of the grid hides it.
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(editor.row(), 2);
        g->setRow(3);
        g->setCol(1);
        const QRect other(g->CellLeft() / 15, g->CellTop() / 15, g->CellWidth() / 15, g->CellHeight() / 15);
        QTest::mouseClick(g, Qt::LeftButton, {}, other.center());
        QVERIFY(!editor.isOpen());
    }

    void columnTableFillsTheGrid()
    {
        struct Row {
            QString name;
            int count;
        };
        const Forms::ListColumns<Row> columns = {
            {QStringLiteral("序号"), flexAlignCenterCenter, Forms::WidthRule::fixed(600),
             [](const Row&, int n) { return QString::number(n); }},
            {QStringLiteral("名称"), flexAlignLeftCenter, Forms::WidthRule::fitted(),
             [](const Row& r, int) { return r.name; }},
            {QStringLiteral("本数"), flexAlignRightCenter, Forms::WidthRule::kept(),
             [](const Row& r, int) { return QString::number(r.count); }},
        };
        auto g = grid(1, 3);
        Forms::setHeaders(*g, columns, {.width = Forms::HeaderSetUp::Width::Kept});
        const QString longName(40, QChar(0x6536));
        Forms::appendListRows(*g, columns, std::vector<Row>{{QStringLiteral("甲"), 3}, {longName, 12}}, songti(), 5);
        QCOMPARE(g->Cols(), 3);
        QCOMPARE(g->Rows(), 3);
        const QStringList shown = {g->TextMatrix(0, 0), g->TextMatrix(0, 2), g->TextMatrix(1, 0),
                                   g->TextMatrix(2, 0), g->TextMatrix(2, 1), g->TextMatrix(2, 2)};
        QCOMPARE(shown, (QStringList{QStringLiteral("序号"), QStringLiteral("本数"), QStringLiteral("5"),
                                     QStringLiteral("6"), longName, QStringLiteral("12")}));
        QCOMPARE(g->ColAlignment(2), int(flexAlignRightCenter));
        QCOMPARE(g->ColWidth(0), 600);
        QCOMPARE(g->ColWidth(1), exactTwips(longName) + 90);
        // A kept column of figures widens once they need it.
        QCOMPARE(g->ColWidth(2), std::max(300, exactTwips(QStringLiteral("12")) + 90));
    }

    // A name fitted within the view gives way to the columns after it: it
    // is narrowed to the room they leave in the grid's view, never below
    // its starting width, and the figures keep their fitted widths.
    void nameFittedWithinTheView()
    {
        struct Row {
            QString name, date;
        };
        const Forms::ListColumns<Row> columns = {
            {QStringLiteral("部门"), flexAlignLeftCenter, Forms::WidthRule::fittedInView(),
             [](const Row& r, int) { return r.name; }},
            {QStringLiteral("日期"), flexAlignLeftCenter, Forms::WidthRule::fitted(),
             [](const Row& r, int) { return r.date; }},
        };
        const QString longName = QString(36, QChar(0x534E)) + QStringLiteral("物业公司");
        const QString date = QStringLiteral("2026-12-13");
        auto g = grid(1, 2, 600);
        g->setFont(songti());
        g->resize(300, 200);
        Forms::setHeaders(*g, columns, {.width = Forms::HeaderSetUp::Width::Kept});
        Forms::appendListRows(*g, columns, std::vector<Row>{{QStringLiteral("华庭"), date}}, songti());
        QCOMPARE(g->ColWidth(0), 600);
        Forms::appendListRows(*g, columns, std::vector<Row>{{longName, date}}, songti());
        QCOMPARE(g->ColWidth(1), exactTwips(date) + 90);
        const int scrollBar = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g.get());
        QCOMPARE(g->ColWidth(0) + g->ColWidth(1), Platform::toTwips(300 - 2 - scrollBar));
        // A view too narrow even for the starting width keeps that width.
        g->resize(60, 200);
        Forms::appendListRows(*g, columns, std::vector<Row>{{longName, date}}, songti());
        QCOMPARE(g->ColWidth(0), Platform::toTwips(300 - 2 - scrollBar) - g->ColWidth(1));
        GridWidths::keepOthersInView(*g, 0, 600);
        QCOMPARE(g->ColWidth(0), 600);
    }

    // A text a column was fitted to, in either measure, is drawn whole in
    // the room the grid gives it; one too long for its column shows its
    // start.
    void fittedTextsDrawWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("measure");
        for (const QString& t : {QStringLiteral("6222021234567890123"), QStringLiteral("123456789012.34"),
                                 QStringLiteral("RK20261213-HUATING-000001"), QStringLiteral("2026/12/13 10:20:30"),
                                 QStringLiteral("1"), QStringLiteral("税务注销")}) {
            QTest::addRow("%s exact", qPrintable(t)) << t << int(Measure::Exact);
            QTest::addRow("%s whole pixels", qPrintable(t)) << t << int(Measure::WholePixels);
        }
    }
    void fittedTextsDrawWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, measure);
        auto g = grid(2, 1, 15);
        g->setFont(songti());
        g->setColAlignment(0, flexAlignRightCenter);
        g->setTextMatrix(1, 0, text);
        widenTo(*g, 0, text, songti(), 90, Measure(measure));
        const FlexGrid::TextPlace place = g->cellTextPlace(1, 0);
        QVERIFY2(QFontMetricsF(place.font).horizontalAdvance(text) <= place.room,
                 qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(place.room)));
        QCOMPARE(place.alignment, Qt::AlignRight);
    }
};

QTEST_MAIN(TestGridKit)
#include "tst_grid_kit.moc"
