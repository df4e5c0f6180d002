/*
 * Implements Writer as an unbuffered QIODevice over a raw descriptor. open creates either an
 * unnamed file in the target's folder or a hidden, randomly named part beside it. writeData checks
 * every write. finish syncs the file to the disk, compares its on-disk size with written_, gives
 * an unnamed file a part name and closes it. commitAs then renames the part to the final path. The
 * first failure reason sticks in reason_ and blocks later steps; discard, also run by the
 * destructor, removes any part not yet committed. Atomic test settings replace write and fsync.
 */
#include "platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {

namespace {

// Negative means no limit; otherwise the byte count per file after which writes fail, compared
// against that writer's own written_.
std::atomic<qint64> testFullAfter{-1};
std::atomic<bool> testSyncFails{false};
std::atomic<bool> testKeepsLess{false};

// The system's write, or the test disk's.
ssize_t diskWrite(int fd, const char* data, size_t size, qint64 writtenBefore)
{
    // Example: limit 10, 8 written, 5 asked: room 2, so 2 are written; writeData's loop asks again
    // with 10 written, room 0, and gets ENOSPC.
    const qint64 limit = testFullAfter.load();
    if (limit >= 0) {
        const qint64 room = limit - writtenBefore;
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        size = std::min<size_t>(size, size_t(room));
    }
    // Reports the whole size while writing one byte less, so written_ runs one past the file's
    // real size and finish's fstat comparison fails.
    if (testKeepsLess.load() && writtenBefore == 0 && size > 1) {
        // The file's first write acknowledged whole, one byte of it not kept.
        const ssize_t n = ::write(fd, data, size - 1);
        return n < 0 ? n : ssize_t(size);
    }
    return ::write(fd, data, size);
}

int diskSync(int fd)
{
    if (testSyncFails.load()) {
        errno = ENOSPC;
        return -1;
    }
    return ::fsync(fd);
}

// Builds "." + name + "." + six random letters from 62, e.g. "report.pdf" gives
// ".report.pdf.aB3xQ9"; callers retry on a clash.
QString partName(const QString& fileName)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
    return QLatin1Char('.') + fileName + QLatin1Char('.') + suffix;
}

// Renames without replacing: EEXIST when the name is taken.
int renameKeeping(const QByteArray& from, const QByteArray& to)
{
    // RENAME_NOREPLACE checks and renames in one call; EINVAL or ENOSYS means the flag is
    // unsupported, so lstat checks the name first, counting even a dangling link as taken.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

} // namespace

QString reasonOf(int error)
{
    if (error == ENOSPC)
        return QStringLiteral("磁盘已满");
    return qt_error_string(error);
}

Writer::Writer(const QString& path) : path_(path) {}

Writer::~Writer()
{
    discard();
}

