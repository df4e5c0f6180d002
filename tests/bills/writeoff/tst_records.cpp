// The stored records: the write-off record browser with its list preview
// and print, the tax cancellation of written-off books, and the
// cancellation record browser.

#include "GridRows.h"
#include "LongValues.h"
#include "PrintCheck.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "TdsTestServer.h"
#include "WriteOffFixture.h"
#include "bills/writeoff/BillWriteOff.h"
#include "bills/writeoff/Records.h"
#include "bills/writeoff/TaxCancelRecordsScreen.h"
#include "bills/writeoff/TaxCancelScreen.h"
#include "bills/writeoff/WriteOffList.h"
#include "bills/writeoff/WriteOffRecordsScreen.h"
#include "bills/writeoff/WriteOffScreen.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/draw/Fit.h"
#include "platform/draw/QtPrinter.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "reports/PrintPreviewScreen.h"
#include "shell/Commands.h"
#include "shell/Helpers.h"
#include "shell/LoginRecord.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>

using namespace TestSupport;
using namespace WriteOff;

namespace {

// Worked out once from today's date. Records dated in this year fall inside the browsers' default
// range, and ones dated the year before fall outside it.
const QString Year = QString::number(QDate::currentDate().year());

// A book written off under `record` on `date` and returned, in the state
// '核销', issued to `dept` and the employee `user`.
void writtenOff(Fixture& f, const QString& book, const QString& type = "3", const QString& record = QString(),
                const QString& date = "2024-03-01", const QString& dept = "D1", const QString& user = "U1")
{
    // Without `record` each book gets its own record `W-<book>`. The record insert is `OR IGNORE`,
    // so several books can share one record number and the first insert's figures stay. Each book
    // has 10 bills, 0001 to 0010, with 8 written out totalling 12.5. The same `date` serves as
    // both the return date and the write-off date.
    const QString number = record.isEmpty() ? "W-" + book : record;
    f.exec(QString(
               "INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间, 状态)"
               " VALUES ('%1', '%2', 10, '0001', '0010', '2024-01-01 08:30:00', '核销');"
               "INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号, 领用人代号)"
               " VALUES ('R-%1', '2024-01-02', '%5', '%6');"
               "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 归还日期, 核销日期)"
               " VALUES ('R-%1', '%1', '%4', '%4');"
               "INSERT OR IGNORE INTO 票据核销记录 (管理人ID, 核销记录编号, 核销部门代号, 核销日期, 核销数量, 开票金额,"
               " 核销人, 核销说明) VALUES (11, '%3', '%5', '%4', 1, 12.5, 'U1', '说明%3');"
               "INSERT INTO 票据核销 (核销记录编号, 入库单编号, 核销份数, 开票份数, 开票金额合计)"
               " VALUES ('%3', '%1', 10, 8, 12.5);")
               .arg(book, type, number, date, dept, user));
}

// The demo's book awaiting tax cancellation leaves the list to the case.
void withoutDemoBooks(Fixture& f)
{
    // The demo's stock-in numbers start with "2024-". Setting them to 在库 takes them out of the
    // cancellable list, since the `state` row of `eligibility` shows that 在库 books are never
    // listed.
    f.exec("UPDATE 票据入库单 SET 状态 = '在库' WHERE 入库单编号 LIKE '2024-%'");
}

std::unique_ptr<Db::DbConnection> fileConnection(const QString& path)
{
    // Each call opens its own connection to the SQLite file, so each thread in
    // `concurrentCancellation` works through a separate connection to the same data.
    auto c = std::make_unique<Db::DbConnection>();
    c->target.kind = Db::Target::SqliteFile;
    c->target.sqlitePath = path;
    c->Open();
    return c;
}

QStringList booksOf(const std::vector<CancellableBook>& books)
{
    QStringList out;
    // Keeps the order `cancellableBooks` returned, so the comparisons check order as well as
    // membership.
    for (const auto& b : books)
        out << b.book;
    return out;
}

Cancellation cancellation(const QStringList& books, const QString& number = "00001")
{
    // Serial 1, the day 2024-07-01 and user U1 are fixed. Every book is cancelled with a count of
    // 10, which matches the 10 bills `writtenOff` gives each book.
    Cancellation c;
    c.number = number;
    c.serial = 1;
    c.date = QDate(2024, 7, 1);
    c.user = "U1";
    for (const QString& b : books)
        c.books.push_back({b, 10});
    return c;
}

double w(double size, const QString& text)
{
    // Width in twips of `text` in 宋体 at `size`, not bold. The layout checks compare drawn
    // positions against sums of these widths.
    return Draw::textWidthTwips({QStringLiteral("宋体"), size, false}, text);
}

ListData listWith(int books)
{
    // The header values and the total "99.00" stay fixed whatever the count. Book i has eight
    // fields: its index, the type, the number `B<i>`, the date, the range 0001-0010, the counts 10
    // and 8, and the amount 12.50.
    ListData d{"一部", "核销员", "2024/03/01", "HX00001", "99.00", {}, {}};
    for (int i = 1; i <= books; ++i)
        d.books.push_back(
            {QString::number(i), "收据", "B" + QString::number(i), "2024/1/1", "0001-0010", "10", "8", "12.50"});
    return d;
}

// The tax cancellation's list for type 3 with the books K1 to K<n>.
frm票据税务注销处理* openCancellation(Fixture& f, int books)
{
    WriteOffFixture::base(f);
    // Clearing the stored cancellations makes the proposed number start again from 00001.
    f.exec("DELETE FROM 票据税务注销清单; DELETE FROM 票据税务注销记录;");
    withoutDemoBooks(f);
    for (int i = 1; i <= books; ++i)
        writtenOff(f, "K" + QString::number(i));
    Module1::LoginPostCode = "P1";
    Module1::LoginUserCode = "U1";
    Shell::runCommand("税务注销");
    auto* s = Screens::existing<frm票据税务注销处理>();
    // `setCurrentIndex` does not emit `activated`, which Qt sends only for user choices, so the
    // signal is emitted by hand to make the screen load the books of type 3.
    const int i = s->Combo1->findText("3 收据");
    s->Combo1->setCurrentIndex(i);
    emit s->Combo1->activated(i);
    return s;
}

} // namespace

// Needed so `ListData` can serve as a QTest data column in `listTextsDoNotOverlap_data`.
Q_DECLARE_METATYPE(WriteOff::ListData)

class TestRecords : public ScreenTestCase {
    Q_OBJECT

public:
    // Registers the write-off commands, which `Shell::runCommand` then opens by name in the cases
    // below.
    TestRecords() : ScreenTestCase(BillWriteOff::registerCommands) {}

private:
    void records()
    {
        WriteOffFixture::base(*f);
        // Six records, each testing one exclusion from the group 11 browser. A1 and A2 belong to
        // group 11 this year, with A2 carrying a time of day. A3 is group 12, A4 has an unknown
        // writer, A5 an unknown department, and A6 is dated last year. Only A1 and A2 are expected
        // in the list.
        f->exec(
            QString(
                "INSERT INTO 票据核销记录 (管理人ID, 核销记录编号, 核销部门代号, 核销日期, 核销数量, 开票金额, 核销人)"
                " VALUES (11, 'A1', 'D1', '%1-01-01', 1, 1.5, 'U1'), (11, 'A2', 'D2', '%1-12-31 17:00:00', 2, 3, 'U1'),"
                " (12, 'A3', 'D1', '%1-06-01', 1, 1, 'U1'), (11, 'A4', 'D1', '%1-06-01', 1, 1, 'NOBODY'),"
                " (11, 'A5', 'DX', '%1-06-01', 1, 1, 'U1'), (11, 'A6', 'D1', '%2-12-31', 1, 1, 'U1');")
                .arg(Year)
                .arg(Year.toInt() - 1));
        // The record insert inside `writtenOff` is ignored for A1, so A1 keeps the figures given
        // above and only gains the book K1.
        writtenOff(*f, "K1", "3", "A1");
        f->exec("INSERT INTO 票据核销 (核销记录编号, 入库单编号, 核销份数) VALUES ('A1', 'KX', 3)"); // an unknown book
    }

    static QStringList column1(FlexGrid* g)
    {
        QStringList out;
        // Row 0 is the header, so only the record numbers are collected.
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, 1);
        return out;
    }

