// The workbook layer: new files through libxlsxwriter, and sheets put into
// existing .xlsx packages with every other part left as it was.

#include "XlsxFixture.h"
#include "XlsxReader.h"
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/Zip.h"

#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Xlsx;

namespace {

using XlsxRead::fileBytes;
using XlsxRead::parts;

// Replaces the file's contents with `bytes`. A failed open makes QVERIFY record the failure and
// return from this helper only, not from the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The parts that the edit may change.
const QStringList Edited = {QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/workbook.xml"),
                            QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/styles.xml")};

// A small export-like sheet in constant-memory mode.
void fillExport(Workbook& book, Worksheet& ws, const QString& title)
{
    // Builds a two-column sheet with rows in ascending order, as constant-memory mode needs: a
    // title merged over A1:B1, a bordered header row, then one data row. The tests read back these
    // values: A1 at size 14, B2 centred at 10.5, and B3 as 1200.5 with format "0.00".
    Style head;
    head.fontSize = 10.5;
    head.border = Border::Thin;
    head.hAlign = HAlign::Center;
    Style big;
    big.fontSize = 14;
    // Sets columns A and B (0 to 1) to 12.5 characters. The reader should then report int(12.5 × 7
    // + 0.5) + 5 = 88 + 5 = 93 pixels.
    ws.setColumnWidth(0, 1, 12.5);
    ws.mergeRange(0, 0, 0, 1, title, book.format(big));
    ws.writeText(1, 0, QStringLiteral("项目"), book.format(head));
    ws.writeText(1, 1, QStringLiteral("金额"), book.format(head));
    // Copying `head` keeps its thin border and 10.5 size for the amount cell. Only the alignment
    // and number format are overridden after that.
    Style money = head;
    money.hAlign = HAlign::General;
    money.numFormat = QStringLiteral("0.00");
    ws.writeText(2, 0, QStringLiteral("物业费"), book.format(head));
    ws.writeNumber(2, 1, 1200.5, book.format(money));
}

} // namespace

// QtTest runs each private slot as a test, and each `_data` slot feeds rows to the slot of the
// same name. `exportUntilKilled` is a slot too, so the same binary can be started with that one
// test name as a child process.
class TestWorkbook : public QObject {
    Q_OBJECT

private slots:
    void newFileHoldsCellsFormatsMergesAndWidths();
    void constantMemoryWritesRowsInOrder();
    void sheetNamesExcelRefuses_data();
    void sheetNamesExcelRefuses();
    void notAWorkbookIsRefusedAndUntouched_data();
    void notAWorkbookIsRefusedAndUntouched();
    void addsSheetLeavingOtherPartsUnchanged_data();
    void addsSheetLeavingOtherPartsUnchanged();
    void replacesSheetOfExactName();
    void nameDifferingOnlyInCaseIsRefused();
    void repeatedExportsShareFormats();
    void packageWithoutStylesGetsThem();
    void workbookMadeByCalc();
    void numberLikeTexts_data();
    void numberLikeTexts();
    void killedExportLeavesNothingBehind();
    void exportUntilKilled();
};

// Covers a file written by the default (not constant-memory) workbook. A second save, and writing
// after the save, must both throw. The result is then checked through the separate reader, which
// uses A1 references and 1-based rows and columns.
void TestWorkbook::newFileHoldsCellsFormatsMergesAndWidths()
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("new.xlsx"));
    {
        Workbook book;
        book.addWorksheet(QStringLiteral("Sheet1"));
        Worksheet& ws = book.addWorksheet(QStringLiteral("数据"));
        Style title;
        title.fontSize = 14;
        title.bold = true;
        title.fontName = QStringLiteral("宋体");
        title.hAlign = HAlign::Center;
        title.vAlign = VAlign::Distributed;
        Style cell;
        cell.fontSize = 10.5;
        cell.border = Border::Thin;
        Style money = cell;
        money.numFormat = QStringLiteral("#,##0.00");
        Style right;
        right.hAlign = HAlign::Right;
        // Formats are shared: asking twice for an equal style must return the same pointer.
        QCOMPARE(book.format(cell), book.format(cell));
        // These three widths are checked at the end: 14.55 × 7 = 101.85, stored as 102 pixels plus
        // 5 of padding. Zero hides the column, and 0.5 gives 6 pixels, which equals 0.5 × 12
        // rather than 0.5 × 7 + 5.
        ws.setColumnWidth(0, 0, 14.55);
        ws.setColumnWidth(1, 1, 0);
        ws.setColumnWidth(2, 2, 0.5);
        // Row index 0 here is read back as rowFormat(1), because the reader counts rows from 1.
        ws.setRowFormat(0, book.format(title));
        // The title holds <, &, and quotes, so reading back the exact text checks that XML
        // escaping round-trips.
        ws.mergeRange(0, 0, 0, 2, QStringLiteral("三月 <收入> & \"支出\""), book.format(title));
        ws.writeText(1, 0, QStringLiteral("物业费"), book.format(cell));
        ws.writeNumber(1, 1, 1234.5, book.format(money));
        ws.writeBlank(1, 2, book.format(cell));
        // An empty text with no format writes no cell, so A3 must be absent later.
        ws.writeText(2, 0, QString(), nullptr); // nothing at all
        ws.setRowFormat(3, book.format(right));
        // A vertical merge over A5:A6. The check on A6 shows that the lower cells of a merge get
        // the merge's format too.
        ws.mergeRange(4, 0, 5, 0, QStringLiteral("两行"), book.format(cell));
        // Makes this second sheet the selected tab. Sheet1, which would otherwise be selected,
        // must then read back as not selected.
        ws.activate();
        book.saveAs(path);
        // Once saved, the workbook refuses both a second save and any further writes.
        QVERIFY_THROWS_EXCEPTION(Error, book.saveAs(path));
        QVERIFY_THROWS_EXCEPTION(Error, ws.writeText(9, 0, QStringLiteral("x")));
    }
    XlsxRead::Book book(path);
    QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("数据")}));
    // The library's own sheet-name reader must agree with the test reader on the same file.
    QCOMPARE(Xlsx::sheetNames(path), book.sheetNames());
    XlsxRead::Sheet s = book.sheet(QStringLiteral("数据"));
    QVERIFY(s.tabSelected);
    QVERIFY(!book.sheet(QStringLiteral("Sheet1")).tabSelected);
    QCOMPARE(s.text(QStringLiteral("A1")), QStringLiteral("三月 <收入> & \"支出\""));
    QCOMPARE(s.merges, (QStringList{QStringLiteral("A1:C1"), QStringLiteral("A5:A6")}));
    XlsxRead::CellFormat t = s.format(QStringLiteral("A1"));
    QCOMPARE(t.fontSize, 14.0);
    QVERIFY(t.bold);
    QCOMPARE(t.fontName, QStringLiteral("宋体"));
    QCOMPARE(t.hAlign, QStringLiteral("center"));
    QCOMPARE(t.vAlign, QStringLiteral("distributed"));
    QCOMPARE(s.rowFormat(1).fontSize, 14.0);
    QCOMPARE(s.rowFormat(4).hAlign, QStringLiteral("right"));
    QVERIFY(s.format(QStringLiteral("B1")).bold); // merged cells carry the format
    QCOMPARE(s.text(QStringLiteral("A2")), QStringLiteral("物业费"));
    QVERIFY(s.format(QStringLiteral("A2")).allBorders());
    QCOMPARE(s.format(QStringLiteral("A2")).fontSize, 10.5);
    QVERIFY(s.cells.value(QStringLiteral("B2")).isNumber);
    // The number's stored value stays the plain 1234.5, whatever the display format "#,##0.00"
    // would show.
    QCOMPARE(s.text(QStringLiteral("B2")), QStringLiteral("1234.5"));
    QCOMPARE(s.format(QStringLiteral("B2")).numFormat, QStringLiteral("#,##0.00"));
    QVERIFY(s.has(QStringLiteral("C2")));
    QVERIFY(s.format(QStringLiteral("C2")).allBorders());
    QVERIFY(!s.has(QStringLiteral("A3")));
    QCOMPARE(s.text(QStringLiteral("A5")), QStringLiteral("两行"));
    QVERIFY(s.format(QStringLiteral("A6")).allBorders());
    // Widths as Excel stores them: whole pixels of a 7-pixel digit.
    QCOMPARE(s.widthPixels(1), 102 + 5);
    // Column indexes in the reader are 1-based: 2 is column B, which had width 0.
    QVERIFY(s.hidden(2));
    QCOMPARE(s.widthPixels(3), 6);
}

