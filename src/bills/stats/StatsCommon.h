#pragma once
// What the statistics screens share: their status bar, the box of a
// trapped error and the hand-off of a grid to the export dialog.

#include <QStatusBar>
#include <QString>
#include <vector>

class FlexGrid;
class QLabel;

namespace BillStats {

// Panels 1 to 7: "操作员", the user's name, "部门", the department, "岗位",
// the post, and a panel for the progress of a count.
class StatusPanels : public QStatusBar {
public:
    explicit StatusPanels(QWidget* parent);
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

private:
    std::vector<QLabel*> panels_;
};

// An information box titled with the program's name.
void trappedError(const QString& text);

// Opens the export dialog modeless on the grid, with `name` as its title
// and sheet name.
void exportModeless(FlexGrid* grid, const QString& name);

} // namespace BillStats
