#pragma once
// Every screen, panel and dialog the client opens, in one list: what opens
// it and, for each grid whose row a button acts on, that button and the key
// of the row it takes. The screen kit gives each of them figures that are
// never cut, a current row that the keys and clicks move alike, and every
// button and cell action by the keys; one check runs over the whole list
// (tests/app/tst_every_screen), and the conventions test fails a screen or
// dialog class missing from it.

#include <QString>
#include <vector>

namespace App {

// A grid whose chosen row a button acts on.
struct RowAction {
    QString grid;   // the grid's object name
    QString action; // the button's object name (its caption after a colon)
    QString key;    // what identifies the row acted on
};

struct ListedScreen {
    enum Kind { Screen, Panel, Dialog };
    // The screen's class; a panel is "<class>.<control>"; a dialog of the
    // platform layer is its function.
    QString name;
    Kind kind = Screen;
    // The menu command, or the screen and the button that open it.
    QString openedBy;
    std::vector<RowAction> rows;
};

const std::vector<ListedScreen>& screenList();

} // namespace App