// In constant-memory mode, a row can no longer be written once a later row has been started. This
// test writes rows in order and then checks that a late write to row 5 throws.
void TestWorkbook::constantMemoryWritesRowsInOrder()
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("long.xlsx"));
    {
        Workbook book(Workbook::ConstantMemory);
        Worksheet& ws = book.addWorksheet(QStringLiteral("长"));
        Style head;
        head.border = Border::Thin;
        const Format* f = book.format(head);
        // Row 0 complete first; then merges reaching into row 1, each of
        // which rewrites its first cell (dropped once row 0 is finished) and
        // writes the cells below.
        ws.writeText(0, 0, QStringLiteral("日期"), f);
        ws.mergeRange(0, 1, 0, 2, QStringLiteral("金额"), f);
        ws.writeText(0, 3, QStringLiteral("摘要"), f);
        // This merge and the next one reach back to row 0 after row 0 is done. They may only fill
        // in their cells in row 1, and the reader must still see them as bordered, as the A2 and
        // D1 checks show.
        ws.mergeRange(0, 0, 1, 0, QStringLiteral("日期"), f);
        ws.mergeRange(0, 3, 1, 3, QStringLiteral("摘要"), f);
        ws.writeText(1, 1, QStringLiteral("借方"), f);
        ws.writeText(1, 2, QStringLiteral("贷方"), f);
        // Rows 2 to 1999 each get their own index in column B. The last one, r = 1999, is read
        // back as B2000 with text "1999", and maxRow is 2000.
        for (int r = 2; r < 2000; ++r)
            ws.writeNumber(r, 1, r, f);
        // The book is already past row 1999, so row 5 is behind it and the write is refused.
        QVERIFY_THROWS_EXCEPTION(Error, ws.writeText(5, 0, QStringLiteral("late")));
        book.saveAs(path);
    }
    XlsxRead::Sheet s = XlsxRead::Book(path).sheet(QStringLiteral("长"));
    // row(1, 4) joins the first four cells of row 1 with "|". C1 is empty because it sits inside
    // the B1:C1 merge.
    QCOMPARE(s.row(1, 4), QStringLiteral("日期|金额||摘要"));
    QCOMPARE(s.row(2, 4), QStringLiteral("|借方|贷方|"));
    // Merges come back in the order they were made, not sorted by position.
    QCOMPARE(s.merges, (QStringList{QStringLiteral("B1:C1"), QStringLiteral("A1:A2"), QStringLiteral("D1:D2")}));
    QVERIFY(s.format(QStringLiteral("A2")).allBorders());
    QVERIFY(s.format(QStringLiteral("D1")).allBorders());
    QCOMPARE(s.text(QStringLiteral("B2000")), QStringLiteral("1999"));
    QCOMPARE(s.maxRow, 2000);
}

