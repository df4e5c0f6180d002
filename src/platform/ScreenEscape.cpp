#include "platform/FormsControls.h"
#include "platform/Screens.h"
#include "platform/ScreensParts.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace Screens {

namespace {

// Escape that no control of a loaded screen took closes the panel open
// over it by its close button, else a dialog as its close box does.
struct EscapeRoute : QObject {
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::KeyPress && closesByEscape(obj, static_cast<QKeyEvent*>(ev))) {
            ev->accept();
            return true;
        }
        return false;
    }

    static bool closesByEscape(QObject* obj, const QKeyEvent* k)
    {
        if (k->key() != Qt::Key_Escape || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        for (Screen* s : loaded()) {
            QWidget* w = s->widget();
            if (w != obj)
                continue;
            const bool dialog = !s->isMdiChild() && qobject_cast<QDialog*>(w);
            // Held down, Escape closes one thing.
            if (k->isAutoRepeat())
                return dialog;
            if (Forms::closeByEscape(w))
                return true;
            if (!dialog)
                return false;
            w->close();
            return true;
        }
        return false;
    }

    static EscapeRoute& get()
    {
        static EscapeRoute* r = new EscapeRoute();
        return *r;
    }
};

} // namespace

void routeEscape(QWidget* screen)
{
    screen->installEventFilter(&EscapeRoute::get());
}

void stopRoutingEscape(QWidget* screen)
{
    screen->removeEventFilter(&EscapeRoute::get());
}

} // namespace Screens
