#include "platform/FigureBox.h"

#include "platform/draw/Fit.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

namespace Forms {

namespace {

// A line edit keeps this many pixels free on each side of its text.
constexpr int LineEditMargin = 2;

// Room for the font's glyphs that reach out of their cells on either side.
int overhang(const QFont& font)
{
    const QFontMetrics cells(font);
    return std::max(0, -cells.minLeftBearing()) + std::max(0, -cells.minRightBearing());
}

// Whether `text` fits in `room` pixels in this font, as a box lays it out:
// its width rounded, one pixel for the cursor, and the overhang.
bool fitsBox(const QFont& font, const QString& text, int room)
{
    return std::lround(QFontMetricsF(font).horizontalAdvance(text)) + 1 + overhang(font) <= room;
}

// Whether `text` fits in `room` pixels as a label draws it.
bool fitsLabel(const QFont& font, const QString& text, int room)
{
    return std::lround(QFontMetricsF(font).horizontalAdvance(text)) <= room;
}

// The largest size of `base`, down in quarter points, at which `fits`
// holds for the text; the readable size when none does (a font already
// smaller keeps its size).
template <class Fits> QFont fittedFont(const QFont& base, const QString& text, Fits fits)
{
    QFont font = base;
    for (double size = base.pointSizeF() - 0.25; size >= Draw::ReadableSize && !fits(font, text); size -= 0.25)
        font.setPointSizeF(size);
    return font;
}

const QString Ellipsis = QStringLiteral("…");

// Whether a label's text is one line that it may cut at its end: plain,
// unwrapped, with no frame.
bool cutsAtItsEnd(const QLabel* label)
{
    const QString text = label->text();
    return !text.isEmpty() && label->frameWidth() == 0 && !label->wordWrap() && label->pixmap().isNull() &&
           (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(text)) && !text.contains(QLatin1Char('\n'));
}

// Keeps the font of a control fitted to its text: the control's own font
// (the base) while the text fits in it, a smaller one while it does not.
// The font the screen gives the control later becomes its base.
class Fitter : public QObject {
public:
    explicit Fitter(QWidget* control) : QObject(control), control_(control), base_(control->font())
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == control_) {
            switch (event->type()) {
            case QEvent::FontChange:
                if (!applying_) {
                    base_ = control_->font();
                    ownFont_ = control_->testAttribute(Qt::WA_SetFont);
                    fit();
                }
                break;
            case QEvent::Resize:
            case QEvent::StyleChange:
            case QEvent::ReadOnlyChange:
                fit();
                break;
            case QEvent::Paint:
                // A label says nothing when its text changes; it is
                // fitted before it draws.
                if (qobject_cast<QLabel*>(control_))
                    fit();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

    virtual QFont wanted(const QFont& base) const = 0;

    void fit()
    {
        const QFont font = wanted(base_);
        if (control_->font() == font)
            return;
        applying_ = true;
        if (font == base_ && !ownFont_)
            control_->setFont(QFont()); // the inherited font again
        else
            control_->setFont(font);
        applying_ = false;
    }

    QWidget* control_;
    QFont base_;
    bool ownFont_ = control_->testAttribute(Qt::WA_SetFont);
    bool applying_ = false;
};

class BoxFitter : public Fitter {
public:
    enum Need { WholeText, Digits };
    BoxFitter(QLineEdit* box, Need need) : Fitter(box), box_(box), need_(need)
    {
        QObject::connect(box, &QLineEdit::textChanged, this, [this] { changed(); });
        // A text set again as it was moves the cursor to its end and says
        // nothing of a change: the move is what tells of it.
        QObject::connect(box, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
            if (now != 0 && !touched_ && showsStart())
                box_->setCursorPosition(0);
        });
        changed();
    }
    void setNeed(Need need)
    {
        need_ = std::min(need_, need);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_) {
            switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // The user moves the cursor from now on.
                touched_ = true;
                break;
            case QEvent::FocusOut:
                touched_ = false;
                // A box being destroyed loses the focus as a plain widget.
                if (qobject_cast<QLineEdit*>(watched) && box_->isReadOnly())
                    box_->setCursorPosition(0);
                break;
            default:
                break;
            }
        }
        return Fitter::eventFilter(watched, event);
    }

private:
    // A text the screen puts into a box shows from its start; the cursor
    // of a box the user types into (the text modified by the typing, or the
    // box in use) stays where the typing puts it.
    bool showsStart() const { return box_->isReadOnly() || (!box_->isModified() && !box_->hasFocus()); }
    void changed()
    {
        if (showsStart())
            box_->setCursorPosition(0);
        fit();
    }
    QFont wanted(const QFont& base) const override
    {
        if (need_ == Digits && !box_->isReadOnly())
            return base;
        const QString text = need_ == WholeText ? box_->text() : box_->text().left(figureEnd(box_->text()));
        const int room = textRoom(box_);
        return fittedFont(base, text, [room](const QFont& f, const QString& t) { return fitsBox(f, t, room); });
    }