// Rows marked refused must fail both the static name check and addWorksheet. The rows cover the
// 31-character limit, the forbidden characters, a leading apostrophe and the reserved name, which
// is refused even in lowercase.
void TestWorkbook::sheetNamesExcelRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("ordinary") << QStringLiteral("票据清单") << false;
    QTest::newRow("31 characters") << QString(31, QChar(0x6570)) << false;
    QTest::newRow("32 characters") << QString(32, QChar(0x6570)) << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("slash") << QStringLiteral("2023/03") << true;
    QTest::newRow("bracket") << QStringLiteral("清单[1]") << true;
    QTest::newRow("colon") << QStringLiteral("a:b") << true;
    QTest::newRow("star") << QStringLiteral("a*") << true;
    QTest::newRow("question") << QStringLiteral("a?") << true;
    QTest::newRow("backslash") << QStringLiteral("a\\b") << true;
    QTest::newRow("apostrophe at start") << QStringLiteral("'a") << true;
    QTest::newRow("apostrophe inside") << QStringLiteral("a'b") << false;
    QTest::newRow("History") << QStringLiteral("history") << true;
}

// sheetNameProblem returns an empty string for an acceptable name, so a non-empty result means
// refused. For the Chinese names toUpper changes nothing, so those rows check an exact duplicate
// instead.
void TestWorkbook::sheetNamesExcelRefuses()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QCOMPARE(!Workbook::sheetNameProblem(name).isEmpty(), refused);
    Workbook book;
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(Error, book.addWorksheet(name));
    } else {
        book.addWorksheet(name);
        // A name in use, in any letter case, is refused.
        QVERIFY_THROWS_EXCEPTION(Error, book.addWorksheet(name.toUpper()));
    }
}

