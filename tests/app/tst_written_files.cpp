// Every kind of file the client reports written (a bank file, the
// launcher's marker, a new workbook and one put into an existing workbook,
// a PDF print, an attachment's viewing copy) and the probe that chooses a
// folder to write in, on a disk that fills up: on a test disk whose writes
// fail after so many bytes or whose flush fails, and on a small tmpfs mount
// that is really full. A file is reported written only when it stands whole
// under its name; otherwise the user is told why and nothing stands there.

#include "TestSupport.h"
#include "attachments/AttachmentFiles.h"
#include "payments/PaymentFileOpening.h"
#include "platform/App.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/FileWriter.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "platform/draw/QtPrinter.h"
#include "platform/xlsx/Workbook.h"
#include "shell/WrittenFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using TestSupport::Fixture;

namespace {

// What the user was told of one write.
struct Attempt {
    QString path;
    bool reported = false; // written (and opened), or returned as written
    QString said;          // the box or error text of a refusal
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file in the folder, hidden ones too, with its bytes.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readAll(QDir(folder).filePath(name)));
    return files;
}

// A workbook of a few sheets of text, well past 4 KB when packed.
void fillWorkbook(Xlsx::Workbook& book, const QString& sheet)
{
    Xlsx::Worksheet& ws = book.addWorksheet(sheet);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 6; ++c)
            ws.writeText(r, c, QStringLiteral("第%1行第%2列 %3").arg(r).arg(c).arg(r * 7919 % 1000003));
}

// A picture's bytes that do not pack: 20 KB.
QByteArray attachmentBytes()
{
    QByteArray bytes;
    quint32 x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245 + 12345;
        bytes += char(x >> 24);
    }
    return bytes;
}

class TestDiskScope {
public:
    explicit TestDiskScope(const Files::TestDisk& disk) { Files::setTestDisk(disk); }
    ~TestDiskScope() { Files::setTestDisk({}); }
};

} // namespace

class TestWrittenFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    QStringList opened;
    QString mountPoint;

    static QStringList kinds()
    {
        return {QStringLiteral("bank file"),     QStringLiteral("marker"), QStringLiteral("new workbook"),
                QStringLiteral("into workbook"), QStringLiteral("PDF"),    QStringLiteral("attachment copy")};
    }

    // What must stand in the folder before the write (an existing
    // workbook); made before the disk fills.
    void prepare(const QString& kind, const QString& folder)
    {
        if (kind == QStringLiteral("into workbook")) {
            Xlsx::Workbook book;
            fillWorkbook(book, QStringLiteral("原有"));
            book.saveAs(QDir(folder).filePath(QStringLiteral("清单.xlsx")));
        }
    }

    Attempt write(const QString& kind, const QString& folder)
    {
        Attempt a;
        opened.clear();
        Dialogs::clearShown();
        if (kind == QStringLiteral("bank file")) {
            a.path = QDir(folder).filePath(QStringLiteral("支票_20240314090507.TXT"));
            Payments::writeAndOpenPaymentFile(Payments::FileKind::Cheque, QStringLiteral("现金-2024-00001"), a.path);
            a.reported = opened == QStringList{a.path};
            a.said = Dialogs::shownPrompts().join(QLatin1Char('\n'));
        } else if (kind == QStringLiteral("marker")) {
            a.path = QDir(folder).filePath(QStringLiteral("Command.Dll"));
            a.reported = TextFile::writeGbkLines(a.path, {QStringLiteral("注销")}, &a.said);
        } else if (kind == QStringLiteral("new workbook") || kind == QStringLiteral("into workbook")) {
            a.path = QDir(folder).filePath(QStringLiteral("清单.xlsx"));
            try {
                if (kind == QStringLiteral("new workbook")) {
                    Xlsx::Workbook book;
                    fillWorkbook(book, QStringLiteral("清单"));
                    book.saveAs(a.path);
                } else {
                    Xlsx::Workbook book(Xlsx::Workbook::ConstantMemory);
                    fillWorkbook(book, QStringLiteral("导出"));
                    book.saveInto(a.path);
                }
                a.reported = true;
            } catch (const Xlsx::Error& e) {
                a.said = e.message();
            }
        } else if (kind == QStringLiteral("PDF")) {
            f->writeSettings({{QStringLiteral("Printer/OutputFolder"), folder}});
            auto* qp = new Draw::QtPrinter();
            Draw::setPrinter(std::unique_ptr<Draw::Printer>(qp));
            qp->setDocumentName(QStringLiteral("清单"));
            try {
                for (int page = 1; page <= 3; ++page) {
                    for (int line = 0; line < 40; ++line)
                        qp->Print(QStringLiteral("第%1页 第%2行 付款凭证清单").arg(page).arg(line));
                    if (page < 3)
                        qp->NewPage();
                }
                qp->EndDoc();
                a.path = qp->pdfPath();
                a.reported = opened == QStringList{a.path};
            } catch (const Draw::DrawError& e) {
                a.said = e.message();
            }
            Draw::setPrinter(nullptr);
        } else if (kind == QStringLiteral("attachment copy")) {
            const Attachments::WriteResult r =
                Attachments::writeViewingCopy(folder, QStringLiteral("附件.Jpg"), attachmentBytes());
            a.path = r.path;
            a.reported = r.error.isEmpty();
            a.said = r.error;
        }
        return a;
    }

    // A file reported written holds all of it.
    static bool whole(const QString& kind, const QString& path)
    {
        const QByteArray bytes = readAll(path);
        if (kind == QStringLiteral("bank file")) {
            const QStringList lines =
                Payments::paymentFileContent(Payments::FileKind::Cheque, QStringLiteral("现金-2024-00001")).lines;
            return bytes == *TextFile::toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        }
        if (kind == QStringLiteral("marker"))
            return bytes == *TextFile::toGbk(QStringLiteral("注销\r\n"));
        if (kind == QStringLiteral("new workbook") || kind == QStringLiteral("into workbook")) {
            try {
                return Xlsx::sheetNames(path).size() == (kind == QStringLiteral("new workbook") ? 1 : 2);
            } catch (const Xlsx::Error&) {
                return false;
            }
        }
        if (kind == QStringLiteral("PDF"))
            return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
        return bytes == attachmentBytes();
    }

    // Writes each kind into a folder of its own under `base`, and checks
    // what the user was told against what stands there. A file of up to
    // `room` bytes may be written (negative: any file).
    void writeEveryKind(const QString& base, qint64 room)
    {
        for (const QString& kind : kinds()) {
            const QString folder = QDir(base).filePath(kind);
            const auto before = contents(folder);
            const Attempt a = write(kind, folder);
            const auto after = contents(folder);
            if (a.reported) {
                QVERIFY2(whole(kind, a.path), qPrintable(kind + QStringLiteral(" reported written but not whole")));
                QVERIFY2(room < 0 || QFileInfo(a.path).size() <= room,
                         qPrintable(kind + QStringLiteral(" reported written past the room on the disk")));
                QCOMPARE(after.size(), before.size() + (kind == QStringLiteral("into workbook") ? 0 : 1));
            } else {
                QVERIFY2(room >= 0, qPrintable(kind + QStringLiteral(" refused on a sound disk: ") + a.said));
                QVERIFY2(a.said.contains(QStringLiteral("写入文件失败：磁盘已满")), qPrintable(kind + ": " + a.said));
                QVERIFY2(after == before, qPrintable(kind + QStringLiteral(" left a file behind: ") +
                                                     QStringList(after.keys()).join(QLatin1Char(' '))));
                QVERIFY(opened.isEmpty());
            }
        }
    }

    void prepareEveryKind(const QString& base)
    {
        for (const QString& kind : kinds()) {
            const QString folder = QDir(base).filePath(kind);
            QVERIFY(QDir().mkpath(folder));
            prepare(kind, folder);
        }
    }

    // Fills the mounted disk but for `room` bytes.
    static void fillDisk(const QString& folder, qint64 room)
    {
        const QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral("filler")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'x');
        qint64 size = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n <= 0)
                break;
            size += n;
        }
        QCOMPARE(errno, ENOSPC);
        QCOMPARE(::ftruncate(fd, std::max<qint64>(0, size - room)), 0);
        ::close(fd);
    }

    // Takes every file the mounted disk can still make, its room left.
    static void fillFiles(const QString& folder)
    {
        for (int i = 0;; ++i) {
            const QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral("f%1").arg(i)));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0) {
                QCOMPARE(errno, ENOSPC);
                return;
            }
            ::close(fd);
        }
    }

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        f->exec(QStringLiteral("INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 单位, 用途, 金额)"
                               " VALUES ('现金-2024-00001', 'oA', '申城电梯维保有限公司', '电梯维保', 1200.5),"
                               " ('现金-2024-00001', 'oA', '华庭物业管理处', '办公用品', 45.5);"));
        Desktop::setRecorder([this](const Desktop::Request& r) {
            opened << r.target;
            return true;
        });
    }

    void cleanup()
    {
        Files::setTestDisk({});
        Desktop::setRecorder({});
        Draw::setPrinter(nullptr);
        if (!mountPoint.isEmpty())
            ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
        mountPoint.clear();
        f.reset();
    }

    // On a disk whose writes fail at the start or midway, or whose flush
    // before the file is named fails, every kind is refused saying why and
    // leaves nothing; on a sound disk every kind is written whole.
    void testDisk_data()
    {
        QTest::addColumn<qint64>("fullAfter");
        QTest::addColumn<bool>("syncFails");
        QTest::newRow("sound disk") << qint64(-1) << false;
        QTest::newRow("full") << qint64(0) << false;
        QTest::newRow("full after 20 bytes") << qint64(20) << false;
        // The bank file and the marker fit.
        QTest::newRow("full after 4 KB") << qint64(4096) << false;
        QTest::newRow("flush fails") << qint64(-1) << true;
    }
    void testDisk()
    {
        QFETCH(qint64, fullAfter);
        QFETCH(bool, syncFails);
        const QString base = QDir(f->dir()).filePath(QStringLiteral("out"));
        prepareEveryKind(base);
        TestDiskScope disk({fullAfter, syncFails});
        writeEveryKind(base, syncFails ? 0 : fullAfter);
        if (fullAfter < 0 && !syncFails)
            for (const QString& kind : kinds())
                QVERIFY2(!contents(QDir(base).filePath(kind)).isEmpty(), qPrintable(kind));
    }

    // The probe: a folder where a few kilobytes cannot be written is passed
    // over, and the probe leaves nothing.
    void probePassesOverAFullFolder()
    {
        const QString output = QDir(f->dir()).filePath(QStringLiteral("输出"));
        f->writeSettings({{QStringLiteral("Printer/OutputFolder"), output}});
        QCOMPARE(Shell::writableFolder(), f->dir());
        {
            TestDiskScope disk({100, false});
            QVERIFY(!Files::canWriteIn(f->dir()));
            QCOMPARE(Shell::writableFolder(), f->dir());
        }
        QCOMPARE(QDir(f->dir()).entryList({QStringLiteral(".*probe*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // A workbook whose work folder (under the cache folder) is on a full
    // disk, out of room or out of files: refused in Chinese, nothing under
    // its name, an existing file left as it was.
    void fullWorkFolder_data()
    {
        QTest::addColumn<bool>("into");
        QTest::addColumn<bool>("noFiles");
        QTest::newRow("new workbook") << false << false;
        QTest::newRow("into a workbook") << true << false;
        QTest::newRow("new workbook, no file left") << false << true;
        QTest::newRow("into a workbook, no file left") << true << true;
    }
    void fullWorkFolder()
    {
        QFETCH(bool, into);
        QFETCH(bool, noFiles);
        mountPoint = QDir(f->dir()).filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(mountPoint));
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0,
                    noFiles ? "size=4m,nr_inodes=64,mode=0755" : "size=512k,mode=0755") != 0) {
            const QString why = qt_error_string(errno);
            mountPoint.clear();
            QSKIP(qPrintable(QStringLiteral("no tmpfs mount here: ") + why));
        }
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(mountPoint));
        const QString path = QDir(f->dir()).filePath(QStringLiteral("清单.xlsx"));
        // The work folder is made while there is room.
        prepare(QStringLiteral("into workbook"), f->dir());
        const QByteArray before = readAll(path);
        if (noFiles)
            fillFiles(mountPoint);
        else
            fillDisk(mountPoint, 0);
        QString said;
        try {
            if (into) {
                Xlsx::Workbook book(Xlsx::Workbook::ConstantMemory);
                fillWorkbook(book, QStringLiteral("导出"));
                book.saveInto(path);
            } else {
                Xlsx::Workbook book;
                fillWorkbook(book, QStringLiteral("清单"));
                book.saveAs(path);
            }
        } catch (const Xlsx::Error& e) {
            said = e.message();
        }
        qputenv("XDG_CACHE_HOME", oldCache);
        if (oldCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        {
            // The work folder moves off the disk before it is unmounted.
            Xlsx::Workbook moved;
        }
        QVERIFY2(said.contains(QStringLiteral("磁盘已满")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Zip")), qPrintable(said));
        QCOMPARE(readAll(path), before);
        QCOMPARE(QDir(f->dir()).entryList({QStringLiteral("*清单*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("清单.xlsx")});
    }

    // The same on a small tmpfs that is really full, or has 4 KB left;
    // skipped where mounting is not permitted.
    void fullTmpfs_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("nothing left") << qint64(0);
        QTest::newRow("4 KB left") << qint64(4096);
    }
    void fullTmpfs()
    {
        QFETCH(qint64, room);
        mountPoint = QDir(f->dir()).filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(mountPoint));
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=512k,mode=0755") != 0) {
            const QString why = qt_error_string(errno);
            mountPoint.clear();
            QSKIP(qPrintable(QStringLiteral("no tmpfs mount here: ") + why));
        }
        prepareEveryKind(mountPoint);
        fillDisk(mountPoint, room);
        writeEveryKind(mountPoint, room);

        // The probe passes over the full folder to the output folder.
        if (room == 0) {
            const QString output = QDir(f->dir()).filePath(QStringLiteral("输出"));
            f->writeSettings({{QStringLiteral("Printer/OutputFolder"), output}});
            Platform::setProgramFolder(mountPoint);
            QCOMPARE(Shell::writableFolder(), output);
            Platform::setProgramFolder(f->dir());
        }
    }
};

QTEST_MAIN(TestWrittenFiles)
#include "tst_written_files.moc"
