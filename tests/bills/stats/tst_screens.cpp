// The four statistics screens driven as a user does through their menu
// commands, over the demo data. With KARSODEL_SCREENSHOTS naming a folder,
// each screen is saved there after a count or lookup.

#include "GridRows.h"
#include "LongValues.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "bills/stats/BillStats.h"
#include "bills/stats/HeldBooksScreen.h"
#include "bills/stats/IssueSummaryScreen.h"
#include "bills/stats/StatsCommon.h"
#include "bills/stats/StockStatsScreen.h"
#include "bills/stats/UsageScreen.h"
#include "platform/App.h"
#include "platform/CheckTree.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "reports/ExportScreen.h"
#include "shell/Commands.h"
#include "shell/Connection.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"
#include "shell/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace TestSupport;

namespace {

// Drives the four statistics screens through their menu commands, checking grid rows and column
// widths, prompts, the export screen and the window each screen sits in. open sets the login user,
// department and post before running the command, then returns the screen it loaded. The
// held-books screen opens modally, so its checks run in QTimer::singleShot(0) callbacks that fire
// inside the modal loop runCommand starts. These copy results into locals compared after
// runCommand returns, and close the screen so that return happens. widths lists a grid's column
// widths; userTick and clickBox tick tree nodes and boxes as a user would.
QList<int> widths(FlexGrid* g)
{
    QList<int> w;
    for (int c = 0; c < g->Cols(); ++c)
        w << g->ColWidth(c);
    return w;
}

// A tick given by the user (the tree raises its notice).
void userTick(CheckTree* tree, const QString& key, bool on)
{
    // Nodes are matched on the key kept under Qt::UserRole; only the first match is ticked, and no
    // match fails the test.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key) {
            (*it)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
            return;
        }
    QFAIL(qPrintable("no node " + key));
}

