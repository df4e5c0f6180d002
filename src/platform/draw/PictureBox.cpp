#include "platform/draw/PictureBox.h"

#include "platform/App.h"

#include <QPainter>
#include <QPalette>

namespace Draw {

namespace {
// 96 dots per inch: a pixel is 15 twips.
constexpr int DotsPerMeter = 3780;
} // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    back_ = palette().color(QPalette::Base);
    fore_ = palette().color(QPalette::Text);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setSizeTwips(double width, double height)
{
    widthTwips_ = width;
    heightTwips_ = height;
    QSize px(std::max(1, Platform::toPixels(width)), std::max(1, Platform::toPixels(height)));
    QImage next(px, QImage::Format_RGB32);
    next.setDotsPerMeterX(DotsPerMeter);
    next.setDotsPerMeterY(DotsPerMeter);
    next.fill(back_);
    if (!image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = next;
    resize(px);
    update();
}

void PictureBox::Cls()
{
    if (!image_.isNull())
        image_.fill(back_);
    ops_.clear();
    resetPosition();
    update();
}

void PictureBox::setBackColor(const QColor& color)
{
    back_ = color;
    Cls();
}

void PictureBox::paint(const Op& op)
{
    ops_.push_back(op);
    if (image_.isNull())
        return;
    const double unit = twipsPerUnit(op.scaleMode);
    const double k = unit / Platform::TwipsPerPixel;
    QPainter p(&image_);
    if (op.kind == Op::Text) {
        p.setFont(deviceFont(op.font));
        p.setPen(fore_);
        double baseline = op.y1 * unit + ascentTwips(op.font);
        p.drawText(QPointF(op.x1 * k, baseline / Platform::TwipsPerPixel), op.text);
    } else {
        if (op.lineWidthTwips > 0)
            p.setPen(QPen(fore_, op.lineWidthTwips / Platform::TwipsPerPixel));
        else
            p.setPen(QPen(fore_, op.drawWidth <= 1 ? 0 : op.drawWidth));
        p.drawLine(QPointF(op.x1 * k, op.y1 * k), QPointF(op.x2 * k, op.y2 * k));
    }
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), back_);
    p.drawImage(0, 0, image_);
}

QStringList PictureBox::texts() const
{
    return textsOf(ops_);
}

} // namespace Draw
