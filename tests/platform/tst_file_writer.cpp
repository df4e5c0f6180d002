// The file layer every reported file goes through: a file stands under its
// name only once written whole, a replaced file keeps its mode, and a full
// disk (the test disk) or a failed flush leaves the old file as it was.

#include "platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestFileWriter : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void cleanup()
    {
        Files::setTestDisk({});
        for (const QString& name : filesIn(dir.path()))
            QFile::remove(dir.filePath(name));
    }

    // A new file gets the mode of new files; a replaced one keeps its own.
    void writesAndReplacesKeepingTheMode()
    {
        const QString path = dir.filePath(QStringLiteral("现金_1.TXT"));
        const mode_t before = ::umask(022);
        QVERIFY(Files::writeFile(path, "first\r\n"));
        ::umask(before);
        QCOMPARE(readAll(path), QByteArray("first\r\n"));
        QCOMPARE(modeOf(path), 0644);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QString error;
        QVERIFY(Files::writeFile(path, "second\r\n", &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(readAll(path), QByteArray("second\r\n"));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("现金_1.TXT")});
    }

    // A write that meets a full disk at the start or midway, or a flush
    // that fails: refused saying why, the old file untouched, no part left.
    void fullDiskLeavesTheOldFile_data()
    {
        QTest::addColumn<qint64>("fullAfter");
        QTest::addColumn<bool>("syncFails");
        QTest::newRow("full") << qint64(0) << false;
        QTest::newRow("full midway") << qint64(10) << false;
        QTest::newRow("flush fails") << qint64(-1) << true;
    }
    void fullDiskLeavesTheOldFile()
    {
        QFETCH(qint64, fullAfter);
        QFETCH(bool, syncFails);
        const QString path = dir.filePath(QStringLiteral("清单.xlsx"));
        QVERIFY(Files::writeFile(path, "old"));
        Files::setTestDisk({fullAfter, syncFails});
        QString error;
        QVERIFY(!Files::writeFile(path, QByteArray(100, 'n'), &error));
        QCOMPARE(error, QStringLiteral("写入文件失败：磁盘已满"));
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("清单.xlsx")});

        if (syncFails)
            return;
        // Once a write failed, every later one fails too, whatever room
        // comes back.
        Files::Writer w(dir.filePath(QStringLiteral("new.pdf")));
        QVERIFY(w.open());
        QVERIFY(!w.writeAll(QByteArray(20, 'a')));
        Files::setTestDisk({});
        QVERIFY(!w.writeAll("b"));
        QVERIFY(!w.commit());
        QCOMPARE(w.reason(), QStringLiteral("磁盘已满"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("清单.xlsx")});
    }

    // A disk that keeps fewer bytes than it acknowledged: the size read
    // back before the file is named finds it, and the old file stays.
    void shortFileIsRefused()
    {
        const QString path = dir.filePath(QStringLiteral("现金_2.TXT"));
        QVERIFY(Files::writeFile(path, "old"));
        Files::setTestDisk({-1, false, true});
        QString error;
        QVERIFY(!Files::writeFile(path, QByteArray(100, 'n'), &error));
        Files::setTestDisk({});
        QCOMPARE(error, QStringLiteral("写入文件失败：文件大小不符（写入100字节，磁盘上99字节）"));
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(filesIn(dir.path()).filter(QStringLiteral("现金_2")), QStringList{QStringLiteral("现金_2.TXT")});
    }

    // Without replacing, a name that is taken leaves the part for another
    // name; a writer dropped uncommitted leaves nothing.
    void nameTakenKeepsThePart()
    {
        const QString taken = dir.filePath(QStringLiteral("打印.pdf"));
        QVERIFY(Files::writeFile(taken, "theirs"));
        Files::Writer w(taken);
        QVERIFY(w.open());
        QVERIFY(w.writeAll("ours"));
        QCOMPARE(w.commitAs(taken, false), Files::Writer::Outcome::NameTaken);
        QCOMPARE(readAll(taken), QByteArray("theirs"));
        const QString next = dir.filePath(QStringLiteral("打印_2.pdf"));
        QCOMPARE(w.commitAs(next, false), Files::Writer::Outcome::Written);
        QCOMPARE(readAll(next), QByteArray("ours"));
        {
            Files::Writer dropped(dir.filePath(QStringLiteral("半.pdf")));
            QVERIFY(dropped.open());
            QVERIFY(dropped.writeAll("half"));
            QVERIFY(dropped.finish());
        }
        QCOMPARE(filesIn(dir.path()), (QStringList{QStringLiteral("打印.pdf"), QStringLiteral("打印_2.pdf")}));
    }
};

QTEST_MAIN(TestFileWriter)
#include "tst_file_writer.moc"