private slots:
    void dateBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Four accepted spellings of one day: zero-padded slashes, unpadded slashes, dashes and
        // eight digits. February 30, mixed separators and words all give no date.
        QTest::newRow("slashes") << "2024/03/05" << QDate(2024, 3, 5);
        QTest::newRow("short") << "2024/3/5" << QDate(2024, 3, 5);
        QTest::newRow("dashes") << "2024-03-05" << QDate(2024, 3, 5);
        QTest::newRow("digits") << "20240305" << QDate(2024, 3, 5);
        QTest::newRow("no day") << "2024/02/30" << QDate();
        QTest::newRow("mixed") << "2024/03-05" << QDate();
        QTest::newRow("text") << "三月" << QDate();
    }
    void dateBoxes()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // `value_or` turns an empty result into a null QDate, so one `date` column covers both the
        // valid and the refused rows.
        QCOMPARE(parseDateBox(text).value_or(QDate()), date);
    }

    void recordBrowser()
    {
        records();
        Module1::LoginPostCode = "P1";
        Shell::runCommand("票据核销");
        auto* w = Screens::existing<frm票据核销>();
        // The click handler is called directly because `setCurrentIndex` alone does not run it.
        w->Combo3->setCurrentIndex(0);
        w->Combo3_Click();
        // Without a department: every department of the group this year.
        w->Command3->click();
        auto* s = Screens::existing<frm票据核销记录>();
        QVERIFY(s);
        QCOMPARE(s->管理人ID, 11);
        QVERIFY(!s->Check1->isChecked());
        QVERIFY(!s->Combo1->isEnabled());
        QCOMPARE(column1(s->MSFlexGrid1), (QStringList{"A1", "A2"}));
        // The stored time 17:00 is dropped, and the date shows with slashes.
        QCOMPARE(s->MSFlexGrid1->TextMatrix(2, 2), Year + "/12/31");
        // The amount 1.5 shows with two decimals.
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 6), QStringLiteral("1.50"));
        // The books of a record; 查看 opens the viewer.
        TestSupport::clickGridCell(s->MSFlexGrid1, 1, 1);
        QVERIFY(s->Command2->isEnabled());
        // A1 has two 票据核销 lines, but KX has no stock-in row. The books grid shows the header and
        // K1 only.
        QCOMPARE(s->MSFlexGrid2->Rows(), 2);
        // The stock-in time '2024-01-01 08:30:00' shows with unpadded month, day and hour.
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 3), QStringLiteral("2024/1/1 8:30:00"));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 4), QStringLiteral("0001-0010"));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 10), QStringLiteral("0"));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 11), QStringLiteral("12.50"));
        TestSupport::clickGridCell(s->MSFlexGrid2, 1, 12);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"该功能尚未安装"});
        // A non-date box refreshes nothing.
        Dialogs::clearShown();
        // Month 13 cannot be read, so a prompt appears and the list stays as it was.
        s->Text1[1]->setText("2024/13/01");
        s->Command1->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"日期格式不正确，请重新输入"});
        QCOMPARE(column1(s->MSFlexGrid1), (QStringList{"A1", "A2"}));
        // Restores the end date in its eight-digit form, which `dateBoxes` shows is accepted.
        s->Text1[1]->setText(Year + "1231");

        // With a department: preselected, 选择部门 on, one department.
        w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(1));
        w->TreeView1_DblClick();
        Dialogs::clearShown();
        Screens::activate(w);
        w->Command3->click();
        QVERIFY(s->Check1->isChecked());
        QVERIFY(s->Combo1->isEnabled());
        QCOMPARE(s->Combo1->currentText(), QStringLiteral("一部"));
        // With 一部 chosen only the D1 record of group 11 this year is listed. A5 carries the
        // unknown department DX.
        QCOMPARE(column1(s->MSFlexGrid1), QStringList{"A1"});
        // A handed department the list lacks: one "请选择部门" per activation.
        s->Combo1->setCurrentIndex(-1);
        s->MSFlexGrid1Tag = "D9";
        // Two activations give two prompts, so the prompt is not held back after its first
        // showing.
        s->Form_Activate();
        s->Form_Activate();
        QCOMPARE(Dialogs::shownPrompts(), (QStringList{"请选择部门", "请选择部门"}));
    }

    void listLayout()
    {
        Draw::Recorder& rec = Draw::useRecorder();
        // 13200 twips wide, and tall enough for the heading plus 50 rows at 375 each.
        rec.setPaperSizeTwips(13200, 2200 + 50 * 375);
        const ListData d = listWith(2);
        printList(rec, d);
        const auto page = rec.documents().at(0).pages.at(0);
        const double W = rec.ScaleWidth();
        const QString H =
            "序  票据类型       入库编号   入库时间   编号范围            核销份数  开票份数         金额";
        // The heading is centred, and every other column is measured from its left edge.
        const double x0 = (W - w(12, H)) / 2;
        auto op = [&](const QString& text) { return Draw::Recorder::textOps(page, text).at(0); };
        QCOMPARE(op("票据核销清单").y1, 500.0);
        // Each value starts where its heading starts, found by measuring the heading text up to
        // that column.
        QCOMPARE(op("B1").x1, x0 + w(12, "序  票据类型       "));
        QCOMPARE(op("2024/1/1").x1, x0 + w(12, "序  票据类型       入库编号   "));
        // The amount is right-aligned: its right edge meets the end of the heading.
        QCOMPARE(op("12.50").x1 + w(12, "12.50"), x0 + w(12, H));
        const QString total = "合计" + QString(13, ' ') + "99.00";
        // The labels, the heading and the total line up with the rows.
        QCOMPARE(op(total).x1 + w(12, total), x0 + w(12, H));
        QCOMPARE(op(H).x1, x0);
        QCOMPARE(op("核销部门：" + QString(32, ' ') + "核销人：" + QString(9, ' ') + "核销日期：" + QString(15, ' ') +
                    "编号：")
                     .x1,
                 x0);
        // The writer's name starts right after the department label and its 32 blanks and the 核销人：
        // label.
        QCOMPARE(op("核销员").x1, x0 + w(12, "核销部门：" + QString(32, ' ') + "核销人："));
        // On narrower paper the labels move left as far as the number and
        // its gap need.
        rec.setPaperSizeTwips(12500, 2200 + 50 * 375);
        printList(rec, d);
        const auto narrow = rec.documents().at(1).pages.at(0);
        const auto number = Draw::Recorder::textOps(narrow, "HX00001").at(0);
        // On 12500-twip paper the number ends a quarter of the 12-point size, 12 * 20 / 4 = 60
        // twips, short of the page width.
        QCOMPARE(number.x1 + w(12, "HX00001") + 12 * 20 / 4, rec.ScaleWidth());
        QVERIFY(Draw::Recorder::textOps(narrow, H).at(0).x1 > 0);
        const QString footer = "打印日期 " + Shell::shortDate(QDate::currentDate()) + QString(24, ' ') + "签字：";
        QCOMPARE(op(footer).x1, x0);
        QCOMPARE(Draw::Recorder::lineOps(page).size(), size_t(4));

        // The preview: its title at the top, its own columns, which reach
        // past a page as wide as a sheet of A4 and close up to fit it.
        const QString amountStart = "序  票据类型" + QString(10, ' ') + "入库编号" + QString(8, ' ') + "入库时间" +
                                    QString(7, ' ') + "编号范围" + QString(18, ' ') + "核销份数" + QString(3, ' ') +
                                    "开票份数" + QString(10, ' ') + "金额";
        // 30000 twips is wide enough for the preview's columns. 11906 is the width of A4 in twips,
        // where the columns are scaled by `k`.
        for (const double width : {30000.0, 11906.0}) {
            Draw::PictureBox preview;
            preview.setSizeTwips(width, 16838);
            drawListPreview(preview, d);
            const auto shown = preview.ops();
            auto at = [&](const QString& text) {
                for (const auto& op : shown)
                    if (op.text == text)
                        return op.x1;
                return -1.0;
            };
            const double need = w(12, amountStart) + w(12, "12.50") + 12 * 20 / 4;
            // `k` is the scale the preview applies: 1 when `width` covers the heading, the last
            // amount and a 60-twip gap, and smaller otherwise.
            const double k = std::min(1.0, width / need);
            QCOMPARE(at("票据核销记录"), (width - w(18, "票据核销记录")) / 2);
            QCOMPARE(at("B1"), w(12, "序  票据类型" + QString(10, ' ')) * k);
            QCOMPARE(at("12.50"), w(12, amountStart) * k);
            // The needed width must lie between the two widths tried, so only the narrow page
            // shrinks.
            QCOMPARE(k == 1, width > 20000);
            QVERIFY2(printFaults(preview).isEmpty(), qPrintable(printFaults(preview).join('\n')));
        }
    }

    // The list and its preview with usual and long values: nothing
    // overlaps, nothing crosses a rule, no value passes the page.
    void listTextsDoNotOverlap_data()
    {
        QTest::addColumn<ListData>("data");
        QTest::newRow("usual") << listWith(3);
        ListData d = listWith(30);
        // The long row stretches every text field: the department, the person, the total, the
        // type, the book number and each amount.
        d.dept = QString(36, QChar(0x534E)) + "物业公司"; // 40 characters
        d.person = "欧阳某某某某某某某";
        d.total = "3703703703750.00";
        for (QStringList& b : d.books) {
            b[1] = "增值税普通发票（卷式）二联无金额限制版";
            b[2] = "2024-00000001";
            b[7] = "123456789012.50";
        }
        QTest::newRow("long") << d;
    }
    void listTextsDoNotOverlap()
    {
        QFETCH(ListData, data);
        Draw::Recorder& rec = Draw::useRecorder();
        printList(rec, data);
        Draw::Recorder preview;
        drawListPreview(preview, data);
        // Ends the preview's document so that it appears in `documents()` like the printed one.
        preview.EndDoc();
        for (const Draw::Recorder::Document& doc : {rec.documents().at(0), preview.documents().at(0)})
            QVERIFY(Draw::Recorder::texts(doc.pages.at(0)).contains(data.books.at(0).at(2)));
        // On paper nothing passes the page (the preview's amounts lie right
        // of its page, as they always did).
        for (const auto& page : rec.documents().at(0).pages)
            for (const auto& op : page.ops)
                if (op.kind == Draw::Op::Text)
                    QVERIFY2(op.x1 >= 0 && op.x1 + Draw::textWidthTwips(op.font, op.text) <= rec.ScaleWidth() + 0.01,
                             qPrintable(op.text));
    }

    // The record number after the label line prints at the readable size
    // or larger: where the labels as laid out leave it too little of the
    // page, the blanks after 核销日期： shorten to the date and one blank,
    // then the department's as far as still needed, and 编号： and the
    // number move left with them; elsewhere the labels stay.
    void recordNumberReadable_data()
    {
        QTest::addColumn<QString>("number");
        // The two blank counts are the numbers of blanks expected after 核销部门： and after 核销日期： in
        // the drawn label line.
        QTest::addColumn<int>("orientation"); // 0: the preview's page
        QTest::addColumn<int>("deptBlanks");
        QTest::addColumn<int>("dateBlanks");
        const QString demo = "HX00001";
        // With the demo number, portrait paper only shortens the date's blanks from 15 to 11. With
        // a 25-character number, portrait paper also shortens the department's blanks from 32 to
        // 28.
        QTest::newRow("demo number, portrait") << demo << Draw::vbPRORPortrait << 32 << 11;
        QTest::newRow("demo number, landscape") << demo << Draw::vbPRORLandscape << 32 << 15;
        QTest::newRow("demo number, preview") << demo << 0 << 32 << 15;
        QTest::newRow("25 characters, portrait") << LongValues::RecordNumber << Draw::vbPRORPortrait << 28 << 11;
        QTest::newRow("25 characters, landscape") << LongValues::RecordNumber << Draw::vbPRORLandscape << 32 << 15;
        QTest::newRow("25 characters, preview") << LongValues::RecordNumber << 0 << 32 << 11;
    }
    void recordNumberReadable()
    {
        QFETCH(QString, number);
        QFETCH(int, orientation);
        QFETCH(int, deptBlanks);
        QFETCH(int, dateBlanks);
        ListData d = listWith(3);
        d.number = number;
        Draw::Recorder& rec = Draw::useRecorder();
        Draw::PictureBox preview;
        std::vector<Draw::Op> ops;
        QStringList faults;
        // A nonzero value prints on the recorder in that orientation. Zero draws on a PictureBox
        // the size of the preview frame's page and also runs `printFaults` on it.
        if (orientation) {
            rec.setOrientation(orientation);
            printList(rec, d);
            ops = rec.documents().at(0).pages.at(0).ops;
        } else {
            preview.setSizeTwips(frm打印预览::PageWidth, frm打印预览::PageHeight);
            drawListPreview(preview, d);
            ops = preview.ops();
            faults = printFaults(preview);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // A text that was never drawn comes back as an empty Op with a warning, so the case fails
        // on the comparison rather than on an out-of-range access.
        auto op = [&](const QString& text) {
            for (const auto& o : ops)
                if (o.text == text)
                    return o;
            qWarning() << "not drawn:" << text;
            return Draw::Op{};
        };
        const QString labels = "核销部门：" + QString(deptBlanks, ' ') + "核销人：" + QString(9, ' ') + "核销日期：" +
                               QString(dateBlanks, ' ') + "编号：";
        const Draw::Op label = op(labels);
        const Draw::Op printed = op(number);
        QVERIFY(printed.font.size >= Draw::ReadableSize);
        QCOMPARE(printed.x1, label.x1 + w(12, labels));
        // The date starts right after "核销日期：", whose five characters are added to the position
        // where that label starts.
        QCOMPARE(op(d.date).x1, label.x1 + w(12, labels.left(labels.indexOf("核销日期：") + 5)));
    }

    void listPages_data()
    {
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("firstOnPage2");
        // Zero books still give one page. 49 books fit on one page. 50 fit, but the closing lines
        // go to page 2. 51 carry B51 over to page 2.
        QTest::newRow("none") << 0 << 1 << "";
        QTest::newRow("49") << 49 << 1 << "";
        QTest::newRow("50") << 50 << 2 << "";
        QTest::newRow("51") << 51 << 2 << "B51";
    }
    void listPages()
    {
        QFETCH(int, books);
        QFETCH(int, pages);
        QFETCH(QString, firstOnPage2);
        Draw::Recorder& rec = Draw::useRecorder();
        // Tall enough for the heading and 50 lines, not for 50 lines and
        // the closing lines.
        const double h = Draw::lineHeightTwips({"宋体", 12, false});
        const double h18 = Draw::lineHeightTwips({"宋体", 18, false});
        // Twice the PDF margin, 500 twips from the top, two 18-point lines, four 12-point lines,
        // 50 rows of 1.25 lines plus one twip, and 2.5 lines for the close.
        rec.setPaperSizeTwips(12000, 2 * Draw::Printer::PdfMarginTwips + 500 + 2 * h18 + 4 * h + 50 * (1.25 * h + 1) +
                                         2.5 * h);
        printList(rec, listWith(books));
        const auto& doc = rec.documents().at(0);
        QCOMPARE(int(doc.pages.size()), pages);
        if (pages == 2) {
            const QStringList texts = Draw::Recorder::texts(doc.pages[1]);
            // With no book expected on page 2, the page must open with the total line.
            if (firstOnPage2.isEmpty())
                QVERIFY(texts.first().startsWith("合计"));
            else
                QCOMPARE(texts.at(2), firstOnPage2);
        }
        // A4 landscape breaks by height before 50 lines.
        rec.setPaperSize(Draw::vbPRPSA4);
        rec.setOrientation(Draw::vbPRORLandscape);
        printList(rec, listWith(45));
        QVERIFY(rec.documents().back().pages.size() >= 2);
        for (const auto& page : rec.documents().back().pages)
            for (const auto& op : page.ops)
                QVERIFY(op.y1 <= rec.ScaleHeight());
    }

    void listEveryLineOnAPage_data()
    {
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("left");
        // Each count is run after a portrait print and after a landscape print, so the layout
        // cannot depend on the orientation left behind.
        for (const int books : {52, 120})
            for (const int left : {Draw::vbPRORPortrait, Draw::vbPRORLandscape})
                QTest::addRow("%d books after a %s print", books,
                              left == Draw::vbPRORLandscape ? "landscape" : "portrait")
                    << books << left;
    }

    // A long list of a clerk's long values, whatever orientation the print
    // before left: every book line once, in order, inside its page (the
    // print job checked in the other orientation too).
    void listEveryLineOnAPage()
    {
        QFETCH(int, books);
        QFETCH(int, left);
        ListData d = listWith(books);
        d.dept = LongValues::department();
        d.number = LongValues::RecordNumber;
        d.total = LongValues::BigAmount;
        QStringList lines;
        for (int i = 0; i < books; ++i) {
            QStringList& b = d.books[size_t(i)];
            b[1] = LongValues::billType();
            // The last six characters of the long book number are replaced by the running index,
            // so every line is unique and its order can be checked.
            b[2] = LongValues::BookNumber.chopped(6) + QString("%1").arg(i + 1, 6, 10, QChar('0'));
            b[4] = LongValues::BillNumber + "-" + LongValues::BillNumber;
            b[7] = LongValues::Amount;
            lines << b[2];
        }
        Draw::Recorder& rec = Draw::useRecorder();
        rec.setOrientation(left);
        // Printing goes through a print job with `Draw::printer()`, not straight to the recorder,
        // so the job's own setup is part of the check.
        QVERIFY(Draw::runPrintJob([&] { printList(Draw::printer(), d); }));
        const auto& doc = rec.documents().at(0);
        QVERIFY(doc.pages.size() >= 2);
        const QStringList faults = TestSupport::lineFaults(doc, lines);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // Only the 120-book run is kept as a PDF, named after the orientation.
        if (books == 120)
            TestSupport::keepPdf(doc,
                                 QString("核销清单-120行-%1").arg(left == Draw::vbPRORLandscape ? "横向" : "纵向"));
    }

    void printFromPreview()
    {
        records();
        // A2 gains K1 as well, so A2's preview and print have a book to show.
        f->exec("INSERT INTO 票据核销 (核销记录编号, 入库单编号, 核销份数) VALUES ('A2', 'K1', 4)");
        frm票据核销记录::open(11, QString());
        auto* s = Screens::existing<frm票据核销记录>();
        TestSupport::clickGridCell(s->MSFlexGrid1, 1, 1);
        s->Command2->click();
        auto* frame = Screens::existing<frm打印预览>();
        QVERIFY(frame);
        QCOMPARE(frame->Tag, QStringLiteral("票据核销记录"));
        // The preview was opened for A1, but A2 is clicked before printing. The print must follow
        // the record chosen now.
        TestSupport::clickGridCell(s->MSFlexGrid1, 2, 1);
        Draw::Recorder& rec = Draw::useRecorder();
        frame->Toolbar1_ButtonClick("打印");
        const QStringList texts = Draw::Recorder::texts(rec.documents().at(0).pages.at(0));
        QVERIFY(texts.contains("A2"));
        QVERIFY(!texts.contains("A1"));
        saveShot(frame, "frm打印预览-票据核销记录");
        saveShot(s, "frm票据核销记录");
    }

    // A refresh keeps the clicked record chosen where it is listed now; one
    // that left the list takes the list's header with it, never leaving
    // another record's header over its books.
    void listFollowsTheChosenRecord()
    {
        records();
        f->exec("INSERT INTO 票据核销 (核销记录编号, 入库单编号, 核销份数) VALUES ('A2', 'K1', 4)");
        frm票据核销记录::open(11, QString());
        auto* s = Screens::existing<frm票据核销记录>();
        TestSupport::clickGridCell(s->MSFlexGrid1, 2, 1);
        s->Command2->click();
        auto* frame = Screens::existing<frm打印预览>();
        QVERIFY(frame);
        // Uses a fresh recorder for each print and returns nothing when no document was printed.
        auto printed = [&] {
            Draw::Recorder& rec = Draw::useRecorder();
            frame->Toolbar1_ButtonClick("打印");
            return rec.documents().empty() ? QStringList() : Draw::Recorder::texts(rec.documents().at(0).pages.at(0));
        };

        // A record listed before it moves the chosen one down a row.
        f->exec(QString("INSERT INTO 票据核销记录 (管理人ID, 核销记录编号, 核销部门代号, 核销日期, 核销数量, 开票金额,"
                        " 核销人) VALUES (11, 'A0', 'D1', '%1-02-01', 1, 7, 'U1')")
                    .arg(Year));
        s->Command1->click();
        QCOMPARE(column1(s->MSFlexGrid1), (QStringList{"A0", "A1", "A2"}));
        QCOMPARE(s->MSFlexGrid1->Row(), 3);
        QVERIFY(s->Command2->isEnabled());
        QStringList texts = printed();
        QVERIFY(texts.contains("A2"));
        // 3.00 is A2's stored amount, so the printed total is A2's and not A0's.
        QVERIFY(texts.contains("合计" + QString(13, ' ') + "3.00"));
        QVERIFY(!texts.contains("A0"));

        // Out of the list: the books stay, the list waits for a click.
        Dialogs::clearShown();
        // An end date of June 30 drops A2, which is dated December 31.
        s->Text1[1]->setText(Year + "/06/30");
        s->Command1->click();
        QCOMPARE(column1(s->MSFlexGrid1), (QStringList{"A0", "A1"}));
        QCOMPARE(s->MSFlexGrid2->Rows(), 2);
        QVERIFY(!s->Command2->isEnabled());
        QVERIFY(!s->Command4->isEnabled());
        // With no record chosen, 打印 prints nothing and shows the prompt checked next.
        QVERIFY(printed().isEmpty());
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"请选择核销记录！"});
        saveShot(s, "frm票据核销记录-记录不在列表中");
        // Listed again, it is not chosen again by itself.
        s->Text1[1]->setText(Year + "/12/31");
        s->Command1->click();
        QVERIFY(!s->Command2->isEnabled());

        // A click chooses again.
        TestSupport::clickGridCell(s->MSFlexGrid1, 2, 1);
        QVERIFY(s->Command2->isEnabled());
        texts = printed();
        QVERIFY(texts.contains("A1"));
        QVERIFY(!texts.contains("A2"));
    }

    // The keys as the mouse in the record browser: the first arrow chooses
    // the record (its books, 核销清单预览), and the preview it opens can
    // print at once, 打印 a Tab stop; 查看 on a book opens it by a click,
    // Enter or Space alike.
    void recordBrowserByKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("enter") << "enter";
        QTest::newRow("space") << "space";
    }
    void recordBrowserByKeys()
    {
        QFETCH(QString, how);
        records();
        frm票据核销记录::open(11, QString());
        auto* s = Screens::existing<frm票据核销记录>();
        QCOMPARE(column1(s->MSFlexGrid1), (QStringList{"A1", "A2"}));
        QVERIFY(!s->Command2->isEnabled());
        // Ctrl+Home is the first key, and it chooses the first record and loads its books.
        TestSupport::gridKey(s->MSFlexGrid1, Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(s->Command2->isEnabled());
        QCOMPARE(s->MSFlexGrid2->Rows(), 2);

        FlexGrid* b = s->MSFlexGrid2;
        // 查看 is the last column of the books grid.
        const int view = b->Cols() - 1;
        QCOMPARE(b->TextMatrix(0, view), QStringLiteral("查看"));
        if (how == "click") {
            TestSupport::clickGridCell(b, 1, view);
        } else {
            // For the keys the 查看 cell is made current first, then Return or Space is sent to it.
            b->setRow(1);
            b->setCol(view);
            TestSupport::gridKey(b, how == "enter" ? Qt::Key_Return : Qt::Key_Space);
        }
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"该功能尚未安装"});

        s->Command2->click();
        auto* frame = Screens::existing<frm打印预览>();
        QVERIFY(frame);
        QAction* print = frame->button(QStringLiteral("打印"));
        QVERIFY(print->isEnabled());
        QWidget* printButton = frame->Toolbar1->widgetForAction(print);
        QVERIFY(printButton->isEnabled());
        // The print button must be reachable with Tab, not only by the mouse.
        QVERIFY(printButton->focusPolicy() & Qt::TabFocus);
        Draw::Recorder& rec = Draw::useRecorder();
        frame->Toolbar1_ButtonClick("打印");
        QVERIFY(Draw::Recorder::texts(rec.documents().at(0).pages.at(0)).contains("A1"));
        saveShot(s, "frm票据核销记录-keys");
        Screens::unload(frame, false);
    }

    // The long values a clerk has through the browser's preview and the
    // preview frame's 打印, on A4 portrait and landscape: a 40-character
    // department, a 25-character record number, 30 books with 25-character
    // numbers (and a short one), 20-digit bill numbers and 12-digit amounts
    // (and a short one). Nothing over
    // anything, every number whole and readable, each column at one size,
    // and the counts beside the long ranges at the list's own size.
    void listLongValuesFromTheBrowser()
    {
        WriteOffFixture::base(*f);
        f->exec(QString("UPDATE 职能部门new SET 职能部门名称 = '%1' WHERE 职能部门编号 = 'D1';")
                    .arg(LongValues::department()));
        QStringList books;
        for (int i = 1; i <= LongValues::Rows; ++i) {
            // The third book gets the short number RK-3, and all the others get long numbers
            // ending in their index. Every book is written off under the one long record number,
            // which the `OR IGNORE` insert creates only once.
            books << (i == 3 ? QString("RK-3")
                             : LongValues::BookNumber.chopped(6) + QString("%1").arg(i, 6, 10, QChar('0')));
            writtenOff(*f, books.back(), "3", LongValues::RecordNumber, Year + "-03-01");
        }
        const QString total = "22222222022250.00";
        // The range covers 10 bills, so the last bill is the long first number plus 9.
        const QString lastBill = QString::number(LongValues::BillNumber.toULongLong() + 9);
        // The record gets the long total. Each book gets the long amount and counts of 1000 and
        // 999, except the first book, whose amount is set back to 12.5. The last statement has no
        // WHERE, so every stock-in row gets the long bill range.
        f->exec(QString("UPDATE 票据核销记录 SET 开票金额 = %1 WHERE 核销记录编号 = '%2';"
                        "UPDATE 票据核销 SET 开票金额合计 = %3, 核销份数 = 1000, 开票份数 = 999"
                        " WHERE 核销记录编号 = '%2';"
                        "UPDATE 票据核销 SET 开票金额合计 = 12.5 WHERE 入库单编号 = '%4';"
                        "UPDATE 票据入库单 SET 起始编号 = '%5', 终止编号 = '%6';")
                    .arg(total, LongValues::RecordNumber, LongValues::Amount, books.first(), LongValues::BillNumber,
                         lastBill));
        frm票据核销记录::open(11, QString());
        auto* s = Screens::existing<frm票据核销记录>();
        QCOMPARE(column1(s->MSFlexGrid1), QStringList{LongValues::RecordNumber});
        TestSupport::clickGridCell(s->MSFlexGrid1, 1, 1);
        s->Command2->click();
        auto* frame = Screens::existing<frm打印预览>();
        QVERIFY(frame);
        QStringList bookTexts;
        // Columns 2, 4, 5 and 6 of the books grid, plus both amounts, are the texts whose size
        // must match down each printed column.
        for (int r = 1; r < s->MSFlexGrid2->Rows(); ++r)
            for (int c : {2, 4, 5, 6})
                bookTexts << s->MSFlexGrid2->TextMatrix(r, c);
        bookTexts << LongValues::Amount << "12.50";
        const QString range = LongValues::BillNumber + "-" + lastBill;
        QVERIFY(bookTexts.contains(range));
        Draw::Recorder& rec = Draw::useRecorder();
        for (const int orientation : {Draw::vbPRORPortrait, Draw::vbPRORLandscape}) {
            rec.setOrientation(orientation);
            frame->Toolbar1_ButtonClick("打印");
            const auto& doc = rec.documents().back();
            const QStringList faults = columnSizeFaults(doc, bookTexts);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            keepPdf(doc, orientation == Draw::vbPRORPortrait ? "核销清单-长值" : "核销清单-长值-横向");
            // 核销份数 at the size of 序 beside its 41-character range.
            const auto& page = doc.pages.at(0);
            // The count 1000 and the index 7 stay at 12 points, although the long range beside
            // them may be drawn smaller.
            QCOMPARE(Draw::Recorder::textOps(page, "1000").at(0).font.size, 12.0);
            QCOMPARE(Draw::Recorder::textOps(page, "7").at(0).font.size, 12.0);
        }
        QStringList faults = printFaults(*frame->Picture2);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        keepPdf(*frame->Picture2, "核销清单预览-长值");
        auto printed = [](const Draw::Recorder::Document& doc) {
            QStringList texts;
            for (const auto& page : doc.pages)
                texts << Draw::Recorder::texts(page);
            return texts;
        };
        // Each long value must appear whole, in the portrait print, in the landscape print and in
        // the preview.
        for (const QStringList& texts :
             {printed(rec.documents().at(0)), printed(rec.documents().at(1)), frame->Picture2->texts()})
            for (const QString& whole : {LongValues::RecordNumber, LongValues::Amount, books.back(), range,
                                         QString("合计             ") + total})
                QVERIFY2(texts.contains(whole), qPrintable(whole));
    }

    void eligibility_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("listed");
        const QStringList all{"K1", "K2"};
        // Each row after the first breaks one condition for K2 alone, and only K1 stays listed.
        // The last two rows add a second line for K2 on the same day, and K2 must still be listed
        // once.
        QTest::newRow("listed") << "" << all;
        QTest::newRow("no return date") << "UPDATE 票据领用清单 SET 归还日期 = NULL WHERE 入库单编号 = 'K2'"
                                        << QStringList{"K1"};
        QTest::newRow("no write-off date")
            << "UPDATE 票据领用清单 SET 核销日期 = NULL WHERE 入库单编号 = 'K2'" << QStringList{"K1"};
        QTest::newRow("tax date set") << "UPDATE 票据入库单 SET 税务注销日期 = '2024-05-01' WHERE 入库单编号 = 'K2'"
                                      << QStringList{"K1"};
        QTest::newRow("in no record") << "DELETE FROM 票据核销 WHERE 入库单编号 = 'K2'" << QStringList{"K1"};
        QTest::newRow("unknown recipient")
            << "UPDATE 票据领用记录 SET 领用人代号 = 'X' WHERE 票据领用记录编号 = 'R-K2'" << QStringList{"K1"};
        QTest::newRow("unknown department")
            << "UPDATE 票据领用记录 SET 领用部门代号 = 'X' WHERE 票据领用记录编号 = 'R-K2'" << QStringList{"K1"};
        QTest::newRow("unknown type") << "UPDATE 票据入库单 SET 票据类型编号 = 'X' WHERE 入库单编号 = 'K2'"
                                      << QStringList{"K1"};
        QTest::newRow("state") << "UPDATE 票据入库单 SET 状态 = '在库' WHERE 入库单编号 = 'K2'" << QStringList{"K1"};
        QTest::newRow("issued again, not returned")
            << "INSERT INTO 票据领用记录 (票据领用记录编号, 领用日期, 领用部门代号, 领用人代号) VALUES ('R9', "
               "'2024-05-01', 'D1', 'U1');"
               "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R9', 'K2')"
            << QStringList{"K1"};
        // A second issue line of the same record on the same day, returned and written off.
        QTest::newRow("issued twice on one day") << "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 归还日期, "
                                                    "核销日期) VALUES ('R-K2', 'K2', '2024-03-01', '2024-03-01')"
                                                 << all;
        // A second write-off record on the same day. Its remark, 后一条, is the one shown for K2.
        QTest::newRow("written off twice on one day")
            << "INSERT INTO 票据核销记录 (核销记录编号, 核销日期, 核销说明) VALUES ('W-K9', '2024-03-01', '后一条');"
               "INSERT INTO 票据核销 (核销记录编号, 入库单编号) VALUES ('W-K9', 'K2')"
            << all;
    }
    void eligibility()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, listed);
        WriteOffFixture::base(*f);
        withoutDemoBooks(*f);
        writtenOff(*f, "K2", "3");
        writtenOff(*f, "K1", "3");
        if (!change.isEmpty())
            f->exec(change);
        // An empty type lists the books of every type.
        const auto books = cancellableBooks(QString());
        QCOMPARE(booksOf(books), listed);
        if (QString(QTest::currentDataTag()) == "written off twice on one day")
            QCOMPARE(books[1].remark, QStringLiteral("后一条"));
    }

    void eligibleOrderAndTypes()
    {
        WriteOffFixture::base(*f);
        withoutDemoBooks(*f);
        // K10 goes in before K9, and plain text order would also put "K10" first. Yet K9 is
        // expected first, while K1 of type 2 heads the unfiltered list.
        writtenOff(*f, "K10", "3");
        writtenOff(*f, "K9", "3");
        writtenOff(*f, "K1", "2");
        QCOMPARE(booksOf(cancellableBooks(QString())), (QStringList{"K1", "K9", "K10"}));
        QCOMPARE(booksOf(cancellableBooks("3")), (QStringList{"K9", "K10"}));

        Module1::LoginPostCode = "P1";
        Shell::runCommand("税务注销");
        auto* s = Screens::existing<frm票据税务注销处理>();
        QVERIFY(s);
        QCOMPARE(s->Combo1->itemText(0), QStringLiteral("全部"));
        // The screen opens with nothing chosen and only the header row.
        QCOMPARE(s->Combo1->currentIndex(), -1);
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        Screens::unload(s, false);
        // With no bill types left, the type box has no entries at all, not even 全部.
        f->exec("DELETE FROM 票据类型");
        Shell::runCommand("税务注销");
        s = Screens::existing<frm票据税务注销处理>();
        QCOMPARE(s->Combo1->count(), 0);
    }

    void cancelFromScreen()
    {
        WriteOffFixture::base(*f);
        f->exec("DELETE FROM 票据税务注销清单; DELETE FROM 票据税务注销记录;");
        withoutDemoBooks(*f);
        for (const char* b : {"K1", "K2", "K3"})
            writtenOff(*f, b);
        Module1::LoginPostCode = "P1";
        Module1::LoginUserCode = "U1";
        Shell::runCommand("税务注销");
        auto* s = Screens::existing<frm票据税务注销处理>();
        const int i = s->Combo1->findText("3 收据");
        s->Combo1->setCurrentIndex(i);
        emit s->Combo1->activated(i);
        QCOMPARE(s->MSFlexGrid1->Rows(), 4);
        // On empty cancellation tables the proposed number is 00001.
        QCOMPARE(s->Text8->text(), QStringLiteral("00001"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 13), QStringLiteral("说明W-K1"));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 7), QStringLiteral("2024-01-01"));
        // Three ticks, one taken back: two.
        for (int r : {1, 2, 3, 3}) {
            TestSupport::clickGridCell(s->MSFlexGrid1, r, 8);
        }
        QCOMPARE(s->Text1->text(), QStringLiteral("2"));
        QVERIFY(s->Text1->isReadOnly());
        // A typed number already stored is refused.
        f->exec(
            "INSERT INTO 票据税务注销记录 (注销记录编号, 注销日期, 流水号, 字) VALUES ('T9', '2020-01-01', 9, 'T')");
        s->Text8->setText("T9");
        Dialogs::queueAnswer(vbYes);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("你输入的注销记录编号已经存在，请输入新的编号"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据税务注销清单"), QStringList{"0"});
        // The proposal is read again: the latest record's prefix and serial.
        QCOMPARE(s->Text8->text(), QStringLiteral("T00010"));
        // An emptied number is refused.
        s->Text8->setText("  ");
        Dialogs::queueAnswer(vbYes);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("请输入注销记录编号"));
        // The refusal puts the focus back on the number box.
        QCOMPARE(s->focusWidget(), s->Text8);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据税务注销记录 WHERE COALESCE(注销记录编号, '') = ''"),
                 QStringList{"0"});
        // A typed free number is stored as typed with the proposal's serial.
        s->Text8->setText("手工01");
        s->DTPicker1->setDate(QDate(2024, 7, 1));
        Dialogs::queueAnswer(vbYes);
        Dialogs::queueAnswer(vbOK);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("票据注销处理成功！"));
        QCOMPARE(column("SELECT 注销记录编号, 注销日期, 注销数量, 注销人, 流水号, 注销说明, CzyDH, updatedate FROM"
                        " 票据税务注销记录 WHERE 注销记录编号 = '手工01'"),
                 QStringList{"手工01|2024-07-01|2|U1|10|NULL|U1|" + QDate::currentDate().toString(Qt::ISODate)});
        QCOMPARE(column("SELECT 入库单编号, 税务注销日期 FROM 票据入库单 WHERE 税务注销日期 IS NOT NULL"
                        " AND 入库单编号 LIKE 'K%' ORDER BY 1"),
                 (QStringList{"K1|2024-07-01", "K2|2024-07-01"}));
        // The two cancelled books leave the grid, and the remaining row is numbered 1 again.
        QCOMPARE(s->MSFlexGrid1->Rows(), 2);
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(s->Text1->text(), QString());
        // The proposal again: the latest record's prefix and serial.
        QCOMPARE(s->Text8->text(), QStringLiteral("00011"));
        // The last book, with a remark: the header row only.
        TestSupport::clickGridCell(s->MSFlexGrid1, 1, 1);
        s->Text2->setText("税局已注销");
        Dialogs::queueAnswer(vbYes);
        Dialogs::queueAnswer(vbOK);
        s->Command2->click();
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(column("SELECT 注销记录编号, 注销说明 FROM 票据税务注销记录 WHERE 注销说明 IS NOT NULL"),
                 QStringList{"00011|税局已注销"});
        saveShot(s, "frm票据税务注销处理");
    }

    // A clerk's long values on the cancellation list: 25-character books
    // and record numbers, 20-digit bill numbers, a 40-character
    // department. The numbers and dates show whole, in the columns the
    // list's width leaves them or wider.
    void cancelListLongValues()
    {
        namespace Long = TestSupport::LongValues;
        WriteOffFixture::base(*f);
        withoutDemoBooks(*f);
        // Each book and record number is the first 24 characters of the long value plus one digit,
        // 25 characters in all.
        for (int i = 1; i <= 3; ++i)
            writtenOff(*f, Long::BookNumber.left(24) + QString::number(i), "3",
                       Long::RecordNumber.left(24) + QString::number(i));
        // 18 characters of the long bill number plus "01" or "10" make 20-digit bill numbers.
        f->exec(QStringLiteral("UPDATE 票据入库单 SET 起始编号 = '%1', 终止编号 = '%2' WHERE 入库单编号 LIKE 'RK%';"
                               "UPDATE 职能部门new SET 职能部门名称 = '%3' WHERE 职能部门编号 = 'D1';")
                    .arg(Long::BillNumber.left(18) + "01", Long::BillNumber.left(18) + "10", Long::department()));
        Module1::LoginUserCode = "U1";
        Shell::runCommand("税务注销");
        auto* s = Screens::existing<frm票据税务注销处理>();
        // `screenFaults` is checked at two window widths, 1280 and 1600.
        s->resize(1280, 720);
        const int i = s->Combo1->findText("3 收据");
        s->Combo1->setCurrentIndex(i);
        emit s->Combo1->activated(i);
        QCOMPARE(s->MSFlexGrid1->Rows(), 4);
        QStringList faults = TestSupport::screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // A wider window gives the columns more room; the figures stay whole.
        s->resize(1600, 720);
        faults = TestSupport::screenFaults(s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        saveShot(s, "frm票据税务注销处理-长值");
    }

    // The mouse as the user moves it (again under the xcb platform): over
    // the header nothing is ticked; Shift held at the press ticks the rows
    // after the current one down to the clicked row, and nothing above it.
    void cancellationMouseTicks()
    {
        auto* s = openCancellation(*f, 5);
        s->resize(1400, 700);
        // Real mouse events need the window shown and active, which `qWaitForWindowActive` waits
        // for.
        s->show();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        FlexGrid* g = s->MSFlexGrid1;
        QCOMPARE(g->Rows(), 6);
        // Widening columns 2 and 6, dragging from the header of the tick column down to row 4, and
        // double-clicking a header must each leave every row unticked.
        WriteOffFixture::dragHeaderBorder(g, 2);
        WriteOffFixture::dragHeaderBorder(g, 6);
        WriteOffFixture::dragFromHeader(g, 8, 4);
        WriteOffFixture::doubleClickHeader(g, 5);
        QCOMPARE(WriteOffFixture::ticks(g), QStringLiteral("_____"));
        QCOMPARE(s->Text1->text(), QString());
        WriteOffFixture::clickCell(g, 1, 8);
        // The first click ticks row 1 and makes it current. Shift on row 4 then ticks rows 2 to 4,
        // even from column 2, so the count is 4.
        WriteOffFixture::clickCell(g, 4, 2, Qt::ShiftModifier);
        QCOMPARE(WriteOffFixture::ticks(g), QStringLiteral("vvvv_"));
        QCOMPARE(s->Text1->text(), QStringLiteral("4"));
        // Row 2 lies above the current row, so Shift on it changes nothing.
        WriteOffFixture::clickCell(g, 2, 8, Qt::ShiftModifier);
        QCOMPARE(WriteOffFixture::ticks(g), QStringLiteral("vvvv_"));
        QCOMPARE(s->Text1->text(), QStringLiteral("4"));
        saveShot(s, "frm票据税务注销处理-mouse");
    }

    // After a cancellation the rows that stay move up with their books: the
    // next cancellation stamps the books shown in the ticked rows.
    void cancelAfterARemoval()
    {
        auto* s = openCancellation(*f, 5);
        FlexGrid* g = s->MSFlexGrid1;
        auto tick = [&](int row) { TestSupport::clickGridCell(g, row, 8); };
        auto confirm = [&] {
            Dialogs::queueAnswer(vbYes);
            Dialogs::queueAnswer(vbOK);
            s->Command2->click();
            QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("票据注销处理成功！"));
        };
        // Row 2 holds K2. After it is cancelled, K3 to K5 move up one row and are renumbered.
        tick(2);
        confirm();
        QCOMPARE(gridRows(g, {0, 2}), (QStringList{"1|K1", "2|K3", "3|K4", "4|K5"}));
        tick(1);
        // Rows 1 and 3 now show K1 and K4, and those are the books that must be stamped, not the
        // ones first loaded in those rows.
        tick(3);
        QCOMPARE(s->Text1->text(), QStringLiteral("2"));
        confirm();
        QCOMPARE(column("SELECT 入库单编号 FROM 票据入库单 WHERE 税务注销日期 IS NOT NULL AND 入库单编号 LIKE 'K%'"
                        " ORDER BY 1"),
                 (QStringList{"K1", "K2", "K4"}));
        // Each confirmation takes the next proposed number, 00001 and then 00002.
        QCOMPARE(column("SELECT 注销记录编号, 入库单编号 FROM 票据税务注销清单 ORDER BY 1, 2"),
                 (QStringList{"00001|K2", "00002|K1", "00002|K4"}));
        QCOMPARE(gridRows(g, {0, 2}), (QStringList{"1|K3", "2|K5"}));
    }

    // A book's count goes from the list's statement to the cancellation's
    // line as the integer it is, however large.
    void cancelLargeCount()
    {
        WriteOffFixture::base(*f);
        f->exec("DELETE FROM 票据税务注销清单; DELETE FROM 票据税务注销记录;");
        withoutDemoBooks(*f);
        writtenOff(*f, "K9");
        // 2147483647 is the largest 32-bit signed integer, and it must reach both the grid and
        // 注销份数 unchanged.
        f->exec("UPDATE 票据入库单 SET 份数 = 2147483647 WHERE 入库单编号 = 'K9'");
        Module1::LoginUserCode = "U1";
        Shell::runCommand("税务注销");
        auto* s = Screens::existing<frm票据税务注销处理>();
        const int i = s->Combo1->findText("3 收据");
        s->Combo1->setCurrentIndex(i);
        emit s->Combo1->activated(i);
        QCOMPARE(s->MSFlexGrid1->Rows(), 2);
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, 6), QStringLiteral("2147483647"));
        TestSupport::clickGridCell(s->MSFlexGrid1, 1, 8);
        Dialogs::queueAnswer(vbYes);
        Dialogs::queueAnswer(vbOK);
        s->Command2->click();
        QCOMPARE(Dialogs::shownPrompts().back(), QStringLiteral("票据注销处理成功！"));
        QCOMPARE(column("SELECT 入库单编号, 注销份数 FROM 票据税务注销清单"), QStringList{"K9|2147483647"});
    }

    void cancelRules()
    {
        WriteOffFixture::base(*f);
        f->exec("DELETE FROM 票据税务注销清单; DELETE FROM 票据税务注销记录;");
        for (const char* b : {"K1", "K2", "K3"})
            writtenOff(*f, b);
        // A proposal stored meanwhile, and an empty number: refused, nothing
        // written.
        f->exec("INSERT INTO 票据税务注销记录 (注销记录编号, 流水号) VALUES ('00001', 1)");
        const QStringList untouched = column("SELECT * FROM 票据入库单") + column("SELECT * FROM 票据税务注销记录") +
                                      column("SELECT * FROM 票据税务注销清单");
        CancelResult r = cancel(cancellation({"K1"}));
        QCOMPARE(r.status, CancelResult::Taken);
        // A blank number and an empty number are both refused before anything is written.
        QCOMPARE(cancel(cancellation({"K1"}, " ")).status, CancelResult::NoNumber);
        QCOMPARE(cancel(cancellation({"K1"}, "")).status, CancelResult::NoNumber);
        QCOMPARE(column("SELECT * FROM 票据入库单") + column("SELECT * FROM 票据税务注销记录") +
                     column("SELECT * FROM 票据税务注销清单"),
                 untouched);
        // A clerk's prefix may be Chinese.
        r = cancel(cancellation({"K1"}, QStringLiteral("注销00002")));
        QCOMPARE(r.status, CancelResult::Done);
        QCOMPARE(r.number, QStringLiteral("注销00002"));
        // A book no longer awaiting: all rolls back.
        r = cancel(cancellation({"K2", "K1"}, "00003"));
        QCOMPARE(r.status, CancelResult::Changed);
        QCOMPARE(r.book, QStringLiteral("K1"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据税务注销记录"), QStringList{"2"});
        QCOMPARE(column("SELECT 税务注销日期 FROM 票据入库单 WHERE 入库单编号 = 'K2'"), QStringList{"NULL"});
        // A failing second line: nothing stays.
        f->exec("CREATE TRIGGER second_line BEFORE INSERT ON 票据税务注销清单 WHEN (SELECT COUNT(*) FROM"
                " 票据税务注销清单 WHERE 注销记录编号 = '00003') >= 1 BEGIN SELECT RAISE(ABORT, '第二行失败'); END;");
        const QStringList before = column("SELECT * FROM 票据入库单") + column("SELECT * FROM 票据税务注销记录") +
                                   column("SELECT * FROM 票据税务注销清单");
        r = cancel(cancellation({"K2", "K3"}, "00003"));
        QCOMPARE(r.status, CancelResult::Failed);
        // The error passes on the trigger's message.
        QVERIFY(r.error.contains("第二行失败"));
        QCOMPARE(column("SELECT * FROM 票据入库单") + column("SELECT * FROM 票据税务注销记录") +
                     column("SELECT * FROM 票据税务注销清单"),
                 before);
        f->exec("DROP TRIGGER second_line");
        // Without the trigger the same cancellation succeeds, and each book is listed once.
        QCOMPARE(cancel(cancellation({"K2", "K3"}, "00003")).status, CancelResult::Done);
        QCOMPARE(column("SELECT 入库单编号, COUNT(*) FROM 票据税务注销清单 GROUP BY 入库单编号 ORDER BY 1"),
                 (QStringList{"K1|1", "K2|1", "K3|1"}));
        QCOMPARE(column("SELECT 注销数量 FROM 票据税务注销记录 WHERE 注销记录编号 = '00003'"), QStringList{"2"});
    }

    // The cancellation day is bound as a date: the embedded file keeps it as
    // "YYYY-MM-DD", and the server stores the same day under a login whose
    // language reads "yyyy-mm-dd" text as year, day, month.
    void cancellationDayBoundAsADate()
    {
        WriteOffFixture::base(*f);
        f->exec("DELETE FROM 票据税务注销清单; DELETE FROM 票据税务注销记录;");
        writtenOff(*f, "K1");
        {
            // Captures the values bound to statements. Exactly one stamp statement runs, and its
            // day is bound as a QDate rather than as text.
            Db::ValueRecorder recorded;
            QCOMPARE(cancel(cancellation({"K1"})).status, CancelResult::Done);
            const QList<QVariantList> stamps = recorded.valuesOf("SET 税务注销日期 = ?");
            QCOMPARE(stamps.size(), 1);
            QCOMPARE(stamps[0][0].typeId(), QMetaType::QDate);
        }
        QCOMPARE(column("SELECT 税务注销日期 FROM 票据入库单 WHERE 入库单编号 = 'K1'"), QStringList{"2024-07-01"});

        // A `british` login reads "2024-03-05" as text as year 2024, day 3, month 5, so a day sent
        // as text would be stored as 3 May and fail the check below.
        TdsTestServer server({QStringLiteral("--language"), QStringLiteral("british")});
        Db::DbConnection conn;
        conn.target = server.target();
        conn.Open();
        // Only the columns the cancellation touches exist on the server, with K1 in the state 核销.
        for (const char* sql :
             {"CREATE TABLE 票据入库单 (ID int IDENTITY(1,1), 入库单编号 nvarchar(30), 状态 nvarchar(10),"
              " 税务注销日期 datetime)",
              "CREATE TABLE 票据税务注销记录 (ID int IDENTITY(1,1), 注销记录编号 nvarchar(30), 注销日期 datetime,"
              " 注销数量 int, 注销人 nvarchar(20), 流水号 int, 注销说明 nvarchar(200), CzyDH nvarchar(20),"
              " updatedate datetime)",
              "CREATE TABLE 票据税务注销清单 (注销记录编号 nvarchar(30), 入库单编号 nvarchar(30), 注销份数 int)",
              "INSERT INTO 票据入库单 (入库单编号, 状态) VALUES ('K1', N'核销')"})
            Db::Query(conn, sql).exec();
        Cancellation c = cancellation({"K1"});
        c.date = QDate(2024, 3, 5);
        const CancelResult r = cancel(c, conn);
        QVERIFY2(r.status == CancelResult::Done, qPrintable(r.error));
        Db::Query stored(conn, "SELECT 税务注销日期 FROM 票据入库单 WHERE 入库单编号 = ?");
        QCOMPARE(Db::toDate(Db::scalar(stored.run(QStringLiteral("K1")))), QDate(2024, 3, 5));
        bool sentAsDate = false;
        // The last stamp request seen decides: its parameter types must include datetime.
        for (const QJsonObject& rpc : server.requests("rpc"))
            if (rpc.value("text").toString().startsWith("UPDATE 票据入库单 SET 税务注销日期"))
                sentAsDate = rpc.value("types").toArray().contains(QStringLiteral("datetime"));
        QVERIFY(sentAsDate);
    }

    void concurrentCancellation()
    {
        // A file-backed fixture, so the two threads can open their own connections to the same
        // database.
        Fixture file;
        WriteOffFixture::base(file);
        writtenOff(file, "K1");
        std::atomic<int> done{0}, changed{0};
        // Both threads cancel K1 under different numbers. Exactly one may succeed, and the other
        // must report K1 as changed.
        auto work = [&](const QString& number) {
            auto conn = fileConnection(file.dbPath());
            const CancelResult r = cancel(cancellation({"K1"}, number), *conn);
            if (r.status == CancelResult::Done)
                ++done;
            if (r.status == CancelResult::Changed && r.book == "K1")
                ++changed;
        };
        QThread* t1 = QThread::create(work, QStringLiteral("00001"));
        QThread* t2 = QThread::create(work, QStringLiteral("00002"));
        t1->start();
        t2->start();
        QVERIFY(t1->wait(60000) && t2->wait(60000));
        delete t1;
        delete t2;
        QCOMPARE(done.load(), 1);
        QCOMPARE(changed.load(), 1);
        // Only one record is stored, and it has one number.
        QCOMPARE(column("SELECT COUNT(*), COUNT(DISTINCT 注销记录编号) FROM 票据税务注销记录"), QStringList{"1|1"});
    }

    void cancellationRecordBrowser()
    {
        WriteOffFixture::base(*f);
        writtenOff(*f, "K1");
        // Only C1 is expected. C2's writer is unknown, and C3 is dated last year, outside the
        // default range.
        f->exec(QString("INSERT INTO 票据税务注销记录 (注销记录编号, 注销日期, 注销数量, 注销人) VALUES"
                        " ('C1', '%1-12-31', 1, 'U1'), ('C2', '%1-06-01', 1, 'NOBODY'), ('C3', '%2-12-31', 1, 'U1');"
                        "INSERT INTO 票据税务注销清单 (注销记录编号, 入库单编号, 注销份数) VALUES ('C1', 'K1', 10);")
                    .arg(Year)
                    .arg(Year.toInt() - 1));
        auto* s = Screens::load<frm票据税务注销记录>();
        s->Form_Activate();
        QCOMPARE(column1(s->MSFlexGrid1), QStringList{"C1"});
        TestSupport::clickGridCell(s->MSFlexGrid1, 1, 1);
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 3), QStringLiteral("2024/1/1 8:30:00"));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 5), QStringLiteral("10"));
        // A word that is not a date gives the prompt and leaves the list as it was.
        s->Text1[0]->setText("明年");
        s->Command1->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList{"日期格式不正确，请重新输入"});
        QCOMPARE(column1(s->MSFlexGrid1), QStringList{"C1"});
        saveShot(s, "frm票据税务注销记录");
        Screens::unload(s, false);
    }

    // The books follow the record chosen by the keys (one record listed:
    // the first arrow chooses it) and go with it when a refresh lists it
    // no more.
    void cancellationBooksFollowTheChoice()
    {
        WriteOffFixture::base(*f);
        writtenOff(*f, "K1");
        f->exec(QString("INSERT INTO 票据税务注销记录 (注销记录编号, 注销日期, 注销数量, 注销人) VALUES"
                        " ('C1', '%1-12-31', 1, 'U1');"
                        "INSERT INTO 票据税务注销清单 (注销记录编号, 入库单编号, 注销份数) VALUES ('C1', 'K1', 10);")
                    .arg(Year));
        auto* s = Screens::load<frm票据税务注销记录>();
        s->Form_Activate();
        QCOMPARE(column1(s->MSFlexGrid1), QStringList{"C1"});
        // Before any choice the books grid shows its header only.
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
        // With one record listed, the first Down arrow chooses it and loads its book.
        TestSupport::gridKey(s->MSFlexGrid1, Qt::Key_Down);
        QCOMPARE(s->MSFlexGrid2->Rows(), 2);
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 5), QStringLiteral("10"));
        saveShot(s, "frm票据税务注销记录-keys");
        // June 30 drops C1, dated December 31, and its books go with it.
        s->Text1[1]->setText(Year + "/06/30");
        s->Command1->click();
        QCOMPARE(s->MSFlexGrid1->Rows(), 1);
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
        Screens::unload(s, false);
    }

    // The three screens and the preview on the demo data.
    void demoScreens()
    {
        Module1::LoginPostCode = "P004";
        Module1::LoginUserCode = "E011";
        Shell::runCommand("票据核销");
        auto* w = Screens::existing<frm票据核销>();
        w->Combo3->setCurrentIndex(w->Combo3->findText("财务部票据组"));
        w->Combo3_Click();
        w->Command3->click();
        auto* s = Screens::existing<frm票据核销记录>();
        s->Text1[0]->setText("2024/01/01");
        s->Text1[1]->setText("2024/12/31");
        s->Command1->click();
        // The demo data hold three records of group 财务部票据组 in 2024.
        QCOMPARE(column1(s->MSFlexGrid1), (QStringList{"00001", "HX00001", "HX00002"}));
        TestSupport::clickGridCell(s->MSFlexGrid1, 2, 1);
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, 2), QStringLiteral("2024-00000007"));
        s->resize(1280, 720);
        saveShot(s, "demo-frm票据核销记录");
        s->Command2->click();
        auto* frame = Screens::existing<frm打印预览>();
        saveShot(frame, "demo-frm打印预览");
        QVERIFY2(printFaults(*frame->Picture2).isEmpty(), qPrintable(printFaults(*frame->Picture2).join('\n')));
        keepPdf(*frame->Picture2, "demo-核销清单预览");
        Draw::Recorder& rec = Draw::useRecorder();
        frame->Toolbar1_ButtonClick("打印");
        keepPdf(rec.documents().at(0), "demo-核销清单");
        // Removes the recorder as the printer before the next screens run.
        Draw::setPrinter(nullptr);

        Shell::runCommand("税务注销");
        auto* t = Screens::existing<frm票据税务注销处理>();
        // Index 0 is 全部, and the click handler is called by hand because setting the index does
        // not run it.
        t->Combo1->setCurrentIndex(0);
        t->Combo1_Click();
        QCOMPARE(t->MSFlexGrid1->TextMatrix(1, 2), QStringLiteral("2024-00000007"));
        QCOMPARE(t->Text8->text(), QStringLiteral("00002"));
        TestSupport::clickGridCell(t->MSFlexGrid1, 1, 2);
        t->resize(1280, 720);
        saveShot(t, "demo-frm票据税务注销处理");

        auto* r = Screens::load<frm票据税务注销记录>();
        r->Text1[0]->setText("2024/01/01");
        r->Text1[1]->setText("2024/12/31");
        r->Command1->click();
        TestSupport::clickGridCell(r->MSFlexGrid1, 1, 1);
        QCOMPARE(r->MSFlexGrid2->TextMatrix(1, 2), QStringLiteral("2024-00000006"));
        saveShot(r, "demo-frm票据税务注销记录");
        Screens::unload(r, false);
    }

    // The demo's write-off sheet and write-off list printed to PDF (copied
    // into KARSODEL_SCREENSHOTS when it names a folder, for pdftoppm).
    void demoPdfs()
    {
        f->writeSettings({{"Printer/OutputFolder", "pdf"}});
        // Every desktop request is answered true, so the finished PDFs are not opened.
        Desktop::setRecorder([](const Desktop::Request&) { return true; });
        auto* printer = new Draw::QtPrinter();
        // The printer is handed over as a `unique_ptr`, and the raw pointer is kept only to read
        // `pdfPath()` after each print.
        Draw::setPrinter(std::unique_ptr<Draw::Printer>(printer));
        QVERIFY(printer->toPdf());
        Module1::LoginPostCode = "P004";
        Module1::LoginUserCode = "E011";
        Shell::runCommand("票据核销");
        auto* w = Screens::existing<frm票据核销>();
        w->Combo3->setCurrentIndex(w->Combo3->findText("财务部票据组"));
        w->Combo3_Click();
        w->Check4->setChecked(false);
        w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(3)); // D0301
        w->TreeView1_DblClick();
        QVERIFY(w->MSFlexGrid1->Rows() > 1);
        TestSupport::clickGridCell(w->MSFlexGrid1, 1, 2);
        // Prints the write-off sheet of the clicked book. `pdfPath()` then names the file just
        // written.
        w->Command1->click();
        const QString sheet = printer->pdfPath();
        QVERIFY(QFile::exists(sheet));

        w->Command3->click();
        auto* s = Screens::existing<frm票据核销记录>();
        s->Text1[0]->setText("2024/01/01");
        s->Text1[1]->setText("2024/12/31");
        s->Command1->click();
        QCOMPARE(column1(s->MSFlexGrid1), QStringList{"HX00002"});
        TestSupport::clickGridCell(s->MSFlexGrid1, 1, 1);
        // Prints the list of the chosen record to a second PDF, which must differ from the sheet's
        // file.
        s->Command4_Click();
        const QString list = printer->pdfPath();
        QVERIFY(QFile::exists(list));
        QVERIFY(list != sheet);
        const QString shots = qEnvironmentVariable("KARSODEL_SCREENSHOTS");
        if (!shots.isEmpty()) {
            // `QFile::copy` does not overwrite an existing file, so earlier copies are removed
            // first.
            QFile::remove(QDir(shots).filePath("demo-write-off-sheet.pdf"));
            QFile::remove(QDir(shots).filePath("demo-write-off-list.pdf"));
            QFile::copy(sheet, QDir(shots).filePath("demo-write-off-sheet.pdf"));
            QFile::copy(list, QDir(shots).filePath("demo-write-off-list.pdf"));
        }
        // Clears the desktop recorder set at the start of the case.
        Desktop::setRecorder(nullptr);
    }
};

// Creates the application object and runs every private slot of `TestRecords` as a test case.
QTEST_MAIN(TestRecords)
#include "tst_records.moc"
