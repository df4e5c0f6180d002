// The grid control: sizes, texts, alignments, format strings, merged runs,
// scrolling, the current cell and its events, hidden columns, cell pictures
// and the bulk fill.

#include "LongList.h"
#include "PaintCount.h"
#include "ScreenTestCase.h"
#include "platform/TextRow.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/FlexGridView.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QtTest>
#include <map>
#include <memory>

namespace {

constexpr int RowTw = 300;  // 20 px
constexpr int ColTw = 1500; // 100 px

// A grid of the given size with every row 20 px and every column 100 px high
// and wide, `visibleRows` scrollable rows tall and wide enough for all
// columns.
std::unique_ptr<FlexGrid> makeGrid(int rows, int cols, int fixedRows = 1, int fixedCols = 0, int visibleRows = 5)
{
    auto g = std::make_unique<FlexGrid>();
    g->setCols(cols);
    g->setRows(rows);
    g->setFixedRows(fixedRows);
    g->setFixedCols(fixedCols);
    for (int c = 0; c < cols; ++c)
        g->setColWidth(c, ColTw);
    for (int r = 0; r < rows; ++r)
        g->setRowHeight(r, RowTw);
    // Border of 1 px on each side, room for a vertical scroll bar.
    g->resize(cols * 100 + 2 + 40, (fixedRows + visibleRows) * 20 + 2);
    return g;
}

void fill(FlexGrid& g)
{
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            g.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
}

QImage render(FlexGrid& g)
{
    QImage img(g.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    g.render(&img);
    return img;
}

// The texts a widget draws, as a paint device that keeps them sees them:
// the runs drawn on one line joined (a text comes in runs of one font).
class TextsDrawn : public QPaintDevice {
public:
    explicit TextsDrawn(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    QStringList texts() const
    {
        std::map<std::pair<double, double>, QString> runs(engine_.runs.begin(), engine_.runs.end());
        std::map<double, QString> lines;
        for (const auto& [at, text] : runs)
            lines[at.first] += text;
        QStringList texts;
        for (const auto& [y, text] : lines)
            texts << text;
        return texts;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        std::vector<std::pair<std::pair<double, double>, QString>> runs; // (y, x) and text
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            runs.push_back({{at.y() + state->transform().dy(), at.x() + state->transform().dx()}, item.text()});
        }
        Type type() const override { return User; }
    };
    QSize size_;
    mutable Engine engine_;
};

// The bounding box of dark pixels inside a rectangle.
QRect ink(const QImage& img, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 110)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The pixel rectangle of a cell (making it current).
QRect cellRect(FlexGrid& g, int row, int col)
{
    g.setRow(row);
    g.setCol(col);
    return QRect(g.CellLeft() / 15, g.CellTop() / 15, g.CellWidth() / 15, g.CellHeight() / 15);
}

// The centre of a cell of a grid made by makeGrid (not scrolled sideways).
QPoint cellCentre(const FlexGrid& g, int row, int col)
{
    int y = row < g.FixedRows() ? 20 * row : 20 * g.FixedRows() + 20 * (row - g.TopRow());
    return QPoint(1 + g.ColPos(col) / 15 + g.ColWidth(col) / 30, 1 + y + 10);
}

void click(FlexGrid& g, int row, int col, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(&g, button, {}, cellCentre(g, row, col));
}

} // namespace

class TestFlexGrid : public QObject {
    Q_OBJECT

private slots:
    void defaultsAreThoseOfTheControl()
    {
        FlexGrid g;
        QCOMPARE(g.Rows(), 2);
        QCOMPARE(g.Cols(), 2);
        QCOMPARE(g.FixedRows(), 1);
        QCOMPARE(g.FixedCols(), 1);
        QCOMPARE(g.Row(), 1);
        QCOMPARE(g.Col(), 1);
        QCOMPARE(g.ColAlignment(1), int(flexAlignGeneral));
        // Not general: column fitting measures columns whose header
        // alignment was never set.
        QCOMPARE(g.FixedAlignment(1), int(flexAlignLeftCenter));
        QCOMPARE(g.ColWidth(0), 960);
        QCOMPARE(g.hWnd(), static_cast<QWidget*>(&g));
    }

    void rowsAndColumnsGrowAndShrink()
    {
        auto g = makeGrid(5, 4);
        fill(*g);
        g->setRow(4);
        g->setRows(3);
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->TextMatrix(2, 3), QStringLiteral("2,3"));
        g->setRows(5);
        // Rows that come back are empty, not the texts they held before.
        QCOMPARE(g->TextMatrix(3, 0), QString());
        QCOMPARE(g->TextMatrix(4, 3), QString());
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("1,1"));

