#pragma once
// The list screens as the user opens them on the volume database
// (VolumeData): each one's menu command (or the hand-off or button that
// opens it) and the steps that show its list, and the bare run of what
// they read: the same statements run again with the same values and every
// value of every row read, the connection reopened where the screen
// reopens it. The volume benchmark times both; the plan check reads the
// plans of the statements.

#include "platform/db/Db.h"

#include <QString>
#include <functional>
#include <vector>

namespace ListOpenings {

struct Opening {
    QString id; // letters, digits and "_": the benchmark's name
    QString name;
    // What comes before and is not timed: the screen whose button opens
    // this one; may be empty.
    std::function<void()> prepare;
    // From the menu command (or the button) to the list shown; gives the
    // rows it shows. Calls shown() when the list is there (a modal screen
    // is closed after that, inside the call).
    std::function<int()> open;
    // Closes what prepare and open left open.
    std::function<void()> close;
    // Whether the list has rows on the volume data (the first list of the
    // confirmation browser, of today, has none).
    bool hasRows = true;
};

// Every list, in the order of the menus.
const std::vector<Opening>& all();

// Called by an opening once its list is shown; runs the hook the caller set.
void shown();

// One opening run: the time from its start to its list shown, the rows
// shown and the statements run meanwhile. `started` runs as the timing
// starts (after what the opening readies), `ended` as it ends (before the
// screens are closed).
struct Run {
    double ns = 0;
    int rows = 0;
    std::vector<Db::TraceEvent> events;
};
Run run(const Opening& opening, const std::function<void()>& started = nullptr,
        const std::function<void()>& ended = nullptr);

// The bare run of the events: each statement run with its values and every
// value of its rows read, the shared connection reopened where the screen
// reopened it; gives the nanoseconds it took.
double bare(const std::vector<Db::TraceEvent>& events);

// Runs the posted events and the events of the window system (activation,
// deferred layouts and paints) until none is left.
void settle();

} // namespace ListOpenings
