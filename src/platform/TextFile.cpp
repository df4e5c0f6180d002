#include "platform/TextFile.h"

#include "platform/FileWriter.h"

#include <cerrno>
#include <iconv.h>

namespace TextFile {

namespace {

// Converts between encodings; on a character the target cannot hold, stops
// and gives the rest of the input (from that character) in `rest`.
std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& input, QByteArray* rest)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QByteArray in = input;
    QByteArray out;
    out.resize(in.size() * 2 + 16);
    char* src = in.data();
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    bool ok = true;
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            ok = false;
            if (rest)
                *rest = QByteArray(src, static_cast<qsizetype>(srcLeft));
            break;
        }
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(out.size() - static_cast<qsizetype>(dstLeft));
    return out;
}

} // namespace

std::optional<QByteArray> toGbk(const QString& text, QString* badChar)
{
    QByteArray rest;
    auto out = convert("GBK", "UTF-8", text.toUtf8(), &rest);
    if (!out && badChar) {
        QString r = QString::fromUtf8(rest);
        *badChar = r.isEmpty() ? QString() : r.left(r.at(0).isHighSurrogate() && r.size() > 1 ? 2 : 1);
    }
    return out;
}

QString fromGbk(const QByteArray& bytes)
{
    // Bytes that are not GBK end the text there.
    QByteArray rest;
    auto out = convert("UTF-8", "GBK", bytes, &rest);
    if (out)
        return QString::fromUtf8(*out);
    // Nothing left over means no conversion at all (no GBK on this system).
    if (rest.isEmpty())
        return QString();
    return fromGbk(bytes.left(bytes.size() - rest.size()));
}

bool writeGbkLines(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        QString bad;
        auto gbk = toGbk(line, &bad);
        if (!gbk) {
            if (error)
                *error = QStringLiteral("字符“%1”无法写入文本文件（GBK编码不支持）").arg(bad);
            return false;
        }
        bytes += *gbk;
        bytes += "\r\n";
    }
    return Files::writeFile(path, bytes, error);
}

} // namespace TextFile
