#pragma once
// Parts of a window kept as pictures: a list shown again, scrolled back or
// chosen from copies what it drew before instead of drawing its text glyph
// by glyph, and a scroll bar its translucent edges pixel by pixel; either
// costs more than the rest of a list's window.

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QStringView>
#include <functional>

namespace Platform {

// What a picture is drawn over: `Filled` when the drawing fills every
// pixel; `Clear` (a transparent ground) when it may leave some, the picture
// then kept opaque only if no pixel is translucent.
enum class Ground { Filled, Clear };

// Whether `p` can take a kept picture: one drawing on the screen, unscaled.
// A print or a scaled painter draws as it is.
bool keepsPictures(const QPainter* p);
// A short stand-in for a font in the keys (two characters): a font's own
// key is long, and every key is hashed.
QStringView fontCode(const QFont& font);
// The picture kept under `key` for `p` (at its pixel ratio), or null.
const QPixmap* keptPicture(const QPainter* p, QStringView key);
// Draws a picture of `size` for `p` with `draw` (at its own origin) and
// keeps it under `key`.
const QPixmap* keepPicture(const QPainter* p, QStringView key, const QSize& size, Ground ground,
                           const std::function<void(QPainter&, const QRect&)>& draw);
// Drops every kept picture: whatever is shown next is drawn anew.
void dropKeptPictures();
// What the kept pictures take, in bytes: at most twice 8 MB for each pixel
// ratio painted at.
qint64 keptPictureBytes();

// Draws at `rect` the picture kept under `key`, drawn by `draw` when none
// is kept. `key` names everything the picture depends on but the painter's
// pixel ratio.
template <class Draw>
void paintKept(QPainter* p, const QRect& rect, QStringView key, const Draw& draw, Ground ground = Ground::Filled)
{
    const QPixmap* picture = keptPicture(p, key);
    if (!picture)
        picture = keepPicture(p, key, rect.size(), ground, draw);
    p->drawPixmap(rect.topLeft(), *picture);
}

} // namespace Platform