// Each row gives file bytes and a phrase the error message must contain. The "cut short" row uses
// an empty phrase, and every string contains the empty string, so that row only requires that some
// Error is thrown.
void TestWorkbook::notAWorkbookIsRefusedAndUntouched_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // The legacy compound-file signature, padded to 512 bytes, must be told apart from plain
    // garbage by its own message.
    QTest::newRow("old .xls") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0')
                              << QStringLiteral("Excel 97-2003");
    QTest::newRow("text") << QByteArray("日期,金额\r\n2023/3/1,10\r\n") << QStringLiteral("不是Excel工作簿");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("不是Excel工作簿");

    QTemporaryDir dir;
    // A zip of another kind.
    QString other = dir.filePath(QStringLiteral("other.zip"));
    {
        ZipWriter zip(other);
        zip.add("readme.txt", "hello");
        zip.close();
    }
    QTest::newRow("other zip") << fileBytes(other) << QStringLiteral("不是Excel工作簿");
    // A damaged workbook: cut short, or with a broken part.
    QString good = dir.filePath(QStringLiteral("good.xlsx"));
    XlsxFixture::writeExcelLike(good);
    QByteArray bytes = fileBytes(good);
    // The first half of a valid zip: the local headers are there but the central directory at the
    // end is gone.
    QTest::newRow("cut short") << bytes.left(bytes.size() / 2) << QStringLiteral("");
    QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    {
        ZipReader in(good);
        ZipWriter out(broken);
        // Every part is copied raw except workbook.xml, which is cut to its first 200 bytes. The
        // zip itself stays readable while its XML is broken.
        for (int i = 0; i < in.count(); ++i) {
            if (in.name(i) == "xl/workbook.xml")
                out.add(in.name(i), in.read(i).left(200));
            else
                in.copyRaw(i, out);
        }
        out.close();
    }
    QTest::newRow("broken part") << fileBytes(broken) << QStringLiteral("损坏");
}

// Reading must fail with the expected message. Then saving into the file must also fail, leave its
// bytes as they were, and leave no temporary or hidden file beside it.
void TestWorkbook::notAWorkbookIsRefusedAndUntouched()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("file.xlsx"));
    writeFile(path, bytes);
    try {
        Xlsx::sheetNames(path);
        QFAIL("read as a workbook");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    Workbook book(Workbook::ConstantMemory);
    fillExport(book, book.addWorksheet(QStringLiteral("导出")), QStringLiteral("标题"));
    QVERIFY_THROWS_EXCEPTION(Error, book.saveInto(path));
    QCOMPARE(fileBytes(path), bytes);
    // Listing hidden files too, so that a leftover dot-file working copy would also make the check
    // fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.xlsx")});
}

void TestWorkbook::addsSheetLeavingOtherPartsUnchanged_data()
{
    QTest::addColumn<bool>("prefixed");
    QTest::newRow("as Excel writes it") << false;
    QTest::newRow("prefixed namespace") << true;
}

// Runs once with a package as Excel writes it and once with prefixed XML namespaces. Either way,
// adding a sheet may change only the four parts in Edited and must add exactly one part.
void TestWorkbook::addsSheetLeavingOtherPartsUnchanged()
{
    QFETCH(bool, prefixed);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("book.xlsx"));
    XlsxFixture::writeExcelLike(path, prefixed);
    QMap<QString, QByteArray> before = parts(path);
    // Gives the file unusual permissions first, so the check after saving shows that writing the
    // new package keeps the file's mode.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QFile::Permissions permissions = QFile::permissions(path);

    Workbook book(Workbook::ConstantMemory);
    fillExport(book, book.addWorksheet(QStringLiteral("导出")), QStringLiteral("三月导出"));
    book.saveInto(path);

    QCOMPARE(QFile::permissions(path), permissions);
    QCOMPARE(Xlsx::sheetNames(path),
             (QStringList{QStringLiteral("明细"), QStringLiteral("汇总"), QStringLiteral("导出")}));
    QMap<QString, QByteArray> after = parts(path);
    for (auto it = before.begin(); it != before.end(); ++it) {
        QVERIFY2(after.contains(it.key()), qPrintable(it.key()));
        if (!Edited.contains(it.key()))
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }
    // One more part than before: the new worksheet. No other part is created or dropped.
    QCOMPARE(after.size(), before.size() + 1);
    // The original styles are kept in place; the new ones follow them.
    XlsxRead::Book read(path);
    XlsxRead::Sheet old = read.sheet(QStringLiteral("明细"));
    QCOMPARE(old.format(QStringLiteral("A1")).fontSize, 16.0);
    QVERIFY(old.format(QStringLiteral("A1")).bold);
    QVERIFY(old.format(QStringLiteral("A1")).allBorders(QStringLiteral("medium")));
    QCOMPARE(old.format(QStringLiteral("B2")).numFormat, QStringLiteral("#,##0.00_ "));
    // The first 200 bytes of the old styles part must survive unchanged. New formats are appended
    // after the existing ones rather than renumbering them.
    QVERIFY(after.value(QStringLiteral("xl/styles.xml"))
                .startsWith(before.value(QStringLiteral("xl/styles.xml")).left(200)));

    XlsxRead::Sheet added = read.sheet(QStringLiteral("导出"));
    // The added sheet must not take the selection away from the tab the workbook already had
    // selected.
    QVERIFY(!added.tabSelected);
    QCOMPARE(added.text(QStringLiteral("A1")), QStringLiteral("三月导出"));
    QCOMPARE(added.format(QStringLiteral("A1")).fontSize, 14.0);
    QCOMPARE(added.row(2, 2), QStringLiteral("项目|金额"));
    QVERIFY(added.format(QStringLiteral("B2")).allBorders());
    QCOMPARE(added.format(QStringLiteral("B2")).fontSize, 10.5);
    QCOMPARE(added.format(QStringLiteral("B2")).hAlign, QStringLiteral("center"));
    QCOMPARE(added.text(QStringLiteral("B3")), QStringLiteral("1200.5"));
    QCOMPARE(added.format(QStringLiteral("B3")).numFormat, QStringLiteral("0.00"));
    // 12.5 × 7 = 87.5, rounded to 88 pixels, plus 5 of padding gives 93.
    QCOMPARE(added.widthPixels(1), int(12.5 * 7 + 0.5) + 5);
    QCOMPARE(added.merges, QStringList{QStringLiteral("A1:B1")});
    // The workbook's own settings stay: the selected tab and the chain.
    QByteArray wb = after.value(QStringLiteral("xl/workbook.xml"));
    QVERIFY(wb.contains("activeTab=\"1\""));
    QVERIFY(!wb.contains("fullCalcOnLoad"));
    // Adding a sheet leaves the formula chain and the existing calcPr settings as they were.
    QVERIFY(after.contains(QStringLiteral("xl/calcChain.xml")));
}

