#include "platform/draw/PictureBox.h"

#include "platform/App.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace Draw {

namespace {
// 96 dots per inch: a pixel is 15 twips.
constexpr int DotsPerMeter = 3780;

// A growing box keeps this much below what was drawn, and grows in whole
// steps of it: a long slip does not copy its image at every line.
constexpr double GrowthStep = 720;

// How far down an operation draws, twips.
double bottomOf(const Op& op)
{
    const double unit = twipsPerUnit(op.scaleMode);
    if (op.kind == Op::Text)
        return op.y1 * unit + lineHeightTwips(op.font);
    return std::max(op.y1, op.y2) * unit;
}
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
    if (growsDown_) {
        const double bottom = bottomOf(op);
        if (bottom > heightTwips_)
            setSizeTwips(widthTwips_, std::ceil((bottom + GrowthStep / 2) / GrowthStep) * GrowthStep);
    }
    if (image_.isNull())
        return;
    const double unit = twipsPerUnit(op.scaleMode);
    const double k = unit / Platform::TwipsPerPixel;
    QPainter p(&image_);
    if (op.kind == Op::Text) {
        // A screen draws a font at a whole pixel size, so a text comes out
        // up to a few per cent wider or narrower than it measures: it is
        // drawn scaled to its measure, and keeps its gap to what follows
        // it as on paper.
        const QFont font = deviceFont(op.font);
        p.setFont(font);
        p.setPen(fore_);
        const double baseline = (op.y1 * unit + ascentTwips(op.font)) / Platform::TwipsPerPixel;
        const double measured = textWidthTwips(op.font, op.text) / Platform::TwipsPerPixel;
        const double drawn = QFontMetricsF(font, &image_).horizontalAdvance(op.text);
        p.translate(op.x1 * k, baseline);
        if (measured > 0 && drawn > 0)
            p.scale(measured / drawn, measured / drawn);
        p.drawText(QPointF(0, 0), op.text);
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

QString PictureBox::readingText() const
{
    struct Placed {
        double top, left, halfLine;
        QString text;
    };
    std::vector<Placed> placed;
    for (const Op& op : ops_)
        if (op.kind == Op::Text && !op.text.trimmed().isEmpty()) {
            const double unit = twipsPerUnit(op.scaleMode);
            placed.push_back({op.y1 * unit, op.x1 * unit, lineHeightTwips(op.font) / 2, op.text.trimmed()});
        }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.top < b.top; });
    QStringList lines;
    for (size_t i = 0; i < placed.size();) {
        size_t end = i + 1;
        while (end < placed.size() && placed[end].top <= placed[i].top + placed[i].halfLine)
            ++end;
        std::stable_sort(placed.begin() + long(i), placed.begin() + long(end),
                         [](const Placed& a, const Placed& b) { return a.left < b.left; });
        QStringList line;
        for (size_t k = i; k < end; ++k)
            line << placed[k].text;
        lines << line.join(QLatin1Char(' '));
        i = end;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace Draw
