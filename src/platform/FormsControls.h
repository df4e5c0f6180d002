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
#include <QIcon>
#include <QRect>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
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

// A panel shown over a screen when the screen opens it (a query panel, a
// list's detail, a question): raised, filling its ground, hidden until the
// screen shows it. The screen names its close button once the button is
// made; Escape, while the panel shows, clicks that button and no other:
//
//     Picture1 = overlayPanel(this, "Picture1", {4000, 1200, 6900, 4500});
//     Command8 = button(Picture1, "Command8", "关闭", {5100, 3900, 1300, 375});
//     setCloseButton(Picture1, Command8);   // 关闭, 取消, or nullptr: none
//
// The screens' registry records each panel with its close button
// (Screens::records).
QFrame* overlayPanel(QWidget* parent, const QString& name, const QRect& twips, PanelLook look = PanelLook::Raised);
// Names the button that closes `panel` (null: the panel has none); a panel
// made otherwise becomes a panel shown over its screen by this call.
void setCloseButton(QWidget* panel, QAbstractButton* close);
// What setCloseButton named for a panel.
struct CloseButton {
    bool named = false;                // the screen named it (or named none)
    QAbstractButton* button = nullptr; // null: none
};
CloseButton closeButtonOf(const QWidget* panel);
// Whether the panel is one shown over its screen (overlayPanel,
// setCloseButton).
bool isOverlayPanel(const QWidget* panel);

// A caption or a picture that opens something when clicked (添加图片, an
// attachment icon): a flat button, so Tab reaches it and Enter or Space
// clicks it as the mouse does. Connect its clicked signal.
QToolButton* clickableLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& twips);
QToolButton* pictureButton(QWidget* parent, const QString& name, const QIcon& picture, const QRect& twips,
                           const QString& tip = QString());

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
// A list that drops down under a box and gives it an item (a post, a bill
// type): the arrow keys, page keys, Home and End move through it without
// taking anything; a click, Enter or Space takes the item (its
// itemClicked); Escape hides it. Left without taking, its current item is
// again the one it had. popUp shows it on its current item with the keys.
QListWidget* dropDownList(QWidget* parent, const QString& name, const QRect& twips);
// Shows a drop-down (a list or a tree) in front with the focus, its
// current entry in view and marked.
void popUp(QWidget* dropDown);

// What every control of a screen gets, whoever made it and whenever it
// appears (the screens' registry gives it as each control shows): a push
// or tool button (toolbar buttons included) takes Tab focus and Enter
// presses it; a box shows the texts the screen gives it from their start
// and its figures whole, and is no Tab stop while it is read-only (it only
// shows a value); a label shows its figures whole.
void giveDefaults(QWidget* control);
// The same for every control under `root`.
void giveButtonsKeys(QWidget* root);
// Links each caption under `root` to the box it names, so that a screen
// reader reads the box by its caption: a label on the box's line just
// before it, else one just above it, becomes the buddy of the box (a text,
// combo or date box, a grid); a list or a tree, whose reader reads no
// buddy, and a box after the check box that switches it on take the
// caption's text as their name. A box with a name of its own (an
// accessible name, a buddy) keeps it; a caption names one box, so a
// drop-down picker that finds none of its own is read by the name of the
// box it opens from (on whose edge it stands). A box hidden now is linked
// as it shows (giveDefaults).
void linkCaptions(QWidget* root);
// What a part made after its screen loaded, when first asked for
// (Later.h), gets as it is made, as the load gave the controls made with the
// screen: its buttons take Tab and Enter, and a part with no name of its
// own is read by the name of the box it opens from (`from`, null: none)
// until it shows where it is linked as any box is.
void givePartDefaults(QWidget* part, QWidget* from);
// A drop-down list that opens (a combo box's) opens on its current entry,
// or on its first with none: Down then Enter takes the entry after it.
void openOnCurrentEntry(QWidget* shownWindow);
// A drop-down list box whose choice refills or asks something: the arrow,
// page, Home and End keys only move through its entries while it is
// closed; Enter or the focus leaving it chooses the entry shown (its
// activated signal, once), as choosing in its open list does.
void choosesOnEnterOrLeaving(QComboBox* combo);
// Escape that no control of `screen` took: a calendar dropped down in it
// closes, else the panel shown over the screen that the focus is in, else
// the one on top, by the close button the screen named for it
// (setCloseButton). False when no such panel is open.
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
