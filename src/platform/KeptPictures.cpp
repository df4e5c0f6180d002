#include "platform/KeptPictures.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPixmapCache>

namespace Platform {

namespace {

qreal ratioOf(const QPainter* p)
{
    return p->device() ? p->device()->devicePixelRatio() : 1.0;
}

bool opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

bool keepsPictures(const QPainter* p)
{
    return p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster &&
           p->deviceTransform().type() <= QTransform::TxTranslate;
}

QStringView fontCode(const QFont& font)
{
    thread_local QFont last;
    thread_local char16_t code[2] = {0, 0};
    thread_local QHash<QString, quint32> codes;
    if (code[0] == 0 || !font.isCopyOf(last)) {
        last = font;
        const QString key = font.key();
        auto it = codes.constFind(key);
        if (it == codes.cend())
            it = codes.insert(key, quint32(codes.size()));
        code[0] = char16_t(0x100 + (*it >> 16));
        code[1] = char16_t(*it & 0xFFFF);
    }
    return QStringView(code, 2);
}

QPixmap keptPicture(const QPainter* p, QString& key)
{
    const qreal ratio = ratioOf(p);
    key.append(QLatin1Char('@'));
    if (ratio == 1.0)
        key.append(QLatin1Char('1'));
    else
        key.append(QString::number(ratio));
    QPixmap picture;
    QPixmapCache::find(key, &picture);
    return picture;
}

QPixmap keepPicture(const QPainter* p, const QString& key, const QSize& size, Ground ground,
                    const std::function<void(QPainter&, const QRect&)>& draw)
{
    const qreal ratio = ratioOf(p);
    // Opaque where it can be: copying it is then a plain copy of its rows,
    // where a translucent picture is blended pixel by pixel.
    QImage image(size * ratio, ground == Ground::Filled ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    if (ground == Ground::Clear)
        image.fill(Qt::transparent);
    QPainter ip(&image);
    draw(ip, QRect(QPoint(0, 0), size));
    ip.end();
    if (ground == Ground::Clear && opaque(image))
        image.convertTo(QImage::Format_RGB32);
    QPixmap picture = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace Platform
