// The drawing model: position rules, measures that do not depend on the
// device, the recorder's pages, the printer's PDF output and the picture box.

#include "TestSupport.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/draw/PictureBox.h"
#include "platform/draw/QtPrinter.h"
#include "platform/draw/Recorder.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using namespace Draw;

// Exercises the drawing surfaces (the page recorder, the Qt printer that writes PDFs, and the
// picture box) against one measuring model. Before each test, init builds a fresh fixture and
// routes every Desktop request into the opened list, answering true as if a program had opened it.
// After each test, cleanup removes that route, drops any installed printer and then destroys the
// fixture. Printer tests point the output folder into the fixture directory through settings, then
// hand a QtPrinter to setPrinter while keeping a raw pointer to drive it.
class TestDraw : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::Fixture> f;
    // Desktop requests collected by the recorder installed in init; tests count them to see
    // whether a finished PDF was handed on to be opened.
    QList<Desktop::Request> opened;

    // Counts page objects in a PDF by matching "/Type /Page" followed by a newline, space, '>' or
    // '/', so "/Type /Pages" is not counted; returns -1 when the file cannot be opened.
    static int pdfPageCount(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        QByteArray data = file.readAll();
        return static_cast<int>(data.count("/Type /Page\n") + data.count("/Type /Page ") + data.count("/Type /Page>") +
                                data.count("/Type /Page/"));
    }

