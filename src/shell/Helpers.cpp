/*
 * Small screen helpers. CenterForm computes the room to centre in: the MDI client viewport,
 * otherwise the primary screen's available size, otherwise 1024×768. It then moves the form's
 * frame, which is its MDI subwindow when it has one. NumKeyFilter vets one key code for a numeric
 * box and shows a message for each refusal.
 */
#include "shell/Helpers.h"

#include "platform/Dialogs.h"
#include "platform/Screens.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace Connection {

void CenterForm(QWidget* form)
{
    if (!form)
        return;
    QMdiArea* area = Screens::mdiArea();
    QSize inner = area ? area->viewport()->size()
                       : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                                           : QSize(1024, 768));
    // A child screen is placed by its frame in the client area.
    QWidget* frame = form;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        frame = sub;
    QSize outer = frame->frameGeometry().size();
    // A hidden top-level form is measured by its own size rather than by its frame geometry.
    if (!frame->isVisible() && frame == form && form->isWindow())
        outer = form->size();
    // Example: an inner size of 1000×700 and an outer size of 400×300 give (300, 200). An outer
    // size larger than the inner one gives negative coordinates.
    int left = (inner.width() - outer.width()) / 2;
    int top = (inner.height() - outer.height()) / 2;
    // A child counts from the client area's corner, a top-level window
    // from the screen's.
    frame->move(left, top);
}

int NumKeyFilter(int keyAscii, QLineEdit* box)
{
    // Only the digits, 8 (backspace), '.', 13 (carriage return) and '-' pass; the position of '-'
    // is not checked.
    bool accepted =
        (keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8 || keyAscii == '.' || keyAscii == 13 || keyAscii == '-';
    if (!accepted) {
        MsgBox(QStringLiteral("只能输入数字和小数点"), vbOKOnly);
        return 0;
    }
    // A second decimal point is refused only when a box is given to look into.
    if (keyAscii == '.' && box && box->text().contains(QLatin1Char('.'))) {
        MsgBox(QStringLiteral("小数点已经存在"), vbOKOnly);
        return 0;
    }
    return keyAscii;
}

} // namespace Connection
