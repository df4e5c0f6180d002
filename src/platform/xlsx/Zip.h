#pragma once
// The zip container of an .xlsx package: reading entries (whole, in chunks,
// or as raw compressed bytes for an exact copy) and writing a new container.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace Xlsx {

class ZipWriter;

class ZipReader {
public:
    // Throws Xlsx::Error when the file cannot be read as a zip container.
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    int count() const;
    // The entry's name exactly as stored.
    QByteArray name(int index) const;
    // The entry named so, letters compared without case (part names are
    // case-insensitive); -1 when there is none.
    int find(const QByteArray& name) const;
    qint64 uncompressedSize(int index) const;

    // The entry's content; throws on a damaged entry (bad data or CRC).
    QByteArray read(int index) const;
    // The content in pieces, in order; the sink returns false to stop.
    void read(int index, const std::function<bool(const char* data, qsizetype size)>& sink) const;
    // Copies the entry into `out` unchanged: same name, attributes and
    // compressed bytes.
    void copyRaw(int index, ZipWriter& out) const;

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

class ZipWriter {
public:
    // Creates (or truncates) the file; throws Xlsx::Error on failure.
    explicit ZipWriter(const QString& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A whole entry, deflated.
    void add(const QByteArray& name, const QByteArray& data);
    // An entry written in pieces: begin, write..., end. `level` is the zlib
    // compression level.
    void begin(const QByteArray& name, int level = -1);
    void write(const char* data, qsizetype size);
    void end();
    // Finishes the container; throws on failure.
    void close();

private:
    friend class ZipReader;
    struct Private;
    std::unique_ptr<Private> d_;
};

// While one lives, the entries libxlsxwriter puts into the package it is
// saving on this thread are stored, not compressed: a package made only to
// have its sheets copied into another workbook is read once right away, and
// compressing its sheets there would be work done twice.
class StoredEntries {
public:
    StoredEntries();
    ~StoredEntries();
    StoredEntries(const StoredEntries&) = delete;
    StoredEntries& operator=(const StoredEntries&) = delete;

private:
    bool outer_;
};

} // namespace Xlsx
