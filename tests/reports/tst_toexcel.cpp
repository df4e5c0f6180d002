// The export dialog driven as a user drives it; the workbooks it writes are
// read back.

#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "TestSupport.h"
#include "XlsxFixture.h"
#include "XlsxReader.h"
#include "platform/App.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Screens.h"
#include "platform/grid/FlexGrid.h"
#include "platform/xlsx/Workbook.h"
#include "reports/ExportScreen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

using TestSupport::Fixture;

namespace {

using XlsxRead::fileBytes;
using XlsxRead::parts;

// Builds the expected third heading line: the print-date label followed by today's date. The
// yyyy年MM月dd日 pattern zero-pads the month and day, so 1 March 2023 gives 2023年03月01日.
QString today()
{
    return QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
}

} // namespace

// Each test builds source grids, opens the export dialog the way a list screen does, drives it
// with mouse clicks or keys, and then reads the written workbook back. init gives every test a
// fresh fixture folder and a desktop recorder. cleanup unloads any dialog still open before it
// frees the grids that dialog points at.
class TestToExcel : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Owns every grid made during a test. The dialog's Grid pointer into one of them stays valid
    // until cleanup clears this vector.
    std::vector<std::unique_ptr<FlexGrid>> grids;
    // Filled by the recorder installed in init, and only with requests whose kind is "file".
    QStringList opened; // files opened with the desktop's program

    // A list screen's grid: rows of tab-separated texts, the first
    // `fixedRows` of them headers; widths in twips.
    FlexGrid* grid(const QStringList& rows, int fixedRows, const QList<int>& widths)
    {
        // Each grid is owned by the grids vector, not by the dialog.
        auto g = std::make_unique<FlexGrid>();
        // The column count comes from the widths list, not from the row texts.
        int cols = int(widths.size());
        g->setCols(cols);
        g->setRows(int(rows.size()));
        // Fixed rows are clamped to the row count. A one-row grid asked for two header rows
        // (gridWithoutDataRows) therefore gets one fixed row.
        g->setFixedRows(std::min(fixedRows, int(rows.size())));
        g->setFixedCols(0);
        for (int r = 0; r < rows.size(); ++r) {
            // A row with fewer tab-separated texts than columns leaves the missing cells empty.
            // cells.value(c) returns an empty string past the end, so "a" in a two-column grid
            // gives ("a", "").
            QStringList cells = rows[r].split(QLatin1Char('\t'));
            for (int c = 0; c < cols; ++c)
                g->setTextMatrix(r, c, cells.value(c));
        }
        for (int c = 0; c < cols; ++c)
            g->setColWidth(c, widths[c]);
        // Ownership moves into grids. The pointer returned below stays usable until cleanup.
        grids.push_back(std::move(g));
        return grids.back().get();
    }

    // What a list screen's export button does.
    frmToExcel* open(FlexGrid* g, const QString& sheet, const QString& title, bool modeless = true)
    {
        // Load returns the one dialog instance. A second open while it is showing gives back the
        // same object, as reconfiguredWhileOpen checks.
        auto* d = Screens::load<frmToExcel>();
        // Config fills the picker, title and sheet boxes from the grid and the two texts.
        d->Config(g, sheet, title);
        // bookViewerTagIsTheSecondLine passes false, so it can set Tag first and then show the
        // dialog modally through ShowModal.
        if (modeless)
            Screens::show<frmToExcel>();
        return d;
    }

    // Every file a test writes sits under the fixture's folder.
    QString path(const QString& name) const { return QDir(f->dir()).filePath(name); }

    // Toolbar actions carry their key (输出 or 退出) in data(). The button found is clicked as a user
    // would click it.
    void press(frmToExcel* d, const QString& key)
    {
        for (QAction* a : d->Toolbar1->actions())
            if (a->data().toString() == key) {
                auto* button = qobject_cast<QToolButton*>(d->Toolbar1->widgetForAction(a));
                // QVERIFY and QFAIL inside a helper record the failure and return from the helper.
                // The calling test carries on.
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        // Reached only when no action has data equal to key.
        QFAIL("no such toolbar button");
    }

    // Types the path and presses 输出.
    void exportTo(frmToExcel* d, const QString& file)
    {
        // Text1[0] is the path box. Text1[1] holds the title and Text1[2] the sheet name, as
        // configFillsThePicker shows.
        d->Text1[0]->setText(file);
        press(d, QStringLiteral("输出"));
    }

    // A click on a picker column, or a double click (the click, then the
    // double click's own press).
    void clickPicker(frmToExcel* d, int col, bool doubleClick = false)
    {
        // Row 1 of the picker holds the marks (√). Every click here is aimed at that row in column
        // col.
        FlexGrid* g = d->Grid1;
        // This single click also makes the clicked cell current, so the geometry read below is
        // that cell's.
        TestSupport::clickGridCell(g, 1, col);
        if (!doubleClick)
            return;
        // Cell positions are in twips. Dividing by 15 gives pixels at 96 dots per inch. For a cell
        // at 1000 twips that is 1000 wide, the centre is at (1000 + 500) / 15 = 100 px.
        const QPoint centre((g->CellLeft() + g->CellWidth() / 2) / 15, (g->CellTop() + g->CellHeight() / 2) / 15);
        // The double-click event goes straight to the grid. QTest's own double click would first
        // send a second press and release.
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(centre), QPointF(g->mapToGlobal(centre)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g, &e);
        // The release after the double click leaves the grid with no button held down.
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(centre), QPointF(g->mapToGlobal(centre)), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g, &up);
    }

    // The example of two header rows: 金额 over 借方 and 贷方, 日期 in both.
    FlexGrid* ledger()
    {
        // The first header row repeats 金额 over two columns, and 日期 appears in both header rows. In
        // the second row 摘要 has a leading space, so twoHeaderRowsMerge sees A4:B4 and C4:C5 merged
        // but no merge in column D.
        return grid({QStringLiteral("金额\t金额\t日期\t摘要"), QStringLiteral("借方\t贷方\t日期\t 摘要"),
                     QStringLiteral("100.00\t\t2023/3/1\t收物业费"), QStringLiteral("\t35.5\t2023/3/2\t付电费")},
                    2, {1200, 1200, 1500, 2400});
    }

