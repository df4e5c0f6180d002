#pragma once
// The one way the client writes a file that it then reports written or
// opens: bank files, workbooks, PDFs, attachment viewing copies, the marker
// the launcher reads, and the probe that finds a folder to write in.
//
// A file is written without a name (or, where the file system has no such
// files, under a hidden part name beside its final name: ".name.XXXXXX"),
// without a buffer of its own, so a full disk shows at the write that meets
// it and never in a last flush nobody checks. Every write is checked; then
// the part is flushed to the disk, its size is read back and compared with
// what was written, and only then does it take its final name. A failure,
// or a program killed while writing, leaves nothing under the final name
// that was not written whole, and the error says why ("写入文件失败：磁盘已满",
// or the system's text).

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace Files {

// Why a call failed, in the user's words: "磁盘已满" for a full disk,
// otherwise the system's text.
QString reasonOf(int error);

class Writer : public QIODevice {
public:
    // The file that `path` names once committed.
    explicit Writer(const QString& path);
    // An uncommitted part is removed.
    ~Writer() override;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    QString path() const { return path_; }

    // Creates the part file (write only; the mode is always unbuffered).
    // It gets the mode of the file it will replace, or that of a new file
    // (0666 less the umask). False with the error set.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
    // Removes the part unless committed.
    void close() override;

    // Every write after the first failure fails too.
    bool writeAll(const QByteArray& bytes) { return write(bytes) == bytes.size(); }

    // Flushes the part to the disk and checks its size against the bytes
    // written; the part then stands under its hidden name. False with the
    // error set.
    bool finish();

    enum class Outcome { Written, NameTaken, Failed };
    // Finishes the part and gives it the name `path` (empty: the writer's own path),
    // replacing a file there or, without `replace`, leaving an existing one
    // alone and answering NameTaken (the part stays for another name). On
    // Written the writer is closed; on Failed the part is removed.
    Outcome commitAs(const QString& path = QString(), bool replace = true);
    bool commit() { return commitAs() == Outcome::Written; }
    // Removes the part.
    void discard();

    bool failed() const { return !reason_.isEmpty(); }
    // Why it failed ("磁盘已满", the system's text); empty while all went well.
    QString reason() const { return reason_; }
    // "写入文件失败：" and the reason. (errorString() says the same.)
    QString message() const;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(const QString& reason);
    // Links the unnamed part under a hidden part name.
    bool namePart();

    QString path_;
    QString partPath_;
    int fd_ = -1;
    qint64 written_ = 0;
    bool finished_ = false;
    bool committed_ = false;
    QString reason_;
};

// Writes the whole file; false with `error` set to the writer's message.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether a file of a few kilobytes can be written in the folder (created
// when missing): written, flushed and read back under a part name, then
// removed. A folder only a file's name fits in (a full disk) cannot.
bool canWriteIn(const QString& folder);

// For tests: a disk that fills up. Each file's writes fail as a full disk's
// do (ENOSPC) once `bytes` have been written to it (the write that meets the
// limit writes what fits), and with `syncFails` its flush to the disk fails
// with ENOSPC too; with `keepsLess` each file's first write is acknowledged
// whole while its last byte is not kept. A negative `bytes` and false lift it.
struct TestDisk {
    qint64 fullAfter = -1;
    bool syncFails = false;
    bool keepsLess = false;
};
void setTestDisk(const TestDisk& disk);

} // namespace Files