    QLineEdit* box_;
    Need need_;
    bool touched_ = false; // a key or a click in the box since it took the focus
};

class LabelFitter : public Fitter {
public:
    explicit LabelFitter(QLabel* label) : Fitter(label), label_(label) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool handled = Fitter::eventFilter(watched, event);
        // A text the label cuts is drawn as shown, ending in "…".
        if (watched == label_ && event->type() == QEvent::Paint && cutsAtItsEnd(label_)) {
            const QString shown = shownText(label_);
            if (shown != label_->text()) {
                QPainter p(label_);
                QRect r = label_->contentsRect().adjusted(label_->margin(), label_->margin(), -label_->margin(),
                                                          -label_->margin());
                if (label_->indent() > 0 && (label_->alignment() & Qt::AlignRight))
                    r.setRight(r.right() - label_->indent());
                else if (label_->indent() > 0 && !(label_->alignment() & (Qt::AlignHCenter | Qt::AlignJustify)))
                    r.setLeft(r.left() + label_->indent());
                label_->style()->drawItemText(
                    &p, r, int(QStyle::visualAlignment(label_->layoutDirection(), label_->alignment())),
                    label_->palette(), label_->isEnabled(), shown, label_->foregroundRole());
                return true;
            }
        }
        return handled;
    }

private:
    QFont wanted(const QFont& base) const override
    {
        const QString text = label_->text();
        if (text.isEmpty() || label_->wordWrap() || !label_->pixmap().isNull() ||
            (label_->textFormat() != Qt::PlainText && Qt::mightBeRichText(text)) || text.contains(QLatin1Char('\n')))
            return base;
        const bool left = !(label_->alignment() & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify));
        // A left-aligned text is seen up to its last digit, and with the
        // mark after it where more follows.
        QString need = left ? text.left(figureEnd(text)) : text;
        if (left && need.size() < text.size() && !need.isEmpty())
            need += Ellipsis;
        const int room = textRoom(label_);
        return fittedFont(base, need, [room](const QFont& f, const QString& t) { return fitsLabel(f, t, room); });
    }

    QLabel* label_;
};

// Gives an editable combo box's field the start-of-text rule of a box.
class ComboStart : public QObject {
public:
    explicit ComboStart(QComboBox* combo) : QObject(combo), combo_(combo)
    {
        QObject::connect(combo, &QComboBox::editTextChanged, this, [this] { attach(); });
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { attach(); });
        combo->installEventFilter(this);
        attach();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Made editable: its field arrives as a child.
        if (watched == combo_ && event->type() == QEvent::ChildPolished)
            attach();
        return QObject::eventFilter(watched, event);
    }

private:
    void attach()
    {
        if (QLineEdit* field = combo_->lineEdit())
            showValues(field);
    }

    QComboBox* combo_;
};

// The fitter a control already has, if any.
template <class F> F* fitterOf(QObject* control)
{
    for (QObject* child : control->children())
        if (auto* f = dynamic_cast<F*>(child))
            return f;
    return nullptr;
}

} // namespace

void showWholeFigures(QLineEdit* box)
{
    if (auto* fitter = fitterOf<BoxFitter>(box))
        fitter->setNeed(BoxFitter::WholeText);
    else
        new BoxFitter(box, BoxFitter::WholeText);
}

void showValues(QLineEdit* box)
{
    if (!fitterOf<BoxFitter>(box))
        new BoxFitter(box, BoxFitter::Digits);
}

void showValues(QLabel* label)
{
    if (!fitterOf<LabelFitter>(label))
        new LabelFitter(label);
}

void showValues(QComboBox* combo)
{
    if (!fitterOf<ComboStart>(combo))
        new ComboStart(combo);
}

QString shownText(const QLabel* label)
{
    const QString text = label->text();
    if (!cutsAtItsEnd(label) || !fitterOf<LabelFitter>(const_cast<QLabel*>(label)))
        return text;
    const int room = textRoom(label);
    const QFontMetrics metrics(label->font());
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, room);
}

QRect textArea(const QLineEdit* box)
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
    return contents.adjusted(margins.left() + LineEditMargin, 0, -margins.right() - LineEditMargin, 0);
}

int textRoom(const QLineEdit* box)
{
    return textArea(box).width();
}

int textRoom(const QLabel* label)
{
    // As the label lays out its text: its contents less the margin, and
    // the indent on the side it aligns to (half an x beside a frame when
    // it sets none).
    int room = label->contentsRect().width() - 2 * label->margin();
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label->margin();
    if (indent > 0) {
        if (label->alignment() & Qt::AlignRight)
            room -= indent;
        if (!(label->alignment() & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)))
            room -= indent;
    }
    return room;
}

int figureEnd(const QString& text)
{
    for (qsizetype i = text.size(); i > 0; --i)
        if (text.at(i - 1).isDigit())
            return int(i);
    return 0;
}

} // namespace Forms