private slots:
    void init()
    {
        f = std::make_unique<TestSupport::Fixture>();
        opened.clear();
        // The lambda captures this, so cleanup must clear it before the test object's state goes
        // away; writtenPdfThatNoProgramOpensIsNamed replaces it with one answering false.
        Desktop::setRecorder([this](const Desktop::Request& r) {
            opened << r;
            return true;
        });
    }

    void cleanup()
    {
        Desktop::setRecorder({});
        setPrinter(nullptr);
        f.reset();
    }

    // Traced positions: "甲乙" at x 100 leaves x at 100 + w on y 200, Print("丙") returns x to 0 and
    // moves y to 200 + h, and the empty Print moves y to 200 + 2h.
    void printMovesThePosition()
    {
        Recorder& r = useRecorder();
        r.setFontName(QStringLiteral("宋体"));
        r.setFontSize(10.5);
        const double h = r.TextHeight(QStringLiteral("中"));
        const double w = r.TextWidth(QStringLiteral("甲乙"));
        QVERIFY(h > 0 && w > 0);

        r.setCurrentX(100);
        r.setCurrentY(200);
        r.PrintNoLineEnd(QStringLiteral("甲乙"));
        QCOMPARE(r.CurrentX(), 100 + w);
        QCOMPARE(r.CurrentY(), 200.0);
        r.Print(QStringLiteral("丙"));
        QCOMPARE(r.CurrentX(), 0.0);
        QCOMPARE(r.CurrentY(), 200 + h);
        r.Print(); // an empty item only ends the line
        QCOMPARE(r.CurrentY(), 200 + 2 * h);
        // Line leaves the current point at its end point (300, 40), which is where the next text
        // measures from.
        r.Line(10, 20, 300, 40);
        QCOMPARE(r.CurrentX(), 300.0);
        QCOMPARE(r.CurrentY(), 40.0);
        // Two lines: the second starts at x = 0, the height counts both.
        QCOMPARE(r.TextHeight(QStringLiteral("一\r\n二")), 2 * h);
        r.setCurrentX(500);
        // The first line "一" prints at x 500 and the second line "二" prints at x 0, y 40 + h, so y
        // ends at 40 + 2h.
        r.Print(QStringLiteral("一\r\n二"));
        QCOMPARE(r.CurrentY(), 40 + 2 * h);

        // Only five ops are recorded: the empty Print adds none, so the line is ops[2], and the
        // two-line text yields two text ops, ops[3] and ops[4].
        const auto& ops = r.openDocument().pages.at(0).ops;
        QCOMPARE(
            Recorder::texts(r.openDocument().pages.at(0)),
            QStringList({QStringLiteral("甲乙"), QStringLiteral("丙"), QStringLiteral("一"), QStringLiteral("二")}));
        QCOMPARE(ops[0].x1, 100.0);
        QCOMPARE(ops[1].x1, 100 + w); // after the text, same line
        QCOMPARE(ops[2].kind, Op::Line);
        QCOMPARE(ops[3].x1, 500.0);
        QCOMPARE(ops[4].x1, 0.0);
        QCOMPARE(ops[4].y1, 40 + h);
        QCOMPARE(ops[0].font.size, 10.5);
    }

    // Twips are 20 per point, so A4 (595 × 842 points) is 11900 × 16840 twips, and 360-twip
    // margins on each side take 720 off each printable extent.
    void scaleModesAndPaper()
    {
        Recorder& r = useRecorder();
        QCOMPARE(r.ScaleMode(), vbTwips);
        // A4 in the print system's whole points, less a quarter inch all round.
        QCOMPARE(r.Width(), 595.0 * 20);
        QCOMPARE(r.ScaleWidth(), 595.0 * 20 - 720);
        QCOMPARE(r.ScaleHeight(), 842.0 * 20 - 720);
        r.setCurrentY(1440);
        // The position is kept and reconverted on reading: 1440 twips is one inch, so CurrentY
        // reads 25.4 millimetres.
        r.setScaleMode(vbMillimeters);
        QVERIFY(qAbs(r.CurrentY() - 25.4) < 1e-9);
        QVERIFY(qAbs(r.ScaleWidth() - (595.0 * 20 - 720) * 25.4 / 1440) < 1e-9);
        r.setFontSize(12);
        QVERIFY(qAbs(r.TextHeight(QStringLiteral("中")) -
                     lineHeightTwips({QStringLiteral("宋体"), 12, false}) * 25.4 / 1440) < 1e-9);

        r.setScaleMode(vbTwips);
        r.setOrientation(vbPRORLandscape);
        QCOMPARE(r.ScaleWidth(), 842.0 * 20 - 720);
        // The test expects a user paper size and a Width of 5000 while landscape is still set.
        r.setPaperSizeTwips(8000, 5000);
        QCOMPARE(r.PaperSize(), vbPRPSUser);
        QCOMPARE(r.Width(), 5000.0);
        // Each out-of-range value (scale mode 0, paper code 4711, orientation 3) must throw
        // DrawError.
        QVERIFY_THROWS_EXCEPTION(DrawError, r.setScaleMode(0));
        QVERIFY_THROWS_EXCEPTION(DrawError, r.setPaperSize(4711));
        QVERIFY_THROWS_EXCEPTION(DrawError, r.setOrientation(3));
    }

    // The same text measures the same on every surface and machine: design
    // metrics of the installed faces, scaled linearly.
    void measuresDoNotDependOnTheDevice()
    {
        const Font song{QStringLiteral("宋体"), 16, false};
        QCOMPARE(QFontInfo(deviceFont(song)).family(), QStringLiteral("AR PL UMing CN"));
        QCOMPARE(QFontInfo(deviceFont({QStringLiteral("微软雅黑"), 9, false})).family(),
                 QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(QFontInfo(deviceFont({QStringLiteral("Courier New"), 9, false})).family(),
                 QStringLiteral("Noto Sans Mono CJK SC"));
        // An unknown face falls back to the same family as 微软雅黑.
        QCOMPARE(QFontInfo(deviceFont({QStringLiteral("NoSuchFont"), 9, false})).family(),
                 QStringLiteral("Noto Sans CJK SC"));

        // Linear in the size; bold changes widths, not the line height.
        QCOMPARE(lineHeightTwips({QStringLiteral("宋体"), 32, false}), 2 * lineHeightTwips(song));
        QCOMPARE(lineHeightTwips({QStringLiteral("宋体"), 16, true}), lineHeightTwips(song));
        // A full-width character is one em, a Latin one half an em.
        QVERIFY(qAbs(textWidthTwips(song, QStringLiteral("中")) - 320) < 0.5);
        QVERIFY(qAbs(textWidthTwips(song, QStringLiteral("2024-05-03")) - 1600) < 0.5);

        Recorder& r = useRecorder();
        PictureBox box;
        box.setSizeTwips(3000, 3000);
        // Both surfaces are reached through the Surface base, and each must match the free
        // measuring functions exactly, not approximately.
        for (Surface* s : {static_cast<Surface*>(&r), static_cast<Surface*>(&box)}) {
            s->setFont(song);
            QCOMPARE(s->TextWidth(QStringLiteral("打印日期 2024-05-03")),
                     textWidthTwips(song, QStringLiteral("打印日期 2024-05-03")));
            QCOMPARE(s->TextHeight(QStringLiteral("的")), lineHeightTwips(song));
        }
    }

    // Numbers are measured from their characters and the kerning of each
    // pair (a report brings new ones on every row); the width is exactly
    // that of the whole text shaped, in every face and weight.
    void numbersMeasureAsTheWholeText()
    {
        const QStringList numbers{"12",    "1234567.89",     "-0.05", "2024-05-03", "12:30", "1,234,567.00", "+7",
                                  "11111", "2024/5/3 10:00", " 12 ",  "77.7",       "1-1",   "0.10"};
        for (const char* name : {"宋体", "黑体", "微软雅黑", "Courier New"})
            for (bool bold : {false, true}) {
                // A 1000-pixel unhinted outline font gives advances in units of a thousandth of an
                // em. Scaling by 10 points × 20 / 1000 turns them into twips: an advance of 500
                // becomes 100 twips.
                QFont reference(Platform::fontFamilyFor(QString::fromUtf8(name)));
                reference.setPixelSize(1000);
                reference.setBold(bold);
                reference.setHintingPreference(QFont::PreferNoHinting);
                reference.setStyleStrategy(QFont::ForceOutline);
                const QFontMetricsF shaped(reference);
                const Font font{QString::fromUtf8(name), 10, bold};
                // Mixed digits, signs, separators and blanks check that measuring by characters
                // and pair kerning equals shaping the whole string.
                for (const QString& n : numbers)
                    QCOMPARE(textWidthTwips(font, n), shaped.horizontalAdvance(n) * 10 * 20 / 1000);
            }
    }

    // Every Chinese face the layouts name draws with a family whose Latin
    // letters, digits and blanks are half as wide as a Chinese character, the
    // metrics the layouts were measured in; a fallback face would show here.
    void chineseFacesHaveHalfWidthLatin()
    {
        const QString ming = QStringLiteral("AR PL UMing CN");
        const QString hei = QStringLiteral("WenQuanYi Zen Hei Mono");
        // One case per name (a table in place of data rows: each row would
        // build the fixture's database again).
        std::vector<std::pair<QString, QString>> faces;
        // Serif, fangsong, kai and lishu style names all map to the Ming family; the next loop
        // maps the hei and yuan names to the Zen Hei Mono family.
        for (const char* n :
             {"宋体", "SimSun", "新宋体", "NSimSun", "宋体-方正超大字符集", "仿宋", "仿宋_GB2312", "FangSong", "楷体",
              "楷体_GB2312", "KaiTi", "隶书", "LiSu", "华文宋体", "华文中宋", "华文仿宋", "华文楷体"})
            faces.emplace_back(QString::fromUtf8(n), ming);
        for (const char* n : {"黑体", "SimHei", "幼圆", "YouYuan", "华文细黑", "华文黑体"})
            faces.emplace_back(QString::fromUtf8(n), hei);
        for (const auto& [name, family] : faces) {
            QCOMPARE(Platform::fontFamilyFor(name), family);
            for (double points : {9.0, 10.5, 11.0, 13.0}) {
                for (bool bold : {false, true}) {
                    const Font font{name, points, bold};
                    const QString what = QStringLiteral("%1 %2%3").arg(name).arg(points).arg(bold ? " bold" : "");
                    // The device font is checked to resolve to the expected family before it is
                    // resized, so a fallback face fails here and not later in the width checks.
                    QFont device = deviceFont(font);
                    QVERIFY2(QFontInfo(device).family() == family, qPrintable(what));
                    // At 100 pixels one Chinese character should advance 100 and each Latin one
                    // 50, with a tolerance of half a pixel.
                    device.setPixelSize(100);
                    const QFontMetricsF m(device);
                    const double em = m.horizontalAdvance(QStringLiteral("中"));
                    QVERIFY2(qAbs(em - 100) < 0.5, qPrintable(what));
                    for (const QString& latin : {QStringLiteral("W"), QStringLiteral("0"), QStringLiteral(" ")}) {
                        QVERIFY2(qAbs(m.horizontalAdvance(latin) * 2 - em) < 0.5, qPrintable(what + latin));
                        // The drawing model measures alike.
                        QVERIFY2(qAbs(textWidthTwips(font, latin) * 2 - textWidthTwips(font, QStringLiteral("中"))) <
                                     0.01,
                                 qPrintable(what + latin));
                    }
                }
            }
        }
    }

    void recorderKeepsPagesAndDocuments()
    {
        Recorder& r = useRecorder();
        // A document opens only on its first output, so before any print the page number is 0 and
        // EndDoc has no document to end.
        QVERIFY(!r.documentOpen());
        QCOMPARE(r.Page(), 0);
        r.EndDoc(); // nothing open: nothing happens
        QCOMPARE(r.documents().size(), size_t(0));

        // The name is set before the first Print, which opens the document and takes the name.
        r.setDocumentName(QStringLiteral("清单"));
        r.Print(QStringLiteral("一"));
        QVERIFY(r.documentOpen());
        QCOMPARE(r.Page(), 1);
        // NewPage returns y to the top of the new page.
        r.NewPage();
        QCOMPARE(r.CurrentY(), 0.0);
        r.Print(QStringLiteral("二"));
        r.EndDoc();
        QCOMPARE(r.documents().size(), size_t(1));
        const Recorder::Document& d = r.documents()[0];
        QVERIFY(d.ended && !d.killed);
        QCOMPARE(d.name, QStringLiteral("清单"));
        QCOMPARE(d.pages.size(), size_t(2));
        QCOMPARE(Recorder::texts(d.pages[1]), QStringList{QStringLiteral("二")});

        // Counting starts after this call: "三" is operation one and succeeds, "四" is operation two
        // and throws with the given message.
        r.failAtOperation(2, QStringLiteral("打印机脱机"));
        r.Print(QStringLiteral("三"));
        try {
            r.Print(QStringLiteral("四"));
            QFAIL("the second operation should fail");
        } catch (const DrawError& e) {
            QCOMPARE(e.message(), QStringLiteral("打印机脱机"));
        }
        // After the failure the document is still open until KillDoc, which marks it killed and
        // closes it.
        r.KillDoc();
        QVERIFY(r.documents().back().killed);
        QVERIFY(!r.documentOpen());
    }

    void printerWritesPdfIntoTheOutputFolder()
    {
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("pdf")}});
        auto* qp = new QtPrinter();
        // setPrinter takes ownership; qp stays usable only while this printer is installed, and
        // cleanup removes it.
        setPrinter(std::unique_ptr<Printer>(qp));
        QVERIFY(qp->toPdf());
        QCOMPARE(qp->ScaleWidth(), 595.0 * 20 - 720);

        // A document name is a file name inside the folder, never a path.
        qp->setDocumentName(QStringLiteral("../票据:清单"));
        qp->setFontName(QStringLiteral("宋体"));
        qp->setFontSize(12);
        qp->Print(QStringLiteral("第一页"));
        qp->Line(0, 500, 3000, 500);
        qp->NewPage();
        QCOMPARE(qp->Page(), 2);
        qp->Print(QStringLiteral("第二页"));
        // Killed now, the print would leave no PDF behind.
        const QDir folder(QDir(f->dir()).filePath(QStringLiteral("pdf")));
        // While the document is open its output sits under a part name that does not match *.pdf,
        // so no PDF appears yet.
        QCOMPARE(folder.entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::Hidden), QStringList());
        qp->EndDoc();
        // Hidden files are counted too, so exactly one file proves the part file did not stay
        // beside the named PDF.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), 1);

        const QString path = qp->pdfPath();
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(f->dir()).filePath(QStringLiteral("pdf")));
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral(".._票据_清单_")) ||
                QFileInfo(path).fileName().startsWith(QStringLiteral("_票据_清单_")));
        QVERIFY(QFile::exists(path));
        QCOMPARE(pdfPageCount(path), 2);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].kind, QStringLiteral("file"));
        QCOMPARE(opened[0].target, path);

        // An abandoned document leaves no file and opens nothing.
        qp->Print(QStringLiteral("作废"));
        const QString killed = qp->pdfPath();
        // The next Print opens a new document, and it gets a path different from the finished one.
        QVERIFY(killed != path);
        qp->KillDoc();
        QVERIFY(!QFile::exists(killed));
        QCOMPARE(opened.size(), 1);
    }

    // A PDF gets the mode every written file gets: 0666 less the umask
    // (the part file it is written under is no temporary file of 0600).
    void pdfTakesTheModeOfNewFiles_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("022") << 022;
        QTest::newRow("027") << 027;
        QTest::newRow("002") << 002;
    }
    void pdfTakesTheModeOfNewFiles()
    {
        QFETCH(int, mask);
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("pdf")}});
        auto* qp = new QtPrinter();
        setPrinter(std::unique_ptr<Printer>(qp));
        // The umask is set only around Print and EndDoc, where the file is created and named, and
        // restored before anything is checked. With 027, for example, the expected mode is 0666 &
        // ~027 = 0640.
        const mode_t before = ::umask(static_cast<mode_t>(mask));
        qp->Print(QStringLiteral("一"));
        qp->EndDoc();
        ::umask(before);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(qp->pdfPath()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0666 & ~mask);
    }

    // Part files that a killed print left: those older than a day go at the
    // next start; younger ones (another client may be printing into a
    // shared folder) and every other file stay.
    void leftoverPartFilesAreRemoved()
    {
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("pdf")}});
        const QDir folder(QDir(f->dir()).filePath(QStringLiteral("pdf")));
        QVERIFY(QDir().mkpath(folder.path()));
        // "old" is a day and a minute ago, just past the one-day limit; "young" is 23 hours ago,
        // inside it.
        const QDateTime old = QDateTime::currentDateTime().addDays(-1).addSecs(-60);
        const QDateTime young = QDateTime::currentDateTime().addSecs(-23 * 3600);
        const struct {
            const char* name;
            QDateTime modified;
            bool stays;
        } files[] = {
            {".票据核销清单_20240101_120000.pdf.aB3xY9", old, false},
            {".清单_20240101_120000_2.pdf.Q1w2E3", old, false},
            {".清单_20240102_120000.pdf.Zz9Zz9", young, true},
            {"清单_20240101_120000.pdf", old, true},
            {".清单.pdf.ab", old, true},
            {".bashrc", old, true},
        };
        for (const auto& file : files) {
            QFile f(folder.filePath(QString::fromUtf8(file.name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF");
            // Flushing before setting the time keeps a later write-back from updating the
            // modification time that was just set.
            QVERIFY(f.flush());
            QVERIFY(f.setFileTime(file.modified, QFileDevice::FileModificationTime));
        }
        // Only the first two part names, both old, are expected to go. The young part, the
        // finished PDF, the two-character suffix name and the dotfile are all expected to stay.
        QtPrinter::removeLeftoverParts();
        for (const auto& file : files)
            QVERIFY2(QFile::exists(folder.filePath(QString::fromUtf8(file.name))) == file.stays, file.name);
    }

    void writtenPdfThatNoProgramOpensIsNamed()
    {
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("pdf")}});
        // Answering false makes the open fail, so the printer must tell the user where the file
        // went.
        Desktop::setRecorder([](const Desktop::Request&) { return false; });
        // Earlier prompts are cleared so that the list holds only this print's message.
        Dialogs::clearShown();
        auto* qp = new QtPrinter();
        setPrinter(std::unique_ptr<Printer>(qp));
        qp->Print(QStringLiteral("一"));
        qp->EndDoc();
        QVERIFY(QFile::exists(qp->pdfPath()));
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("文件已保存到：%1\r\n没有可以打开它的程序。")
                                                          .arg(QDir::toNativeSeparators(qp->pdfPath()))});
    }

    void printerFailureIsAnError()
    {
        // An empty regular file named "blocked" stands where the output folder should be, so
        // creating the folder fails.
        QFile blocker(QDir(f->dir()).filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The output folder is a file: the job cannot start.
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("blocked")}});
        auto* qp = new QtPrinter();
        setPrinter(std::unique_ptr<Printer>(qp));
        // The job starts on the first Print, so that call throws, leaves no document open and
        // sends no Desktop request.
        QVERIFY_THROWS_EXCEPTION(DrawError, qp->Print(QStringLiteral("一")));
        QVERIFY(!qp->documentOpen());
        QVERIFY(opened.isEmpty());
    }

    void pictureBoxKeepsItsDrawing()
    {
        PictureBox box;
        box.setSizeTwips(1500, 750);
        // 1500 × 750 twips becomes 100 × 50 pixels, that is 15 twips per pixel.
        QCOMPARE(box.image().size(), QSize(100, 50));
        QCOMPARE(box.ScaleWidth(), 1500.0);
        // A copy of the blank image is kept to compare with after drawing and after Cls.
        const QImage blank = box.image();
        box.setFontName(QStringLiteral("宋体"));
        box.setFontSize(12);
        box.Print(QStringLiteral("票据"));
        box.Line(0, 600, 1500, 600);
        QVERIFY(box.image() != blank);
        QCOMPARE(box.texts(), QStringList{QStringLiteral("票据")});
        QCOMPARE(box.ops().size(), size_t(2));
        // Cls restores the blank pixels, empties the recorded ops and returns y to 0.
        box.Cls();
        QCOMPARE(box.image(), blank);
        QVERIFY(box.ops().empty());
        QCOMPARE(box.CurrentY(), 0.0);
    }
};

// Runs each private slot as a test, with init before it and cleanup after it; data slots feed
// their matching test row by row.
QTEST_MAIN(TestDraw)
#include "tst_draw.moc"
