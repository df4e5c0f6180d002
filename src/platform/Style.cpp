#include "platform/Style.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace Platform {

namespace {

// The bar drawn on its own picture. A bar with no translucent pixel is kept
// opaque: copying it is then a plain copy of its rows, where a translucent
// picture is blended pixel by pixel.
template <class Draw> QPixmap drawn(const QStyleOptionSlider& bar, qreal ratio, Draw draw)
{
    QImage image(bar.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QStyleOptionSlider at(bar);
    at.rect.moveTo(0, 0);
    QPainter p(&image);
    draw(at, p);
    p.end();
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width() && opaque; ++x)
            opaque = qAlpha(line[x]) == 255;
    }
    return QPixmap::fromImage(opaque ? image.convertToFormat(QImage::Format_RGB32) : image);
}

class CachedScrollBars : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // A bar drawn scaled or turned (a print of a window) is drawn as it
        // is; a bar being animated is never the same twice.
        if (control != CC_ScrollBar || !bar || bar->rect.isEmpty() ||
            painter->deviceTransform().type() > QTransform::TxTranslate ||
            styleHint(SH_ScrollBar_Transient, option, widget)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // Everything the bar's look depends on.
        const QString key = QStringLiteral("karsodel-scrollbar-%1-%2x%3-%4-%5-%6-%7-%8-%9-%10-%11-%12-%13-%14-%15-%16")
                                .arg(int(bar->orientation))
                                .arg(bar->rect.width())
                                .arg(bar->rect.height())
                                .arg(int(bar->state))
                                .arg(int(bar->direction))
                                .arg(bar->palette.cacheKey())
                                .arg(bar->minimum)
                                .arg(bar->maximum)
                                .arg(bar->sliderPosition)
                                .arg(bar->sliderValue)
                                .arg(bar->singleStep)
                                .arg(bar->pageStep)
                                .arg(int(bar->upsideDown))
                                .arg(int(bar->subControls))
                                .arg(int(bar->activeSubControls))
                                .arg(ratio);
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            picture = drawn(*bar, ratio, [&](const QStyleOptionSlider& at, QPainter& p) {
                QProxyStyle::drawComplexControl(control, &at, &p, widget);
            });
            QPixmapCache::insert(key, picture);
        }
        painter->drawPixmap(bar->rect.topLeft(), picture);
    }
};

} // namespace

QStyle* cachedScrollBarStyle(QStyle* base)
{
    return new CachedScrollBars(base);
}

void installStyle()
{
    if (dynamic_cast<const CachedScrollBars*>(QApplication::style()))
        return;
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (base)
        QApplication::setStyle(cachedScrollBarStyle(base));
}

} // namespace Platform
