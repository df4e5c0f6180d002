#pragma once
// Pieces the bill-stock screens share: the nine-panel status bar, the
// header set-up of a list grid and the column widening of a list fill.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStatusBar>
#include <QString>
#include <vector>

class FlexGrid;
class QLabel;
class QTimer;

namespace BillsStock {

// Panels 1 to 9: "操作员", the user's name, "部门", the department, "岗位",
// the post, an empty panel, the date and the time (kept current).
class StatusPanels : public QStatusBar {
public:
    explicit StatusPanels(QWidget* parent);
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // Panels 2, 4 and 6 from the signed-in user's record.
    void showLogin();

private:
    void tick();
    std::vector<QLabel*> panels_;
    QTimer* clock_;
};

// A grid column as designed: header, cell alignment, and the spaces after
// the header that give its starting width. A column without header is
// hidden (width 0).
struct GridColumn {
    QString header;
    int alignment;
    int trailingSpaces = 0;
};
// Sets the grid's columns, one header row, widths and alignments, and
// centres the header cells of the first `centredHeaders` columns.
void setUpColumns(FlexGrid* grid, const std::vector<GridColumn>& columns, int centredHeaders);

// Widens columns, never narrowing them, to their widest text measured in a
// font plus 90 twips (or the padding given). Each distinct text is measured once; where the font's
// digits are all equally wide, texts differing only in digits count as one.
class ColumnWidener {
public:
    ColumnWidener(FlexGrid* grid, const QFont& font, int columns, int padding = 90);
    void fit(int col, const QString& text);
    // Applies the widths found.
    void apply();

private:
    FlexGrid* grid_;
    QFontMetricsF metrics_;
    int padding_;
    bool uniformDigits_ = false;
    std::vector<int> widths_;
    std::vector<QHash<QString, int>> measured_;
};

} // namespace BillsStock
