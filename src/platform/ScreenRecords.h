#pragma once
// What the kit made in each screen, for the checks to walk.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace Screens {

// As a screen is built through the kit, the registry records under the
// screen's class what it made: its panels shown over it with their close
// buttons (Forms::overlayPanel, Forms::setCloseButton), its grids with
// what choosing a row and activating a cell do (FlexGrid's rowChosen,
// cellActivated, rowActivated), the buttons acting on a grid's chosen row
// (KeptRows::enableWhenChosen) and the cell editors laid over a grid
// (Forms::CellEditor), and the parts it declared as it was built and makes
// only when asked (Forms::Later). The checks walk what was recorded:
//
//     for (const Screens::ScreenRecord& s : Screens::records())
//         for (const Screens::GridRecord& g : s.grids)
//             if (g.choosesRows && g.grid) ...;   // the loaded screen's grid

struct PanelRecord {
    QString name;            // the panel's object name
    QPointer<QWidget> panel; // in the loaded screen; null while it is not loaded
    // Whether the screen named the panel's close button, and which (its
    // object name; empty: the panel has none).
    bool closeNamed = false;
    QString closeButton;
    QPointer<QAbstractButton> close;
};

struct GridRecord {
    QString name;           // the grid's object name
    QPointer<QWidget> grid; // the FlexGrid in the loaded screen; null while it is not loaded
    bool choosesRows = false;
    bool activatesRows = false;
    // Active columns (FlexGrid::EveryColumn first when every one is) and
    // tick columns.
    std::vector<int> activeColumns;
    std::vector<int> tickColumns;
    // The buttons acting on its chosen row and its cell editors (object
    // names).
    QStringList rowButtons;
    QStringList editors;
};

// A part declared as the screen was built and made the first time it is
// asked for (Forms::Later): a drop-down calendar, tree or list.
struct LaterRecord {
    QString name; // its object name
    QString kind; // its widget class
    QString from; // the box or button it opens from (object name); empty: none
    // Makes the part of the loaded screen if it is not made yet, and gives
    // it; null once the screen that declared it is gone.
    std::function<QWidget*()> build;
};

struct ScreenRecord {
    QString screen; // the screen's class
    std::vector<PanelRecord> panels;
    std::vector<GridRecord> grids;
    std::vector<LaterRecord> later;
};

// Every screen class loaded since the program started, in the order they
// were first loaded, with what the kit recorded of it; a loaded screen's
// grids and panels are read as they stand now.
std::vector<ScreenRecord> records();
// The record of one screen class; none when it was never loaded.
std::optional<ScreenRecord> recordOf(const QString& screenClass);

// The kit's side (platform code only): what it made in a screen.
void recordGrid(QWidget* grid);
void recordPanel(QWidget* panel);
void recordRowButton(QWidget* grid, QAbstractButton* button);
void recordCellEditor(QWidget* grid, QWidget* editor);
// `screenPart` is the screen or a control of it.
void recordLater(QWidget* screenPart, const LaterRecord& part);

} // namespace Screens