// A sheet with the same name as an existing one replaces it in place. Here 汇总 is sheet2.xml. The
// sheet keeps its order and selection, and every part it doesn't affect is left alone.
void TestWorkbook::replacesSheetOfExactName()
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("book.xlsx"));
    XlsxFixture::writeExcelLike(path);
    QMap<QString, QByteArray> before = parts(path);

    Workbook book(Workbook::ConstantMemory);
    fillExport(book, book.addWorksheet(QStringLiteral("汇总")), QStringLiteral("新的汇总"));
    book.saveInto(path);

    QCOMPARE(Xlsx::sheetNames(path), (QStringList{QStringLiteral("明细"), QStringLiteral("汇总")}));
    QMap<QString, QByteArray> after = parts(path);
    // The replacement is written under the old part name, so only that part's content differs.
    QVERIFY(after.value(QStringLiteral("xl/worksheets/sheet2.xml")) !=
            before.value(QStringLiteral("xl/worksheets/sheet2.xml")));
    // sharedStrings.xml must stay byte-identical even though the new sheet holds text. The new
    // sheet's strings therefore don't go into the existing shared table.
    for (const QString& name :
         {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/sharedStrings.xml"),
          QStringLiteral("docProps/app.xml"), QStringLiteral("docProps/core.xml"), QStringLiteral("_rels/.rels")})
        QVERIFY2(after.value(name) == before.value(name), qPrintable(name));
    XlsxRead::Book read(path);
    XlsxRead::Sheet s = read.sheet(QStringLiteral("汇总"));
    QCOMPARE(s.text(QStringLiteral("A1")), QStringLiteral("新的汇总"));
    QVERIFY(!s.has(QStringLiteral("A2")) || s.text(QStringLiteral("A2")) == QStringLiteral("项目"));
    // The new content has no formulas, which is why the formulas elsewhere that pointed at the old
    // sheet call for the recalculation checked below.
    QVERIFY(!after.value(QStringLiteral("xl/worksheets/sheet2.xml")).contains("<f>"));
    // It stays the selected tab, as the workbook says.
    QVERIFY(s.tabSelected);
    // Formulas elsewhere refer to it: the chain goes, the workbook
    // recalculates when opened.
    QVERIFY(!after.contains(QStringLiteral("xl/calcChain.xml")));
    QVERIFY(!after.value(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    QVERIFY(!after.value(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    QVERIFY(
        after.value(QStringLiteral("xl/workbook.xml")).contains("<calcPr fullCalcOnLoad=\"1\" calcId=\"191029\"/>"));
}

// A name that differs only in letter case from an existing sheet is refused at save time. The
// message names the existing sheet as it is spelled in the file, the file keeps its bytes, and no
// working file is left behind.
void TestWorkbook::nameDifferingOnlyInCaseIsRefused()
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("book.xlsx"));
    {
        Workbook book;
        book.addWorksheet(QStringLiteral("Data")).writeText(0, 0, QStringLiteral("x"));
        book.saveAs(path);
    }
    QByteArray original = fileBytes(path);
    Workbook book(Workbook::ConstantMemory);
    fillExport(book, book.addWorksheet(QStringLiteral("DATA")), QStringLiteral("t"));
    try {
        book.saveInto(path);
        QFAIL("saved");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("Data")), qPrintable(e.message()));
    }
    QCOMPARE(fileBytes(path), original);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.xlsx")});
}