bool Writer::open(OpenMode mode)
{
    if (fd_ >= 0 || (mode & ReadOnly)) {
        fail(QStringLiteral("内部错误：文件只能写入一次"));
        return false;
    }
    const QFileInfo target(path_);
    const QDir dir = target.dir();
    // A file that is replaced keeps its mode.
    mode_t fileMode = 0666;
    struct stat existing {};
    // Copies only a regular file's permission bits; stat follows links, so a link's target mode is
    // used.
    if (::stat(QFile::encodeName(path_).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        fileMode = existing.st_mode & 07777;
    // A file without a name until it is complete, where the file system
    // has them: a program killed while writing leaves nothing behind.
    fd_ = ::open(QFile::encodeName(dir.path()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        fail(reasonOf(errno));
        return false;
    }
    // Up to 100 part names; EEXIST and EINTR try a new name, and running out is reported as
    // EEXIST.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const QString part = dir.filePath(partName(target.fileName()));
        const int fd = ::open(QFile::encodeName(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            fail(reasonOf(errno));
            return false;
        }
        fd_ = fd;
        partPath_ = part;
    }
    if (fd_ < 0) {
        fail(reasonOf(EEXIST));
        return false;
    }
    if (fileMode != 0666 && ::fchmod(fd_, fileMode) != 0) {
        fail(reasonOf(errno));
        discard();
        return false;
    }
    written_ = 0;
    finished_ = false;
    committed_ = false;
    reason_.clear();
    // Unbuffered, so each write() reaches writeData at once and a full disk fails that call.
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 Writer::writeData(const char* data, qint64 size)
{
    if (failed() || fd_ < 0 || finished_)
        return -1;
    qint64 done = 0;
    while (done < size) {
        // Loops over short writes; EINTR retries, and a write of zero bytes counts as a full disk.
        const ssize_t n = diskWrite(fd_, data + done, size_t(size - done), written_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(reasonOf(n < 0 ? errno : ENOSPC));
            return -1;
        }
        done += n;
        written_ += n;
    }
    return done;
}

bool Writer::finish()
{
    if (finished_)
        return true;
    if (fd_ < 0 && !failed())
        fail(QStringLiteral("内部错误：文件没有打开"));
    if (failed())
        return false;
    // Syncing first makes errors the disk reports late show here, before the size is compared.
    if (diskSync(fd_) != 0) {
        fail(reasonOf(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        fail(reasonOf(errno));
        return false;
    }
    if (st.st_size != written_) {
        fail(QStringLiteral("文件大小不符（写入%1字节，磁盘上%2字节）").arg(written_).arg(qint64(st.st_size)));
        return false;
    }
    // An unnamed file must be linked under a part name before close, or the close would drop it.
    if (partPath_.isEmpty() && !namePart())
        return false;
    // fd_ is cleared first so discard never closes this descriptor twice, even when close fails.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail(reasonOf(errno));
        return false;
    }
    finished_ = true;
    return true;
}

Writer::Outcome Writer::commitAs(const QString& path, bool replace)
{
    if (committed_)
        return Outcome::Written;
    if (!finish()) {
        discard();
        return Outcome::Failed;
    }
    if (!path.isEmpty())
        path_ = path;
    const QByteArray from = QFile::encodeName(partPath_);
    const QByteArray to = QFile::encodeName(path_);
    // A plain rename replaces an existing file in one step.
    const int rc = replace ? ::rename(from.constData(), to.constData()) : renameKeeping(from, to);
    if (rc != 0) {
        // NameTaken sets no failure and keeps the finished part, so a later commitAs with another
        // name skips finish and only renames.
        if (!replace && errno == EEXIST)
            return Outcome::NameTaken;
        fail(reasonOf(errno));
        discard();
        return Outcome::Failed;
    }
    // With committed_ set and partPath_ cleared, the later discard from the destructor leaves the
    // new file alone.
    committed_ = true;
    partPath_.clear();
    QIODevice::close();
    return Outcome::Written;
}

bool Writer::namePart()
{
    const QFileInfo target(path_);
    // Linking the descriptor's /proc entry with AT_SYMLINK_FOLLOW names the open unnamed file;
    // ENOENT means /proc is absent, and AT_EMPTY_PATH needs extra rights.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString part = target.dir().filePath(partName(target.fileName()));
        const QByteArray to = QFile::encodeName(part);
        int rc = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW);
        // Without /proc, the call that needs the right to find any file.
        if (rc != 0 && errno == ENOENT)
            rc = ::linkat(fd_, "", AT_FDCWD, to.constData(), AT_EMPTY_PATH);
        if (rc == 0) {
            partPath_ = part;
            return true;
        }
        // Only a taken name tries again; the last failing errno becomes the reason.
        if (errno != EEXIST)
            break;
    }
    fail(reasonOf(errno));
    return false;
}

void Writer::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!partPath_.isEmpty() && !committed_)
        ::unlink(QFile::encodeName(partPath_).constData());
    partPath_.clear();
    if (isOpen())
        QIODevice::close();
}

void Writer::close()
{
    discard();
}

void Writer::fail(const QString& reason)
{
    // The first reason is kept; later failures only refresh errorString.
    if (reason_.isEmpty())
        reason_ = reason;
    setErrorString(message());
}

QString Writer::message() const
{
    return QStringLiteral("写入文件失败：") + reason_;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    Writer w(path);
    // A failed commit has already discarded the part; otherwise the destructor does.
    if (w.open() && w.writeAll(bytes) && w.commit())
        return true;
    if (error)
        *error = w.message();
    return false;
}

bool canWriteIn(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // The probe is never committed, so only its part is written, synced, size-checked and removed.
    Writer probe(QDir(folder).filePath(QStringLiteral(".write-probe")));
    const bool ok = probe.open() && probe.writeAll(QByteArray(4096, '\0')) && probe.finish();
    probe.discard();
    return ok;
}

void setTestDisk(const TestDisk& disk)
{
    testFullAfter = disk.fullAfter;
    testSyncFails = disk.syncFails;
    testKeepsLess = disk.keepsLess;
}

} // namespace Files
