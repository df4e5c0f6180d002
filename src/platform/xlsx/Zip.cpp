/*
 * Wraps minizip's unzip and zip calls to read and write the zip container of a package. ZipReader
 * walks the central directory once when it opens, keeping each entry's name, saved position, info,
 * extra field and comment; every later read seeks back by that saved position. Reads stream
 * through pump into a caller's sink, and copyRaw hands an entry's compressed bytes straight to a
 * ZipWriter with the original CRC and size. ZipWriter builds entries either with begin, write… and
 * end, or in one step with add, and close finishes the container. A thread-local flag set by
 * StoredEntries is read by this file's own zipOpenNewFileInZip4_64, which turns non-raw deflated
 * entries into stored ones while the flag is set.
 */
#include "platform/xlsx/Zip.h"

#include "platform/xlsx/Error.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <dlfcn.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

namespace Xlsx {

namespace {

// A write of the package that failed, saying so of a full disk.
QString writeFailed()
{
    // errno must still hold the failing minizip call's value, so this is called straight after the
    // failure; ENOSPC picks the disk-full message.
    return errno == ENOSPC ? QStringLiteral("写入文件失败：磁盘已满") : QStringLiteral("写入文件失败");
}

const QString Damaged = QStringLiteral("文件已损坏");

// One entry's central-directory record, captured at open so that later reads never walk the
// directory again.
struct EntryInfo {
    QByteArray name;
    unz64_file_pos pos{};
    unz_file_info64 info{};
    QByteArray extra; // central directory extra field
    QByteArray comment;
};

// Drops the zip64 record from an extra field: the writer adds its own when
// an entry needs it.
QByteArray withoutZip64(const QByteArray& extra)
{
    QByteArray out;
    qsizetype i = 0;
    // The extra field is a run of records: a 2-byte little-endian id, a 2-byte length, then that
    // many bytes. For example, records with id 1 and length 8, then id 0x000A and length 32, lose
    // the first 12 bytes and keep the next 36.
    while (i + 4 <= extra.size()) {
        auto u16 = [&](qsizetype at) {
            return int(static_cast<unsigned char>(extra[at])) | (int(static_cast<unsigned char>(extra[at + 1])) << 8);
        };
        int id = u16(i);
        int len = u16(i + 2);
        // A record whose length runs past the end stops the walk, and that tail is dropped.
        if (i + 4 + len > extra.size())
            break;
        if (id != 0x0001)
            out.append(extra.mid(i, 4 + len));
        i += 4 + len;
    }
    return out;
}

uLong dosNow()
{
    QDateTime now = QDateTime::currentDateTime();
    QDate d = now.date();
    QTime t = now.time();
    // MS-DOS packing: years since 1980 in bits 25 and up, then month, day, hour and minute, and
    // seconds halved into bits 0–4, so 45 seconds is stored as 22.
    return (uLong(d.year() - 1980) << 25) | (uLong(d.month()) << 21) | (uLong(d.day()) << 16) |
           (uLong(t.hour()) << 11) | (uLong(t.minute()) << 5) | uLong(t.second() / 2);
}

// Thread-local, so a StoredEntries on one thread leaves saves on other threads compressed.
thread_local bool storeEntries = false;

} // namespace

// Saves the outer value and restores it on destruction, so nested guards end with the outer one
// still in force.
StoredEntries::StoredEntries() : outer_(storeEntries)
{
    storeEntries = true;
}

StoredEntries::~StoredEntries()
{
    storeEntries = outer_;
}

struct ZipReader::Private {
    unzFile zip = nullptr;
    std::vector<EntryInfo> entries;

