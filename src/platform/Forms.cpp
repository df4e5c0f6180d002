/*
 * Holds the screens' layout helpers. Geometry is converted between twips and pixels through
 * Platform. Controls are hidden or enabled in batches. Maximising and dialog framing act on the
 * QMdiSubWindow around a form when there is one, otherwise on the form itself. The file also makes
 * database error texts, and trees whose pictures are cached per application instance.
 */
#include "platform/Forms.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QHash>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QTreeWidget>

namespace Forms {

QRect twipsRect(const QWidget* w)
{
    return QRect(Platform::toTwips(w->x()), Platform::toTwips(w->y()), Platform::toTwips(w->width()),
                 Platform::toTwips(w->height()));
}

void hideAll(std::initializer_list<QWidget*> controls)
{
    for (QWidget* w : controls)
        w->hide();
}

void enableAll(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* w : controls)
        w->setEnabled(enabled);
}

void maximise(QWidget* form)
{
    // The maximised flag is added to the current state, so the other state flags are kept.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        sub->setWindowState(sub->windowState() | Qt::WindowMaximized);
    else
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

void formSize(QWidget* form, int widthTwips, int heightTwips)
{
    form->resize(Platform::toPixels(widthTwips), Platform::toPixels(heightTwips));
}

void fixedFormSize(QWidget* form, int widthTwips, int heightTwips)
{
    form->setFixedSize(Platform::toPixels(widthTwips), Platform::toPixels(heightTwips));
}

void fixDialogFrame(QWidget* form, int widthTwips, int heightTwips)
{
    fixedFormSize(form, widthTwips, heightTwips);
    // In the main window, the frame is the subwindow. It gets only a title, a system menu and a
    // close button, then is fixed at its size hint so it fits the fixed form around it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
        sub->setWindowTitle(form->windowTitle());
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint());
    } else {
        form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint);
    }
}

void showDbError(const Db::DbError& e)
{
    MsgBox(Db::userMessage(e), vbCritical);
}

QString errorBoxText(const Db::DbError& e)
{
    return QStringLiteral("错误号：") + QString::number(e.number()) + QStringLiteral("\r\n错误描述：") +
           Db::userMessage(e);
}

// The style's picture, made once per application: the style reads its
// image files again at every call, which a tree of hundreds of nodes felt.
QIcon stylePicture(QStyle::StandardPixmap which)
{
    // Keyed by the pixmap enum value. The cache lives as long as the process, but is tied to one
    // application.
    static QHash<int, QIcon> made;
    static QPointer<QCoreApplication> madeFor;
    // The QPointer becomes null when the application is destroyed, so a later application, as in a
    // second test run, starts with an empty cache and connects its own clearing.
    if (madeFor != QCoreApplication::instance()) {
        made.clear();
        madeFor = QCoreApplication::instance();
        // Pictures do not outlive the application that made them.
        QObject::connect(madeFor, &QObject::destroyed, [] { made.clear(); });
    }
    auto it = made.constFind(which);
    if (it == made.constEnd())
        it = made.insert(which, QApplication::style()->standardIcon(which));
    return *it;
}

QIcon folderIcon()
{
    return stylePicture(QStyle::SP_DirClosedIcon);
}

QIcon leafIcon()
{
    return stylePicture(QStyle::SP_FileIcon);
}

void setUpTree(QTreeWidget* tree)
{
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // The hidden header reads nothing to a screen reader, not the column's
    // number.
    tree->setHeaderLabel(QString());
    tree->setRootIsDecorated(true);
    // Uniform row heights let the view skip measuring each row.
    tree->setUniformRowHeights(true);
}

QTreeWidgetItem* treeNode(const QString& text, int keyRole, const QString& key, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    // The key is kept in column 0 under the caller's role, beside the text shown.
    item->setData(0, keyRole, key);
    item->setIcon(0, icon);
    return item;
}

} // namespace Forms
