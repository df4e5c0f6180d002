#include "platform/FigureBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

namespace Forms {

namespace {

// A line edit keeps this many pixels free on each side of its text.
constexpr int LineEditMargin = 2;

// Whether the text fits in `room` pixels in this font, as the box lays
// it out: its width rounded, one pixel for the cursor, and room for the
// font's glyphs that reach out of their cells on either side.
bool fits(const QFont& font, const QString& text, int room)
{
    const QFontMetrics cells(font);
    const int overhang = std::max(0, -cells.minLeftBearing()) + std::max(0, -cells.minRightBearing());
    return std::lround(QFontMetricsF(font).horizontalAdvance(text)) + 1 + overhang <= room;
}

// Refits the box's font at each change of its text, size or own font.
class FigureFitter : public QObject {
public:
    explicit FigureFitter(QLineEdit* box) : QObject(box), box_(box), base_(box->font())
    {
        box->installEventFilter(this);
        QObject::connect(box, &QLineEdit::textChanged, this, [this] { fit(); });
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_) {
            if (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange) {
                fit();
            } else if (event->type() == QEvent::FontChange && !applying_) {
                // A font the screen gives the box becomes its own font.
                base_ = box_->font();
                fit();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        const QString text = box_->text();
        const int room = textRoom(box_);
        QFont font = base_;
        // Down in quarter points to the largest size that holds the whole
        // figure.
        for (double size = base_.pointSizeF() - 0.25; size >= 1 && !fits(font, text, room); size -= 0.25)
            font.setPointSizeF(size);
        if (box_->font() == font)
            return;
        applying_ = true;
        box_->setFont(font);
        applying_ = false;
    }

    QLineEdit* box_;
    QFont base_;
    bool applying_ = false;
};

} // namespace

void showWholeFigures(QLineEdit* box)
{
    new FigureFitter(box);
}

int textRoom(const QLineEdit* box)
{
    // The frame option as the line edit builds it for its own painting.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * LineEditMargin;
}

} // namespace Forms
