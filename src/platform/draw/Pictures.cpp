/*
 * Draws each standard picture from a few shapes or one painter path, all measured as fractions of
 * a single square side, so one length sizes the whole figure. paintPicture picks that square,
 * centres it in the cell area and chooses the drawing by picture kind inside a save and restore
 * pair, so the caller's pen, brush and render hints come back unchanged. pictureIcon renders the
 * same drawing into a transparent pixmap.
 */
#include "platform/draw/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace Draw {

namespace {

void tickIn(QPainter& p, const QRectF& box, const QColor& ink)
{
    // Every point is a fraction of the side; the pen is s/7 wide but at least 1.5 px, so a 14 px
    // box gets a 2 px stroke.
    const double s = box.width();
    QPainterPath tick;
    tick.moveTo(box.left() + s * 0.08, box.top() + s * 0.52);
    tick.lineTo(box.left() + s * 0.38, box.top() + s * 0.82);
    tick.lineTo(box.left() + s * 0.92, box.top() + s * 0.18);
    p.setPen(QPen(ink, std::max(1.5, s / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// The box is filled white under its outline; a tick sits inset 18% on each side, so a 10 px box
// holds a 6.4 px tick.
void tickBox(QPainter& p, const QRectF& box, const QColor& ink, bool ticked)
{
    p.setPen(QPen(ink, std::max(1.0, box.width() / 12.0)));
    p.setBrush(Qt::white);
    p.drawRect(box);
    if (ticked)
        tickIn(p, box.adjusted(box.width() * 0.18, box.height() * 0.18, -box.width() * 0.18, -box.height() * 0.18),
               ink);
}

// The three parts overlap and are drawn in order: the body covers the bottom of the incoming
// sheet, and the outgoing sheet covers the body's lower part.
void printer(QPainter& p, const QRectF& b, const QColor& ink)
{
    const double s = b.width();
    p.setPen(QPen(ink, std::max(1.0, s / 14.0)));
    // Paper in, body, paper out.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(b.left() + s * 0.25, b.top(), s * 0.5, s * 0.35));
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    p.drawRoundedRect(QRectF(b.left(), b.top() + s * 0.3, s, s * 0.45), s * 0.08, s * 0.08);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(b.left() + s * 0.2, b.top() + s * 0.6, s * 0.6, s * 0.4));
}

void paperClip(QPainter& p, const QRectF& b, const QColor& ink)
{
    const double s = b.width();
    QPainterPath clip;
    // An open loop of wire: down the right, round the bottom, up the left,
    // round the top and down the middle.
    clip.moveTo(b.left() + s * 0.7, b.top() + s * 0.3);
    clip.lineTo(b.left() + s * 0.7, b.top() + s * 0.8);
    clip.arcTo(QRectF(b.left() + s * 0.3, b.top() + s * 0.6, s * 0.4, s * 0.4), 0, -180);
    clip.lineTo(b.left() + s * 0.3, b.top() + s * 0.15);
    clip.arcTo(QRectF(b.left() + s * 0.3, b.top(), s * 0.3, s * 0.3), 180, -180);
    clip.lineTo(b.left() + s * 0.6, b.top() + s * 0.7);
    p.setPen(QPen(ink, std::max(1.2, s / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(clip);
}

} // namespace

void paintPicture(QPainter& p, const QRectF& area, Picture picture, const QColor& ink)
{
    if (picture == Picture::None || area.isEmpty())
        return;
    // For a 20 by 30 area the side is 12; for a 5 by 5 area 60% gives 3, raised to 6, so on a tiny
    // area the box spills past its edges.
    const double side = std::max(6.0, std::min(area.width(), area.height()) * 0.6);
    QRectF box(0, 0, side, side);
    box.moveCenter(area.center());
    // The pen, brush and antialiasing set below would otherwise leak into the caller's later
    // drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (picture) {
    case Picture::Tick:
        tickIn(p, box, ink);
        break;
    case Picture::TickedBox:
    case Picture::EmptyBox:
        tickBox(p, box, ink, picture == Picture::TickedBox);
        break;
    case Picture::Printer:
        printer(p, box, ink);
        break;
    case Picture::Attachment:
        paperClip(p, box, ink);
        break;
    case Picture::None:
        break;
    }
    p.restore();
}

QIcon pictureIcon(Picture picture, int side)
{
    if (picture == Picture::None)
        return QIcon();
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        // The icon fills its square: 60% of 1/0.6 of the side.
        const double grow = side / 0.6;
        // For side 16 the area is about 26.7 px, centred on the pixmap so it spills evenly past
        // every edge; 60% of it gives back a 16 px box covering the whole pixmap.
        QRectF area(0, 0, grow, grow);
        area.moveCenter(QRectF(0, 0, side, side).center());
        paintPicture(p, area, picture);
    }
    return QIcon(pm);
}

} // namespace Draw