void clickBox(QCheckBox* box)
{
    // A real mouse press near the left edge, halfway down, goes through the box's own event
    // handling, as a user's click does.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

class TestStatsScreens : public ScreenTestCase {
    Q_OBJECT

public:
    TestStatsScreens() : ScreenTestCase(BillStats::registerCommands) {}

private:
    // The names are set before the command so the screen finds them as it loads; the stock screen
    // shows the user in panel 2 and the post in panel 6.
    template <class T> T* open(const QString& command)
    {
        Module1::LoginUserName = QStringLiteral("郑凯");
        Module1::LoginDeptName = QStringLiteral("财务部");
        Module1::LoginPostName = QStringLiteral("票据管理员");
        Shell::runCommand(command);
        return Screens::existing<T>();
    }

private slots:
    // ---- Stock by state and type ----

    void stockCount()
    {
        auto* s = open<frm票据库存情况统计>(QStringLiteral("票据库存情况统计"));
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->StatusBar1->panelText(2), QStringLiteral("郑凯"));
        QCOMPARE(s->StatusBar1->panelText(6), QStringLiteral("票据管理员"));
        // With 0 as the last argument, gridRows includes the header row; without it, only the rows
        // below. Before a count, the header row is all there is.
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0),
                 QStringList({"序|票据状态|01 增值税普通发票|02 增值税专用发票|03 收款收据|"
                              "04 停车费定额发票|05 代收水电费收据"}));
        // Export before a count: the header row alone, modeless.
        s->Command6->click();
        auto* x = Screens::existing<frmToExcel>();
        QVERIFY(x && x->isVisible() && !x->isModal());
        // Both name boxes of the export screen take the report's title.
        QCOMPARE(x->Text1[1]->text(), QStringLiteral("票据库存情况表"));
        QCOMPARE(x->Text1[2]->text(), QStringLiteral("票据库存情况表"));
        QCOMPARE(x->Grid->Rows(), 1);
        Screens::unload(x);

        // Each column of 合计 adds up the three states; for type 03 that is 3 + 3 + 1 = 7. A second
        // press of Command4 gives the same four rows, so a count replaces the rows instead of
        // adding to them.
        const QStringList counted{"1|在库|1|1|3|2|2", "2|领用|1|1|3|2|3", "3|核销|0|0|1|1|0", "|合计|2|2|7|5|5"};
        s->Command4->click();
        QCOMPARE(gridRows(s->MSFlexGrid1), counted);
        s->Command4->click();
        QCOMPARE(gridRows(s->MSFlexGrid1), counted);
        saveShot(s, "frm票据库存情况统计");
    }

    void stockStretch()
    {
        auto* s = open<frm票据库存情况统计>(QStringLiteral("票据库存情况统计"));
        FlexGrid* g = s->MSFlexGrid1;
        // Narrower than the columns: nothing changes.
        const QList<int> before = widths(g);
        // At 50 px the grid is narrower than its columns, and 调整列宽 over columns 1 to the last with
        // 40 leaves every width as it was.
        g->resize(50, g->height());
        Connection::调整列宽(*g, 1, g->Cols() - 1, 40);
        QCOMPARE(widths(g), before);
        // The window's resize rule stretches every column but 序.
        for (int c = 0; c < g->Cols(); ++c)
            g->setColWidth(c, 300);
        s->Form_Resize();
        const int gridWidth = Platform::toTwips(g->width());
        // The grid has room beyond 300 twips per column, so the share below widens the columns.
        QVERIFY(gridWidth > 300 * g->Cols());
        // Worked: with the grid 3000 twips wide and 7 columns, each of columns 1 to 6 becomes
        // (3000 - 300) / 6 - 40 = 410, within 1 twip of rounding.
        const double each = double(gridWidth - 300) / (g->Cols() - 1) - 40;
        QCOMPARE(g->ColWidth(0), 300);
        for (int c = 1; c < g->Cols(); ++c)
            QVERIFY2(std::abs(g->ColWidth(c) - each) <= 1, qPrintable(QString::number(c)));
    }

    // A bill type of 27 characters: its column keeps its whole caption in
    // the grid's font, the other type columns share what it leaves, and a
    // window too narrow for the captions leaves them whole to scroll to.
    void stockLongType()
    {
        f->exec(QStringLiteral("UPDATE 票据类型 SET 票据类型 = '%1' WHERE 票据类型代号 = '03';")
                    .arg(LongValues::billType()));
        auto* s = open<frm票据库存情况统计>(QStringLiteral("票据库存情况统计"));
        FlexGrid* g = s->MSFlexGrid1;
        QCOMPARE(g->TextMatrix(0, 4), QStringLiteral("03 ") + LongValues::billType());
        // The caption's need is its text advance in the grid's font plus 8 px, in twips.
        const int caption = Platform::toTwips(QFontMetrics(g->font()).horizontalAdvance(g->TextMatrix(0, 4)) + 8);
        s->Command4->click();
        QStringList faults = screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QVERIFY(g->ColWidth(4) >= caption);
        // Column 4 gets its caption's width and is wider than the other type columns, which share
        // what is left equally, as 3 and 5 show.
        QVERIFY(g->ColWidth(4) > g->ColWidth(3));
        QCOMPARE(g->ColWidth(3), g->ColWidth(5));
        saveShot(s, "frm票据库存情况统计-长类型");

        // The frame is the screen itself when it is a top-level window, and otherwise its parent,
        // such as a sub-window.
        QWidget* frame = s->window() == s ? s : s->parentWidget();
        frame->showNormal();
        // 4000 twips is too narrow for the long caption, yet after Form_Resize column 4 still
        // keeps its caption's width, so the grid scrolls instead.
        frame->resize(Platform::toPixels(4000), frame->height());
        QApplication::processEvents();
        s->Form_Resize();
        QVERIFY(Platform::toTwips(g->width()) < caption);
        QVERIFY(g->ColWidth(4) >= caption);
        // The status bar's panels are not this list's to keep whole.
        faults = screenFaults(s).filter(QStringLiteral("MSFlexGrid1"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void stockWithoutTypes()
    {
        f->exec("DELETE FROM 票据类型;");
        auto* s = open<frm票据库存情况统计>(QStringLiteral("票据库存情况统计"));
        s->Command4->click();
        // With no type at all, the count keeps only 序 and 票据状态 with the state and total rows, and
        // raises no prompt.
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0), QStringList({"序|票据状态", "1|在库", "2|领用", "3|核销", "|合计"}));
        QVERIFY(Dialogs::shownPrompts().isEmpty());
    }

    void stockCountError()
    {
        auto* s = open<frm票据库存情况统计>(QStringLiteral("票据库存情况统计"));
        s->Command4->click();
        const QStringList counted = gridRows(s->MSFlexGrid1, {}, 0);
        // Dropping the table makes the second count fail: one prompt titled with the program's
        // base name and naming the table, while the grid keeps the first count.
        f->exec("DROP TABLE 票据入库单;");
        s->Command4->click();
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QCOMPARE(Dialogs::shown()[0].title, Platform::exeBaseName());
        QVERIFY(Dialogs::shown()[0].prompt.contains(QStringLiteral("票据入库单")));
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0), counted);
        // The screen stays usable.
        s->Command3->click();
        // Command3 closes the screen, which is then no longer loaded.
        QVERIFY(!Screens::existing<frm票据库存情况统计>());
    }

    // ---- Department issue summary ----

    void summaryTrees()
    {
        // An ended parent hides its branch; two latest parent rows give one
        // node.
        f->exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D0501', '南湾客服', 13);"
                "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D0501', 'D05', '2012-01-01'),"
                " ('D0202', 'D01', '2011-06-01');");
        // D0501 hangs under D05, whose branch is hidden. D0202 gets a second, older parent row
        // under D01 and still appears once, under D02.
        auto* s = open<frm部门票据领用汇总>(QStringLiteral("部门票据领用汇总"));
        QVERIFY(s && s->isVisible());
        QVERIFY(Dialogs::shownPrompts().isEmpty());
        // Department keys carry a $ prefix and come in tree order; the root D01 is selected and
        // open, and its children stay closed.
        QCOMPARE(s->TreeView1->keys(), QStringList({"$D01", "$D0101", "$D010101", "$D010102", "$D0102", "$D02",
                                                    "$D0201", "$D0202", "$D03", "$D0301", "$D04"}));
        QCOMPARE(s->TreeView1->selectedKey(), QStringLiteral("$D01"));
        QVERIFY(s->TreeView1->Expanded("$D01"));
        QVERIFY(!s->TreeView1->Expanded("$D0101"));
        // Type nodes are keyed P plus the code and show the code and the name.
        QCOMPARE(s->TreeView2->keys(), QStringList({"P01", "P02", "P03", "P04", "P05"}));
        QCOMPARE(s->TreeView2->nodeText("P03"), QStringLiteral("03 收款收据"));
        QVERIFY(s->TreeView1->checkedKeys().isEmpty());
        // Before a count, the grid has 序, 部门名称 and an empty third column of width 0.
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0), QStringList({"序|部门名称|"}));
        QCOMPARE(s->MSFlexGrid1->ColWidth(2), 0);

        // A tick passes down the whole branch, an untick too.
        userTick(s->TreeView1, "$D01", true);
        // Ticking D01 ticks all eleven nodes; unticking D0101 takes off D0101, D010101 and D010102
        // and leaves D01 ticked, eight in all.
        QCOMPARE(s->TreeView1->checkedKeys().size(), 11);
        userTick(s->TreeView1, "$D0101", false);
        QCOMPARE(s->TreeView1->checkedKeys(),
                 QStringList({"$D01", "$D0102", "$D02", "$D0201", "$D0202", "$D03", "$D0301", "$D04"}));
        // The tick-all boxes.
        clickBox(s->Check2);
        // The first Check2 click ticks the five types, and the second unticks them.
        QCOMPARE(s->TreeView2->checkedKeys().size(), 5);
        clickBox(s->Check2);
        QVERIFY(s->TreeView2->checkedKeys().isEmpty());
    }

    void summaryCount()
    {
        auto* s = open<frm部门票据领用汇总>(QStringLiteral("部门票据领用汇总"));
        // No department, then no type: the grid stays as it was.
        s->Command4->click();
        // Command4 with nothing ticked asks for departments. Check1 then ticks them all, and with
        // no type ticked the next count asks for types.
        clickBox(s->Check1);
        s->Command4->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"请选择要统计的部门！", "请选择票据类型！"}));
        // The second prompt is an information box titled 系统提示; the grid and progress panel 7 are
        // untouched.
        QCOMPARE(Dialogs::shown()[1].title, QStringLiteral("系统提示"));
        QCOMPARE(Dialogs::shown()[1].buttons, vbInformation);
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0), QStringList({"序|部门名称|"}));
        QCOMPARE(s->StatusBar1->panelText(7), QString());

        clickBox(s->Check2);
        // Worked: - marks a department with nothing open in any ticked type. The 合计 row adds each
        // column; for type 05 that is 1 + 2 = 3.
        const QStringList counted{
            "序|部门名称|01 增值税普通发票|02 增值税专用发票|03 收款收据|04 停车费定额发票|05 代收水电费收据",
            "1|公司总部|-|-|-|-|-",
            "2|财务部|-|-|-|-|-",
            "3|出纳组|0|0|1|0|0",
            "4|会计组|-|-|-|-|-",
            "5|综合办公室|0|0|0|1|0",
            "6|华庭物业管理处|1|0|0|1|0",
            "7|华庭客服中心|0|1|0|0|1",
            "8|华庭工程部|-|-|-|-|-",
            "9|翠湖物业管理处|0|0|1|0|2",
            "10|翠湖收费中心|0|0|1|0|0",
            "11|东城物业管理处|-|-|-|-|-",
            "|合计：|1|1|3|2|3"};
        s->Command4->click();
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0), counted);
        // Panel 7 ends with a blank after the completion text; counting again gives the same rows.
        QCOMPARE(s->StatusBar1->panelText(7), QStringLiteral("统计完成！ "));
        s->Command4->click();
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0), counted);
        // Whole department names.
        QVERIFY(s->MSFlexGrid1->ColWidth(1) >=
                Platform::toTwips(QFontMetrics(s->MSFlexGrid1->gridFont()).horizontalAdvance("翠湖物业管理处")));
        saveShot(s, "frm部门票据领用汇总");

        // Columns follow the type tree, rows the department tree, whatever
        // the order of the ticks.
        clickBox(s->Check1);
        // Clicking Check1 and Check2 again unticks everything, so only the ticks below count.
        clickBox(s->Check2);
        userTick(s->TreeView2, "P05", true);
        userTick(s->TreeView2, "P01", true);
        userTick(s->TreeView1, "$D0301", true);
        userTick(s->TreeView1, "$D03", true);
        // The ticks came in reverse tree order, yet the columns read 01 then 05 and the rows D03
        // then D0301.
        s->Command4->click();
        QCOMPARE(gridRows(s->MSFlexGrid1, {}, 0),
                 QStringList({"序|部门名称|01 增值税普通发票|05 代收水电费收据", "1|翠湖物业管理处|0|2",
                              "2|翠湖收费中心|0|0", "|合计：|0|2"}));
        // The type columns take the room left, less 200 twips each.
        FlexGrid* g = s->MSFlexGrid1;
        // Worked: with two type columns and a grid 6000 twips wide, the column widths add up to
        // 6000 - 200 × 2 = 5600, within 2 twips.
        int sum = 0;
        for (int w : widths(g))
            sum += w;
        QVERIFY(Platform::toTwips(g->width()) > sum);
        QVERIFY(std::abs(sum - (Platform::toTwips(g->width()) - 200 * 2)) <= 2);
        QCOMPARE(g->ColWidth(2), g->ColWidth(3));
        // A type check stops the count and empties the progress panel.
        clickBox(s->Check2);
        clickBox(s->Check2);
        // After the two clicks every type is ticked again, and the count lists D03, D0301 and the
        // total row.
        s->Command4->click();
        QCOMPARE(s->StatusBar1->panelText(7), QString());
        QCOMPARE(gridRows(s->MSFlexGrid1).size(), 3);
    }

    // A bill type of 27 characters among the type columns shared out: its
    // caption shows whole at the size of the captions beside it (its column
    // as wide as it needs); every count and name shows as it must.
    void summaryLongType()
    {
        f->exec(QStringLiteral("UPDATE 票据类型 SET 票据类型 = '%1' WHERE 票据类型代号 = '03';")
                    .arg(LongValues::billType()));
        auto* s = open<frm部门票据领用汇总>(QStringLiteral("部门票据领用汇总"));
        clickBox(s->Check1);
        clickBox(s->Check2);
        s->Command4->click();
        QCOMPARE(s->MSFlexGrid1->TextMatrix(0, 4), QStringLiteral("03 ") + LongValues::billType());
        // Every type caption from column 2 on keeps the point size of 部门名称's caption, so the long
        // caption is not shrunk to fit.
        for (int c = 2; c < s->MSFlexGrid1->Cols(); ++c)
            QCOMPARE(s->MSFlexGrid1->cellTextPlace(0, c).font.pointSizeF(),
                     s->MSFlexGrid1->cellTextPlace(0, 1).font.pointSizeF());
        const QStringList faults = screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(s, "frm部门票据领用汇总-长类型");
    }

    void summaryLoadError()
    {
        // Without the type table the screen still opens, with one prompt titled 提示 carrying an
        // error description, all eleven departments and an empty type tree.
        f->exec("DROP TABLE 票据类型;");
        auto* s = open<frm部门票据领用汇总>(QStringLiteral("部门票据领用汇总"));
        QVERIFY(s);
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QCOMPARE(Dialogs::shown()[0].title, QStringLiteral("提示"));
        QVERIFY(Dialogs::shown()[0].prompt.contains(QStringLiteral("错误描述：")));
        QCOMPARE(s->TreeView1->keys().size(), 11);
        QVERIFY(s->TreeView2->keys().isEmpty());
    }

    // ---- Books a department holds ----

    void heldBooks()
    {
        QStringList departments, listed, shownAfterOther;
        QList<int> widened, after;
        QString exportName;
        int exportRows = -1;
        // Queued before runCommand, this runs once the modal screen's own loop is running.
        // setCurrentIndex raises no activated signal, so the choice is emitted as a user's would
        // be.
        QTimer::singleShot(0, [&] {
            auto* s = Screens::existing<frm管理处现有票据查询>();
            QVERIFY(s && s->isModal());
            for (int i = 0; i < s->Combo1->count(); ++i)
                departments << s->Combo1->itemText(i);
            QCOMPARE(s->Combo1->currentIndex(), -1);
            const QList<int> start = widths(s->MSFlexGrid2);
            s->Combo1->setCurrentIndex(s->Combo1->findText(QStringLiteral("D03 翠湖物业管理处")));
            emit s->Combo1->activated(s->Combo1->currentIndex());
            listed = gridRows(s->MSFlexGrid2, {}, 0);
            widened = widths(s->MSFlexGrid2);
            // Choosing D03 widens columns to fit its rows and never narrows one below its starting
            // width.
            for (int c = 0; c < start.size(); ++c)
                QVERIFY(widened[c] >= start[c]);
            saveShot(s, "frm管理处现有票据查询");
            s->Combo1->setCurrentIndex(s->Combo1->findText(QStringLiteral("D05 南湾物业管理处")));
            emit s->Combo1->activated(s->Combo1->currentIndex());
            shownAfterOther = gridRows(s->MSFlexGrid2, {}, 0);
            after = widths(s->MSFlexGrid2);
            // Queued before Command1's click, this runs inside the export dialog's modal loop and
            // unloads the dialog, so the click returns.
            QTimer::singleShot(0, [&] {
                auto* x = Screens::existing<frmToExcel>();
                QVERIFY(x && x->isModal());
                exportName = x->Text1[2]->text();
                exportRows = x->Grid->Rows();
                Screens::unload(x);
            });
            s->Command1->click();
            // The close box unloads the dialog.
            s->close();
        });
        Shell::runCommand(QStringLiteral("管理处现有票据查询"));
        QVERIFY(!Screens::existing<frm管理处现有票据查询>());
        QCOMPARE(departments, QStringList({"D02 华庭物业管理处", "D0201 华庭客服中心", "D03 翠湖物业管理处",
                                           "D0301 翠湖收费中心", "D04 东城物业管理处", "D05 南湾物业管理处"}));
        QCOMPARE(listed, QStringList({"序|票据类型|票据本编号|入库时间|领用时间|票据号码范围|份数|",
                                      "1|收款收据|TJ-0005|2024-04-05|2024-05-02|00000151-00000200|50|",
                                      "2|代收水电费收据|TJ-0001|2024-04-01|2024-04-03|5000001-5000050|50|",
                                      "3|代收水电费收据|TJ-0012|2024-04-12|2024-04-03|5000151-5000200|50|"}));
        // Another department replaces the rows; the columns never narrow.
        QCOMPARE(shownAfterOther.size(), 1);
        QCOMPARE(after, widened);
        // The last column is hidden at width 0. D05 holds nothing, so the export carries the
        // header row alone.
        QCOMPARE(widened.last(), 0);
        QCOMPARE(exportName, QStringLiteral("票据信息列表"));
        QCOMPARE(exportRows, 1);
    }

    // By keyboard: the arrows walk the departments, each listing its books
    // as it is reached, and Enter on 退出 closes the screen.
    void heldBooksByKeyboard()
    {
        QStringList firstRows;
        int listedAtD03 = -1;
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* s = Screens::existing<frm管理处现有票据查询>();
            QVERIFY(s);
            s->activateWindow();
            s->Combo1->setFocus();
            // Each Down arrow moves one item and lists that department at once, and its first row
            // is read from the grid.
            while (s->Combo1->currentText() != QStringLiteral("D03 翠湖物业管理处")) {
                const int was = s->Combo1->currentIndex();
                QTest::keyClick(s->Combo1, Qt::Key_Down);
                QVERIFY(s->Combo1->currentIndex() == was + 1);
                firstRows << s->MSFlexGrid2->TextMatrix(1, 0);
            }
            listedAtD03 = s->MSFlexGrid2->Rows() - 1;
            s->Command3->setFocus();
            QTest::keyClick(s->Command3, Qt::Key_Return);
            // Unloaded or hidden both count as closed; if neither happened, the screen is closed
            // here so runCommand returns.
            closed = !Screens::existing<frm管理处现有票据查询>() || s->isHidden();
            if (!closed)
                s->close();
        });
        Shell::runCommand(QStringLiteral("管理处现有票据查询"));
        QVERIFY(!firstRows.isEmpty());
        QCOMPARE(listedAtD03, 3);
        QVERIFY(closed);
    }

    // The modal screen is a dialog window of the main window's, and the
    // export dialog it opens one of its own: the desktop keeps each over its
    // opener, and the boxes the dialog shows belong to the dialog.
    void exportDialogStaysWithItsOpener()
    {
        MDIForm1 main;
        main.resize(1200, 800);
        main.show();
        // The main window must be shown for its window handle to exist as the dialogs' transient
        // parent.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        bool heldOverMain = false, exportOverHeld = false, boxesOverExport = false;
        QTimer::singleShot(0, [&] {
            auto* s = Screens::existing<frm管理处现有票据查询>();
            QVERIFY(s && s->windowHandle());
            heldOverMain = s->windowType() == Qt::Dialog && s->windowHandle()->transientParent() == main.windowHandle();
            QTimer::singleShot(0, [&, s] {
                auto* x = Screens::existing<frmToExcel>();
                QVERIFY(x && x->windowHandle());
                exportOverHeld =
                    x->windowType() == Qt::Dialog && x->windowHandle()->transientParent() == s->windowHandle();
                boxesOverExport = Screens::dialogOwner() == x;
                Screens::unload(x);
            });
            s->Command1->click();
            s->close();
        });
        Shell::runCommand(QStringLiteral("管理处现有票据查询"));
        QVERIFY(!Screens::existing<frm管理处现有票据查询>());
        QVERIFY(heldOverMain);
        QVERIFY(exportOverHeld);
        QVERIFY(boxesOverExport);
    }

    // ---- One bill's usage ----

    void usage_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("report");
        // Every report starts with 票据信息：, and a refused look-up leaves only that line.
        const QString head = QStringLiteral("票据信息：");
        QTest::newRow("no book number") << "  "
                                        << "" << QStringLiteral("请输入入库单编号！") << head;
        QTest::newRow("no bill number") << "TJ-0005"
                                        << " " << QStringLiteral("请输入票据编号！") << head;
        QTest::newRow("a bill of another book") << "TJ-0005"
                                                << "5000001" << QStringLiteral("票据信息不存在！") << head;
        QTest::newRow("a book of no bill type") << "TJ-0010"
                                                << "0101" << QStringLiteral("票据信息不存在！") << head;
        QTest::newRow("a quote") << "TJ'0005"
                                 << "00000151'" << QStringLiteral("票据信息不存在！") << head;
        // Blanks around both numbers are trimmed. TJ-0005 went to D03 and then to D0301, giving
        // two blocks, and D03 wrote out the bill for 320.
        QTest::newRow("re-issued and written out, blanks around")
            << " TJ-0005 "
            << " 00000151  " << QString()
            << head + "\n票据类型：收款收据\n状态：领用\n领用部门：D03 翠湖物业管理处\n\n"
                      "\n票据类型：收款收据\n状态：领用\n领用部门：D0301 翠湖收费中心\n\n"
                      "开票信息：\n开票部门：D03 翠湖物业管理处\n开票日期：2024/5/6 9:15:00\n开票金额：320\n"
                      "开票人：孙丽";
        // The bill is in stock and was never written out, so the invoicing part reads 未开票据.
        QTest::newRow("in stock, blank")
            << "TJ-0003"
            << "5000120" << QString()
            << head + "\n票据类型：代收水电费收据\n状态：在库\n领用部门：D04 东城物业管理处\n\n"
                      "开票信息：\n未开票据";
    }

    void usage()
    {
        QFETCH(QString, book);
        QFETCH(QString, bill);
        QFETCH(QString, message);
        QFETCH(QString, report);
        auto* s = open<frm票据使用查询>(QStringLiteral("票据使用情况"));
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->Text3->toPlainText(), QStringLiteral("票据信息："));
        s->Text2->setText(book);
        s->Text1->setText(bill);
        s->Command1->click();
        // A look-up that fails shows exactly one prompt, titled with the program's base name.
        QCOMPARE(Dialogs::shownPrompts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(Dialogs::shown()[0].title, Platform::exeBaseName());
        QCOMPARE(s->Text3->toPlainText(), report);
        // The box shows lines split by \n, while reportText keeps the same report with \r\n.
        QCOMPARE(s->reportText, QString(report).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
        QCOMPARE(s->Text3->font().pointSize(), 15);
        QVERIFY(s->Text3->font().bold());
        if (QTest::currentDataTag() == QStringLiteral("re-issued and written out, blanks around"))
            saveShot(s, "frm票据使用查询");
    }

    // The screen stays open between look-ups and keeps its statements: a
    // written-out bill's invoicing row leaves nothing unread for the next
    // 查询, nor for other screens meanwhile.
    void usageTwiceWhileOpen()
    {
        auto* s = open<frm票据使用查询>(QStringLiteral("票据使用情况"));
        s->Text2->setText("TJ-0005");
        s->Text1->setText("00000151");
        s->Command1->click();
        QVERIFY(s->Text3->toPlainText().contains(QStringLiteral("开票人：孙丽")));
        s->Text2->setText("TJ-0003");
        s->Text1->setText("5000120");
        s->Command1->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList());
        QVERIFY(s->Text3->toPlainText().contains(QStringLiteral("状态：在库")));
        QVERIFY(s->Text3->toPlainText().endsWith(QStringLiteral("未开票据")));
        s->Text2->setText("TJ-0005");
        s->Text1->setText("00000151");
        s->Command1->click();
        // The shared connection still answers a plain query after three look-ups.
        QVERIFY(Db::scalar(QStringLiteral("SELECT COUNT(*) FROM 票据入库单")).toInt() > 0);
    }

    // Another screen reopens the shared connection between two look-ups.
    void usageAfterAReconnect()
    {
        auto* s = open<frm票据使用查询>(QStringLiteral("票据使用情况"));
        s->Text2->setText("TJ-0003");
        s->Text1->setText("5000120");
        s->Command1->click();
        const QString report = s->Text3->toPlainText();
        QVERIFY(report.contains(QStringLiteral("状态：在库")));
        // Reconnect(0) reopens the shared connection; the same look-up then gives the same report
        // with no prompt.
        Connection::Reconnect(0);
        s->Command1->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList());
        QCOMPARE(s->Text3->toPlainText(), report);
    }
};

QTEST_MAIN(TestStatsScreens)
#include "tst_screens.moc"
