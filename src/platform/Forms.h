#pragma once
// The screen kit every screen uses: placing controls in twips, looking
// controls up by name, the fixed frame of a dialog, database error boxes and
// texts, and trees with their pictures. The one-call control factories are
// in FormsControls.h (included here).

#include "platform/App.h"
#include "platform/FormsControls.h"
#include "platform/db/Errors.h"

#include <QIcon>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <initializer_list>

class QTreeWidget;
class QTreeWidgetItem;

namespace Forms {

// Places a control by its position and size in twips.
inline void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Platform::toPixels(left), Platform::toPixels(top), Platform::toPixels(width),
                   Platform::toPixels(height));
}
inline void place(QWidget* w, const QRect& twips)
{
    place(w, twips.x(), twips.y(), twips.width(), twips.height());
}
// A control's position and size in twips.
QRect twipsRect(const QWidget* w);

// Gives a control its name (objectName), the name tests and tools find it by.
template <class W> W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// The control of that name (objectName) under `root`, or null.
template <class W> W* find(const QWidget* root, const QString& name)
{
    return root->findChild<W*>(name);
}

// Hides, or enables and disables, a set of controls at once.
void hideAll(std::initializer_list<QWidget*> controls);
void enableAll(std::initializer_list<QWidget*> controls, bool enabled);

// Maximises a screen: its child window in the main window, or itself.
void maximise(QWidget* form);

// A resizable screen's own size, its inside in twips: it opens at it, and
// its frame in the main window is never restored or cascaded smaller
// (platform/Screens.h).
void formSize(QWidget* form, int widthTwips, int heightTwips);
// A screen of one size only, its inside in twips; its frame stays as the
// screen makes it (fixDialogFrame below gives the usual dialog frame).
void fixedFormSize(QWidget* form, int widthTwips, int heightTwips);

// A fixed-size dialog frame without minimise and maximise buttons, as a
// child window of the main window or on its own.
void fixDialogFrame(QWidget* form, int widthTwips, int heightTwips);

// A database error in a critical message box. Every text below gives a
// lock wait that ran out or a text too long in the system's own words
// before the driver's text (Db::userMessage).
void showDbError(const Db::DbError& e);

// "<number><description>" (the number left out when the driver gives none),
// and "<number> <description>".
using Db::errorNumberAndText;
// "错误号：<number>\r\n错误描述：<description>", the box text of the screens
// that show both.
QString errorBoxText(const Db::DbError& e);

// The two pictures of tree nodes: a folder and a leaf.
QIcon folderIcon();
QIcon leafIcon();
// A picture of the style's, read once for the application.
QIcon stylePicture(QStyle::StandardPixmap which);

// A tree without header, in the system's look of a tree view.
void setUpTree(QTreeWidget* tree);
// A tree node with its text, its key under `keyRole` and its picture.
QTreeWidgetItem* treeNode(const QString& text, int keyRole, const QString& key, const QIcon& icon);

} // namespace Forms
