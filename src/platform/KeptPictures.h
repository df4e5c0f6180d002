#pragma once
// Parts of a window kept as pictures: a list shown again, scrolled back or
// chosen from copies what it drew before instead of drawing its text glyph
// by glyph, which costs more than the rest of a list's window.

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <functional>

namespace Platform {

// Whether `p` can take a kept picture: one drawing on the screen, unscaled.
// A print or a scaled painter draws as it is.
bool keepsPictures(const QPainter* p);
// The picture kept under `key` for `p`, or a null one; `key` gets the
// painter's pixel ratio added.
QPixmap keptPicture(const QPainter* p, QString& key);
// Draws a picture of `size` for `p` with `draw` (at its own origin, over
// nothing: it fills every pixel) and keeps it under `key`.
QPixmap keepPicture(const QPainter* p, const QString& key, const QSize& size,
                    const std::function<void(QPainter&, const QRect&)>& draw);

// Draws at `rect` the picture kept under `key`, drawn by `draw` when none
// is kept. `key` names everything the picture depends on but the painter's
// pixel ratio.
template <class Draw> void paintKept(QPainter* p, const QRect& rect, QString key, const Draw& draw)
{
    QPixmap picture = keptPicture(p, key);
    if (picture.isNull())
        picture = keepPicture(p, key, rect.size(), draw);
    p->drawPixmap(rect.topLeft(), picture);
}

} // namespace Platform
