#pragma once
// Small pieces the bill-settings screens share: placing controls in
// twips, the fixed frame of a child dialog, error boxes and texts, and tree
// pictures.

#include "platform/App.h"
#include "platform/db/Db.h"

#include <QIcon>
#include <QString>
#include <QWidget>

class QTreeWidget;

namespace BillsSettings {

inline void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Platform::toPixels(left), Platform::toPixels(top), Platform::toPixels(width),
                   Platform::toPixels(height));
}

// Names a control as the screens' code does.
template <class W> W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A fixed-size dialog frame without minimise and maximise buttons, as a
// child window of the main window or on its own.
void fixDialogFrame(QWidget* form, int widthTwips, int heightTwips);

// A database error in a critical message box.
void showDbError(const Db::DbError& e);

// "<number><description>" (the number left out when the driver gives none),
// and "<number> <description>".
QString errorNumberAndText(const Db::DbError& e, const QString& separator = QString());

// The two pictures of tree nodes: a folder and a leaf.
QIcon folderIcon();
QIcon leafIcon();

// A tree without header, in the system's look of a tree view.
void setUpTree(QTreeWidget* tree);

} // namespace BillsSettings
