#include "platform/Style.h"

#include "platform/KeptPictures.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>

namespace Platform {

namespace {

// A box's panel drawn by its spin box or combo box (or not at all) rather
// than as a box of its own.
bool insideAnotherControl(const QWidget* widget)
{
    const QWidget* parent = widget ? widget->parentWidget() : nullptr;
    return qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
}

class CachedScrollBars : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // A box's panel and a frame's border are rounded, shaded and stretched
    // from a picture, pixel by pixel; a screen of many boxes shows a few
    // sizes of them.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if ((element != PE_PanelLineEdit && element != PE_FrameGroupBox) || !frame || frame->rect.isEmpty() ||
            !keepsPictures(painter) || (element == PE_PanelLineEdit && insideAnotherControl(widget))) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // A frame's border lies lower under a title or a tick box than
        // without either.
        const auto* group = qobject_cast<const QGroupBox*>(widget);
        const bool bare = group && !group->isCheckable() && group->title().isEmpty();
        QString key = QStringLiteral("karsodel-frame-%1-%2-%3-%4x%5-%6-%7-%8-%9-%10-%11")
                          .arg(int(element))
                          .arg(int(bare))
                          .arg(frame->fontMetrics.height())
                          .arg(frame->rect.width())
                          .arg(frame->rect.height())
                          .arg(int(frame->state))
                          .arg(int(frame->direction))
                          .arg(frame->palette.cacheKey())
                          .arg(frame->lineWidth)
                          .arg(frame->midLineWidth)
                          .arg(int(frame->features));
        paintKept(
            painter, frame->rect, std::move(key),
            [&](QPainter& p, const QRect& at) {
                QStyleOptionFrame there(*frame);
                there.rect = at;
                QProxyStyle::drawPrimitive(element, &there, &p, widget);
            },
            Ground::Clear);
    }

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