// Saves the same export into the same file three times, replacing 导出 each time. styles.xml must be
// identical after each save, so formats already added are found and reused rather than appended
// again.
void TestWorkbook::repeatedExportsShareFormats()
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("book.xlsx"));
    XlsxFixture::writeExcelLike(path);
    QByteArray styles[3];
    for (int i = 0; i < 3; ++i) {
        Workbook book(Workbook::ConstantMemory);
        fillExport(book, book.addWorksheet(QStringLiteral("导出")), QStringLiteral("第%1次").arg(i));
        book.saveInto(path);
        styles[i] = parts(path).value(QStringLiteral("xl/styles.xml"));
    }
    QCOMPARE(styles[1], styles[0]);
    QCOMPARE(styles[2], styles[0]);
    // i = 2 on the last pass, so the final title is 第2次. There are still three sheets: the two
    // original ones plus 导出.
    QCOMPARE(XlsxRead::Book(path).sheet(QStringLiteral("导出")).text(QStringLiteral("A1")), QStringLiteral("第2次"));
    QCOMPARE(Xlsx::sheetNames(path).size(), 3);
}

// A bare but valid package: parts outside the usual folders (wb.xml at the root, the sheet under
// s/), a "rel" namespace prefix, sheetId 7, and no styles part.
void TestWorkbook::packageWithoutStylesGetsThem()
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bare.xlsx"));
    {
        ZipWriter zip(path);
        zip.add(
            "[Content_Types].xml",
            R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/wb.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/s/one.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)");
        zip.add(
            "_rels/.rels",
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="a" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/wb.xml"/></Relationships>)");
        zip.add(
            "wb.xml",
            R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="One" sheetId="7" rel:id="s1"/></sheets></workbook>)");
        zip.add(
            "_rels/wb.xml.rels",
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="s/one.xml"/></Relationships>)");
        zip.add(
            "s/one.xml",
            R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)");
        zip.close();
    }
    Workbook book(Workbook::ConstantMemory);
    fillExport(book, book.addWorksheet(QStringLiteral("导出")), QStringLiteral("标题"));
    // Saving must create a styles part and register the new sheet with the package's own prefix.
    book.saveInto(path);
    QCOMPARE(Xlsx::sheetNames(path), (QStringList{QStringLiteral("One"), QStringLiteral("导出")}));
    QMap<QString, QByteArray> after = parts(path);
    QVERIFY(after.contains(QStringLiteral("styles.xml")));
    // The new sheet gets sheetId 8, one past the highest id (7). Its relationship id is rId1
    // because the only existing one is "s1".
    QVERIFY(after.value(QStringLiteral("wb.xml")).contains(R"(<sheet name="导出" sheetId="8" rel:id="rId1"/>)"));
    XlsxRead::Sheet s = XlsxRead::Book(path).sheet(QStringLiteral("导出"));
    QCOMPARE(s.format(QStringLiteral("A1")).fontSize, 14.0);
    QVERIFY(s.format(QStringLiteral("A2")).allBorders());
}

