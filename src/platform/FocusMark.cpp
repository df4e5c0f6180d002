#include "platform/FocusMark.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace Forms {

namespace {

// Two pixels of the selection colour inside the marked control's edge,
// above it among its siblings; the mouse goes through it.
class Mark : public QWidget {
public:
    explicit Mark(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("qt_kit_focus_mark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void follow(QWidget* target)
    {
        if (target_ == target)
            return;
        if (target_) {
            target_->removeEventFilter(this);
            disconnect(target_, nullptr, this, nullptr);
        }
        target_ = target;
        if (!target) {
            hide();
            return;
        }
        target->installEventFilter(this);
        connect(target, &QObject::destroyed, this, &QWidget::hide);
        place();
    }
    QWidget* target() const { return target_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
        p.fillRect(QRect(0, 0, width(), 2), colour);
        p.fillRect(QRect(0, height() - 2, width(), 2), colour);
        p.fillRect(QRect(0, 0, 2, height()), colour);
        p.fillRect(QRect(width() - 2, 0, 2, height()), colour);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == target_) {
            switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
            case QEvent::ZOrderChange:
                place();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, e);
    }

private:
    void place()
    {
        QWidget* parent = target_ ? target_->parentWidget() : nullptr;
        if (!parent || !target_->isVisible()) {
            hide();
            return;
        }
        if (parentWidget() != parent)
            setParent(parent);
        setGeometry(target_->geometry());
        show();
        raise();
    }

    QPointer<QWidget> target_;
};

QPointer<Mark>& mark()
{
    static QPointer<Mark> m;
    return m;
}

} // namespace

void markFocus(QWidget* now)
{
    if (now && (!(now->focusPolicy() & Qt::TabFocus) || !now->parentWidget() || now->isWindow()))
        now = nullptr;
    QPointer<Mark>& m = mark();
    if (!now) {
        if (m)
            m->follow(nullptr);
        return;
    }
    if (!m)
        m = new Mark(now->parentWidget());
    m->follow(now);
}

QWidget* markedFocus()
{
    const QPointer<Mark>& m = mark();
    return m && m->isVisible() ? m->target() : nullptr;
}

} // namespace Forms
