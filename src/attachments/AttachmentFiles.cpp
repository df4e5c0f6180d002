/*
 * Turns uploaded attachment pictures into a reduced working JPEG and a small icon JPEG, and stores
 * and reads attachment files in the 报销附件图片 and 分摊单表附件 tables. preparePicture runs workPlan on the
 * source, then either copies it or reduces it with reduce. It then runs iconPlan and reduce again
 * on the working image, so the icon is always derived from the work image and never from the
 * original. Sizes are decided in twips through Tw and turned back into pixels. The file helpers
 * sanitise names before writeViewingCopy puts the bytes in a folder.
 */
#include "attachments/AttachmentFiles.h"

#include "platform/App.h"
#include "platform/FileWriter.h"
#include "platform/db/Columns.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <cmath>

namespace Attachments {

namespace {

// Pixel-to-twip factor used by both plans to compare image sizes with the twip limits.
constexpr int Tw = Platform::TwipsPerPixel;

// Whole-number average, an exact half to the even neighbour.
int averageEven(int sum, int count)
{
    // Example: sum 5, count 2 gives q 2, rem 1, an exact half with q even, so the result stays 2.
    // Sum 7, count 2 gives q 3, which is odd, so the result is 4. count must be positive; reduce
    // always passes at least 1.
    int q = sum / count;
    int rem = sum % count;
    if (2 * rem > count || (2 * rem == count && (q & 1)))
        ++q;
    return q;
}

int ceilDiv(int a, int b)
{
    // Rounds up for positive b: ceilDiv(7, 3) is 3.
    return (a + b - 1) / b;
}

QByteArray jpegBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Returns an empty array when encoding fails, so callers store empty bytes rather than
    // stopping.
    if (!image.save(&buffer, "JPG"))
        return {};
    return bytes;
}

} // namespace

int nearestEven(double v)
{
    // Under the default rounding mode nearbyint sends halves to the even integer: 2.5 gives 2 and
    // 3.5 gives 4. That decides the wide test below.
    return static_cast<int>(std::nearbyint(v));
}

ReductionPlan workPlan(QSize source)
{
    const double w = double(source.width()) * Tw;
    const double h = double(source.height()) * Tw;
    ReductionPlan p;
    p.size = source;
    // An empty source keeps its size and the plan's other fields as constructed.
    if (source.isEmpty())
        return p;
    // A picture counts as wide when width over height rounds to 2 or more. 1500×1000 gives 1.5,
    // which rounds to 2, so it is wide. 1250×1000 gives 1.25, which rounds to 1, and 2500×1000
    // gives 2.5, which rounds to 2.
    const bool wide = nearestEven(w / h) >= 2;
    if (wide && w > WorkWidthTwips) {
        p.copy = false;
        p.factor = static_cast<int>(std::ceil(w / WorkWidthTwips));
        // The target width is the full work width, not width/factor, so reduce's output can be
        // wider than the reduced picture; reduce leaves the extra columns white.
        p.size = QSize(WorkWidthTwips / Tw, ceilDiv(source.height(), p.factor));
    } else if (!wide && h > WorkHeightTwips) {
        p.copy = false;
        p.factor = static_cast<int>(std::ceil(h / WorkHeightTwips));
        // Pictures within their limit skip both branches and keep their size, to be copied rather
        // than reduced.
        p.size = QSize(ceilDiv(source.width(), p.factor), WorkHeightTwips / Tw);
    }
    return p;
}