// Skips when the saved sample is not in the source tree. Otherwise it replaces the second sheet
// and adds a third to a copy of the sample.
void TestWorkbook::workbookMadeByCalc()
{
    // A workbook saved by a spreadsheet program (a formula, a merged title,
    // number formats, widths), in the tree as it was saved.
    QString source = QStringLiteral(KARSODEL_SOURCE_DIR "/tests/reports/data/calc-saved.xlsx");
    if (!QFile::exists(source))
        QSKIP("no workbook saved by a spreadsheet program");
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("calc.xlsx"));
    QVERIFY(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QMap<QString, QByteArray> before = parts(path);
    QStringList names = Xlsx::sheetNames(path);
    QCOMPARE(names.size(), 2);

    Workbook book(Workbook::ConstantMemory);
    fillExport(book, book.addWorksheet(names[1]), QStringLiteral("替换"));
    fillExport(book, book.addWorksheet(QStringLiteral("导出")), QStringLiteral("新增"));
    book.saveInto(path);
    QCOMPARE(Xlsx::sheetNames(path), names + QStringList{QStringLiteral("导出")});
    QMap<QString, QByteArray> after = parts(path);
    XlsxRead::Book read(path);
    QByteArray replacedPart = read.sheet(names[1]).part;
    QByteArray keptPart = read.sheet(names[0]).part;
    QVERIFY(after.value(QString::fromUtf8(keptPart)) == before.value(QString::fromUtf8(keptPart)));
    // Parts may be dropped (for example a formula chain), so only parts that still exist are
    // compared. Edited parts and the replaced sheet are left out of the comparison.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!Edited.contains(it.key()) && it.key().toUtf8() != replacedPart && after.contains(it.key()))
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    QCOMPARE(read.sheet(names[1]).text(QStringLiteral("A1")), QStringLiteral("替换"));
    QCOMPARE(read.sheet(QStringLiteral("导出")).text(QStringLiteral("A1")), QStringLiteral("新增"));
}

// "decimals" is the count of digits after the point that plainNumber must report, trailing zeros
// included, so "1200.50" gives 2. Strings that keep more than 15 significant digits, leading
// zeros, signs other than a leading minus, separators, exponents, and bare leading or trailing
// points all stay text.
void TestWorkbook::numberLikeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals"); // -1: stays text
    QTest::newRow("amount") << QStringLiteral("1200.50") << 2;
    QTest::newRow("negative") << QStringLiteral("-35") << 0;
    QTest::newRow("below one") << QStringLiteral("0.5") << 1;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("15 digits") << QStringLiteral("1234567890123.45") << 2;
    QTest::newRow("16 digits") << QStringLiteral("1234567890123456") << -1;
    QTest::newRow("card number") << QStringLiteral("6222021234567890123") << -1;
    QTest::newRow("identity number") << QStringLiteral("11010519491231002X") << -1;
    QTest::newRow("leading zeros") << QStringLiteral("00123") << -1;
    QTest::newRow("thousands") << QStringLiteral("1,200.00") << -1;
    QTest::newRow("exponent") << QStringLiteral("1e5") << -1;
    QTest::newRow("negative zero") << QStringLiteral("-0.00") << -1;
    QTest::newRow("dot last") << QStringLiteral("12.") << -1;
    QTest::newRow("dot first") << QStringLiteral(".5") << -1;
    QTest::newRow("plus sign") << QStringLiteral("+5") << -1;
    QTest::newRow("blank around") << QStringLiteral(" 5") << -1;
    QTest::newRow("date") << QStringLiteral("2023/3/1") << -1;
    QTest::newRow("empty") << QString() << -1;
}

// The texts written as numbers (by the export and the bonus lists alike).
void TestWorkbook::numberLikeTexts()
{
    // `got` starts at -1 and is only compared when the text is accepted as a number.
    QFETCH(QString, text);
    QFETCH(int, decimals);
    int got = -1;
    QCOMPARE(Xlsx::plainNumber(text, got), decimals >= 0);
    if (decimals >= 0)
        QCOMPARE(got, decimals);
}

// Creates a main with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"

