#include "shell/WheelScroll.h"

#include "platform/grid/FlexGrid.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QWheelEvent>
#include <QWidget>

namespace WYGL1 {

QPointer<FlexGrid> WheelGrid;

namespace {

// A wheel notch as the desktop reports it.
constexpr int Notch = 120;

// The filter put in front of hooked windows; it keeps the part of a notch
// that finer wheels have turned so far, per window.
class WheelHook : public QObject {
public:
    QSet<const QObject*> hooked;
    QHash<const QObject*, int> pending;

    bool eventFilter(QObject* watched, QEvent* event) override { return WheelProc(watched, event); }
};

WheelHook& hook()
{
    static WheelHook* h = new WheelHook;
    return *h;
}

// One step of the grid: down (toward the user) or up.
void scrollOneRow(FlexGrid& grid, bool down)
{
    int top = grid.TopRow();
    if (!down) {
        if (top > 0)
            grid.setTopRow(top - 1);
        return;
    }
    int last = grid.Rows() - 1;
    for (int r = top; r <= last; ++r) {
        if (!grid.RowIsVisible(r)) {
            // The last row, partly in view, comes fully into view.
            grid.setTopRow(top + (r == last ? 2 : 1));
            return;
        }
    }
    grid.setTopRow(top + 1);
}

} // namespace

void HookWheel(QWidget* hWnd)
{
    if (!hWnd || hook().hooked.contains(hWnd))
        return;
    hook().hooked.insert(hWnd);
    hook().pending.insert(hWnd, 0);
    hWnd->installEventFilter(&hook());
    QObject::connect(hWnd, &QObject::destroyed, &hook(), [](QObject* gone) {
        hook().hooked.remove(gone);
        hook().pending.remove(gone);
    });
}

void UnhookWheel(QWidget* hWnd)
{
    if (!hWnd || !hook().hooked.contains(hWnd))
        return;
    hook().hooked.remove(hWnd);
    hook().pending.remove(hWnd);
    hWnd->removeEventFilter(&hook());
    QObject::disconnect(hWnd, &QObject::destroyed, &hook(), nullptr);
}

bool isHooked(const QWidget* hWnd)
{
    return hWnd && hook().hooked.contains(hWnd);
}

bool WheelProc(QObject* hWnd, QEvent* event)
{
    if (!event || event->type() != QEvent::Wheel)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    int turn = wheel->angleDelta().y();
    // Horizontal turns (tilt wheels) are the window's own business.
    if (turn == 0 || !WheelGrid)
        return false;
    wheel->accept();
    int steps = 0;
    if (turn <= -Notch || turn >= Notch) {
        // One row whatever the size of the turn.
        steps = turn < 0 ? -1 : 1;
        hook().pending[hWnd] = 0;
    } else {
        int& acc = hook().pending[hWnd];
        if ((acc < 0 && turn > 0) || (acc > 0 && turn < 0))
            acc = 0;
        acc += turn;
        if (acc <= -Notch || acc >= Notch) {
            steps = acc < 0 ? -1 : 1;
            acc -= steps * Notch;
        }
    }
    if (steps != 0)
        scrollOneRow(*WheelGrid, steps < 0);
    return true;
}

qint16 HiWord(quint32 value)
{
    return static_cast<qint16>(static_cast<quint16>(value >> 16));
}

quint16 LoWord(quint32 value)
{
    return static_cast<quint16>(value & 0xFFFFu);
}

} // namespace WYGL1
