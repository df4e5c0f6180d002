#include "platform/TextFile.h"

#include <QSaveFile>
#include <cerrno>
#include <iconv.h>

namespace TextFile {

std::optional<QByteArray> toGbk(const QString& text, QString* badChar)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QByteArray in = text.toUtf8();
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
            if (badChar) {
                QString rest = QString::fromUtf8(src, static_cast<qsizetype>(srcLeft));
                *badChar = rest.isEmpty() ? QString() : QString(rest.at(0));
                if (!rest.isEmpty() && rest.at(0).isHighSurrogate() && rest.size() > 1)
                    *badChar = rest.left(2);
            }
            break;
        }
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(out.size() - static_cast<qsizetype>(dstLeft));
    return out;
}

QString fromGbk(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString();
    QByteArray in = bytes;
    QByteArray out;
    out.resize(in.size() * 2 + 16);
    char* src = in.data();
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    out.resize(out.size() - static_cast<qsizetype>(dstLeft));
    return QString::fromUtf8(out);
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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace TextFile