    void go(int index) const
    {
        // Seeks by the position saved at open, not by name; an out-of-range index throws from
        // at().
        unz64_file_pos pos = entries.at(index).pos;
        if (unzGoToFilePos64(zip, &pos) != UNZ_OK)
            throw Error(Damaged);
    }
};

ZipReader::ZipReader(const QString& path) : d_(std::make_unique<Private>())
{
    QByteArray native = QFile::encodeName(path);
    d_->zip = unzOpen64(native.constData());
    if (!d_->zip)
        throw Error(QStringLiteral("不是Excel工作簿(.xlsx)文件"));
    int rc = unzGoToFirstFile(d_->zip);
    while (rc == UNZ_OK) {
        EntryInfo e;
        // Names longer than 1023 bytes are cut to fit this buffer, which is why the length below
        // is capped.
        char name[1024];
        // The first call passes no buffers and only learns the sizes of the extra field and the
        // comment; the second call fills them.
        if (unzGetCurrentFileInfo64(d_->zip, &e.info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw Error(Damaged);
        e.extra.resize(qsizetype(e.info.size_file_extra));
        e.comment.resize(qsizetype(e.info.size_file_comment));
        unzGetCurrentFileInfo64(d_->zip, &e.info, name, sizeof name, e.extra.data(), uLong(e.extra.size()),
                                e.comment.data(), uLong(e.comment.size()));
        e.name = QByteArray(name, qsizetype(qMin<uLong>(e.info.size_filename, sizeof name - 1)));
        // The saved position is what go() seeks to later.
        unzGetFilePos64(d_->zip, &e.pos);
        d_->entries.push_back(std::move(e));
        rc = unzGoToNextFile(d_->zip);
    }
    // The loop ends on any result other than UNZ_OK, and only the end of the list counts as
    // normal.
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        throw Error(Damaged);
}

ZipReader::~ZipReader()
{
    if (d_->zip)
        unzClose(d_->zip);
}

int ZipReader::count() const
{
    return int(d_->entries.size());
}

QByteArray ZipReader::name(int index) const
{
    return d_->entries.at(index).name;
}

int ZipReader::find(const QByteArray& name) const
{
    // A linear scan in directory order: if names differ only in case, the first one wins.
    for (int i = 0; i < count(); ++i)
        if (d_->entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qint64 ZipReader::uncompressedSize(int index) const
{
    // Taken from the directory; the bytes are not checked until the entry is read.
    return qint64(d_->entries.at(index).info.uncompressed_size);
}

// Feeds the open entry's bytes to the sink until it ends or the sink says
// stop (then the entry is closed and false returned). A damaged entry
// throws.
static bool pump(unzFile zip, const std::function<bool(const char*, qsizetype)>& sink)
{
    // Uninitialized avoids zero-filling 256 KiB on every call.
    QByteArray buf(256 * 1024, Qt::Uninitialized);
    for (;;) {
        int n = unzReadCurrentFile(zip, buf.data(), unsigned(buf.size()));
        if (n < 0) {
            unzCloseCurrentFile(zip);
            throw Error(Damaged);
        }
        if (n == 0)
            return true;
        if (!sink(buf.constData(), n)) {
            unzCloseCurrentFile(zip);
            return false;
        }
    }
}

void ZipReader::read(int index, const std::function<bool(const char*, qsizetype)>& sink) const
{
    const EntryInfo& e = d_->entries.at(index);
    // Bit 0 of the general-purpose flag marks an encrypted entry.
    if (e.info.flag & 1)
        throw Error(QStringLiteral("工作簿已加密"));
    d_->go(index);
    if (unzOpenCurrentFile(d_->zip) != UNZ_OK)
        throw Error(Damaged);
    // A sink that stopped early has had the entry closed by pump, so a partial read gets no CRC
    // check.
    if (!pump(d_->zip, sink))
        return;
    // Checks the CRC of the whole entry.
    if (unzCloseCurrentFile(d_->zip) != UNZ_OK)
        throw Error(Damaged);
}

QByteArray ZipReader::read(int index) const
{
    QByteArray out;
    // The reserve is capped at 64 MiB, so a huge size claimed by the directory cannot force one
    // large allocation; the buffer still grows past the cap as needed.
    out.reserve(qsizetype(qMin<qint64>(uncompressedSize(index), 64 * 1024 * 1024)));
    read(index, [&out](const char* data, qsizetype size) {
        out.append(data, size);
        return true;
    });
    return out;
}

struct ZipWriter::Private {
    zipFile zip = nullptr;
};

ZipWriter::ZipWriter(const QString& path) : d_(std::make_unique<Private>())
{
    QByteArray native = QFile::encodeName(path);
    // APPEND_STATUS_CREATE creates the file or truncates it.
    d_->zip = zipOpen64(native.constData(), APPEND_STATUS_CREATE);
    if (!d_->zip)
        throw Error(QStringLiteral("无法创建文件"));
}

ZipWriter::~ZipWriter()
{
    if (d_->zip)
        zipClose(d_->zip, nullptr);
}

void ZipReader::copyRaw(int index, ZipWriter& out) const
{
    const EntryInfo& e = d_->entries.at(index);
    if (e.info.flag & 1)
        throw Error(QStringLiteral("工作簿已加密"));
    d_->go(index);
    int method = 0, level = 0;
    // The last argument 1 opens the entry raw, so its bytes come out still compressed, and minizip
    // reports the method and level.
    if (unzOpenCurrentFile2(d_->zip, &method, &level, 1) != UNZ_OK)
        throw Error(Damaged);
    int localSize = unzGetLocalExtrafield(d_->zip, nullptr, 0);
    QByteArray local;
    if (localSize > 0) {
        local.resize(localSize);
        unzGetLocalExtrafield(d_->zip, local.data(), unsigned(localSize));
    }
    // Zip64 records are stripped from both extra fields, because the writer adds fresh ones when
    // zip64 is passed below.
    local = withoutZip64(local);
    QByteArray global = withoutZip64(e.extra);

    zip_fileinfo fi{};
    fi.dosDate = e.info.dosDate;
    fi.internal_fa = e.info.internal_fa;
    fi.external_fa = e.info.external_fa;
    // The compression level only sets header flags; keep the original ones.
    int levelForFlags = ((e.info.flag >> 1) & 3) == 1   ? 8
                        : ((e.info.flag >> 1) & 3) == 2 ? 2
                        : ((e.info.flag >> 1) & 3) == 3 ? 1
                                                        : Z_DEFAULT_COMPRESSION;
    // 0xffffffff is the 32-bit size limit; either size reaching it needs zip64.
    bool zip64 = e.info.uncompressed_size >= 0xffffffffu || e.info.compressed_size >= 0xffffffffu;
    // raw is 1, so the bytes are written as given, and the version and UTF-8 name bit 0x0800 are
    // carried over from the source.
    int rc = zipOpenNewFileInZip4_64(
        out.d_->zip, e.name.constData(), &fi, local.isEmpty() ? nullptr : local.constData(), uInt(local.size()),
        global.isEmpty() ? nullptr : global.constData(), uInt(global.size()),
        e.comment.isEmpty() ? nullptr : e.comment.constData(), method, levelForFlags, 1, -MAX_WBITS, DEF_MEM_LEVEL,
        Z_DEFAULT_STRATEGY, nullptr, 0, e.info.version, e.info.flag & 0x0800, zip64 ? 1 : 0);
    if (rc != ZIP_OK) {
        // Closing the source entry keeps the reader usable after the throw.
        unzCloseCurrentFile(d_->zip);
        throw Error(writeFailed());
    }
    bool written = true;
    // pump's result is not used; written tells whether the stop came from a failed write.
    pump(d_->zip, [&](const char* data, qsizetype size) {
        written = zipWriteInFileInZip(out.d_->zip, data, unsigned(size)) == ZIP_OK;
        return written;
    });
    if (!written)
        throw Error(writeFailed());
    unzCloseCurrentFile(d_->zip);
    // The writer never saw the plain bytes, so the original size and CRC have to be supplied.
    if (zipCloseFileInZipRaw64(out.d_->zip, e.info.uncompressed_size, e.info.crc) != ZIP_OK)
        throw Error(writeFailed());
}

void ZipWriter::begin(const QByteArray& name, int level)
{
    zip_fileinfo fi{};
    fi.dosDate = dosNow();
    // Deflate at the given level, made-by version 20, flag 0x0800 for a UTF-8 name, and no zip64.
    if (zipOpenNewFileInZip4_64(d_->zip, name.constData(), &fi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 20, 0x0800, 0) != ZIP_OK)
        throw Error(writeFailed());
}

void ZipWriter::write(const char* data, qsizetype size)
{
    while (size > 0) {
        // zipWriteInFileInZip takes an unsigned length, so data goes in pieces of at most 1 GiB; 3
        // GiB takes three calls.
        unsigned n = unsigned(qMin<qsizetype>(size, 1 << 30));
        if (zipWriteInFileInZip(d_->zip, data, n) != ZIP_OK)
            throw Error(writeFailed());
        data += n;
        size -= n;
    }
}

void ZipWriter::end()
{
    if (zipCloseFileInZip(d_->zip) != ZIP_OK)
        throw Error(writeFailed());
}

void ZipWriter::add(const QByteArray& name, const QByteArray& data)
{
    begin(name);
    write(data.constData(), data.size());
    end();
}

void ZipWriter::close()
{
    // The pointer is cleared before zipClose, so the destructor never closes again, even when this
    // close fails.
    zipFile z = d_->zip;
    d_->zip = nullptr;
    if (zipClose(z, nullptr) != ZIP_OK)
        throw Error(writeFailed());
}

} // namespace Xlsx

// libxlsxwriter opens each entry of its package through this minizip call:
// the program's own definition stands in front of minizip's, passes every
// call on, and only asks for a stored entry while StoredEntries is in force.
// The entries this file writes itself come through here too, unchanged.
extern "C" int zipOpenNewFileInZip4_64(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                                       const void* extrafield_local, uInt size_extrafield_local,
                                       const void* extrafield_global, uInt size_extrafield_global, const char* comment,
                                       int method, int level, int raw, int windowBits, int memLevel, int strategy,
                                       const char* password, uLong crcForCrypting, uLong versionMadeBy, uLong flagBase,
                                       int zip64)
{
    using Open = int (*)(zipFile, const char*, const zip_fileinfo*, const void*, uInt, const void*, uInt, const char*,
                         int, int, int, int, int, int, const char*, uLong, uLong, uLong, int);
    // RTLD_NEXT finds the next definition in lookup order after this one; it is looked up once,
    // and if it is missing every open fails.
    static const auto minizip = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
    if (!minizip)
        return ZIP_INTERNALERROR;
    // Raw opens, as used by copyRaw, carry bytes that are already compressed, so they are left
    // alone; method 0 with level 0 means stored.
    if (Xlsx::storeEntries && !raw && method == Z_DEFLATED) {
        method = 0;
        level = 0;
    }
    return minizip(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
                   size_extrafield_global, comment, method, level, raw, windowBits, memLevel, strategy, password,
                   crcForCrypting, versionMadeBy, flagBase, zip64);
}
