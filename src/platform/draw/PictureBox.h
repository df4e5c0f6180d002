#pragma once
// A picture box used as a drawing surface: what is drawn on it stays in an
// image that the box shows and repaints by itself. One twip of the page is
// one twip on the screen (15 twips to the pixel). It keeps the operations
// drawn since it was last cleared, so tests can read what an owner drew.

#include "platform/draw/Surface.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

namespace Draw {

class PictureBox : public QWidget, public Surface {
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The box's size in twips; the drawing is kept where it fits.
    void setSizeTwips(double width, double height);
    // A box that grows down to hold what is drawn below its bottom (a
    // preview page whose owner draws a slip of any length) instead of
    // losing it.
    void setGrowsDown(bool grows) { growsDown_ = grows; }
    double widthTwips() const { return widthTwips_; }
    double heightTwips() const { return heightTwips_; }

    // Clears the drawing to the background and puts the position at the
    // top-left.
    void Cls();

    QColor BackColor() const { return back_; }
    void setBackColor(const QColor& color);
    QColor ForeColor() const { return fore_; }
    void setForeColor(const QColor& color) { fore_ = color; }

    const QImage& image() const { return image_; }
    // Operations drawn since the last clear.
    const std::vector<Op>& ops() const { return ops_; }
    QStringList texts() const;
    // The texts drawn as a reader takes them in, one line of the picture
    // to a line: top to bottom, texts whose tops lie within half a line of
    // the line's first on it, left to right, joined by blanks.
    QString readingText() const;

protected:
    double printableWidthTwips() const override { return widthTwips_; }
    double printableHeightTwips() const override { return heightTwips_; }
    void paint(const Op& op) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double widthTwips_ = 0;
    double heightTwips_ = 0;
    bool growsDown_ = false;
    QImage image_;
    QColor back_;
    QColor fore_;
    std::vector<Op> ops_;
};

} // namespace Draw