namespace {

// Every file and folder under `dir`, hidden ones included.
QStringList entriesUnder(const QString& dir)
{
    // Paths relative to `dir`, including everything in subfolders and hidden entries, sorted so
    // comparisons don't depend on the order of the listing.
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(dir).relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

// Points the child's TMPDIR and cache folder into a private tree. It kills the child while it
// writes rows and again while it saves, then checks the state left behind: nothing in the system
// temp folder, nothing beside the workbook, and the workbook either old or complete. The cache
// folder is then used to check the start-up cleanup.
void TestWorkbook::killedExportLeavesNothingBehind()
{
    QTemporaryDir base;
    const QString systemTemp = base.filePath(QStringLiteral("tmp"));
    const QString cache = base.filePath(QStringLiteral("cache"));
    const QString user = base.filePath(QStringLiteral("user"));
    for (const QString& d : {systemTemp, cache, user})
        QVERIFY(QDir().mkpath(d));
    const QString target = QDir(user).filePath(QStringLiteral("book.xlsx"));
    {
        Workbook book(Workbook::ConstantMemory);
        Worksheet& ws = book.addWorksheet(QStringLiteral("原有"));
        ws.writeText(0, 0, QStringLiteral("保留"));
        book.saveAs(target);
    }
    const QByteArray before = fileBytes(target);

    // The export runs in a program of its own, killed while it writes rows,
    // then while it saves.
    for (const char* killedWhen : {"rows", "saving"}) {
        QProcess child;
        // The child inherits this environment, so its temp files and cache go into the folders
        // under `base` instead of the real ones.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), systemTemp);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        env.insert(QStringLiteral("KARSODEL_TEST_EXPORT_TARGET"), target);
        child.setProcessEnvironment(env);
        // Starts this same test binary with one test function name, so only exportUntilKilled runs
        // in the child.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("exportUntilKilled")});
        QVERIFY(child.waitForStarted());
        QByteArray out;
        // Reads the child's output until its marker line appears. The loop stops early if the
        // child exits, and the check that follows then fails with the output so far.
        while (!out.contains(killedWhen) && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
        QVERIFY2(out.contains(killedWhen), out.constData());
        // While saving: killed as soon as anything shows beside the workbook.
        const bool saving = QByteArray(killedWhen) == "saving";
        // Polls up to 2000 times at 1 ms steps and kills the child as soon as a working file
        // appears in the target's folder. That lands the kill in the middle of the save rather
        // than before it.
        for (int i = 0; saving && i < 2000 && child.state() == QProcess::Running; ++i) {
            if (entriesUnder(user) != QStringList{QStringLiteral("book.xlsx")})
                break;
            QTest::qWait(1);
        }
        child.kill();
        child.waitForFinished();

        // Nothing may be left in TMPDIR or beside the workbook, even after a hard kill. Any
        // leftovers must therefore sit in the cache folder, which the next step checks is
        // non-empty.
        QCOMPARE(entriesUnder(systemTemp), QStringList());
        QCOMPARE(entriesUnder(user), QStringList{QStringLiteral("book.xlsx")});
        // The workbook is the old one or the finished new one.
        const QStringList sheets = sheetNames(target);
        QVERIFY2(fileBytes(target) == before || sheets.contains(QStringLiteral("清单")), qPrintable(sheets.join('|')));
    }

    // The next start removes what the killed programs left in the cache
    // folder, and not the folder of a program still running.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    // QStandardPaths reads XDG_CACHE_HOME, so the cache location now resolves inside `cache`,
    // where the killed children worked.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString root = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("xlsx");
    QVERIFY(!entriesUnder(root).isEmpty());
    // A lock held in this process, with its folder "running", stands in for a program that is
    // still running. removeLeftoverWork must keep that folder and its lock while removing
    // everything else.
    QLockFile running(QDir(root).filePath(QStringLiteral("running.lock")));
    QVERIFY(running.tryLock(0));
    QVERIFY(QDir().mkpath(QDir(root).filePath(QStringLiteral("running/a"))));
    removeLeftoverWork();
    QCOMPARE(entriesUnder(root),
             (QStringList{QStringLiteral("running"), QStringLiteral("running.lock"), QStringLiteral("running/a")}));
    running.unlock();
    // Once the lock is released, the same folder counts as left over, and the whole root is
    // emptied, lock file included.
    removeLeftoverWork();
    QCOMPARE(entriesUnder(root), QStringList());
    if (oldCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", oldCache);
}

// The program that killedExportLeavesNothingBehind kills.
void TestWorkbook::exportUntilKilled()
{
    // Does nothing unless its parent test sets the target, so an ordinary run of the suite skips
    // it.
    const QString target = qEnvironmentVariable("KARSODEL_TEST_EXPORT_TARGET");
    if (target.isEmpty())
        QSKIP("run by killedExportLeavesNothingBehind");
    Workbook book(Workbook::ConstantMemory);
    Worksheet& ws = book.addWorksheet(QStringLiteral("清单"));
    // 300000 rows give the parent time to see "rows" and kill the child while rows are still being
    // written. Each marker is flushed at once so it reaches the parent through the pipe without
    // waiting for a buffer to fill.
    for (int r = 0; r < 300000; ++r) {
        ws.writeText(r, 0, QStringLiteral("物业费%1").arg(r));
        ws.writeNumber(r, 1, r);
        if (r == 1000) {
            fputs("rows\n", stdout);
            fflush(stdout);
        }
    }
    fputs("saving\n", stdout);
    fflush(stdout);
    // Adds 清单 to the parent's existing workbook. This save is the one interrupted in the "saving"
    // round, and if it completes, the parent finds 清单 in the workbook.
    book.saveInto(target);
}
