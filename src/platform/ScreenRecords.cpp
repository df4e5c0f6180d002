/*
 * Keeps one registry for the whole program of what the kit built in each screen. Records are
 * grouped by the screen's most-derived class and listed in the order each class was first seen.
 * The kit's record calls find the owning screen through screenOf, then find or create its record
 * through recordFor. A grid or panel matches an earlier entry by pointer, or by a non-empty object
 * name, so a screen loaded again reuses its entries and points them at its new widgets. records()
 * re-reads every grid and panel from its widget, then returns a copy.
 */
#include "platform/ScreenRecords.h"

#include "platform/FormsControls.h"
#include "platform/Screens.h"
#include "platform/ScreensParts.h"
#include "platform/grid/FlexGrid.h"

#include <QAbstractButton>
#include <map>
#include <typeindex>

namespace Screens {

namespace {

// What the kit recorded, per screen class in the order first recorded.
struct Records {
    // Maps the screen's class to its slot in list; list only grows by push_back, so the stored
    // slots stay valid.
    std::map<std::type_index, size_t> index;
    std::vector<ScreenRecord> list;

    static Records& get()
    {
        // Created on first use and never deleted.
        static Records* r = new Records();
        return *r;
    }

    ScreenRecord& recordFor(Screen* s)
    {
        // typeid on the dereferenced Screen gives its most-derived class, so every instance of one
        // screen class shares a record.
        const std::type_index type(typeid(*s));
        auto it = index.find(type);
        if (it == index.end()) {
            // A new class takes the next slot: with two classes recorded, the third gets index 2,
            // and the push_back below makes list.size() 3.
            it = index.emplace(type, list.size()).first;
            list.push_back({classNameOf(s->widget()), {}, {}, {}});
        }
        return list[it->second];
    }

    // The record of a grid of the screen, by its name (a screen has one
    // control of a name) or, unnamed, by itself.
    GridRecord* gridRecord(QWidget* grid)
    {
        Screen* s = screenOf(grid);
        if (!s)
            return nullptr;
        ScreenRecord& r = recordFor(s);
        for (GridRecord& g : r.grids)
            if (g.grid == grid || (!grid->objectName().isEmpty() && g.name == grid->objectName())) {
                // Found by name, the entry now points at the newly loaded grid.
                g.grid = grid;
                return &g;
            }
        // The returned pointer is into grids and is only good until that vector grows again.
        r.grids.push_back({grid->objectName(), grid, false, false, {}, {}, {}, {}});
        return &r.grids.back();
    }
};

// A grid's and a panel's record as they stand now, where they are loaded.
void readLive(GridRecord& g)
{
    // qobject_cast gives null when the grid is gone or is not a FlexGrid; the record then keeps
    // the values it last read.
    if (const auto* grid = qobject_cast<const FlexGrid*>(g.grid.data())) {
        g.name = grid->objectName();
        g.choosesRows = grid->choosesRows();
        g.activatesRows = grid->activatesRows();
        g.activeColumns = grid->activeColumns();
        g.tickColumns = grid->tickColumns();
    }
}

void readLive(PanelRecord& p)
{
    // An unloaded panel keeps what was last read.
    if (!p.panel)
        return;
    p.name = p.panel->objectName();
    const Forms::CloseButton close = Forms::closeButtonOf(p.panel);
    p.closeNamed = close.named;
    p.close = close.button;
    p.closeButton = close.button ? close.button->objectName() : QString();
}

} // namespace

void recordScreen(Screen* s)
{
    Records::get().recordFor(s);
}

std::vector<ScreenRecord> records()
{
    auto& r = Records::get();
    for (ScreenRecord& s : r.list) {
        for (GridRecord& g : s.grids)
            readLive(g);
        for (PanelRecord& p : s.panels)
            readLive(p);
    }
    // A copy, so later recording does not change what a caller holds.
    return r.list;
}

std::optional<ScreenRecord> recordOf(const QString& screenClass)
{
    // Each call refreshes and copies every record, then returns the first one whose class name is
    // equal.
    for (const ScreenRecord& s : records())
        if (s.screen == screenClass)
            return s;
    return std::nullopt;
}

void recordGrid(QWidget* grid)
{
    if (GridRecord* g = Records::get().gridRecord(grid))
        readLive(*g);
}

void recordPanel(QWidget* panel)
{
    Screen* s = screenOf(panel);
    if (!s)
        return;
    ScreenRecord& r = Records::get().recordFor(s);
    for (PanelRecord& p : r.panels)
        if (p.panel == panel || (!panel->objectName().isEmpty() && p.name == panel->objectName())) {
            p.panel = panel;
            readLive(p);
            return;
        }
    r.panels.push_back({panel->objectName(), panel, false, QString(), nullptr});
    readLive(r.panels.back());
}

void recordRowButton(QWidget* grid, QAbstractButton* button)
{
    // Names already listed are skipped, so several unnamed buttons leave a single empty name.
    if (GridRecord* g = Records::get().gridRecord(grid))
        if (!g->rowButtons.contains(button->objectName()))
            g->rowButtons << button->objectName();
}

void recordCellEditor(QWidget* grid, QWidget* editor)
{
    if (GridRecord* g = Records::get().gridRecord(grid))
        if (!g->editors.contains(editor->objectName()))
            g->editors << editor->objectName();
}

void recordLater(QWidget* screenPart, const LaterRecord& part)
{
    Screen* s = screenOf(screenPart);
    if (!s)
        return;
    ScreenRecord& r = Records::get().recordFor(s);
    // A screen loaded again declares its parts again: the live one builds.
    for (LaterRecord& l : r.later)
        if (l.name == part.name) {
            l = part;
            return;
        }
    r.later.push_back(part);
}

} // namespace Screens
