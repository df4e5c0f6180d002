#include "platform/KeptPictures.h"

#include <QImage>
#include <QPaintEngine>
#include <QPixmapCache>

namespace Platform {

namespace {

qreal ratioOf(const QPainter* p)
{
    return p->device() ? p->device()->devicePixelRatio() : 1.0;
}

} // namespace

bool keepsPictures(const QPainter* p)
{
    return p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster &&
           p->deviceTransform().type() <= QTransform::TxTranslate;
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

QPixmap keepPicture(const QPainter* p, const QString& key, const QSize& size,
                    const std::function<void(QPainter&, const QRect&)>& draw)
{
    const qreal ratio = ratioOf(p);
    // Opaque: copying it is a plain copy of its rows.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter ip(&image);
    draw(ip, QRect(QPoint(0, 0), size));
    ip.end();
    QPixmap picture = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace Platform