ReductionPlan iconPlan(QSize work)
{
    const double w2 = double(work.width()) * Tw;
    const double h2 = double(work.height()) * Tw;
    ReductionPlan p;
    p.copy = false;
    if (work.isEmpty()) {
        // An empty work image still yields a full-size blank icon; reduce returns it white.
        p.size = QSize(IconWidthTwips / Tw, Platform::toPixels(IconHeightTwips));
        return p;
    }
    if (nearestEven(w2 / h2) >= 2) {
        // The factor is at least 1, so reduce never divides by zero, and the other side is kept to
        // at least one pixel.
        p.factor = std::max(1, nearestEven(w2 / IconWidthTwips));
        p.size = QSize(Platform::toPixels(IconWidthTwips), std::max(1, Platform::toPixels(h2 / p.factor)));
    } else {
        p.factor = std::max(1, nearestEven(h2 / IconHeightTwips));
        p.size = QSize(std::max(1, Platform::toPixels(w2 / p.factor)), Platform::toPixels(IconHeightTwips));
    }
    return p;
}

QImage reduce(const QImage& source, int n, QSize target)
{
    QImage out(target, QImage::Format_RGB32);
    out.fill(Qt::white);
    // The output is filled white first, so a bad factor, a null source or an empty target returns
    // a white image, and any cells past the reduced picture stay white.
    if (n < 1 || source.isNull() || target.isEmpty())
        return out;
    // Pixels are read directly as QRgb, so only 32-bit formats are used as they are; any alpha of
    // ARGB32 is ignored by qRed/qGreen/qBlue.
    const QImage src = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    const int sw = src.width();
    const int sh = src.height();
    // tw and th clip to the cells the source really covers, so x0 and y0 stay inside the source
    // and the loop below always takes at least i = 0.
    const int tw = std::min(target.width(), ceilDiv(sw, n));
    const int th = std::min(target.height(), ceilDiv(sh, n));
    for (int cy = 0; cy < th; ++cy) {
        const int y0 = cy * n;
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(cy));
        for (int cx = 0; cx < tw; ++cx) {
            const int x0 = cx * n;
            int r = 0, g = 0, b = 0, count = 0;
            // Each n×n block contributes the n pixels on its diagonal (x0+i, y0+i), stopping early
            // at the right or bottom edge; their channels are averaged with averageEven.
            for (int i = 0; i < n && x0 + i < sw && y0 + i < sh; ++i) {
                const QRgb px = reinterpret_cast<const QRgb*>(src.constScanLine(y0 + i))[x0 + i];
                r += qRed(px);
                g += qGreen(px);
                b += qBlue(px);
                ++count;
            }
            dst[cx] = qRgb(averageEven(r, count), averageEven(g, count), averageEven(b, count));
        }
    }
    return out;
}

PreparedPicture preparePicture(const QImage& source)
{
    PreparedPicture p;
    const ReductionPlan wp = workPlan(source.size());
    QImage work;
    if (wp.copy) {
        work = source.convertToFormat(QImage::Format_RGB32);
        // A transparent picture lies on the white background.
        if (source.hasAlphaChannel()) {
            QImage white(source.size(), QImage::Format_RGB32);
            white.fill(Qt::white);
            work = white;
            QPainter painter(&work);
            painter.drawImage(0, 0, source);
        }
    } else {
        work = reduce(source, wp.factor, wp.size);
    }
    // The icon plan is taken from the work image's size, after any reduction.
    const ReductionPlan ip = iconPlan(work.size());
    const QImage icon = reduce(work, ip.factor, ip.size);
    p.work = jpegBytes(work);
    p.icon = jpegBytes(icon);
    p.workSize = work.size();
    p.iconSize = icon.size();
    return p;
}

