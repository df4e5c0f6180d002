#pragma once
// The small standard pictures that grid cells and tree nodes show: a bare
// tick, a ticked and an empty tick box, a printer and an attachment (paper
// clip). They are drawn, not loaded, so they scale with the cell and look
// the same on every machine. Screens name a picture and read back which one
// a cell shows; none draws a tick of its own.

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <cstdint>

class QPainter;

namespace Draw {

enum class Picture : std::uint8_t {
    None = 0,
    Tick,       // a bare tick mark
    TickedBox,  // a tick box with its tick
    EmptyBox,   // a tick box without
    Printer,    // printed, or to print
    Attachment, // has attachments
};

// Draws the picture centred in `area`, as large as fits in a square of 60%
// of the area's shorter side (at least 6 pixels), in `ink`.
void paintPicture(QPainter& p, const QRectF& area, Picture picture, const QColor& ink = Qt::black);

// The picture as an icon of `side` pixels, for trees and lists (a null
// icon for None).
QIcon pictureIcon(Picture picture, int side = 16);

} // namespace Draw
