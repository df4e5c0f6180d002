#include "platform/KeptPictures.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace Platform {

bool keepsPictures(const QPainter* p)
{
    return p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster &&
           p->deviceTransform().type() <= QTransform::TxTranslate;
}

void paintKept(QPainter* p, const QRect& rect, QString key, const std::function<void(QPainter&, const QRect&)>& draw)
{
    const qreal ratio = p->device() ? p->device()->devicePixelRatio() : 1.0;
    key.append(QLatin1Char('@')).append(QString::number(ratio));
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        // Opaque: copying it is a plain copy of its rows.
        QImage image(rect.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter ip(&image);
        draw(ip, QRect(QPoint(0, 0), rect.size()));
        ip.end();
        picture = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, picture);
    }
    p->drawPixmap(rect.topLeft(), picture);
}

} // namespace Platform