        g->setCol(3);
        g->setCols(2);
        QCOMPARE(g->Cols(), 2);
        QCOMPARE(g->Col(), 1);
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("2,1"));
        g->setCols(4);
        QCOMPARE(g->TextMatrix(2, 2), QString());
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("2,1"));

        // Cut back to the header row, then below the fixed rows.
        g->setRows(1);
        QCOMPARE(g->Rows(), 1);
        QCOMPARE(g->FixedRows(), 1);
        QCOMPARE(g->TextMatrix(0, 0), QStringLiteral("0,0"));
        g->setRows(0);
        QCOMPARE(g->FixedRows(), 0);
        g->setFixedRows(3);
        QCOMPARE(g->FixedRows(), 0);
    }

    void textsOfTheMatrix()
    {
        auto g = makeGrid(3, 3);
        g->setTextMatrix(1, 2, QStringLiteral("金额"));
        g->setRow(1);
        g->setCol(2);
        QCOMPARE(g->Text(), QStringLiteral("金额"));
        g->setText(QStringLiteral("税额"));
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("税额"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no cell"));
        g->setTextMatrix(3, 0, QStringLiteral("x"));
        QCOMPARE(g->TextMatrix(3, 0), QString());
        QCOMPARE(g->TextMatrix(-1, 0), QString());

        // AddItem: tab-separated texts, at the end or at an index; texts past
        // the last column are dropped.
        g->AddItem(QStringLiteral("a\tb\tc\td"));
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(3, 2), QStringLiteral("c"));
        g->AddItem(QStringLiteral("x\t\ty"), 1);
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("x"));
        QCOMPARE(g->TextMatrix(1, 1), QString());
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("y"));
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("税额"));
        g->RemoveItem(1);
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("税额"));

        // Clear empties texts and cell formats; sizes and widths stay.
        g->setCellBackColor(1, 1, Qt::red);
        g->setCellTick(2, 1, true);
        g->setColWidth(2, 2000);
        g->Clear();
        QCOMPARE(g->TextMatrix(1, 2), QString());
        QCOMPARE(g->TextMatrix(3, 0), QString());
        QVERIFY(!g->CellBackColor(1, 1).isValid());
        QVERIFY(!g->CellTick(2, 1));
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->ColWidth(2), 2000);
    }

    void rewrittenTextsSurviveCompaction()
    {
        // Texts rewritten longer again and again leave dead text behind,
        // which the grid drops from time to time; every cell keeps its own.
        auto g = makeGrid(201, 5);
        for (int round = 0; round < 60; ++round)
            for (int r = 1; r < 201; ++r)
                for (int c = 0; c < 5; ++c)
                    g->setTextMatrix(r, c, QString(round % 7 + 1, QChar(u'a' + c)) + QString::number(r * 10 + round));
        for (int r = 1; r < 201; ++r)
            for (int c = 0; c < 5; ++c)
                QCOMPARE(g->TextMatrix(r, c), QString(59 % 7 + 1, QChar(u'a' + c)) + QString::number(r * 10 + 59));
        QVERIFY(g->modelBytes() < 600 * 1024);
    }

    void alignmentCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<QString>("vertical");
        QTest::newRow("0 left top") << 0 << "abc"
                                    << "left"
                                    << "top";
        QTest::newRow("1 left centre") << 1 << "123"
                                       << "left"
                                       << "middle";
        QTest::newRow("2 left bottom") << 2 << "abc"
                                       << "left"
                                       << "bottom";
        QTest::newRow("4 centre") << 4 << "abc"
                                  << "centre"
                                  << "middle";
        QTest::newRow("7 right centre") << 7 << "abc"
                                        << "right"
                                        << "middle";
        QTest::newRow("8 right bottom") << 8 << "abc"
                                        << "right"
                                        << "bottom";
        QTest::newRow("9 text") << 9 << "abc"
                                << "left"
                                << "middle";
        QTest::newRow("9 number") << 9 << "-1,234.50"
                                  << "right"
                                  << "middle";
        QTest::newRow("9 number and text") << 9 << "12 元"
                                           << "left"
                                           << "middle";
    }

    void alignmentCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, horizontal);
        QFETCH(QString, vertical);
        auto g = makeGrid(3, 1, 1, 0, 3);
        g->setColWidth(0, 3000);
        g->setRowHeight(1, 900);
        g->resize(200 + 2 + 40, 20 + 60 + 20 + 2);
        // Data cells follow the column; a cell's own alignment wins.
        g->setColAlignment(0, code == 4 ? 7 : code);
        g->setCellAlignment(1, 0, code);
        g->setTextMatrix(1, 0, text);
        QCOMPARE(g->CellAlignment(1, 0), code);
        QRect cell = cellRect(*g, 1, 0);
        QCOMPARE(cell.size(), QSize(200, 60));
        g->setRow(2);
        QRect box = ink(render(*g), cell.adjusted(1, 1, -2, -2));
        QVERIFY(!box.isEmpty());
        QPoint mid = box.center() - cell.topLeft();
        QString h = mid.x() < 200 / 3 ? "left" : mid.x() > 200 * 2 / 3 ? "right" : "centre";
        QString v = mid.y() < 20 ? "top" : mid.y() > 40 ? "bottom" : "middle";
        QCOMPARE(h, horizontal);
        QCOMPARE(v, vertical);
    }

    void rowFormatsCopied()
    {
        auto g = makeGrid(5, 3);
        g->setCellBackColor(1, 0, QColor(208, 248, 255));
        g->setCellAlignment(1, 1, flexAlignCenterCenter);
        g->setCellPicture(1, 2, Draw::Picture::TickedBox);
        g->setCellBackColor(3, 1, Qt::red);
        g->copyRowFormats(1, 3);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(g->CellBackColor(3, c), g->CellBackColor(1, c));
            QCOMPARE(g->CellAlignment(3, c), g->CellAlignment(1, c));
            QCOMPARE(int(g->CellPicture(3, c)), int(g->CellPicture(1, c)));
        }
        QCOMPARE(g->CellBackColor(3, 1), QColor());
        QCOMPARE(g->CellBackColor(2, 0), QColor());
    }

    // A grid on a hidden page is drawn once its page is shown, with the
    // widths, texts and scroll position set while it was hidden.
    void gridOnAHiddenPageDrawsWhenShown()
    {
        QWidget window;
        window.resize(400, 300);
        auto* page = new QWidget(&window);
        page->resize(400, 300);
        page->hide();
        auto* g = new FlexGrid(page);
        g->setCols(1);
        g->setRows(40);
        g->setColWidth(0, 3000);
        g->resize(242, 122);
        for (int r = 1; r < 40; ++r)
            g->setTextMatrix(r, 0, QStringLiteral("row %1").arg(r));
        g->setTopRow(30);
        window.show();
        page->show();
        QCOMPARE(g->view()->rowAt(0) + g->FixedRows(), 30);
        const QImage img = render(*g);
        QVERIFY(!ink(img, QRect(2, 22, 196, 17)).isEmpty());
    }

    void fixedAlignmentIsForTheFixedRows()
    {
        auto g = makeGrid(2, 1, 1, 0, 1);
        g->setColWidth(0, 3000);
        g->resize(242, 42);
        g->setFixedAlignment(0, flexAlignRightCenter);
        g->setColAlignment(0, flexAlignLeftCenter);
        g->setTextMatrix(0, 0, QStringLiteral("abc"));
        g->setTextMatrix(1, 0, QStringLiteral("abc"));
        QCOMPARE(g->CellAlignment(0, 0), int(flexAlignRightCenter));
        QCOMPARE(g->CellAlignment(1, 0), int(flexAlignLeftCenter));
        QImage img = render(*g);
        QRect header = ink(img, QRect(2, 2, 196, 17));
        QRect data = ink(img, QRect(2, 22, 196, 17));
        QVERIFY(header.left() > 130);
        QVERIFY(data.right() < 70);
    }

    void mergedSpans_data()
    {
        // A grid of 1 fixed row and 3 columns (column 0 fixed when
        // `fixedCol`); rows given as "a|b|c".
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("mergeCols");
        QTest::addColumn<QList<int>>("mergeRows");
        QTest::addColumn<bool>("fixedCol");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QList<int>>("span"); // first row, last row, first col, last col
        const QStringList book = {"序|本|票", "1|B1|001", "2|B1|001", "3|B1|002", "4|B2|002", "5|B2|002"};
        QTest::newRow("never") << 0 << book << QList<int>{1, 2} << QList<int>{} << true << 1 << 1
                               << QList<int>{1, 1, 1, 1};
        QTest::newRow("free run") << 1 << book << QList<int>{1, 2} << QList<int>{} << true << 2 << 1
                                  << QList<int>{1, 3, 1, 1};
        QTest::newRow("free run ignores the left column")
            << 1 << book << QList<int>{1, 2} << QList<int>{} << true << 3 << 2 << QList<int>{3, 5, 2, 2};
        QTest::newRow("restricted by the merged column to the left")
            << 3 << book << QList<int>{1, 2} << QList<int>{} << true << 3 << 2 << QList<int>{3, 3, 2, 2};
        QTest::newRow("restricted run inside the left run")
            << 3 << book << QList<int>{1, 2} << QList<int>{} << true << 5 << 2 << QList<int>{4, 5, 2, 2};
        QTest::newRow("a fixed column does not restrict")
            << 3 << book << QList<int>{1, 2} << QList<int>{} << true << 1 << 1 << QList<int>{1, 3, 1, 1};
        QTest::newRow("column not flagged")
            << 1 << book << QList<int>{2} << QList<int>{} << true << 1 << 1 << QList<int>{1, 1, 1, 1};
        QTest::newRow("empty cells never merge") << 1 << QStringList{"h|h|h", "|x|", "|x|", "|y|"} << QList<int>{0, 1}
                                                 << QList<int>{} << false << 1 << 0 << QList<int>{1, 1, 0, 0};
        QTest::newRow("case and blanks count") << 1 << QStringList{"h|h|h", "a|a|", "A|a |", "a|a|"} << QList<int>{0, 1}
                                               << QList<int>{} << false << 2 << 0 << QList<int>{2, 2, 0, 0};
        QTest::newRow("fixed and scrollable rows stay apart")
            << 1 << QStringList{"x|h|h", "x|a|", "x|b|"} << QList<int>{0} << QList<int>{} << false << 1 << 0
            << QList<int>{1, 2, 0, 0};
        QTest::newRow("header run over two columns") << 1 << QStringList{"金额|金额|日期", "1|2|3"} << QList<int>{}
                                                     << QList<int>{0} << false << 0 << 1 << QList<int>{0, 0, 0, 1};
        QTest::newRow("block of equal runs")
            << 1 << QStringList{"h|h|h", "x|x|y", "x|x|z", "w|x|z"} << QList<int>{0, 1, 2} << QList<int>{1, 2, 3}
            << false << 2 << 1 << QList<int>{1, 2, 0, 1};
        QTest::newRow("vertical run of single cells")
            << 1 << QStringList{"h|h|h", "x|x|y", "x|x|z", "w|x|z"} << QList<int>{0, 1, 2} << QList<int>{1, 2, 3}
            << false << 3 << 2 << QList<int>{2, 3, 2, 2};
        QTest::newRow("restricted rows") << 2 << QStringList{"a|a|b", "c|c|c"} << QList<int>{} << QList<int>{0, 1}
                                         << false << 1 << 1 << QList<int>{1, 1, 0, 1};
    }

    void mergedSpans()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, mergeCols);
        QFETCH(QList<int>, mergeRows);
        QFETCH(bool, fixedCol);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QList<int>, span);
        auto g = makeGrid(int(rows.size()), 3, mode == flexMergeRestrictRows ? 0 : 1, fixedCol ? 1 : 0);
        for (int r = 0; r < rows.size(); ++r) {
            QStringList cells = rows[r].split(u'|');
            for (int c = 0; c < 3; ++c)
                g->setTextMatrix(r, c, cells[c]);
        }
        g->setMergeCells(mode);
        for (int c : mergeCols)
            g->setMergeCol(c, true);
        for (int r : mergeRows)
            g->setMergeRow(r, true);
        FlexGrid::Span s = g->mergedSpan(row, col);
        QCOMPARE((QList<int>{s.firstRow, s.lastRow, s.firstCol, s.lastCol}), span);
        // Every cell of the run tells the same run.
        FlexGrid::Span t = g->mergedSpan(s.lastRow, s.lastCol);
        QCOMPARE((QList<int>{t.firstRow, t.lastRow, t.firstCol, t.lastCol}), span);
        // Drawing copes with the run (no crash, text drawn once at most per cell).
        render(*g);
    }

    void mergedRunsDrawAsOneCell()
    {
        auto g = makeGrid(5, 2, 1, 0, 4);
        g->setMergeCells(flexMergeFree);
        g->setMergeCol(0, true);
        g->setMergeCol(1, true);
        for (int r = 1; r < 5; ++r) {
            g->setTextMatrix(r, 0, QStringLiteral("B1"));
            g->setTextMatrix(r, 1, QString::number(r));
        }
        g->setRow(4);
        g->setCol(1);
        QImage img = render(*g);
        // Between rows 1 and 2 (y = 1 + 20 + 2 * 20 - 1): no rule in the merged
        // column, a rule in the other one.
        int y = 1 + 20 + 20 - 1;
        QCOMPARE(QColor(img.pixel(50, y)), QColor(Qt::white));
        QVERIFY(QColor(img.pixel(150, y)) != QColor(Qt::white));
        // The text is drawn once, centred over the run's four rows.
        QRect box = ink(img, QRect(2, 22, 96, 78));
        QVERIFY(!box.isEmpty());
        QVERIFY(box.height() < 20);
        QVERIFY(qAbs(box.center().y() - (21 + 40)) <= 4);
    }

    // A centred text too long for its cell even at the least size keeps
    // its start (a caption's code) and ends with "…"; a right-aligned
    // figure is drawn whole, smaller.
    void centredTextKeepsItsStart()
    {
        auto g = makeGrid(2, 2);
        g->setColWidth(0, 900);
        const QString caption = QStringLiteral("03 收款收据（华庭物业管理处地下停车场车位临时收费专用联）");
        g->setTextMatrix(0, 0, caption);
        g->setFixedAlignment(0, flexAlignCenterCenter);
        g->setTextMatrix(1, 1, QStringLiteral("3703703670370.20"));
        g->setColAlignment(1, flexAlignRightCenter);
        TextsDrawn device(g->size());
        g->render(&device);
        QStringList cut;
        for (const QString& t : device.texts())
            if (t.endsWith(QStringLiteral("…")))
                cut << t;
        QCOMPARE(cut.size(), 1);
        QVERIFY2(cut[0].startsWith(QStringLiteral("03 收")) && caption.startsWith(cut[0].chopped(1)),
                 qPrintable(cut[0]));
        QVERIFY(device.texts().contains(QStringLiteral("3703703670370.20")));
    }

    void topRowAndRowVisibility_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("top");
        // 20 rows, 1 fixed, 5 scrollable rows in view: top rows 1..15.
        QTest::newRow("first scrollable") << 1 << 1;
        QTest::newRow("into the fixed rows") << 0 << 1;
        QTest::newRow("negative") << -5 << 1;
        QTest::newRow("middle") << 7 << 7;
        QTest::newRow("last row fully in view") << 15 << 15;
        QTest::newRow("past it") << 16 << 15;
        QTest::newRow("past the end") << 99 << 15;
    }

    void topRowAndRowVisibility()
    {
        QFETCH(int, request);
        QFETCH(int, top);
        auto g = makeGrid(20, 2);
        g->setTopRow(request);
        QCOMPARE(g->TopRow(), top);
        QVERIFY(g->RowIsVisible(0));
        QCOMPARE(g->RowIsVisible(top - 1), top - 1 == 0);
        QVERIFY(g->RowIsVisible(top));
        QVERIFY(g->RowIsVisible(top + 4));
        QVERIFY(!g->RowIsVisible(top + 5));
        QVERIFY(!g->RowIsVisible(20));
        // The view draws from the top row, aligned to its top edge.
        render(*g);
        QCOMPARE(g->view()->rowAt(0) + g->FixedRows(), top);
        QCOMPARE(g->view()->rowViewportPosition(top - 1), 0);
    }

    void partlyVisibleRowsAreNotVisible()
    {
        // Five and a half rows of room: the sixth row is cut.
        auto g = makeGrid(20, 2);
        g->resize(g->width(), 20 + 110 + 2);
        QVERIFY(g->RowIsVisible(5));
        QVERIFY(!g->RowIsVisible(6));
        g->setTopRow(99);
        QCOMPARE(g->TopRow(), 15);
        // Taller rows near the end move the last top row.
        g->setRowHeight(19, 900);
        g->setTopRow(99);
        QCOMPARE(g->TopRow(), 17);
        QVERIFY(g->RowIsVisible(19));
        // A grid whose rows all fit does not scroll.
        auto small = makeGrid(4, 2);
        small->setTopRow(3);
        QCOMPARE(small->TopRow(), 1);
    }

    // A press sets the current cell before its release's handlers run; they
    // read the click from input(): the button, the keys held as it came up,
    // the row pressed and the row current before the press, and whether a
    // click follows (not after a double click).
    void clicksSetTheCellBeforeTheClick()
    {
        auto g = makeGrid(20, 3, 1, 1);
        fill(*g);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->setTopRow(6);
        QStringList events;
        QObject::connect(g.get(), &FlexGrid::mouseUp, [&](int b, int, int) {
            const FlexGrid::Input& in = g->input();
            QCOMPARE(in.kind, FlexGrid::Input::Mouse);
            events << QStringLiteral("up%1 %2,%3 press %4 before %5%6%7")
                          .arg(b)
                          .arg(g->Row())
                          .arg(g->Col())
                          .arg(in.pressRow)
                          .arg(in.rowBefore)
                          .arg(in.click ? " click" : "")
                          .arg(in.modifiers & Qt::ShiftModifier ? " shift" : "");
        });
        QObject::connect(g.get(), &FlexGrid::rowActivated,
                         [&](int row) { events << QStringLiteral("dbl %1").arg(row); });

        click(*g, 8, 2);
        QCOMPARE(events, QStringList{"up1 8,2 press 8 before 1 click"});
        QCOMPARE(g->MouseRow(), 8);
        QCOMPARE(g->MouseCol(), 2);
        QCOMPARE(g->input().kind, FlexGrid::Input::None);
        events.clear();

        // A right click leaves the current cell where it is.
        click(*g, 9, 1, Qt::RightButton);
        QCOMPARE(events, QStringList{"up2 8,2 press -1 before -1"});
        QCOMPARE(g->MouseRow(), 9);
        events.clear();

        // Shift extends the selection: the current row stays.
        QTest::mouseClick(g.get(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(*g, 10, 2));
        QCOMPARE(events, QStringList{"up1 8,2 press 10 before 8 click shift"});
        QCOMPARE(g->RowSel(), 10);
        events.clear();

        // A double click as the desktop delivers it: click, double click,
        // release; the second release is no click.
        QTest::mouseClick(g.get(), Qt::LeftButton, {}, cellCentre(*g, 8, 2));
        QTest::mouseDClick(g.get(), Qt::LeftButton, {}, cellCentre(*g, 8, 2));
        QTest::mouseRelease(g.get(), Qt::LeftButton, {}, cellCentre(*g, 8, 2));
        QCOMPARE(events, (QStringList{"up1 8,2 press 8 before 8 click", "dbl 8", "up1 8,2 press 8 before 8"}));
        events.clear();

        // A header cell selects its column; a row header its row.
        QRect header(g->ColPos(2) / 15 + 1, 1, 100, 20);
        QTest::mouseClick(g.get(), Qt::LeftButton, {}, header.center());
        QCOMPARE(g->MouseRow(), 0);
        QCOMPARE(g->Row(), 1);
        QCOMPARE(g->Col(), 2);
        QCOMPARE(g->RowSel(), 19);
        QCOMPARE(g->ColSel(), 2);
        QCOMPARE(events.last(), QStringLiteral("up1 1,2 press 0 before 8 click"));
        QTest::mouseClick(g.get(), Qt::LeftButton, {}, QPoint(50, 1 + 20 + 2 * 20 + 10));
        QCOMPARE(g->Row(), 8);
        QCOMPARE(g->Col(), 1);
        QCOMPARE(g->ColSel(), 2);
    }

    // A click on a row and a key moving the current row both choose it, the
    // click after its mouseUp; a move within the row, a header click and
    // setting Row choose nothing.
    void rowChosenByClickAndKeys()
    {
        auto g = makeGrid(20, 3, 1, 1);
        fill(*g);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->setFocus();
        QStringList events;
        g->setChoosesRows(true);
        QObject::connect(g.get(), &FlexGrid::rowChosen, [&](int row) {
            QCOMPARE(row, g->Row());
            events << QStringLiteral("chosen %1").arg(row);
        });
        QObject::connect(g.get(), &FlexGrid::mouseUp, [&] { events << QStringLiteral("click %1").arg(g->Row()); });
        click(*g, 3, 1);
        QTest::keyClick(g.get(), Qt::Key_Down);
        QTest::keyClick(g.get(), Qt::Key_Right);
        QTest::keyClick(g.get(), Qt::Key_PageDown);
        QTest::keyClick(g.get(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(g.get(), Qt::Key_Up);
        QTest::keyClick(g.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(g.get(), Qt::Key_Down);
        QTest::keyClick(g.get(), Qt::Key_Space);
        QTest::mouseClick(g.get(), Qt::LeftButton, {}, cellCentre(*g, 0, 1));
        g->setRow(4);
        QCOMPARE(events,
                 (QStringList{"click 3", "chosen 3", "chosen 4", "chosen 9", "chosen 1", "chosen 19", "click 1"}));
    }

    // A list whose current row was never chosen (one row, no key can move
    // it): each key chooses it first, once; Enter and Space choose it and
    // then activate the cell (or the row); a fill makes it unchosen again.
    void oneRowListChosenByTheFirstKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QStringList>("events");
        const QStringList chosen{"chosen 1"};
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << chosen;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << chosen;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << chosen;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0 << chosen;
        QTest::newRow("Enter on an active cell")
            << int(Qt::Key_Return) << 0 << QStringList{"chosen 1", "activated 1,1 (current 1,1)"};
        QTest::newRow("Space on an active cell")
            << int(Qt::Key_Space) << 0 << QStringList{"chosen 1", "activated 1,1 (current 1,1)"};
    }
    void oneRowListChosenByTheFirstKey()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QStringList, events);
        auto g = makeGrid(2, 3, 1, 0);
        fill(*g);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->setFocus();
        g->setActiveColumns({1});
        g->setCol(1);
        g->setChoosesRows(true);
        QStringList got;
        QObject::connect(g.get(), &FlexGrid::rowChosen, [&](int row) { got << QStringLiteral("chosen %1").arg(row); });
        QObject::connect(g.get(), &FlexGrid::cellActivated, [&](int row, int col) {
            got << QStringLiteral("activated %1,%2 (current %3,%4)").arg(row).arg(col).arg(g->Row()).arg(g->Col());
        });
        QCOMPARE(g->chosenRow(), -1);
        QTest::keyClick(g.get(), Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(got, events);
        QCOMPARE(g->chosenRow(), 1);
        // Chosen now: a second key chooses nothing more.
        QTest::keyClick(g.get(), Qt::Key_Down);
        QCOMPARE(got, events);
        // A fill: the row is not the one chosen any more.
        g->setRowTexts(1, {{"a", "b", "c"}});
        QCOMPARE(g->chosenRow(), -1);
        QTest::keyClick(g.get(), Qt::Key_Up);
        QCOMPARE(got.size(), events.size() + 1);
    }

    // The cells a screen makes active are activated by a click, Enter and
    // Space, after the row's choice; a key move never activates; a double
    // click and Enter on another cell activate the row; Space on any cell of
    // a tick grid activates the row's tick cell and leaves the current cell
    // where the keys had it.
    void cellsActivatedByClicksAndKeys()
    {
        auto g = makeGrid(6, 4, 1, 1);
        fill(*g);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->setFocus();
        g->setActiveColumns({3});
        g->setChoosesRows(true);
        QStringList got;
        QObject::connect(g.get(), &FlexGrid::rowChosen, [&](int row) { got << QStringLiteral("chosen %1").arg(row); });
        QObject::connect(g.get(), &FlexGrid::cellActivated,
                         [&](int row, int col) { got << QStringLiteral("cell %1,%2").arg(row).arg(col); });
        QObject::connect(g.get(), &FlexGrid::rowActivated, [&](int row) { got << QStringLiteral("row %1").arg(row); });
        click(*g, 2, 3);
        click(*g, 2, 2);
        QTest::keyClick(g.get(), Qt::Key_Down);
        QTest::keyClick(g.get(), Qt::Key_Right);
        QTest::keyClick(g.get(), Qt::Key_Return);
        QTest::keyClick(g.get(), Qt::Key_Space);
        QTest::keyClick(g.get(), Qt::Key_Left);
        QTest::keyClick(g.get(), Qt::Key_Return);
        QTest::keyClick(g.get(), Qt::Key_Space);
        // A double click as the desktop delivers it.
        QTest::mouseClick(g.get(), Qt::LeftButton, {}, cellCentre(*g, 4, 1));
        QTest::mouseDClick(g.get(), Qt::LeftButton, {}, cellCentre(*g, 4, 1));
        QTest::mouseRelease(g.get(), Qt::LeftButton, {}, cellCentre(*g, 4, 1));
        QCOMPARE(got, (QStringList{"chosen 2", "cell 2,3", "chosen 2", "chosen 3", "cell 3,3", "cell 3,3", "row 3",
                                   "chosen 4", "row 4"}));

        got.clear();
        g->setTickColumns({1});
        g->setRow(5);
        g->setCol(2);
        QTest::keyClick(g.get(), Qt::Key_Space);
        QCOMPARE(got, (QStringList{"chosen 5", "cell 5,1"}));
        QCOMPARE(g->Row(), 5);
        QCOMPARE(g->Col(), 2);
        QCOMPARE(g->activeColumns(), (std::vector<int>{3, 1}));
        // Every column active.
        g->setActiveColumns({FlexGrid::EveryColumn});
        QVERIFY(g->isActiveColumn(2) && g->isActiveColumn(0));
        QVERIFY(!g->activateCell(0, 2)); // not a data row
    }

    // In a grid that chooses rows the chosen row is highlighted whole, and
    // stays so as Left and Right move through its cells; a list just filled,
    // or a row only made current, shows none.
    void chosenRowStaysHighlighted()
    {
        auto g = makeGrid(6, 4, 1, 1);
        fill(*g);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->setFocus();
        const QColor highlight = g->palette().color(QPalette::Active, QPalette::Highlight);
        auto lit = [&](int row, int col) {
            const QImage img = render(*g);
            const QRect r = cellRect(*g, row, col);
            return img.pixelColor(r.left() + 3, r.top() + 3) == highlight;
        };
        auto back = [&] {
            g->setRow(2);
            g->setCol(1);
        };
        click(*g, 2, 1);
        QTest::keyClick(g.get(), Qt::Key_Right);
        // Not choosing rows: only the cell moves.
        const bool plainLit = lit(2, 3);
        back();
        // A connection alone changes nothing: the grid is told.
        QObject::connect(g.get(), &FlexGrid::rowChosen, [](int) {});
        QVERIFY(!g->choosesRows());
        g->setChoosesRows(true);
        QVERIFY(g->choosesRows());
        click(*g, 2, 1);
        QTest::keyClick(g.get(), Qt::Key_Right);
        QTest::keyClick(g.get(), Qt::Key_Right);
        QCOMPARE(g->Col(), 3);
        QVERIFY(!plainLit);
        QVERIFY(lit(2, 1));
        // Made current by code: not chosen, not lit. (The current cell,
        // column 1, is drawn as the current one.)
        auto litBeside = [&](int row, int col) {
            g->setCol(1);
            return lit(row, col);
        };
        g->setRow(4);
        QVERIFY(!litBeside(4, 3));
        QVERIFY(!litBeside(2, 3));
        // Filled again: the current cell stays, no row shows chosen.
        click(*g, 2, 1);
        QVERIFY(litBeside(2, 3));
        g->setRowTexts(1, {{"a", "b", "c", "d"}, {"e", "f", "g", "h"}});
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->chosenRow(), -1);
        QVERIFY(!litBeside(2, 3));
        // Kept chosen over a refill, as the kit's rows do.
        g->setChosenRow(2);
        QVERIFY(litBeside(2, 3));
    }

    // A figure written into one cell widens its column as a fill does.
    void figureWrittenAloneWidensItsColumn()
    {
        auto g = makeGrid(4, 3, 1, 0);
        g->setColAlignment(1, flexAlignRightCenter);
        g->setColWidth(1, 300);
        g->setColWidth(2, 300);
        g->setTextMatrix(2, 1, QStringLiteral("123,456,789,012.34"));
        g->setTextMatrix(2, 2, QStringLiteral("一个很长的名字一个很长的名字"));
        QVERIFY(g->ColWidth(1) > 300);
        QCOMPARE(g->ColWidth(2), 300);
        const int wide = g->ColWidth(1);
        g->setTextMatrix(3, 1, QStringLiteral("1.00"));
        QCOMPARE(g->ColWidth(1), wide);
    }

    void keysMoveTheCurrentCell()
    {
        auto g = makeGrid(20, 4, 1, 1);
        g->setColWidth(3, 0); // a hidden key column
        fill(*g);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->setFocus();
        QStringList events;
        QObject::connect(g.get(), &FlexGrid::keyDown, [&](int key) {
            QCOMPARE(g->input().kind, FlexGrid::Input::Key);
            QCOMPARE(g->input().key, key);
            events << QStringLiteral("keydown %1").arg(key);
        });

        QTest::keyClick(g.get(), Qt::Key_Down);
        QCOMPARE(events, QStringList{QStringLiteral("keydown %1").arg(Qt::Key_Down)});
        QCOMPARE(g->Row(), 2);
        events.clear();
        QTest::keyClick(g.get(), Qt::Key_Right);
        QTest::keyClick(g.get(), Qt::Key_Right);
        QCOMPARE(g->Col(), 2); // the hidden column is passed over
        QTest::keyClick(g.get(), Qt::Key_Left);
        QTest::keyClick(g.get(), Qt::Key_Left);
        QCOMPARE(g->Col(), 1); // the fixed column is not entered
        QCOMPARE(g->input().kind, FlexGrid::Input::None);

        // Moving down past the window scrolls the current row into view.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(g.get(), Qt::Key_Down);
        QCOMPARE(g->Row(), 10);
        QVERIFY(g->RowIsVisible(10));
        QCOMPARE(g->TopRow(), 6);
        QTest::keyClick(g.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(g->Row(), 19);
        QCOMPARE(g->Col(), 2);
        QCOMPARE(g->TopRow(), 15);
        // Shift extends the selection from the current cell.
        QTest::keyClick(g.get(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(g->Row(), 19);
        QCOMPARE(g->RowSel(), 18);
    }

    void focusEvents()
    {
        QWidget form;
        auto* g = new FlexGrid(&form);
        auto* other = new QLineEdit(&form);
        other->move(0, 200);
        QStringList events;
        QObject::connect(g, &FlexGrid::gotFocus, [&] { events << "got"; });
        QObject::connect(g, &FlexGrid::lostFocus, [&] { events << "lost"; });
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        g->setFocus();
        other->setFocus();
        QCOMPARE(events, (QStringList{"got", "lost"}));
    }

    void hiddenColumns()
    {
        auto g = makeGrid(3, 4, 1, 1);
        fill(*g);
        g->setColWidth(2, 0);
        QCOMPARE(g->ColWidth(2), 0);
        QCOMPARE(g->ColPos(3), g->ColPos(2));
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        // The column right of the hidden one starts where it would have.
        QTest::mouseClick(g.get(), Qt::LeftButton, {}, QPoint(1 + 200 + 10, 1 + 20 + 10));
        QCOMPARE(g->Col(), 3);
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("1,2"));
        // Shown again at its old place.
        g->setColWidth(2, ColTw);
        QTest::mouseClick(g.get(), Qt::LeftButton, {}, QPoint(1 + 200 + 10, 1 + 20 + 10));
        QCOMPARE(g->Col(), 2);
    }

    void cellGeometryBringsTheCellIntoView()
    {
        auto g = makeGrid(50, 3, 1, 1);
        g->setRow(30);
        g->setCol(2);
        QCOMPARE(g->TopRow(), 1);
        int top = g->CellTop();
        QVERIFY(g->RowIsVisible(30));
        QCOMPARE(g->TopRow(), 26);
        QCOMPARE(top, (1 + 20 + 4 * 20) * 15);
        QCOMPARE(g->CellLeft(), (1 + 200) * 15);
        QCOMPARE(g->CellWidth(), ColTw);
        QCOMPARE(g->CellHeight(), RowTw);
    }

    void tickPicture()
    {
        auto g = makeGrid(3, 2, 1, 0, 2);
        g->setTextMatrix(1, 0, QStringLiteral("√"));
        g->setCellTick(2, 0, true);
        QVERIFY(g->CellTick(2, 0));
        QCOMPARE(g->CellPicture(2, 0), Draw::Picture::Tick);
        QCOMPARE(g->TextMatrix(2, 0), QString());
        g->setRow(1);
        g->setCol(1);
        QImage img = render(*g);
        QVERIFY(!ink(img, QRect(3, 43, 94, 16)).isEmpty());
        g->setCellTick(2, 0, false);
        QVERIFY(ink(render(*g), QRect(3, 43, 94, 16)).isEmpty());
        // Untick leaves another picture alone.
        g->setCellPicture(2, 0, Draw::Picture::Printer);
        g->setCellTick(2, 0, false);
        QCOMPARE(g->CellPicture(2, 0), Draw::Picture::Printer);
    }

    void cellPictures_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("ticked box") << int(Draw::Picture::TickedBox);
        QTest::newRow("empty box") << int(Draw::Picture::EmptyBox);
        QTest::newRow("printer") << int(Draw::Picture::Printer);
        QTest::newRow("attachment") << int(Draw::Picture::Attachment);
    }

    // Each picture is read back as set, drawn centred in its cell beside its
    // text, and gone with Clear or None; cells outside the grid read None.
    void cellPictures()
    {
        QFETCH(int, code);
        const auto picture = Draw::Picture(code);
        auto g = makeGrid(3, 2, 1, 0, 2);
        g->setCellPicture(2, 1, picture);
        QCOMPARE(g->CellPicture(2, 1), picture);
        QCOMPARE(g->CellPicture(2, 0), Draw::Picture::None);
        QCOMPARE(g->CellPicture(9, 9), Draw::Picture::None);
        g->setRow(1);
        g->setCol(0);
        QRect cell = cellRect(*g, 2, 1);
        g->setRow(1);
        QRect box = ink(render(*g), cell.adjusted(1, 1, -2, -2));
        QVERIFY(!box.isEmpty());
        QVERIFY(qAbs(box.center().x() - cell.center().x()) <= 2);
        QVERIFY(qAbs(box.center().y() - cell.center().y()) <= 2);
        g->setCellPicture(2, 1, Draw::Picture::None);
        QCOMPARE(g->CellPicture(2, 1), Draw::Picture::None);
        g->setCellPicture(2, 1, picture);
        g->Clear();
        QCOMPARE(g->CellPicture(2, 1), Draw::Picture::None);
    }

    void formatStrings_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QStringList>("headers"); // row 0 (col part) or col 0 (row part)
        QTest::addColumn<QList<int>>("aligns");   // ColAlignment of each column; 9 unchanged
        // The detail list: nine captions and a trailing "|" for a hidden
        // tenth column.
        QTest::newRow("marks and trailing bar")
            << "^序 |<报销部门        |>报销金额   |>附件|" << 2 << 5
            << QStringList{"序", "报销部门", "报销金额", "附件", ""} << QList<int>{4, 1, 7, 7, 9};
        QTest::newRow("no marks") << "序 |凭证编号|支付部门" << 2 << 3 << QStringList{"序", "凭证编号", "支付部门"}
                                  << QList<int>{9, 9, 9};
        // More rows and columns than the format names stay.
        QTest::newRow("grid larger") << "<A|<B" << 2 << 4 << QStringList{"A", "B", "", ""} << QList<int>{1, 1, 9, 9};
        // After ";" the row captions go into column 0.
        QTest::newRow("row part") << "|甲|乙;|第一行|第二行|第三行" << 4 << 3 << QStringList{"", "甲", "乙"}
                                  << QList<int>{9, 9, 9};
    }

    void formatStrings()
    {
        QFETCH(QString, format);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(QStringList, headers);
        QFETCH(QList<int>, aligns);
        FlexGrid g;
        if (format == QLatin1String("<A|<B"))
            g.setCols(4);
        g.setFormatString(format);
        QCOMPARE(g.FormatString(), format);
        QCOMPARE(g.Rows(), rows);
        QCOMPARE(g.Cols(), cols);
        for (int c = 0; c < cols; ++c) {
            QCOMPARE(g.TextMatrix(0, c), headers.value(c));
            QCOMPARE(g.ColAlignment(c), aligns.value(c));
            if (aligns.value(c) != 9)
                QCOMPARE(g.FixedAlignment(c), aligns.value(c));
        }
        if (format.contains(QLatin1Char(';'))) {
            QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("第一行"));
            QCOMPARE(g.TextMatrix(3, 0), QStringLiteral("第三行"));
        }
    }

    // Widths follow the captions as written, padding blanks included; the
    // widest row caption sets column 0.
    void formatStringWidths()
    {
        FlexGrid g;
        g.setFormatString(QStringLiteral("<序|<摘要                    |>金额"));
        const QFontMetrics fm(g.font());
        auto twips = [&](const QString& t) { return (fm.horizontalAdvance(t) + 8) * 15; };
        QCOMPARE(g.ColWidth(0), twips(QStringLiteral("序")));
        QCOMPARE(g.ColWidth(1), twips(QStringLiteral("摘要                    ")));
        QVERIFY(g.ColWidth(1) > 3 * g.ColWidth(2));
        // The header text fits its column.
        QVERIFY(fm.horizontalAdvance(g.TextMatrix(0, 2)) + 7 <= g.ColWidth(2) / 15);

        g.setFormatString(QStringLiteral(";|短|很长很长的行标题"));
        QCOMPARE(g.ColWidth(0), twips(QStringLiteral("很长很长的行标题")));
        // An empty format changes nothing.
        g.setFormatString(QString());
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("很长很长的行标题"));
    }

    // A list laid out by its format string, with the standard pictures, for
    // looking at (KARSODEL_SCREENSHOTS).
    void formatStringAndPicturesShot()
    {
        FlexGrid g;
        g.setFormatString(QStringLiteral("^序 |<报销部门        |>报销金额     |^选|^打印|^附件"));
        g.setRows(4);
        const Draw::Picture box[] = {Draw::Picture::TickedBox, Draw::Picture::EmptyBox, Draw::Picture::TickedBox};
        for (int r = 1; r <= 3; ++r) {
            g.setTextMatrix(r, 0, QString::number(r));
            g.setTextMatrix(r, 1, QStringLiteral("财务部"));
            g.setTextMatrix(r, 2, QStringLiteral("%1.00").arg(r * 120));
            g.setCellPicture(r, 3, box[r - 1]);
            if (r != 2)
                g.setCellPicture(r, 4, Draw::Picture::Printer);
            if (r == 3)
                g.setCellPicture(r, 5, Draw::Picture::Attachment);
        }
        g.resize(g.ColPos(5) / 15 + g.ColWidth(5) / 15 + 20, 100);
        g.setRow(1);
        g.setCol(1);
        QVERIFY(g.TextMatrix(0, 5) == QStringLiteral("附件"));
        TestSupport::saveShot(&g, QStringLiteral("flexgrid-format-pictures"));
    }

    void coloursAndBold()
    {
        auto g = makeGrid(3, 2);
        g->setCellBackColor(1, 1, QColor(187, 204, 250));
        g->setCellForeColor(1, 1, Qt::red);
        g->setCellFontBold(2, 0, true);
        QCOMPARE(g->CellBackColor(1, 1), QColor(187, 204, 250));
        QCOMPARE(g->CellForeColor(1, 1), QColor(Qt::red));
        QVERIFY(g->CellFontBold(2, 0));
        QVERIFY(!g->CellFontBold(2, 1));
        QVERIFY(!g->CellBackColor(2, 1).isValid());
        g->setRow(2);
        QImage img = render(*g);
        QCOMPARE(QColor(img.pixel(150, 30)), QColor(187, 204, 250));
        g->setCellBackColor(1, 1, QColor());
        QVERIFY(!g->CellBackColor(1, 1).isValid());
    }

    void bulkFill()
    {
        constexpr int N = 100000;
        FlexGrid g;
        g.setCols(12);
        g.setFixedCols(0);
        g.resize(800, 600);
        std::vector<QStringList> rows;
        rows.reserve(N);
        for (int i = 0; i < N; ++i) {
            QStringList row;
            for (int c = 0; c < 12; ++c)
                row << QStringLiteral("R%1C%2").arg(i, 6, 10, QLatin1Char('0')).arg(c);
            rows.push_back(row);
        }
        g.setRowTexts(1, rows);
        QCOMPARE(g.Rows(), N + 1);
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("R000000C0"));
        QCOMPARE(g.TextMatrix(N, 11), QStringLiteral("R099999C11"));
        QCOMPARE(g.TextMatrix(0, 0), QString());
        // 8 bytes of index per cell beside the characters themselves (9.2
        // on average here, 2 bytes each): 26.3 bytes per cell.
        double perCell = double(g.modelBytes()) / (double(N + 1) * 12);
        QVERIFY2(perCell <= 26.5, qPrintable(QString::number(perCell)));

        // Over existing rows: the given columns change, the others stay.
        g.setRowTexts(2, {{QStringLiteral("a"), QStringLiteral("b")}});
        QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("a"));
        QCOMPARE(g.TextMatrix(2, 2), QStringLiteral("R000001C2"));

        g.setTopRow(50000);
        QCOMPARE(g.TopRow(), 50000);
        render(g);
        QCOMPARE(g.view()->rowAt(0) + 1, 50000);
        g.setRows(1);
        QCOMPARE(g.Rows(), 1);
        QCOMPARE(g.TopRow(), 1);
    }

    // A 100,000-row list filled in one pass as a list screen fills it (the
    // grid benchmark's list), and filled again, keeps its cells in the
    // memory measured for it: 18.9 bytes per cell.
    void memoryPerCellOfALongList()
    {
        Db::DbConnection c;
        c.target.kind = Db::Target::SqliteFile;
        c.target.sqlitePath = QStringLiteral(":memory:");
        c.Open();
        LongList::create(c, 100000);
        FlexGrid g;
        g.setCols(LongList::Cols);
        g.setFixedCols(0);
        for (int fill = 0; fill < 2; ++fill) {
            LongList::fill(g, c);
            QCOMPARE(g.Rows(), 100001);
            const double perCell = double(g.modelBytes()) / (double(g.Rows()) * g.Cols());
            QVERIFY2(perCell <= 19.0, qPrintable(QString::number(perCell)));
        }
    }

    // Rows appended as they are read hold the same texts in as little
    // memory as one bulk fill of the same rows.
    void appendRowsInOnePass()
    {
        constexpr int N = 20000;
        auto row = [](int i) {
            QStringList texts;
            for (int c = 0; c < 12; ++c)
                texts << QStringLiteral("R%1C%2").arg(i, 6, 10, QLatin1Char('0')).arg(c);
            return texts;
        };
        FlexGrid bulk, appended;
        for (FlexGrid* g : {&bulk, &appended}) {
            g->setCols(12);
            g->setFixedCols(0);
            g->setRows(1);
            g->setRowHeight(0, 400);
        }
        std::vector<QStringList> rows;
        for (int i = 0; i < N; ++i)
            rows.push_back(row(i));
        bulk.setRowTexts(1, rows);
        int next = 0;
        appended.appendRows([&](QStringList& texts) {
            if (next == N)
                return false;
            texts = row(next++);
            return true;
        });
        QCOMPARE(appended.Rows(), N + 1);
        for (int r : {1, 2, N / 2, N})
            for (int c : {0, 5, 11})
                QCOMPARE(appended.TextMatrix(r, c), bulk.TextMatrix(r, c));
        QCOMPARE(appended.RowHeight(0), 400);
        QVERIFY2(appended.modelBytes() <= bulk.modelBytes() * 9 / 8,
                 qPrintable(QStringLiteral("%1 > %2").arg(appended.modelBytes()).arg(bulk.modelBytes())));

        // Texts past the last column are dropped; a short row leaves the
        // rest of its cells empty.
        int calls = 0;
        appended.appendRows([&](QStringList& texts) {
            if (calls++ == 2)
                return false;
            texts = calls == 1 ? QStringList(13, QStringLiteral("x")) : QStringList{QStringLiteral("y")};
            return true;
        });
        QCOMPARE(appended.Rows(), N + 3);
        QCOMPARE(appended.TextMatrix(N + 1, 11), QStringLiteral("x"));
        QCOMPARE(appended.TextMatrix(N + 2, 0), QStringLiteral("y"));
        QCOMPARE(appended.TextMatrix(N + 2, 1), QString());
        render(appended);
    }

    // A fill that widens the columns draws the list once: what the views
    // would do after the new rows and widths is done before the drawing,
    // not after it, which drew every cell again.
    void aFillDrawsTheListOnce()
    {
        auto g = makeGrid(1, 3);
        g->setColWidth(2, 300);
        const auto list = [&g](int rows) {
            FlexGrid::RedrawOff off(g.get());
            g->setRows(1);
            int next = 0;
            g->writeRows([&](TextRow& row) {
                if (next++ == rows)
                    return false;
                row.add(QString::number(next));
                row.add(u"华庭物业");
                row.add(QString(next % 12 + 1, QLatin1Char('9')) + QStringLiteral(".00"));
                return true;
            });
            g->setColWidth(2, std::max(g->ColWidth(2), rows * 60));
        };
        list(3);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        QCoreApplication::processEvents();
        TestSupport::PaintCount paints(g->view());
        list(40);
        TestSupport::PaintCount::settle();
        QCOMPARE(paints.count(), 1);
    }

    // A screen reader reads the grid as a table: its data cells with their
    // texts, the fixed row and column as headers, and the current cell,
    // which follows the keys; a smaller fill gives a smaller table.
    void aScreenReaderReadsTheGridAsATable()
    {
        auto g = makeGrid(4, 3, 1, 1);
        fill(*g);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->setFocus();
        g->setRow(2);
        g->setCol(1);

        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(g.get());
        QVERIFY(grid);
        QCOMPARE(grid->role(), QAccessible::Table);
        QAccessibleTableInterface* table = grid->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 2);
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                texts << table->cellAt(r, c)->text(QAccessible::Name);
        QCOMPARE(texts, QStringList({"1,1", "1,2", "2,1", "2,2", "3,1", "3,2"}));
        QCOMPARE(table->columnDescription(1), QStringLiteral("0,2"));
        QCOMPARE(table->rowDescription(2), QStringLiteral("3,0"));

        // The current cell, with its place and headers.
        QAccessibleInterface* current = grid->focusChild();
        QVERIFY(current);
        QCOMPARE(current->text(QAccessible::Name), QStringLiteral("2,1"));
        QVERIFY(current->state().focused);
        QAccessibleTableCellInterface* cell = current->tableCellInterface();
        QVERIFY(cell);
        QCOMPARE(cell->rowIndex(), 1);
        QCOMPARE(cell->columnIndex(), 0);
        QCOMPARE(cell->columnHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("0,1"));
        QCOMPARE(cell->columnHeaderCells().value(0)->role(), QAccessible::ColumnHeader);
        QCOMPARE(cell->rowHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("2,0"));
        // Every cell is a child, row by row, and is found at its place.
        QCOMPARE(grid->childCount(), 12);
        QCOMPARE(grid->child(grid->indexOfChild(current)), current);
        QCOMPARE(grid->childAt(current->rect().center().x(), current->rect().center().y()), current);

        QTest::keyClick(g.get(), Qt::Key_Down);
        QCOMPARE(grid->focusChild()->text(QAccessible::Name), QStringLiteral("3,1"));
        QVERIFY(!current->state().focused);

        g->setRows(3);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("2,2"));
        QVERIFY(!table->cellAt(2, 0));
    }

    void addItemStaysLinear()
    {
        // Filling row by row, as many screens do, must not slow down with
        // the row count.
        FlexGrid g;
        g.setCols(6);
        g.resize(600, 400);
        g.setRows(1);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 5000; ++i)
            g.AddItem(QStringLiteral("%1\ta\tb\tc\td\te").arg(i));
        qint64 first = t.restart();
        for (int i = 0; i < 5000; ++i)
            g.AddItem(QStringLiteral("%1\ta\tb\tc\td\te").arg(i));
        qint64 second = t.elapsed();
        QCOMPARE(g.Rows(), 10001);
        QVERIFY2(second < first * 3 + 50, qPrintable(QStringLiteral("%1 ms then %2 ms").arg(first).arg(second)));
    }
};

QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
