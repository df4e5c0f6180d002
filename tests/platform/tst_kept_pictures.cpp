// Grid cells, list items and tree nodes kept as pictures: after any change
// of what a cell, an item or a node shows, the window looks exactly as it
// does drawn anew, never as a picture kept from before.

#include "../support/LongValues.h"
#include "platform/Forms.h"
#include "platform/FormsControls.h"
#include "platform/TreeView.h"
#include "platform/grid/FlexGrid.h"

#include "platform/KeptPictures.h"
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace {

QImage grabbed(QWidget& w)
{
    // Both grabs are converted to one pixel format, so the equality checks in checkChange compare
    // pixels of like images.
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Grabs `w` before and after `change`, the second time with the pictures of
// the first kept, and once more with none kept: the last two are the same,
// and differ from the first.
void checkChange(QWidget& w, const std::function<void()>& change)
{
    // Starting with nothing kept makes the first grab a fresh drawing whose pictures the grab
    // after the change may reuse.
    Platform::dropKeptPictures();
    const QImage before = grabbed(w);
    change();
    // Lets the events the change posts run, such as relayout and repaint requests, so the next
    // grab shows the widget as it settles.
    QCoreApplication::processEvents();
    const QImage kept = grabbed(w);
    // With every picture dropped, the third grab paints each cell from scratch and is the
    // reference the kept grab must equal.
    Platform::dropKeptPictures();
    const QImage drawn = grabbed(w);
    QVERIFY2(kept != before, "the change shows");
    QVERIFY2(kept == drawn, "a kept picture stood for the changed look");
}

// Each of these pairs gives a change a name, which is passed to QFAIL so that a failure says which
// change a kept picture hid.
struct GridChange {
    const char* name;
    std::function<void(FlexGrid&)> apply;
};

struct ListChange {
    const char* name;
    std::function<void(QListWidget&)> apply;
};

struct TreeChange {
    const char* name;
    std::function<void(QTreeWidget&)> apply;
};

} // namespace

class TestKeptPictures : public QObject {
    Q_OBJECT

private slots:
    void gridCellsFollowTheirLook()
    {
        namespace L = TestSupport::LongValues;
        // Each entry changes one aspect of the look, and a new grid is built for each one, so no
        // change inherits another's state.
        const GridChange changes[] = {
            {"a number for another of its length", [](FlexGrid& g) { g.setTextMatrix(2, 1, L::BillNumber); }},
            {"a text colour", [](FlexGrid& g) { g.setCellForeColor(2, 1, Qt::red); }},
            {"a background", [](FlexGrid& g) { g.setCellBackColor(3, 2, Qt::yellow); }},
            {"bold", [](FlexGrid& g) { g.setCellFontBold(1, 2, true); }},
            {"the grid's font",
             [](FlexGrid& g) {
                 QFont f = g.font();
                 // Two points larger, so the glyph metrics and the drawn text differ from what was
                 // kept.
                 f.setPointSizeF(f.pointSizeF() + 2);
                 g.setGridFont(f);
             }},
            {"a column narrowed", [](FlexGrid& g) { g.setColWidth(2, 1500); }},
            {"centred", [](FlexGrid& g) { g.setColAlignment(0, flexAlignCenterCenter); }},
            {"another row chosen",
             [](FlexGrid& g) {
                 // Moves the current row to 3 and stretches the selection from column 0 to the
                 // last column; under row selection, this redraws row 3's cells as selected.
                 g.setRow(3);
                 g.setCol(0);
                 g.setColSel(g.Cols() - 1);
             }},
            {"the fixed row's colour", [](FlexGrid& g) { g.setBackColorFixed(Qt::cyan); }},
        };
        for (const GridChange& c : changes) {
            FlexGrid grid;
            grid.resize(560, 180);
            grid.setCols(4);
            grid.setRows(6);
            grid.setFixedCols(0);
            grid.setSelectionMode(flexSelectionByRow);
            // Columns 0 to 2 get fixed widths, and the "a column narrowed" change later halves
            // column 2 from 3000 to 1500.
            grid.setColWidth(0, 1200);
            grid.setColWidth(1, 2200);
            grid.setColWidth(2, 3000);
            // Row 0 holds the headers and rows 1 to 5 hold data, which fills all 6 by 4 cells.
            const QStringList header = {QStringLiteral("序"), QStringLiteral("编号"), QStringLiteral("部门"),
                                        QStringLiteral("金额")};
            for (int col = 0; col < 4; ++col)
                grid.setTextMatrix(0, col, header[col]);
            for (int row = 1; row < 6; ++row) {
                grid.setTextMatrix(row, 0, QString::number(row));
                // Every data row shows the same number in column 1, so identical cells could share
                // a kept picture; the first change alters only row 2's value.
                grid.setTextMatrix(row, 1, QStringLiteral("12345678901234567891"));
                grid.setTextMatrix(row, 2, L::department());
                grid.setTextMatrix(row, 3, L::Amount);
            }
            // The grid is shown and its events are run before checkChange, so the first grab finds
            // a painted widget.
            grid.show();
            QCoreApplication::processEvents();
            checkChange(grid, [&] { c.apply(grid); });
            // A failed QVERIFY2 inside checkChange returns only from checkChange, so the loop
            // checks for the failure itself and stops with the change's name.
            if (QTest::currentTestFailed())
                QFAIL(c.name);
        }
    }

    void listItemsFollowTheirLook()
    {
        // item(1) is the second item; the first change gives it a text of the same length that
        // differs in a single digit.
        const ListChange changes[] = {
            {"a digit of one item", [](QListWidget& l) { l.item(1)->setText(QStringLiteral("LY0002 [2026/01/08]")); }},
            {"an item chosen", [](QListWidget& l) { l.setCurrentRow(2); }},
            {"the list's font",
             [](QListWidget& l) {
                 QFont f = l.font();
                 f.setPointSizeF(f.pointSizeF() + 2);
                 l.setFont(f);
             }},
            {"the list disabled", [](QListWidget& l) { l.setEnabled(false); }},
            {"the list narrowed", [](QListWidget& l) { l.resize(90, l.height()); }},
        };
        for (const ListChange& c : changes) {
            QWidget window;
            window.resize(300, 200);
            // Only the list is grabbed, but it lives inside a window so that it can be shown and
            // resized as a child.
            QListWidget* list = Forms::listBox(&window, QStringLiteral("List1"), {0, 0, 3000, 2700});
            for (int i = 1; i <= 8; ++i)
                list->addItem(QStringLiteral("LY000%1 [2026/01/0%1]").arg(i));
            window.show();
            QCoreApplication::processEvents();
            checkChange(*list, [&] { c.apply(*list); });
            if (QTest::currentTestFailed())
                QFAIL(c.name);
        }
    }

    void treeNodesFollowTheirLook()
    {
        const TreeChange changes[] = {
            {"a node's name", [](QTreeWidget& t) { t.topLevelItem(1)->setText(0, QStringLiteral("D02 翠湖管理处")); }},
            {"a node's picture",
             [](QTreeWidget& t) { t.topLevelItem(1)->setIcon(0, Forms::stylePicture(QStyle::SP_FileIcon)); }},
            {"a node chosen", [](QTreeWidget& t) { t.setCurrentItem(t.topLevelItem(2)); }},
            {"a node opened", [](QTreeWidget& t) { t.expandItem(t.topLevelItem(0)); }},
            {"the tree's font",
             [](QTreeWidget& t) {
                 QFont f = t.font();
                 f.setPointSizeF(f.pointSizeF() + 2);
                 t.setFont(f);
             }},
            {"the tree disabled", [](QTreeWidget& t) { t.setEnabled(false); }},
        };
        for (const TreeChange& c : changes) {
            QWidget window;
            window.resize(300, 200);
            Forms::TreeView* tree = Forms::treeView(&window, QStringLiteral("TreeView1"), {0, 0, 3000, 2700});
            // Each of the six top-level nodes has one child; for example, node 3 is given "3" and
            // its child "300". The "a node opened" change expands node 0 to show its child.
            for (int i = 1; i <= 6; ++i) {
                QTreeWidgetItem* node = Forms::treeNode(QStringLiteral("D0%1 华庭管理处").arg(i), Qt::UserRole,
                                                        QString::number(i), Forms::folderIcon());
                node->addChild(Forms::treeNode(QStringLiteral("D0%101 客服部").arg(i), Qt::UserRole,
                                               QString::number(i * 100), Forms::leafIcon()));
                tree->addTopLevelItem(node);
            }
            window.show();
            QCoreApplication::processEvents();
            checkChange(*tree, [&] { c.apply(*tree); });
            if (QTest::currentTestFailed())
                QFAIL(c.name);
        }
    }

    // The pictures kept stay within two generations of 8 MB however many
    // cells a session shows, and one shown throughout stays kept.
    void keptPicturesStayBounded()
    {
        // Starting empty means the byte count and the draw counter measure only this test.
        Platform::dropKeptPictures();
        QImage target(100, 100, QImage::Format_RGB32);
        QPainter p(&target);
        int drawn = 0;
        // Each call paints a 100 by 100 square under the key "bounded:i". The callback runs only
        // when no picture is kept for that key, and it counts each run in drawn. Filling with
        // colour i makes the pictures differ.
        const auto show = [&](int i) {
            Platform::paintKept(&p, QRect(0, 0, 100, 100), QStringLiteral("bounded:%1").arg(i),
                                [&](QPainter& to, const QRect& at) {
                                    ++drawn;
                                    to.fillRect(at, QColor::fromRgb(QRgb(i)));
                                });
        };
        // Interleaving show(0) keeps key 0 in use throughout. Keys 1 to 1000 are drawn once each
        // and key 0 only the first time, which gives 1001 draws.
        for (int i = 1; i <= 1000; ++i) {
            show(i);
            show(0);
        }
        QCOMPARE(drawn, 1001);
        // 8 << 20 is 8,388,608 bytes. A thousand distinct pictures fill at least one generation,
        // yet the kept bytes never pass two.
        QVERIFY(Platform::keptPictureBytes() >= 8 << 20);
        QVERIFY(Platform::keptPictureBytes() <= 2 * (8 << 20));
        // Key 0, in constant use, and key 1000, the newest, are still kept and draw nothing; key
        // 1, shown first, has been dropped and draws once.
        drawn = 0;
        show(0);
        show(1000);
        QCOMPARE(drawn, 0);
        show(1);
        QCOMPARE(drawn, 1);
    }
};

QTEST_MAIN(TestKeptPictures)
#include "tst_kept_pictures.moc"