QString documentSuffix(const QString& path)
{
    // Either slash counts as a separator. "a.b/c" gives name "c" and no suffix; "x.tar.gz" gives
    // "gz".
    const qsizetype sep = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(sep + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool isStoredPicture(const QString& suffix)
{
    // Case-sensitive: only "Jpg" counts as a stored picture, so "jpg" or "JPG" does not.
    return suffix == QLatin1String("Jpg");
}

qint64 storeFile(qint64 recordId, const QByteArray& data, const QByteArray& icon, const QString& suffix)
{
    // A null icon becomes a typed null byte-array value, so the column receives NULL rather than
    // empty bytes.
    const QVariant iconValue = icon.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(icon);
    return Db::insertReturningId(
        QStringLiteral("INSERT INTO 报销附件图片 (附件ID, J图片, J图标, 后缀) VALUES (?, ?, ?, ?)"),
        {recordId, data, iconValue, suffix});
}

QList<Thumbnail> readThumbnails(qint64 recordId)
{
    struct Stored {
        qint64 id = 0;
        QString suffix;
        QVariant icon;
    };
    static const Db::Columns<Stored> columns{
        Db::column("ID", &Stored::id),
        Db::column("后缀", &Stored::suffix),
        Db::column("J图标", &Stored::icon),
    };
    return Db::readRows(QStringLiteral("SELECT ") + columns.select() +
                            QStringLiteral(" FROM 报销附件图片 WHERE 附件ID = ? ORDER BY ID"),
                        {recordId}, [](const Db::Query& q) {
                            const Stored s = columns.read(q);
                            Thumbnail t;
                            t.id = s.id;
                            t.suffix = s.suffix;
                            // Only stored pictures get a decoded icon; other files keep a null
                            // image.
                            if (isStoredPicture(t.suffix))
                                t.icon = QImage::fromData(s.icon.toByteArray());
                            return t;
                        });
}

void deleteStoredFile(qint64 fileId)
{
    Db::execute(QStringLiteral("DELETE FROM 报销附件图片 WHERE ID = ?"), fileId);
}

std::optional<StoredFile> readStoredFile(qint64 fileId)
{
    static const Db::Columns<StoredFile> columns{
        Db::column<StoredFile>(QStringLiteral("J图片"),
                               [](StoredFile& f, const Db::Query& q, int at) { f.data = q.value(at).toByteArray(); }),
        Db::column("后缀", &StoredFile::suffix),
    };
    auto rows =
        Db::readRows(QStringLiteral("SELECT ") + columns.select() + QStringLiteral(" FROM 报销附件图片 WHERE ID = ?"),
                     {fileId}, columns);
    // No row for the id gives nullopt rather than an empty file.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<QByteArray> readAllocationFile(qint64 fileId)
{
    auto rows = Db::readRows(QStringLiteral("SELECT 附件 FROM 分摊单表附件 WHERE ID = ?"), {fileId},
                             [](const Db::Query& q) { return q.value(0).toByteArray(); });
    // As with readStoredFile, a missing row gives nullopt.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QString safeFileName(const QString& name)
{
    // Only the last path component is kept. "..\a:b. " gives "a:b. ", then "a_b. ", then "a_b"
    // once trailing blanks and dots are trimmed. The result may be empty.
    const qsizetype sep = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    QString base = name.mid(sep + 1);
    for (QChar& c : base)
        if (c.unicode() < 32 || QStringLiteral("<>:\"|?*").contains(c))
            c = QLatin1Char('_');
    while (!base.isEmpty() && (base.front() == QLatin1Char('.') || base.front().isSpace()))
        base.remove(0, 1);
    while (!base.isEmpty() && (base.back() == QLatin1Char('.') || base.back().isSpace()))
        base.chop(1);
    return base;
}

QString viewingCopyName(const QString& suffix)
{
    const QString s = safeFileName(suffix);
    // A suffix that sanitises to nothing gives the bare name 附件 without a dot.
    return s.isEmpty() ? QStringLiteral("附件") : QStringLiteral("附件.") + s;
}

WriteResult writeViewingCopy(const QString& folder, const QString& name, const QByteArray& bytes)
{
    WriteResult r;
    // The path is filled in even when creating the folder or writing fails, so callers can show it
    // with the error.
    r.path = QDir(folder).filePath(name);
    if (!QDir().mkpath(folder)) {
        r.error = QStringLiteral("无法创建文件夹");
        return r;
    }
    Files::Writer f(r.path);
    // Any failing step stops the chain; the writer's message then becomes the error, and an empty
    // error means success.
    if (!f.open() || !f.writeAll(bytes) || !f.commit())
        r.error = f.message();
    return r;
}

} // namespace Attachments
