#pragma once
// Parts of a window kept as pictures: a list shown again, scrolled back or
// chosen from copies what it drew before instead of drawing its text glyph
// by glyph, which costs more than the rest of a list's window.

#include <QString>
#include <functional>

class QPainter;
class QRect;

namespace Platform {

// Whether `p` can take a kept picture: one drawing on the screen, unscaled.
// A print or a scaled painter draws as it is.
bool keepsPictures(const QPainter* p);
// Draws at `rect` the picture kept under `key`, after `draw` has drawn it
// (at the picture's own origin, over nothing: it fills every pixel) when
// none is kept. `key` names everything the picture depends on but the
// painter's pixel ratio.
void paintKept(QPainter* p, const QRect& rect, QString key, const std::function<void(QPainter&, const QRect&)>& draw);

} // namespace Platform
