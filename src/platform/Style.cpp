#include "platform/Style.h"

#include "platform/KeptPictures.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace Platform {

namespace {

class CachedScrollBars : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // A bar drawn scaled or turned (a print of a window) is drawn as it
        // is; a bar being animated is never the same twice.
        if (control != CC_ScrollBar || !bar || bar->rect.isEmpty() || !keepsPictures(painter) ||
            styleHint(SH_ScrollBar_Transient, option, widget)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // Everything the bar's look depends on.
        QString key = QStringLiteral("karsodel-scrollbar-%1-%2x%3-%4-%5-%6-%7-%8-%9-%10-%11-%12-%13-%14-%15")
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
                          .arg(int(bar->activeSubControls));
        paintKept(
            painter, bar->rect, std::move(key),
            [&](QPainter& p, const QRect& at) {
                QStyleOptionSlider there(*bar);
                there.rect = at;
                QProxyStyle::drawComplexControl(control, &there, &p, widget);
            },
            Ground::Clear);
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
