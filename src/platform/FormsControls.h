#pragma once
// One call per control: it creates the control, names it (objectName),
// gives it its caption and places it in twips, so that a screen's
// constructor reads as a table of its controls:
//
//     Label3 = label(this, "Label3", "票据管理组", {120, 90, 1000, 300}, Qt::AlignRight);
//     Combo4 = comboBox(this, "Combo4", {1200, 90, 3000, 300});
//     Command4 = button(this, "Command4", "退出", {13800, 60, 1000, 375});
//     Frame1 = panel(this, "Frame1", {3240, 5790, 11580, 1560}, PanelLook::Box);
//     dtDate = datePicker(Frame1, "dtDate", {10470, 150, 1300, 300});
//
// Rectangles are {left, top, width, height} in twips, relative to the
// parent. An empty name leaves the control unnamed. The grid has its own
// factory in platform/grid/GridKit.h; the redraw guards are
// FlexGrid::RedrawOff and UpdatesOff below.

#include "platform/TreeView.h"

#include <QDate>
#include <QFrame>
#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace Forms {

// A caption. A horizontal alignment alone is centred vertically, as
// labels of one line are. Its figures are shown whole (showValues in
// FigureBox.h).
QLabel* label(QWidget* parent, const QString& name, const QString& caption, const QRect& twips,
              Qt::Alignment alignment = {});
// A command button. Enter or Space presses it when it has the focus; it
// never becomes a default button, so Enter in another control goes to that
// control and presses no button.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& twips);
// A one-line text box with its starting text; it shows the texts the
// screen gives it from their start, and while read-only their figures
// whole (showValues in FigureBox.h).
QLineEdit* textBox(QWidget* parent, const QString& name, const QRect& twips, const QString& text = QString());
// A drop-down list (choose only; call setEditable for a typed entry).
QComboBox* comboBox(QWidget* parent, const QString& name, const QRect& twips);
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, const QRect& twips,
                    bool checked = false);
// An option button; those with the same parent exclude each other.
QRadioButton* optionButton(QWidget* parent, const QString& name, const QString& caption, const QRect& twips,
                           bool checked = false);
// A frame with its caption in the border.
QGroupBox* groupBox(QWidget* parent, const QString& name, const QString& caption, const QRect& twips);

// How a panel (a frame without caption, a picture box holding controls)
// looks: no border, a plain box, or a raised panel.
enum class PanelLook { Flat, Box, Raised };
// A panel; `filled` paints its background, so it hides what lies under it.
QFrame* panel(QWidget* parent, const QString& name, const QRect& twips, PanelLook look = PanelLook::Flat,
              bool filled = false);

// A date box with a calendar drop-down, showing `format` ("yyyy-MM-dd" as
// most screens; an empty format keeps the locale's short date) and holding
// `date` (an invalid date keeps the box's own starting date).
QDateEdit* datePicker(QWidget* parent, const QString& name, const QRect& twips,
                      const QString& format = QStringLiteral("yyyy-MM-dd"), const QDate& date = QDate::currentDate());
// A tree view set up as every screen's trees (setUpTree), following the
// keyboard as a click (platform/TreeView.h).
TreeView* treeView(QWidget* parent, const QString& name, const QRect& twips);
// A list box; its items are laid out measuring each shape of their texts
// once (thousands of numbered items at a time), and an item reached by a
// key is clicked, as a mouse click would.
QListWidget* listBox(QWidget* parent, const QString& name, const QRect& twips);

// The keys every screen gets (the screens' registry gives them as a screen
// loads): each push and tool button under `root` takes Tab focus, toolbar
// buttons included, and Enter presses the one that has the focus.
void giveButtonsKeys(QWidget* root);
// Escape that no control of `screen` took: a calendar dropped down in it
// closes, else the panel the focus is in, else the panel shown on top over
// the screen, by its close button (关闭). False when none is open.
bool closeByEscape(QWidget* screen);

// Repainting of a widget held off for the guard's life (a list filled
// item by item); the earlier state comes back at the end of the scope.
//     { Forms::UpdatesOff off(List1); ...fill... }
class UpdatesOff {
public:
    explicit UpdatesOff(QWidget* widget);
    ~UpdatesOff();
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    QWidget* widget_;
    bool was_;
};

} // namespace Forms