private slots:
    // Runs before each test function. It gives the test a fresh folder and empties the record of
    // opened files.
    void init()
    {
        f = std::make_unique<Fixture>();
        opened.clear();
        // The recorder stands in for the desktop's file opener. Returning true counts as opened.
        // workbookThatNoProgramOpensIsNamed returns false to get the "no program" message.
        Desktop::setRecorder([this](const Desktop::Request& r) {
            if (r.kind == QLatin1String("file"))
                opened.append(r.target);
            return true;
        });
    }

    // Order matters here. The dialog goes first, then its deferred deletion is run, and only then
    // are the grids it points at destroyed, followed by the fixture folder.
    void cleanup()
    {
        // The dialog is still open after a refused export or a test that never closed it.
        if (auto* d = Screens::existing<frmToExcel>())
            Screens::unload(d, false);
        // Unload only queues the widget's deletion. Without this flush, the next test's
        // Screens::load could find the old instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Desktop::setRecorder(nullptr);
        grids.clear();
        f.reset();
    }

    void configFillsThePicker()
    {
        // The third header is empty and the fifth column has no data. The picker hides the
        // empty-header column but still marks the fifth.
        FlexGrid* g = grid({QStringLiteral("日期\t金额\t\t摘要\t备注"), QStringLiteral("2023/3/1\t100\tkey\t收费\t")},
                           1, {1500, 1100, 900, 3000, 800});
        // This alignment is the case that keeps the source grid's column width (800) in the picker
        // instead of a width fitted to the header.
        g->setFixedAlignment(4, flexAlignGeneral);
        frmToExcel* d = open(g, QStringLiteral("票据清单"), QStringLiteral("票据清单标题"));
        // Config keeps a pointer to the source grid. It does not hold a copy.
        QCOMPARE(d->Grid, g);
        QCOMPARE(d->Grid1->Cols(), 5);
        QCOMPARE(d->Grid1->Rows(), 2);
        QStringList headers, marks;
        for (int c = 0; c < 5; ++c) {
            headers << d->Grid1->TextMatrix(0, c);
            marks << d->Grid1->TextMatrix(1, c);
        }
        QCOMPARE(headers, (QStringList{"日期", "金额", "", "摘要", "备注"}));
        // Every column with a header starts marked, and the empty-header column gets no mark.
        QCOMPARE(marks, (QStringList{"√", "√", "", "√", "√"}));
        // Fitted to the headers; the empty header hidden; alignment 9 keeps
        // the grid's width.
        QVERIFY(d->Grid1->ColWidth(0) > 90 && d->Grid1->ColWidth(0) < 1500);
        QCOMPARE(d->Grid1->ColWidth(2), 0);
        QCOMPARE(d->Grid1->ColWidth(4), 800);
        QCOMPARE(d->Grid1->FixedAlignment(4), int(flexAlignGeneral));
        // Config puts the title into Text1[1] and the sheet name into Text1[2]. The path box stays
        // empty.
        QCOMPARE(d->Text1[1]->text(), QStringLiteral("票据清单标题"));
        QCOMPARE(d->Text1[2]->text(), QStringLiteral("票据清单"));
        QVERIFY(d->Text1[0]->text().isEmpty());
        QVERIFY(d->Check1->isChecked());
        // Config leaves the second heading line (Tag) empty.
        QVERIFY(d->Tag.isEmpty());
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowTitle(), QStringLiteral("输出到Excel表"));
        // The path is typed only so the saved screenshot shows a filled box.
        d->Text1[0]->setText(QStringLiteral("/home/财务/文档/票据清单.xlsx"));
        TestSupport::saveShot(d, QStringLiteral("frmToExcel"));

        // A click marks and centres a column, marked or not; a double-click
        // unmarks it whatever it was.
        clickPicker(d, 1, true);
        // clickPicker with doubleClick sends the click (which marks) and then the double click
        // (which unmarks). The mark ends empty, but the centring from the click stays.
        QCOMPARE(d->Grid1->TextMatrix(1, 1), QString());
        QCOMPARE(d->Grid1->ColAlignment(1), int(flexAlignCenterCenter));
        // Double-clicking an already unmarked column also leaves it unmarked.
        clickPicker(d, 1, true);
        QCOMPARE(d->Grid1->TextMatrix(1, 1), QString());
        // A single click marks the column.
        clickPicker(d, 1);
        QCOMPARE(d->Grid1->TextMatrix(1, 1), QStringLiteral("√"));
        // A second single click keeps the mark; it does not toggle it off.
        clickPicker(d, 1);
        QCOMPARE(d->Grid1->TextMatrix(1, 1), QStringLiteral("√"));
    }

    void twoHeaderRowsInThePicker()
    {
        // The header pairs cover four cases: different texts (金额 over 借方 and 贷方), the same text
        // (日期), texts differing only in spaces ("摘要 " and " 摘要"), and an empty second cell (类别
        // over nothing).
        FlexGrid* g =
            grid({QStringLiteral("金额\t金额\t日期\t摘要 \t类别"), QStringLiteral("借方\t贷方\t日期\t 摘要\t")}, 2,
                 {1000, 1000, 1000, 1000, 1000});
        frmToExcel* d = open(g, QStringLiteral("s"), QStringLiteral("t"));
        QStringList headers;
        for (int c = 0; c < 5; ++c)
            headers << d->Grid1->TextMatrix(0, c);
        // Different texts become "top(bottom)", so 金额 with 借方 gives 金额(借方). Texts equal after
        // trimming give the top cell as it stands, trailing space included. An empty bottom still
        // gets the brackets: 类别().
        QCOMPARE(headers, (QStringList{"金额(借方)", "金额(贷方)", "日期", "摘要 ", "类别()"}));
    }

    void fileButton()
    {
        // A one-row grid is enough here; only the file button is exercised.
        frmToExcel* d = open(grid({QStringLiteral("a")}, 1, {1000}), QStringLiteral("s"), QStringLiteral("t"));
        // The queued text is the save dialog's answer to the next request. With nothing queued,
        // the dialog acts as cancelled.
        Dialogs::queueText(path(QStringLiteral("月报")));
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        // A name with no ending gets .xlsx added.
        QCOMPARE(d->Text1[0]->text(), path(QStringLiteral("月报.xlsx")));
        QCOMPARE(Dialogs::shown().back().kind, QStringLiteral("Save"));
        QVERIFY(Dialogs::shown().back().prompt.contains(QStringLiteral("*.xlsx")));
        // The dialog opens in the program's folder.
        QCOMPARE(Dialogs::shown().back().initialPath, f->dir());
        // An .XLS ending in capitals is replaced with .xlsx, not added to.
        Dialogs::queueText(path(QStringLiteral("旧.XLS")));
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(d->Text1[0]->text(), path(QStringLiteral("旧.xlsx")));
        // An existing .xlsx ending is kept as typed.
        Dialogs::queueText(path(QStringLiteral("old.xlsx")));
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(d->Text1[0]->text(), path(QStringLiteral("old.xlsx")));
        // Cancelled: the box keeps its path.
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(d->Text1[0]->text(), path(QStringLiteral("old.xlsx")));
        // A program folder that cannot be written gives way to the folder
        // other written files go to.
        QFile(path(QStringLiteral("blocker"))).open(QIODevice::WriteOnly);
        Platform::setProgramFolder(path(QStringLiteral("blocker/program")));
        // The output folder setting is relative. The expected starting folder (path("out")) shows
        // it is resolved under the fixture folder.
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("out")}});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        // The program folder is restored before the check, so later steps and tests again use the
        // fixture folder.
        Platform::setProgramFolder(f->dir());
        QCOMPARE(Dialogs::shown().back().initialPath, path(QStringLiteral("out")));
    }

    void refusedBeforeWriting_data()
    {
        // Each row names the inputs that make the dialog refuse before any file is touched, plus
        // the exact list of messages expected.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("unmarkAll");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no title") << "a.xlsx"
                                  << ""
                                  << "s" << false << QStringList{"请输入标题内容"};
        // A missing sheet name gives the same message as a missing title.
        QTest::newRow("no sheet name") << "a.xlsx"
                                       << "t"
                                       << "" << false << QStringList{"请输入标题内容"};
        // An empty file stays empty below instead of becoming a path under the fixture folder.
        QTest::newRow("no path") << ""
                                 << "t"
                                 << "s" << false << QStringList{"请确定输出的文件名"};
        QTest::newRow("no column marked") << "a.xlsx"
                                          << "t"
                                          << "s" << true << QStringList{"输出到Execl失败: 没有选择要输出的列"};
        // The slash in 2023/03 is one of the characters workbooks refuse in sheet names.
        QTest::newRow("sheet name Excel refuses")
            << "a.xlsx"
            << "t"
            << "2023/03" << false << QStringList{"输出到Execl失败: 工作表名称不能含有以下字符：: \\ / ? * [ ]"};
    }

    void refusedBeforeWriting()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, sheet);
        QFETCH(bool, unmarkAll);
        QFETCH(QStringList, messages);
        // Both columns start marked, so a refusal comes only from the row's inputs unless
        // unmarkAll clears the marks.
        frmToExcel* d = open(grid({QStringLiteral("日期\t金额"), QStringLiteral("2023/3/1\t5")}, 1, {1000, 1000}),
                             QStringLiteral("s"), QStringLiteral("t"));
        d->Text1[1]->setText(title);
        d->Text1[2]->setText(sheet);
        if (unmarkAll) {
            // A click and then a double click unmarks each column, leaving nothing to export.
            clickPicker(d, 0, true);
            clickPicker(d, 1, true);
        }
        // Clears earlier records so only messages from this export are compared.
        Dialogs::clearShown();
        exportTo(d, file.isEmpty() ? QString() : path(file));
        QCOMPARE(Dialogs::shownPrompts(), messages);
        if (file.isEmpty())
            QCOMPARE(Dialogs::shown().front().title, Platform::exeBaseName());
        if (messages.back().startsWith(QStringLiteral("输出到Execl失败")))
            QCOMPARE(Dialogs::shown().back().buttons, vbInformation);
        // Every refusal happens before writing, so a.xlsx never appears.
        QVERIFY(!QFile::exists(path(QStringLiteral("a.xlsx"))));
        // The dialog stays as it was.
        QCOMPARE(Screens::existing<frmToExcel>(), d);
        QCOMPARE(d->Text1[1]->text(), title);
    }

    void typedPathGetsTheWorkbookEnding_data()
    {
        // Pairs of the name typed in the path box and the name the workbook is actually written
        // under.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no ending") << "月报"
                                   << "月报.xlsx";
        QTest::newRow("old ending") << "月报.xls"
                                    << "月报.xlsx";
        QTest::newRow("old ending, capitals") << "月报.XLS"
                                              << "月报.xlsx";
        // An .xlsx ending in any letter case is kept unchanged.
        QTest::newRow("right ending") << "月报.Xlsx"
                                      << "月报.Xlsx";
        // An unknown ending is not replaced: 月报.2023 becomes 月报.2023.xlsx.
        QTest::newRow("another ending") << "月报.2023"
                                        << "月报.2023.xlsx";
    }
    void typedPathGetsTheWorkbookEnding()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        frmToExcel* d =
            open(grid({QStringLiteral("a"), QStringLiteral("1")}, 1, {1000}), QStringLiteral("s"), QStringLiteral("t"));
        Dialogs::clearShown();
        exportTo(d, path(typed));
        // On failure, the message text is shown beside the check.
        QVERIFY2(Dialogs::shownPrompts().isEmpty(), qPrintable(Dialogs::shownPrompts().join('\n')));
        // The recorder saw exactly one file opened, and it was the corrected name.
        QCOMPARE(opened, QStringList{path(written)});
        // Only the last sheet is checked; it is the one the export added.
        QCOMPARE(XlsxRead::Book(path(written)).sheetNames().last(), QStringLiteral("s"));
        // When the name was corrected, no file is left under the name as typed.
        if (typed != written)
            QVERIFY(!QFile::exists(path(typed)));
    }

    void workbookThatNoProgramOpensIsNamed()
    {
        // This recorder reports every open request as failed.
        Desktop::setRecorder([](const Desktop::Request&) { return false; });
        frmToExcel* d =
            open(grid({QStringLiteral("a"), QStringLiteral("1")}, 1, {1000}), QStringLiteral("s"), QStringLiteral("t"));
        Dialogs::clearShown();
        const QString file = path(QStringLiteral("月报.xlsx"));
        exportTo(d, file);
        QVERIFY(QFile::exists(file));
        // The workbook is still written. The message gives the path in the platform's separators,
        // with a CRLF before the second line.
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList{
                     QStringLiteral("文件已保存到：%1\r\n没有可以打开它的程序。").arg(QDir::toNativeSeparators(file))});
    }

    void exportsANewWorkbook()
    {
        // Columns: a code, an amount, a hidden marked column, an unmarked
        // one and an empty one.
        FlexGrid* g = grid({QStringLiteral("编号\t金额\t键\t备注\t"), QStringLiteral("00123\t1200.50\tk1\tx\t"),
                            QStringLiteral("A-7\t-35\tk2\t\t"), QStringLiteral("\t\tk3\ty\t")},
                           1, {1455, 1000, 0, 800, 700});
        frmToExcel* d = open(g, QStringLiteral("票据清单"), QStringLiteral("三月票据清单"));
        // Unmarks 备注, leaving 编号, 金额 and 键 as the three exported columns.
        clickPicker(d, 3, true);
        QString file = path(QStringLiteral("new.xlsx"));
        exportTo(d, file);
        QVERIFY2(Dialogs::shownPrompts().isEmpty(), qPrintable(Dialogs::shownPrompts().join('\n')));
        // Success closes the dialog and shows the workbook.
        QVERIFY(!Screens::existing<frmToExcel>());
        QCOMPARE(opened, QStringList{file});

        XlsxRead::Book book(file);
        // A new workbook keeps its default first sheet, and the named sheet comes after it.
        QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("票据清单")}));
        XlsxRead::Sheet s = book.sheet(QStringLiteral("票据清单"));
        QVERIFY(s.tabSelected);
        QCOMPARE(s.text("A1"), QStringLiteral("三月票据清单"));
        QCOMPARE(s.text("A2"), QString());
        QCOMPARE(s.text("A3"), today());
        // Each of the three heading lines is merged across the exported width, which is three
        // columns.
        QCOMPARE(s.merges, (QStringList{"A1:C1", "A2:C2", "A3:C3"}));
        struct Row {
            int row;
            double size;
            const char* h;
        } heading[] = {{1, 14, "center"}, {2, 10, "center"}, {3, 10, "right"}};
        for (const Row& r : heading) {
            // Both the row's own format and the format of its column A cell must match.
            for (const XlsxRead::CellFormat& cf : {s.rowFormat(r.row), s.format(XlsxRead::ref(r.row, 1))}) {
                QCOMPARE(cf.fontSize, r.size);
                QCOMPARE(cf.hAlign, QString::fromUtf8(r.h));
                QCOMPARE(cf.vAlign, QStringLiteral("distributed"));
                QVERIFY(cf.left.isEmpty());
            }
        }
        // The heading rows are tall enough for their fonts (no height
        // written: Excel's default of 15 points).
        const QString xml = QString::fromUtf8(book.part(QString::fromUtf8(s.part)));
        // A row with the 14-point title needs 21 points and the 10.5-point header row needs 15.75.
        // The 10-point rows stay at the default 15.
        for (auto [row, height] : {std::pair{1, 21.0}, {2, 15.0}, {3, 15.0}, {4, 15.75}}) {
            QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<row r=\"%1\"[^>]*>").arg(row)).match(xml);
            QVERIFY2(m.hasMatch(), qPrintable(QString::number(row)));
            QRegularExpressionMatch ht = QRegularExpression(QStringLiteral(" ht=\"([0-9.]+)\"")).match(m.captured(0));
            // A missing ht attribute is taken as 15.
            QCOMPARE(ht.hasMatch() ? ht.captured(1).toDouble() : 15.0, height);
        }
        QCOMPARE(s.rowFormat(4).hAlign, QStringLiteral("center"));
        QCOMPARE(s.rowFormat(4).vAlign, QStringLiteral("distributed"));
        QCOMPARE(s.row(4, 3), QStringLiteral("编号|金额|键"));
        // 1200.50 is read back as the number 1200.5. The code 00123 keeps its leading zeros
        // because it is written as text.
        QCOMPARE(s.row(5, 3), QStringLiteral("00123|1200.5|k1"));
        QCOMPARE(s.row(6, 3), QStringLiteral("A-7|-35|k2"));
        // The third data row has an empty code and amount, but its key k3 still fills the last
        // cell.
        QCOMPARE(s.row(7, 3), QStringLiteral("||k3"));
        // Unmarked and empty columns are left out entirely, so three columns and seven rows are
        // used.
        QCOMPARE(s.maxRow, 7);
        QCOMPARE(s.maxCol, 3);
        // Amounts are numbers shown as the grid shows them; codes stay text.
        QVERIFY(!s.cells.value("A5").isNumber);
        QVERIFY(s.cells.value("B5").isNumber);
        // The number format follows the grid's text: 1200.50 has two decimals, so 0.00, and -35
        // has none, so 0.
        QCOMPARE(s.format("B5").numFormat, QStringLiteral("0.00"));
        QCOMPARE(s.format("B6").numFormat, QStringLiteral("0"));
        // The bordered table block, empty cells included.
        for (int r = 4; r <= 7; ++r)
            for (int c = 1; c <= 3; ++c) {
                XlsxRead::CellFormat cf = s.format(XlsxRead::ref(r, c));
                QVERIFY2(cf.allBorders(), qPrintable(XlsxRead::ref(r, c)));
                QCOMPARE(cf.fontSize, 10.5);
                // Only the header row is centred; data cells have no horizontal alignment set.
                QCOMPARE(cf.hAlign, r == 4 ? QStringLiteral("center") : QString());
            }
        // Nothing is written to the right of the table.
        QVERIFY(!s.has("D4"));
        // Widths: twips / 100 characters; the hidden column stays hidden.
        QCOMPARE(s.widthPixels(1), int(14.55 * 7 + 0.5) + 5);
        QCOMPARE(s.widthPixels(2), int(10 * 7 + 0.5) + 5);
        // The zero-width source column is exported hidden, not dropped.
        QVERIFY(s.hidden(3));
    }

    // By keys alone: Space or Enter on a picker column marks it as a click
    // does, Delete or Backspace takes the mark off as a double click does;
    // Tab reaches 输出 and 退出 on the toolbar and Enter presses them;
    // Escape closes the dialog as 退出 does.
    void keysAlone()
    {
        FlexGrid* g =
            grid({QStringLiteral("编号\t金额\t备注"), QStringLiteral("00123\t1200.50\tx")}, 1, {1455, 1000, 800});
        frmToExcel* d = open(g, QStringLiteral("票据清单"), QStringLiteral("三月票据清单"));
        // Focus moves and key clicks only reach the widgets once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(d));
        auto focus = [] { return QApplication::focusWidget(); };
        // Tabs at most 20 times from the focused widget and reports whether target was reached, so
        // a broken tab order fails instead of looping forever.
        auto tabTo = [&](QWidget* target) {
            for (int i = 0; i < 20 && focus() != target; ++i)
                QTest::keyClick(focus(), Qt::Key_Tab);
            return focus() == target;
        };
        // Finds the toolbar widget for an action by its data key, or returns null.
        auto toolButton = [&d](const QString& key) {
            for (QAction* a : d->Toolbar1->actions())
                if (a->data().toString() == key)
                    return d->Toolbar1->widgetForAction(a);
            return static_cast<QWidget*>(nullptr);
        };

        d->Text1[0]->setFocus();
        QVERIFY(tabTo(d->Grid1));
        // Home moves to column 0 and Right to column 1 (金额).
        QTest::keyClick(d->Grid1, Qt::Key_Home);
        QTest::keyClick(d->Grid1, Qt::Key_Right);
        QCOMPARE(d->Grid1->Col(), 1);
        QStringList marks;
        // Delete, Space, Backspace, Return, Delete in turn. The expected marks "", √, "", √, ""
        // show each key acting on the current column only.
        for (Qt::Key k : {Qt::Key_Delete, Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Delete}) {
            QTest::keyClick(d->Grid1, k);
            marks << d->Grid1->TextMatrix(1, 1);
        }
        QCOMPARE(marks, (QStringList{"", "√", "", "√", ""}));
        // Column 0 was never touched and keeps its mark.
        QCOMPARE(d->Grid1->TextMatrix(1, 0), QStringLiteral("√"));

        const QString file = path(QStringLiteral("keys.xlsx"));
        d->Text1[0]->setFocus();
        // Types the path one character at a time, as a user would.
        QTest::keyClicks(d->Text1[0], file);
        QVERIFY(tabTo(toolButton(QStringLiteral("输出"))));
        TestSupport::saveShot(d, QStringLiteral("frmToExcel-keys"));
        QTest::keyClick(focus(), Qt::Key_Return);
        QVERIFY2(Dialogs::shownPrompts().isEmpty(), qPrintable(Dialogs::shownPrompts().join('\n')));
        QVERIFY(!Screens::existing<frmToExcel>());
        // 金额 ended unmarked, so only 编号 and 备注 are exported.
        QCOMPARE(XlsxRead::Book(file).sheet(QStringLiteral("票据清单")).row(4, 2), QStringLiteral("编号|备注"));
        // The closed dialog must be deleted before the next open, so that Load builds a fresh
        // instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // An empty title is fine here, because only 退出 is pressed.
        d = open(g, QStringLiteral("票据清单"), QString());
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->Text1[0]->setFocus();
        QVERIFY(tabTo(toolButton(QStringLiteral("退出"))));
        // The keypad Enter works on a toolbar button just as Return does.
        QTest::keyClick(focus(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!Screens::existing<frmToExcel>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        d = open(g, QStringLiteral("票据清单"), QString());
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->Text1[1]->setFocus();
        // Escape sent while a line edit has focus still closes the dialog.
        QTest::keyClick(d->Text1[1], Qt::Key_Escape);
        QVERIFY(!Screens::existing<frmToExcel>());
        // No message box appears anywhere in this test, closing by 退出 and Escape included.
        QVERIFY(Dialogs::shown().empty());
    }

    // Tab goes as the dialog reads, the same at every opening: the path and
    // its file button, the title and the sheet, the check box, 输出, 退出,
    // then the picker.
    void tabOrderByTheLayout()
    {
        FlexGrid* g = grid({QStringLiteral("编号\t金额"), QStringLiteral("1\t2")}, 1, {1000, 1000});
        QList<QStringList> openings;
        for (int i = 0; i < 2; ++i) {
            frmToExcel* d = open(g, QStringLiteral("表"), QStringLiteral("表"));
            QVERIFY(QTest::qWaitForWindowActive(d));
            d->Text1[0]->setFocus();
            QStringList stops;
            // Records eight stops, one per focusable control, starting from the path box.
            for (int n = 0; n < 8; ++n) {
                QWidget* w = QApplication::focusWidget();
                // Toolbar buttons have no object name, so their caption is used instead, with
                // whitespace simplified. The captions carry a space between characters (输 出).
                stops << (w->objectName().isEmpty() ? qobject_cast<QToolButton*>(w)->text().simplified()
                                                    : w->objectName());
                QTest::keyClick(w, Qt::Key_Tab);
            }
            openings << stops;
            // Unloading and flushing makes the second pass use a newly built dialog, not the one
            // already tabbed through.
            Screens::unload(d);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCOMPARE(openings[0],
                 (QStringList{"Text1(0)", "Command1", "Text1(1)", "Text1(2)", "Check1", "输 出", "退 出", "Grid1"}));
        QCOMPARE(openings[1], openings[0]);
    }

    void twoHeaderRowsMerge()
    {
        frmToExcel* d = open(ledger(), QStringLiteral("明细账"), QStringLiteral("明细账"));
        // With the check box cleared, the workbook is written but not opened, as the empty opened
        // list shows.
        d->Check1->setChecked(false);
        QString file = path(QStringLiteral("ledger.xlsx"));
        exportTo(d, file);
        QVERIFY(opened.isEmpty());
        XlsxRead::Sheet s = XlsxRead::Book(file).sheet(QStringLiteral("明细账"));
        // B4 is empty because 金额 is merged across A4:B4.
        QCOMPARE(s.row(4, 4), QStringLiteral("金额||日期|摘要"));
        // C5 is empty because 日期 is merged down C4:C5. " 摘要" differs from "摘要", so D4 and D5 stay
        // separate.
        QCOMPARE(s.row(5, 4), QStringLiteral("借方|贷方|| 摘要"));
        // The amount 100.00 reads back as the number 100, shown with format 0.00.
        QCOMPARE(s.row(6, 4), QStringLiteral("100||2023/3/1|收物业费"));
        QCOMPARE(s.merges, (QStringList{"A1:D1", "A2:D2", "A3:D3", "A4:B4", "C4:C5"}));
        QCOMPARE(s.format("A6").numFormat, QStringLiteral("0.00"));
        QCOMPARE(s.format("A4").hAlign, QStringLiteral("center"));
        QVERIFY(s.format("C5").allBorders());
        // Cells covered by a merge still get their borders.
        QVERIFY(s.format("B5").allBorders());
        // Unlike A4, the second header row's cell B5 has no horizontal alignment set.
        QCOMPARE(s.format("B5").hAlign, QString());
    }

    void runEndingOnEmptySecondRowIsNotMergedTwice()
    {
        // 类别 over two columns with nothing below: the run is merged across;
        // its last column is not merged downwards over the run as well.
        FlexGrid* g = grid({QStringLiteral("类别\t类别\t代码"), QStringLiteral("\t\t代码"), QStringLiteral("a\tb\t1")},
                           2, {1000, 1000, 1000});
        frmToExcel* d = open(g, QStringLiteral("s"), QStringLiteral("t"));
        QString file = path(QStringLiteral("runs.xlsx"));
        exportTo(d, file);
        XlsxRead::Sheet s = XlsxRead::Book(file).sheet(QStringLiteral("s"));
        // The 类别 run gets only A4:B4. 代码, the same in both header rows, is merged down as C4:C5.
        QCOMPARE(s.merges, (QStringList{"A1:C1", "A2:C2", "A3:C3", "A4:B4", "C4:C5"}));
        QCOMPARE(s.row(4, 3), QStringLiteral("类别||代码"));
        QCOMPARE(s.row(6, 3), QStringLiteral("a|b|1"));
    }

    void gridWithoutDataRows_data()
    {
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<QStringList>("merges");
        // With one header row and no data, only the three heading lines are merged.
        QTest::newRow("one header row") << 1 << QStringList{"A1:B1", "A2:B2", "A3:B3"};
        // Two header rows with 金额 repeated across add A4:B4. 借方 and 贷方 differ, so nothing is
        // merged downwards.
        QTest::newRow("two header rows") << 2 << QStringList{"A1:B1", "A2:B2", "A3:B3", "A4:B4"};
    }

    void gridWithoutDataRows()
    {
        QFETCH(int, fixedRows);
        QFETCH(QStringList, merges);
        QStringList rows{QStringLiteral("金额\t金额")};
        if (fixedRows == 2)
            rows << QStringLiteral("借方\t贷方");
        frmToExcel* d = open(grid(rows, fixedRows, {1000, 1000}), QStringLiteral("空"), QStringLiteral("空表"));
        QString file = path(QStringLiteral("empty.xlsx"));
        exportTo(d, file);
        XlsxRead::Sheet s = XlsxRead::Book(file).sheet(QStringLiteral("空"));
        // The sheet ends right after the header rows. No data rows are written.
        QCOMPARE(s.maxRow, 3 + fixedRows);
        QCOMPARE(s.merges, merges);
        // The header rows alone still form a fully bordered block.
        for (int r = 4; r <= 3 + fixedRows; ++r)
            for (int c = 1; c <= 2; ++c)
                QVERIFY(s.format(XlsxRead::ref(r, c)).allBorders());
    }

    void bookViewerTagIsTheSecondLine()
    {
        // The viewer of one bill book sets the tag after Config.
        frmToExcel* d = open(grid({QStringLiteral("票据号码\t状态"), QStringLiteral("0000101\t在库")}, 1, {1500, 800}),
                             QStringLiteral("票据本明细"), QStringLiteral("票据本明细"), false);
        // Tag becomes the second heading line (A2) in place of the empty one.
        d->Tag = QStringLiteral("票据本编号") + QStringLiteral("FP2023-001");
        d->Text1[0]->setText(path(QStringLiteral("book.xlsx")));
        // Queued before ShowModal blocks, so the press runs inside the modal event loop.
        QTimer::singleShot(0, d, [this, d] { press(d, QStringLiteral("输出")); });
        // ShowModal returns true here, once 输出 has written the workbook and closed the dialog.
        QVERIFY(frmToExcel::ShowModal());
        XlsxRead::Sheet s = XlsxRead::Book(path(QStringLiteral("book.xlsx"))).sheet(QStringLiteral("票据本明细"));
        QCOMPARE(s.text("A2"), QStringLiteral("票据本编号FP2023-001"));
        QCOMPARE(s.row(5, 2), QStringLiteral("0000101|在库"));
        // After the close the next use starts empty again.
        QVERIFY(!Screens::existing<frmToExcel>());
        // A dialog loaded after the close starts with no Tag and an empty path box.
        frmToExcel* again = open(grid({QStringLiteral("a")}, 1, {1000}), QStringLiteral("s"), QStringLiteral("t"));
        QVERIFY(again->Tag.isEmpty());
        QVERIFY(again->Text1[0]->text().isEmpty());
    }

    void reconfiguredWhileOpen()
    {
        frmToExcel* d =
            open(grid({QStringLiteral("甲\t乙")}, 1, {1000, 1000}), QStringLiteral("一"), QStringLiteral("一"));
        d->Text1[0]->setText(path(QStringLiteral("x.xlsx")));
        d->Check1->setChecked(false);
        d->Tag = QStringLiteral("第二行");
        FlexGrid* other = grid({QStringLiteral("丙\t丁\t戊")}, 1, {1000, 1000, 1000});
        // Opening again while it is showing reconfigures the same dialog. The picker and the sheet
        // box follow the new grid, while the path, the check box and Tag keep what was set.
        QCOMPARE(open(other, QStringLiteral("二"), QStringLiteral("二标题")), d);
        QCOMPARE(d->Grid, other);
        QCOMPARE(d->Grid1->Cols(), 3);
        QCOMPARE(d->Grid1->TextMatrix(0, 2), QStringLiteral("戊"));
        QCOMPARE(d->Text1[2]->text(), QStringLiteral("二"));
        QCOMPARE(d->Text1[0]->text(), path(QStringLiteral("x.xlsx")));
        QVERIFY(!d->Check1->isChecked());
        QCOMPARE(d->Tag, QStringLiteral("第二行"));
        // Modal use while it is open modeless is refused.
        QString error;
        // Modal showing is refused while the dialog is already open modeless, and the reason is
        // reported through error.
        QVERIFY(!frmToExcel::ShowModal(&error));
        QVERIFY(!error.isEmpty());
        // The list refreshed with fewer columns: marks go by position.
        other->setCols(2);
        exportTo(d, path(QStringLiteral("x.xlsx")));
        XlsxRead::Sheet s = XlsxRead::Book(path(QStringLiteral("x.xlsx"))).sheet(QStringLiteral("二"));
        QCOMPARE(s.row(4, 3), QStringLiteral("丙|丁|"));
        QCOMPARE(s.text("A2"), QStringLiteral("第二行"));
    }

    void intoAnExistingWorkbook()
    {
        QString file = path(QStringLiteral("book.xlsx"));
        // Writes a workbook that already has the sheets 明细 and 汇总.
        XlsxFixture::writeExcelLike(file);
        QMap<QString, QByteArray> before = parts(file);
        // Parts of the existing workbook that must come through byte for byte when a new sheet is
        // added.
        const QStringList kept = {
            "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/sharedStrings.xml", "xl/calcChain.xml",
            "docProps/app.xml",         "docProps/core.xml",        "_rels/.rels"};

        // A new sheet after the others.
        exportTo(open(ledger(), QStringLiteral("List"), QStringLiteral("明细账")), file);
        QVERIFY2(Dialogs::shownPrompts().isEmpty(), qPrintable(Dialogs::shownPrompts().join('\n')));
        // The new sheet is placed after the existing ones.
        QCOMPARE(Xlsx::sheetNames(file), (QStringList{"明细", "汇总", "List"}));
        QMap<QString, QByteArray> after = parts(file);
        for (const QString& name : kept)
            QVERIFY2(after.value(name) == before.value(name), qPrintable(name));
        XlsxRead::Sheet s = XlsxRead::Book(file).sheet(QStringLiteral("List"));
        QCOMPARE(s.merges, (QStringList{"A1:D1", "A2:D2", "A3:D3", "A4:B4", "C4:C5"}));
        // The table font is 10.5 points and the title 14, just as in a new workbook.
        QCOMPARE(s.format("A4").fontSize, 10.5);
        QCOMPARE(s.format("A1").fontSize, 14.0);
        // D7 is the last cell of the ledger table: the last column and the second data row.
        QVERIFY(s.format("D7").allBorders());

        // Again with the sheet's exact name: the sheet is rewritten.
        exportTo(open(grid({QStringLiteral("项目"), QStringLiteral("停车费")}, 1, {2000}), QStringLiteral("List"),
                      QStringLiteral("第二次")),
                 file);
        // Exporting under an existing sheet's exact name replaces its contents in place; no new
        // sheet is added.
        QCOMPARE(Xlsx::sheetNames(file), (QStringList{"明细", "汇总", "List"}));
        s = XlsxRead::Book(file).sheet(QStringLiteral("List"));
        QCOMPARE(s.text("A1"), QStringLiteral("第二次"));
        QCOMPARE(s.row(5, 2), QStringLiteral("停车费|"));
        QVERIFY(s.merges.isEmpty()); // one column: nothing to merge
        after = parts(file);
        // After a sheet is rewritten, only the two worksheets and the shared strings are checked
        // unchanged.
        for (const QString& name : kept.mid(0, 3))
            QVERIFY2(after.value(name) == before.value(name), qPrintable(name));

        // A name differing only in letter case: Excel refuses to add it.
        QByteArray bytes = fileBytes(file);
        frmToExcel* d = open(ledger(), QStringLiteral("LIST"), QStringLiteral("t"));
        exportTo(d, file);
        QCOMPARE(Dialogs::shownPrompts().size(), 1);
        // LIST matches List when letter case is ignored, so the export is refused, and the message
        // names the existing sheet.
        QVERIFY(Dialogs::shownPrompts().front().startsWith(QStringLiteral("输出到Execl失败: 工作簿中已有名为“List”")));
        QCOMPARE(fileBytes(file), bytes);
        // On refusal, the dialog stays open for a corrected name.
        QCOMPARE(Screens::existing<frmToExcel>(), d);
    }

    void fileThatIsNoWorkbookIsNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("how"); // 0 as is, 1 read-only, 2 open in another program
        QTest::addColumn<QString>("reason");
        // Bytes that form no .xlsx workbook. The message must name the older format.
        QTest::newRow("old .xls") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(1024, '\x01') << 0
                                  << QStringLiteral("Excel 97-2003");
        QTest::newRow("text file") << QByteArray("not a workbook") << 0 << QStringLiteral("不是Excel工作簿(.xlsx)文件");
        // An empty bytes value means "write a real workbook", which is then made read-only or left
        // in use.
        QTest::newRow("read-only") << QByteArray() << 1 << QStringLiteral("只读");
        QTest::newRow("open elsewhere") << QByteArray() << 2 << QStringLiteral("正在被其他程序使用");
    }

    void fileThatIsNoWorkbookIsNeverOverwritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, how);
        QFETCH(QString, reason);
        QString file = path(QStringLiteral("target.xlsx"));
        // The real workbook's bytes become the value the file must still have at the end.
        if (bytes.isEmpty()) {
            XlsxFixture::writeExcelLike(file);
            bytes = fileBytes(file);
        } else {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        if (how == 1)
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser);
        if (how == 2) {
            // A lock file of this name beside the target makes the export report the workbook as
            // in use.
            QFile lock(path(QStringLiteral(".~lock.target.xlsx#")));
            QVERIFY(lock.open(QIODevice::WriteOnly));
        }
        frmToExcel* d = open(ledger(), QStringLiteral("s"), QStringLiteral("t"));
        exportTo(d, file);
        // Exactly one message is shown, a failure that contains the expected reason.
        QCOMPARE(Dialogs::shownPrompts().size(), 1);
        QVERIFY2(Dialogs::shownPrompts().front().startsWith(QStringLiteral("输出到Execl失败: ")) &&
                     Dialogs::shownPrompts().front().contains(reason),
                 qPrintable(Dialogs::shownPrompts().front()));
        // The file is byte for byte as it was before the attempt.
        QCOMPARE(fileBytes(file), bytes);
        QCOMPARE(Screens::existing<frmToExcel>(), d);
        QVERIFY(opened.isEmpty());
        // Makes the file writable again once the test is over.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Opt-in (a spreadsheet program is too heavy for every run):
    // KARSODEL_TEST_LIBREOFFICE=1 with libreoffice-calc installed.
    void openedByLibreOffice()
    {
        QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // Skipped unless the opt-in variable is 1 and soffice is on the path.
        if (qEnvironmentVariable("KARSODEL_TEST_LIBREOFFICE") != QLatin1String("1") || soffice.isEmpty())
            QSKIP("set KARSODEL_TEST_LIBREOFFICE=1 with libreoffice-calc installed");
        QString fresh = path(QStringLiteral("new.xlsx"));
        QString existing = path(QStringLiteral("existing.xlsx"));
        XlsxFixture::writeExcelLike(existing);
        // The three exports: a new workbook, the ledger added to an existing one, and the existing
        // 明细 sheet replaced.
        exportTo(open(ledger(), QStringLiteral("明细账"), QStringLiteral("明细账")), fresh);
        exportTo(open(ledger(), QStringLiteral("明细账"), QStringLiteral("明细账")), existing);
        exportTo(open(grid({QStringLiteral("项目\t金额"), QStringLiteral("停车费\t80.00")}, 1, {2000, 1200}),
                      QStringLiteral("明细"), QStringLiteral("替换明细")),
                 existing);
        QVERIFY(Dialogs::shownPrompts().isEmpty());

        // Every sheet to CSV, texts as shown.
        QString out = path(QStringLiteral("csv"));
        QProcess p;
        // A separate user profile under the fixture folder keeps the conversion away from any real
        // profile.
        p.start(soffice,
                {QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("profile")),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                 QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                 QStringLiteral("--outdir"), out, fresh, existing});
        // Allows up to 180000 ms (three minutes) for the conversion.
        QVERIFY(p.waitForFinished(180000));
        // Reads one converted file into lines. A missing file gives a one-line list naming it, so
        // the comparison shows which sheet is absent.
        auto csv = [&](const QString& name) {
            QFile f(QDir(out).filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                return QStringList{QStringLiteral("(missing ") + name + QLatin1Char(')')};
            return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        // Cells appear as the workbook shows them: 100.00 keeps its two decimals, and the merged
        // header cells come out empty.
        const QStringList ledgerRows = {"明细账,,,",
                                        ",,,",
                                        today() + ",,,",
                                        "金额,,日期,摘要",
                                        "借方,贷方,, 摘要",
                                        "100.00,,2023/3/1,收物业费",
                                        ",35.5,2023/3/2,付电费"};
        // Each sheet's output is named after its workbook and its sheet, joined by a hyphen.
        QCOMPARE(csv(QStringLiteral("new-明细账.csv")), ledgerRows);
        QCOMPARE(csv(QStringLiteral("existing-明细账.csv")), ledgerRows);
        QCOMPARE(csv(QStringLiteral("existing-明细.csv")),
                 (QStringList{"替换明细,", ",", today() + ",", "项目,金额", "停车费,80.00"}));
        // The other sheet as it was (its cached results: the program
        // recalculates only when told to).
        QCOMPARE(csv(QStringLiteral("existing-汇总.csv")), (QStringList{"合计,30.00 ", "两倍,60.00 "}));
    }
};

// Creates the application object needed by the widgets and runs every private slot in order.
QTEST_MAIN(TestToExcel)
#include "tst_toexcel.moc"
